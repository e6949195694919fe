#include "effects/PostProcessing.h"
#include "effects/ShadowMapping.h"
#include "effects/Skybox.h"
#include "frame/SceneRenderer.h"
#include "renderer/Camera.h"
#include "renderer/MaterialTexture.h"
#include "renderer/ShaderLibrary.h"
#include "scene/Lights.h"
#include "scene/Material.h"
#include "scene/Mesh.h"
#include "scene/MeshBuilders.h"
#include "scene/Transform.h"

#include "GlTest.h"
#include "LogCapture.h"
#include "Picture.h"
#include "ScratchDir.h"

#include <algorithm>
#include <iterator>
#include <cmath>
#include <map>
#include <string>
#include <vector>

using namespace ZarvoLight;

namespace {

constexpr int size = 32;

std::shared_ptr<SceneObject> objectAt(glm::vec3 position)
{
    return std::make_shared<SceneObject>(position, glm::vec3(0.0f), glm::vec3(1.0f));
}

std::shared_ptr<SceneObject> boxAt(glm::vec3 position, glm::vec3 extent, std::shared_ptr<Material> material)
{
    auto object = objectAt(position);
    auto mesh = std::make_shared<Mesh>(createBox(extent.x, extent.y, extent.z));
    mesh->setMaterial(std::move(material));
    object->addMesh(mesh);
    return object;
}

std::shared_ptr<Material> plainMaterial()
{
    return std::make_shared<Material>(glm::vec3(0.3f, 0.7f, 0.5f), 24.0f, glm::vec3(0.8f, 0.6f, 0.5f));
}

// A box on a floor, seen from the front and above, under a sun that casts shadows and
// a sky of six plain colours.
class ShaderVariantsTest : public GlTest {
protected:
    void SetUp() override
    {
        GlTest::SetUp();
        auto camera = objectAt({0.0f, 2.0f, 6.0f});
        camera->setCamera(std::make_shared<Camera>(45.0f, 1.0f, 0.1f, 50.0f, camera->getTransform()));
        scene.add("camera", camera);
        box = boxAt(glm::vec3(0.0f), glm::vec3(2.0f), plainMaterial());
        scene.add("box", box);
        scene.add("floor", boxAt({0.0f, -1.1f, 0.0f}, {8.0f, 0.2f, 8.0f}, plainMaterial()));
        auto sun = objectAt({-4.0f, 7.0f, 4.0f});
        sun->setDirectionalLight(std::make_shared<DirectionalLight>(glm::vec3(0.9f), glm::vec3(0.0f, -1.0f, 0.0f)));
        scene.add("sun", sun);
        scene.sky = sky;
    }

    static void SetUpTestSuite()
    {
        scratch = std::make_unique<ScratchDir>();
        const std::uint8_t colors[6][3] = {{255, 0, 0}, {0, 255, 0}, {255, 255, 255},
                                           {0, 0, 255}, {255, 0, 255}, {0, 255, 255}};
        std::vector<std::string> faces;
        for (int f = 0; f < 6; ++f) {
            faces.push_back(scratch->path("sky" + std::to_string(f) + ".png"));
            writePng(faces.back(), Image{1, 1, {colors[f][0], colors[f][1], colors[f][2], 255}});
        }
        sky = std::make_shared<Skybox>(faces);
    }

    static void TearDownTestSuite()
    {
        sky.reset();
        scratch.reset();
    }

    // A 2 x 2 texture of four colours.
    static std::shared_ptr<MaterialTexture> checkerTexture(const std::string& name, int type)
    {
        const std::string file = scratch->path(name + ".png");
        writePng(file, Image{2, 2, {250, 40, 40, 255, 40, 200, 90, 255, 30, 60, 220, 255, 240, 240, 240, 255}});
        return std::make_shared<MaterialTexture>(file, type);
    }

    void addPointLight(glm::vec3 position, glm::vec3 color)
    {
        auto lamp = objectAt(position);
        lamp->setPointLight(std::make_shared<PointLight>(color, glm::vec3(1.0f, 0.2f, 0.05f)));
        scene.add("point " + std::to_string(scene.pointLights.size()), lamp);
    }

