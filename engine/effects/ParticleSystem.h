#pragma once

#include "scene/Material.h"

#include <GL/glew.h>
#include <glm/glm.hpp>

#include <array>
#include <cstdint>
#include <memory>
#include <vector>

namespace ZarvoLight {

// One particle as the GPU stores it: 32 bytes. The compute program owns the meaning of
// both fourth components; the draw pass reads `position` as vertex attribute 0.
struct Particle {
    glm::vec4 position;
    glm::vec4 velocity;
};
static_assert(sizeof(Particle) == 32, "the GPU record is two packed vec4");

// The three numbers a frame draws for the wind: x in [-80, 79], z in [-100, 69] and
// the offset applied on a repeat, in [-10, -1].
struct WindSample {
    int x;
    int z;
    int repeatOffset;
};

// The CPU arithmetic of one simulation step, apart from GL so that it can be checked.
namespace ParticleStep {

// Maps three draws of the standard generator (0 ... 32767 each) to a wind sample.
WindSample windSample(int a, int b, int c);
// The drawn value, unless it repeats the current one; then the drawn value plus the
// repeat offset, so a wind component never keeps its value on a repeat.
float nextWind(float current, int drawn, int repeatOffset);
// Adds deltaTime x spawnRate to the accumulator; once it is strictly greater than 1.0
// its whole part is taken out and returned as the number of particles to spawn.
std::uint32_t takeSpawns(double& accumulator, float deltaTime, double spawnRate);
// Work groups of 256 for the previous count; at least one group always runs, so
// spawning can start from an empty system.
GLuint workGroupCount(std::uint32_t particleCount);

} // namespace ParticleStep

// Falling snow simulated on the GPU. Two shader storage buffers take turns: each
// `compute` reads the live particles from one, writes survivors and new particles into
// the other and counts them with an atomic counter; only that count comes back to the
// CPU. `draw` renders the buffer just written as points.
class ParticleSystem {
public:
    ParticleSystem(const std::vector<Particle>& seeds, std::shared_ptr<Material> material);
    ParticleSystem(const ParticleSystem&) = delete;
    ParticleSystem& operator=(const ParticleSystem&) = delete;
    ~ParticleSystem();

    // The demo's three seed flakes, high above the scene and falling.
    static std::vector<Particle> createSeedParticles();

    // One simulation step of `deltaTime` seconds with "ParticleComputeShader". Leaves
    // shader storage bindings 0 and 1 and atomic counter binding 2 set, and waits for
    // the GPU to read the new count back.
    void compute(float deltaTime);
    // Runs the simulation `seconds` ahead in compute steps of `step` seconds (the last
    // one shorter), as that many frames would, without drawing.
    void runAhead(float seconds, float step);
    // Draws the live particles as points with "ParticleShader" and the material
    // (material textures from unit 0), blended over what is behind them without writing
    // depth, so that they hide nothing drawn after them. Changes no blend state.
    void draw();

    std::uint32_t getCount() const { return count; }
    std::uint32_t getMaxCount() const { return maxCount; }
    // The storage buffer holding the latest particles.
    GLuint getCurrentBuffer() const { return particleBuffers[current]; }

private:
    void updateWind();
    void setComputeUniforms(float deltaTime);
    void readBackCount();

    std::uint32_t maxCount = 1000000;
    // Particles per second.
    double spawnRate = 200.0;
    std::uint32_t count = 0;
    double spawnAccumulator = 0.0;
    std::shared_ptr<Material> material;
    unsigned current = 0;
    std::array<GLuint, 2> particleBuffers{};
    std::array<GLuint, 2> vertexArrays{};
    GLuint counterBuffer = 0;
    GLuint readbackBuffer = 0;
    float windX = 0.0f;
    float windZ = 0.0f;
};

} // namespace ZarvoLight
