// The frame benchmark: builds the real winter scene in its 1920 x 1080 window, steps
// it with a fixed time step, and prints medians of the frame's passes, the whole
// frame, start-up, the particle step by particle count, and the frame loop's heap
// allocations. Figures, never verdicts on time: targets are printed with the ratios
// they are checked by.
#include "AllocationCounter.h"
#include "BenchApp.h"
#include "CopyPass.h"
#include "LogTimeline.h"
#include "Report.h"

#include "ClientApp.h"
#include "SceneLayer.h"
#include "SceneNames.h"

#include "core/EngineAssets.h"
#include "effects/EnvironmentImage.h"
#include "effects/EnvironmentMap.h"
#include "effects/ParticleSystem.h"
#include "effects/PostProcessing.h"
#include "frame/SceneRenderer.h"
#include "paths/PathFollower.h"
#include "renderer/MaterialTexture.h"
#include "renderer/RenderHub.h"
#include "renderer/Shader.h"
#include "renderer/ShaderLibrary.h"
#include "renderer/Camera.h"
#include "renderer/HdrImage.h"
#include "scene/Animator.h"
#include "scene/Lights.h"
#include "scene/Material.h"
#include "scene/Mesh.h"
#include "scene/MeshBuilders.h"
#include "scene/SceneGraph.h"
#include "scene/Transform.h"

#include <GL/glew.h>
#include <glm/gtc/matrix_transform.hpp>
#include <sys/resource.h>

#include <cmath>

#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <memory>
#include <optional>
#include <random>
#include <system_error>

