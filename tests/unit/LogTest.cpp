#include "core/Log.h"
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
    Log::getLogger()->error("100% {0}", "done %s %d");

    ASSERT_EQ(LogWindow::getLineCount(), 3);
    const std::regex format(R"(\[\d\d:\d\d:\d\d\] ZARVO_LIGHT: Initialized renderer)");
    EXPECT_TRUE(std::regex_match(std::string(LogWindow::getLine(0)), format)) << LogWindow::getLine(0);
    EXPECT_EQ(LogWindow::getLine(1).substr(11), "ZARVO_LIGHT: 100% done %s %d");
    EXPECT_EQ(LogWindow::getLine(2), "");
    EXPECT_EQ(capture.messages(), (std::vector<std::string>{"Initialized renderer", "100% done %s %d"}));
}

TEST(Log, ConsoleSinkFollowsTheGuiSinkWithTheSamePattern)
{
    LogCapture capture;
    auto& sinks = Log::getLogger()->sinks();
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
