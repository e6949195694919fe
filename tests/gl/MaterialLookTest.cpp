#include "effects/PostProcessing.h"
#include "effects/ShadowMapping.h"
#include "effects/Skybox.h"
#include "renderer/MaterialTexture.h"
#include "renderer/ShaderLibrary.h"
#include "scene/Material.h"
#include "scene/Mesh.h"
#include "scene/MeshBuilders.h"
#include "scene/SceneObject.h"

#include "GlTest.h"
#include "Picture.h"
#include "ScratchDir.h"

#include <glm/gtc/matrix_transform.hpp>

#include <cmath>

using namespace ZarvoLight;

namespace {

// The bloom threshold the application starts with.
const glm::vec3 luminance(0.2126f, 0.7152f, 0.0722f);

// What "DefaultShader" makes of a material: a 4 x 4 square facing up, seen from
// straight above, lit by one white point light 2 units above its centre that fades by
// nothing; the sun is dark and the sky is a cube of six plain colours.
class MaterialLookTest : public GlTest {
protected:
    static constexpr int size = 16;
    static constexpr float halfView = 2.0f;

    static void SetUpTestSuite()
    {
        scratch = std::make_unique<ScratchDir>();
        const char* names[] = {"right", "left", "top", "bottom", "back", "front"};
        const std::uint8_t colors[6][3] = {{255, 0, 0}, {0, 255, 0}, {255, 255, 255},
                                           {0, 0, 255}, {255, 0, 255}, {0, 255, 255}};
        std::vector<std::string> faces;
        for (int f = 0; f < 6; ++f) {
            faces.push_back(scratch->path(std::string(names[f]) + ".png"));
            writePng(faces.back(), Image{1, 1, {colors[f][0], colors[f][1], colors[f][2], 255}});
        }
        sky = std::make_unique<Skybox>(faces);
    }

    static void TearDownTestSuite()
    {
        sky.reset();
        scratch.reset();
    }

    // A diffuse texture of one colour.
    static std::shared_ptr<MaterialTexture> plainTexture(const std::string& name, glm::ivec3 color)
    {
        const std::string file = scratch->path(name + ".png");
        Image image{2, 2, {}};
        for (int i = 0; i < 4; ++i)
            image.rgba.insert(image.rgba.end(), {std::uint8_t(color.r), std::uint8_t(color.g), std::uint8_t(color.b), 255});
        writePng(file, image);
        return std::make_shared<MaterialTexture>(file, 0);
    }

    // Without ambient light: a lit point's colour is diffuse plus specular.
    static std::shared_ptr<Material> material(glm::vec3 color, float specular = 0.0f)
    {
        return std::make_shared<Material>(glm::vec3(0.0f, 1.0f, specular), 32.0f, color);
    }

    // The scene pass's two images at pixel (x, y): the colour and the part that blooms.
    struct Pixel {
        glm::vec3 color;
        glm::vec3 bright;
    };

    static Pixel render(const std::shared_ptr<Material>& surface, int x = size / 2, int y = size / 2,
                        glm::vec3 bloomThreshold = luminance)
    {
        auto square = std::make_shared<SceneObject>(glm::vec3(0.0f, -0.05f, 0.0f), glm::vec3(0.0f), glm::vec3(1.0f));
        auto mesh = std::make_shared<Mesh>(createBox(2 * halfView, 0.1f, 2 * halfView));
        mesh->setMaterial(surface);
        square->addMesh(mesh);

        SmallViewport viewport(size, size);
        PostProcessing::getSceneFrameBuffer()->bind();
        ShaderLibrary::use("DefaultShader");
        ShadowMapping::bindShadowMap();
        sky->bindForReflection();
        const auto shader = ShaderLibrary::activeShader();
        const glm::vec3 eye(0.0f, 10.0f, 0.0f);
        shader->setMat4("u_ViewMatrix", glm::lookAt(eye, glm::vec3(0.0f), glm::vec3(0.0f, 0.0f, -1.0f)));
        shader->setMat4("u_ProjectionMatrix", glm::ortho(-halfView, halfView, -halfView, halfView, 1.0f, 20.0f));
        // Everything lies beyond the shadow map's far plane, so nothing is shadowed.
        shader->setMat4("u_LightViewProjectionMatrix", glm::translate(glm::mat4(1.0f), glm::vec3(0.0f, 0.0f, 5.0f)));
        shader->setVec3("u_CameraPos", eye);
        shader->setVec3("controls.bloomThreshold", bloomThreshold);
        shader->setVec3("dirL.color", glm::vec3(0.0f));
        shader->setInt("NR_POINT_LIGHTS", 1);
        shader->setInt("NR_SPOT_LIGHTS", 0);
        shader->setVec3("pointL[0].color", glm::vec3(1.0f));
        shader->setVec3("pointL[0].position", glm::vec3(0.0f, 2.0f, 0.0f));
        shader->setVec3("pointL[0].attenuation", glm::vec3(1.0f, 0.0f, 0.0f));
        square->update(0.0f);

        Pixel pixel{};
        for (GLenum attachment : {GL_COLOR_ATTACHMENT0, GL_COLOR_ATTACHMENT1}) {
            glReadBuffer(attachment);
            const Rgba value = readPixel(x, y);
            (attachment == GL_COLOR_ATTACHMENT0 ? pixel.color : pixel.bright) = {value.r, value.g, value.b};
        }
        glReadBuffer(GL_COLOR_ATTACHMENT0);
        PostProcessing::getSceneFrameBuffer()->unbind();
        return pixel;
    }

