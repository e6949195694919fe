/*
 * Follows lines from the engine logger to the log window, the test capture and the console. The
 * window's lines are static state, so the tests that count them clear it first, after LogCapture
 * has started the log.
 */
#include "core/Log.h"
#include "GUILayer.h"
#include "window/LogWindow.h"

#include "LogCapture.h"

#include <gtest/gtest.h>

#include <regex>
#include <string>

using namespace ZarvoLight;

namespace {

TEST(Log, LinesReachTheLogWindowFormattedOnceInOrderWithPercentUnchanged)
{
    LogCapture capture; // starts the log
    LogWindow::clear();

    Log::getLogger()->info("Initialized renderer");
    // The argument replaces {0} and is not formatted again, so its %s and %d must come through as
    // plain text.
    Log::getLogger()->error("100% {0}", "done %s %d");

    // Two messages make three lines, because the newline ending the last one opens an empty line.
    ASSERT_EQ(LogWindow::getLineCount(), 3);
    const std::regex format(R"(\[\d\d:\d\d:\d\d\] ZARVO_LIGHT: Initialized renderer)");
    EXPECT_TRUE(std::regex_match(std::string(LogWindow::getLine(0)), format)) << LogWindow::getLine(0);
    // Skips the varying time: "[hh:mm:ss] " is 11 characters.
    EXPECT_EQ(LogWindow::getLine(1).substr(11), "ZARVO_LIGHT: 100% done %s %d");
    EXPECT_EQ(LogWindow::getLine(2), "");
    EXPECT_EQ(capture.messages(), (std::vector<std::string>{"Initialized renderer", "100% done %s %d"}));
}

// The demo's GUI comes up after the scene has loaded; what went wrong while it loaded
// must still be in the Log window then.
TEST(Log, StartUpErrorsStayInTheLogWindowWhenTheGuiComesUp)
{
    LogCapture capture;
    LogWindow::clear();
    Log::getLogger()->warn("Model {0} has no mesh that can be drawn", "empty.obj");
    Log::getLogger()->error("Failed to load texture at path: {0}", "missing.png");

    ZarvoDemo::GUILayer().onAttach();
    // Still two messages and the empty line, so attaching the GUI layer neither cleared the window
    // nor added to it.
    ASSERT_EQ(LogWindow::getLineCount(), 3);
    EXPECT_EQ(LogWindow::getLine(0).substr(11), "ZARVO_LIGHT: Model empty.obj has no mesh that can be drawn");
    EXPECT_EQ(LogWindow::getLine(1).substr(11), "ZARVO_LIGHT: Failed to load texture at path: missing.png");
}

TEST(Log, ConsoleSinkFollowsTheGuiSinkWithTheSamePattern)
{
    LogCapture capture;
    auto& sinks = Log::getLogger()->sinks();
    // With a single sink on the logger, the console text below has to arrive through that sink.
    ASSERT_EQ(sinks.size(), 1u);
    EXPECT_EQ(Log::getLogger()->name(), "ZARVO_LIGHT");
    EXPECT_EQ(Log::getLogger()->level(), spdlog::level::trace);

    testing::internal::CaptureStdout();
    Log::getLogger()->trace("to the console");
    const std::string console = testing::internal::GetCapturedStdout();
    EXPECT_TRUE(std::regex_search(console, std::regex(R"(\[\d\d:\d\d:\d\d\] ZARVO_LIGHT: to the console\n)")))
        << console;
}

} // namespace
