#include "Viewer.h"

#include "core/App.h"

// Before anything that includes GLFW: it brings GLEW's GL header.
#include "GlTest.h"
#include "FakeInput.h"
#include "Picture.h"
#include "ScratchDir.h"

#include <glm/glm.hpp>

#include <cstdlib>
#include <sstream>
#include <string>

using namespace ZarvoLight;
using namespace ZarvoViewer;

namespace {

// Adds an axis-aligned box from `min` to `max` to an OBJ text, one normal per face and
// each face counter-clockwise seen from outside.
void addBox(std::ostringstream& obj, int& vertexCount, glm::vec3 min, glm::vec3 max)
{
    for (int axis = 0; axis < 3; ++axis)
        for (const float sign : {-1.0f, 1.0f}) {
            glm::vec3 normal(0.0f);
            normal[axis] = sign;
            const int u = (axis + 1) % 3;
            const int v = (axis + 2) % 3;
            glm::vec3 corners[4];
            const float uv[4][2] = {{0, 0}, {1, 0}, {1, 1}, {0, 1}};
            for (int i = 0; i < 4; ++i) {
                corners[i][axis] = sign > 0.0f ? max[axis] : min[axis];
                corners[i][u] = uv[i][0] > 0.0f ? max[u] : min[u];
                corners[i][v] = uv[i][1] > 0.0f ? max[v] : min[v];
            }
            const bool outward = glm::dot(glm::cross(corners[1] - corners[0], corners[2] - corners[0]), normal) > 0.0f;
            obj << "vn " << normal.x << " " << normal.y << " " << normal.z << "\n";
            for (int i = 0; i < 4; ++i) {
                const glm::vec3& c = corners[outward ? i : 3 - i];
                obj << "v " << c.x << " " << c.y << " " << c.z << "\n";
            }
            const int n = vertexCount / 4 + 1;
            obj << "f";
            for (int i = 1; i <= 4; ++i)
                obj << " " << vertexCount + i << "//" << n;
            obj << "\n";
            vertexCount += 4;
        }
}

// A chair 116 units tall times `scale`: four legs, a seat and a back, standing on y = 10
// and off the origin, so that the viewer must move it. Orange, to stand out from the
// grey background and ground (chair.mtl).
std::string chairObj(float scale)
{
    std::ostringstream obj;
    obj << "mtllib chair.mtl\nusemtl Wood\n";
    int vertexCount = 0;
    const glm::vec3 offset(300.0f, 10.0f, -80.0f);
    const auto box = [&](glm::vec3 min, glm::vec3 max) {
        addBox(obj, vertexCount, (min + offset) * scale, (max + offset) * scale);
    };
    for (const float x : {0.0f, 41.0f})
        for (const float z : {0.0f, 41.0f})
            box({x, 0.0f, z}, {x + 4.0f, 45.0f, z + 4.0f});
    box({0.0f, 45.0f, 0.0f}, {45.0f, 50.0f, 45.0f});
    box({0.0f, 50.0f, 0.0f}, {45.0f, 116.0f, 5.0f});
    return obj.str();
}

Image readScreen()
{
    glBindFramebuffer(GL_READ_FRAMEBUFFER, 0);
    glReadBuffer(GL_BACK);
    const Window& window = App::get().getWindow();
    return readImage(window.getWidth(), window.getHeight());
}

bool differs(const Image& a, const Image& b, std::size_t pixel)
{
    // Beyond the dithering and the composite's edge smoothing.
    constexpr int threshold = 12;
    for (std::size_t channel = 0; channel < 3; ++channel)
        if (std::abs(int(a.rgba[pixel * 4 + channel]) - int(b.rgba[pixel * 4 + channel])) > threshold)
            return true;
    return false;
}

float luminance(const Image& image, std::size_t pixel)
{
    const std::uint8_t* p = &image.rgba[pixel * 4];
    return 0.2126f * p[0] + 0.7152f * p[1] + 0.0722f * p[2];
}

// The viewer's frame with only some of its stage: the model, the ground, both or neither.
Image frameWith(Viewer& viewer, bool model, bool ground)
{
    Scene& scene = viewer.getStage().getScene();
    scene.objects.erase("model");
    scene.objects.erase("ground");
    if (model)
        scene.add("model", viewer.getStage().getModel());
    if (ground)
        scene.add("ground", viewer.getStage().getGround());
    viewer.getStage().render(0.0f);
    return readScreen();
}

const char* chairMtl = "newmtl Wood\nKd 0.8 0.35 0.1\nKs 0.1 0.1 0.1\n";

struct Figures {
    // The larger of the shares of the frame's width and height that the model spans.
    float model = 0.0f;
    // The share of the frame's pixels: the ground's that the model's shadow darkens.
    float shadow = 0.0f;
    // Shadowed ground's brightness over the same ground lit, on average.
    float shadowDarkness = 1.0f;
};

Figures measure(Viewer& viewer)
{
    const Image empty = frameWith(viewer, false, false);
    const Image modelOnly = frameWith(viewer, true, false);
    const Image groundOnly = frameWith(viewer, false, true);
    const Image whole = frameWith(viewer, true, true);
    Figures figures;
    glm::ivec2 min(whole.width, whole.height);
    glm::ivec2 max(-1);
    std::size_t shadowPixels = 0;
    float shadowed = 0.0f;
    float lit = 0.0f;
    const std::size_t pixels = std::size_t(whole.width) * std::size_t(whole.height);
    for (std::size_t pixel = 0; pixel < pixels; ++pixel) {
        if (differs(modelOnly, empty, pixel)) {
            const glm::ivec2 at(int(pixel % std::size_t(whole.width)), int(pixel / std::size_t(whole.width)));
            min = glm::min(min, at);
            max = glm::max(max, at);
        } else if (differs(whole, groundOnly, pixel)) {
            ++shadowPixels;
            shadowed += luminance(whole, pixel);
            lit += luminance(groundOnly, pixel);
        }
    }
    const glm::vec2 span = glm::vec2(glm::max(max - min + 1, glm::ivec2(0))) / glm::vec2(whole.width, whole.height);
    figures.model = glm::max(span.x, span.y);
    figures.shadow = float(shadowPixels) / float(pixels);
    figures.shadowDarkness = lit > 0.0f ? shadowed / lit : 1.0f;
    return figures;
}

using ViewerPictureTest = GlTest;

// The same chair in centimetres and in tens of micrometres: framed alike, spanning a fair
// part of the frame, with its shadow on the ground beside it.
TEST_F(ViewerPictureTest, FramesAModelOfAnySizeWithItsShadow)
{
    FakeInput input;
    ScratchDir scratch;
    scratch.write("chair.mtl", chairMtl);
    Figures figures[2];
    const float scales[2] = {1.0f, 0.001f};
    for (int i = 0; i < 2; ++i) {
        SCOPED_TRACE(testing::Message() << "scale " << scales[i]);
        Viewer viewer;
        ASSERT_TRUE(viewer.open(scratch.write("chair" + std::to_string(i) + ".obj", chairObj(scales[i]))));
        figures[i] = measure(viewer);
        EXPECT_GE(figures[i].model, 0.2f);
        EXPECT_LE(figures[i].model, 0.7f);
        // A shadow of some size next to the chair, clearly darker than the lit ground.
        EXPECT_GE(figures[i].shadow, 0.01f);
        EXPECT_LE(figures[i].shadowDarkness, 0.7f);
    }
    EXPECT_NEAR(figures[0].model, figures[1].model, 0.01f);
    EXPECT_NEAR(figures[0].shadow, figures[1].shadow, 0.01f);
}

} // namespace