    void addSpotLight(glm::vec3 position)
    {
        auto lamp = objectAt(position);
        lamp->setSpotLight(std::make_shared<SpotLight>(glm::vec3(1.0f, 0.9f, 0.7f), glm::vec3(1.0f, 0.1f, 0.02f),
                                                       glm::vec3(0.0f, -1.0f, 0.0f), 0.95f, 0.85f));
        scene.add("spot " + std::to_string(scene.spotLights.size()), lamp);
    }

    // Both images of the scene frame buffer that is bound, as floats.
    static std::vector<float> readSceneImages()
    {
        std::vector<float> pixels;
        for (GLenum attachment : {GL_COLOR_ATTACHMENT0, GL_COLOR_ATTACHMENT1}) {
            std::vector<float> image(size * size * 4);
            glReadBuffer(attachment);
            glReadPixels(0, 0, size, size, GL_RGBA, GL_FLOAT, image.data());
            pixels.insert(pixels.end(), image.begin(), image.end());
        }
        glReadBuffer(GL_COLOR_ATTACHMENT0);
        return pixels;
    }

    // The lit pass as the renderer draws it, with the variants.
    std::vector<float> renderWithVariants()
    {
        // The shadow pass leaves the window's viewport behind it.
        renderer.renderShadows(scene, 0.0f);
        SmallViewport viewport(size, size);
        renderer.renderObjects(scene, 0.0f);
        std::vector<float> pixels = readSceneImages();
        PostProcessing::getSceneFrameBuffer()->unbind();
        return pixels;
    }

    // The same objects drawn again with the general program, which the renderer has
    // just sent this frame's lights and view.
    std::vector<float> renderWithGeneralProgram()
    {
        SmallViewport viewport(size, size);
        PostProcessing::getSceneFrameBuffer()->bind();
        ShaderLibrary::use("DefaultShader");
        ShadowMapping::bindShadowMap();
        sky->bindForReflection();
        for (const auto& [name, object] : scene.objects)
            if (object != scene.camera)
                object->draw();
        std::vector<float> pixels = readSceneImages();
        PostProcessing::getSceneFrameBuffer()->unbind();
        return pixels;
    }

