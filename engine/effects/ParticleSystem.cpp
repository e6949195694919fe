/*
 * Steps a particle simulation on the GPU and draws it as points. Two equal buffers swap roles:
 * compute binds one as input and the other as output, then makes the output current, and draw
 * takes its vertices from there. After each step an atomic counter gives the CPU the new particle
 * count, which sizes the next dispatch and the draw. Wind and spawn numbers come from the
 * ParticleStep functions, which touch no OpenGL state.
 */
#include "effects/ParticleSystem.h"

#include "renderer/RenderHub.h"
#include "renderer/ShaderLibrary.h"

#include <algorithm>
#include <cstdlib>

namespace ZarvoLight {

namespace {

// Has to equal the compute shader's local size, or workGroupCount covers the wrong number of
// particles.
constexpr GLuint workGroupSize = 256;
constexpr float windScale = 0.03f;
const glm::vec3 gravity(0.0f, -1.0f, 0.0f);

} // namespace

namespace ParticleStep {

// For non-negative draws the ranges are -80 to 79, -100 to 69 and -10 to -1; a = 200 gives 40 - 80
// = -40. The last is never 0, so as an offset it really changes a value.
WindSample windSample(int a, int b, int c)
{
    return {a % 160 - 80, b % 170 - 100, c % 10 - 10};
}

// A draw equal to the current wind is shifted, so the wind changes at every step: 12 after 12 with
// offset -3 becomes 9.
float nextWind(float current, int drawn, int repeatOffset)
{
    const float value = static_cast<float>(drawn);
    return value != current ? value : value + static_cast<float>(repeatOffset);
}

// Carries the fraction of a particle over to later steps, so short frames still add up to the
// rate. With a rate of 6 and steps of 0.25 s, 1.5 yields one spawn and keeps 0.5, then 2.0 yields
// two. A total of exactly 1.0 still waits.
std::uint32_t takeSpawns(double& accumulator, float deltaTime, double spawnRate)
{
    accumulator += static_cast<double>(deltaTime) * spawnRate;
    if (accumulator <= 1.0)
        return 0;
    const auto spawns = static_cast<std::uint32_t>(accumulator);
    accumulator -= spawns;
    return spawns;
}

// Never 0, so the shader runs even with no particles: 0 to 255 give one group, 256 gives two.
GLuint workGroupCount(std::uint32_t particleCount)
{
    return particleCount / workGroupSize + 1;
}

} // namespace ParticleStep

ParticleSystem::ParticleSystem(const std::vector<Particle>& seeds,
                               std::shared_ptr<Material> material)
    : material(std::move(material))
{
    const auto capacityBytes = static_cast<GLsizeiptr>(maxCount) * sizeof(Particle);
    glGenBuffers(2, particleBuffers.data());
    for (GLuint buffer : particleBuffers) {
        glBindBuffer(GL_SHADER_STORAGE_BUFFER, buffer);
        glBufferData(GL_SHADER_STORAGE_BUFFER, capacityBytes, nullptr, GL_DYNAMIC_DRAW);
    }

    glGenVertexArrays(2, vertexArrays.data());
    for (unsigned i = 0; i < 2; ++i) {
        glBindVertexArray(vertexArrays[i]);
        // The attribute pointer records the buffer bound here, so draw picks a buffer just by
        // picking its vertex array.
        glBindBuffer(GL_ARRAY_BUFFER, particleBuffers[i]);
        glEnableVertexAttribArray(0);
        glVertexAttribPointer(0, 4, GL_FLOAT, GL_FALSE, sizeof(Particle), nullptr);
        glBindVertexArray(0);
    }
    glBindBuffer(GL_ARRAY_BUFFER, 0);

    glBindBuffer(GL_SHADER_STORAGE_BUFFER, particleBuffers[current]);
    // The seeds must fit within maxCount, since OpenGL rejects a write that runs past the buffer's
    // end.
    glBufferSubData(GL_SHADER_STORAGE_BUFFER, static_cast<GLintptr>(count) * sizeof(Particle),
                    static_cast<GLsizeiptr>(seeds.size() * sizeof(Particle)), seeds.data());
    glBindBuffer(GL_SHADER_STORAGE_BUFFER, 0);
    count += static_cast<std::uint32_t>(seeds.size());

    const GLuint zero = 0;
    glGenBuffers(1, &counterBuffer);
    glBindBuffer(GL_ATOMIC_COUNTER_BUFFER, counterBuffer);
    glBufferData(GL_ATOMIC_COUNTER_BUFFER, sizeof(GLuint), nullptr, GL_DYNAMIC_DRAW);
    glBufferSubData(GL_ATOMIC_COUNTER_BUFFER, 0, sizeof(GLuint), &zero);
    glBindBuffer(GL_ATOMIC_COUNTER_BUFFER, 0);

    glGenBuffers(1, &readbackBuffer);
    glBindBuffer(GL_COPY_WRITE_BUFFER, readbackBuffer);
    glBufferData(GL_COPY_WRITE_BUFFER, sizeof(GLuint), nullptr, GL_DYNAMIC_READ);
    glBindBuffer(GL_COPY_WRITE_BUFFER, 0);
}

ParticleSystem::~ParticleSystem()
{
    glDeleteBuffers(2, particleBuffers.data());
    glDeleteBuffers(1, &counterBuffer);
    glDeleteBuffers(1, &readbackBuffer);
    glDeleteVertexArrays(2, vertexArrays.data());
}

std::vector<Particle> ParticleSystem::createSeedParticles()
{
    const glm::vec4 falling(0.0f, -1.0f, 0.0f, 0.0f);
    return {{{1.0f, 20.0f, -2.0f, 20.0f}, falling},
            {{-2.0f, 20.0f, 1.0f, 20.0f}, falling},
            {{3.0f, 20.0f, 4.0f, 20.0f}, falling}};
}

void ParticleSystem::compute(float deltaTime)
{
    updateWind();
    ShaderLibrary::use("ParticleComputeShader");
    setComputeUniforms(deltaTime);

    glBindBufferBase(GL_SHADER_STORAGE_BUFFER, 0, particleBuffers[current]);
    glBindBufferBase(GL_SHADER_STORAGE_BUFFER, 1, particleBuffers[1 - current]);
    glBindBufferBase(GL_ATOMIC_COUNTER_BUFFER, 2, counterBuffer);
    // From here on current names the output, while count still describes the input until
    // readBackCount replaces it.
    current = 1 - current;

    glDispatchCompute(ParticleStep::workGroupCount(count), 1, 1);
    // The count is copied out of the counter buffer with a buffer copy, which only the
    // buffer-update bit orders after the shader's writes.
    glMemoryBarrier(GL_ATOMIC_COUNTER_BARRIER_BIT | GL_BUFFER_UPDATE_BARRIER_BIT);
    readBackCount();
    // The draw reads as vertices what the dispatch wrote, and the next frame's dispatch
    // reads it as storage.
    glMemoryBarrier(GL_VERTEX_ATTRIB_ARRAY_BARRIER_BIT | GL_SHADER_STORAGE_BARRIER_BIT);
}

void ParticleSystem::runAhead(float seconds, float step)
{
    // A step of zero or less would never use up the time. Otherwise the last step is cut short:
    // 1.25 s in steps of 0.5 runs 0.5, 0.5 and 0.25.
    if (step <= 0.0f)
        return;
    for (float left = seconds; left > 0.0f; left -= step)
        compute(std::min(step, left));
}

// The standard generator is never seeded here, so the wind repeats from run to run.
void ParticleSystem::updateWind()
{
    // Separate statements fix the order of the draws; as function arguments their order would be
    // unspecified.
    const int a = std::rand();
    const int b = std::rand();
    const int c = std::rand();
    const WindSample sample = ParticleStep::windSample(a, b, c);
    windX = ParticleStep::nextWind(windX, sample.x, sample.repeatOffset);
    windZ = ParticleStep::nextWind(windZ, sample.z, sample.repeatOffset);
}

void ParticleSystem::setComputeUniforms(float deltaTime)
{
    const auto shader = ShaderLibrary::activeShader();
    shader->setFloat("DeltaT", deltaTime);
    shader->setInt("LastCount", static_cast<int>(count));
    // Takes the spawns out of the accumulator, so this method may run only once per step.
    const std::uint32_t spawns = ParticleStep::takeSpawns(spawnAccumulator, deltaTime, spawnRate);
    shader->setInt("SpawnCount", static_cast<int>(spawns));
    shader->setInt("MaximumCount", static_cast<int>(maxCount));
    shader->setVec3("GRAVITY", gravity);
    shader->setVec3("WIND", glm::vec3(windX * windScale, 0.0f, windZ * windScale));
    shader->setVec3("RandomRange", glm::vec3(windX, 0.0f, windZ));
}

// Reads the counter through a 4-byte buffer the CPU can map, and zeroes it for the next
// step on the way back. Mapping waits for the dispatch to finish.
void ParticleSystem::readBackCount()
{
    glBindBuffer(GL_ATOMIC_COUNTER_BUFFER, counterBuffer);
    glBindBuffer(GL_COPY_WRITE_BUFFER, readbackBuffer);
    glCopyBufferSubData(GL_ATOMIC_COUNTER_BUFFER, GL_COPY_WRITE_BUFFER, 0, 0, sizeof(GLuint));
    auto* value = static_cast<GLuint*>(glMapBufferRange(GL_COPY_WRITE_BUFFER, 0, sizeof(GLuint),
                                                        GL_MAP_READ_BIT | GL_MAP_WRITE_BIT));
    count = *value;
    *value = 0;
    // The copy back needs the buffer unmapped.
    glUnmapBuffer(GL_COPY_WRITE_BUFFER);
    glCopyBufferSubData(GL_COPY_WRITE_BUFFER, GL_ATOMIC_COUNTER_BUFFER, 0, 0, sizeof(GLuint));
    glBindBuffer(GL_ATOMIC_COUNTER_BUFFER, 0);
    glBindBuffer(GL_COPY_WRITE_BUFFER, 0);
}

void ParticleSystem::draw()
{
    ShaderLibrary::use("ParticleShader");
    const auto shader = ShaderLibrary::activeShader();
    const auto& shared = *RenderHub::sharedUniformData;
    shader->setMat4("u_ModelMatrix", glm::mat4(1.0f));
    shader->setMat4("u_ViewMatrix", shared.view);
    shader->setMat4("u_ProjectionMatrix", shared.projection);
    material->applyToShader();

    // Flakes blend over whatever is behind them, the sky included, and hide nothing.
    glDepthMask(GL_FALSE);
    glBindVertexArray(vertexArrays[current]);
    glDrawArrays(GL_POINTS, 0, static_cast<GLsizei>(count));
    glBindVertexArray(0);
    // Later depth writes, and depth clears too, depend on the mask being on again.
    glDepthMask(GL_TRUE);
}

} // namespace ZarvoLight
