#include "effects/ParticleSystem.h"
#include "effects/PostProcessing.h"
#include "renderer/RenderHub.h"

#include "GlTest.h"
#include "Picture.h"

#include <glm/gtc/matrix_transform.hpp>

#include <algorithm>
#include <cmath>
#include <cstdlib>

using namespace ZarvoLight;

namespace {

using ParticleSystemTest = GlTest;

std::shared_ptr<Material> plainMaterial()
{
    return std::make_shared<Material>(glm::vec3(0.15f, 0.4f, 0.3f), 32.0f, glm::vec3(1.0f));
}

std::vector<Particle> readParticles(const ParticleSystem& system)
{
    std::vector<Particle> particles(system.getCount());
    glGetNamedBufferSubData(system.getCurrentBuffer(), 0,
                            static_cast<GLsizeiptr>(particles.size() * sizeof(Particle)),
                            particles.data());
    return particles;
}

std::vector<glm::vec4> sortedPositions(const std::vector<Particle>& particles)
{
    std::vector<glm::vec4> positions;
    for (const Particle& particle : particles)
        positions.push_back(particle.position);
    std::sort(positions.begin(), positions.end(),
              [](const glm::vec4& a, const glm::vec4& b) { return a.x < b.x; });
    return positions;
}

TEST_F(ParticleSystemTest, StillFrameKeepsEveryParticleAndStillReadsTheCountBack)
{
    const std::vector<Particle> seeds = ParticleSystem::createSeedParticles();
    ParticleSystem system(seeds, plainMaterial());
    ASSERT_EQ(system.getCount(), 3u);
    const GLuint before = system.getCurrentBuffer();

    system.compute(0.0f);
    // Had no dispatch run, the reset counter would read 0.
    EXPECT_EQ(system.getCount(), 3u);
    EXPECT_NE(system.getCurrentBuffer(), before);
    EXPECT_EQ(sortedPositions(readParticles(system)), sortedPositions(seeds));

    system.compute(0.0f);
    EXPECT_EQ(system.getCount(), 3u);
    EXPECT_EQ(system.getCurrentBuffer(), before);
}

// Where snow may be: spawned within +-80 (x) and -100 ... 69 (z) at most 20 units up,
// widened by what the wind can carry a flake during its fall, and never below y = -6.
bool insideSnowVolume(const glm::vec4& position)
{
    const float drift = 40.0f;
    return std::abs(position.x) <= 80.0f + drift && position.z >= -100.0f - drift &&
           position.z <= 100.0f + drift && position.y >= -6.0f && position.y <= 20.0f;
}

bool isFinite(const Particle& particle)
{
    for (int i = 0; i < 4; ++i)
        if (!std::isfinite(particle.position[i]) || !std::isfinite(particle.velocity[i]))
            return false;
    return true;
}

TEST_F(ParticleSystemTest, PopulationGrowsBySpawnsAndFallsAsFlakesMelt)
{
    ParticleSystem system(ParticleSystem::createSeedParticles(), plainMaterial());
    const float deltaTime = 0.5f;
    double accumulator = 0.0;
    bool fell = false;
    for (int frame = 0; frame < 300; ++frame) {
        const std::uint32_t before = system.getCount();
        const std::uint32_t spawns = ParticleStep::takeSpawns(accumulator, deltaTime, 200.0);
        system.compute(deltaTime);
        const std::uint32_t after = system.getCount();
        // Nothing reaches the ground in the first ten seconds.
        if (frame < 20) {
            ASSERT_EQ(after, before + spawns) << "frame " << frame;
        }
        ASSERT_LE(after, before + spawns) << "frame " << frame;
        fell = fell || after < before;
    }
    EXPECT_TRUE(fell);
    // 30,000 spawned in 150 s; flakes live for tens of seconds.
    EXPECT_GT(system.getCount(), 1000u);
    EXPECT_LT(system.getCount(), 15000u);

    const std::vector<Particle> particles = readParticles(system);
    const auto finite = std::count_if(particles.begin(), particles.end(), isFinite);
    EXPECT_EQ(finite, static_cast<long>(particles.size()));
    const auto inside = std::count_if(particles.begin(), particles.end(),
                                      [](const Particle& p) { return insideSnowVolume(p.position); });
    EXPECT_EQ(inside, static_cast<long>(particles.size()));
}

// The snow of a storm that has been falling for 75 s: as many flakes as a steady fall
// holds (200 a second, each falling for 35 to 70 s), from the clouds down to the
// ground, and the same flakes as frames of the same steps would leave.
TEST_F(ParticleSystemTest, RunningAheadFillsTheAirFromTheCloudsToTheGround)
{
    // The wind draws from the standard generator: both systems start from one seed.
    std::srand(7);
    ParticleSystem ahead(ParticleSystem::createSeedParticles(), plainMaterial());
    ahead.runAhead(75.25f, 0.5f);
    std::srand(7);
    ParticleSystem framed(ParticleSystem::createSeedParticles(), plainMaterial());
    for (int frame = 0; frame < 150; ++frame)
        framed.compute(0.5f);
    framed.compute(0.25f);
    ASSERT_EQ(ahead.getCount(), framed.getCount());
    EXPECT_EQ(sortedPositions(readParticles(ahead)), sortedPositions(readParticles(framed)));

    EXPECT_GT(ahead.getCount(), 7000u);
    EXPECT_LT(ahead.getCount(), 15000u);
    // Every two units of height from the ground (-4.5) to the spawn height hold their
    // share: a flake takes about five seconds to fall through one.
    int bands[7] = {};
    for (const Particle& particle : readParticles(ahead)) {
        const int band = static_cast<int>(std::floor((particle.position.y + 4.0f) / 2.0f));
        if (band >= 0 && band < 7)
            ++bands[band];
    }
    for (int band = 0; band < 7; ++band)
        EXPECT_GT(bands[band], 500) << "flakes between " << band * 2 - 4 << " and " << band * 2 - 2;
}

TEST_F(ParticleSystemTest, NeverWritesMoreThanTheCapacity)
{
    ParticleSystem system(ParticleSystem::createSeedParticles(), plainMaterial());
    // 1,200,000 spawns requested at once.
    system.compute(6000.0f);
    EXPECT_EQ(system.getCount(), system.getMaxCount());
    // A full system keeps its particles and spawns no more.
    system.compute(0.0f);
    EXPECT_EQ(system.getCount(), system.getMaxCount());
}

// Two flakes in front of a narrow camera at the origin: one along -Z, one along +X.
class ParticleSpriteTest : public GlTest {
protected:
    static constexpr int size = 32;

