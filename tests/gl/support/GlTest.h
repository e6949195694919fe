#pragma once

#include <GL/glew.h>
#include <gtest/gtest.h>

#include <string>
#include <vector>

// Every GL test binary runs against one real application (window, context and every
// engine subsystem), created once by the test main. A synchronous KHR_debug callback
// records every GL error; each test fails if one was raised during it.
class GlTest : public ::testing::Test {
protected:
    void SetUp() override;
    void TearDown() override;
};

// GL errors recorded since the last call, emptied by the call.
std::vector<std::string> takeGlErrors();

// Reads one RGBA float pixel of the frame buffer bound for reading.
struct Rgba {
    float r, g, b, a;
};
Rgba readPixel(int x, int y);
