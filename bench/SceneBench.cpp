// Scenes a hundred times the demo's: a town of 10,000 buildings seen from its street
// with the sun low, the same town behind the camera, a model of 2,000,000 textured
// triangles, and an empty scene, each generated here (written as .glb beside the build
// and loaded as a user's file is), drawn by a SceneRenderer of its own in the demo's
// window, beside the demo itself. Prints, for each, the draws of each pass, the CPU's
// median frame (meaningful under Mesa's no-op driver, GALLIUM_NOOP=true, as `make bench`
// runs it a second time), the frame's passes in copy units (meaningful when drawing),
// the memory the load took and the frame loop's heap allocations.
#include "AllocationCounter.h"
#include "BenchApp.h"
#include "BenchScenes.h"
#include "CopyPass.h"
#include "Report.h"

#include "ClientApp.h"
#include "SceneNames.h"

#include "frame/SceneRenderer.h"
#include "paths/PathFollower.h"
#include "renderer/Camera.h"
#include "renderer/RenderHub.h"
#include "scene/Lights.h"
#include "scene/Material.h"
#include "scene/Mesh.h"
#include "scene/MeshBuilders.h"
#include "import/ModelLoader.h"
#include "scene/Transform.h"

#include <GL/glew.h>
#include <malloc.h>

#include <chrono>
#include <cstdlib>
#include <ctime>
#include <fstream>
#include <functional>
#include <string>
#include <vector>

namespace {

using namespace ZarvoLight;

constexpr int warmUpFrames = 5;
constexpr int timedFrames = 40;
constexpr int allocationFrames = 20;
constexpr int passFrames = 3;

double threadMilliseconds()
{
    timespec now{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &now);
    return static_cast<double>(now.tv_sec) * 1e3 + static_cast<double>(now.tv_nsec) * 1e-6;
}

double wallMilliseconds()
{
    return std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now().time_since_epoch()).count();
}

// The heap in use, in MiB, mapped blocks included: under llvmpipe the GL objects'
// storage is the driver's memory in the process, so this counts what the GPU would hold
// too, and what the load freed again (the importer's copy of the file) does not count.
double heapInUseMiB()
{
    const struct mallinfo2 info = mallinfo2();
    return static_cast<double>(info.uordblks + info.hblkhd) / (1024.0 * 1024.0);
}

bool underNoopDriver()
{
    const char* noop = std::getenv("GALLIUM_NOOP");
    return noop && std::string(noop) == "true";
}

std::shared_ptr<SceneObject> objectAt(const glm::vec3& position)
{
    return std::make_shared<SceneObject>(position, glm::vec3(0.0f), glm::vec3(1.0f));
}

struct BenchScene {
    std::string name;
    Scene scene;
    SceneRenderer renderer;
    double loadMiB = 0.0;
    // Of the file's vertices, indices and textures (with their mip levels), in MiB.
    double rawMiB = 0.0;
};

void addCamera(Scene& scene, const glm::vec3& eye, const glm::vec3& target, float farPlane)
{
    auto camera = objectAt(eye);
    camera->setCamera(std::make_shared<Camera>(60.0f, 16.0f / 9.0f, 0.1f, farPlane, camera->getTransform()));
    camera->getCamera()->lookAt(target);
    scene.add("camera", camera);
}

// Low in the sky, from the west and a little south: long shadows across the streets.
void addLowSun(Scene& scene)
{
    auto sun = objectAt(glm::vec3(-0.85f, 0.2f, -0.45f) * 300.0f);
    sun->setDirectionalLight(std::make_shared<DirectionalLight>(glm::vec3(1.0f, 0.9f, 0.8f), glm::vec3(0.0f, -1.0f, 0.0f)));
    scene.add("sun", sun);
}

// The draws of the shadow, depth and lit passes in the last frame.
std::vector<std::string> drawsOf(const SceneRenderer& renderer)
{
    const DrawView& view = renderer.cameraDraws();
    return {std::to_string(renderer.shadowDraws().batchCount()), std::to_string(view.opaque.size()),
            std::to_string(view.batchCount())};
}

