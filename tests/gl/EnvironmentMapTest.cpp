// Environments from HDR images: how they are read, where they are placed, and that
// their light keeps its energy.

#include "effects/EnvironmentMap.h"
#include "effects/PostProcessing.h"
#include "frame/SceneRenderer.h"
#include "renderer/Camera.h"
#include "renderer/HdrImage.h"
#include "scene/Material.h"
#include "scene/Mesh.h"
#include "scene/MeshBuilders.h"
#include "scene/Transform.h"

#include "GlTest.h"
#include "LogCapture.h"
#include "Picture.h"
#include "RadianceFile.h"
#include "ScratchDir.h"

#include <OpenEXR/ImfChannelList.h>
#include <OpenEXR/ImfFrameBuffer.h>
#include <OpenEXR/ImfHeader.h>
#include <OpenEXR/ImfOutputFile.h>
#include <glm/gtc/constants.hpp>

#include <cmath>
#include <string>
#include <vector>

using namespace ZarvoLight;

namespace {

constexpr int size = 64;

void writeExr(const std::string& path, int width, int height, const std::vector<float>& rgb)
{
    Imf::Header header(width, height);
    for (const char* name : {"R", "G", "B"})
        header.channels().insert(name, Imf::Channel(Imf::FLOAT));
    Imf::OutputFile file(path.c_str(), header);
    Imf::FrameBuffer frame;
    const char* names[3] = {"R", "G", "B"};
    for (int c = 0; c < 3; ++c)
        frame.insert(names[c], Imf::Slice(Imf::FLOAT, const_cast<char*>(reinterpret_cast<const char*>(rgb.data() + c)),
                                          3 * sizeof(float), 3 * sizeof(float) * width));
    file.setFrameBuffer(frame);
    file.writePixels(height);
}

// Markers 6 degrees wide on a dark grey: red on +X, green on +Y, blue on -Z, and yellow
// 30 degrees from +X towards -Z, which is left of +X seen from inside unless mirrored.
glm::vec3 marker(glm::vec3 direction)
{
    const float markerCosine = std::cos(glm::radians(6.0f));
    const glm::vec3 yellowAt(std::cos(glm::radians(30.0f)), 0.0f, -std::sin(glm::radians(30.0f)));
    const std::pair<glm::vec3, glm::vec3> markers[] = {
        {{1, 0, 0}, {4, 0, 0}}, {{0, 1, 0}, {0, 4, 0}}, {{0, 0, -1}, {0, 0, 4}}, {yellowAt, {4, 4, 0}}};
    for (const auto& [at, color] : markers)
        if (glm::dot(direction, at) > markerCosine)
            return color;
    return glm::vec3(0.05f);
}

std::shared_ptr<Material> roughWhite()
{
    auto material = std::make_shared<Material>(glm::vec3(0.0f, 1.0f, 0.0f), 32.0f, glm::vec3(1.0f));
    material->shading = ShadingModel::metallicRoughness;
    material->pbr.baseColorFactor = glm::vec4(1.0f);
    material->pbr.metallicFactor = 0.0f;
    material->pbr.roughnessFactor = 1.0f;
    return material;
}

class EnvironmentMapTest : public GlTest {
protected:
    // A camera at `position` turned by `rotation` (degrees: pitch, yaw), seeing `fov`
    // degrees across.
    void place(glm::vec3 position, glm::vec3 rotation, float fov = 90.0f)
    {
        auto camera = std::make_shared<SceneObject>(position, rotation, glm::vec3(1.0f));
        camera->setCamera(std::make_shared<Camera>(fov, 1.0f, 0.1f, 50.0f, camera->getTransform()));
        scene.add("camera", camera);
    }

    void addSphere(std::shared_ptr<Material> material)
    {
        auto object = std::make_shared<SceneObject>(glm::vec3(0.0f), glm::vec3(0.0f), glm::vec3(1.0f));
        auto mesh = std::make_shared<Mesh>(createSphere(64, 1.0f));
        mesh->setMaterial(std::move(material));
        object->addMesh(mesh);
        scene.add("sphere", object);
    }

    // The scene pass's colour and the background, linear, rows from the bottom.
    std::vector<glm::vec4> render()
    {
        renderer.renderShadows(scene, 0.0f);
        SmallViewport viewport(size, size);
        renderer.renderObjects(scene, 0.0f);
        renderer.drawSky(scene, 0.0f);
        std::vector<glm::vec4> pixels(size * size);
        glBindFramebuffer(GL_READ_FRAMEBUFFER, PostProcessing::getSceneFrameBuffer()->getId());
        glReadBuffer(GL_COLOR_ATTACHMENT0);
        glReadPixels(0, 0, size, size, GL_RGBA, GL_FLOAT, pixels.data());
        PostProcessing::getSceneFrameBuffer()->unbind();
        return pixels;
    }

