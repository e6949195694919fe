/*
 * Builds small file layouts in a scratch directory, then asks for the asset folder from a chosen
 * working directory and executable path. The working directory is tried first, then places derived
 * from the executable, and an empty path means that none of them fits. A second table checks by
 * path alone which roots count as installed.
 */
#include "AssetRoot.h"

#include "ScratchDir.h"

#include <gtest/gtest.h>

namespace fs = std::filesystem;

namespace {

TEST(AssetRoot, WorkingDirectoryThenTheExecutablesFolderItsParentsAndTheirShareFolder)
{
    ScratchDir scratch;
    const fs::path root = scratch.path();
    const std::string model = "assets/scenes/winterWonderland.obj";
    scratch.write("work/" + model, "");
    // A source tree: committed assets only, the model is in its build folder.
    scratch.write("project/assets/paths/cameraPath.path", "");
    scratch.write("project/build/" + model, "");
    scratch.write("project/build/demo/ZarvoDemo", "");
    scratch.write("prefix/bin/ZarvoDemo", "");
    scratch.write("prefix/share/ZarvoDemo/" + model, "");
    scratch.write("elsewhere/ZarvoDemo", "");
    fs::create_directories(root / "empty");

    // An assets folder is not enough, the model itself must be there: project has assets/paths but
    // no model, so the search passes over it and climbs from project/build/demo to project/build,
    // or ends with an empty path when the program sits in project itself.
    const struct {
        const char* workingDirectory;
        const char* executable;
        fs::path expected;
    } cases[] = {
        {"work", "project/build/demo/ZarvoDemo", root / "work"},
        {"empty", "project/build/demo/ZarvoDemo", root / "project/build"},
        {"project", "project/build/demo/ZarvoDemo", root / "project/build"},
        {"project", "prefix/bin/ZarvoDemo", root / "prefix/share/ZarvoDemo"},
        {"empty", "project/ZarvoDemo", fs::path()},
        {"empty", "elsewhere/ZarvoDemo", fs::path()},
    };
    for (const auto& c : cases) {
        WorkingDirectory inside(root / c.workingDirectory);
        EXPECT_EQ(fs::weakly_canonical(ZarvoDemo::findAssetRoot(root / c.executable)),
                  fs::weakly_canonical(c.expected))
            << c.workingDirectory << " " << c.executable;
    }
}

TEST(AssetRoot, OnlyAShareZarvoDemoFolderIsAnInstallation)
{
    const struct {
        const char* root;
        bool installed;
    } cases[] = {
        {"/usr/share/ZarvoDemo", true},
        {"/opt/zarvo/share/ZarvoDemo/", true},
        {"/home/ann/zarvo/build", false},
        {"/home/ann/share", false},
        {"", false},
    };
    for (const auto& c : cases)
        EXPECT_EQ(ZarvoDemo::isInstalledAssetRoot(c.root), c.installed) << c.root;
}

} // namespace
