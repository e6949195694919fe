// The engine's picture against a path tracer's, as renderers are compared in the field:
// the same glTF scene, the same HDR environment and the same camera, rendered here and
// by Blender's Cycles (tests/reference/render.py made the references, from the scenes
// and the cases this test writes), compared on the object's pixels by PSNR.

#include "effects/PostProcessing.h"
#include "frame/SceneRenderer.h"
#include "renderer/Camera.h"
#include "scene/MeshBuilders.h"
#include "import/ModelLoader.h"
#include "scene/Transform.h"

#include "GlTest.h"
#include "GltfFile.h"
#include "Picture.h"

#include <glm/gtc/constants.hpp>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

using namespace ZarvoLight;

namespace {

constexpr int size = 256;
const std::string sceneFolder = "reference-scenes";
const std::string referenceFolder = "tests/reference";
const std::string worlds = "/usr/share/blender/datafiles/studiolights/world/";

// A vase turned on a lathe about +Y, from y = -1 to 1 and closed at both ends (so that
// no renderer shows its inside), with its texture coordinates running once round (u)
// and from the lip to the foot (v).
MeshData vase(unsigned sides, unsigned rings)
{
    auto radius = [](float t) {
        return std::sqrt(std::sin(glm::pi<float>() * t)) * (0.5f + 0.12f * std::sin(3.0f * glm::pi<float>() * t + 0.5f));
    };
    MeshData data;
    for (unsigned j = 0; j <= rings; ++j) {
        const float t = float(j) / rings;
        const float step = 1e-3f;
        const float slope = (radius(std::min(t + step, 1.0f)) - radius(std::max(t - step, 0.0f))) /
                            (std::min(t + step, 1.0f) - std::max(t - step, 0.0f)) / 2.0f;
        for (unsigned i = 0; i <= sides; ++i) {
            const float angle = glm::two_pi<float>() * float(i) / sides;
            const glm::vec3 around(std::cos(angle), 0.0f, -std::sin(angle));
            data.positions.push_back(around * radius(t) + glm::vec3(0.0f, 2.0f * t - 1.0f, 0.0f));
            data.normals.push_back(glm::normalize(around - glm::vec3(0.0f, slope, 0.0f)));
            data.texCoords.emplace_back(float(i) / sides, 1.0f - t);
        }
    }
    for (unsigned j = 0; j < rings; ++j)
        for (unsigned i = 0; i < sides; ++i) {
            const std::uint32_t a = j * (sides + 1) + i;
            const std::uint32_t b = a + sides + 1;
            data.indices.insert(data.indices.end(), {a, a + 1, b + 1, b + 1, b, a});
        }
    return data;
}

// Smooth bands, so that the pictures do not hang on how each renderer filters an edge:
// a base colour of warm and cool stripes round the vase, and metal rings (blue) whose
// roughness (green) grows towards the lip.
void writeVaseTextures(const std::string& folder)
{
    constexpr int n = 256;
    Image color{n, n, {}};
    Image metalRough{n, n, {}};
    for (int y = 0; y < n; ++y)
        for (int x = 0; x < n; ++x) {
            const float u = (x + 0.5f) / n;
            const float v = (y + 0.5f) / n;
            const float stripe = 0.5f + 0.5f * std::sin(glm::two_pi<float>() * 6.0f * u);
            const glm::vec3 c = glm::mix(glm::vec3(0.85f, 0.45f, 0.15f), glm::vec3(0.15f, 0.45f, 0.75f), stripe);
            const float ring = 0.5f + 0.5f * std::sin(glm::two_pi<float>() * 3.0f * v);
            for (float channel : {c.r, c.g, c.b, 1.0f})
                color.rgba.push_back(std::uint8_t(std::lround(channel * 255.0f)));
            const float roughness = 0.25f + 0.6f * (1.0f - v);
            for (float channel : {0.0f, roughness, ring * ring, 1.0f})
                metalRough.rgba.push_back(std::uint8_t(std::lround(channel * 255.0f)));
        }
    writePng(folder + "/vase_color.png", color);
    writePng(folder + "/vase_metal_rough.png", metalRough);
}

void writeScenes()
{
    GltfFile grid;
    const glm::vec3 colors[3] = {{1.0f, 0.77f, 0.34f}, {0.9f, 0.9f, 0.9f}, {0.8f, 0.1f, 0.08f}};
    const float roughnesses[4] = {0.05f, 0.35f, 0.65f, 1.0f};
    for (int row = 0; row < 3; ++row)
        for (int column = 0; column < 4; ++column) {
            GltfFile::Material material;
            material.baseColor = glm::vec4(colors[row], 1.0f);
            material.metallic = row < 2 ? 1.0f : 0.0f;
            material.roughness = roughnesses[column];
            grid.add(createSphere(96, 0.42f), material, glm::vec3(column - 1.5f, 1.0f - row, 0.0f));
        }
    grid.write(sceneFolder, "spheres");

    GltfFile white;
    GltfFile::Material rough;
    rough.roughness = 0.9f;
    white.add(createSphere(128, 1.0f), rough, glm::vec3(0.0f));
    white.write(sceneFolder, "white_sphere");

    GltfFile textured;
    GltfFile::Material material;
    material.metallic = 1.0f;
    material.roughness = 1.0f;
    material.baseColorTexture = "vase_color.png";
    material.metallicRoughnessTexture = "vase_metal_rough.png";
    textured.add(vase(128, 96), material, glm::vec3(0.0f));
    textured.write(sceneFolder, "vase");
    writeVaseTextures(sceneFolder);
}

struct Case {
    const char* scene;
    const char* world;
    float rotation;
    glm::vec3 camera;
    float fov;
    // The PSNR on the object's pixels that the picture must reach, dB, and the figure it
    // has reached so far, less half a decibel for the path tracer's noise: a case below
    // its target is an open defect, held here from getting worse until it is found.
    double target;
    double reached;
    // Whether the path tracer sees each object lit by the environment alone, as the
    // engine draws it: spheres apart in a grid show each other in their mirrors and
    // shade each other, which no light of the environment's can give.
    bool isolated;
};

const Case cases[] = {
    {"spheres", "forest", 0.0f, {0.0f, 1.5f, 7.35f}, 30.0f, 32.0, 32.5, true},
    {"spheres", "city", 60.0f, {0.0f, 1.5f, 7.35f}, 30.0f, 32.0, 34.2, true},
    {"white_sphere", "forest", 0.0f, {0.0f, 0.6f, 3.95f}, 40.0f, 32.0, 41.9, true},
    {"white_sphere", "city", 60.0f, {0.0f, 0.6f, 3.95f}, 40.0f, 32.0, 42.0, true},
    {"vase", "forest", 0.0f, {2.2f, 1.2f, 3.0f}, 40.0f, 27.0, 32.0, false},
    {"vase", "city", 60.0f, {2.2f, 1.2f, 3.0f}, 40.0f, 27.0, 32.3, false},
};

std::string caseName(const Case& c)
{
    return std::string(c.scene) + "_" + c.world;
}

// The cases as the reference script reads them: one line each, fields apart by spaces.
void writeCases()
{
    std::ofstream file(sceneFolder + "/cases.txt");
    for (const Case& c : cases)
        file << caseName(c) << " " << c.scene << ".gltf " << worlds << c.world << ".exr " << c.rotation << " "
             << c.camera.x << " " << c.camera.y << " " << c.camera.z << " " << c.fov << " " << size << " "
             << (c.isolated ? "isolated" : "together") << "\n";
}

// The PSNR over the pixels the reference covers wholly (alpha 255): its edges, where
// each renderer filters coverage its own way, are left out.
double objectPsnr(const Image& actual, const Image& reference)
{
    double squares = 0.0;
    std::size_t values = 0;
    for (std::size_t i = 0; i < reference.rgba.size(); i += 4) {
        if (reference.rgba[i + 3] != 255)
            continue;
        for (int c = 0; c < 3; ++c) {
            const double d = double(actual.rgba[i + c]) - double(reference.rgba[i + c]);
            squares += d * d;
        }
        values += 3;
    }
    if (values == 0)
        return 0.0;
    const double meanSquare = squares / double(values);
    return meanSquare == 0.0 ? 99.0 : 10.0 * std::log10(255.0 * 255.0 / meanSquare);
}

class PathTracerReferenceTest : public GlTest {
protected:
    static void SetUpTestSuite()
    {
        writeScenes();
        writeCases();
    }

