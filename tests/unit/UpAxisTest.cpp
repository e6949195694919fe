/*
 * Checks how a model's up axis is read from text, named again, turned upright and chosen from a
 * file path. The rotation is tested through Transform's model matrix, so the angles and the order
 * in which Transform applies them must agree. The table-driven loops trace their input, so a
 * failure names its case.
 */
#include "scene/Transform.h"
#include "scene/UpAxis.h"

#include "GlmAssertions.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>

using namespace ZarvoLight;

namespace {

TEST(UpAxis, ReadsTheSixAxesAndNothingElse)
{
    const struct {
        const char* text;
        std::optional<glm::vec3> axis;
    } cases[] = {
        {"+X", glm::vec3(1, 0, 0)}, {"-X", glm::vec3(-1, 0, 0)}, {"+Y", glm::vec3(0, 1, 0)},
        {"-Y", glm::vec3(0, -1, 0)}, {"+Z", glm::vec3(0, 0, 1)}, {"-Z", glm::vec3(0, 0, -1)},
        {"Z", std::nullopt},         {"+z", std::nullopt},       {"+Z ", std::nullopt},
        {"", std::nullopt},          {"+W", std::nullopt},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(UpAxis::read(c.text), c.axis);
        // Only texts that parsed have a value to dereference; for those, name() must give back the
        // exact text, sign included.
        if (c.axis) {
            EXPECT_EQ(UpAxis::name(*c.axis), c.text);
        }
    }
}

// Each axis turned onto +Y by a transform with the upright rotation, and a Z-up file's
// front (-Y) onto the engine's front (+Z).
TEST(UpAxis, TheUprightRotationTurnsTheUpAxisOntoY)
{
    for (const char* name : {"+X", "-X", "+Y", "-Y", "+Z", "-Z"}) {
        SCOPED_TRACE(name);
        const glm::vec3 up = *UpAxis::read(name);
        const Transform turned(glm::vec3(0.0f), UpAxis::uprightRotation(up), glm::vec3(1.0f));
        // With w = 0 the axis is turned as a direction, untouched by translation; the tolerance
        // absorbs rounding in the sines and cosines.
        EXPECT_TRUE(near(glm::vec3(turned.computeModelMatrix() * glm::vec4(up, 0.0f)), {0, 1, 0}, 1e-6f));
    }
    // Mapping up alone leaves any spin about Y open, so a second direction pins it: -90 degrees
    // about X takes +Z to +Y and -Y to +Z.
    const Transform zUp(glm::vec3(0.0f), UpAxis::uprightRotation({0, 0, 1}), glm::vec3(1.0f));
    EXPECT_TRUE(near(glm::vec3(zUp.computeModelMatrix() * glm::vec4(0, -1, 0, 0)), {0, 0, 1}, 1e-6f));
}

TEST(UpAxis, FormatsThatStateNoneFollowTheirConvention)
{
    // Extensions count whatever their case (.STL, .DAE), and a path without one states nothing and
    // falls back to +Y.
    const struct {
        const char* path;
        bool stated;
        glm::vec3 conventional;
    } cases[] = {
        {"/models/Spider.STL", false, {0, 0, 1}}, {"a.stl", false, {0, 0, 1}},  {"walk.smd", false, {0, 0, 1}},
        {"HUMAN.blend", false, {0, 0, 1}},        {"chair.obj", false, {0, 1, 0}}, {"scan.ply", false, {0, 1, 0}},
        {"box.glb", true, {0, 1, 0}},             {"box.gltf", true, {0, 1, 0}},  {"teapots.DAE", true, {0, 1, 0}},
        {"rig.fbx", true, {0, 1, 0}},             {"noextension", false, {0, 1, 0}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.path);
        EXPECT_EQ(UpAxis::statedByFormat(c.path), c.stated);
        EXPECT_EQ(UpAxis::conventional(c.path), c.conventional);
    }
}

} // namespace
