/*
 * Pins down where a user's settings folder lies and how the camera path moves from the shipped
 * file to the user's own copy. The folder tests pass explicit values for the two variables first,
 * then let the process environment supply them. The camera test is one running sequence:
 * keepUserCopyIn sets the folder that forReading and forWriting use from then on, and each step
 * relies on the files left on disk by the one before.
 */
#include "core/UserFolders.h"

#include "CameraPathFile.h"

#include "LogCapture.h"
#include "ScratchDir.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <sstream>

namespace fs = std::filesystem;
using ZarvoDemo::CameraPathFile;
using ZarvoLight::UserFolders;

namespace {

TEST(UserFolders, ConfigFolderFollowsXdgConfigHomeElseHome)
{
    const struct {
        const char* xdgConfigHome;
        const char* home;
        fs::path expected;
    } cases[] = {
        {"/xdg", "/home/ann", "/xdg/ZarvoDemo"},
        {nullptr, "/home/ann", "/home/ann/.config/ZarvoDemo"},
        {"", "/home/ann", "/home/ann/.config/ZarvoDemo"},
        // A relative value is invalid and ignored.
        {"config", "/home/ann", "/home/ann/.config/ZarvoDemo"},
        {"/xdg", nullptr, "/xdg/ZarvoDemo"},
        {nullptr, nullptr, fs::path()},
        {"", "", fs::path()},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(UserFolders::config("ZarvoDemo", c.xdgConfigHome, c.home), c.expected)
            << (c.xdgConfigHome ? c.xdgConfigHome : "(unset)") << " " << (c.home ? c.home : "(unset)");
    }
}

TEST(UserFolders, ConfigFolderReadsTheEnvironment)
{
    // The value is copied into a string because setenv may invalidate the pointer getenv returned.
    // Afterwards the pointer is only tested for null, so a variable that was unset does not come
    // back as an empty one.
    const char* saved = std::getenv("XDG_CONFIG_HOME");
    const std::string previous = saved ? saved : "";
    setenv("XDG_CONFIG_HOME", "/tmp/xdg-test", 1);
    EXPECT_EQ(UserFolders::config("ZarvoDemo"), fs::path("/tmp/xdg-test/ZarvoDemo"));
    unsetenv("XDG_CONFIG_HOME");
    // With the variable gone the result depends on the HOME of whoever runs the test, so just the
    // last two components are compared.
    EXPECT_EQ(UserFolders::config("ZarvoDemo").filename(), "ZarvoDemo");
    EXPECT_EQ(UserFolders::config("ZarvoDemo").parent_path().filename(), ".config");
    if (saved)
        setenv("XDG_CONFIG_HOME", previous.c_str(), 1);
}

std::string readFile(const fs::path& file)
{
    // A file that cannot be opened reads as an empty string, just like an empty file, so this
    // alone cannot prove that a file exists.
    std::ifstream stream(file);
    std::ostringstream text;
    text << stream.rdbuf();
    return text.str();
}

// An installed demo reads the shipped path until the user writes; the first capture
// copies it into the user's folder, and the shipped file is never written.
TEST(CameraPathFile, TheUsersCopyIsMadeOnTheFirstWrite)
{
    ScratchDir scratch;
    WorkingDirectory inScratch(scratch.path());
    scratch.write(CameraPathFile::shipped, "#position: 1, 2, 3\n");
    const fs::path user = scratch.path() / "config" / "ZarvoDemo";
    LogCapture log;

    // As installed into a read-only prefix.
    fs::permissions(CameraPathFile::shipped, fs::perms::owner_read | fs::perms::group_read | fs::perms::others_read);
    CameraPathFile::keepUserCopyIn(user);
    EXPECT_EQ(CameraPathFile::forReading(), CameraPathFile::shipped);
    EXPECT_FALSE(fs::exists(user));

    const std::string written = CameraPathFile::forWriting(true);
    EXPECT_EQ(written, (user / "cameraPath.path").string());
    EXPECT_EQ(readFile(written), "#position: 1, 2, 3\n");
    // A file copy can carry the source's read-only mode along, and the append below needs a
    // writable copy.
    EXPECT_NE(fs::status(written).permissions() & fs::perms::owner_write, fs::perms::none);
    EXPECT_EQ(CameraPathFile::forReading(), written);
    EXPECT_TRUE(log.contains("Copied the camera path to " + written));

    // Later writes find it there; a write that replaces the contents copies nothing.
    std::ofstream(written, std::ios::app) << "#position: 4, 5, 6\n";
    EXPECT_EQ(CameraPathFile::forWriting(true), written);
    EXPECT_EQ(readFile(written), "#position: 1, 2, 3\n#position: 4, 5, 6\n");
    fs::remove(written);
    EXPECT_EQ(CameraPathFile::forWriting(false), written);
    EXPECT_FALSE(fs::exists(written));
    EXPECT_EQ(readFile(CameraPathFile::shipped), "#position: 1, 2, 3\n");

    // Without a home the shipped file is still read, and never written.
    CameraPathFile::keepUserCopyIn({});
    EXPECT_EQ(CameraPathFile::forReading(), CameraPathFile::shipped);
    EXPECT_EQ(CameraPathFile::forWriting(true), "");
    EXPECT_TRUE(log.contains("No folder of the user's to keep the camera path in: set HOME"));
}

} // namespace
