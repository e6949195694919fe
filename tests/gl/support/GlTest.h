#pragma once

#include "core/App.h"

#include <GL/glew.h>
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

// Every GL test binary runs against one real application (window, context and every
// engine subsystem), made before its first test by this environment: the default
// application, unless the binary has a main of its own that asks for other settings.
// A synchronous KHR_debug callback records every GL error.
class GlEnvironment : public ::testing::Environment {
public:
    explicit GlEnvironment(ZarvoLight::AppSettings settings = {}) : settings(std::move(settings)) {}

    void SetUp() override;
    void TearDown() override;

private:
    ZarvoLight::AppSettings settings;
    std::unique_ptr<ZarvoLight::App> app;
};

// Each test fails if a GL error was raised during it.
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
