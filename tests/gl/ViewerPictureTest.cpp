#include "EnvironmentPanel.h"
#include "StagingOptions.h"
#include "Viewer.h"

#include "core/App.h"
#include "frame/ModelStage.h"
#include "renderer/OrbitController.h"
#include "renderer/RenderHub.h"
#include "renderer/ShaderLibrary.h"
#include "scene/Material.h"
#include "scene/Mesh.h"
#include "scene/MeshBuilders.h"
#include "scene/SceneObject.h"
#include "scene/Transform.h"

// Before anything that includes GLFW: it brings GLEW's GL header.
#include "GlTest.h"
#include "FakeInput.h"
#include "GlmAssertions.h"
#include "Picture.h"
#include "RadianceFile.h"
#include "ScratchDir.h"

#include <glm/glm.hpp>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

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

// Beyond the dithering and the composite's edge smoothing.
constexpr int visible = 12;

bool differs(const Image& a, const Image& b, std::size_t pixel, int threshold = visible)
{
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

// The twelve triangles of an axis-aligned box, counter-clockwise seen from outside, as
// STL facets.
void addBox(std::ostringstream& stl, glm::vec3 min, glm::vec3 max)
{
    for (int axis = 0; axis < 3; ++axis)
        for (const float sign : {-1.0f, 1.0f}) {
            const int u = (axis + 1) % 3;
            const int v = (axis + 2) % 3;
            glm::vec3 corners[4];
            const int square[4][2] = {{0, 0}, {1, 0}, {1, 1}, {0, 1}};
            for (int i = 0; i < 4; ++i) {
                corners[i][axis] = sign > 0.0f ? max[axis] : min[axis];
                corners[i][u] = square[i][0] ? max[u] : min[u];
                corners[i][v] = square[i][1] ? max[v] : min[v];
            }
            glm::vec3 normal(0.0f);
            normal[axis] = sign;
            const bool outward = glm::dot(glm::cross(corners[1] - corners[0], corners[2] - corners[0]), normal) > 0.0f;
            const int triangles[2][3] = {{0, 1, 2}, {0, 2, 3}};
            for (const auto& triangle : triangles) {
                stl << "facet normal " << normal.x << " " << normal.y << " " << normal.z << "\nouter loop\n";
                for (int k = 0; k < 3; ++k) {
                    const glm::vec3& c = corners[outward ? triangle[k] : triangle[2 - k]];
                    stl << "vertex " << c.x << " " << c.y << " " << c.z << "\n";
                }
                stl << "endloop\nendfacet\n";
            }
        }
}

std::string stlOf(std::initializer_list<std::pair<glm::vec3, glm::vec3>> boxes)
{
    std::ostringstream stl;
    stl << "solid boxes\n";
    for (const auto& [min, max] : boxes)
        addBox(stl, min, max);
    stl << "endsolid boxes\n";
    return stl.str();
}

// A tower 1 x 1 x 10 standing on +Z, as a Z-up tool writes it, off the origin.
const std::string towerStl = stlOf({{{20, 30, 0}, {21, 31, 10}}});
// A slab and a wall on it along one edge: an inside corner, as seen from the front.
const std::string cornerStl = stlOf({{{-2, -2, 0}, {2, 2, 0.5f}}, {{-2, 1.5f, 0.5f}, {2, 2, 3}}});

Image frame(Viewer& viewer)
{
    viewer.getStage().render(0.0f);
    return readScreen();
}

std::size_t pixelCount(const Image& image)
{
    return std::size_t(image.width) * std::size_t(image.height);
}

std::size_t differingPixels(const Image& a, const Image& b, int threshold = visible)
{
    std::size_t count = 0;
    for (std::size_t pixel = 0; pixel < pixelCount(a); ++pixel)
        count += differs(a, b, pixel, threshold) ? 1 : 0;
    return count;
}

// The size in pixels of the rectangle round the pixels where `a` and `b` differ.
glm::ivec2 spanOfDifference(const Image& a, const Image& b)
{
    glm::ivec2 min(a.width, a.height);
    glm::ivec2 max(-1);
    for (std::size_t pixel = 0; pixel < pixelCount(a); ++pixel)
        if (differs(a, b, pixel, visible)) {
            const glm::ivec2 at(int(pixel % std::size_t(a.width)), int(pixel / std::size_t(a.width)));
            min = glm::min(min, at);
            max = glm::max(max, at);
        }
    return glm::max(max - min + 1, glm::ivec2(0));
}

// Opens the model and renders until the stage is complete (the environment's light is
// computed over the first frames), so that every later frame is the same picture.
bool openSettled(Viewer& viewer, const std::string& path)
{
    if (!viewer.open(path))
        return false;
    for (int frames = 0; frames < 20 && !viewer.getStage().isFrameComplete(); ++frames)
        viewer.getStage().render(0.0f);
    return viewer.getStage().isFrameComplete();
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

// STL has no up axis and is Z-up by convention: the tower stands along the world's Y.
// Asked otherwise (--up +Y) it lies along Z; an OBJ is Y-up unless --up says Z; a glTF
// states its own and keeps it whatever --up says.
TEST_F(ViewerPictureTest, AZUpFileStandsUprightAndTheUpAxisTurnsOnlyFilesThatStateNone)
{
    FakeInput input;
    ScratchDir scratch;
    const std::string stl = scratch.write("tower.stl", towerStl);
    const std::string obj = scratch.write("tower.obj", "v 0 0 0\nv 1 0 0\nv 0 0 10\nf 1 2 3\n");
    const std::string gltf = "/usr/share/assimp/models/glTF2/2CylinderEngine-glTF-Binary/2CylinderEngine.glb";
    const struct {
        const char* name;
        const std::string& path;
        std::optional<glm::vec3> up;
        int tallAxis;
    } cases[] = {
        {"STL, by convention", stl, std::nullopt, 1}, {"STL, --up +Y", stl, glm::vec3(0, 1, 0), 2},
        {"OBJ, by convention", obj, std::nullopt, 2}, {"OBJ, --up +Z", obj, glm::vec3(0, 0, 1), 1},
        {"OBJ, --up -Z", obj, glm::vec3(0, 0, -1), 1},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        Viewer viewer;
        viewer.getStage().setUpAxis(c.up);
        ASSERT_TRUE(openSettled(viewer, c.path));
        const glm::vec3 size = viewer.getStage().getModel()->getExactBounds().size();
        EXPECT_NEAR(size[c.tallAxis], 10.0f, 1e-4f) << size.x << " " << size.y << " " << size.z;
        // Stood on the ground, centred on the origin.
        const BoundingBox placed = viewer.getStage().getModel()->getExactBounds();
        EXPECT_TRUE(near(placed.center(), glm::vec3(0.0f), 1e-4f));
        // The Model window's bounds are in the Camera window's axes: stood up.
        EXPECT_NEAR(viewer.getStage().modelBounds().size()[c.tallAxis], 10.0f, 1e-4f);
    }
    // Upright, the tower is taller than wide on the screen.
    Viewer viewer;
    ASSERT_TRUE(openSettled(viewer, stl));
    const glm::ivec2 span = spanOfDifference(frameWith(viewer, true, false), frameWith(viewer, false, false));
    EXPECT_GT(span.y, 3 * span.x);

    Viewer stated;
    ASSERT_TRUE(openSettled(stated, gltf));
    const glm::vec3 own = stated.getStage().getModel()->getExactBounds().size();
    stated.getStage().setUpAxis(glm::vec3(0, 0, 1));
    ASSERT_TRUE(openSettled(stated, gltf));
    EXPECT_TRUE(near(stated.getStage().getModel()->getExactBounds().size(), own, 1e-5f));
}

// --no-ground leaves the background where the ground was; the ground itself fades out
// with no edge anywhere (a hard rim, or one the far plane cuts, steps by tens of levels
// from one pixel to the next); --no-sun leaves no sun, no shadow and no ground.
TEST_F(ViewerPictureTest, TheGroundFadesOutAndTheGroundAndTheSunCanBeSwitchedOff)
{
    FakeInput input;
    ScratchDir scratch;
    Viewer viewer;
    ASSERT_TRUE(openSettled(viewer, scratch.write("corner.stl", cornerStl)));
    const auto largestStep = [](const Image& image) {
        int step = 0;
        for (int y = 0; y + 1 < image.height; ++y)
            for (int x = 0; x + 1 < image.width; ++x) {
                const std::size_t pixel = std::size_t(y) * std::size_t(image.width) + std::size_t(x);
                for (const std::size_t next : {pixel + 1, pixel + std::size_t(image.width)})
                    step = std::max(step, int(std::abs(luminance(image, pixel) - luminance(image, next))));
            }
        return step;
    };
    const Image empty = frameWith(viewer, false, false);
    const Image groundOnly = frameWith(viewer, false, true);
    EXPECT_GT(differingPixels(groundOnly, empty), pixelCount(empty) / 5);
    EXPECT_LE(largestStep(groundOnly), 6);
    // Seen level, the far rim lies on the horizon, squeezed into a few rows, where a
    // fade by distance alone rises from the background to the ground's full light in a
    // band that reads as a line (under a tenth of the picture's height): the fade takes a
    // sixth of it at least. Measured down the middle column, against the background.
    viewer.getStage().setView(30.0f, 0.0f);
    for (int frames = 0; frames < 20 && !viewer.getStage().isFrameComplete(); ++frames)
        frameWith(viewer, false, true);
    const Image level = frameWith(viewer, false, true);
    const Image levelEmpty = frameWith(viewer, false, false);
    std::vector<int> rise;
    for (int y = 0; y < level.height; ++y) {
        const std::size_t pixel = std::size_t(y) * std::size_t(level.width) + std::size_t(level.width / 2);
        rise.push_back(std::abs(luminance(level, pixel) - luminance(levelEmpty, pixel)));
    }
    const int fullRise = *std::max_element(rise.begin(), rise.end());
    const auto fadingRows = std::count_if(rise.begin(), rise.end(), [fullRise](int r) {
        return 10 * r > fullRise && 10 * r < 9 * fullRise;
    });
    EXPECT_GE(fadingRows, level.height / 6) << "full rise " << fullRise;
    EXPECT_LE(largestStep(level), 6);
    viewer.getStage().setView(30.0f, -25.0f);
    for (int frames = 0; frames < 20 && !viewer.getStage().isFrameComplete(); ++frames)
        frameWith(viewer, false, false);

    Scene& scene = viewer.getStage().getScene();
    frameWith(viewer, true, true);
    const Image withShadow = frame(viewer);
    viewer.getStage().setGroundShown(false);
    EXPECT_EQ(scene.objects.count("ground"), 0u);
    scene.objects.erase("model");
    EXPECT_EQ(differingPixels(frame(viewer), empty, 0), 0u);
    scene.add("model", viewer.getStage().getModel());
    const Image modelOnly = frame(viewer);
    viewer.getStage().setGroundShown(true);
    const Image again = frame(viewer);
    EXPECT_EQ(differingPixels(again, withShadow, 0), 0u);

    // The shadow: ground pixels that the model darkens where it does not stand itself
    // (which the sunlit model shows: without the sun a face may match the background).
    const auto shadowPixels = [&](const Image& whole, const Image& ground) {
        std::size_t count = 0;
        for (std::size_t pixel = 0; pixel < pixelCount(whole); ++pixel)
            count += !differs(modelOnly, empty, pixel, visible) && differs(whole, ground, pixel, visible) ? 1 : 0;
        return count;
    };
    EXPECT_GT(shadowPixels(withShadow, groundOnly), pixelCount(empty) / 100);
    viewer.getStage().setSunShown(false);
    EXPECT_EQ(scene.sun, nullptr);
    EXPECT_EQ(scene.objects.count("sun"), 0u);
    const Image sunless = frameWith(viewer, true, true);
    const Image sunlessGround = frameWith(viewer, false, true);
    // A few silhouette pixels that the composite's edge smoothing blends differently.
    EXPECT_LT(shadowPixels(sunless, sunlessGround), pixelCount(empty) / 10000);
    // With nothing but the environment to light it the ground would be a disc a little
    // darker than the background: it leaves, and comes back with the sun.
    viewer.getStage().setGroundShown(true);
    EXPECT_EQ(scene.objects.count("ground"), 0u);
    scene.objects.erase("model");
    EXPECT_EQ(differingPixels(frame(viewer), empty, 0), 0u);
    scene.add("model", viewer.getStage().getModel());
    viewer.getStage().setSunShown(true);
    EXPECT_EQ(scene.sun, viewer.getStage().getScene().objects.at("sun"));
    EXPECT_EQ(scene.objects.count("ground"), 1u);
}

// --orbit THETA,PHI,RADIUS puts the eye at target + radius (sin phi sin theta, cos phi,
// sin phi cos theta) in the model's space, the file's own coordinates (the stage moves
// the model to centre it, the camera moves with it); --camera-position and
// --camera-target place it exactly, and the point looked at is the picture's centre.
TEST_F(ViewerPictureTest, TheCameraStandsAndLooksWhereTheCommandLineSays)
{
    FakeInput input;
    ScratchDir scratch;
    Viewer viewer;
    ModelStage& stage = viewer.getStage();
    // The Z-up tower stands from (20, 0, -31) to (21, 10, -30) in the model's space.
    ASSERT_TRUE(openSettled(viewer, scratch.write("tower.stl", towerStl)));
    const glm::vec3 centre(20.5f, 5.0f, -30.5f);
    // Where the Model window says the model is.
    EXPECT_TRUE(near(stage.modelBounds().center(), centre, 1e-4f));
    const auto checkLooksAt = [&](const glm::vec3& target) {
        frame(viewer);
        const auto& shared = *RenderHub::sharedUniformData;
        const glm::vec3 offset = stage.getModel()->getTransform()->position;
        const glm::vec4 clip = shared.projection * shared.view * glm::vec4(target + offset, 1.0f);
        EXPECT_TRUE(near(glm::vec3(clip) / clip.w * glm::vec3(1, 1, 0), glm::vec3(0.0f), 1e-4f));
        EXPECT_TRUE(stage.isFrameComplete());
    };

    ModelStage::CameraRequest orbit;
    orbit.orbit = ModelStage::Orbit{30.0f, 60.0f, 40.0f};
    stage.setCameraRequest(orbit);
    checkLooksAt(centre);
    const glm::vec3 eye = centre + 40.0f * glm::vec3(0.8660254f * 0.5f, 0.5f, 0.8660254f * 0.8660254f);
    ModelStage::CameraFigures figures = stage.cameraFigures();
    EXPECT_TRUE(near(figures.position, eye, 1e-3f));
    EXPECT_TRUE(near(figures.target, centre, 1e-4f));
    EXPECT_TRUE(near(stage.getCamera()->getTransform()->position - stage.getModel()->getTransform()->position, eye,
                     1e-3f));
    EXPECT_NEAR(figures.orbit.theta, 30.0f, 1e-3f);
    EXPECT_NEAR(figures.orbit.phi, 60.0f, 1e-3f);
    EXPECT_NEAR(figures.orbit.radius, 40.0f, 1e-3f);

    orbit.target = glm::vec3(20.5f, 9.0f, -30.5f);
    stage.setCameraRequest(orbit);
    checkLooksAt(*orbit.target);
    EXPECT_TRUE(near(stage.cameraFigures().position, *orbit.target + eye - centre, 1e-3f));

    ModelStage::CameraRequest placed;
    placed.position = glm::vec3(0, 20, 10);
    placed.target = glm::vec3(20, 1, -30);
    stage.setCameraRequest(placed);
    stage.setFieldOfView(25.0f);
    checkLooksAt(*placed.target);
    figures = stage.cameraFigures();
    EXPECT_TRUE(near(figures.position, *placed.position, 1e-3f));
    EXPECT_TRUE(near(figures.target, *placed.target, 1e-4f));
    EXPECT_EQ(figures.fov, 25.0f);
    EXPECT_NEAR(RenderHub::sharedUniformData->projection[1][1], 1.0f / std::tan(glm::radians(12.5f)), 1e-4f);

    // The same request stands for the next model, in that model's own space.
    ASSERT_TRUE(openSettled(viewer, scratch.write("corner.stl", cornerStl)));
    checkLooksAt(*placed.target);
    EXPECT_TRUE(near(stage.cameraFigures().position, *placed.position, 1e-3f));
}

// Off, it builds nothing and changes no pixel; on, it darkens the inside corner and leaves
// the background alone.
TEST_F(ViewerPictureTest, AmbientOcclusionDarkensTheCornerAndCostsNothingOff)
{
    FakeInput input;
    ScratchDir scratch;
    Viewer viewer;
    ModelStage& stage = viewer.getStage();
    ASSERT_TRUE(openSettled(viewer, scratch.write("corner.stl", cornerStl)));
    stage.setGroundShown(false);
    const Image before = frame(viewer);
    EXPECT_EQ(ShaderLibrary::get("AmbientOcclusionShader"), nullptr);
    stage.setAmbientOcclusion(true);
    const Image occluded = frame(viewer);
    EXPECT_NE(ShaderLibrary::get("AmbientOcclusionShader"), nullptr);
    stage.setAmbientOcclusion(false);
    EXPECT_EQ(differingPixels(frame(viewer), before, 0), 0u);

    stage.getScene().objects.erase("model");
    const Image empty = frame(viewer);
    // Beyond the model's rectangle (and the composite's edge smoothing round it) not a
    // pixel changes.
    glm::ivec2 min(before.width, before.height);
    glm::ivec2 max(-1);
    std::size_t modelPixels = 0;
    std::size_t darker = 0;
    std::size_t brighter = 0;
    for (std::size_t pixel = 0; pixel < pixelCount(before); ++pixel) {
        if (!differs(before, empty, pixel, visible))
            continue;
        const glm::ivec2 at(int(pixel % std::size_t(before.width)), int(pixel / std::size_t(before.width)));
        min = glm::min(min, at);
        max = glm::max(max, at);
        ++modelPixels;
        darker += luminance(occluded, pixel) < luminance(before, pixel) - 8.0f ? 1 : 0;
        brighter += luminance(occluded, pixel) > luminance(before, pixel) + 3.0f ? 1 : 0;
    }
    ASSERT_GT(modelPixels, pixelCount(before) / 20);
    std::size_t outsideChanged = 0;
    for (int y = 0; y < before.height; ++y)
        for (int x = 0; x < before.width; ++x) {
            const bool outside = x < min.x - 3 || x > max.x + 3 || y < min.y - 3 || y > max.y + 3;
            outsideChanged += outside && differs(occluded, before, std::size_t(y) * std::size_t(before.width) + std::size_t(x), 0);
        }
    EXPECT_EQ(outsideChanged, 0u);
    // The corner, not the whole model: open faces keep their light, and none gains any
    // beyond the edge smoothing's few pixels.
    EXPECT_GT(darker, modelPixels / 50);
    EXPECT_LT(darker, modelPixels / 2);
    EXPECT_LT(brighter, modelPixels / 200);
}

// The options reach the stage as the command line gave them.
TEST_F(ViewerPictureTest, TheOptionsSetTheStage)
{
    FakeInput input;
    Viewer viewer;
    StagingOptions options;
    options.ground = false;
    options.sun = false;
    options.fov = 30.0f;
    options.applyTo(viewer.getStage());
    const Scene& scene = viewer.getStage().getScene();
    EXPECT_EQ(scene.objects.count("ground"), 0u);
    EXPECT_EQ(scene.sun, nullptr);
    EXPECT_EQ(viewer.getStage().cameraFigures().fov, 30.0f);
}

// An environment image of a uniform sky of radiance 0.2 and, unless `overcast`, a sun
// 1.2 degrees wide on +X (where the image's centre column faces), 50 degrees up, that
// gives a surface facing it three times the sky's light. Brightest at its centre, so
// that the sun found is the whole disc.
std::string writeSunnySky(const ScratchDir& scratch, bool overcast)
{
    const glm::vec3 towardsSun(std::cos(glm::radians(50.0f)), std::sin(glm::radians(50.0f)), 0.0f);
    const float radius = glm::radians(1.2f);
    const float solidAngle = 2.0f * glm::pi<float>() * (1.0f - std::cos(radius));
    const float peak = 2.0f * glm::pi<float>() / solidAngle;
    const std::string path = scratch.path(overcast ? "overcast.hdr" : "sunny.hdr");
    writeRadiance(path, 512, 256, [&](int x, int y) {
        const float angle = std::acos(glm::clamp(glm::dot(texelDirection(x, y, 512, 256), towardsSun), -1.0f, 1.0f));
        const bool sun = !overcast && angle < radius;
        return glm::vec3(sun ? peak * (2.0f - angle / radius) : 0.2f);
    });
    return path;
}

// Under an environment image the viewer's sun is the image's own: seen from straight
// above, the ground's shadow lies on the side of the model away from the image's sun
// (on -X), and turns with the environment (a quarter turn counter-clockwise seen from
// above brings the sun to -Z, the shadow to +Z: down the picture); an image without a
// sun casts no shadow at all.
TEST_F(ViewerPictureTest, UnderAnEnvironmentImageTheShadowFallsAwayFromItsSun)
{
    FakeInput input;
    ScratchDir scratch;
    const std::string block = scratch.write("block.stl", stlOf({{{0, 0, 0}, {1, 1, 2}}}));
    const struct {
        const char* name;
        bool overcast;
        float rotation;
        // The way from the model's middle to its shadow's in the picture (rows down), or
        // none for no shadow.
        glm::vec2 shadowSide;
    } cases[] = {
        {"sun on +X", false, 0.0f, {-1.0f, 0.0f}},
        {"turned a quarter", false, 90.0f, {0.0f, 1.0f}},
        {"overcast", true, 0.0f, {0.0f, 0.0f}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        Viewer viewer;
        ModelStage& stage = viewer.getStage();
        ASSERT_EQ(stage.getScene().setEnvironment(writeSunnySky(scratch, c.overcast), c.rotation), "");
        stage.setView(0.0f, -89.0f);
        ASSERT_TRUE(openSettled(viewer, block));
        const Image empty = frameWith(viewer, false, false);
        const Image modelOnly = frameWith(viewer, true, false);
        const Image groundOnly = frameWith(viewer, false, true);
        const Image whole = frameWith(viewer, true, true);
        glm::vec2 model(0.0f), shadow(0.0f);
        std::size_t modelPixels = 0, shadowPixels = 0;
        for (std::size_t pixel = 0; pixel < pixelCount(whole); ++pixel) {
            const glm::vec2 at(float(pixel % std::size_t(whole.width)), float(pixel / std::size_t(whole.width)));
            if (differs(modelOnly, empty, pixel)) {
                model += at;
                ++modelPixels;
            } else if (differs(whole, groundOnly, pixel)) {
                shadow += at;
                ++shadowPixels;
            }
        }
        ASSERT_GT(modelPixels, 0u);
        if (c.shadowSide == glm::vec2(0.0f)) {
            EXPECT_LT(shadowPixels, pixelCount(whole) / 10000);
            continue;
        }
        ASSERT_GT(shadowPixels, pixelCount(whole) / 100);
        const glm::vec2 way = glm::normalize(shadow / float(shadowPixels) - model / float(modelPixels));
        EXPECT_GT(glm::dot(way, c.shadowSide), 0.9f) << way.x << ", " << way.y;
    }
}

// The image's sun lights the model once: a white rough sphere under the image with the
// viewer's sun on is nowhere brighter than under the image alone (--no-sun), and where
// no shadow falls (its side towards the sun) as bright.
TEST_F(ViewerPictureTest, UnderAnEnvironmentImageTheSunIsCountedOnce)
{
    FakeInput input;
    ScratchDir scratch;
    Viewer viewer;
    ModelStage& stage = viewer.getStage();
    ASSERT_EQ(stage.getScene().setEnvironment(writeSunnySky(scratch, false)), "");
    PbrParameters white;
    white.baseColorFactor = glm::vec4(1.0f);
    white.metallicFactor = 0.0f;
    white.roughnessFactor = 1.0f;
    auto sphere = std::make_shared<SceneObject>(glm::vec3(0.0f), glm::vec3(0.0f), glm::vec3(1.0f));
    auto mesh = std::make_shared<Mesh>(createSphere(64, 1.0f));
    mesh->setMaterial(Material::physicallyBased(white));
    sphere->addMesh(mesh);
    BoundingBox bounds;
    bounds.add(glm::vec3(-1.0f));
    bounds.add(glm::vec3(1.0f));
    stage.show(sphere, bounds);
    stage.setGroundShown(false);
    for (int frames = 0; frames < 20 && !stage.isFrameComplete(); ++frames)
        stage.render(0.0f);
    const Image staged = frame(viewer);
    stage.setSunShown(false);
    const Image alone = frame(viewer);
    stage.getScene().objects.erase("model");
    const Image empty = frame(viewer);

    int brighter = 0;
    float stagedPeak = 0.0f, alonePeak = 0.0f;
    for (std::size_t pixel = 0; pixel < pixelCount(empty); ++pixel) {
        if (!differs(alone, empty, pixel))
            continue;
        brighter = std::max(brighter, int(luminance(staged, pixel) - luminance(alone, pixel)));
        stagedPeak = std::max(stagedPeak, luminance(staged, pixel));
        alonePeak = std::max(alonePeak, luminance(alone, pixel));
    }
    // One level of rounding in the 8-bit picture.
    EXPECT_LE(brighter, 1);
    EXPECT_NEAR(stagedPeak, alonePeak, 1.0f);
    // The sun matters: its light (three times the sky's) brightens the sunny side well
    // above what the sky alone would.
    EXPECT_GT(alonePeak, 150.0f);
}

// The Environment panel says which sun casts the shadow, as the stage has it now.
TEST_F(ViewerPictureTest, TheEnvironmentPanelSaysWhichSunCastsTheShadow)
{
    FakeInput input;
    ScratchDir scratch;
    Viewer viewer;
    ModelStage& stage = viewer.getStage();
    ASSERT_TRUE(openSettled(viewer, scratch.write("block.stl", stlOf({{{0, 0, 0}, {1, 1, 2}}}))));
    EXPECT_EQ(EnvironmentPanel::sunLine(stage), "Sun: the viewer's, white, from the front left");
    ASSERT_EQ(stage.getScene().setEnvironment(writeSunnySky(scratch, false), 120.0f), "");
    EXPECT_EQ(EnvironmentPanel::sunLine(stage),
              "Sun: the environment's own, 50 deg above the horizon, casting the shadow");
    ASSERT_EQ(stage.getScene().setEnvironment(writeSunnySky(scratch, true)), "");
    EXPECT_EQ(EnvironmentPanel::sunLine(stage), "Sun: none in this environment, and no sun's shadow");
    stage.setSunShown(false);
    EXPECT_EQ(EnvironmentPanel::sunLine(stage), "Sun: none, and no sun's shadow");
}

} // namespace