void addGround(Scene& scene, float size)
{
    auto ground = objectAt({0.0f, -0.05f, 0.0f});
    auto mesh = std::make_shared<Mesh>(createBox(size, 0.1f, size));
    PhongParameters look;
    look.color = glm::vec3(0.45f, 0.45f, 0.42f);
    mesh->setMaterial(Material::phong(look));
    ground->addMesh(mesh);
    scene.add("ground", ground);
}

// Writes the model, then loads it into the scene as a user's file, measuring what the
// load took.
void loadModel(BenchScene& bench, const GltfScene& model, const std::string& file)
{
    writeGlb(file, model);
    std::size_t textureBytes = 0;
    for (const GltfMaterial& material : model.materials)
        if (!material.baseColorPng.empty())
            textureBytes += BenchScenes::textureSize * BenchScenes::textureSize * 4 * 4 / 3;
    bench.rawMiB = static_cast<double>(model.geometryBytes() + textureBytes) / (1024.0 * 1024.0);
    const double before = heapInUseMiB();
    auto object = objectAt(glm::vec3(0.0f));
    ModelLoader::instance()->loadModel(object, file);
    bench.scene.add("model", object);
    bench.loadMiB = heapInUseMiB() - before;
}

void runSceneFrame(App& app, BenchScene& bench)
{
    RenderHub::clear();
    bench.renderer.render(bench.scene, fixedStep);
    app.getWindow().onUpdate(fixedStep);
}

double medianFrame(const std::function<void()>& frame)
{
    for (int i = 0; i < warmUpFrames; ++i)
        frame();
    std::vector<double> times;
    for (int i = 0; i < timedFrames; ++i) {
        const double start = threadMilliseconds();
        frame();
        times.push_back(threadMilliseconds() - start);
    }
    return median(times);
}

std::uint64_t allocationsOver(const std::function<void()>& frame)
{
    AllocationCounter::start();
    for (int i = 0; i < allocationFrames; ++i)
        frame();
    AllocationCounter::stop();
    return AllocationCounter::calls();
}

double timeFinished(const std::function<void()>& work)
{
    glFinish();
    const double start = wallMilliseconds();
    work();
    glFinish();
    return wallMilliseconds() - start;
}

// Each pass of the frame in copy units (medians of a few frames).
std::vector<double> passCopyUnits(App& app, BenchScene& bench, const CopyPass& copy)
{
    const auto& passes = SceneRenderer::passes();
    std::vector<std::vector<double>> times(passes.size());
    std::vector<double> units;
    for (int frame = 0; frame < passFrames; ++frame) {
        units.push_back(timeFinished([&] { copy.run(); }));
        RenderHub::clear();
        for (std::size_t p = 0; p < passes.size(); ++p)
            times[p].push_back(timeFinished([&] { (bench.renderer.*passes[p].run)(bench.scene, fixedStep); }));
        app.getWindow().onUpdate(fixedStep);
    }
    std::vector<double> result;
    for (auto& samples : times)
        result.push_back(median(samples) / median(units));
    return result;
}

} // namespace