    static std::unique_ptr<ScratchDir> scratch;
    static std::shared_ptr<Skybox> sky;
    Scene scene;
    std::shared_ptr<SceneObject> box;
    SceneRenderer renderer;
};

std::unique_ptr<ScratchDir> ShaderVariantsTest::scratch;
std::shared_ptr<Skybox> ShaderVariantsTest::sky;

// The names of the variants built while `log` listened, in order.
std::vector<std::string> builtVariants(const LogCapture& log)
{
    const std::string prefix = "Built shader program ";
    std::vector<std::string> names;
    for (const std::string& message : log.messages())
        if (message.rfind(prefix, 0) == 0)
            names.push_back(message.substr(prefix.size(), message.find(" in ") - prefix.size()));
    return names;
}

// Each variant compiles only what its material and lights use; what it draws must be
// what the general program, which decides all of it at run time, draws.
TEST_F(ShaderVariantsTest, EveryVariantDrawsWhatTheGeneralProgramDraws)
{
    struct Feature {
        const char* name;
        void (*apply)(Material& material, ShaderVariantsTest& test);
    };
    const Feature features[] = {
        {"plain colour", [](Material&, ShaderVariantsTest&) {}},
        {"textured", [](Material& m, ShaderVariantsTest&) { m.addTexture(checkerTexture("diffuse", 0)); }},
        {"textured with a specular map",
         [](Material& m, ShaderVariantsTest&) {
             m.addTexture(checkerTexture("diffuse", 0));
             m.addTexture(checkerTexture("specular", 1));
         }},
        {"reflective", [](Material& m, ShaderVariantsTest&) { m.isReflective = true; }},
        {"refractive", [](Material& m, ShaderVariantsTest&) { m.isRefractive = true; }},
        {"reflective and refractive",
         [](Material& m, ShaderVariantsTest&) { m.isReflective = m.isRefractive = true; }},
        {"emissive, blooming", [](Material& m, ShaderVariantsTest&) { m.emission = glm::vec3(2.0f, 1.5f, 0.2f); }},
        {"shininess 5, an odd exponent", [](Material& m, ShaderVariantsTest&) { m.alpha = 5.0f; }},
        {"shininess 7.5, read at run time", [](Material& m, ShaderVariantsTest&) { m.alpha = 7.5f; }},
    };
    struct Lights {
        int points;
        int spots;
    };
    for (const Lights lights : {Lights{0, 0}, Lights{1, 0}, Lights{2, 1}}) {
        for (int i = static_cast<int>(scene.pointLights.size()); i < lights.points; ++i)
            addPointLight({1.5f - 3.0f * i, 1.5f, 1.5f}, {1.0f, 0.8f - 0.3f * i, 0.6f});
        for (int i = static_cast<int>(scene.spotLights.size()); i < lights.spots; ++i)
            addSpotLight({0.5f, 3.0f, 0.5f});
        for (const Feature& feature : features) {
            SCOPED_TRACE(testing::Message() << feature.name << ", " << lights.points << " point and "
                                            << lights.spots << " spot lights");
            auto material = plainMaterial();
            feature.apply(*material, *this);
            box->getMesh(0)->setMaterial(material);

            const std::vector<float> variant = renderWithVariants();
            const std::vector<float> general = renderWithGeneralProgram();
            float largest = 0.0f;
            for (std::size_t i = 0; i < variant.size(); ++i)
                largest = std::max(largest, std::abs(variant[i] - general[i]) / std::max(1.0f, std::abs(general[i])));
            // Linear colours, before tone mapping: the variants decode constant colours
            // on the CPU and interpolate shadow map positions, which round differently.
            EXPECT_LT(largest, 2e-3f);
            EXPECT_GT(*std::max_element(variant.begin(), variant.end()), 0.0f);
        }
    }
}

// Changing a material's feature or the scene's lights picks another variant; one that
// was built before is used again, never built twice.
TEST_F(ShaderVariantsTest, EachFeatureSetAndLightCountIsBuiltOnce)
{
    LogCapture log;
    const auto frame = [&] { renderWithVariants(); };
    frame();
    frame();
    box->getMesh(0)->getMaterial()->isReflective = true;
    frame();
    box->getMesh(0)->getMaterial()->isReflective = false;
    frame();
    addPointLight({1.0f, 2.0f, 1.0f}, glm::vec3(1.0f));
    frame();
    addSpotLight({0.0f, 3.0f, 0.0f});
    box->getMesh(0)->getMaterial()->isRefractive = true;
    box->getMesh(0)->getMaterial()->emission = glm::vec3(1.0f);
    frame();
    frame();

    EXPECT_EQ(builtVariants(log), (std::vector<std::string>{
                                      "DefaultShader[0P0S Ns24 USE_INSTANCING]",
                                      "DefaultShader[depth only USE_INSTANCING]",
                                      "ShadowMappingShader[USE_INSTANCING]",
                                      "DefaultShader[0P0S Ns24 REFLECTIVE USE_INSTANCING]",
                                      "DefaultShader[1P0S Ns24 USE_INSTANCING]",
                                      "DefaultShader[1P1S Ns24 USE_INSTANCING]",
                                      "DefaultShader[1P1S Ns24 REFRACTIVE EMISSIVE USE_INSTANCING]",
                                  }));
    EXPECT_EQ(renderer.variants().size(), 6u);
}

TEST_F(ShaderVariantsTest, LightCountsBeyondTheProgramsArraysShareTheLargestVariant)
{
    ShaderVariants variants("DefaultShader");
    EXPECT_EQ(variants.nameOf({textured | specularMap, 12, 3}), "DefaultShader[8P3S TEXTURED SPECULAR_MAP]");
    EXPECT_EQ(&variants.get({0, 12, 0}), &variants.get({0, 8, 0}));
    EXPECT_EQ(variants.size(), 1u);
}

// Only a whole exponent the program can raise by squaring is compiled in; any other is
// left to the uniform, as the general program reads it.
TEST(ShaderVariantsShininess, OnlyAWholeShininessIsCompiledIn)
{
    const std::pair<float, int> cases[] = {
        {32.0f, 32}, {1.0f, 1}, {0.0f, 1}, {-4.0f, 1}, {1023.0f, 1023}, {1024.0f, 0}, {7.5f, 0}, {NAN, 0},
    };
    for (const auto& [alpha, compiled] : cases)
        EXPECT_EQ(ShaderVariants::shininessOf(alpha), compiled) << alpha;
    ShaderVariants variants("DefaultShader");
    EXPECT_EQ(variants.nameOf({emissive, 1, 0, 32}), "DefaultShader[1P0S Ns32 EMISSIVE]");
    EXPECT_EQ(ShaderVariants::definesOf({0, 1, 0, 2000}).find("SHININESS"), std::string::npos);
}

// A feature bit that no define stands for is logged, and its variant kept apart from
// the one without it rather than silently sharing it.
TEST_F(ShaderVariantsTest, AFeatureBitNobodyKnowsIsLoggedAndKept)
{
    LogCapture log;
    ShaderVariants variants("DefaultShader");
    constexpr std::uint32_t unknown = 1u << 31;
    EXPECT_EQ(variants.nameOf({textured | unknown, 1, 0}), "DefaultShader[1P0S TEXTURED 0x80000000]");
    EXPECT_NE(&variants.get({textured | unknown, 1, 0}), &variants.get({textured, 1, 0}));
    const auto& messages = log.messages();
    EXPECT_EQ(std::count(messages.begin(), messages.end(),
                         "Shader program DefaultShader[1P0S TEXTURED 0x80000000] asks for material features 0x80000000 "
                         "that no define stands for; built without them"),
              1);
}

// A metallic-roughness material has no shininess and is always lit by the environment;
// a Phong one only where the scene has no sky.
TEST(ShaderVariantsKey, TheMetallicRoughnessModelIsLitByItsEnvironment)
{
    ShaderVariants variants("DefaultShader");
    EXPECT_EQ(variants.nameOf({metallicRoughness | baseColorMap | alphaMask, 1, 0, 32, false}),
              "DefaultShader[1P0S MATERIAL_METALLIC_ROUGHNESS MATERIAL_HAS_BASE_COLOR_MAP ALPHA_MASK]");
    const std::string defines = ShaderVariants::definesOf({metallicRoughness, 0, 0, 32});
    EXPECT_NE(defines.find("#define USE_IBL\n"), std::string::npos);
    EXPECT_EQ(defines.find("SHININESS"), std::string::npos);
    EXPECT_EQ(variants.nameOf({textured, 0, 0, 32, true}), "DefaultShader[0P0S Ns32 TEXTURED USE_IBL]");
    EXPECT_EQ(ShaderVariants::definesOf({textured, 0, 0, 32}).find("USE_IBL"), std::string::npos);
}

// Vertex features name and define the vertex stage's code alone: the lit variants, the
// pre-pass and the shadow program each take them on top of what they had, a still mesh
// keeps the names (and programs) it had, and a bit nobody knows is logged and kept.
TEST_F(ShaderVariantsTest, VertexFeaturesSelectTheVertexStage)
{
    struct Case {
        std::uint8_t vertexFeatures;
        const char* lit;
        const char* depthOnly;
        const char* shadow;
        std::vector<const char*> defines;
    };
    const Case cases[] = {
        {0, "DefaultShader[1P0S TEXTURED]", "DefaultShader[depth only]", "ShadowMappingShader", {}},
        {ShaderVariants::skinning, "DefaultShader[1P0S TEXTURED USE_SKINNING]", "DefaultShader[depth only USE_SKINNING]",
         "ShadowMappingShader[USE_SKINNING]", {"USE_SKINNING"}},
        {ShaderVariants::morphing, "DefaultShader[1P0S TEXTURED USE_MORPHING]", "DefaultShader[depth only USE_MORPHING]",
         "ShadowMappingShader[USE_MORPHING]", {"USE_MORPHING"}},
        {ShaderVariants::skinning | ShaderVariants::morphing, "DefaultShader[1P0S TEXTURED USE_MORPHING USE_SKINNING]",
         "DefaultShader[depth only USE_MORPHING USE_SKINNING]", "ShadowMappingShader[USE_MORPHING USE_SKINNING]",
         {"USE_MORPHING", "USE_SKINNING"}},
        {1u << 5, "DefaultShader[1P0S TEXTURED vertex 0x20]", "DefaultShader[depth only vertex 0x20]",
         "ShadowMappingShader[vertex 0x20]", {}},
    };
    ShaderVariants lit("DefaultShader");
    ShaderVariants shadow("ShadowMappingShader");
    for (const Case& c : cases) {
        SCOPED_TRACE(c.lit);
        LogCapture log;
        const ShaderVariants::Key key{textured, 1, 0, 0, false, c.vertexFeatures};
        EXPECT_EQ(lit.nameOf(key), c.lit);
        EXPECT_EQ(lit.get(key).name, c.lit);
        EXPECT_EQ(lit.depthOnly(c.vertexFeatures).name, c.depthOnly);
        const ShaderVariants::Variant& shadowVariant = shadow.withVertexFeatures(c.vertexFeatures);
        EXPECT_EQ(shadowVariant.name, c.shadow);
        EXPECT_TRUE(shadowVariant.shader);
        std::string expected = ShaderVariants::definesOf({textured, 1, 0});
        for (const char* define : c.defines)
            expected += std::string("#define ") + define + "\n";
        EXPECT_EQ(ShaderVariants::definesOf(key), expected);
        const auto& messages = log.messages();
        const std::string unknown = std::string("Shader program ") + c.lit +
                                    " asks for vertex features 0x20 that no define stands for; built without them";
        EXPECT_EQ(std::count(messages.begin(), messages.end(), unknown), c.vertexFeatures == (1u << 5) ? 1 : 0);
    }
    EXPECT_EQ(shadow.withVertexFeatures(0).shader, ShaderLibrary::get("ShadowMappingShader"));
    EXPECT_NE(&lit.get({textured, 1, 0}), &lit.get({textured, 1, 0, 0, false, ShaderVariants::skinning}));
}

// F5 and a changed file rebuild every program of the library, the variants with them.
TEST_F(ShaderVariantsTest, ReloadingRebuildsEveryVariant)
{
    box->getMesh(0)->getMaterial()->isReflective = true;
    renderWithVariants();
    const char* names[] = {"DefaultShader[0P0S Ns24 USE_INSTANCING]", "DefaultShader[0P0S Ns24 REFLECTIVE USE_INSTANCING]"};
    std::map<std::string, GLuint> before;
    for (const char* name : names)
        before[name] = ShaderLibrary::get(name)->getProgramId();

    ShaderLibrary::reload();
    for (const char* name : names)
        EXPECT_NE(ShaderLibrary::get(name)->getProgramId(), before[name]) << name;
    const std::vector<float> reloaded = renderWithVariants();
    EXPECT_GT(*std::max_element(reloaded.begin(), reloaded.end()), 0.0f);
}

// Two boxes of one size at one place tie in depth everywhere: the one the scene lists
// first shows, as when each mesh was drawn over the ones before it. The depth test is
// left as the other passes expect it.
TEST_F(ShaderVariantsTest, WhereSurfacesTieTheFirstInTheSceneShows)
{
    scene.objects.clear();
    scene.add("camera", scene.camera);
    const auto colored = [](glm::vec3 color) {
        auto material = std::make_shared<Material>(glm::vec3(1.0f, 0.0f, 0.0f), 1.0f, glm::vec3(0.0f));
        material->emission = color;
        return boxAt({0.0f, 2.0f, 0.0f}, glm::vec3(2.0f), material);
    };
    scene.add("red", colored({1.0f, 0.0f, 0.0f}));
    scene.add("green", colored({0.0f, 1.0f, 0.0f}));
    const bool redFirst = scene.objects.begin()->first == "red" ||
                          (scene.objects.begin()->first == "camera" && std::next(scene.objects.begin())->first == "red");

    const std::vector<float> pixels = renderWithVariants();
    const std::size_t centre = (size / 2 * size + size / 2) * 4;
    EXPECT_GT(pixels[centre + (redFirst ? 0 : 1)], 0.5f);
    EXPECT_EQ(pixels[centre + (redFirst ? 1 : 0)], 0.0f);

    GLint depthFunc = 0;
    GLboolean depthWrites = GL_FALSE;
    GLboolean colorWrites[4] = {};
    glGetIntegerv(GL_DEPTH_FUNC, &depthFunc);
    glGetBooleanv(GL_DEPTH_WRITEMASK, &depthWrites);
    glGetBooleanv(GL_COLOR_WRITEMASK, colorWrites);
    EXPECT_EQ(depthFunc, GL_LESS);
    EXPECT_EQ(depthWrites, GL_TRUE);
    EXPECT_EQ(std::count(colorWrites, colorWrites + 4, GL_TRUE), 4);
}

} // namespace
