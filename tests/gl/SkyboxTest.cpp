#include "effects/PostProcessing.h"
#include "effects/Skybox.h"
#include "renderer/RenderHub.h"

#include "GlTest.h"
#include "LogCapture.h"
#include "Picture.h"
#include "ScratchDir.h"

#include <glm/gtc/matrix_transform.hpp>

#include <array>
#include <filesystem>

using namespace ZarvoLight;

namespace {

struct Face {
    const char* file;
    glm::vec3 color; // 0 ... 1
};

// In the order the demo passes its faces: +X, -X, +Y, -Y, +Z, -Z.
const Face faces[] = {
    {"right.png", {1, 0, 0}}, {"left.png", {0, 1, 0}},  {"top.png", {0, 0, 1}},
    {"bottom.png", {1, 1, 0}}, {"back.png", {1, 0, 1}}, {"front.png", {0, 1, 1}},
};

// The six plain faces as PNG files in `dir`, face i `sizes[i]` texels square.
std::vector<std::string> writeFaces(const std::filesystem::path& dir, const std::array<int, 6>& sizes)
{
    std::vector<std::string> paths;
    for (std::size_t f = 0; f < 6; ++f) {
        const Face& face = faces[f];
        Image image{sizes[f], sizes[f], {}};
        for (int i = 0; i < sizes[f] * sizes[f]; ++i)
            image.rgba.insert(image.rgba.end(), {std::uint8_t(face.color.r * 255), std::uint8_t(face.color.g * 255),
                                                 std::uint8_t(face.color.b * 255), 255});
        paths.push_back((dir / face.file).string());
        writePng(paths.back(), image);
    }
    return paths;
}

// A sky box of six plain 4 x 4 faces, drawn into the lower-left 32 x 32 pixels of the
// scene frame buffer with a 90-degree square camera.
class SkyboxTest : public GlTest {
protected:
    static constexpr int size = 32;

    static void SetUpTestSuite()
    {
        const auto dir = std::filesystem::temp_directory_path() / "zarvo-skybox-test";
        skybox = std::make_unique<Skybox>(writeFaces(dir, {4, 4, 4, 4, 4, 4}));
    }

    static void TearDownTestSuite() { skybox.reset(); }

    // Draws the sky as seen from `eye` along `direction`; the target stays bound.
    static void drawLooking(glm::vec3 eye, glm::vec3 direction, glm::vec3 up = {0, 1, 0})
    {
        RenderHub::sharedUniformData->view = glm::lookAt(eye, eye + direction, up);
        RenderHub::sharedUniformData->projection =
            glm::perspective(glm::radians(90.0f), 1.0f, 0.1f, 200.0f);
        SmallViewport viewport(size, size);
        PostProcessing::getSceneFrameBuffer()->bind();
        skybox->draw();
    }

    static glm::vec3 centre()
    {
        const Rgba pixel = readPixel(size / 2, size / 2);
        return {pixel.r, pixel.g, pixel.b};
    }

    void TearDown() override
    {
        PostProcessing::getSceneFrameBuffer()->unbind();
        GlTest::TearDown();
    }

    static std::unique_ptr<Skybox> skybox;
};

std::unique_ptr<Skybox> SkyboxTest::skybox;

void expectColor(glm::vec3 actual, glm::vec3 expected, const char* what)
{
    for (int i = 0; i < 3; ++i)
        EXPECT_NEAR(actual[i], expected[i], 1.0f / 255.0f) << what << " channel " << i;
}

TEST_F(SkyboxTest, TurningChangesTheFaceAndMovingDoesNot)
{
    struct Case {
        const char* name;
        glm::vec3 eye;
        glm::vec3 direction;
        glm::vec3 up;
        glm::vec3 color;
    };
    const Case cases[] = {
        {"along -Z the front face", {0, 0, 0}, {0, 0, -1}, {0, 1, 0}, faces[5].color},
        {"far away along -Z still the front face", {500, -80, 300}, {0, 0, -1}, {0, 1, 0}, faces[5].color},
        {"along +Z the back face", {0, 0, 0}, {0, 0, 1}, {0, 1, 0}, faces[4].color},
        {"along +X the right face", {0, 0, 0}, {1, 0, 0}, {0, 1, 0}, faces[0].color},
        {"along -X the left face", {7, 3, -2}, {-1, 0, 0}, {0, 1, 0}, faces[1].color},
        {"up the top face", {0, 0, 0}, {0, 1, 0}, {0, 0, -1}, faces[2].color},
        {"down the bottom face", {0, 0, 0}, {0, -1, 0}, {0, 0, 1}, faces[3].color},
    };
    for (const Case& c : cases) {
        drawLooking(c.eye, c.direction, c.up);
        expectColor(centre(), c.color, c.name);
    }
}

// A cube map whose faces differ in size samples as black everywhere; the odd face is
// fitted to the first face's size instead, and the error names both sizes.
TEST_F(SkyboxTest, AFaceOfAnotherSizeIsLoggedAndTheSkyStillDraws)
{
    ScratchDir dir;
    const std::vector<std::string> paths = writeFaces(dir.path(), {4, 4, 8, 4, 3, 4});
    LogCapture errors(spdlog::level::err);
    Skybox uneven(paths);
    EXPECT_EQ(errors.messages(), (std::vector<std::string>{
                                     "Cubemap face " + paths[2] + " is 8 x 8, but the first face is 4 x 4: resized to it",
                                     "Cubemap face " + paths[4] + " is 3 x 3, but the first face is 4 x 4: resized to it"}));

    RenderHub::sharedUniformData->view = glm::lookAt(glm::vec3(0.0f), glm::vec3(0, 1, 0), glm::vec3(0, 0, -1));
    RenderHub::sharedUniformData->projection = glm::perspective(glm::radians(90.0f), 1.0f, 0.1f, 200.0f);
    SmallViewport viewport(size, size);
    PostProcessing::getSceneFrameBuffer()->bind();
    uneven.draw();
    expectColor(centre(), faces[2].color, "up, the resized top face");
}

TEST_F(SkyboxTest, MovingTheCameraLeavesThePictureUnchanged)
{
    const glm::vec3 direction = glm::normalize(glm::vec3(1.0f, 0.6f, -1.0f));
    drawLooking(glm::vec3(0.0f), direction);
    const Image atOrigin = readImage(size, size);
    drawLooking(glm::vec3(300.0f, -40.0f, 90.0f), direction);
    EXPECT_EQ(readImage(size, size).rgba, atOrigin.rgba);
    expectMatchesGolden(atOrigin, "skybox_corner");
}

TEST_F(SkyboxTest, DrawsBehindEverythingAndRestoresTheDepthFunction)
{
    // Depth cleared just short of the far plane stands for scene geometry everywhere.
    glClearDepth(0.999);
    drawLooking(glm::vec3(0.0f), glm::vec3(0.0f, 0.0f, -1.0f));
    glClearDepth(1.0);
    expectColor(centre(), glm::vec3(0.1f), "the cleared scene");

    GLint depthFunction = 0;
    glGetIntegerv(GL_DEPTH_FUNC, &depthFunction);
    EXPECT_EQ(depthFunction, GL_LESS);
}

} // namespace