namespace {

using namespace ZarvoLight;
using ZarvoDemo::SceneLayer;

constexpr int warmUpFrames = 5;
constexpr int measuredFrames = 30;
constexpr int allocationFrames = 100;
constexpr std::uint32_t particleCounts[] = {1000, 10000, 100000, 1000000};
// The benchmark's own program, registered beside the engine's for the scene's floor.
constexpr const char* unshadedSceneShader = "BenchUnshadedSceneShader";
// The composite's edge smoothing is one constant of its shader; the benchmark compiles a
// copy with it off (written beside the build) and swaps it in to time the difference.
constexpr const char* compositeShader = "PostProcessShader";
constexpr const char* edgeSmoothingOn = "const bool EDGE_SMOOTHING = true;";
constexpr const char* edgeSmoothingOff = "const bool EDGE_SMOOTHING = false;";

double millisecondsSince(BenchClock::time_point start, BenchClock::time_point end = BenchClock::now())
{
    return std::chrono::duration<double, std::milli>(end - start).count();
}

// The GPU finishes what was queued before the clock starts and what `work` queued
// before it stops: the pass alone is timed. (Timer queries under-report on llvmpipe.)
double timeFinished(const std::function<void()>& work)
{
    glFinish();
    const auto start = BenchClock::now();
    work();
    glFinish();
    return millisecondsSince(start);
}

// ---- Passes --------------------------------------------------------------------

struct PassSamples {
    std::string name;
    std::vector<double> milliseconds;
};

// The frame's steps one by one, in the loop's order: the clear, the scene layer's
// passes (the overlays draw nothing while the GUI is hidden), then input and the swap.
std::vector<double> timeFrameSteps(App& app)
{
    std::vector<double> times{timeFinished([] { RenderHub::clear(); })};
    deltaTime = fixedStep;
    SceneLayer& layer = sceneLayerOf(app);
    for (const SceneRenderer::Pass& pass : SceneRenderer::passes())
        times.push_back(timeFinished([&] { (layer.getRenderer().*pass.run)(layer.getFrameScene(), fixedStep); }));
    times.push_back(timeFinished([&] { app.getWindow().onUpdate(fixedStep); }));
    return times;
}

// The least the scene pass can cost: its frame buffer, state and draws, with a program
// that places the geometry and writes both colour outputs without shading them.
void drawSceneUnshaded(App& app)
{
    const auto sceneFrameBuffer = PostProcessing::getSceneFrameBuffer();
    sceneFrameBuffer->bind();
    ShaderLibrary::use(unshadedSceneShader);
    for (const auto& [name, object] : sceneLayerOf(app).getScene())
        object->update(0.0f);
    sceneFrameBuffer->unbind();
}

// The composite's shader with its edge smoothing compiled out.
std::shared_ptr<Shader> compositeWithoutEdgeSmoothing()
{
    std::ifstream file(EngineAssets::file("shaders/PostProcess.frag"));
    const std::string source{std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>()};
    const std::size_t at = source.find(edgeSmoothingOn);
    if (at == std::string::npos)
        return ShaderLibrary::get(compositeShader);
    std::string variant = source;
    variant.replace(at, std::string(edgeSmoothingOn).size(), edgeSmoothingOff);
    const std::filesystem::path path = std::filesystem::temp_directory_path() / "zarvo-bench-composite.frag";
    std::ofstream(path) << variant;
    return std::make_shared<Shader>(EngineAssets::file("shaders/PostProcess.vert"), path.string());
}

// The composite of the scene frame buffer onto the screen with the program given.
double timeComposite(const std::shared_ptr<Shader>& program)
{
    const std::shared_ptr<Shader> engine = ShaderLibrary::get(compositeShader);
    ShaderLibrary::add(compositeShader, program);
    const double time = timeFinished([] { PostProcessing::render(PostProcessing::getSceneFrameBuffer(), 0); });
    ShaderLibrary::add(compositeShader, engine);
    return time;
}

// The blur's worst case: every pixel of the bright image glows, as under an emissive
// wall that fills the screen or a threshold low enough for every colour. The next
// frame's scene pass draws the bright image again.
double timeBlurWhereEverythingGlows()
{
    glBindFramebuffer(GL_FRAMEBUFFER, PostProcessing::getSceneFrameBuffer()->getId());
    const GLfloat glow[] = {1.0f, 0.8f, 0.6f, 1.0f};
    glClearBufferfv(GL_COLOR, 1, glow);
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
    return timeFinished([] { PostProcessing::applyBloomBlur(); });
}

struct PassTimes {
    // Row 0 is the unit; the others are the frame's steps in order.
    std::vector<PassSamples> frame;
    PassSamples blurEverythingGlows{"blur where everything glows", {}};
    // What the scene and blur passes cost at the least under their fixed state.
    PassSamples sceneFloor{"scene geometry, unshaded", {}};
    PassSamples blurFloor{"ten copies under the blur's state", {}};
    PassSamples compositeFloor{"composite without edge smoothing", {}};
};

// The unit and the floors are measured once per frame, between the frames' passes.
// Nothing when the benchmark's own programs do not build: the figures would be
// relative to a copy that draws nothing.
std::optional<PassTimes> timePasses(App& app)
{
    PassTimes times{{{"RGBA16F copy (the unit)", {}}, {"frame clear", {}}}};
    for (const SceneRenderer::Pass& pass : SceneRenderer::passes())
        times.frame.push_back({pass.name, {}});
    times.frame.push_back({"swap (with input)", {}});

    const CopyPass copy;
    const auto unshaded = ShaderLibrary::load(unshadedSceneShader, ZARVO_BENCH_SHADERS "/UnshadedScene.vert",
                                              ZARVO_BENCH_SHADERS "/UnshadedScene.frag");
    if (!copy.isReady() || !unshaded->isLinked())
        return std::nullopt;
    const std::shared_ptr<Shader> unsmoothed = compositeWithoutEdgeSmoothing();
    for (int frame = 0; frame < warmUpFrames + measuredFrames; ++frame) {
        const double unit = timeFinished([&] { copy.run(); });
        const double scene = timeFinished([&] { drawSceneUnshaded(app); });
        const double blur = timeFinished([&] {
            for (unsigned pass = 0; pass < PostProcessing::blurPasses; ++pass)
                copy.runUnderBlurState();
        });
        const std::vector<double> steps = timeFrameSteps(app);
        const double composite = timeComposite(unsmoothed);
        const double everythingGlows = timeBlurWhereEverythingGlows();
        if (frame < warmUpFrames)
            continue;
        times.frame[0].milliseconds.push_back(unit);
        times.blurEverythingGlows.milliseconds.push_back(everythingGlows);
        times.sceneFloor.milliseconds.push_back(scene);
        times.blurFloor.milliseconds.push_back(blur);
        times.compositeFloor.milliseconds.push_back(composite);
        for (std::size_t step = 0; step < steps.size(); ++step)
            times.frame[step + 1].milliseconds.push_back(steps[step]);
    }
    return times;
}

std::vector<double> timeFreeRunningFrames(App& app)
{
    for (int frame = 0; frame < warmUpFrames; ++frame)
        runFrame(app);
    std::vector<double> frames;
    for (int frame = 0; frame < measuredFrames; ++frame) {
        const auto start = BenchClock::now();
        runFrame(app);
        frames.push_back(millisecondsSince(start));
    }
    return frames;
}

double medianOf(const std::vector<PassSamples>& samples, const std::string& name)
{
    for (const PassSamples& pass : samples)
        if (pass.name == name)
            return median(pass.milliseconds);
    return 0.0;
}

// ---- Particles -----------------------------------------------------------------

// Flakes spread through the volume where the demo's snow falls, each with its own seed.
std::vector<Particle> seedParticles(std::uint32_t count)
{
    std::minstd_rand random(count);
    std::uniform_real_distribution<float> across(-15.0f, 15.0f);
    std::uniform_real_distribution<float> height(-4.0f, 14.0f);
    std::uniform_real_distribution<float> seed(0.0f, 1000.0f);
    std::vector<Particle> particles(count);
    for (Particle& particle : particles) {
        particle.position = glm::vec4(across(random), height(random), across(random), seed(random));
        particle.velocity = glm::vec4(0.0f, -0.4f, 0.0f, 0.0f);
    }
    return particles;
}

std::shared_ptr<Material> snowMaterial()
{
    auto material = std::make_shared<Material>(glm::vec3(0.15f, 0.4f, 0.3f), 32.0f,
                                                glm::vec3(1.0f, 0.0f, 0.0f));
    material->addTexture(std::make_shared<MaterialTexture>("assets/textures/snowflake.png", 0));
    return material;
}

// Compute and draw of a system seeded with `count` live flakes, drawn into the scene
// frame buffer with the camera of the last frame.
double timeParticleStep(std::uint32_t count, const std::shared_ptr<Material>& material)
{
    ParticleSystem particles(seedParticles(count), material);
    const auto sceneFrameBuffer = PostProcessing::getSceneFrameBuffer();
    sceneFrameBuffer->bind();
    std::vector<double> steps;
    for (int step = 0; step < warmUpFrames + measuredFrames; ++step) {
        const double time = timeFinished([&] {
            particles.compute(fixedStep);
            particles.draw();
        });
        if (step >= warmUpFrames)
            steps.push_back(time);
    }
    sceneFrameBuffer->unbind();
    return median(steps);
}

// ---- Physically based spheres ------------------------------------------------------

// A 5 x 5 grid of metallic-roughness spheres under the demo's sky and sun: metal
// from bottom row (dielectric) to top, roughness from left column (smooth) to right.
struct SphereGrid {
    PassSamples unit{"RGBA16F copy (the unit)", {}};
    PassSamples scene{"5 x 5 physically based spheres under the sky", {}};
    PassSamples floor{"the same spheres, unshaded", {}};
};

Scene sphereGridScene(const Scene& demo)
{
    Scene grid;
    auto camera = std::make_shared<SceneObject>(glm::vec3(0.0f, 0.0f, 13.0f), glm::vec3(0.0f), glm::vec3(1.0f));
    camera->setCamera(std::make_shared<Camera>(45.0f, 16.0f / 9.0f, 0.1f, 100.0f, camera->getTransform()));
    grid.add("camera", camera);
    grid.add("sun", demo.sun);
    grid.sky = demo.sky;
    const auto sphere = createSphere(48, 1.0f);
    for (int row = 0; row < 5; ++row)
        for (int column = 0; column < 5; ++column) {
            PbrParameters copper;
            copper.baseColorFactor = glm::vec4(0.95f, 0.64f, 0.54f, 1.0f);
            copper.metallicFactor = row / 4.0f;
            copper.roughnessFactor = 0.05f + column * 0.2375f;
            // Each sphere has a buffer of its own, as a scene of separate models would.
            auto mesh = std::make_shared<Mesh>(MeshData(sphere));
            mesh->setMaterial(Material::physicallyBased(copper));
            auto object = std::make_shared<SceneObject>(glm::vec3(2.4f * (column - 2), 2.4f * (row - 2), 0.0f),
                                                        glm::vec3(0.0f), glm::vec3(1.0f));
            object->addMesh(mesh);
            grid.add("sphere " + std::to_string(row) + " " + std::to_string(column), object);
        }
    return grid;
}

// The grid's lit pass against the same draws with the unshaded program, each frame
// beside a copy for the unit.
SphereGrid timeSphereGrid(App& app)
{
    Scene grid = sphereGridScene(sceneLayerOf(app).getFrameScene());
    SceneRenderer renderer;
    const CopyPass copy;
    SphereGrid times;
    for (int frame = 0; frame < warmUpFrames + measuredFrames; ++frame) {
        const double unit = timeFinished([&] { copy.run(); });
        renderer.renderShadows(grid, 0.0f);
        const double scene = timeFinished([&] { renderer.renderObjects(grid, 0.0f); });
        PostProcessing::getSceneFrameBuffer()->unbind();
        const double floor = timeFinished([&] {
            PostProcessing::getSceneFrameBuffer()->bind();
            ShaderLibrary::use(unshadedSceneShader);
            grid.camera->getCamera()->applyToShader();
            for (const auto& [name, object] : grid.objects)
                if (object != grid.camera)
                    object->draw();
            PostProcessing::getSceneFrameBuffer()->unbind();
        });
        if (frame < warmUpFrames)
            continue;
        times.unit.milliseconds.push_back(unit);
        times.scene.milliseconds.push_back(scene);
        times.floor.milliseconds.push_back(floor);
    }
    return times;
}

// An HDR environment of 2048 x 1024 texels made into the scene's light: a sky of
// smooth gradients with a sun of 100,000 in a few texels, as a real sky brings. Its
// preparation on the CPU (mip levels and irradiance, which a viewer runs on a worker
// thread beside the context's set-up), the precomputation's median (the GPU passes)
// and the whole of what the context's thread does (upload and precomputation), over a
// few runs.
struct EnvironmentTimes {
    double prepare;
    double precompute;
    double whole;
};

EnvironmentTimes timeEnvironment()
{
    HdrImage image{2048, 1024, std::vector<float>(std::size_t(2048) * 1024 * 3)};
    for (int y = 0; y < image.height; ++y)
        for (int x = 0; x < image.width; ++x) {
            float* texel = image.rgb.data() + (std::size_t(y) * image.width + x) * 3;
            const float up = 1.0f - 2.0f * (y + 0.5f) / image.height;
            const bool sun = std::abs(x - 700) < 3 && std::abs(y - 300) < 3;
            for (int c = 0; c < 3; ++c)
                texel[c] = sun ? 100000.0f : 0.2f + 0.8f * std::max(up, 0.0f) * (1.0f - 0.2f * c);
        }
    std::vector<double> prepare, precompute, whole;
    for (int run = 0; run < 5; ++run) {
        const auto prepareStart = BenchClock::now();
        EnvironmentImage prepared;
        prepared.irradiance = EnvironmentIrradiance::of(image);
        prepared.image = HdrMipChain::of(image);
        prepare.push_back(millisecondsSince(prepareStart, BenchClock::now()));
        const auto start = BenchClock::now();
        EnvironmentMap map(prepared, "the benchmark's sky");
        whole.push_back(millisecondsSince(start, BenchClock::now()));
        precompute.push_back(map.getLight().precomputeMilliseconds());
    }
    return {median(prepare), median(precompute), median(whole)};
}

void printEnvironment(std::FILE* out, const EnvironmentTimes& times)
{
    std::fprintf(out, "## An HDR environment of 2048 x 1024 made into light (medians of 5)\n\n");
    Table table({"step", "ms"});
    table.add({"preparation on the CPU, any thread (mip levels, irradiance)", fixed(times.prepare, 1)});
    table.add({"precomputation on the GPU (base, prefiltered map)", fixed(times.precompute, 1)});
    table.add({"the context's thread in all (upload, precomputation)", fixed(times.whole, 1)});
    table.print(out);
}

void printSphereGrid(std::FILE* out, const SphereGrid& grid)
{
    const double unit = median(grid.unit.milliseconds);
    std::fprintf(out, "## Physically based spheres, the scene pass alone (medians of %d frames)\n\n", measuredFrames);
    Table table({"pass", "ms", "copy units", "over floor"});
    const double floor = median(grid.floor.milliseconds);
    for (const PassSamples* pass : {&grid.scene, &grid.floor}) {
        const double time = median(pass->milliseconds);
        table.add({pass->name, fixed(time, 2), fixed(time / unit, 2), fixed(time / floor, 2) + " x"});
    }
    table.print(out);
}

// ---- Skinned characters ---------------------------------------------------------

// Ten objects sharing one character-sized mesh, a tube of 20,000 triangles along a chain
// of 50 bones, each object with its own graph and pose; and the same ten drawn still.
constexpr int characters = 10;
constexpr unsigned characterBones = 50;
constexpr float characterLength = 6.0f;

struct Characters {
    PassSamples unit{"RGBA16F copy (the unit)", {}};
    PassSamples skinned{"10 skinned tubes of 20,000 triangles and 50 bones", {}};
    PassSamples still{"the same tubes, still", {}};
    std::vector<double> posing;
    // The graph's share of posing (world matrices, placements and skins), timed again
    // just after posing, so with warm caches: a lower bound on that share.
    std::vector<double> placing;
    std::uint64_t allocations = 0;
};

struct Character {
    std::shared_ptr<SceneObject> object;
    std::shared_ptr<SceneGraph> graph;
};

// Node 0 is the root, bone k is node k + 1 (its parent the bone before), and the mesh
// stands at the root; offsets undo each bone's place along the tube in the bind pose.
Character skinnedCharacter(const std::shared_ptr<Mesh>& mesh, glm::vec3 position)
{
    Character character{std::make_shared<SceneObject>(position, glm::vec3(0.0f), glm::vec3(1.0f)),
                        std::make_shared<SceneGraph>()};
    const float segment = characterLength / characterBones;
    character.graph->addNode("root", SceneGraph::noParent, glm::mat4(1.0f));
    for (unsigned bone = 0; bone < characterBones; ++bone)
        character.graph->addNode("bone " + std::to_string(bone), static_cast<int>(bone),
                                 glm::translate(glm::mat4(1.0f), glm::vec3(bone == 0 ? 0.0f : segment, 0.0f, 0.0f)));
    character.object->addMesh(mesh);
    character.graph->addInstance(0, 0);
    character.object->setSceneGraph(character.graph);
    character.graph->placeMeshes(*character.object);
    return character;
}

std::shared_ptr<Mesh> characterMesh(bool skinned)
{
    auto mesh = std::make_shared<Mesh>(createSkinnedTube(20, 500, 0.25f, characterLength, characterBones));
    mesh->setMaterial(std::make_shared<Material>(glm::vec3(0.2f, 0.8f, 0.3f), 32.0f, glm::vec3(0.8f, 0.5f, 0.3f)));
    if (!skinned)
        return mesh;
    std::vector<Mesh::Bone> bones;
    const float segment = characterLength / characterBones;
    for (unsigned bone = 0; bone < characterBones; ++bone)
        bones.push_back({bone + 1, glm::translate(glm::mat4(1.0f), glm::vec3(-segment * bone, 0.0f, 0.0f))});
    mesh->setBones(std::move(bones));
    return mesh;
}

// A looping two-second wave along the chain: every bone but the first bends a little
// about Z, on nine keys, in a phase that differs from one character to the next.
std::shared_ptr<Animator> waveAnimator(const Character& character, float phase)
{
    constexpr int keys = 9;
    constexpr float duration = 2.0f;
    Animation wave{"wave", duration, {}, {}};
    for (unsigned bone = 1; bone < characterBones; ++bone) {
        NodeChannel channel;
        channel.node = bone + 1;
        channel.restTranslation = glm::vec3(characterLength / characterBones, 0.0f, 0.0f);
        for (int key = 0; key < keys; ++key) {
            const float time = duration * static_cast<float>(key) / (keys - 1);
            const float angle = 0.06f * std::sin(3.14159265f * time + 0.25f * static_cast<float>(bone) + phase);
            channel.rotation.keys.push_back({time, glm::angleAxis(angle, glm::vec3(0.0f, 0.0f, 1.0f))});
        }
        wave.nodes.push_back(std::move(channel));
    }
    auto animator = std::make_shared<Animator>(character.object, std::vector<Animation>{std::move(wave)});
    animator->setLooping(true);
    animator->play();
    return animator;
}

Scene characterScene(const Scene& demo, const std::vector<Character>& cast)
{
    Scene scene;
    auto camera = std::make_shared<SceneObject>(glm::vec3(3.0f, 0.0f, 16.0f), glm::vec3(0.0f), glm::vec3(1.0f));
    camera->setCamera(std::make_shared<Camera>(45.0f, 16.0f / 9.0f, 0.1f, 100.0f, camera->getTransform()));
    scene.add("camera", camera);
    scene.add("sun", demo.sun);
    scene.sky = demo.sky;
    for (std::size_t c = 0; c < cast.size(); ++c)
        scene.add("character " + std::to_string(c), cast[c].object);
    return scene;
}

std::vector<Character> castOf(const std::shared_ptr<Mesh>& mesh)
{
    std::vector<Character> cast;
    for (int c = 0; c < characters; ++c) {
        cast.push_back(skinnedCharacter(mesh, glm::vec3(0.0f, 1.1f * (c - characters / 2), 0.0f)));
        cast.back().object->setAnimator(waveAnimator(cast.back(), static_cast<float>(c)));
    }
    return cast;
}

void advance(const std::vector<Character>& cast, float deltaTime)
{
    for (const Character& character : cast)
        character.object->getAnimator()->advance(deltaTime);
}

double timeScenePass(SceneRenderer& renderer, Scene& scene)
{
    renderer.renderShadows(scene, 0.0f);
    const double time = timeFinished([&] { renderer.renderObjects(scene, 0.0f); });
    PostProcessing::getSceneFrameBuffer()->unbind();
    return time;
}

// Posing all ten, then their scene pass, each frame; the same draws still; and the
// heap allocations of posing and drawing once warm.
Characters timeCharacters(App& app)
{
    const Scene& demo = sceneLayerOf(app).getFrameScene();
    const std::vector<Character> skinnedCast = castOf(characterMesh(true));
    const std::vector<Character> stillCast = castOf(characterMesh(false));
    Scene skinned = characterScene(demo, skinnedCast);
    Scene still = characterScene(demo, stillCast);
    SceneRenderer renderer;
    const CopyPass copy;
    Characters times;
    for (int frame = 0; frame < warmUpFrames + measuredFrames; ++frame) {
        const double unit = timeFinished([&] { copy.run(); });
        const auto start = BenchClock::now();
        advance(skinnedCast, fixedStep);
        const double posing = millisecondsSince(start);
        const auto placingStart = BenchClock::now();
        for (const Character& character : skinnedCast) {
            character.graph->update();
            character.graph->placeMeshes(*character.object);
        }
        const double placing = millisecondsSince(placingStart);
        const double skinnedPass = timeScenePass(renderer, skinned);
        const double stillPass = timeScenePass(renderer, still);
        if (frame < warmUpFrames)
            continue;
        times.unit.milliseconds.push_back(unit);
        times.posing.push_back(posing);
        times.placing.push_back(placing);
        times.skinned.milliseconds.push_back(skinnedPass);
        times.still.milliseconds.push_back(stillPass);
    }
    AllocationCounter::start();
    for (int frame = 0; frame < measuredFrames; ++frame) {
        advance(skinnedCast, fixedStep);
        timeScenePass(renderer, skinned);
    }
    AllocationCounter::stop();
    times.allocations = AllocationCounter::calls();
    return times;
}

void printCharacters(std::FILE* out, const Characters& times)
{
    const double unit = median(times.unit.milliseconds);
    std::fprintf(out, "## Skinned characters, the scene pass alone and the CPU's posing (medians of %d frames)\n\n",
                 measuredFrames);
    Table table({"pass", "ms", "copy units", "over still"});
    const double still = median(times.still.milliseconds);
    for (const PassSamples* pass : {&times.skinned, &times.still}) {
        const double time = median(pass->milliseconds);
        table.add({pass->name, fixed(time, 2), fixed(time / unit, 2), fixed(time / still, 2) + " x"});
    }
    table.print(out);
    Table posing({"posing all ten (Animator::advance)", "ms per frame", "heap allocations, " +
                  std::to_string(measuredFrames) + " frames of posing and drawing"});
    posing.add({"50 bones each", fixed(median(times.posing), 4), std::to_string(times.allocations)});
    posing.add({"SceneGraph::update and placeMeshes again, warm", fixed(median(times.placing), 4), ""});
    posing.print(out);
}

// ---- Report --------------------------------------------------------------------

void printPasses(std::FILE* out, const std::vector<PassSamples>& samples)
{
    const double unit = median(samples[0].milliseconds);
    std::fprintf(out, "## Passes, each between glFinish calls (medians of %d frames)\n\n", measuredFrames);
    Table table({"pass", "ms", "copy units"});
    double total = 0.0;
    for (const PassSamples& pass : samples) {
        const double time = median(pass.milliseconds);
        table.add({pass.name, fixed(time, 2), fixed(time / unit, 2)});
        if (&pass != &samples[0])
            total += time;
    }
    table.add({"sum of the frame's steps", fixed(total, 2), fixed(total / unit, 2)});
    table.print(out);
}

// Each floor beside the pass it bounds: what is left above it is the shaders' work.
void printFloors(std::FILE* out, const PassTimes& times)
{
    const double unit = median(times.frame[0].milliseconds);
    std::fprintf(out, "## Floors: the passes' fixed state and draws with nothing shaded\n\n");
    Table table({"floor", "ms", "copy units", "pass", "pass over floor"});
    const std::pair<const PassSamples&, const char*> rows[] = {
        {times.sceneFloor, "scene"},
        {times.blurFloor, "blur"},
        {times.compositeFloor, "composite"},
    };
    for (const auto& [floor, pass] : rows) {
        const double time = median(floor.milliseconds);
        table.add({floor.name, fixed(time, 2), fixed(time / unit, 2), pass,
                   fixed(medianOf(times.frame, pass) / time, 2) + " x"});
    }
    table.print(out);
}

// The blur's cost follows what glows: the demo frame's few lights against a frame
// that glows everywhere.
void printBlurs(std::FILE* out, const PassTimes& times)
{
    const double unit = median(times.frame[0].milliseconds);
    std::fprintf(out, "## The blur by what glows\n\n");
    Table table({"frame", "blur ms", "copy units"});
    const double demo = medianOf(times.frame, "blur");
    const double everything = median(times.blurEverythingGlows.milliseconds);
    table.add({"the demo's", fixed(demo, 2), fixed(demo / unit, 2)});
    table.add({"everything glows", fixed(everything, 2), fixed(everything / unit, 2)});
    table.print(out);
}

void printFrame(std::FILE* out, const std::vector<double>& frames, double unit)
{
    const double frame = median(frames);
    std::fprintf(out, "## Whole frame, free-running (median of %d frames)\n\n", measuredFrames);
    Table table({"frame ms", "copy units", "frames per second"});
    table.add({fixed(frame, 1), fixed(frame / unit, 2), fixed(1000.0 / frame, 2)});
    table.print(out);
}

// The lit pass's programs, one per material feature set and light count, are built
// as the first frame meets them.
void printVariants(std::FILE* out, const ShaderVariants& variants)
{
    std::fprintf(out, "## Program variants of the lit pass, built by the first frame\n\n");
    Table table({"variants", "compile ms"});
    table.add({std::to_string(variants.size()), fixed(variants.buildSeconds() * 1000.0, 1)});
    table.print(out);
}

struct StartUp {
    BenchClock::time_point processStart;
    BenchClock::time_point mainEntered;
    BenchClock::time_point sceneBuilt;
    BenchClock::time_point firstFrame;
};

void printStartUp(std::FILE* out, const StartUp& times, const LogTimeline& timeline)
{
    // Each stage ends where its log line (or the benchmark's own clock) says.
    const std::pair<const char*, const char*> loggedStages[] = {
        {"log and event hub", "Creating window"},
        {"window, GL context, entry points", "OpenGL Info:"},
        {"renderer", "Initialized renderer"},
        {"shader library (nine programs)", "Initialized shader library"},
        {"shadow mapping", "Initialized shadow mapping"},
        {"post-processing frame buffers", "Initialized post processing"},
        {"model loader", "Initialized model loader"},
        {"path generator", "Initialized path generator"},
        {"GUI layer", "Using assets in"},
        {"scene assembly (sky box, model, lights, path)", "Letting snow fall"},
        {"snow run ahead (75 s of snowfall)", "Snow is falling"},
    };
    std::fprintf(out, "## Start-up, from process start to the first frame on screen\n\n");
    Table table({"stage", "ms", "ends at ms"});
    auto previous = times.processStart;
    const auto addStage = [&](const char* stage, BenchClock::time_point end) {
        table.add({stage, fixed(millisecondsSince(previous, end), 1),
                   fixed(millisecondsSince(times.processStart, end), 1)});
        previous = end;
    };
    addStage("process start to main", times.mainEntered);
    for (const auto& [stage, line] : loggedStages)
        if (const auto end = timeline.lineTime(line))
            addStage(stage, *end);
    addStage("GUI overlay", times.sceneBuilt);
    addStage("first frame", times.firstFrame);
    table.print(out);
}

void printParticles(std::FILE* out, const std::vector<double>& steps)
{
    std::fprintf(out, "## Particle step, compute and draw (medians of %d steps)\n\n", measuredFrames);
    Table table({"live particles", "ms", "ns per particle"});
    for (std::size_t row = 0; row < steps.size(); ++row)
        table.add({std::to_string(particleCounts[row]), fixed(steps[row], 2),
                   fixed(steps[row] * 1e6 / particleCounts[row], 1)});
    table.print(out);
}

// A tenfold count may cost at most tenfold time, and 10% more for noise: a step that
// grows faster than the count is not linear.
constexpr double linearLimit = 11.0;

double worstGrowth(const std::vector<double>& steps)
{
    double worst = 0.0;
    for (std::size_t row = 1; row < steps.size(); ++row)
        worst = std::max(worst, steps[row] / steps[row - 1]);
    return worst;
}

// F5's work: the library's nine programs and the lit pass's variants built again from
// their files, before the benchmark adds its own.
std::vector<double> timeShaderReloads()
{
    std::vector<double> reloads;
    for (int reload = 0; reload < 3; ++reload)
        reloads.push_back(timeFinished([] { ShaderLibrary::reload(); }));
    return reloads;
}

long peakResidentKilobytes()
{
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    return usage.ru_maxrss;
}

} // namespace

