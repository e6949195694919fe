/*
 * Checks the arithmetic behind the particle system with plain numbers: spawn counts from elapsed
 * time, wind values from drawn integers, and the number of work groups. takeSpawns carries the
 * unspent fraction from frame to frame in the accumulator it is given, so the order of frames
 * matters.
 */
#include "effects/ParticleSystem.h"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

using namespace ZarvoLight;
using namespace ZarvoLight::ParticleStep;

namespace {

struct SpawnCase {
    const char* name;
    double accumulator;
    std::vector<float> deltaTimes;
    double spawnRate;
    std::vector<std::uint32_t> spawns;
    // A negative value means the exact remainder is not compared, only that it lies within 0 to 1.
    double accumulatorAfter;
};

TEST(ParticleStepTest, SpawnSequences)
{
    const float frame60 = 1.0f / 60.0f;
    // At 200 per second a 1/60 s frame adds about 3.33: 3 spawn and 0.33 stays, then 3.67 gives 3,
    // then just over 4 gives 4, and the pattern repeats.
    const std::vector<SpawnCase> cases = {
        {"60 fps requests 200 per second", 0.0, {frame60, frame60, frame60, frame60, frame60, frame60},
         200.0, {3, 3, 4, 3, 3, 4}, -1.0},
        {"exactly 1.0 spawns nothing", 0.0, {1.0f}, 1.0, {0}, 1.0},
        {"just above 1.0 takes the whole part", 1.0, {0.25f}, 1.0, {1}, 0.25},
        {"a still frame spawns nothing", 0.5, {0.0f}, 200.0, {0}, 0.5},
        {"a long frame spawns many at once", 0.0, {0.5f}, 200.0, {100}, 0.0},
    };
    for (const SpawnCase& spawnCase : cases) {
        double accumulator = spawnCase.accumulator;
        std::vector<std::uint32_t> spawns;
        for (float deltaTime : spawnCase.deltaTimes)
            spawns.push_back(takeSpawns(accumulator, deltaTime, spawnCase.spawnRate));
        EXPECT_EQ(spawns, spawnCase.spawns) << spawnCase.name;
        if (spawnCase.accumulatorAfter >= 0.0) {
            EXPECT_DOUBLE_EQ(accumulator, spawnCase.accumulatorAfter) << spawnCase.name;
        }
        EXPECT_GE(accumulator, 0.0) << spawnCase.name;
        // The upper bound is inclusive because an accumulator of exactly 1.0 spawns nothing and
        // stays at 1.0.
        EXPECT_LE(accumulator, 1.0) << spawnCase.name;
    }
}

TEST(ParticleStepTest, SpawnsAddUpToTheRateOverASecond)
{
    double accumulator = 0.0;
    std::uint32_t total = 0;
    for (int frame = 0; frame < 60; ++frame)
        total += takeSpawns(accumulator, 1.0f / 60.0f, 200.0);
    // The sum is about 200, but up to one whole particle may still be waiting in the accumulator.
    EXPECT_GE(total, 199u);
    EXPECT_LE(total, 200u);
}

TEST(ParticleStepTest, WindSampleRanges)
{
    struct Case {
        int a, b, c;
        WindSample expected;
    };
    // The expected values are a % 160 - 80, b % 170 - 100 and c % 10 - 10. The offset thus runs
    // from -10 to -1 and is never 0, so adding it always changes a repeated wind value.
    const std::vector<Case> cases = {
        {0, 0, 0, {-80, -100, -10}},
        {159, 169, 9, {79, 69, -1}},
        {160, 170, 10, {-80, -100, -10}},
        {32767, 32767, 32767, {32767 % 160 - 80, 32767 % 170 - 100, 32767 % 10 - 10}},
    };
    for (const Case& c : cases) {
        const WindSample sample = windSample(c.a, c.b, c.c);
        EXPECT_EQ(sample.x, c.expected.x) << c.a;
        EXPECT_EQ(sample.z, c.expected.z) << c.b;
        EXPECT_EQ(sample.repeatOffset, c.expected.repeatOffset) << c.c;
    }
}

TEST(ParticleStepTest, WindNeverKeepsItsValueOnARepeat)
{
    struct Case {
        float current;
        int drawn;
        int repeatOffset;
        float expected;
    };
    // The last row gives -81, below the lowest drawn value of -80: a repeat is not clamped to the
    // drawn range.
    const std::vector<Case> cases = {
        {0.0f, 5, -3, 5.0f},   // a new value is taken as drawn
        {5.0f, 5, -3, 2.0f},   // a repeat moves by the offset
        {0.0f, 0, -10, -10.0f}, // the initial 0 drawn again is a repeat too
        {2.0f, 5, -3, 5.0f},   // the value left by a repeat is not the drawn one
        {-80.0f, -80, -1, -81.0f},
    };
    for (const Case& c : cases)
        EXPECT_EQ(nextWind(c.current, c.drawn, c.repeatOffset), c.expected)
            << c.current << " " << c.drawn;
}

TEST(ParticleStepTest, WorkGroupsCoverThePreviousCountAndNeverNone)
{
    // The counts match count / 256 + 1 in whole numbers: 256 gives 2, and 1000000 gives 3906 + 1.
    // Plain rounding up would give 1 for 256 and 0 for 0.
    const std::vector<std::pair<std::uint32_t, GLuint>> cases = {
        {0, 1}, {1, 1}, {255, 1}, {256, 2}, {257, 2}, {1000000, 3907}};
    for (const auto& [count, groups] : cases)
        EXPECT_EQ(workGroupCount(count), groups) << count;
}

} // namespace
