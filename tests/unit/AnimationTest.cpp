/*
 * Checks keyframe animation in three layers: sampling tracks and channels, importing assimp
 * animations, and playing clips on an object. The sampling tests compare against poses worked out
 * by hand. The import tests build assimp structures in memory and match their channels to a small
 * scene graph, whose node order the later tests rely on as well. The Animator tests share a
 * fixture with two clips and read the resulting pose back from the graph's world matrices.
 */
#include "scene/Animation.h"
#include "import/AnimationImport.h"
#include "scene/Animator.h"
#include "scene/SceneGraph.h"
#include "scene/SceneObject.h"

#include "GlmAssertions.h"
#include "LogCapture.h"

#include <assimp/anim.h>
#include <gtest/gtest.h>

#include <glm/gtc/matrix_transform.hpp>

#include <memory>
#include <string>
#include <vector>

using namespace ZarvoLight;

namespace {

constexpr float tolerance = 1e-5f; // a few float roundings of a blend or a slerp

const glm::vec3 xAxis(1.0f, 0.0f, 0.0f);

glm::quat turn(float degrees, const glm::vec3& axis)
{
    return glm::angleAxis(glm::radians(degrees), axis);
}

// 0 at 1 s, 2 along x at 3 s, 2 along y as well at 4 s.
Track<glm::vec3> moveTrack(Interpolation interpolation)
{
    return {{{1.0f, glm::vec3(0.0f)}, {3.0f, glm::vec3(2.0f, 0.0f, 0.0f)}, {4.0f, glm::vec3(2.0f, 2.0f, 0.0f)}},
            interpolation};
}

// One sampling of moveTrack(): the way to interpolate, the time in seconds and the value due then.
struct VectorCase {
    Interpolation interpolation;
    float time;
    glm::vec3 expected;
};

// The times fall before, on, between and after the keys, in both modes. On a key's own time a step
// track already has the new value, while just before it, at 2.99 s, it still has the old one.
TEST(Animation, VectorTracksStepOrBlendBetweenKeysAndClampOutsideThem)
{
    using I = Interpolation;
    // The spans differ in length, so a blend must divide by its own span: 2.5 s is three quarters
    // of the way from 1 to 3 and gives x = 1.5, while 3.25 s is a quarter of the way from 3 to 4
    // and gives y = 0.5.
    const std::vector<VectorCase> cases = {
        {I::linear, -5.0f, {0, 0, 0}}, // before the first key: the first value
        {I::linear, 1.0f, {0, 0, 0}},  {I::linear, 2.0f, {1, 0, 0}},   {I::linear, 2.5f, {1.5f, 0, 0}},
        {I::linear, 3.0f, {2, 0, 0}},  {I::linear, 3.25f, {2, 0.5f, 0}}, {I::linear, 4.0f, {2, 2, 0}},
        {I::linear, 9.0f, {2, 2, 0}}, // after the last key: the last value
        {I::step, 0.0f, {0, 0, 0}},    {I::step, 2.99f, {0, 0, 0}},   {I::step, 3.0f, {2, 0, 0}},
        {I::step, 3.99f, {2, 0, 0}},   {I::step, 4.0f, {2, 2, 0}},    {I::step, 9.0f, {2, 2, 0}},
    };
    for (const VectorCase& c : cases)
        EXPECT_TRUE(near(sample(moveTrack(c.interpolation), c.time), c.expected, tolerance))
            << (c.interpolation == I::step ? "step" : "linear") << " at " << c.time;
}

// Covers tracks with no span to blend over: a single key, and two keys that share a time.
TEST(Animation, ATrackOfOneKeyOrOfKeysAtOneTimeHoldsAValueEverywhere)
{
    const Track<glm::vec3> single{{{2.0f, glm::vec3(1.0f, 2.0f, 3.0f)}}, Interpolation::linear};
    const Track<glm::vec3> sameTime{{{2.0f, glm::vec3(1.0f)}, {2.0f, glm::vec3(5.0f)}}, Interpolation::linear};
    for (const float time : {0.0f, 2.0f, 7.0f})
        EXPECT_TRUE(near(sample(single, time), glm::vec3(1.0f, 2.0f, 3.0f), tolerance)) << time;
    // No blend over a span of no time (it would divide by zero): the later key from then on.
    EXPECT_TRUE(near(sample(sameTime, 1.0f), glm::vec3(1.0f), tolerance));
    EXPECT_TRUE(near(sample(sameTime, 2.0f), glm::vec3(5.0f), tolerance));
    EXPECT_TRUE(near(sample(sameTime, 7.0f), glm::vec3(5.0f), tolerance));
}

// A blend between two rotations. The fraction is the share of the way from the first to the
// second, which the test turns into a time.
struct RotationCase {
    const char* what;
    glm::quat from;
    glm::quat to;
    float fraction;
    glm::quat expected;
};

// Rotations compared by what they do to two axes, since q and -q turn alike.
void expectSameRotation(const glm::quat& actual, const glm::quat& expected, const char* what)
{
    for (const glm::vec3& axis : {glm::vec3(1, 0, 0), glm::vec3(0, 0, 1)})
        EXPECT_TRUE(near(actual * axis, expected * axis, tolerance)) << what;
    // The length is checked separately, because a blend that lets the quaternion drift from unit
    // length would no longer give a pure rotation.
    EXPECT_NEAR(glm::length(actual), 1.0f, tolerance) << what;
}

// Covers ends given with either sign of the quaternion and a turn of more than 180 degrees. In
// each case the blend must follow the shorter arc at an even pace.
TEST(Animation, RotationsSlerpAlongTheShorterArc)
{
    const glm::vec3 up(0.0f, 1.0f, 0.0f);
    const glm::quat none(1.0f, 0.0f, 0.0f, 0.0f);
    const std::vector<RotationCase> cases = {
        {"a quarter turn, halfway", none, turn(90.0f, up), 0.5f, turn(45.0f, up)},
        {"the same end as -q", none, -turn(90.0f, up), 0.5f, turn(45.0f, up)},
        {"from -q", -none, turn(90.0f, up), 0.25f, turn(22.5f, up)},
        // 300 degrees one way is 60 the other: the blend goes the short way.
        {"past half a turn", none, turn(300.0f, up), 0.5f, turn(-30.0f, up)},
        {"about another axis", turn(90.0f, xAxis), turn(-90.0f, xAxis), 0.75f, turn(-45.0f, xAxis)},
    };
    for (const RotationCase& c : cases) {
        const Track<glm::quat> track{{{0.0f, c.from}, {2.0f, c.to}}, Interpolation::linear};
        // The two keys are 2 s apart, so a fraction of 0.25 samples at 0.5 s: a quarter of 90
        // degrees is 22.5.
        expectSameRotation(sample(track, 2.0f * c.fraction), c.expected, c.what);
    }
    const Track<glm::quat> stepped{{{0.0f, none}, {2.0f, turn(90.0f, up)}}, Interpolation::step};
    // At 1.9 s, just short of the second key, a blend would have turned by 85.5 degrees; a step
    // has not turned at all.
    expectSameRotation(sample(stepped, 1.9f), none, "a step holds the earlier key");
}

// A part with keys takes its value from them, and a part without keys falls back to its rest
// value. Here only the rotation has keys at first, then the translation gets one too.
TEST(Animation, ANodeChannelComposesTranslationRotationScaleAndKeepsTheRestOfPartsWithoutKeys)
{
    NodeChannel channel;
    channel.restTranslation = glm::vec3(5.0f, 0.0f, 0.0f);
    // Chosen about another axis than the keyed rotation, so that using the rest rotation by
    // mistake, or combining the two, would change the result.
    channel.restRotation = turn(90.0f, xAxis);
    channel.restScale = glm::vec3(2.0f);
    channel.rotation.keys = {{0.0f, glm::quat(1.0f, 0.0f, 0.0f, 0.0f)}, {1.0f, turn(90.0f, glm::vec3(0, 0, 1))}};

    // Scale applies first, then rotation, then translation. The keyed quarter turn about z takes
    // the place of the rest rotation.
    const glm::mat4 expected = glm::translate(glm::mat4(1.0f), channel.restTranslation) *
                               glm::mat4_cast(turn(90.0f, glm::vec3(0, 0, 1))) * glm::scale(glm::mat4(1.0f), glm::vec3(2.0f));
    const glm::mat4 local = localAt(channel, 1.0f);
    // Compares the upper three rows of each column; the fourth row is left out by the conversion
    // to vec3.
    for (int column = 0; column < 4; ++column)
        EXPECT_TRUE(near(glm::vec3(local[column]), glm::vec3(expected[column]), tolerance)) << column;

    // A single key now replaces the rest translation (5, 0, 0) at any time, including 0.5 s after
    // it.
    channel.translation.keys = {{0.0f, glm::vec3(0.0f, 1.0f, 0.0f)}};
    EXPECT_TRUE(near(glm::vec3(localAt(channel, 0.5f)[3]), glm::vec3(0.0f, 1.0f, 0.0f), tolerance));
}

// Segments carried from one pose to the next must never go stale: whatever order times
// come in, the pose equals the one sampled from the keys afresh.
TEST(Animation, SegmentsKeptBetweenPosesGiveThePoseSampledAfresh)
{
    NodeChannel channel;
    channel.translation = moveTrack(Interpolation::linear);
    // From 170 to -170 degrees the short way is 20 degrees through 180, so these keys also
    // exercise the choice of arc.
    channel.rotation.keys = {{0.5f, turn(0.0f, xAxis)}, {2.0f, turn(170.0f, xAxis)}, {2.5f, turn(-170.0f, xAxis)}};
    channel.scale = moveTrack(Interpolation::step);
    // moveTrack() begins with zero, which as a scale would collapse the matrix and hide the
    // rotation at the early times. Starting at 1 keeps it visible until the step at 3 s.
    channel.scale.keys.front().value = glm::vec3(1.0f);
    const float times[] = {0.0f, 0.25f, 1.0f, 1.5f, 2.0f,  2.25f, 3.0f, 3.5f, 4.0f, 6.0f, // forward, past the end
                           3.9f, 3.0f,  2.4f, 1.0f, -1.0f, 0.5f,  2.5f, 9.0f, 0.0f, 4.0f}; // back, jumps, key times
    // Declared outside the loop on purpose: what one time leaves in it is the starting point for
    // the next, which is the state under test.
    ChannelSegments segments;
    for (const float time : times) {
        const glm::mat4 kept = localAt(channel, segments, time);
        const glm::mat4 fresh = localAt(channel, time);
        for (int column = 0; column < 4; ++column)
            EXPECT_EQ(kept[column], fresh[column]) << "at " << time << ", column " << column;
    }
}

// Each key holds a list with one weight per target, and weightAt() samples a single target from
// those lists, holding the end values outside the keys as the other tracks do.
TEST(Animation, MorphWeightsBlendPerTargetAndTargetsNoKeyReachesWeighNothing)
{
    MorphChannel channel;
    channel.keys = {{0.0f, {0.0f, 1.0f}}, {2.0f, {1.0f, 0.0f}}};
    // 0.5 s is a quarter of the 2 s span: target 0 has risen from 0 to 0.25 and target 1 has
    // fallen from 1 to 0.75.
    EXPECT_NEAR(weightAt(channel, 0, 0.5f), 0.25f, tolerance);
    EXPECT_NEAR(weightAt(channel, 1, 0.5f), 0.75f, tolerance);
    EXPECT_NEAR(weightAt(channel, 0, 5.0f), 1.0f, tolerance);
    EXPECT_NEAR(weightAt(channel, 1, -1.0f), 1.0f, tolerance);
    // Target 2 lies beyond the two weights in the keys, and the channel below has no keys at all.
    // Both must give exactly 0 rather than read outside a list.
    EXPECT_EQ(weightAt(channel, 2, 1.0f), 0.0f);
    EXPECT_EQ(weightAt(MorphChannel{}, 0, 1.0f), 0.0f);
}

// An animation as assimp gives it, owning its channels (assimp's destructor frees them).
struct FileAnimation {
    aiAnimation animation;