int main(int, char** argv)
{
    LogTimeline timeline;
    StartUp startUp{processStartTime(), BenchClock::now(), {}, {}};
    const std::filesystem::path assetRoot = enterAssetRoot(argv[0]);
    auto app = std::make_unique<ZarvoDemo::ClientApp>(assetRoot);
    startUp.sceneBuilt = BenchClock::now();
    runFrame(*app);
    glFinish();
    startUp.firstFrame = BenchClock::now();
    timeline.stopRecording();
    const ShaderVariants& variants = sceneLayerOf(*app).getRenderer().variants();

    const std::vector<double> reloads = timeShaderReloads();
    const std::optional<PassTimes> timedPasses = timePasses(*app);
    if (!timedPasses) {
        std::fprintf(stderr, "The benchmark's programs in %s did not build; see the log above.\n", ZARVO_BENCH_SHADERS);
        return 1;
    }
    const PassTimes& passes = *timedPasses;
    const std::vector<double> frames = timeFreeRunningFrames(*app);
    const SphereGrid sphereGrid = timeSphereGrid(*app);
    const EnvironmentTimes environment = timeEnvironment();
    const Characters characterTimes = timeCharacters(*app);

    sceneLayerOf(*app).getScene().at(ZarvoDemo::SceneNames::camera)->getPathFollower()->pause();
    runFrame(*app);
    AllocationCounter::start();
    for (int frame = 0; frame < allocationFrames; ++frame)
        runFrame(*app);
    AllocationCounter::stop();
    // The demo's own peak, before the particle step allocates buffers of its own.
    const long peakKilobytes = peakResidentKilobytes();

    const auto material = snowMaterial();
    std::vector<double> particleSteps;
    for (std::uint32_t count : particleCounts)
        particleSteps.push_back(timeParticleStep(count, material));

    std::FILE* out = timeline.report();
    std::fprintf(out, "\n# ZarvoLight frame benchmark\n\n%s, %d x %d, fixed step %.1f ms, %d warm-up frames\n\n",
                 reinterpret_cast<const char*>(glGetString(GL_RENDERER)), app->getWindow().getWidth(),
                 app->getWindow().getHeight(), fixedStep * 1000.0f, warmUpFrames);
    printPasses(out, passes.frame);
    printFloors(out, passes);
    printBlurs(out, passes);
    const double unit = median(passes.frame[0].milliseconds);
    printFrame(out, frames, unit);
    printStartUp(out, startUp, timeline);
    printVariants(out, variants);
    printParticles(out, particleSteps);
    printSphereGrid(out, sphereGrid);
    printEnvironment(out, environment);
    printCharacters(out, characterTimes);
    std::fprintf(out, "## Memory\n\n");
    Table memory({"figure", "value"});
    memory.add({"heap allocations in " + std::to_string(allocationFrames) + " frames, path paused",
                std::to_string(AllocationCounter::calls()) + " (" + std::to_string(AllocationCounter::bytes()) + " bytes)"});
    memory.add({"peak resident memory", fixed(peakKilobytes / 1024.0, 1) + " MiB"});
    memory.print(out);
    std::fprintf(out, "## Shader reload (F5), the nine programs and %zu variants, median of %zu\n\n",
                 variants.size(), reloads.size());
    Table reload({"ms"});
    reload.add({fixed(median(reloads), 1)});
    reload.print(out);

    const double scene = medianOf(passes.frame, "scene") / unit;
    const double sceneFloor = median(passes.sceneFloor.milliseconds) / unit;
    const double variantMilliseconds = variants.buildSeconds() * 1000.0;
    const double edgeSmoothing = (medianOf(passes.frame, "composite") - median(passes.compositeFloor.milliseconds)) / unit;
    const double growth = worstGrowth(particleSteps);
    const double blur = medianOf(passes.frame, "blur") / unit;
    double steps = 0.0;
    for (std::size_t step = 1; step < passes.frame.size(); ++step)
        steps += median(passes.frame[step].milliseconds) / unit;
    printTargets(out, {
        {"the demo frame's blur <= 6 copy units", fixed(blur, 2) + " units", blur <= 6.0},
        {"the sum of the frame's steps <= 22 copy units", fixed(steps, 2) + " units", steps <= 22.0},
        {"scene pass <= 13 copy units and <= 3.8 x its unshaded floor",
         fixed(scene, 2) + " units, " + fixed(scene / sceneFloor, 2) + " x floor",
         scene <= 13.0 && scene <= 3.8 * sceneFloor},
        // The variants are all that the first frame builds beyond what it did before.
        {"start-up no more than 0.3 s longer: variants compiled in <= 300 ms",
         fixed(variantMilliseconds, 1) + " ms for " + std::to_string(variants.size()), variantMilliseconds <= 300.0},
        {"edge smoothing in the composite <= 2 copy units", fixed(edgeSmoothing, 2) + " units", edgeSmoothing <= 2.0},
        {"precomputing a 2048 x 1024 HDR environment <= 150 ms", fixed(environment.precompute, 1) + " ms",
         environment.precompute <= 150.0},
        {"no heap allocation in the frame loop (path paused)", std::to_string(AllocationCounter::calls()),
         AllocationCounter::calls() == 0},
        {"particle step linear: tenfold count <= 11 x time", fixed(growth, 2) + " x at most", growth <= linearLimit},
        {"physically based spheres' scene pass <= 4 x its unshaded floor",
         fixed(median(sphereGrid.scene.milliseconds) / median(sphereGrid.floor.milliseconds), 2) + " x floor",
         median(sphereGrid.scene.milliseconds) <= 4.0 * median(sphereGrid.floor.milliseconds)},
        {"posing ten 50-bone characters <= 0.1 ms per frame", fixed(median(characterTimes.posing), 4) + " ms",
         median(characterTimes.posing) <= 0.1},
        {"no heap allocation posing and drawing them", std::to_string(characterTimes.allocations),
         characterTimes.allocations == 0},
    });
    std::fflush(out);
    app.reset();
    return 0;
}
