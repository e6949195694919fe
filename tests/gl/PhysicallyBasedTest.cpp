#include "core/App.h"
#include "effects/EnvironmentLight.h"
#include "effects/PostProcessing.h"
#include "effects/Skybox.h"
#include "frame/SceneRenderer.h"
#include "import/ModelLoader.h"
#include "renderer/Camera.h"
#include "renderer/MaterialTexture.h"
#include "scene/Lights.h"
#include "scene/Material.h"
#include "scene/Mesh.h"
#include "scene/MeshBuilders.h"
#include "scene/Transform.h"

#include "GlTest.h"
#include "GltfFile.h"
#include "LogCapture.h"
#include "Picture.h"
#include "ScenePass.h"
#include "ScratchDir.h"

#include <glm/gtc/constants.hpp>

#include <algorithm>
#include <functional>
#include <cmath>
#include <map>
#include <optional>
#include <string>
#include <vector>

using namespace ZarvoLight;

namespace {

constexpr int size = 48;

std::shared_ptr<SceneObject> objectAt(glm::vec3 position, glm::vec3 rotation = glm::vec3(0.0f))
{
    return std::make_shared<SceneObject>(position, rotation, glm::vec3(1.0f));
}

// A square of `extent` facing +Z (toward the camera), with each vertex of `color`.
std::shared_ptr<Mesh> square(float extent, std::shared_ptr<Material> material, glm::vec4 color = glm::vec4(1.0f))
{
    MeshData data = createBox(extent, extent, 0.01f);
    if (color != glm::vec4(1.0f))
        data.colors.assign(data.positions.size(), color);
    // Tangents along +X, as the box's faces run u.
    data.tangents.assign(data.positions.size(), glm::vec4(1.0f, 0.0f, 0.0f, 1.0f));
    auto mesh = std::make_shared<Mesh>(std::move(data));
    mesh->setMaterial(std::move(material));
    return mesh;
}

std::shared_ptr<Material> pbr(glm::vec3 baseColor, float metallic, float roughness)
{
    PbrParameters look;
    look.baseColorFactor = glm::vec4(baseColor, 1.0f);
    look.metallicFactor = metallic;
    look.roughnessFactor = roughness;
    return Material::physicallyBased(look);
}

// Shows only its emission: black, and lit by nothing else under a black sky.
std::shared_ptr<Material> glowing(glm::vec3 emission, float alpha = 1.0f)
{
    auto material = pbr(glm::vec3(0.0f), 0.0f, 1.0f);
    material->pbr.emissiveFactor = emission;
    material->pbr.baseColorFactor.a = alpha;
    return material;
}

// One quad of `width` x `height` facing +Z, UVs (0, 0) at its lower left: seen from
// behind, it has no face toward the viewer.
std::shared_ptr<Mesh> singleFace(float width, float height, std::shared_ptr<Material> material)
{
    const float w = width / 2.0f;
    const float h = height / 2.0f;
    MeshData data;
    data.positions = {{-w, -h, 0.0f}, {w, -h, 0.0f}, {w, h, 0.0f}, {-w, h, 0.0f}};
    data.normals.assign(4, glm::vec3(0.0f, 0.0f, 1.0f));
    data.texCoords = {{0.0f, 0.0f}, {1.0f, 0.0f}, {1.0f, 1.0f}, {0.0f, 1.0f}};
    data.indices = {0, 1, 2, 2, 3, 0};
    auto mesh = std::make_shared<Mesh>(std::move(data));
    mesh->setMaterial(std::move(material));
    return mesh;
}

// Physically based materials drawn by the scene renderer, seen head on by a camera 5
// units in front of the origin, looking down -Z, under a sky of one colour.
class PhysicallyBasedTest : public GlTest {
public:
    // A file in the suite's scratch folder, for images the helpers below write.
    static std::string scratchPath(const std::string& name) { return scratch->path(name); }

protected:
    static void SetUpTestSuite()
    {
        scratch = std::make_unique<ScratchDir>();
        whiteSky = plainSky("white", 255);
        blackSky = plainSky("black", 0);
    }

    static void TearDownTestSuite()
    {
        whiteSky.reset();
        blackSky.reset();
        scratch.reset();
    }

    static std::shared_ptr<Skybox> plainSky(const std::string& name, std::uint8_t level)
    {
        std::vector<std::string> faces;
        for (int f = 0; f < 6; ++f) {
            faces.push_back(scratch->path(name + std::to_string(f) + ".png"));
            writePng(faces.back(), Image{1, 1, {level, level, level, 255}});
        }
        return std::make_shared<Skybox>(faces);
    }

    // A 2 x 2 image of one colour; `type` only matters to Phong materials.
    static std::shared_ptr<MaterialTexture> plainTexture(const std::string& name, glm::ivec4 texel)
    {
        const std::string file = scratch->path(name + ".png");
        Image image{2, 2, {}};
        for (int i = 0; i < 4; ++i)
            image.rgba.insert(image.rgba.end(), {std::uint8_t(texel.r), std::uint8_t(texel.g), std::uint8_t(texel.b),
                                                 std::uint8_t(texel.a)});
        writePng(file, image);
        return std::make_shared<MaterialTexture>(file, 0);
    }

    void SetUp() override
    {
        GlTest::SetUp();
        auto camera = objectAt({0.0f, 0.0f, 5.0f});
        camera->setCamera(std::make_shared<Camera>(30.0f, 1.0f, 0.1f, 50.0f, camera->getTransform()));
        scene.add("camera", camera);
        scene.sky = whiteSky;
    }

    void add(const std::string& name, std::shared_ptr<Mesh> mesh, glm::vec3 position = glm::vec3(0.0f),
             glm::vec3 rotation = glm::vec3(0.0f))
    {
        auto object = objectAt(position, rotation);
        object->addMesh(std::move(mesh));
        scene.add(name, object);
    }

    void addPointLight(glm::vec3 position, glm::vec3 color)
    {
        auto lamp = objectAt(position);
        lamp->setPointLight(std::make_shared<PointLight>(color, glm::vec3(1.0f, 0.0f, 0.0f)));
        scene.add("lamp", lamp);
    }

    // The scene pass's colour image, linear, rows from the bottom.
    std::vector<glm::vec4> render() { return renderScenePass(renderer, scene, size); }

    glm::vec3 centre() { return glm::vec3(render()[size / 2 * size + size / 2]); }