    // Makes one channel per node name, without keys. Tests add the keys they need through
    // moveAlongX().
    FileAnimation(double duration, double ticksPerSecond, const std::vector<std::string>& channelNodes)
    {
        animation.mDuration = duration;
        animation.mTicksPerSecond = ticksPerSecond;
        animation.mNumChannels = static_cast<unsigned>(channelNodes.size());
        // The array and its channels must come from new, since aiAnimation's destructor deletes
        // them.
        animation.mChannels = new aiNodeAnim*[channelNodes.size()];
        for (std::size_t c = 0; c < channelNodes.size(); ++c) {
            animation.mChannels[c] = new aiNodeAnim();
            animation.mChannels[c]->mNodeName = channelNodes[c];
        }
    }

    // Translation keys (ticks, x) on channel `c`.
    void moveAlongX(std::size_t c, const std::vector<std::pair<double, float>>& keys)
    {
        // Call it at most once per channel: it sets the key pointer without freeing an earlier
        // array. The channel index is not checked.
        aiNodeAnim& channel = *animation.mChannels[c];
        channel.mNumPositionKeys = static_cast<unsigned>(keys.size());
        channel.mPositionKeys = new aiVectorKey[keys.size()];
        for (std::size_t k = 0; k < keys.size(); ++k)
            channel.mPositionKeys[k] = aiVectorKey(keys[k].first, aiVector3D(keys[k].second, 0.0f, 0.0f));
    }
};

// A root and two children; "arm" stands at (0, 1, 0), scaled by 3.
std::shared_ptr<SceneGraph> smallGraph()
{
    // Nodes are numbered in the order they are added, so "root" is 0, "arm" 1 and "leg" 2. The
    // tests below use these numbers directly.
    auto graph = std::make_shared<SceneGraph>();
    graph->addNode("root", SceneGraph::noParent, glm::mat4(1.0f));
    // The scale is applied before the translation, so it does not move the node away from (0, 1,
    // 0).
    graph->addNode("arm", 0, glm::scale(glm::translate(glm::mat4(1.0f), glm::vec3(0, 1, 0)), glm::vec3(3.0f)));
    graph->addNode("leg", 0, glm::mat4(1.0f));
    return graph;
}

// An animation's stated length and clock, its keys as (ticks, x), and the length in seconds that
// the import should give.
struct ClockCase {
    const char* what;
    double duration;
    double ticksPerSecond;
    std::vector<std::pair<double, float>> keys;
    float seconds;
};

// The imported length is the stated duration or the last key's time, whichever is later, divided
// by the ticks per second.
TEST(AnimationImport, TimesBecomeSecondsAndTheLengthCoversEveryKey)
{
    // 50 ticks at 10 a second last 5 s, and at the fallback rate of 25 they last 2 s. A key at
    // tick 221 stretches 220 ticks to 22.1 s, while keys ending at tick 30 leave the stated 100
    // ticks, 10 s, as they are.
    const std::vector<ClockCase> cases = {
        {"as stated", 50.0, 10.0, {{0.0, 0.0f}, {50.0, 1.0f}}, 5.0f},
        {"no ticks per second means 25", 50.0, 0.0, {{0.0, 0.0f}, {50.0, 1.0f}}, 2.0f},
        {"a key past the duration", 220.0, 10.0, {{0.0, 0.0f}, {221.0, 1.0f}}, 22.1f},
        {"keys end early", 100.0, 10.0, {{0.0, 0.0f}, {30.0, 1.0f}}, 10.0f},
    };
    for (const ClockCase& c : cases) {
        FileAnimation file(c.duration, c.ticksPerSecond, {"arm"});
        file.moveAlongX(0, c.keys);
        const Animation animation = importAnimation(file.animation, 0, *smallGraph(), 0, "model.gltf");
        EXPECT_NEAR(animation.duration, c.seconds, tolerance) << c.what;
        // Fatal, unlike the check above, because the next check reads the first channel.
        ASSERT_EQ(animation.nodes.size(), 1u) << c.what;
        // The key past the stated end still poses the end.
        EXPECT_NEAR(sample(animation.nodes[0].translation, animation.duration).x, 1.0f, tolerance) << c.what;
    }
}

// Imports the same file animation twice into one graph, under a different root each time, to show
// that the root decides which "arm" is meant.
TEST(AnimationImport, ChannelsFindTheirNodesByNameAmongTheModelsOwnAndKeepTheNodesRest)
{
    // Must exist before the import runs, since it collects only what is logged during its
    // lifetime.
    LogCapture log;
    auto graph = smallGraph();
    // A second model in the same graph, with a node of the same name: only it is found.
    const std::size_t secondRoot = graph->addNode("root", SceneGraph::noParent, glm::mat4(1.0f));
    // The first model holds nodes 0 to 2, so the second root is 3 and its "arm" is 4.
    const std::size_t secondArm = graph->addNode("arm", static_cast<int>(secondRoot), glm::mat4(1.0f));
    FileAnimation file(10.0, 1.0, {"arm", "nowhere"});
    file.moveAlongX(0, {{0.0, 0.0f}});
    file.moveAlongX(1, {{0.0, 0.0f}});
    file.animation.mName = "Wave";

    const Animation first = importAnimation(file.animation, 0, *graph, 0, "a.gltf");
    // Two channels went in and one comes out: the one for "nowhere" is dropped and reported in the
    // log instead of failing the import.
    ASSERT_EQ(first.nodes.size(), 1u);
    EXPECT_EQ(first.nodes[0].node, 1u);
    EXPECT_EQ(first.name, "Wave");
    // The rest pose is taken apart from the node's matrix in the graph, not from the animation's
    // keys.
    EXPECT_TRUE(near(first.nodes[0].restTranslation, glm::vec3(0, 1, 0), tolerance));
    EXPECT_TRUE(near(first.nodes[0].restScale, glm::vec3(3.0f), tolerance));
    EXPECT_TRUE(log.contains("Skipped 1 channels of animation Wave of a.gltf: they name no node of the model"));

    file.animation.mName = "";
    const Animation second = importAnimation(file.animation, 2, *graph, secondRoot, "b.gltf");
    ASSERT_EQ(second.nodes.size(), 1u);
    // The stored index counts over the whole graph, not from the model's own root.
    EXPECT_EQ(second.nodes[0].node, secondArm);
    // The number in the name is the animation index passed to importAnimation() above.
    EXPECT_EQ(second.name, "Animation 2");
}

// An object of the small graph and an animator of two clips: "slide" moves "arm" along
// x from 0 to 4 over 2 s; "kick" moves "leg" along x from 0 to 1 over 1 s.
class AnimatorTest : public ::testing::Test {
protected:
    // Runs before each test on a new fixture, so no test sees the time or pose another left
    // behind. The graph is attached first, since the animator is built on the object.
    void SetUp() override
    {
        object->setSceneGraph(smallGraph());
        Animation slide{"slide", 2.0f, {channel(1, 2.0f, 4.0f)}, {}};
        Animation kick{"kick", 1.0f, {channel(2, 1.0f, 1.0f)}, {}};
        animator = std::make_shared<Animator>(object, std::vector<Animation>{slide, kick});
    }