    static void TearDownTestSuite()
    {
        PostProcessing::toneMapping = ToneMapping::classic;
        PostProcessing::bloom = true;
    }

    // The case as the engine draws it: the environment alone lights it (no sun), with no
    // tone mapping, only the clamp and the sRGB curve that Cycles' "Standard" view applies.
    Image render(const Case& c)
    {
        Scene scene;
        auto camera = std::make_shared<SceneObject>(c.camera, glm::vec3(0.0f), glm::vec3(1.0f));
        auto lens = std::make_shared<Camera>(c.fov, 1.0f, 0.1f, 100.0f, camera->getTransform());
        lens->automatic = true;
        camera->setCamera(lens);
        scene.add("camera", camera);
        auto model = std::make_shared<SceneObject>(glm::vec3(0.0f), glm::vec3(0.0f), glm::vec3(1.0f));
        ModelLoader::instance()->loadModel(model, sceneFolder + "/" + c.scene + ".gltf");
        scene.add("model", model);
        EXPECT_EQ(scene.setEnvironment(worlds + c.world + ".exr", c.rotation, 1.0f), "");
        scene.background.kind = Background::Kind::transparent;
        PostProcessing::toneMapping = ToneMapping::none;
        PostProcessing::exposureStops = 0.0f;
        PostProcessing::bloom = false;

        SceneRenderer renderer;
        renderer.render(scene, 0.0f);
        glBindFramebuffer(GL_READ_FRAMEBUFFER, 0);
        return readImage(size, size);
    }
};

TEST_F(PathTracerReferenceTest, EachSceneMatchesCyclesOnTheObjectsPixels)
{
    for (const Case& c : cases) {
        const std::string name = caseName(c);
        const Image reference = readPng(referenceFolder + "/" + name + ".png");
        ASSERT_EQ(reference.width, size) << name << ": no reference (see tests/reference/render.py)";
        const Image actual = render(c);
        const double psnr = objectPsnr(actual, reference);
        std::printf("PSNR against Cycles, %s: %.1f dB (target %.0f dB%s)\n", name.c_str(), psnr, c.target,
                    psnr < c.target ? ", below it: an open defect" : "");
        EXPECT_GE(psnr, std::min(c.target, c.reached)) << name;
        // Kept for a person to hold beside the reference.
        writeActual("reference_" + name, actual);
    }
}

} // namespace

// A window of the pictures' size: the camera takes the window's shape.
int main(int argc, char** argv)
{
    AppSettings settings;
    settings.width = size;
    settings.height = size;
    ::testing::InitGoogleTest(&argc, argv);
    ::testing::AddGlobalTestEnvironment(new GlEnvironment(settings));
    return RUN_ALL_TESTS();
}
