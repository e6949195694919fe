#include "core/App.h"

#include <gtest/gtest.h>

// Asked for before it is made (a stage or a renderer made too early), the application
// says what to do and ends the program, where it used to crash without a word.
TEST(AppDeathTest, AskedForBeforeItIsMadeSaysSoAndEnds)
{
    EXPECT_EXIT(ZarvoLight::App::get(), testing::ExitedWithCode(1), "No application yet: make the App before");
}
