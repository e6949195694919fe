/*
 * Feeds argument lists to the parser and checks the three requests it can answer with: run with
 * window settings, show help, or refuse with an error. The last test carries the parsed result on
 * to its reply, which writes to one of two streams and returns the exit status.
 */
#include "CommandLine.h"

#include <gtest/gtest.h>

#include <sstream>
#include <string>
#include <vector>

using ZarvoDemo::CommandLine;

namespace {

// Brackets keep an empty argument or a stray space visible in a failure message: the arguments
// --window and "1280x720 " give [--window][1280x720 ].
std::string joined(const std::vector<std::string>& arguments)
{
    std::string text;
    for (const std::string& argument : arguments)
        text += "[" + argument + "]";
    return text;
}

TEST(CommandLine, AcceptedLinesGiveTheWindowAsked)
{
    // Without the option the window is 1920 x 1080 and fixed in size; giving a size also makes it
    // resizable. Leading zeros are read as decimal, so 0800 is 800, and of two sizes the later one
    // wins.
    const struct {
        std::vector<std::string> arguments;
        int width, height;
        bool resizable;
    } cases[] = {
        {{}, 1920, 1080, false},
        {{"--window", "1280x720"}, 1280, 720, true},
        {{"--window", "1x1"}, 1, 1, true},
        {{"--window", "16384x16384"}, 16384, 16384, true},
        {{"--window", "0800x0600"}, 800, 600, true},
        {{"--window", "640x480", "--window", "1024x768"}, 1024, 768, true},
    };
    for (const auto& c : cases) {
        const CommandLine line = CommandLine::parse(c.arguments);
        EXPECT_EQ(line.request, CommandLine::Request::Run) << joined(c.arguments);
        EXPECT_EQ(line.settings.width, c.width) << joined(c.arguments);
        EXPECT_EQ(line.settings.height, c.height) << joined(c.arguments);
        EXPECT_EQ(line.settings.resizable, c.resizable) << joined(c.arguments);
        EXPECT_EQ(line.settings.title, "ZarvoLight");
        EXPECT_FALSE(line.settings.showGui);
    }
}

TEST(CommandLine, RefusesWhatIsNotASizeOrAnOption)
{
    // Both numbers must be plain digits that fill the whole argument around a lower-case x. The
    // long values guard against overflow: 4294967297 is 2^32 + 1 and would pass as 1 if cut to 32
    // bits. In the last list the bad size comes before --help and still decides the result.
    const std::vector<std::string> refused[] = {
        {"--window", "0x720"},
        {"--window", "1280x0"},
        {"--window", "-1280x720"},
        {"--window", "1280x-720"},
        {"--window", "+1280x720"},
        {"--window", "1280720"},
        {"--window", "1280X720"},
        {"--window", "x720"},
        {"--window", "1280x"},
        {"--window", "1280x720junk"},
        {"--window", "1280x720x5"},
        {"--window", "1280x720 "},
        {"--window", " 1280x720"},
        {"--window", "1280.5x720"},
        {"--window", "16385x720"},
        {"--window", "99999999999999999999x720"},
        {"--window", "1280x4294967297"},
        {"--window", ""},
        {"--window"},
        {"--window=1280x720"},
        {"1280x720"},
        {"--bogus"},
        {"--window", "bad", "--help"},
    };
    for (const auto& arguments : refused) {
        const CommandLine line = CommandLine::parse(arguments);
        EXPECT_EQ(line.request, CommandLine::Request::Refuse) << joined(arguments);
        EXPECT_FALSE(line.error.empty()) << joined(arguments);
    }
}

TEST(CommandLine, HelpPrintsUsageOnStandardOutputAndRefusalOnStandardErrorWithStatusTwo)
{
    std::ostringstream output, errors;
    const CommandLine help = CommandLine::parse({"--window", "800x600", "--help"});
    ASSERT_EQ(help.request, CommandLine::Request::Help);
    EXPECT_EQ(help.reply(output, errors), 0);
    // Searching backwards from position 0 can match only at the very start, so the usage line must
    // come first.
    EXPECT_EQ(output.str().rfind("Usage: ZarvoDemo [--window WIDTHxHEIGHT] [--help]\n", 0), 0u);
    EXPECT_NE(output.str().find("each side from 1 to 16384"), std::string::npos);
    EXPECT_TRUE(errors.str().empty());

    std::ostringstream refusedOutput, refusedErrors;
    const CommandLine refused = CommandLine::parse({"--window", "1280x720junk"});
    EXPECT_EQ(refused.reply(refusedOutput, refusedErrors), 2);
    EXPECT_TRUE(refusedOutput.str().empty());
    // A refusal prints the error, a blank line and then the same usage text as help, so the help
    // reply above has to run first to fill output.
    EXPECT_EQ(refusedErrors.str(),
              "ZarvoDemo: '1280x720junk' is not a window size: WIDTHxHEIGHT, each side from 1 to "
              "16384\n\n"
                  + output.str());
}

} // namespace