    static std::unique_ptr<ScratchDir> scratch;
    static std::shared_ptr<Skybox> whiteSky;
    static std::shared_ptr<Skybox> blackSky;
    Scene scene;
    SceneRenderer renderer;
};

std::unique_ptr<ScratchDir> PhysicallyBasedTest::scratch;
std::shared_ptr<Skybox> PhysicallyBasedTest::whiteSky;
std::shared_ptr<Skybox> PhysicallyBasedTest::blackSky;

glm::vec3 toLinear(glm::vec3 encoded)
{
    return glm::pow(encoded, glm::vec3(2.2f));
}

// The furnace: under light of radiance 1 from everywhere, a white surface that loses
// no energy and adds none shows 1, however rough.
TEST_F(PhysicallyBasedTest, AWhiteDielectricUnderAUniformWhiteEnvironmentShowsItsAlbedo)
{
    for (float roughness : {1.0f, 0.6f, 0.3f}) {
        add("plane", square(8.0f, pbr(glm::vec3(1.0f), 0.0f, roughness)));
        const glm::vec3 shown = centre();
        for (int i = 0; i < 3; ++i)
            EXPECT_NEAR(shown[i], 1.0f, 0.03f) << "roughness " << roughness;
    }
}

// A smooth metal reflects its base colour head on (f0 = base colour). A rough one loses
// some of a coloured f0 between its microfacets, but a white one loses nothing.
TEST_F(PhysicallyBasedTest, AMetalHeadOnUnderAUniformWhiteEnvironmentShowsItsBaseColour)
{
    const glm::vec3 gold(1.0f, 0.78f, 0.34f);
    struct Case {
        glm::vec3 baseColor;
        float roughness;
    };
    for (const Case& c : {Case{gold, 0.05f}, Case{gold, 0.15f}, Case{glm::vec3(1.0f), 0.5f}, Case{glm::vec3(1.0f), 1.0f}}) {
        add("plane", square(8.0f, pbr(c.baseColor, 1.0f, c.roughness)));
        const glm::vec3 shown = centre();
        for (int i = 0; i < 3; ++i)
            EXPECT_NEAR(shown[i], c.baseColor[i], 0.03f * c.baseColor[i]) << "roughness " << c.roughness;
    }
}

// The share of the picture whose brightness passes half the brightest pixel's: a
// highlight's area.
float highlightShare(const std::vector<glm::vec4>& pixels)
{
    float peak = 0.0f;
    for (const glm::vec4& pixel : pixels)
        peak = std::max(peak, pixel.g);
    const auto bright = std::count_if(pixels.begin(), pixels.end(), [peak](const glm::vec4& p) { return p.g > 0.5f * peak; });
    return static_cast<float>(bright) / static_cast<float>(pixels.size());
}

// One light beside the camera over a metal under a black sky: only the highlight shows.
// A smooth surface concentrates it, a rough one spreads it.
TEST_F(PhysicallyBasedTest, ASmoothHighlightIsNarrowerThanARoughOne)
{
    scene.sky = blackSky;
    addPointLight({0.0f, 0.0f, 5.0f}, glm::vec3(4.0f));
    std::map<float, float> shares;
    for (float roughness : {0.2f, 0.4f, 0.7f}) {
        add("plane", square(8.0f, pbr(glm::vec3(0.9f), 1.0f, roughness)));
        shares[roughness] = highlightShare(render());
    }
    EXPECT_GT(shares[0.2f], 0.0f);
    EXPECT_LT(shares[0.2f], shares[0.4f]);
    EXPECT_LT(shares[0.4f], shares[0.7f]);
}

// The split-sum table against the same integral taken on the CPU with another set of
// samples (a stratified grid of 128 x 128 in place of the GPU's 1024 Hammersley points).
glm::vec2 splitSumOnCpu(float NoV, float perceptualRoughness)
{
    const float a = perceptualRoughness * perceptualRoughness;
    const glm::vec3 v(std::sqrt(1.0f - NoV * NoV), 0.0f, NoV);
    constexpr int grid = 128;
    glm::dvec2 sum(0.0);
    for (int j = 0; j < grid; ++j)
        for (int i = 0; i < grid; ++i) {
            const float u1 = (i + 0.5f) / grid;
            const float u2 = (j + 0.5f) / grid;
            const float phi = 2.0f * glm::pi<float>() * u1;
            const float cosTheta = std::sqrt((1.0f - u2) / (1.0f + (a * a - 1.0f) * u2));
            const float sinTheta = std::sqrt(1.0f - cosTheta * cosTheta);
            const glm::vec3 h(sinTheta * std::cos(phi), sinTheta * std::sin(phi), cosTheta);
            const glm::vec3 l = 2.0f * glm::dot(v, h) * h - v;
            const float NoL = l.z;
            const float VoH = std::max(glm::dot(v, h), 0.0f);
            if (NoL <= 0.0f)
                continue;
            const float a2 = a * a;
            const float lambdaV = NoL * std::sqrt(NoV * NoV * (1.0f - a2) + a2);
            const float lambdaL = NoV * std::sqrt(NoL * NoL * (1.0f - a2) + a2);
            const float visibility = 0.5f / (lambdaV + lambdaL) * 4.0f * NoL * VoH / std::max(h.z, 1e-6f);
            const float fresnel = std::pow(1.0f - VoH, 5.0f);
            sum += glm::dvec2(1.0f - fresnel, fresnel) * static_cast<double>(visibility);
        }
    return glm::vec2(sum / double(grid * grid));
}

// The sheen's directional albedo (the table's blue) by the same integral on the CPU,
// over a stratified grid of the hemisphere.
float sheenAlbedoOnCpu(float NoV, float perceptualRoughness)
{
    const float a = perceptualRoughness * perceptualRoughness;
    const auto lambda = [a](float cosine) {
        const float k = (1.0f - a) * (1.0f - a);
        const auto l = [a, k](float x) {
            const float p = glm::mix(21.5473f, 25.3245f, k), q = glm::mix(3.82987f, 3.32435f, k);
            const float r = glm::mix(0.19823f, 0.16801f, k), s = glm::mix(-1.97760f, -1.27393f, k);
            const float t = glm::mix(-4.32054f, -4.85967f, k);
            return p / (1.0f + q * std::pow(x, r)) + s * x + t;
        };
        return cosine < 0.5f ? std::exp(l(cosine)) : std::exp(2.0f * l(0.5f) - l(1.0f - cosine));
    };
    const glm::vec3 v(std::sqrt(1.0f - NoV * NoV), 0.0f, NoV);
    constexpr int grid = 256;
    double sum = 0.0;
    for (int j = 0; j < grid; ++j)
        for (int i = 0; i < grid; ++i) {
            const float phi = 2.0f * glm::pi<float>() * (i + 0.5f) / grid;
            const float NoL = (j + 0.5f) / grid;
            const float sinTheta = std::sqrt(1.0f - NoL * NoL);
            const glm::vec3 h = glm::normalize(v + glm::vec3(sinTheta * std::cos(phi), sinTheta * std::sin(phi), NoL));
            const float sin2h = 1.0f - h.z * h.z;
            const float d = (2.0f + 1.0f / a) * std::pow(sin2h, 0.5f / a) / (2.0f * glm::pi<float>());
            const float visibility = 1.0f / ((1.0f + lambda(NoV) + lambda(NoL)) * 4.0f * NoV * NoL);
            sum += d * visibility * NoL;
        }
    return static_cast<float>(2.0 * glm::pi<double>() * sum / (grid * grid));
}

TEST_F(PhysicallyBasedTest, TheSplitSumTableMatchesAnIntegrationOnTheCpu)
{
    const EnvironmentLight& light = whiteSky->environment();
    constexpr int n = SplitSumTable::size;
    std::vector<glm::vec4> table(n * n);
    glBindTexture(GL_TEXTURE_2D, light.splitSumTable());
    glGetTexImage(GL_TEXTURE_2D, 0, GL_RGBA, GL_FLOAT, table.data());
    glBindTexture(GL_TEXTURE_2D, 0);
    for (int y : {1, 8, 16, n - 1})
        for (int x : {0, 4, 16, n - 1}) {
            const glm::vec2 expected = splitSumOnCpu((x + 0.5f) / n, (y + 0.5f) / n);
            const glm::vec2 actual = table[y * n + x];
            // Half floats, and 1024 samples against 16384.
            EXPECT_NEAR(actual.x, expected.x, 0.01f + 0.02f * expected.x) << x << ", " << y;
            EXPECT_NEAR(actual.y, expected.y, 0.01f + 0.02f * expected.y) << x << ", " << y;
        }
    // The sheen's directional albedo in blue (sheenAlbedoOnCpu, below).
    for (int y : {4, 16, n - 1})
        for (int x : {2, 16, n - 1}) {
            const float expected = sheenAlbedoOnCpu((x + 0.5f) / n, (y + 0.5f) / n);
            // Half floats, and 1024 samples against 65536.
            EXPECT_NEAR(table[y * n + x].b, expected, 0.01f + 0.03f * expected) << x << ", " << y;
        }
}

// Nine harmonics of a sky of one colour hold that colour in the first alone, and a
// white surface under it receives exactly it.
TEST_F(PhysicallyBasedTest, AUniformSkysIrradianceIsItsRadiance)
{
    const EnvironmentLight& light = whiteSky->environment();
    EXPECT_TRUE(light.isReady());
    std::vector<glm::vec4> coefficients(10);
    glBindBuffer(GL_UNIFORM_BUFFER, light.irradianceBuffer());
    glGetBufferSubData(GL_UNIFORM_BUFFER, 0, 10 * sizeof(glm::vec4), coefficients.data());
    glBindBuffer(GL_UNIFORM_BUFFER, 0);
    // Y00 = 1 / (2 sqrt(pi)): the coefficient of radiance 1 is 2 sqrt(pi).
    EXPECT_NEAR(coefficients[0].r, 2.0f * std::sqrt(glm::pi<float>()), 1e-3f);
    for (int k = 1; k < 9; ++k)
        EXPECT_NEAR(glm::length(glm::vec3(coefficients[k])), 0.0f, 1e-3f) << k;
}

// glTF's base colour is factor x texture (display-encoded) x vertex colour (linear):
// each way of giving the same colour shows the same.
TEST_F(PhysicallyBasedTest, BaseColourIsFactorTimesTextureTimesVertexColour)
{
    const glm::vec3 texel = glm::vec3(200, 120, 60) / 255.0f;
    const glm::vec3 factor(0.8f, 1.0f, 0.5f);
    const glm::vec4 vertexColor(1.0f, 0.6f, 0.9f, 1.0f);
    add("plane", square(8.0f, pbr(factor * toLinear(texel) * glm::vec3(vertexColor), 0.0f, 0.8f)));
    const glm::vec3 expected = centre();

    auto textured = pbr(factor, 0.0f, 0.8f);
    textured->pbr.baseColorMap.texture = plainTexture("base", glm::ivec4(200, 120, 60, 255));
    add("plane", square(8.0f, textured, vertexColor));
    const glm::vec3 shown = centre();
    for (int i = 0; i < 3; ++i)
        // 8-bit texels decoded in the shader, against the same decode on the CPU.
        EXPECT_NEAR(shown[i], expected[i], 0.01f * expected[i] + 2e-3f) << i;
}

// Emission adds factor x strength x texture, whatever lights the surface.
TEST_F(PhysicallyBasedTest, EmissionIsFactorTimesStrengthTimesTexture)
{
    scene.sky = blackSky;
    auto material = glowing(glm::vec3(0.2f, 0.5f, 0.1f));
    material->pbr.emissiveStrength = 3.0f;
    add("plane", square(8.0f, material));
    const glm::vec3 plain = centre();
    EXPECT_NEAR(plain.r, 0.6f, 2e-3f);
    EXPECT_NEAR(plain.g, 1.5f, 2e-3f);
    EXPECT_NEAR(plain.b, 0.3f, 2e-3f);

    material->pbr.emissiveMap.texture = plainTexture("emissive", glm::ivec4(255, 128, 0, 255));
    const glm::vec3 mapped = centre();
    EXPECT_NEAR(mapped.r, 0.6f, 2e-3f);
    EXPECT_NEAR(mapped.g, 1.5f * std::pow(128.0f / 255.0f, 2.2f), 5e-3f);
    EXPECT_NEAR(mapped.b, 0.0f, 1e-3f);
}

// Under one white light straight ahead, a metal's highlight takes its base colour and
// a dielectric's stays white over its coloured diffuse light.
TEST_F(PhysicallyBasedTest, AMetalTintsItsHighlightAndADielectricDoesNot)
{
    scene.sky = blackSky;
    addPointLight({0.0f, 0.0f, 5.0f}, glm::vec3(2.0f));
    const glm::vec3 red(0.9f, 0.1f, 0.1f);
    add("plane", square(8.0f, pbr(red, 1.0f, 0.3f)));
    const glm::vec3 metal = centre();
    add("plane", square(8.0f, pbr(red, 0.0f, 0.3f)));
    const glm::vec3 dielectric = centre();
    EXPECT_LT(metal.g / metal.r, 0.15f);
    EXPECT_GT(dielectric.g / dielectric.r, 0.3f);
    EXPECT_GT(dielectric.g, 0.1f);
}

// A normal map turning every normal toward a light at the side brightens the surface;
// at normal scale 0 it is flat again.
TEST_F(PhysicallyBasedTest, ANormalMapTurnsTheSurfaceTowardItsLight)
{
    scene.sky = blackSky;
    addPointLight({6.0f, 0.0f, 1.0f}, glm::vec3(6.0f));
    auto material = pbr(glm::vec3(0.8f), 0.0f, 1.0f);
    add("plane", square(8.0f, material));
    const float flat = centre().g;

    // (0.6, 0, 0.8) in tangent space: toward +X, the tangent's way.
    material->pbr.normalMap.texture = plainTexture("normal", glm::ivec4(204, 128, 230, 255));
    const float turned = centre().g;
    material->pbr.normalScale = 0.0f;
    const float unscaled = centre().g;

    EXPECT_GT(turned, 2.0f * flat);
    EXPECT_NEAR(unscaled, flat, 0.02f * flat + 1e-3f);
}

// A KHR_texture_transform rotation turns the image on the surface, and the directions a
// normal map holds turn with it: a map of one slope under a quarter turn shades as the
// map of that slope turned a quarter by hand. Per the extension, a rotation of +90 degrees
// shows the image turned clockwise, so a lean toward the image's +u (right) becomes one
// toward its +v (down). Lit from off every axis, each way a lean can point shades apart.
TEST_F(PhysicallyBasedTest, ARotatedNormalMapTurnsItsNormalsWithTheImage)
{
    scene.sky = blackSky;
    addPointLight({2.0f, 5.0f, 8.0f}, glm::vec3(40.0f));
    auto shade = [this](const std::string& name, glm::ivec4 texel, float rotation) {
        GltfFile file;
        GltfFile::Material material;
        material.baseColor = glm::vec4(0.8f, 0.8f, 0.8f, 1.0f);
        material.normalTexture = name + ".png";
        material.normalRotation = rotation;
        plainTexture(name, texel);
        file.add(createBox(8.0f, 8.0f, 0.01f), material, glm::vec3(0.0f));
        EXPECT_TRUE(file.write(scratch->path(""), name));
        auto plane = objectAt(glm::vec3(0.0f));
        EXPECT_TRUE(ModelLoader::instance()->loadModel(plane, scratch->path(name + ".gltf")).imported) << name;
        scene.add("plane", plane);
        return render();
    };
    // (0.6, 0, 0.8) and (0, 0.6, 0.8) in tangent space; 128 stands for 0, half a level off.
    const glm::ivec4 towardU(204, 128, 230, 255);
    const glm::ivec4 towardV(128, 204, 230, 255);
    const glm::ivec4 awayFromV(128, 52, 230, 255);
    const std::vector<glm::vec4> turned = shade("turned", towardU, glm::half_pi<float>());
    const std::vector<glm::vec4> byHand = shade("by-hand", towardV, 0.0f);
    const std::vector<glm::vec4> unturned = shade("unturned", towardU, 0.0f);
    const std::vector<glm::vec4> otherWay = shade("other-way", awayFromV, 0.0f);
    auto difference = [](const std::vector<glm::vec4>& a, const std::vector<glm::vec4>& b) {
        float sum = 0.0f;
        float total = 0.0f;
        for (std::size_t i = 0; i < a.size(); ++i) {
            sum += std::abs(a[i].g - b[i].g);
            total += b[i].g;
        }
        return sum / total;
    };
    // The half level by which 128 misses 0 tilts each picture's normals by 0.004.
    EXPECT_LT(difference(turned, byHand), 0.01f);
    EXPECT_GT(difference(unturned, byHand), 0.1f) << "the light tells a lean toward u from one toward v";
    EXPECT_GT(difference(otherWay, byHand), 0.1f) << "the light tells +v from -v";
}

// MASK: a surface whose alpha is under its cutoff leaves what lies behind it; over it,
// it covers it fully, whatever the alpha.
TEST_F(PhysicallyBasedTest, AMaskedSurfaceIsCutAtItsCutoff)
{
    scene.sky = blackSky;
    add("behind", square(8.0f, glowing({0.0f, 1.0f, 0.0f})), {0.0f, 0.0f, -1.0f});
    auto front = glowing({1.0f, 0.0f, 0.0f}, 0.4f);
    front->alphaMode = AlphaMode::mask;
    add("front", square(8.0f, front));
    struct Case {
        float cutoff;
        glm::vec3 expected;
    };
    for (const Case& c : {Case{0.5f, {0.0f, 1.0f, 0.0f}}, Case{0.3f, {1.0f, 0.0f, 0.0f}}}) {
        front->alphaCutoff = c.cutoff;
        const glm::vec3 shown = centre();
        for (int i = 0; i < 3; ++i)
            EXPECT_NEAR(shown[i], c.expected[i], 1e-3f) << "cutoff " << c.cutoff;
    }
}

// BLEND: the nearer surface is blended over the farther one, whichever the scene lists
// first, and neither hides the opaque one behind both.
TEST_F(PhysicallyBasedTest, BlendedSurfacesAreDrawnFarToNear)
{
    scene.sky = blackSky;
    add("wall", square(8.0f, glowing({0.0f, 0.0f, 1.0f})), {0.0f, 0.0f, -2.0f});
    auto red = glowing({1.0f, 0.0f, 0.0f}, 0.5f);
    auto green = glowing({0.0f, 1.0f, 0.0f}, 0.5f);
    red->alphaMode = green->alphaMode = AlphaMode::blend;
    for (float redZ : {1.0f, -1.0f}) {
        add("a", square(6.0f, red), {0.0f, 0.0f, redZ});
        add("b", square(6.0f, green), {0.0f, 0.0f, -redZ});
        const glm::vec3 shown = centre();
        const glm::vec3 nearColor = redZ > 0.0f ? glm::vec3(1, 0, 0) : glm::vec3(0, 1, 0);
        const glm::vec3 farColor = glm::vec3(1.0f, 1.0f, 0.0f) - nearColor;
        const glm::vec3 expected = 0.5f * nearColor + 0.25f * farColor + glm::vec3(0.0f, 0.0f, 0.25f);
        for (int i = 0; i < 3; ++i)
            EXPECT_NEAR(shown[i], expected[i], 5e-3f) << "red at z " << redZ;
    }
}

// Seen from behind, a single-sided square is culled and a double-sided one shows, lit
// on its back as if its normal faced the viewer.
TEST_F(PhysicallyBasedTest, ADoubleSidedSurfaceShowsItsBackLit)
{
    scene.sky = blackSky;
    addPointLight({0.0f, 0.0f, 5.0f}, glm::vec3(2.0f));
    const glm::vec3 background = centre();
    auto material = pbr(glm::vec3(0.8f), 0.0f, 0.9f);
    // Turned half round: its front faces away from the camera.
    add("plane", singleFace(8.0f, 8.0f, material), glm::vec3(0.0f), {0.0f, 180.0f, 0.0f});
    EXPECT_EQ(centre(), background);
    material->doubleSided = true;
    EXPECT_GT(centre().g, 0.2f);
    EXPECT_TRUE(glIsEnabled(GL_CULL_FACE));
}

// Vertex colours multiply a Phong material's colour too; a mesh without them is white.
TEST_F(PhysicallyBasedTest, VertexColoursTintPhongMaterials)
{
    scene.sky = blackSky;
    addPointLight({0.0f, 0.0f, 5.0f}, glm::vec3(1.0f));
    auto phong = std::make_shared<Material>(glm::vec3(0.0f, 1.0f, 0.0f), 32.0f, glm::vec3(0.8f));
    add("plane", square(8.0f, phong));
    const glm::vec3 white = centre();
    add("plane", square(8.0f, phong, glm::vec4(1.0f, 0.5f, 0.25f, 1.0f)));
    const glm::vec3 tinted = centre();
    EXPECT_GT(white.r, 0.1f);
    EXPECT_NEAR(white.g / white.r, 1.0f, 1e-3f);
    EXPECT_NEAR(tinted.r, white.r, 1e-3f);
    EXPECT_NEAR(tinted.g / tinted.r, 0.5f, 5e-3f);
    EXPECT_NEAR(tinted.b / tinted.r, 0.25f, 5e-3f);
}

// The sun, a point light and a spot light, each shining straight on, show a matte
// surface alike in both models: a physically based one loses only what its Fresnel
// reflection takes (4 %) and gets back its little highlight.
TEST_F(PhysicallyBasedTest, EveryKindOfLightLightsBothModelsInTheSameUnits)
{
    scene.sky = blackSky;
    const std::shared_ptr<SceneObject> camera = scene.camera;
    struct Light {
        const char* name;
        void (*place)(Scene& scene);
    };
    const Light lights[] = {
        {"sun",
         [](Scene& s) {
             auto sun = objectAt({0.0f, 0.0f, 10.0f});
             sun->setDirectionalLight(std::make_shared<DirectionalLight>(glm::vec3(0.7f), glm::vec3(0.0f, 0.0f, -1.0f)));
             s.add("light", sun);
         }},
        {"point",
         [](Scene& s) {
             auto lamp = objectAt({0.0f, 0.0f, 4.0f});
             lamp->setPointLight(std::make_shared<PointLight>(glm::vec3(0.7f), glm::vec3(1.0f, 0.0f, 0.0f)));
             s.add("light", lamp);
         }},
        {"spot",
         [](Scene& s) {
             auto lamp = objectAt({0.0f, 0.0f, 4.0f});
             lamp->setSpotLight(std::make_shared<SpotLight>(glm::vec3(0.7f), glm::vec3(1.0f, 0.0f, 0.0f),
                                                            glm::vec3(0.0f, 0.0f, -1.0f), 0.9f, 0.8f));
             s.add("light", lamp);
         }},
    };
    for (const Light& light : lights) {
        scene = Scene{};
        scene.add("camera", camera);
        scene.sky = blackSky;
        light.place(scene);
        add("plane", square(8.0f, std::make_shared<Material>(glm::vec3(0.0f, 1.0f, 0.0f), 32.0f, glm::vec3(1.0f))));
        const float phong = centre().g;
        add("plane", square(8.0f, pbr(glm::vec3(1.0f), 0.0f, 1.0f)));
        const float physical = centre().g;
        EXPECT_NEAR(phong, 0.7f, 0.01f) << light.name;
        EXPECT_NEAR(physical, phong, 0.03f * phong) << light.name;
    }
}

// A slanted sun casts a small square's shadow onto the middle of a plane, under a black
// sky: both models go dark there and stay lit beside it, and the shadow is as wide in
// both (the two read the map with different filters, whose edges differ by a texel).
TEST_F(PhysicallyBasedTest, TheSunsShadowFallsAlikeOnBothModels)
{
    scene.sky = blackSky;
    auto sun = objectAt({-10.0f, 0.0f, 10.0f});
    sun->setDirectionalLight(std::make_shared<DirectionalLight>(glm::vec3(0.7f), glm::vec3(1.0f, 0.0f, -1.0f)));
    scene.add("sun", sun);
    add("caster", square(0.8f, pbr(glm::vec3(1.0f), 0.0f, 1.0f)), {-1.0f, 0.0f, 1.0f});
    struct Case {
        const char* name;
        std::shared_ptr<Material> material;
    };
    const Case cases[] = {
        {"Phong", std::make_shared<Material>(glm::vec3(0.0f, 1.0f, 0.0f), 32.0f, glm::vec3(1.0f))},
        {"physically based", pbr(glm::vec3(1.0f), 0.0f, 1.0f)},
    };
    std::map<std::string, int> widths;
    for (const Case& c : cases) {
        add("plane", square(8.0f, c.material));
        const std::vector<glm::vec4> pixels = render();
        const float lit = pixels[size / 2 * size + size * 7 / 8].g;
        EXPECT_NEAR(lit, 0.7f * std::sqrt(0.5f), 0.03f) << c.name;
        EXPECT_LT(pixels[size / 2 * size + size / 2].g, 0.02f * lit) << c.name;
        for (int x = size / 2; x < size && pixels[size / 2 * size + x].g < 0.5f * lit; ++x)
            ++widths[c.name];
    }
    EXPECT_GT(widths["Phong"], 0);
    EXPECT_NEAR(widths["physically based"], widths["Phong"], 1);
}

// Without a sky the studio lights every side: a metal sphere reflects it all round and
// a mirroring Phong material shows it, where it once read an unbound cube map.
TEST_F(PhysicallyBasedTest, WithoutASkyTheStudioLightsEverySide)
{
    scene.sky = nullptr;
    LogCapture log;
    auto sphereMaterial = pbr(glm::vec3(0.95f, 0.64f, 0.54f), 1.0f, 0.4f);
    auto sphere = std::make_shared<Mesh>(createSphere(24, 1.5f));
    sphere->setMaterial(sphereMaterial);
    add("sphere", sphere);
    const std::vector<glm::vec4> pixels = render();
    EXPECT_TRUE(renderer.environmentReady());
    float darkest = 1e9f;
    int covered = 0;
    for (const glm::vec4& pixel : pixels)
        if (pixel.a > 0.0f && glm::length(glm::vec3(pixel)) > 0.0f) {
            darkest = std::min(darkest, pixel.g);
            ++covered;
        }
    EXPECT_GT(covered, size * size / 10);
    EXPECT_GT(darkest, 0.02f);
    const std::vector<std::string> messages = log.messages();
    EXPECT_EQ(std::count_if(messages.begin(), messages.end(),
                            [](const std::string& m) { return m.rfind("Precomputed the environment light of the studio in ", 0) == 0; }),
              1);

    auto mirror = std::make_shared<Material>(glm::vec3(0.0f, 0.0f, 0.0f), 32.0f, glm::vec3(0.5f));
    mirror->isReflective = true;
    add("sphere", square(8.0f, mirror));
    EXPECT_GT(centre().g, 0.1f);
}

// ---- The material extensions and texture slots ----

// Shows its base colour alone: factor x map x vertex colour, no light.
std::shared_ptr<Material> unlitMaterial(glm::vec3 baseColor)
{
    auto material = pbr(baseColor, 0.0f, 1.0f);
    material->pbr.unlit = true;
    return material;
}

// The quad that fills the camera's view (30 degrees high, as wide as the window's
// shape makes it) from 5 units away exactly, UVs (0, 0) at its lower left: pixel (x, y)
// from the bottom reads UV ((x + 0.5) / size, (y + 0.5) / size).
std::shared_ptr<Mesh> fillingQuad(std::shared_ptr<Material> material)
{
    const float height = 2.0f * 5.0f * 0.26794919f;
    const Window& window = App::get().getWindow();
    return singleFace(height * static_cast<float>(window.getWidth()) / static_cast<float>(window.getHeight()), height,
                      std::move(material));
}

// Unlit shows the base colour as it is, however it is lit; a clearcoat on it changes nothing.
TEST_F(PhysicallyBasedTest, AnUnlitMaterialShowsItsBaseColourExactly)
{
    addPointLight({0.0f, 0.0f, 5.0f}, glm::vec3(3.0f));
    auto material = unlitMaterial({0.3f, 0.6f, 0.9f});
    material->pbr.emissiveFactor = glm::vec3(1.0f);
    material->pbr.clearcoat = ClearcoatParameters{1.0f, 0.1f, {}, {}, {}, 1.0f};
    add("plane", square(8.0f, material, glm::vec4(1.0f, 0.5f, 1.0f, 1.0f)));
    const glm::vec3 shown = centre();
    // Half floats.
    EXPECT_NEAR(shown.r, 0.3f, 5e-4f);
    EXPECT_NEAR(shown.g, 0.3f, 5e-4f);
    EXPECT_NEAR(shown.b, 0.9f, 5e-4f);
}

// A 2 x 2 image: red, green in its top row, blue, white below.
const glm::vec3 quadrantColours[2][2] = {{{1, 0, 0}, {0, 1, 0}}, {{0, 0, 1}, {1, 1, 1}}};

glm::vec3 quadrantAt(glm::vec2 uv)
{
    const int column = std::clamp(static_cast<int>(std::floor(uv.x * 2.0f)), 0, 1);
    const int row = std::clamp(static_cast<int>(std::floor(uv.y * 2.0f)), 0, 1);
    return quadrantColours[row][column];
}

// The quadrants' image, as a texture.
std::shared_ptr<MaterialTexture> quadrantImage()
{
    const std::string file = PhysicallyBasedTest::scratchPath("quadrants.png");
    Image quadrants{2, 2, {}};
    for (const auto& row : quadrantColours)
        for (const glm::vec3& c : row)
            quadrants.rgba.insert(quadrants.rgba.end(),
                                  {std::uint8_t(c.r * 255), std::uint8_t(c.g * 255), std::uint8_t(c.b * 255), 255});
    writePng(file, quadrants);
    return std::make_shared<MaterialTexture>(file, 0);
}

// A UV in [0, 1) that reads the same texel of a 2 x 2 image; clamped ones to the edge
// texels' centres, so that only the image's inner edge counts as one.
float wrapped(float t, TextureWrap wrap)
{
    if (wrap == TextureWrap::clampToEdge)
        return std::clamp(t, 0.25f, 0.75f);
    if (wrap == TextureWrap::mirroredRepeat) {
        const float period = t - 2.0f * std::floor(t / 2.0f);
        return period < 1.0f ? period : 2.0f - period;
    }
    return t - std::floor(t);
}

// Every pixel of the filling square against the texel the CPU finds for its UV, after
// the transform and the wrap, with NEAREST filtering; pixels within half a texel's
// reach of a texel edge (in UV after the transform) are left out.
TEST_F(PhysicallyBasedTest, EachMapReadsItsTransformedUvsWithItsSamplersWrapAndFilter)
{
    const auto image = quadrantImage();
    SamplerParameters nearest;
    nearest.magFilter = nearest.minFilter = TextureFilter::nearest;
    nearest.mipmapMode = MipmapMode::none;
    struct Case {
        const char* name;
        TextureTransform transform;
        TextureWrap wrap;
    };
    const Case cases[] = {
        {"identity", {}, TextureWrap::repeat},
        {"scaled, repeating", {{0.0f, 0.0f}, 0.0f, {2.0f, 3.0f}, {}}, TextureWrap::repeat},
        {"scaled, clamped", {{-0.5f, -0.5f}, 0.0f, {2.0f, 2.0f}, {}}, TextureWrap::clampToEdge},
        {"scaled, mirrored", {{0.0f, 0.0f}, 0.0f, {2.5f, 2.5f}, {}}, TextureWrap::mirroredRepeat},
        {"quadrant turned", {{0.0f, 1.0f}, glm::half_pi<float>(), {0.5f, 0.5f}, {}}, TextureWrap::repeat},
    };
    for (const Case& c : cases) {
        auto material = unlitMaterial(glm::vec3(1.0f));
        material->pbr.baseColorMap.texture = image;
        material->pbr.baseColorMap.sampler = nearest;
        material->pbr.baseColorMap.sampler.wrapS = material->pbr.baseColorMap.sampler.wrapT = c.wrap;
        material->pbr.baseColorMap.transform = c.transform;
        add("plane", fillingQuad(material));
        const std::vector<glm::vec4> pixels = render();
        const glm::mat3 matrix = c.transform.matrix();
        int compared = 0;
        for (int y = 0; y < size; ++y)
            for (int x = 0; x < size; ++x) {
                const glm::vec2 uv = glm::vec2(matrix * glm::vec3((x + 0.5f) / size, (y + 0.5f) / size, 1.0f));
                const glm::vec2 texel(wrapped(uv.x, c.wrap) * 2.0f, wrapped(uv.y, c.wrap) * 2.0f);
                const glm::vec2 reach = glm::abs(glm::vec2(matrix[0]) + glm::vec2(matrix[1])) * (2.0f / size);
                const glm::vec2 fromEdge = glm::abs(texel - glm::round(texel));
                if (fromEdge.x < reach.x || fromEdge.y < reach.y)
                    continue;
                const glm::vec3 expected = quadrantAt(glm::vec2(wrapped(uv.x, c.wrap), wrapped(uv.y, c.wrap)));
                ASSERT_EQ(glm::vec3(pixels[y * size + x]), expected) << c.name << " at " << x << ", " << y;
                ++compared;
            }
        EXPECT_GT(compared, size * size / 2) << c.name;
    }
    // The image's own parameters are untouched: the sampler object did the work.
    GLint filter = 0;
    glBindTexture(GL_TEXTURE_2D, image->getId());
    glGetTexParameteriv(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, &filter);
    glBindTexture(GL_TEXTURE_2D, 0);
    EXPECT_EQ(filter, GL_LINEAR);
}

// A map reads the UV set its slot names (TEXCOORD_1 at the second attribute), or the
// one its KHR_texture_transform names instead.
TEST_F(PhysicallyBasedTest, EachMapReadsTheUvSetItNames)
{
    auto material = unlitMaterial(glm::vec3(1.0f));
    material->pbr.baseColorMap.texture = quadrantImage();
    MeshData data = createBox(8.0f, 8.0f, 0.01f);
    data.texCoords.assign(data.positions.size(), glm::vec2(0.25f, 0.25f));
    data.texCoords1.assign(data.positions.size(), glm::vec2(0.75f, 0.75f));
    auto mesh = std::make_shared<Mesh>(std::move(data));
    mesh->setMaterial(material);
    add("plane", mesh);
    struct Case {
        int texCoord;
        std::optional<int> overridden;
        glm::vec3 expected;
    };
    for (const Case& c : {Case{0, {}, quadrantColours[0][0]}, Case{1, {}, quadrantColours[1][1]},
                          Case{1, 0, quadrantColours[0][0]}, Case{0, 1, quadrantColours[1][1]}}) {
        material->pbr.baseColorMap.texCoord = c.texCoord;
        material->pbr.baseColorMap.transform.texCoord = c.overridden;
        EXPECT_EQ(centre(), c.expected) << "set " << c.texCoord << " overridden " << c.overridden.value_or(-1);
    }
}

// Linear magnification blends the four texels at the image's centre; NEAREST does not.
TEST_F(PhysicallyBasedTest, LinearMagnificationBlendsWhereNearestKeepsTexels)
{
    auto material = unlitMaterial(glm::vec3(1.0f));
    const std::string file = scratch->path("pair.png");
    writePng(file, Image{2, 1, {255, 255, 255, 255, 0, 0, 0, 255}});
    material->pbr.baseColorMap.texture = std::make_shared<MaterialTexture>(file, 0);
    add("plane", fillingQuad(material));
    // Just left of the middle, half a texel from the white texel's centre toward black.
    const auto leftOfCentre = [this] { return render()[size / 2 * size + size / 2 - 1].r; };
    const float linear = leftOfCentre();
    material->pbr.baseColorMap.sampler.magFilter = TextureFilter::nearest;
    const float nearest = leftOfCentre();
    EXPECT_EQ(nearest, 1.0f);
    EXPECT_GT(linear, 0.05f);
    EXPECT_LT(linear, 0.9f);
}

// The specular reflection of a light straight ahead, on a black dielectric under a
// black sky: D V F at the head-on angle, which only f0 changes.
TEST_F(PhysicallyBasedTest, TheIndexOfRefractionAndTheSpecularExtensionSetTheReflectance)
{
    scene.sky = blackSky;
    addPointLight({0.0f, 0.0f, 5.0f}, glm::vec3(1.0f));
    const auto reflected = [this](const std::function<void(PbrParameters&)>& edit) {
        auto material = pbr(glm::vec3(0.0f), 0.0f, 0.5f);
        edit(material->pbr);
        add("plane", square(8.0f, material));
        return centre();
    };
    const glm::vec3 plain = reflected([](PbrParameters&) {});
    const glm::vec3 atOneAndAHalf = reflected([](PbrParameters& pbr) { pbr.ior = 1.5f; });
    const glm::vec3 atTwo = reflected([](PbrParameters& pbr) { pbr.ior = 2.0f; });
    const glm::vec3 noSpecular = reflected([](PbrParameters& pbr) { pbr.specular = SpecularParameters{0.0f, glm::vec3(1.0f), {}, {}}; });
    const glm::vec3 red = reflected([](PbrParameters& pbr) { pbr.specular = SpecularParameters{1.0f, {1.0f, 0.0f, 0.0f}, {}, {}}; });
    const glm::vec3 weakened = reflected([](PbrParameters& pbr) { pbr.specular = SpecularParameters{0.5f, glm::vec3(1.0f), {}, {}}; });

    EXPECT_GT(plain.g, 0.01f);
    EXPECT_EQ(atOneAndAHalf, plain);
    // f0 from 0.04 to (1/3)^2; the multiple-scattering term grows with f0 by well under 1 %.
    EXPECT_NEAR(atTwo.g / plain.g, (1.0f / 9.0f) / 0.04f, 0.02f * (1.0f / 9.0f) / 0.04f);
    EXPECT_NEAR(glm::length(noSpecular), 0.0f, 1e-5f);
    EXPECT_NEAR(red.r, plain.r, 0.01f * plain.r);
    EXPECT_NEAR(red.g, 0.0f, 1e-5f);
    EXPECT_NEAR(weakened.g / plain.g, 0.5f, 0.01f);
}

// D_GGX at NoH = 1 is 1 / (pi a^2), the visibility at NoV = NoL = 1 is 1/4 and F = f0.
float headOnGgx(float perceptualRoughness, float f0)
{
    const float a = perceptualRoughness * perceptualRoughness;
    return glm::pi<float>() * (1.0f / (glm::pi<float>() * a * a)) * 0.25f * f0;
}

// A coat over a matte black surface adds its own sharp highlight: the coat's GGX term
// with f0 0.04, over the base darkened by the coat's Fresnel reflectance (4 % head on).
TEST_F(PhysicallyBasedTest, AClearcoatAddsItsHighlightOverTheSurface)
{
    scene.sky = blackSky;
    addPointLight({0.0f, 0.0f, 5.0f}, glm::vec3(1.0f));
    auto material = pbr(glm::vec3(0.0f), 0.0f, 1.0f);
    add("plane", square(8.0f, material));
    const float bare = centre().g;
    material->pbr.clearcoat = ClearcoatParameters{1.0f, 0.4f, {}, {}, {}, 1.0f};
    const float coated = centre().g;
    EXPECT_NEAR(coated, 0.96f * bare + headOnGgx(0.4f, 0.04f), 0.01f * coated);
    material->pbr.clearcoat->factor = 0.5f;
    EXPECT_NEAR(centre().g, 0.98f * bare + 0.5f * headOnGgx(0.4f, 0.04f), 0.01f * coated);
}



// Under a white sky, a black surface with a white sheen gains the sheen's albedo (its
// irradiance is 1) and a light at a grazing angle shows a sheen where there was none.
TEST_F(PhysicallyBasedTest, ASheenBrightensTowardGrazingLight)
{
    auto material = pbr(glm::vec3(0.0f), 0.0f, 1.0f);
    add("plane", square(8.0f, material));
    const float bare = centre().g;
    material->pbr.sheen = SheenParameters{glm::vec3(1.0f), 0.5f, {}, {}};
    const float velvet = centre().g;
    // The sheen's albedo head on at roughness 0.5, from the CPU at the table's last texel
    // centre (where a cosine of 1 reads); the base keeps 1 - that.
    constexpr float lastTexel = (SplitSumTable::size - 0.5f) / SplitSumTable::size;
    const float albedo = sheenAlbedoOnCpu(lastTexel, 0.5f);
    EXPECT_GT(albedo, 0.0f);
    // Half floats, and the table's 1024 samples.
    EXPECT_NEAR(velvet, bare * (1.0f - albedo) + albedo, 0.002f);

    scene.sky = blackSky;
    addPointLight({8.0f, 0.0f, 0.3f}, glm::vec3(4.0f));
    material->pbr.sheen.reset();
    const float grazingBare = centre().g;
    material->pbr.sheen = SheenParameters{glm::vec3(1.0f), 0.5f, {}, {}};
    EXPECT_GT(centre().g, grazingBare + 0.01f);
}

// Glass in front of a green emitter under a black sky shows the green through it, less
// what its surface reflects (f0 x scale + bias of the split sum, about 4 % head on), and
// tinted by its base colour; without transmission it is dark.
TEST_F(PhysicallyBasedTest, TransmissionShowsWhatLiesBehindTintedByTheBaseColour)
{
    scene.sky = blackSky;
    auto behind = glowing({0.2f, 1.0f, 0.5f});
    add("behind", square(8.0f, behind), {0.0f, 0.0f, -2.0f});
    auto glass = pbr(glm::vec3(1.0f), 0.0f, 0.0f);
    add("glass", square(6.0f, glass));
    EXPECT_LT(centre().g, 0.05f);
    glass->pbr.transmission = TransmissionParameters{1.0f, {}};
    const glm::vec3 clear = centre();
    EXPECT_NEAR(clear.g, 0.96f, 0.015f);
    EXPECT_NEAR(clear.r / clear.g, 0.2f, 0.01f);
    glass->pbr.baseColorFactor = glm::vec4(1.0f, 0.5f, 0.0f, 1.0f);
    const glm::vec3 tinted = centre();
    EXPECT_NEAR(tinted.g, 0.5f * clear.g, 0.01f);
    EXPECT_NEAR(tinted.b, 0.0f, 1e-3f);
    // Blended glass, the only one of the frame, reads this frame's copy all the same.
    glass->alphaMode = AlphaMode::blend;
    behind->pbr.emissiveFactor = glm::vec3(1.0f, 0.2f, 0.5f);
    const glm::vec3 blended = centre();
    EXPECT_NEAR(blended.r, 0.96f, 0.015f);
    EXPECT_NEAR(blended.g, 0.1f * blended.r, 0.01f);
}

// Beer-Lambert: through a volume of thickness t, each channel keeps attenuation colour
// ^ (t / attenuation distance) of what a thin wall would show.
TEST_F(PhysicallyBasedTest, AVolumeAttenuatesOverItsThickness)
{
    scene.sky = blackSky;
    add("behind", square(8.0f, glowing(glm::vec3(1.0f))), {0.0f, 0.0f, -3.0f});
    auto glass = pbr(glm::vec3(1.0f), 0.0f, 0.0f);
    glass->pbr.transmission = TransmissionParameters{1.0f, {}};
    add("glass", square(6.0f, glass));
    const glm::vec3 thin = centre();
    const glm::vec3 colour(0.5f, 0.25f, 1.0f);
    glass->pbr.volume = VolumeParameters{1.0f, {}, 2.0f, colour};
    const glm::vec3 thick = centre();
    for (int i = 0; i < 3; ++i)
        EXPECT_NEAR(thick[i] / thin[i], std::pow(colour[i], 1.0f / 2.0f), 0.01f) << i;
}

} // namespace
