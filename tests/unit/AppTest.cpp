#include "core/App.h"
#include "effects/Skybox.h"
#include "frame/Scene.h"
#include "renderer/MaterialTexture.h"
#include "renderer/RgbaImage.h"
#include "scene/Mesh.h"
#include "scene/MeshBuilders.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>

// Made before the application (and so before its GL context), what draws says what to
// do through the engine's log and ends the program, where it used to crash without a word.
TEST(AppDeathTest, WhatDrawsMadeBeforeTheAppSaysSoAndEnds)
{
    using namespace ZarvoLight;
    struct Case {
        std::string what;
        std::function<void()> make;
    };
    const Case cases[] = {
        {"anything that draws", [] { App::get(); }},
        {"a Mesh", [] { Mesh mesh(createBox(1.0f, 1.0f, 1.0f)); }},
        {"a MaterialTexture",
         [] { MaterialTexture texture("white", 0, RgbaImage::fromPixels(1, 1, {255, 255, 255, 255})); }},
        {"a MaterialTexture", [] { MaterialTexture texture("missing.png", 0); }},
        {"a Skybox", [] { Skybox sky({"a.png", "b.png", "c.png", "d.png", "e.png", "f.png"}); }},
        {"Scene::setEnvironment", [] { Scene().setEnvironment("sky.hdr"); }},
    };
    for (const Case& c : cases)
        EXPECT_EXIT(c.make(), testing::ExitedWithCode(1),
                    "ZARVO_LIGHT: No application yet: make the App before " + c.what + ".*, which needs its GL context\n")
            << c.what;
}
