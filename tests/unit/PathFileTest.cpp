#include "paths/Path.h"
#include "paths/PathFollower.h"
#include "paths/PathGenerator.h"
#include "scene/Transform.h"

#include "LogCapture.h"
#include "ScratchDir.h"

#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <fstream>
#include <memory>
#include <sstream>
#include <vector>

using namespace ZarvoLight;

namespace {

const std::string cameraPath = "assets/paths/cameraPath.path";

std::string readFile(const std::filesystem::path& file)
{
    std::ifstream stream(file, std::ios::binary);
    std::ostringstream text;
    text << stream.rdbuf();
    return text.str();
}

std::shared_ptr<Transform> pose(const glm::vec3& position, const glm::vec3& rotation)
{
    return std::make_shared<Transform>(position, rotation, glm::vec3(1.0f));
}

// The demo's own relative path: every test here runs in a scratch folder of its own,
// so the repository's camera path file is never touched.
class PathFile : public ::testing::Test {
protected:
    PathFile() : inScratch(scratch.path()) { std::filesystem::create_directories("assets/paths"); }

    ScratchDir scratch;
    WorkingDirectory inScratch;
    PathGenerator generator;
    LogCapture log;
};

TEST_F(PathFile, CaptureAppendsKeyPointsRoundedToHundredthsThatLoadBack)
{
    generator.capture(pose({1.234f, -2.5f, 10.0f}, {-35.0f, 300.456f, 0.0f}), cameraPath);
    generator.capture(pose({0.125f, -0.125f, 2.675f}, {1e6f, 0.004f, -0.006f}), cameraPath);

    // Halves go away from zero in single precision: 2.675f is 2.67499995 but 267.5
    // after the float product.
    EXPECT_EQ(readFile(cameraPath), "#position: 1.23, -2.5, 10\n"
                                    "#rotation: -35, 300.46, 0\n"
                                    "\n"
                                    "#position: 0.13, -0.13, 2.68\n"
                                    "#rotation: 1e+06, 0, -0.01\n"
                                    "\n");
    EXPECT_TRUE(log.contains("Captured object with key point with position: 1.234 -2.5 10 / rotation: -35 300.456 0"));

    const auto path = generator.loadPath(cameraPath);
    EXPECT_EQ(path->positions, (std::vector<glm::vec3>{{1.23f, -2.5f, 10.0f}, {0.13f, -0.13f, 2.68f}}));
    EXPECT_EQ(path->rotations, (std::vector<glm::vec3>{{-35.0f, 300.46f, 0.0f}, {1e6f, 0.0f, -0.01f}}));
    EXPECT_TRUE(log.contains("Values of #position:  1.23 -2.5 10"));
    EXPECT_TRUE(log.contains("Values of #rotation:  -35 300.46 0"));
}

TEST_F(PathFile, CaptureThatCannotOpenTheFileSaysSoAfterTheCapturedLine)
{
    std::filesystem::remove_all("assets");
    generator.capture(pose({1, 2, 3}, {0, 0, 0}), cameraPath);

    EXPECT_FALSE(std::filesystem::exists(cameraPath));
    const auto lines = log.messages();
    ASSERT_EQ(lines.size(), 2u);
    EXPECT_EQ(lines[0], "Captured object with key point with position: 1 2 3 / rotation: 0 0 0");
    EXPECT_NE(lines[1].find(cameraPath), std::string::npos) << lines[1];
}

TEST_F(PathFile, ClearEmptiesTheFileSoItLoadsWithoutKeyPoints)
{
    generator.capture(pose({1, 2, 3}, {4, 5, 6}), cameraPath);
    generator.clearPathFile(cameraPath);

    EXPECT_TRUE(std::filesystem::exists(cameraPath));
    EXPECT_EQ(std::filesystem::file_size(cameraPath), 0u);
    EXPECT_TRUE(log.contains("Deleted file content in assets/paths/cameraPath.path"));
    const auto path = generator.loadPath(cameraPath);
    EXPECT_TRUE(path->positions.empty());
    EXPECT_TRUE(path->rotations.empty());

    generator.capture(pose({7, 8, 9}, {0, 0, 0}), cameraPath);
    EXPECT_EQ(generator.loadPath(cameraPath)->positions, (std::vector<glm::vec3>{{7, 8, 9}}));
}

glm::vec3 frontOf(const Transform& transform)
{
    return transform.getOrientation() * glm::vec3(0.0f, 0.0f, -1.0f);
}

// A follower turns the camera by its quaternion alone, away from the angles it started
// with; the key point captured then must replay as the view that was on screen. The
// last case ends the flight on a roll, which the recorded angles leave out.
TEST_F(PathFile, CaptureAfterAFollowerStepReplaysTheViewOnScreen)
{
    const struct {
        glm::vec3 flownTo;
        float seconds;
    } cases[] = {
        {{2.6f, 294.2f, 0.0f}, 5.0f},
        {{2.6f, 294.2f, 0.0f}, 2.0f},
        {{-60.0f, 45.0f, 0.0f}, 3.5f},
        {{30.0f, 200.0f, 15.0f}, 5.0f},
    };
    for (const auto& c : cases) {
        generator.clearPathFile(cameraPath);
        const auto camera = pose({0, 2, 8}, {-13.13f, 0.0f, 0.0f});
        PathFollower flight(camera);
        flight.path = std::make_shared<Path>(std::vector<glm::vec3>{{0, 2, 8}, {4, 3, -2}},
                                             std::vector<glm::vec3>{{-13.13f, 0, 0}, c.flownTo});
        flight.play();
        flight.advance(c.seconds);
        // Twice: the replay then stands still on the captured view for one segment.
        generator.capture(camera, cameraPath);
        generator.capture(camera, cameraPath);

        const auto replayed = pose({0, 0, 0}, {0, 0, 0});
        PathFollower replay(replayed);
        replay.path = generator.loadPath(cameraPath);
        replay.play();
        replay.advance(1.0f);

        // The angles are written to hundredths of a degree (under 1e-4 radians).
        const glm::vec3 seen = frontOf(*camera);
        EXPECT_LT(glm::distance(frontOf(*replayed), seen), 1e-3f) << c.flownTo.y << " after " << c.seconds << " s";
        EXPECT_LT(glm::distance(replayed->position, camera->position), 0.01f);
    }
}

TEST_F(PathFile, LoadReadsMarkerLinesInOrderAndSkipsEverythingElse)
{
    scratch.write("mixed.path", "# comment\r\n"
                                "#position: 1, 2, 3\r\n"
                                "\r\n"
                                "position: 9, 9, 9\n"
                                "#rotation: 10, 20, 30\r\n"
                                "#position: 4, 5, 6\n"
                                "\n"
                                "#rotation: 40, 50, 60\n"
                                "#position: 7, 8, 9 #rotation: 0, 0, 0\n"
                                "#position 5, 5, 5");
    const auto path = generator.loadPath("mixed.path");
    EXPECT_EQ(path->positions, (std::vector<glm::vec3>{{1, 2, 3}, {4, 5, 6}, {7, 8, 9}}));
    EXPECT_EQ(path->rotations, (std::vector<glm::vec3>{{10, 20, 30}, {40, 50, 60}}));
    EXPECT_EQ(log.messages().size(), 5u);
}

// A missing file and a folder both fail the stream at once; reading must end there,
// with an error that names the file.
TEST_F(PathFile, LoadStopsWhenTheStreamFailsAndSaysSo)
{
    for (const std::string name : {"missing.path", "assets/paths"}) {
        LogCapture errors(spdlog::level::err);
        const auto path = generator.loadPath(name);
        EXPECT_TRUE(path->positions.empty()) << name;
        EXPECT_TRUE(path->rotations.empty()) << name;
        EXPECT_EQ(errors.messages(), std::vector<std::string>{"Could not read the camera path file " + name});
    }
}

struct VectorCase {
    std::string line;
    glm::vec3 value;
};

// Each comma is a token of its own and must be followed by whitespace; whatever
// cannot be read, and everything after it, is 0.
TEST(PathFileLine, ReadVector3)
{
    const std::vector<VectorCase> cases = {
        {"#position: 1.5, 2, 3", {1.5f, 2, 3}},
        {"#position: 1.5,2,3", {1.5f, 0, 0}},
        {"#position: 1.5 , 2 , 3", {1.5f, 2, 3}},
        {"#position: -1e1, +2.5e-1, 3\r", {-10, 0.25f, 3}},
        {"#position: 1, 2", {1, 2, 0}},
        {"#position: x, 2, 3", {0, 0, 0}},
        {"#position: 1, y, 3", {1, 0, 0}},
        {"#position: 1e99, 2, 3", {0, 0, 0}}, // out of float range: not the largest float
        {"#position: ", {0, 0, 0}},
        {"short", {0, 0, 0}},
    };
    for (const VectorCase& c : cases)
        EXPECT_EQ(PathGenerator::readVector3(c.line, "#position: "), c.value) << c.line;
}

::testing::AssertionResult sameRotation(const glm::quat& actual, const glm::quat& expected)
{
    // q and -q are the same rotation.
    if (std::abs(std::abs(glm::dot(actual, expected)) - 1.0f) < 1e-6f)
        return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure() << "dot " << glm::dot(actual, expected);
}

glm::quat fromDegrees(const glm::vec3& degrees)
{
    return Transform(glm::vec3(0.0f), degrees, glm::vec3(1.0f)).getOrientation();
}

TEST(PathRotation, InterpolatesAlongTheShorterArcBetweenNeighbours)
{
    const Path path({}, {{0, 0, 0}, {0, 90, 0}, {0, 360, 0}, {30, 0, 10}});

    EXPECT_TRUE(sameRotation(path.interpolateRotation(0, 0.0f), fromDegrees({0, 0, 0})));
    EXPECT_TRUE(sameRotation(path.interpolateRotation(0, 1.0f), fromDegrees({0, 90, 0})));
    EXPECT_TRUE(sameRotation(path.interpolateRotation(0, 0.5f), fromDegrees({0, 45, 0})));
    EXPECT_TRUE(sameRotation(path.interpolateRotation(2, 1.0f), fromDegrees({30, 0, 10})));
    // 0 and 360 degrees are opposite quaternions of one rotation: nothing turns.
    const Path fullTurn({}, {{0, 0, 0}, {0, 360, 0}});
    for (float t : {0.0f, 0.25f, 0.5f, 1.0f})
        EXPECT_TRUE(sameRotation(fullTurn.interpolateRotation(0, t), glm::quat(1, 0, 0, 0))) << t;
}

} // namespace