    void drawLooking(ParticleSystem& system, glm::vec3 direction)
    {
        RenderHub::sharedUniformData->view =
            glm::lookAt(glm::vec3(0.0f), direction, glm::vec3(0.0f, 1.0f, 0.0f));
        RenderHub::sharedUniformData->projection =
            glm::perspective(glm::radians(20.0f), 1.0f, 0.1f, 100.0f);
        SmallViewport viewport(size, size);
        PostProcessing::getSceneFrameBuffer()->bind();
        system.draw();
    }

    void TearDown() override
    {
        PostProcessing::getSceneFrameBuffer()->unbind();
        GlTest::TearDown();
    }
};

TEST_F(ParticleSpriteTest, EveryFlakeFacesTheCamera)
{
    const glm::vec4 still(0.0f);
    ParticleSystem system({{{0.0f, 0.0f, -3.0f, 20.0f}, still}, {{3.0f, 0.0f, 0.0f, 20.0f}, still}},
                          plainMaterial());
    system.compute(0.0f);

    for (const glm::vec3& direction : {glm::vec3(0, 0, -1), glm::vec3(1, 0, 0)}) {
        drawLooking(system, direction);
        EXPECT_GT(readPixel(size / 2, size / 2).r, 0.5f) << direction.x;
        EXPECT_NEAR(readPixel(0, 0).r, 0.1f, 1e-3f) << direction.x;
    }
    GLint vertexArray = -1;
    glGetIntegerv(GL_VERTEX_ARRAY_BINDING, &vertexArray);
    EXPECT_EQ(vertexArray, 0);
    expectMatchesGolden(readImage(size, size), "particle_sprite");
}

// Sprites beyond the view are left out before they are drawn; one whose centre is out
// of sight but whose square reaches in must still be drawn.
TEST_F(ParticleSpriteTest, AFlakeCentredJustOutOfSightShowsThePartThatReachesIn)
{
    // At 3 units the view reaches 3 tan 10 degrees = 0.529 to the right; this flake's
    // sprite (seed 20) is 0.085 units from its centre to each side.
    ParticleSystem system({{{0.539f, 0.0f, -3.0f, 20.0f}, glm::vec4(0.0f)}}, plainMaterial());
    system.compute(0.0f);
    drawLooking(system, glm::vec3(0, 0, -1));
    EXPECT_GT(readPixel(size - 1, size / 2).r, 0.5f);
    EXPECT_NEAR(readPixel(0, size / 2).r, 0.1f, 1e-3f);
}

} // namespace