int main(int, char** argv)
{
    auto app = std::make_unique<ZarvoDemo::ClientApp>(enterAssetRoot(argv[0]));
    sceneLayerOf(*app).getScene().at(ZarvoDemo::SceneNames::camera)->getPathFollower()->pause();
    const bool drawing = !underNoopDriver();

    std::vector<std::unique_ptr<BenchScene>> scenes;
    const auto add = [&](const std::string& name) -> BenchScene& {
        scenes.push_back(std::make_unique<BenchScene>());
        scenes.back()->name = name;
        return *scenes.back();
    };
    const GltfScene town = BenchScenes::town();
    for (const bool lookingAway : {false, true}) {
        BenchScene& bench = add(lookingAway ? "town, looking away from it" : "town from the street");
        loadModel(bench, town, "bench-town.glb");
        addGround(bench.scene, 240.0f);
        addLowSun(bench.scene);
        if (lookingAway)
            addCamera(bench.scene, {-115.0f, 1.7f, 0.5f}, {-200.0f, 1.7f, 0.5f}, 400.0f);
        else
            addCamera(bench.scene, {0.5f, 1.7f, 60.0f}, {0.5f, 1.5f, 0.0f}, 400.0f);
    }
    {
        BenchScene& bench = add("big model (2,000,000 triangles)");
        loadModel(bench, BenchScenes::bigModel(), "bench-big.glb");
        addLowSun(bench.scene);
        addCamera(bench.scene, {0.0f, 18.0f, 38.0f}, {0.0f, 0.0f, 0.0f}, 200.0f);
    }
    {
        BenchScene& bench = add("empty (ground, camera and sun)");
        addGround(bench.scene, 240.0f);
        addLowSun(bench.scene);
        addCamera(bench.scene, {-115.0f, 1.7f, 0.5f}, {-200.0f, 1.7f, 0.5f}, 400.0f);
    }

    std::printf("\n# ZarvoLight scene benchmark\n\n%s (%s)\n\n", reinterpret_cast<const char*>(glGetString(GL_RENDERER)),
                drawing ? "drawing: pass figures hold, CPU figures include the drawing"
                        : "GALLIUM_NOOP=true: CPU figures hold, nothing is drawn");

    const double demoCpu = medianFrame([&] { runFrame(*app); });
    Table table({"scene", "shadow draws", "depth draws", "lit draws", "CPU ms", "x demo", "allocations",
                 "load MiB", "raw MiB"});
    table.add({"demo", "", "", "", fixed(demoCpu, 3), "1.00", std::to_string(allocationsOver([&] { runFrame(*app); })),
               "", ""});
    std::vector<double> cpu;
    std::vector<std::uint64_t> allocations;
    for (auto& bench : scenes) {
        const auto frame = [&] { runSceneFrame(*app, *bench); };
        cpu.push_back(medianFrame(frame));
        allocations.push_back(allocationsOver(frame));
        const std::vector<std::string> draws = drawsOf(bench->renderer);
        table.add({bench->name, draws[0], draws[1], draws[2], fixed(cpu.back(), 3),
                   fixed(cpu.back() / demoCpu, 2), std::to_string(allocations.back()),
                   bench->loadMiB > 0.0 ? fixed(bench->loadMiB, 1) : "", bench->rawMiB > 0.0 ? fixed(bench->rawMiB, 1) : ""});
    }
    std::printf("## Draws per pass, CPU per frame (medians of %d frames), heap allocations in %d frames, memory\n\n",
                timedFrames, allocationFrames);
    table.print(stdout);

    if (drawing) {
        const CopyPass copy;
        std::vector<std::string> header{"scene"};
        for (const SceneRenderer::Pass& pass : SceneRenderer::passes())
            header.push_back(pass.name);
        Table passes(header);
        for (auto& bench : scenes) {
            std::vector<std::string> row{bench->name};
            for (const double units : passCopyUnits(*app, *bench, copy))
                row.push_back(fixed(units, 2));
            passes.add(row);
        }
        std::printf("\n## The frame's passes in copy units (medians of %d frames)\n\n", passFrames);
        passes.print(stdout);
    }

    std::uint64_t allocated = 0;
    for (const std::uint64_t count : allocations)
        allocated += count;
    const double big = scenes[2]->loadMiB / scenes[2]->rawMiB;
    printTargets(stdout, {
        {"town: CPU per frame <= 5 x the demo's", fixed(cpu[0] / demoCpu, 2) + " x", cpu[0] <= 5.0 * demoCpu},
        {"town looking away: CPU per frame <= 1.5 x an empty scene's", fixed(cpu[1] / cpu[3], 2) + " x",
         cpu[1] <= 1.5 * cpu[3]},
        {"town: lit draws <= its 101 mesh and material pairs (the ground's among them)", drawsOf(scenes[0]->renderer)[2],
         drawsOf(scenes[0]->renderer)[2].size() <= 3 && std::stoi(drawsOf(scenes[0]->renderer)[2]) <= 101},
        {"big model: memory <= 1.3 x its vertex, index and texture bytes", fixed(big, 2) + " x", big <= 1.3},
        {"no heap allocation per frame in these scenes", std::to_string(allocated), allocated == 0},
    });
    std::fflush(stdout);
    scenes.clear();
    app.reset();
    return 0;
}
