/*
 * Checks how added text is split into lines, by clearing the window, adding each case's pieces and
 * reading all lines back.
 */
#include "window/LogWindow.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using namespace ZarvoLight;

namespace {

std::vector<std::string> lines()
{
    std::vector<std::string> result;
    for (int i = 0; i < LogWindow::getLineCount(); ++i)
        result.emplace_back(LogWindow::getLine(i));
    return result;
}

TEST(LogWindow, LineBookkeeping)
{
    // A newline ends the current line and opens an empty one, while text without a newline is
    // continued by the next piece. A cleared window therefore has one empty line, not zero.
    const struct {
        std::vector<const char*> added;
        std::vector<std::string> expected;
    } cases[] = {
        {{}, {""}},
        {{"one\n"}, {"one", ""}},
        {{"one\n", "two\n"}, {"one", "two", ""}},
        {{"a\nb\n"}, {"a", "b", ""}},
        {{"50% %s {0}\n"}, {"50% %s {0}", ""}},
        {{"partial", " line\n"}, {"partial line", ""}},
    };
    for (const auto& c : cases) {
        LogWindow::clear();
        for (const char* text : c.added)
            LogWindow::addLog(text);
        EXPECT_EQ(lines(), c.expected);
    }
}

} // namespace
