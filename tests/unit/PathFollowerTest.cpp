#include "paths/Path.h"
#include "paths/PathFollower.h"
#include "scene/Transform.h"

#include "LogCapture.h"

#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <string>
#include <vector>

using namespace ZarvoLight;

namespace {

const glm::vec3 start(-1.0f, -1.0f, -1.0f);

std::shared_ptr<Transform> transformAtStart()
{
    return std::make_shared<Transform>(start, glm::vec3(5, 6, 7), glm::vec3(1.0f));
}

enum class Action { Play, Pause, Reset, Update };

struct Step {
    Action action;
    float dt;
    glm::vec3 position;
    bool playing;
    bool finished;
    // The step's log line, empty when it writes none.
    std::string logLine;
};

// With the default speed of 0.2 a segment takes 5 seconds of updates, so 2.5 seconds
// is half of one.
TEST(PathFollower, StateTableOverThreeKeyPoints)
{
    const auto transform = transformAtStart();
    PathFollower follower(transform);
    follower.path = std::make_shared<Path>(std::vector<glm::vec3>{{0, 0, 0}, {10, 0, 0}, {10, 20, 0}},
                                           std::vector<glm::vec3>{{0, 0, 0}, {0, 90, 0}, {0, 180, 0}});
    const std::vector<Step> steps = {
        {Action::Update, 2.5f, start, false, false, ""},
        {Action::Play, 0, start, true, false, ""},
        {Action::Update, 2.5f, {5, 0, 0}, true, false, "5, 0, 0"},
        {Action::Pause, 0, {5, 0, 0}, false, false, ""},
        {Action::Update, 2.5f, {5, 0, 0}, false, false, ""},
        {Action::Play, 0, {5, 0, 0}, true, false, ""},
        // Progress exactly 1 is still in the segment: on its second key point.
        {Action::Update, 2.5f, {10, 0, 0}, true, false, "10, 0, 0"},
        // Past 1: the next segment starts at its first key point, the overshoot dropped.
        {Action::Update, 2.5f, {10, 0, 0}, true, false, "10, 0, 0"},
        {Action::Update, 2.5f, {10, 10, 0}, true, false, "10, 10, 0"},
        // Past the last segment: finished, the last pose stays (no snap to the end).
        {Action::Update, 10.0f, {10, 10, 0}, true, true, ""},
        {Action::Update, 2.5f, {10, 10, 0}, true, true, ""},
        {Action::Pause, 0, {10, 10, 0}, false, true, ""},
        {Action::Play, 0, {10, 10, 0}, true, true, ""},
        {Action::Update, 2.5f, {10, 10, 0}, true, true, ""},
        {Action::Reset, 0, {10, 10, 0}, false, false, ""},
        {Action::Update, 2.5f, {10, 10, 0}, false, false, ""},
        {Action::Play, 0, {10, 10, 0}, true, false, ""},
        // However large the step, it crosses one segment boundary only.
        {Action::Update, 10.0f, {10, 0, 0}, true, false, "10, 0, 0"},
        {Action::Update, 2.5f, {10, 10, 0}, true, false, "10, 10, 0"},
    };
    for (std::size_t i = 0; i < steps.size(); ++i) {
        const Step& step = steps[i];
        LogCapture log;
        switch (step.action) {
        case Action::Play: follower.play(); break;
        case Action::Pause: follower.pause(); break;
        case Action::Reset: follower.reset(); break;
        case Action::Update: follower.update(step.dt); break;
        }
        SCOPED_TRACE("step " + std::to_string(i));
        EXPECT_EQ(transform->position, step.position);
        EXPECT_EQ(follower.isPlaying(), step.playing);
        EXPECT_EQ(follower.isFinished(), step.finished);
        const std::vector<std::string> expectedLog =
            step.logLine.empty() ? std::vector<std::string>{} : std::vector<std::string>{step.logLine};
        EXPECT_EQ(log.messages(), expectedLog);
    }
}

// Only the quaternion follows the path; the Euler angles keep their last values.
TEST(PathFollower, SetsTheOrientationButNotTheAngles)
{
    const auto transform = transformAtStart();
    PathFollower follower(transform);
    follower.path = std::make_shared<Path>(std::vector<glm::vec3>{{0, 0, 0}, {0, 0, 0}},
                                           std::vector<glm::vec3>{{0, 0, 0}, {0, 90, 0}});
    follower.play();
    follower.update(2.5f);

    const glm::quat halfway = glm::quat(glm::radians(glm::vec3(0, 45, 0)));
    EXPECT_NEAR(std::abs(glm::dot(transform->getOrientation(), halfway)), 1.0f, 1e-6f);
    EXPECT_EQ(transform->getRotation(), glm::vec3(5, 6, 7));
}

struct ShortPath {
    std::string name;
    std::shared_ptr<Path> path;
    glm::vec3 position; // after the two steps
    bool finished;
};

// Steps of 2.5 and 10 seconds: the second crosses into the next segment. The follower
// must end playback rather than read a key point the path does not have.
TEST(PathFollower, ShortPathsEndPlaybackInsteadOfReadingPastTheirKeyPoints)
{
    using Points = std::vector<glm::vec3>;
    const std::vector<ShortPath> paths = {
        {"no path", nullptr, start, false},
        {"no key points", std::make_shared<Path>(Points{}, Points{}), start, true},
        {"one key point", std::make_shared<Path>(Points{{1, 1, 1}}, Points{{0, 0, 0}}), start, true},
        {"one rotation for two positions",
         std::make_shared<Path>(Points{{0, 0, 0}, {4, 0, 0}}, Points{{0, 0, 0}}), start, true},
        {"two rotations for three positions",
         std::make_shared<Path>(Points{{0, 0, 0}, {4, 0, 0}, {4, 4, 0}}, Points{{0, 0, 0}, {0, 0, 0}}),
         {2, 0, 0}, true},
        {"three complete key points",
         std::make_shared<Path>(Points{{0, 0, 0}, {4, 0, 0}, {4, 4, 0}}, Points{{0, 0, 0}, {0, 0, 0}, {0, 0, 0}}),
         {4, 0, 0}, false},
    };
    for (const ShortPath& shortPath : paths) {
        SCOPED_TRACE(shortPath.name);
        const auto transform = transformAtStart();
        PathFollower follower(transform);
        follower.path = shortPath.path;
        follower.play();
        follower.update(2.5f);
        follower.update(10.0f);
        EXPECT_EQ(transform->position, shortPath.position);
        EXPECT_EQ(follower.isFinished(), shortPath.finished);
    }
}

} // namespace