    // Two translation keys, at 0 and at `seconds`. The rest values are not taken from the graph,
    // so while "slide" plays, "arm" does not carry over its own scale of 3 through them.
    NodeChannel channel(std::size_t node, float seconds, float distance) const
    {
        NodeChannel result;
        result.node = node;
        result.translation.keys = {{0.0f, glm::vec3(0.0f)}, {seconds, glm::vec3(distance, 0.0f, 0.0f)}};
        return result;
    }

    // The fourth column of a world matrix is the node's position. The root is an identity, so this
    // equals the x the clip gives.
    float worldX(std::size_t node) const { return object->getSceneGraph()->getWorld(node)[3].x; }

    std::shared_ptr<SceneObject> object = std::make_shared<SceneObject>(glm::vec3(0.0f), glm::vec3(0.0f), glm::vec3(1.0f));
    std::shared_ptr<Animator> animator;
};

TEST_F(AnimatorTest, ANewAnimatorListsTheClipsAndWaitsPausedAtTheStart)
{
    ASSERT_EQ(animator->getClips().size(), 2u);
    EXPECT_EQ(animator->getClips()[1].name, "kick");
    EXPECT_EQ(animator->getClips()[0].duration, 2.0f);
    EXPECT_EQ(animator->getAnimation(), 0u);
    EXPECT_FALSE(animator->isPlaying());
    EXPECT_FALSE(animator->isLooping());
    EXPECT_EQ(animator->getSpeed(), 1.0f);
    // The animator is still paused, so a whole second passes without moving time or pose.
    animator->advance(1.0f);
    EXPECT_EQ(animator->getTime(), 0.0f);
    EXPECT_NEAR(worldX(1), 0.0f, tolerance);
}

// The steps are passed to advance() one after another; time and playing are the state expected
// after the last of them.
struct PlayCase {
    const char* what;
    bool looping;
    float speed;
    std::vector<float> steps;
    float time;
    bool playing;
};

// Time moves by step times speed. Past either end, a looping clip wraps by its length of 2 s, and
// one that does not loop stays at that end and pauses.
TEST_F(AnimatorTest, PlayingMovesTimeBySpeedAndWrapsOrHoldsAtTheEnd)
{
    // When looping, 1.5 + 1 = 2.5 wraps to 0.5, and 5.5 wraps past two whole rounds to 1.5.
    // Backwards without looping, play begins at 2, so a step of 0.5 leaves 1.5 and a further 2 is
    // held at 0.
    const std::vector<PlayCase> cases = {
        {"as authored", false, 1.0f, {0.5f, 0.25f}, 0.75f, true},
        {"twice as fast", false, 2.0f, {0.5f}, 1.0f, true},
        {"speed 0 holds still", false, 0.0f, {0.5f, 3.0f}, 0.0f, true},
        {"holds the last key and pauses", false, 1.0f, {1.5f, 1.5f}, 2.0f, false},
        {"loops round", true, 1.0f, {1.5f, 1.0f}, 0.5f, true},
        {"loops round more than once", true, 1.0f, {5.5f}, 1.5f, true},
        {"backwards from the start loops to the end", true, -1.0f, {0.5f}, 1.5f, true},
        {"backwards without looping starts at the end", false, -1.0f, {0.5f}, 1.5f, true},
        {"backwards without looping stops at the start", false, -1.0f, {0.5f, 2.0f}, 0.0f, false},
    };
    for (const PlayCase& c : cases) {
        // The cases share one animator, so each has to return it to the start first. Speed and
        // looping are set before play(), because the end from which playing starts depends on
        // them.
        animator->stop();
        animator->setLooping(c.looping);
        animator->setSpeed(c.speed);
        animator->play();
        for (const float step : c.steps)
            animator->advance(step);
        EXPECT_NEAR(animator->getTime(), c.time, tolerance) << c.what;
        EXPECT_EQ(animator->isPlaying(), c.playing) << c.what;
        // The pose follows the time: "arm" slides 2 units a second.
        EXPECT_NEAR(worldX(1), 2.0f * c.time, tolerance) << c.what;
    }
}

TEST_F(AnimatorTest, PauseStopAndSetTimePoseWithoutPlaying)
{
    animator->play();
    animator->advance(0.5f);
    animator->pause();
    // Time passed while paused must not count, neither now nor after playing resumes.
    animator->advance(1.0f);
    EXPECT_NEAR(animator->getTime(), 0.5f, tolerance);

    // Setting the time poses the object at once, without a call to advance(): 1.5 s at 2 units a
    // second is x = 3. It does not start playing either.
    animator->setTime(1.5f);
    EXPECT_NEAR(worldX(1), 3.0f, tolerance);
    EXPECT_FALSE(animator->isPlaying());
    // Times outside the clip are held to its ends, 2 s and 0, rather than wrapped.
    animator->setTime(10.0f);
    EXPECT_NEAR(animator->getTime(), 2.0f, tolerance);
    animator->setTime(-1.0f);
    EXPECT_NEAR(animator->getTime(), 0.0f, tolerance);

    animator->play();
    animator->advance(1.0f);
    // Unlike pause(), stopping also goes back to time 0 and poses the object there.
    animator->stop();
    EXPECT_FALSE(animator->isPlaying());
    EXPECT_EQ(animator->getTime(), 0.0f);
    EXPECT_NEAR(worldX(1), 0.0f, tolerance);
}

TEST_F(AnimatorTest, PlayingAgainAfterTheEndStartsOver)
{
    animator->play();
    // A step longer than the 2 s clip reaches its end and pauses there, the state that the second
    // play() has to recognise.
    animator->advance(5.0f);
    ASSERT_FALSE(animator->isPlaying());
    animator->play();
    // Already 0 before the next advance(), so the restart happens in play() itself.
    EXPECT_EQ(animator->getTime(), 0.0f);
    animator->advance(0.5f);
    EXPECT_NEAR(animator->getTime(), 0.5f, tolerance);
}

// Switching clips resets the time but keeps the playing state. It must also restore nodes that the
// new clip does not move, or they would stay where the old clip left them.
TEST_F(AnimatorTest, ANewClipStartsAtZeroAndPutsBackWhatTheClipBeforeMoved)
{
    // Moves "arm" away from its place first, so that there is something to put back.
    animator->setTime(1.0f);
    ASSERT_NEAR(worldX(1), 2.0f, tolerance);
    animator->play();
    animator->setAnimation(1);
    EXPECT_EQ(animator->getAnimation(), 1u);
    EXPECT_EQ(animator->getTime(), 0.0f);
    EXPECT_TRUE(animator->isPlaying());
    // "arm" is back at its place in the file, scale and all.
    EXPECT_TRUE(near(glm::vec3(object->getSceneGraph()->getWorld(1)[3]), glm::vec3(0, 1, 0), tolerance));
    // The x scale of "arm" in the graph, which the "slide" channel does not carry.
    EXPECT_NEAR(object->getSceneGraph()->getWorld(1)[0].x, 3.0f, tolerance);
    animator->advance(0.5f);
    // "kick" covers 1 unit in 1 s, so half a second puts "leg" at 0.5, showing that the new clip
    // now drives the pose.
    EXPECT_NEAR(worldX(2), 0.5f, tolerance);

    LogCapture log;
    // The two clips have indices 0 and 1. An index past them is logged and ignored, leaving the
    // current clip selected.
    animator->setAnimation(2);
    EXPECT_EQ(animator->getAnimation(), 1u);
    EXPECT_TRUE(log.contains("No animation 2: the model has 2"));
}

TEST_F(AnimatorTest, AnAnimatorOutlivingItsObjectStillKeepsTime)
{
    // Drops the fixture's own reference. From here on the test reads only the animator's time, as
    // the object may no longer be there to pose.
    object.reset();
    animator->play();
    animator->advance(1.0f);
    EXPECT_NEAR(animator->getTime(), 1.0f, tolerance);
}

} // namespace