    static std::unique_ptr<ScratchDir> scratch;
    static std::unique_ptr<Skybox> sky;
};

std::unique_ptr<ScratchDir> MaterialLookTest::scratch;
std::unique_ptr<Skybox> MaterialLookTest::sky;

glm::vec3 toLinear(glm::vec3 encoded)
{
    return glm::pow(encoded, glm::vec3(2.2f));
}

// Straight under the light the diffuse factor is 1, so a lit texel shows as itself.
TEST_F(MaterialLookTest, ATextureShowsAsAuthoredUnderAWhiteColourAndTheColourTintsIt)
{
    const glm::vec3 brown = glm::vec3(92, 82, 54) / 255.0f;
    const auto texture = plainTexture("brown", {92, 82, 54});
    struct Case {
        const char* name;
        glm::vec3 color;
        glm::vec3 expected;
    };
    const Case cases[] = {
        {"white: the texture unchanged", glm::vec3(1.0f), brown},
        {"Kd 0.8 darkens it and keeps its hue", glm::vec3(0.8f), 0.8f * brown},
        {"a coloured Kd tints it", glm::vec3(1.0f, 0.5f, 0.25f), brown * glm::vec3(1.0f, 0.5f, 0.25f)},
    };
    for (const Case& c : cases) {
        auto surface = material(c.color);
        surface->addTexture(texture);
        const glm::vec3 actual = render(surface).color;
        for (int i = 0; i < 3; ++i)
            // Half-float targets and a texel sampled between its 8-bit neighbours.
            EXPECT_NEAR(actual[i], toLinear(c.expected)[i], 0.01f * toLinear(c.expected)[i] + 1e-3f)
                << c.name << " channel " << i;
    }
}

// The specular factor scales the highlight and nothing else: from Ks 0.5 to 1 a point
// brightens by what it brightened from 0 to 0.5. (Our own lamps once glowed at Ks 1.)
TEST_F(MaterialLookTest, ASpecularFactorOfOneAddsOnlyItsHighlight)
{
    const glm::vec3 red(0.54f, 0.03f, 0.43f);
    for (int x : {size / 2, size / 2 + 3}) {
        const glm::vec3 none = render(material(red, 0.0f), x).color;
        const glm::vec3 half = render(material(red, 0.5f), x).color;
        const glm::vec3 full = render(material(red, 1.0f), x).color;
        for (int i = 0; i < 3; ++i) {
            EXPECT_GT(half[i], none[i]) << x;
            // Half floats.
            EXPECT_NEAR(full[i] - half[i], half[i] - none[i], 2e-3f * full[i]) << "pixel " << x << " channel " << i;
        }
    }
}

// Emission adds to the colour, so the bright image gets what passes the threshold.
TEST_F(MaterialLookTest, EmissionBloomsWhereTheThresholdLetsItThrough)
{
    struct Case {
        const char* name;
        glm::vec3 emission;
        glm::vec3 threshold;
        bool blooms;
    };
    const glm::vec3 dark(0.05f);
    const Case cases[] = {
        {"no emission: nothing passes", glm::vec3(0.0f), luminance, false},
        {"Ke of white passes the luminance threshold", glm::vec3(1.0f), luminance, true},
        {"a tenth of the weights keeps it out", glm::vec3(1.0f), 0.1f * luminance, false},
        {"doubled weights let a dim Ke through", glm::vec3(0.75f), 2.0f * luminance, true},
    };
    for (const Case& c : cases) {
        auto surface = material(dark);
        surface->emission = c.emission;
        const Pixel pixel = render(surface, size / 2, size / 2, c.threshold);
        const glm::vec3 expected = toLinear(dark) + toLinear(c.emission);
        // Half floats.
        EXPECT_NEAR(pixel.color.g, expected.g, 0.01f * expected.g + 1e-4f) << c.name;
        EXPECT_EQ(pixel.bright, c.blooms ? pixel.color : glm::vec3(0.0f)) << c.name;
    }
}

// Straight down, the mirrored sky is the white top face and the sky seen through the
// surface the blue bottom face. With both, the mirrored share is ice's small head-on
// reflectance: mostly the bottom face, with a little of the top one.
TEST_F(MaterialLookTest, ReflectionAndRefractionEachShowAndMixWhenBothAreOn)
{
    struct Case {
        const char* name;
        bool reflective, refractive;
        glm::vec3 expected;
    };
    const glm::vec3 grey(0.5f);
    const glm::vec3 plain = toLinear(grey);
    const float headOn = 0.018f;
    const Case cases[] = {
        {"neither", false, false, plain},
        {"reflective: the top face", true, false, glm::vec3(1.0f)},
        {"refractive: the bottom face", false, true, glm::vec3(0.0f, 0.0f, 1.0f)},
        {"both", true, true, glm::mix(glm::vec3(0.0f, 0.0f, 1.0f), glm::vec3(1.0f), headOn)},
    };
    for (const Case& c : cases) {
        auto surface = material(grey);
        surface->isReflective = c.reflective;
        surface->isRefractive = c.refractive;
        const glm::vec3 actual = render(surface).color;
        for (int i = 0; i < 3; ++i)
            // Half floats.
            EXPECT_NEAR(actual[i], c.expected[i], 2e-3f) << c.name << " channel " << i;
    }
}

} // namespace
