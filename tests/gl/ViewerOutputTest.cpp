#include "LookOptions.h"
#include "PictureOutput.h"
#include "Viewer.h"

#include "core/App.h"
#include "core/EngineAssets.h"
#include "effects/PostProcessing.h"
#include "renderer/RenderHub.h"
#include "scene/MeshBuilders.h"

// Before anything that includes GLFW: it brings GLEW's GL header.
#include "GlTest.h"
#include "FakeInput.h"
#include "GltfFile.h"
#include "MovingTriangle.h"
#include "Picture.h"
#include "ScratchDir.h"

#include <sys/wait.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

using namespace ZarvoLight;
using namespace ZarvoViewer;

namespace {

namespace fs = std::filesystem;

// A textured model of Debian's assimp test models (scripts/setup installs them).
const std::string spider = "/usr/share/assimp/models/OBJ/spider.obj";
// Animated ones: a skinned strip that one joint bends, and a cube that morph targets
// reshape, each with one animation.
const std::string skinnedStrip = "/usr/share/assimp/models/glTF2/simple_skin/simple_skin.gltf";
const std::string morphingCube =
    "/usr/share/assimp/models/glTF2/glTF-Sample-Models/AnimatedMorphCube-glTF/AnimatedMorphCube.gltf";

// A status of -1 means that the shell did not exit normally. For a program killed by a signal the
// shell usually returns 128 plus the signal number, so a crash passes for neither 0 nor 1.
struct ProgramRun {
    int status = -1;
    std::string out;
    std::string err;
};

std::string readFile(const fs::path& path)
{
    std::ifstream file(path);
    std::ostringstream text;
    text << file.rdbuf();
    return text.str();
}

// zarvo-view with `arguments`, without a display, as a batch job would run it, in the
// working directory of the scratch folder; `environment`: NAME=VALUE settings to add.
ProgramRun viewWithoutDisplay(const ScratchDir& scratch, const std::string& arguments,
                              const std::string& environment = "")
{
    const fs::path out = scratch.path() / "stdout.txt";
    const fs::path err = scratch.path() / "stderr.txt";
    // `arguments` goes in as it is, so callers quote each path themselves; `environment` stays
    // unquoted so that the shell can split it into several settings. The cd makes a relative
    // output such as x.png land in the scratch folder, and && keeps the program from running if it
    // fails. No path may contain a single quote, which would end the quoting early.
    const std::string command = "cd '" + scratch.path().string() + "' && env -u DISPLAY " + environment + " '" +
                                ZARVO_VIEW_PATH "' " + arguments + " >'" + out.string() + "' 2>'" + err.string() + "'";
    const int status = std::system(command.c_str());
    // system() returns a wait status, not the exit code: on Linux an exit with 1 arrives as 256,
    // and WEXITSTATUS turns it back into 1.
    return {WIFEXITED(status) ? WEXITSTATUS(status) : -1, readFile(out), readFile(err)};
}

bool contains(const std::string& text, const std::string& part)
{
    return text.find(part) != std::string::npos;
}

using ViewerOutputTest = GlTest;

std::size_t lineCount(const std::string& text)
{
    return static_cast<std::size_t>(std::count(text.begin(), text.end(), '\n'));
}

// Quiet unless asked: one line on standard error, the model's, with each stage's time and
// what was missing; --verbose adds the engine's log.
TEST_F(ViewerOutputTest, WritesTheFramedModelWithoutADisplayAndSaysOneLine)
{
    ScratchDir scratch;
    const fs::path picture = scratch.path() / "pictures" / "sample.png";
    const std::string model = EngineAssets::file("models/sample.obj");
    const std::string arguments = "'" + model + "' --output '" + picture.string() + "' --window 320x180";
    const ProgramRun run = viewWithoutDisplay(scratch, arguments);
    ASSERT_EQ(run.status, 0) << run.err;
    const Image image = readPng(picture.string());
    EXPECT_EQ(image.width, 320);
    EXPECT_EQ(image.height, 180);
    // The line is the tool's diagnostics: standard output stays empty.
    EXPECT_EQ(run.out, "");
    EXPECT_EQ(lineCount(run.err), 1u) << run.err;
    EXPECT_EQ(run.err.rfind("zarvo-view: " + model + ": context ", 0), 0u) << run.err;
    for (const char* part : {" s, load ", " s, 1 frame ", " s, write ", " s; nothing missing\n"})
        EXPECT_TRUE(contains(run.err, part)) << part << " in " << run.err;

    const ProgramRun verbose = viewWithoutDisplay(scratch, arguments + " --verbose");
    ASSERT_EQ(verbose.status, 0) << verbose.err;
    EXPECT_TRUE(contains(verbose.err, "Saved screenshot " + picture.string())) << verbose.err;
    EXPECT_TRUE(contains(verbose.err, "Timing: context and programs ready in ")) << verbose.err;
    EXPECT_TRUE(contains(verbose.err, "\nzarvo-view: " + model + ": context ")) << verbose.err;
}

TEST_F(ViewerOutputTest, TheLineNamesTheTexturesThatWereMissing)
{
    ScratchDir scratch;
    scratch.write("boxes.mtl", "newmtl Painted\nKd 1 1 1\nmap_Kd paint.png\n");
    const std::string model = scratch.write("boxes.obj", "mtllib boxes.mtl\nusemtl Painted\n"
                                                         "v 0 0 0\nv 1 0 0\nv 0 1 0\nvt 0 0\nvt 1 0\nvt 0 1\n"
                                                         "f 1/1 2/2 3/3\n");
    const ProgramRun run = viewWithoutDisplay(scratch, "'" + model + "' --output boxes.png --window 64x64");
    ASSERT_EQ(run.status, 0) << run.err;
    EXPECT_EQ(lineCount(run.err), 1u) << run.err;
    EXPECT_TRUE(contains(run.err, " s; missing 1 texture: paint.png\n")) << run.err;
}

TEST_F(ViewerOutputTest, ABadFileIsReportedWithNoPictureAndStatusOne)
{
    ScratchDir scratch;
    const std::string bad = scratch.write("bad.obj", "this is not a model\n");
    const std::string missing = scratch.path("missing.obj");
    for (const std::string& model : {bad, missing}) {
        SCOPED_TRACE(model);
        const fs::path picture = scratch.path() / "bad.png";
        const ProgramRun run = viewWithoutDisplay(scratch, "'" + model + "' --output '" + picture.string() + "'");
        EXPECT_EQ(run.status, 1);
        EXPECT_FALSE(fs::exists(picture));
        EXPECT_EQ(run.err.rfind("zarvo-view: " + model + ": ", 0), 0u) << run.err;
        EXPECT_EQ(lineCount(run.err), 1u) << run.err;
    }
    EXPECT_EQ(viewWithoutDisplay(scratch, "'" + missing + "' --output x.png").err,
              "zarvo-view: " + missing + ": no such file\n");
}

// One picture per good model, named after it; the bad one is reported, the rest still
// render, and the status says that one failed.
TEST_F(ViewerOutputTest, ABatchRendersEveryGoodModelAndReportsTheBadOne)
{
    ScratchDir scratch;
    const std::string sample = EngineAssets::file("models/sample.obj");
    const std::string bad = scratch.write("broken.glb", std::string("glTF\x02\0\0\0\xff\xff", 10));
    const fs::path folder = scratch.path() / "thumbnails";
    const ProgramRun run = viewWithoutDisplay(scratch, "'" + sample + "' '" + bad + "' '" + spider + "' --output '" +
                                                    folder.string() + "/' --window 160x90 --verbose");
    EXPECT_EQ(run.status, 1) << run.err;
    EXPECT_EQ(readPng((folder / "sample.png").string()).width, 160);
    EXPECT_EQ(readPng((folder / "spider.png").string()).width, 160);
    EXPECT_FALSE(fs::exists(folder / "broken.png"));
    EXPECT_TRUE(contains(run.err, "\nzarvo-view: " + bad + ": ")) << run.err;
    EXPECT_TRUE(contains(run.err, "Wrote 2 of 3 pictures")) << run.err;
}

// No EGL vendor at all, and a driver held to OpenGL 3.3: one line says which step failed,
// and the status is 1.
TEST_F(ViewerOutputTest, WithoutEglOrOpenGl43OneLineSaysWhy)
{
    ScratchDir scratch;
    const std::string model = "'" + EngineAssets::file("models/sample.obj") + "' --output x.png";
    const struct {
        const char* environment;
        const char* step;
    } cases[] = {
        {"__EGL_VENDOR_LIBRARY_FILENAMES=/nonexistent.json", "EGL has no surfaceless platform"},
        {"MESA_GL_VERSION_OVERRIDE=3.3", "creating an OpenGL 4.3 core context failed"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.environment);
        const ProgramRun run = viewWithoutDisplay(scratch, model, c.environment);
        EXPECT_EQ(run.status, 1);
        EXPECT_TRUE(contains(run.err, "Could not render without a window: " + std::string(c.step))) << run.err;
        // First and last occurrence coincide when there is just one. They would also coincide at
        // npos if there were none, which the check above rules out.
        EXPECT_EQ(run.err.find("Could not render"), run.err.rfind("Could not render")) << "one line";
        EXPECT_FALSE(fs::exists(scratch.path() / "x.png"));
    }
}

// --animation N beyond a model's animations, or given for a model without any: that
// model gets no picture and is named, the others still render.
TEST_F(ViewerOutputTest, AModelWithoutTheAnimationAskedForIsReported)
{
    ScratchDir scratch;
    const std::string moving = writeMovingTriangle(scratch);
    const std::string sample = EngineAssets::file("models/sample.obj");
    const fs::path folder = scratch.path() / "posed";
    const ProgramRun run =
        viewWithoutDisplay(scratch, "'" + moving + "' '" + morphingCube + "' '" + sample + "' --output '" +
                                        folder.string() + "/' --window 160x90 --animation 1 --time 1 --verbose");
    EXPECT_EQ(run.status, 1) << run.err;
    EXPECT_EQ(readPng((folder / "moving.png").string()).width, 160);
    EXPECT_FALSE(fs::exists(folder / "AnimatedMorphCube.png"));
    EXPECT_FALSE(fs::exists(folder / "sample.png"));
    EXPECT_TRUE(contains(run.err, "\nzarvo-view: " + morphingCube +
                                      ": --animation 1: the model has only 1 animation (0)\n"))
        << run.err;
    EXPECT_TRUE(contains(run.err, "\nzarvo-view: " + sample + ": --animation 1: the model has no animation\n"))
        << run.err;
    EXPECT_TRUE(contains(run.err, "Wrote 1 of 3 pictures")) << run.err;
}

// The room's own camera looks straight down on its orange block, which then fills the
// picture's centre; a file without cameras is reported and the others still render.
TEST_F(ViewerOutputTest, APictureLooksThroughTheFilesCameraAskedFor)
{
    ScratchDir scratch;
    const std::string room = fs::absolute("tests/gltf/punctual/lit-room.gltf").string();
    const std::string cubes = fs::absolute("tests/gltf/variants/variants-and-scenes.gltf").string();
    const fs::path folder = scratch.path() / "filmed";
    const ProgramRun run = viewWithoutDisplay(scratch, "'" + room + "' '" + cubes + "' --output '" + folder.string() +
                                                           "/' --window 160x90 --camera 1");
    EXPECT_EQ(run.status, 1) << run.err;
    EXPECT_FALSE(fs::exists(folder / "variants-and-scenes.png"));
    EXPECT_TRUE(contains(run.err, "zarvo-view: " + cubes + ": the model has no camera\n")) << run.err;
    const Image picture = readPng((folder / "lit-room.png").string());
    ASSERT_EQ(picture.width, 160);
    const std::uint8_t* centre = &picture.rgba[(45 * 160 + 80) * 4];
    EXPECT_GT(centre[0], centre[1] + 40) << "orange";
    EXPECT_GT(centre[1], centre[2] + 40) << "orange";
}

TEST(PictureOutput, NamesOnePicturePerModelInAFolder)
{
    using Paths = std::vector<fs::path>;
    EXPECT_EQ(PictureOutput::picturePaths({"a/chair.obj"}, "out/chair.png", false), Paths{"out/chair.png"});
    // Extensions do not tell models apart here, so the .obj, .fbx and .3ds chairs collide and
    // become chair, chair-2 and chair-3. The count goes by name, not by position: tree.glb in
    // between takes no number.
    EXPECT_EQ(PictureOutput::picturePaths({"a/chair.obj", "b/chair.fbx", "tree.glb", "c/chair.3ds"}, "out/", true),
              (Paths{"out/chair.png", "out/chair-2.png", "out/tree.png", "out/chair-3.png"}));
}

// Root of the mean squared difference of the colour channels, scaled to 0 to 1; alpha is left out.
// Both images must have the same size, as b is indexed by a's length. One channel value in a
// hundred off by 10 steps gives sqrt(100 / 100) / 255, or 1/255, the limit used below.
double rootMeanSquare(const Image& a, const Image& b)
{
    double sum = 0.0;
    std::size_t count = 0;
    for (std::size_t i = 0; i < a.rgba.size(); ++i) {
        if (i % 4 == 3)
            continue;
        const double difference = (double(a.rgba[i]) - double(b.rgba[i])) / 255.0;
        sum += difference * difference;
        ++count;
    }
    return std::sqrt(sum / double(count));
}

// The share of the colour channels that differ between two pictures of one size by
// more than the dithering could make them.
double changedShare(const Image& a, const Image& b)
{
    std::size_t changed = 0;
    for (std::size_t i = 0; i < a.rgba.size(); ++i)
        changed += i % 4 != 3 && std::abs(int(a.rgba[i]) - int(b.rgba[i])) > 8;
    return double(changed) / double(a.rgba.size() / 4 * 3);
}

// A picture of an animated model shows it at the time asked for, and at time 0 without
// one: one time twice (in one batch, the model loaded again) gives the same picture,
// another time a different one.
TEST_F(ViewerOutputTest, AnAnimatedModelIsPicturedAtTheTimeAskedFor)
{
    const struct {
        const char* name;
        std::string model;
        const char* time;
    } cases[] = {
        // The joint bent a quarter turn.
        {"skinned", skinnedStrip, "1.25"},
        {"morphed", morphingCube, "1.5"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        ScratchDir scratch;
        const std::string stem = fs::path(c.model).stem().string();
        const std::string model = "'" + c.model + "'";
        const std::string output = " --window 320x180 --output ";
        const fs::path twice = scratch.path() / "twice";
        const ProgramRun atTime =
            viewWithoutDisplay(scratch, model + " " + model + output + "'" + twice.string() + "/' --time " + c.time);
        const ProgramRun still = viewWithoutDisplay(scratch, model + output + "still.png");
        const ProgramRun atZero = viewWithoutDisplay(scratch, model + output + "zero.png --time 0");
        for (const ProgramRun* run : {&atTime, &still, &atZero})
            ASSERT_EQ(run->status, 0) << run->err;

        const Image first = readPng((twice / (stem + ".png")).string());
        const Image second = readPng((twice / (stem + "-2.png")).string());
        const Image start = readPng(scratch.path("still.png"));
        const Image zero = readPng(scratch.path("zero.png"));
        EXPECT_EQ(first.rgba, second.rgba);
        EXPECT_EQ(start.rgba, zero.rgba);
        const double changed = changedShare(first, start);
        // The model covers a fifth to a half of the frame; a pose that moves it changes
        // a good part of that, and shadows too.
        EXPECT_GT(changed, 0.02) << "the picture at " << c.time << " s is that of time 0";
        if (first.rgba != second.rgba || start.rgba != zero.rgba || changed <= 0.02) {
            writeActual(stem + "_at_time", first);
            writeActual(stem + "_at_time_again", second);
            writeActual(stem + "_without_time", start);
        }
    }
}

// The same textured model, turned the same way, drawn by the viewer in this window and
// by zarvo-view --output headless at the window's size: the same picture.
TEST_F(ViewerOutputTest, TheHeadlessPictureIsTheWindowsFrame)
{
    FakeInput input;
    const Window& window = App::get().getWindow();
    Viewer viewer;
    ASSERT_TRUE(viewer.open(spider));
    viewer.getStage().setView(120.0f, -35.0f);
    RenderHub::clear();
    viewer.getStage().render(0.0f);
    ASSERT_TRUE(viewer.getStage().isFrameComplete());
    // Framebuffer 0 is the window, and its back buffer holds the frame just drawn. It is read
    // before any swap, after which its content would be undefined.
    glBindFramebuffer(GL_READ_FRAMEBUFFER, 0);
    glReadBuffer(GL_BACK);
    const Image windowed = readImage(window.getWidth(), window.getHeight());

    ScratchDir scratch;
    const fs::path picture = scratch.path() / "spider.png";
    const std::string size = std::to_string(window.getWidth()) + "x" + std::to_string(window.getHeight());
    const ProgramRun run = viewWithoutDisplay(
        scratch, "'" + spider + "' --output '" + picture.string() + "' --window " + size + " --view 120,-35");
    ASSERT_EQ(run.status, 0) << run.err;
    const Image headless = readPng(picture.string());
    ASSERT_EQ(headless.width, windowed.width);
    ASSERT_EQ(headless.height, windowed.height);
    const double rms = rootMeanSquare(headless, windowed);
    if (rms > 1.0 / 255.0) {
        writeActual("viewer_windowed", windowed);
        writeActual("viewer_headless", headless);
    }
    EXPECT_LE(rms, 1.0 / 255.0);
}

// A picture is refused, not written in the studio's light, when the environment asked
// for cannot be read; the line names the file.
TEST_F(ViewerOutputTest, ABadEnvironmentFileIsRefusedWithNoPicture)
{
    ScratchDir scratch;
    const std::string model = EngineAssets::file("models/sample.obj");
    const std::string bad = scratch.write("sky.hdr", "not an image\n");
    const std::string missing = scratch.path("missing.exr");
    struct Case {
        std::string environment;
        std::string reason;
    };
    for (const Case& c : {Case{bad, "is not a Radiance HDR or OpenEXR image"}, Case{missing, "no such file"}}) {
        SCOPED_TRACE(c.environment);
        const fs::path picture = scratch.path() / "lit.png";
        const ProgramRun run = viewWithoutDisplay(scratch, "'" + model + "' --environment '" + c.environment +
                                                               "' --output '" + picture.string() + "'");
        EXPECT_EQ(run.status, 1);
        EXPECT_FALSE(fs::exists(picture));
        // Quiet otherwise: that line is all it says.
        EXPECT_EQ(run.err, "zarvo-view: " + c.environment + ": " + c.reason + "\n");
    }
    // A real image cut short: its header reads, its pixels fail on OpenEXR's worker
    // threads, while the context is being made.
    std::ifstream forest("/usr/share/blender/datafiles/studiolights/world/forest.exr", std::ios::binary);
    std::string head(200000, '\0');
    forest.read(head.data(), static_cast<std::streamsize>(head.size()));
    const std::string cut = scratch.write("cut.exr", head);
    const fs::path picture = scratch.path() / "cut.png";
    const ProgramRun run =
        viewWithoutDisplay(scratch, "'" + model + "' --environment '" + cut + "' --output '" + picture.string() + "'");
    EXPECT_EQ(run.status, 1);
    EXPECT_FALSE(fs::exists(picture));
    const std::string said = "zarvo-view: " + cut + ": is not a readable OpenEXR image (";
    EXPECT_EQ(run.err.substr(0, said.size()), said);
    EXPECT_EQ(std::count(run.err.begin(), run.err.end(), '\n'), 1) << run.err;
}

// What each light and colour option does to the picture, against the defaults: the
// corners show the background, the middle the model.
TEST_F(ViewerOutputTest, EachLightAndColourOptionShowsInThePicture)
{
    ScratchDir scratch;
    const std::string model = EngineAssets::file("models/sample.obj");
    const std::string forest = "/usr/share/blender/datafiles/studiolights/world/forest.exr";
    auto picture = [&](const std::string& name, const std::string& options) {
        const fs::path path = scratch.path() / (name + ".png");
        const ProgramRun run =
            viewWithoutDisplay(scratch, "'" + model + "' --window 96x64 --output '" + path.string() + "' " + options);
        EXPECT_EQ(run.status, 0) << name << ": " << run.err;
        return readPng(path.string());
    };
    auto pixel = [](const Image& image, int x, int y) { return &image.rgba[(std::size_t(y) * image.width + x) * 4]; };
    const Image plain = picture("plain", "");
    const std::uint8_t* corner = pixel(plain, 0, 0);
    EXPECT_EQ(corner[3], 255);

    const Image transparent = picture("transparent", "--background transparent");
    EXPECT_EQ(pixel(transparent, 0, 0)[3], 0) << "the background is see-through";
    EXPECT_EQ(pixel(transparent, 48, 32)[3], 255) << "the model is opaque";

    // Tone mapped as the scene is: PBR Neutral turns a pure red a little towards white.
    const Image red = picture("red", "--background '#ff0000'");
    EXPECT_GT(pixel(red, 0, 0)[0], 240);
    EXPECT_LT(pixel(red, 0, 0)[1], 40);
    const Image exactRed = picture("exact-red", "--background '#ff0000' --tone-mapping none");
    EXPECT_EQ(std::vector<int>(pixel(exactRed, 0, 0), pixel(exactRed, 0, 0) + 4), (std::vector<int>{255, 0, 0, 255}));

    // The forest's sky, above the model, is neither the grey nor the same when turned.
    const Image sky = picture("sky", "--environment " + forest + " --background environment");
    const Image turned = picture("turned", "--environment " + forest + " --background environment --environment-rotation 90");
    const Image blurred = picture("blurred", "--environment " + forest + " --background blur");
    EXPECT_GT(changedShare(sky, plain), 0.3);
    EXPECT_GT(changedShare(sky, turned), 0.1);
    EXPECT_GT(changedShare(sky, blurred), 0.1);

    const Image dim = picture("dim", "--environment " + forest + " --environment-intensity 0.25");
    const Image lit = picture("lit", "--environment " + forest);
    const Image brighter = picture("brighter", "--exposure 1");
    const Image clamped = picture("clamped", "--tone-mapping none");
    const Image aces = picture("aces", "--tone-mapping aces");
    auto brightness = [&](const Image& image) {
        double sum = 0.0;
        for (int y = 16; y < 48; ++y)
            for (int x = 32; x < 64; ++x)
                sum += pixel(image, x, y)[0] + pixel(image, x, y)[1] + pixel(image, x, y)[2];
        return sum;
    };
    EXPECT_LT(brightness(dim), brightness(lit));
    EXPECT_GT(brightness(brighter), brightness(plain));
    EXPECT_GT(changedShare(clamped, plain), 0.01);
    EXPECT_GT(changedShare(aces, plain), 0.01);
}

// A PNG's alpha is straight: laid "over" a background, a transparent picture must show
// what the viewer draws over that background itself, the smoothed silhouette and the
// ground's fading rim included. Blending happens in linear light before the output
// curve, and edge smoothing finds an edge by its step against the background, so the
// two agree at partly covered pixels only over the grey that a transparent background
// holds in the scene image, laid over in linear light with no tone mapping.
TEST_F(ViewerOutputTest, ATransparentPictureLaidOverTheBackgroundIsThePictureOverIt)
{
    ScratchDir scratch;
    GltfFile file;
    GltfFile::Material grey;
    grey.baseColor = glm::vec4(0.5f, 0.5f, 0.5f, 1.0f);
    file.add(createSphere(48, 1.0f), grey, glm::vec3(0.0f));
    ASSERT_TRUE(file.write(scratch.path().string(), "sphere"));
    auto picture = [&](const std::string& name, const std::string& background) {
        const fs::path path = scratch.path() / (name + ".png");
        const ProgramRun run = viewWithoutDisplay(scratch, "sphere.gltf --window 96x96 --tone-mapping none --output '" +
                                                               path.string() + "' --background " + background);
        EXPECT_EQ(run.status, 0) << name << ": " << run.err;
        return readPng(path.string());
    };
    const std::string standIn = std::to_string(displayFromLinear(PostProcessing::transparentStandIn));
    const Image transparent = picture("transparent", "transparent");
    const Image opaque = picture("opaque", standIn + "," + standIn + "," + standIn);
    ASSERT_EQ(transparent.rgba.size(), opaque.rgba.size());

    auto linear = [](std::uint8_t value) { return linearFromDisplay(value / 255.0f); };
    // The top-left corner shows the background alone.
    const glm::vec3 background(linear(opaque.rgba[0]), linear(opaque.rgba[1]), linear(opaque.rgba[2]));
    int partlyCovered = 0;
    int worse = 0;
    float worst = 0.0f;
    for (std::size_t pixel = 0; pixel < transparent.rgba.size(); pixel += 4) {
        const float alpha = transparent.rgba[pixel + 3] / 255.0f;
        partlyCovered += alpha > 0.0f && alpha < 1.0f ? 1 : 0;
        for (int c = 0; c < 3; ++c) {
            const float over = alpha * linear(transparent.rgba[pixel + c]) + (1.0f - alpha) * background[c];
            const float difference = std::abs(255.0f * displayFromLinear(over) - opaque.rgba[pixel + c]);
            worst = std::max(worst, difference);
            // Each picture rounds to 8 bits, and the alpha's rounding weighs the colour's.
            worse += difference > 2.0f ? 1 : 0;
        }
    }
    // Without edges to compare the test would prove nothing.
    EXPECT_GT(partlyCovered, 100);
    EXPECT_EQ(worse, 0) << "worst difference " << worst;
    auto alphaAt = [&](int x, int y) { return transparent.rgba[(std::size_t(y) * transparent.width + x) * 4 + 3]; };
    EXPECT_EQ(alphaAt(48, 48), 255) << "the sphere covers the middle";
    EXPECT_EQ(alphaAt(0, 0), 0) << "nothing covers the top corner";
}

} // namespace
