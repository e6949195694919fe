/*
 * Takes screenshots, by an F12 release event or a direct call, and compares the PNG files with a
 * back buffer painted in two known colours. The tests learn the file names from the log, by
 * cutting the paths out of the messages that report a save. Files go to scratch folders; for F12
 * the working directory is moved there too, because the key saves into a screenshots folder below
 * it. Failures are provoked with a plain file where a folder is needed, and the logged reason is
 * checked.
 */
#include "core/App.h"
#include "events/EventHub.h"
#include "events/KeyEvent.h"

#include "GlTest.h"
#include "LogCapture.h"
#include "Picture.h"
#include "ScratchDir.h"

#include <GLFW/glfw3.h>

#include <filesystem>
#include <string>
#include <vector>

using namespace ZarvoLight;

namespace {

using ScreenshotTest = GlTest;

// The tests inspect files and log right after this returns, so they rely on publish having run the
// handlers by then.
void pressF12()
{
    KeyReleasedEvent event(GLFW_KEY_F12);
    EventHub::publish(event);
}

// The back buffer: red below the middle row, blue from it up, both with the alpha of
// the clear colour.
void drawHalves(int width, int height)
{
    const float red[] = {1.0f, 0.0f, 0.0f, 0.1f};
    const float blue[] = {0.0f, 0.0f, 1.0f, 0.1f};
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
    // Buffer clears obey the scissor box, so two clears paint the halves without a shader or
    // geometry.
    glEnable(GL_SCISSOR_TEST);
    glScissor(0, 0, width, height / 2);
    glClearBufferfv(GL_COLOR, 0, red);
    // The upper part takes the odd row: a height of 5 gives 2 red rows and 3 blue.
    glScissor(0, height / 2, width, height - height / 2);
    glClearBufferfv(GL_COLOR, 0, blue);
    // Left on, the scissor would clip whatever is drawn or cleared next.
    glDisable(GL_SCISSOR_TEST);
}

// Keeps log order and repeats, so saving twice to one path yields it twice. rfind from position 0
// matches only at the start of a message.
std::vector<std::string> savedFiles(const std::vector<std::string>& messages)
{
    std::vector<std::string> files;
    const std::string prefix = "Saved screenshot ";
    for (const std::string& message : messages)
        if (message.rfind(prefix, 0) == 0)
            files.push_back(message.substr(prefix.size()));
    return files;
}

// Four bytes per pixel, rows from the top. At width 10, channel 1 of pixel (3, 2) is byte (2 * 10
// + 3) * 4 + 1 = 93.
int channel(const Image& image, int x, int y, int c)
{
    return image.rgba[(static_cast<std::size_t>(y) * image.width + x) * 4 + c];
}

TEST_F(ScreenshotTest, F12SavesTheBackBufferTopRowFirstAtTheWindowsSizeWithoutTouchingTheFrame)
{
    ScratchDir folder;
    const WorkingDirectory inFolder(folder.path());
    const Window& window = App::get().getWindow();
    drawHalves(window.getWidth(), window.getHeight());
    GLuint frameBuffer = 0;
    glGenFramebuffers(1, &frameBuffer);
    // An empty framebuffer has nothing to read, so the screenshot must bind the window's own and
    // then restore this one.
    glBindFramebuffer(GL_READ_FRAMEBUFFER, frameBuffer);
    // Differs from GL's default of 4, so a reset to the default would not pass for a restore.
    glPixelStorei(GL_PACK_ALIGNMENT, 8);

    LogCapture log(spdlog::level::info);
    pressF12();
    pressF12();

    // The state it borrowed is given back.
    GLint boundForReading = 0;
    GLint alignment = 0;
    glGetIntegerv(GL_READ_FRAMEBUFFER_BINDING, &boundForReading);
    glGetIntegerv(GL_PACK_ALIGNMENT, &alignment);
    EXPECT_EQ(static_cast<GLuint>(boundForReading), frameBuffer);
    EXPECT_EQ(alignment, 8);
    // Back to the window for drawing and reading, which readPixel needs at the end.
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
    glDeleteFramebuffers(1, &frameBuffer);
    glPixelStorei(GL_PACK_ALIGNMENT, 4);

    // Two presses in the same second make two files, named after the program.
    const std::vector<std::string> files = savedFiles(log.messages());
    ASSERT_EQ(files.size(), 2u) << ::testing::PrintToString(log.messages());
    EXPECT_NE(files[0], files[1]);
    for (const std::string& file : files) {
        SCOPED_TRACE(file);
        const std::filesystem::path path(file);
        EXPECT_EQ(path.parent_path(), std::filesystem::current_path() / "screenshots");
        EXPECT_EQ(path.filename().string().rfind("gl_ScreenshotTest-", 0), 0u);
        EXPECT_EQ(path.extension(), ".png");

        const Image image = readPng(file);
        ASSERT_EQ(image.width, window.getWidth());
        ASSERT_EQ(image.height, window.getHeight());
        // GL reads rows from the bottom up and PNG stores them from the top down, so without a
        // flip the blue and red corners would change places.
        const int bottom = image.height - 1;
        EXPECT_EQ(channel(image, 0, 0, 2), 255) << "the top row is blue";
        EXPECT_EQ(channel(image, 0, 0, 0), 0);
        EXPECT_EQ(channel(image, image.width - 1, bottom, 0), 255) << "the bottom row is red";
        EXPECT_EQ(channel(image, image.width - 1, bottom, 2), 0);
        // Opaque, whatever alpha the frame left in the window.
        EXPECT_EQ(channel(image, 0, 0, 3), 255);
    }
    // Pixel (0, 0) is the lower left one in GL, so red shows that the back buffer still holds its
    // picture.
    const Rgba stillThere = readPixel(0, 0);
    EXPECT_EQ(stillThere.r, 1.0f);
}

// The caller's own name: its folders are made, a file already there is replaced, and a
// path that cannot be written is refused with the reason logged.
TEST_F(ScreenshotTest, AScreenshotGoesToThePathTheCallerNames)
{
    ScratchDir folder;
    const Window& window = App::get().getWindow();
    drawHalves(window.getWidth(), window.getHeight());
    const std::filesystem::path file = folder.path() / "deep" / "er" / "frame.png";
    LogCapture log(spdlog::level::info);
    ASSERT_TRUE(App::get().saveScreenshot(file));
    // The second save meets the file left by the first and must succeed as well.
    ASSERT_TRUE(App::get().saveScreenshot(file));
    EXPECT_EQ(savedFiles(log.messages()), std::vector<std::string>(2, file.string()));
    const Image image = readPng(file.string());
    ASSERT_EQ(image.width, window.getWidth());
    ASSERT_EQ(image.height, window.getHeight());
    EXPECT_EQ(channel(image, 0, 0, 2), 255) << "the top row is blue";
    EXPECT_EQ(channel(image, 0, image.height - 1, 0), 255) << "the bottom row is red";

    // A plain file cannot hold entries, so making a folder of this name fails.
    const std::string blocker = folder.write("taken", "a file where a folder should be");
    LogCapture errors(spdlog::level::err);
    EXPECT_FALSE(App::get().saveScreenshot(std::filesystem::path(blocker) / "frame.png"));
    ASSERT_EQ(errors.messages().size(), 1u);
    // Only the start is compared, since the rest is the reason given by the system.
    EXPECT_EQ(errors.messages()[0].rfind("Failed to create the screenshot folder " + blocker + ": ", 0), 0u)
        << errors.messages()[0];
}

TEST_F(ScreenshotTest, AFolderThatCannotBeMadeIsLoggedAndNothingIsSaved)
{
    ScratchDir folder;
    const WorkingDirectory inFolder(folder.path());
    folder.write("screenshots", "a file where the folder should be");
    LogCapture errors(spdlog::level::err);
    pressF12();
    // Exactly one message: after the folder fails, no write is attempted that would log a second
    // error.
    ASSERT_EQ(errors.messages().size(), 1u);
    EXPECT_EQ(errors.messages()[0].rfind("Failed to create the screenshot folder screenshots: ", 0), 0u)
        << errors.messages()[0];
}

} // namespace