    static glm::vec3 at(const std::vector<glm::vec4>& pixels, int x, int y) { return glm::vec3(pixels[y * size + x]); }

    ScratchDir scratch;
    Scene scene;
    SceneRenderer renderer;
};

// The furnace: a white rough sphere under radiance 1 from everywhere shows 1 everywhere,
// its rim included, where most of what it returns is reflected by the specular lobe.
TEST_F(EnvironmentMapTest, AWhiteRoughSphereUnderAUniformWhiteEnvironmentIsWhite)
{
    const std::string white = scratch.path("white.hdr");
    writeRadiance(white, 64, 32, [](int, int) { return glm::vec3(1.0f); });
    ASSERT_EQ(scene.setEnvironment(white), "");
    place({0.0f, 0.0f, 3.0f}, glm::vec3(0.0f), 45.0f);
    addSphere(roughWhite());
    const auto pixels = render();
    int sphere = 0;
    for (const glm::vec4& pixel : pixels) {
        if (pixel.a < 1.0f || glm::length(glm::vec3(pixel) - glm::vec3(0.1f)) < 1e-3f)
            continue;
        ++sphere;
        for (int c = 0; c < 3; ++c)
            ASSERT_NEAR(pixel[c], 1.0f, 0.02f);
    }
    // The sphere spans about 54 of the 64 pixels across.
    EXPECT_GT(sphere, 2000);
}

// The markers where Khronos puts them, in the background and in the light alike; a turn
// of 90 degrees (counter-clockwise seen from above) takes +X's marker to -Z.
TEST_F(EnvironmentMapTest, TheImageFacesAsKhronosPlacesItUnmirroredAndTurnsCounterClockwise)
{
    const std::string path = scratch.path("markers.hdr");
    writeRadiance(path, 512, 256, [](int x, int y) { return marker(texelDirection(x, y, 512, 256)); });
    ASSERT_EQ(scene.setEnvironment(path), "");
    scene.background.kind = Background::Kind::environment;
    const glm::vec3 red(4, 0, 0), green(0, 4, 0), blue(0, 0, 4), yellow(4, 4, 0);
    const int middle = size / 2;
    // Yaw 0 looks along -Z, 90 along -X; the yellow marker lies 30 degrees left of +X,
    // tan 30 of the half width from the middle.
    const int left = middle - int(std::lround(std::tan(glm::radians(30.0f)) * middle));
    struct View {
        const char* name;
        float rotation;
        glm::vec3 angles;
        glm::vec3 middleColor;
    };
    for (const View& view : {View{"+X", 0.0f, {0, -90, 0}, red}, View{"+Y", 0.0f, {89.5f, 0, 0}, green},
                             View{"-Z", 0.0f, {0, 0, 0}, blue}, View{"-Z turned by 90", 90.0f, {0, 0, 0}, red}}) {
        scene.environmentRotation = view.rotation;
        place(glm::vec3(0.0f), view.angles);
        const auto pixels = render();
        EXPECT_NEAR(glm::distance(at(pixels, middle, middle), view.middleColor), 0.0f, 0.05f) << view.name;
    }
    scene.environmentRotation = 0.0f;
    place(glm::vec3(0.0f), {0, -90, 0});
    EXPECT_NEAR(glm::distance(at(render(), left, middle), yellow), 0.0f, 0.05f) << "mirrored";

    // The light: a white sphere seen from +Z is redder on its right (facing +X's marker)
    // than on its left, and greener at its top (facing +Y's) than at its bottom.
    scene.background.kind = Background::Kind::color;
    addSphere(roughWhite());
    place({0.0f, 0.0f, 3.0f}, glm::vec3(0.0f), 45.0f);
    const auto lit = render();
    // The markers are small beside the grey all round: a third more, not several times.
    EXPECT_GT(at(lit, middle + 12, middle).r, 1.2f * at(lit, middle - 12, middle).r);
    EXPECT_GT(at(lit, middle, middle + 12).g, 1.2f * at(lit, middle, middle - 12).g);
}

// A sun of 100,000 in one texel, far above what half floats hold, on a dim uniform
// sky: its energy reaches the irradiance whole. The irradiance the lit program reads
// (the block's harmonics, and the sun it keeps apart from them) against a CPU
// integration of the image's cosine-weighted radiance, at normals all round the sun.
TEST_F(EnvironmentMapTest, ASunOfOneTexelKeepsItsEnergyInTheIrradiance)
{
    constexpr int width = 1024, height = 512, sunX = 300, sunY = 180;
    constexpr float sun = 100000.0f, sky = 0.5f;
    const std::string path = scratch.path("sun.exr");
    std::vector<float> rgb(std::size_t(width) * height * 3, sky);
    for (int c = 0; c < 3; ++c)
        rgb[(std::size_t(sunY) * width + sunX) * 3 + c] = sun;
    writeExr(path, width, height, rgb);
    ASSERT_EQ(scene.setEnvironment(path), "");

    // The block's layout (Environment.glsl): 9 harmonics, the levels, the orientation,
    // the sun's direction and its irradiance / pi.
    std::vector<glm::vec4> block(13);
    glBindBuffer(GL_UNIFORM_BUFFER, scene.environment->getLight().irradianceBuffer());
    glGetBufferSubData(GL_UNIFORM_BUFFER, 0, 13 * sizeof(glm::vec4), block.data());
    glBindBuffer(GL_UNIFORM_BUFFER, 0);
    auto engineIrradiance = [&](glm::vec3 n) {
        const double basis[9] = {0.282095, 0.488603 * n.y, 0.488603 * n.z, 0.488603 * n.x, 1.092548 * n.x * n.y,
                                 1.092548 * n.y * n.z, 0.315392 * (3.0 * n.z * n.z - 1.0), 1.092548 * n.x * n.z,
                                 0.546274 * (n.x * n.x - n.y * n.y)};
        double sum = 0.0;
        for (int k = 0; k < 9; ++k)
            sum += block[k].r * basis[k];
        return sum + block[12].r * std::max(0.0f, glm::dot(n, glm::vec3(block[11])));
    };
    auto cpuIrradiance = [&](glm::vec3 n) {
        double sum = 0.0;
        for (int y = 0; y < height; ++y) {
            const double solidAngle = glm::two_pi<double>() / width *
                                      (std::cos(glm::pi<double>() * y / height) - std::cos(glm::pi<double>() * (y + 1) / height));
            for (int x = 0; x < width; ++x)
                sum += rgb[(std::size_t(y) * width + x) * 3] * solidAngle *
                       std::max(0.0f, glm::dot(n, texelDirection(x, y, width, height)));
        }
        return sum / glm::pi<double>();
    };
    const glm::vec3 towardsSun = texelDirection(sunX, sunY, width, height);
    const glm::vec3 across = glm::normalize(glm::cross(towardsSun, glm::vec3(0.0f, 1.0f, 0.0f)));
    const double facing = cpuIrradiance(towardsSun);
    for (float degrees : {0.0f, 30.0f, 60.0f, 85.0f, 120.0f, 180.0f}) {
        const glm::vec3 n = std::cos(glm::radians(degrees)) * towardsSun + std::sin(glm::radians(degrees)) * across;
        EXPECT_NEAR(engineIrradiance(n), cpuIrradiance(n), 0.02 * facing) << degrees << " degrees from the sun";
    }
}

// An OpenEXR image of 32-bit floats keeps values half floats cannot hold.
TEST_F(EnvironmentMapTest, AnExrImageIsReadAtFullRange)
{
    const std::string path = scratch.path("range.exr");
    writeExr(path, 2, 1, {106000.0f, 0.5f, 0.25f, 1e-4f, 2.0f, 3.0f});
    const HdrImage::Read read = HdrImage::read(path);
    ASSERT_EQ(read.failure, "");
    EXPECT_EQ(read.image.rgb, (std::vector<float>{106000.0f, 0.5f, 0.25f, 1e-4f, 2.0f, 3.0f}));
}

// A file that is no HDR image is refused with a reason and a log line naming it; the
// environment lighting the scene stays.
TEST_F(EnvironmentMapTest, AFileThatIsNoHdrImageIsRefusedAndTheEnvironmentStays)
{
    const std::string good = scratch.path("good.hdr");
    writeRadiance(good, 8, 4, [](int, int) { return glm::vec3(0.5f); });
    ASSERT_EQ(scene.setEnvironment(good), "");
    const auto lit = scene.environment;

    const std::string text = scratch.write("notes.hdr", "not an image\n");
    const std::string truncated = scratch.write("cut.exr", std::string("\x76\x2f\x31\x01", 4) + "broken");
    struct Case {
        std::string path;
        std::string failure;
    };
    for (const Case& c : {Case{scratch.path("missing.exr"), "no such file"},
                          Case{scratch.path().string(), "is not a file"},
                          Case{text, "is not a Radiance HDR or OpenEXR image"},
                          Case{truncated, "is not a readable OpenEXR image"}}) {
        LogCapture log;
        const std::string failure = scene.setEnvironment(c.path);
        EXPECT_EQ(failure.substr(0, c.failure.size()), c.failure) << c.path;
        EXPECT_TRUE(log.contains("Environment image failed to load at path: " + c.path + ": " + failure)) << c.path;
        EXPECT_EQ(scene.environment, lit);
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
