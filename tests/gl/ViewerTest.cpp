/*
 * Exercises the viewer from two sides. The fixture tests build a real Viewer or LoadProgress over
 * a GL context, feed it files through open() or events published on the EventHub, then read back
 * the model, the failure text, the log or the orbit, often after rendering a frame so that the
 * stage has caught up. The remaining tests need no fixture: they pass argument lists or plain
 * values to functions and compare the result, mostly from tables of cases. In those tables the
 * refused lines matter as much as the accepted ones, since they fix the edges of each option's
 * range.
 */
#include "CameraPanel.h"
#include "LoadProgress.h"
#include "Viewer.h"
#include "ViewerCommandLine.h"
#include "ViewerTitle.h"

#include "events/EventHub.h"
#include "events/FileDroppedEvent.h"
#include "events/KeyEvent.h"
#include "renderer/OrbitController.h"
#include "scene/Material.h"
#include "scene/Mesh.h"

// Before anything that includes GLFW: it brings GLEW's GL header.
#include "GlTest.h"
#include "FakeInput.h"
#include "GlmAssertions.h"
#include "LogCapture.h"
#include "ScratchDir.h"

#include <GLFW/glfw3.h>
#include <imgui.h>
#include <imgui_internal.h>

#include <chrono>
#include <optional>
#include <string>
#include <thread>
#include <vector>

using namespace ZarvoLight;
using namespace ZarvoViewer;

namespace {

// One triangle, 2 units wide and 1 high, standing off the origin.
const char* triangleObj = R"(v 10 5 0
v 12 5 0
v 11 6 0
vn 0 0 1
f 1//1 2//1 3//1
)";

// As the window does when files are dropped on it.
void drop(const std::vector<std::string>& paths)
{
    FileDroppedEvent event(paths);
    // The tests check the viewer straight after this call, with no frame in between, so a drop has
    // to be fully handled by the time publish returns. The Viewer must already exist, or nothing
    // opens the file.
    EventHub::publish(event);
}

// GoogleTest builds a new fixture for each test, so tests can reuse file names such as
// triangle.obj. Each Viewer is a local of a test body and is therefore destroyed before these
// members and before the GlTest base.
class ViewerTest : public GlTest {
protected:
    ScratchDir scratch;
    FakeInput input;
};

TEST_F(ViewerTest, ADroppedFileOpensAndIsFramed)
{
    Viewer viewer;
    const std::string path = scratch.write("triangle.obj", triangleObj);
    // Has to be in place before the drop, because the "Opening" line is looked for in what this
    // capture holds.
    LogCapture log;
    // Two files go in one drop, and the first is the one expected on show. Both hold the same
    // triangle, so only the path checked below tells them apart.
    drop({path, scratch.write("second.obj", triangleObj)});

    EXPECT_EQ(viewer.getShownPath(), path);
    EXPECT_EQ(viewer.getFailure(), "");
    EXPECT_EQ(viewer.getModelInfo().meshes, 1u);
    EXPECT_EQ(viewer.getModelInfo().triangles, 1u);
    // The x values run from 10 to 12 and the y values from 5 to 6, all at z 0, which gives 2 by 1
    // by 0. Size does not depend on position, so centring the model leaves it unchanged.
    EXPECT_TRUE(near(viewer.getModelInfo().bounds.size(), glm::vec3(2.0f, 1.0f, 0.0f), 1e-6f));
    EXPECT_TRUE(log.contains("Opening " + path));
    // The model stands centred on the origin, and the orbit turns about a point of it.
    viewer.getStage().render(0.0f);
    const BoundingBox bounds = viewer.getStage().getModel()->getBounds();
    EXPECT_TRUE(near(bounds.center(), glm::vec3(0.0f), 1e-5f));
    // The file's triangle is centred on (11, 5.5, 0), so an orbit still aimed at the file's own
    // coordinates would be far outside the radius of this small model.
    EXPECT_LT(glm::length(viewer.getStage().getOrbit()->target), bounds.radius());
}

// Whatever is dropped, the model shown stays and the reason is logged and kept for the GUI.
TEST_F(ViewerTest, AFileThatCannotBeOpenedLeavesTheModelShownAndSaysWhy)
{
    // One viewer goes through all the cases, so each failure also has to leave it fit to take the
    // next file.
    Viewer viewer;
    const std::string good = scratch.write("triangle.obj", triangleObj);
    ASSERT_TRUE(viewer.open(good));
    struct Case {
        std::string path;
        // Empty: the importer's own reason, whatever it says.
        std::string reason;
    };
    // The cases fail at different points: the path is absent, is a folder, holds text or bytes
    // that make no model, or parses as points without a triangle. The .glb content is given with
    // its length of 10 because a string built from the literal alone would end at the first zero
    // byte, after five characters.
    const Case cases[] = {
        {scratch.path("absent.obj"), "no such file"},
        {scratch.path().string(), "not a regular file"},
        {scratch.write("text.obj", "this is not a model\n"), ""},
        {scratch.write("noise.glb", std::string("glTF\x02\0\0\0\xff\xff", 10)), ""},
        {scratch.write("points.obj", "v 0 0 0\nv 1 0 0\np 1 2\n"), ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.path);
        // Made anew for each case, so a message logged for an earlier file cannot satisfy the
        // check for this one.
        LogCapture log;
        drop({c.path});
        EXPECT_EQ(viewer.getShownPath(), good);
        EXPECT_EQ(viewer.getModelInfo().triangles, 1u);
        // The failure text is reused in the next two checks. An empty one would let a case with no
        // expected reason pass the first of them, so the test stops here.
        ASSERT_NE(viewer.getFailure(), "");
        EXPECT_TRUE(c.reason.empty() || viewer.getFailure() == c.reason) << viewer.getFailure();
        EXPECT_TRUE(log.contains("Could not open " + c.path + ": " + viewer.getFailure()));
    }
    // The next file that opens clears the reason.
    EXPECT_TRUE(viewer.open(good));
    // The same file as at the start is opened again, so a successful open has to reset the text
    // even when the path does not change.
    EXPECT_EQ(viewer.getFailure(), "");
}

// Nothing of a model stays alive once another is shown in its place: not the object,
// not its meshes, not their materials.
TEST_F(ViewerTest, OpeningAModelReleasesThePreviousOne)
{
    Viewer viewer;
    ASSERT_TRUE(viewer.open(scratch.write("first.obj", triangleObj)));
    viewer.getStage().render(0.0f);
    // Only weak pointers are held across the second open. A shared_ptr kept here would itself keep
    // the model alive and make the expiry checks below fail. The pointers from lock() are
    // temporaries that die at the end of their statement.
    const std::weak_ptr<SceneObject> first = viewer.getStage().getModel();
    // Asserted rather than expected, because getMesh(0) on the next line needs a mesh to be there.
    ASSERT_EQ(first.lock()->getMeshCount(), 1u);
    const std::weak_ptr<Mesh> mesh = first.lock()->getMesh(0);
    const std::weak_ptr<Material> material = mesh.lock()->getMaterial();

    ASSERT_TRUE(viewer.open(scratch.write("second.obj", triangleObj)));
    // The old model has to be gone once a frame of the new one has been drawn. The test does not
    // demand that it be gone the moment open() returns.
    viewer.getStage().render(0.0f);
    EXPECT_TRUE(first.expired());
    EXPECT_TRUE(mesh.expired());
    EXPECT_TRUE(material.expired());
}

TEST_F(ViewerTest, FFramesTheModelAgain)
{
    Viewer viewer;
    ASSERT_TRUE(viewer.open(scratch.write("triangle.obj", triangleObj)));
    viewer.getStage().render(0.0f);
    // The same orbit object is moved by hand and read again after the key, so framing has to
    // change this controller rather than put a new one in its place.
    const std::shared_ptr<OrbitController> orbit = viewer.getStage().getOrbit();
    const float framed = orbit->distance;
    const glm::vec3 framedTarget = orbit->target;
    // Both the target and the distance are moved well away from the framed view, so that restoring
    // just one of them would not pass.
    orbit->target = glm::vec3(5.0f, 1.0f, 0.0f);
    orbit->distance = framed * 7.0f;

    // Framing answers to the release of the key; no press is sent first.
    KeyReleasedEvent f(GLFW_KEY_F);
    EventHub::publish(f);
    viewer.getStage().render(0.0f);
    EXPECT_TRUE(near(orbit->target, framedTarget, 1e-5f));
    // The tolerance is a fraction of the distance itself, so it holds whatever distance the
    // framing chooses.
    EXPECT_NEAR(orbit->distance, framed, framed * 1e-4f);
}

// Every step of a load may report; a frame is drawn for the first at once and then at
// most ten a second, each with the "Loading" window.
TEST_F(ViewerTest, ALoadShowsItsProgressWithoutDrawingAFrameForEveryStep)
{
    LoadProgress progress("chair.obj");
    progress(0.1f);
    const ImGuiWindow* window = ImGui::FindWindowByName("Loading");
    ASSERT_NE(window, nullptr);
    // ImGui keeps a window it has once created, so finding it by name does not prove it was drawn
    // lately. Comparing its last active frame with the current count does.
    EXPECT_EQ(window->LastFrameActive, ImGui::GetFrameCount());
    // These reports follow the first within a tenth of a second, so they draw nothing and the
    // count stays at 1.
    for (const float fraction : {0.2f, 0.3f, 0.4f})
        progress(fraction);
    EXPECT_EQ(progress.getFramesDrawn(), 1);
    // 150 ms is longer than the 100 ms that must pass between two frames, so the next report is
    // due to draw and brings the count to 2.
    std::this_thread::sleep_for(std::chrono::milliseconds(150));
    progress(0.5f);
    EXPECT_EQ(progress.getFramesDrawn(), 2);
}

// The arguments as a shell would take them, for the trace of a failed case.
std::string quoted(const std::vector<std::string>& arguments)
{
    std::string line;
    // The quotes keep an empty argument visible: "m.obj", "--output" and "" become 'm.obj'
    // '--output' ''.
    for (const std::string& argument : arguments)
        line += " '" + argument + "'";
    return line;
}

// Shared by the tables whose refused lines must explain themselves in a single line. It uses
// expectations rather than assertions, so one bad case reports each thing wrong with it and the
// loop goes on.
void expectRefusedInOneLine(const ViewerCommandLine& parsed)
{
    EXPECT_EQ(parsed.request, ViewerCommandLine::Request::Refuse);
    EXPECT_NE(parsed.error, "");
    EXPECT_EQ(parsed.error.find('\n'), std::string::npos) << "one line";
}

TEST(ViewerCommandLine, ReadsAModelAndAWindowSizeAndRefusesTheRest)
{
    struct Case {
        std::vector<std::string> arguments;
        ViewerCommandLine::Request request;
        std::vector<std::string> modelPaths;
        int width, height;
    };
    using Request = ViewerCommandLine::Request;
    // Each side of a window runs from 1 to 16384: 16384x1 is read, while 0x600 and 16385x600 are
    // refused. Signs, spaces and a third number are refused too. --help wins even with an unknown
    // option after it, and without --window the size is 1280 by 720.
    const Case cases[] = {
        {{}, Request::Run, {}, 1280, 720},
        {{"chair.obj"}, Request::Run, {"chair.obj"}, 1280, 720},
        {{"--window", "800x600", "/models/a b.glb"}, Request::Run, {"/models/a b.glb"}, 800, 600},
        {{"m.obj", "--window", "16384x1"}, Request::Run, {"m.obj"}, 16384, 1},
        {{"--help", "--bogus"}, Request::Help, {}, 1280, 720},
        {{"--window"}, Request::Refuse, {}, 1280, 720},
        {{"--window", "800"}, Request::Refuse, {}, 1280, 720},
        {{"--window", "0x600"}, Request::Refuse, {}, 1280, 720},
        {{"--window", "16385x600"}, Request::Refuse, {}, 1280, 720},
        {{"--window", "800x600x2"}, Request::Refuse, {}, 1280, 720},
        {{"--window", "+800x600"}, Request::Refuse, {}, 1280, 720},
        {{"--window", "800x 600"}, Request::Refuse, {}, 1280, 720},
        {{"-v"}, Request::Refuse, {}, 1280, 720},
        {{"a.obj", "b.obj"}, Request::Refuse, {}, 1280, 720},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(quoted(c.arguments));
        const ViewerCommandLine parsed = ViewerCommandLine::parse(c.arguments);
        EXPECT_EQ(parsed.request, c.request);
        // A refused line is checked for its error alone, so the model and size columns of those
        // cases are only fillers.
        if (c.request == Request::Refuse) {
            EXPECT_NE(parsed.error, "");
            continue;
        }
        // Reached by the help case as well as the run cases, so a request for help must leave the
        // settings at their defaults.
        EXPECT_EQ(parsed.modelPaths, c.modelPaths);
        EXPECT_EQ(parsed.settings.width, c.width);
        EXPECT_EQ(parsed.settings.height, c.height);
        EXPECT_TRUE(parsed.settings.resizable);
        EXPECT_FALSE(parsed.settings.headless);
        EXPECT_EQ(parsed.settings.title, "ZarvoLight viewer");
    }
}

// --output renders headless: one model to a file, one or more to a folder; --view turns
// the camera; --animation and --time pose an animated model.
TEST(ViewerCommandLine, ReadsPicturesToWriteTheViewAndThePose)
{
    struct Case {
        std::vector<std::string> arguments;
        bool accepted;
        bool outputIsFolder;
        bool hasView;
        float yaw, pitch;
        // Left empty when the option is absent, which keeps "not given" apart from a given 0:
        // "--animation 0" must read as 0, not as none.
        std::optional<std::size_t> animation;
        std::optional<float> time;
    };
    // A short name for the tables; it converts to an empty optional of either type, the index or
    // the time.
    const std::nullopt_t none = std::nullopt;
    // "out/" counts as a folder even for one model, and two models sent to m.png are refused. A
    // time may be 0 or 1e3, which reads as 1000, but not negative, infinite or followed by a unit.
    // An animation is plain digits, so 007 reads as 7 while +1 and 1.0 are refused. The 23-digit
    // index exceeds 64 bits and has to be refused rather than wrapped.
    const Case cases[] = {
        {{"m.obj", "--output", "m.png"}, true, false, false, 0, 0, none, none},
        {{"a.obj", "b.obj", "--output", "out/"}, true, true, false, 0, 0, none, none},
        {{"--output", "out/", "a.obj"}, true, true, false, 0, 0, none, none},
        {{"m.obj", "--output", "m.png", "--view", "120,-35.5"}, true, false, true, 120, -35.5f, none, none},
        {{"m.obj", "--view", "-10,5"}, true, false, true, -10, 5, none, none},
        {{"m.obj", "--output", "m.png", "--time", "1.25", "--animation", "2"}, true, false, false, 0, 0, 2, 1.25f},
        {{"a.obj", "b.obj", "--animation", "0", "--output", "out/"}, true, true, false, 0, 0, 0, none},
        {{"m.obj", "--time", "0"}, true, false, false, 0, 0, none, 0.0f},
        {{"m.obj", "--time", "1e3", "--animation", "007"}, true, false, false, 0, 0, 7, 1000.0f},
        {{"a.obj", "b.obj", "--output", "m.png"}, false, false, false, 0, 0, none, none},
        {{"--output", "m.png"}, false, false, false, 0, 0, none, none},
        {{"m.obj", "--output"}, false, false, false, 0, 0, none, none},
        {{"m.obj", "--output", ""}, false, false, false, 0, 0, none, none},
        {{"m.obj", "--view", "120"}, false, false, false, 0, 0, none, none},
        {{"m.obj", "--view", "120,"}, false, false, false, 0, 0, none, none},
        {{"m.obj", "--view", "a,b"}, false, false, false, 0, 0, none, none},
        {{"m.obj", "--view", "inf,0"}, false, false, false, 0, 0, none, none},
        {{"m.obj", "--view"}, false, false, false, 0, 0, none, none},
        {{"m.obj", "--time"}, false, false, false, 0, 0, none, none},
        {{"--time", "1"}, false, false, false, 0, 0, none, none},
        {{"--animation", "1"}, false, false, false, 0, 0, none, none},
        {{"m.obj", "--time", "-0.5"}, false, false, false, 0, 0, none, none},
        {{"m.obj", "--time", "1.5s"}, false, false, false, 0, 0, none, none},
        {{"m.obj", "--time", "soon"}, false, false, false, 0, 0, none, none},
        {{"m.obj", "--time", "nan"}, false, false, false, 0, 0, none, none},
        {{"m.obj", "--time", "inf"}, false, false, false, 0, 0, none, none},
        {{"m.obj", "--time", ""}, false, false, false, 0, 0, none, none},
        {{"m.obj", "--animation"}, false, false, false, 0, 0, none, none},
        {{"m.obj", "--animation", "-1"}, false, false, false, 0, 0, none, none},
        {{"m.obj", "--animation", "+1"}, false, false, false, 0, 0, none, none},
        {{"m.obj", "--animation", "1.0"}, false, false, false, 0, 0, none, none},
        {{"m.obj", "--animation", "walk"}, false, false, false, 0, 0, none, none},
        {{"m.obj", "--animation", "99999999999999999999999"}, false, false, false, 0, 0, none, none},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(quoted(c.arguments));
        const ViewerCommandLine parsed = ViewerCommandLine::parse(c.arguments);
        if (!c.accepted) {
            expectRefusedInOneLine(parsed);
            continue;
        }
        // An assertion leaves the whole test, not just this case, so the later cases do not run
        // after a failure here. The parser's own error is printed to say why.
        ASSERT_EQ(parsed.request, ViewerCommandLine::Request::Run) << parsed.error;
        EXPECT_EQ(parsed.outputIsFolder, c.outputIsFolder);
        // Headless and GUI follow from the output alone. "m.obj --view -10,5" names no output, so
        // it opens a window with the GUI even though it sets a view.
        EXPECT_EQ(parsed.settings.headless, !parsed.output.empty());
        EXPECT_EQ(parsed.settings.showGui, parsed.output.empty());
        EXPECT_EQ(parsed.hasView, c.hasView);
        // Compared exactly, which works because values such as 120 and -35.5 have exact float
        // forms. Without --view both angles must be 0.
        EXPECT_EQ(parsed.yaw, c.yaw);
        EXPECT_EQ(parsed.pitch, c.pitch);
        EXPECT_EQ(parsed.animation, c.animation);
        EXPECT_EQ(parsed.time, c.time);
    }
}

// The camera, the stage and the log: each option's value read, or the line refused with
// one line saying why.
TEST(ViewerCommandLine, ReadsTheCameraTheStageAndTheLog)
{
    struct Case {
        std::vector<std::string> arguments;
        bool accepted;
        // What the accepted line reads, in the cases' own terms.
        std::optional<glm::vec3> position = std::nullopt, target = std::nullopt;
        // The defaults from here on let a refused case be written as its arguments and false
        // alone. An accepted case lists only what its line should change from an unadorned
        // "m.obj".
        std::optional<float> fov = std::nullopt;
        std::optional<glm::vec3> orbit = std::nullopt;
        std::optional<glm::vec3> up = std::nullopt;
        bool ground = true, sun = true, ambientOcclusion = false, verbose = false;
    };
    const std::nullopt_t none = std::nullopt;
    // The field of view includes its ends: 1 and 170 are read, 0.5 and 171 refused. The orbit's
    // second figure lies strictly between 0 and 180, and its third must be above 0. An orbit may
    // join a target but not a position, and a position equal to its target is refused. --up wants
    // a sign and a capital letter. --camera goes with neither --orbit nor --fov.
    const Case cases[] = {
        {{"m.obj"}, true, none, none, none, none, none, true, true, false, false},
        {{"m.obj", "--camera-position", "1,-2.5,3e1"}, true, glm::vec3(1, -2.5f, 30), none, none, none, none, true, true, false, false},
        {{"m.obj", "--camera-target", "0,0.5,0"}, true, none, glm::vec3(0, 0.5f, 0), none, none, none, true, true, false, false},
        {{"m.obj", "--camera-position", "0,1,5", "--camera-target", "0,1,0", "--fov", "30"}, true, glm::vec3(0, 1, 5), glm::vec3(0, 1, 0), 30.0f, none, none, true, true, false, false},
        {{"m.obj", "--fov", "1"}, true, none, none, 1.0f, none, none, true, true, false, false},
        {{"m.obj", "--fov", "170"}, true, none, none, 170.0f, none, none, true, true, false, false},
        {{"m.obj", "--orbit", "30,60,4"}, true, none, none, none, glm::vec3(30, 60, 4), none, true, true, false, false},
        {{"m.obj", "--orbit", "-90,179,0.01", "--camera-target", "1,2,3"}, true, none, glm::vec3(1, 2, 3), none, glm::vec3(-90, 179, 0.01f), none, true, true, false, false},
        {{"m.obj", "--up", "+Z"}, true, none, none, none, none, glm::vec3(0, 0, 1), true, true, false, false},
        {{"m.obj", "--up", "-X"}, true, none, none, none, none, glm::vec3(-1, 0, 0), true, true, false, false},
        {{"m.obj", "--no-ground", "--no-sun"}, true, none, none, none, none, none, false, false, false, false},
        {{"m.obj", "--ambient-occlusion", "--verbose"}, true, none, none, none, none, none, true, true, true, true},
        {{"m.obj", "--camera-position"}, false},
        {{"m.obj", "--camera-position", "1,2"}, false},
        {{"m.obj", "--camera-position", "1,2,3,4"}, false},
        {{"m.obj", "--camera-position", "1,2,"}, false},
        {{"m.obj", "--camera-position", "1;2;3"}, false},
        {{"m.obj", "--camera-position", "1,nan,3"}, false},
        {{"m.obj", "--camera-target", "a,b,c"}, false},
        {{"m.obj", "--fov", "0.5"}, false},
        {{"m.obj", "--fov", "171"}, false},
        {{"m.obj", "--fov", "40deg"}, false},
        {{"m.obj", "--orbit", "30,60"}, false},
        {{"m.obj", "--orbit", "30,0,4"}, false},
        {{"m.obj", "--orbit", "30,180,4"}, false},
        {{"m.obj", "--orbit", "30,60,0"}, false},
        {{"m.obj", "--orbit", "30,60,-1"}, false},
        {{"m.obj", "--orbit", "30,60,4", "--camera-position", "0,0,5"}, false},
        {{"m.obj", "--camera-position", "1,1,1", "--camera-target", "1,1,1"}, false},
        {{"m.obj", "--up", "Z"}, false},
        {{"m.obj", "--up", "+z"}, false},
        {{"m.obj", "--up"}, false},
        {{"m.obj", "--camera", "0", "--orbit", "30,60,4"}, false},
        {{"m.obj", "--camera", "1", "--fov", "30"}, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(quoted(c.arguments));
        const ViewerCommandLine parsed = ViewerCommandLine::parse(c.arguments);
        if (!c.accepted) {
            expectRefusedInOneLine(parsed);
            continue;
        }
        ASSERT_EQ(parsed.request, ViewerCommandLine::Request::Run) << parsed.error;
        const StagingOptions& staging = parsed.staging;
        // Two optionals are equal when both are empty or both hold equal values, so this also
        // checks that an option left out stays unset instead of taking on a default.
        EXPECT_EQ(staging.camera.position, c.position);
        EXPECT_EQ(staging.camera.target, c.target);
        EXPECT_EQ(staging.fov, c.fov);
        // Both sides must agree on whether there is an orbit before the staging one is
        // dereferenced below; going on with an empty one would be undefined behaviour.
        ASSERT_EQ(staging.camera.orbit.has_value(), c.orbit.has_value());
        if (c.orbit) {
            const ModelStage::Orbit& orbit = *staging.camera.orbit;
            // The orbit is packed into a vector in the order it is typed, so "30,60,4" is theta
            // 30, phi 60 and radius 4.
            EXPECT_EQ(glm::vec3(orbit.theta, orbit.phi, orbit.radius), *c.orbit);
        }
        EXPECT_EQ(staging.up, c.up);
        EXPECT_EQ(staging.ground, c.ground);
        EXPECT_EQ(staging.sun, c.sun);
        EXPECT_EQ(staging.ambientOcclusion, c.ambientOcclusion);
        EXPECT_EQ(staging.verbose, c.verbose);
        // --verbose has to reach two places: the staging options and the settings' console log.
        EXPECT_EQ(parsed.settings.logToConsole, c.verbose);
    }
}

TEST(CameraPanel, CopiesTheCameraAsTheCommandLineThatPlacesIt)
{
    // The figures cover a fraction, a negative, a very small and a very large number. Text carries
    // six significant digits, so 123456789 comes out as 1.23457e+08, and whole numbers have no
    // trailing zeros.
    ModelStage::CameraFigures figures{{1.5f, -2, 1e-7f}, {0, 0.25f, 123456789}, 40, {}, std::nullopt};
    EXPECT_EQ(CameraPanel::commandLine(figures),
              "--camera-position 1.5,-2,1e-07 --camera-target 0,0.25,1.23457e+08 --fov 40");
    // With no up direction set the text has no --up at all. Here (0, 0, -1) becomes -Z, the sign
    // and capital letter form that the parser accepts.
    figures.up = glm::vec3(0, 0, -1);
    EXPECT_EQ(CameraPanel::commandLine(figures),
              "--camera-position 1.5,-2,1e-07 --camera-target 0,0.25,1.23457e+08 --fov 40 --up -Z");
}

// --scene, --camera and --variant pick what a model's own file offers; --sun keeps the
// viewer's sun over a file's own lights.
TEST(ViewerCommandLine, ReadsWhatToShowOfTheFileItself)
{
    struct Case {
        std::vector<std::string> arguments;
        bool accepted;
        ViewChoices choices;
    };
    const std::nullopt_t none = std::nullopt;
    // --sun is accepted without a model, while --camera 0 needs one. The three picks are indices
    // from 0, so -1 and a name such as "front" are refused.
    const Case cases[] = {
        {{"m.gltf"}, true, {none, none, none, false}},
        {{"m.gltf", "--scene", "1", "--camera", "0", "--variant", "2", "--sun"}, true, {1, 0, 2, true}},
        {{"--camera", "3", "m.gltf", "--output", "m.png"}, true, {none, 3, none, false}},
        {{"--sun"}, true, {none, none, none, true}},
        {{"--camera", "0"}, false, {}},
        {{"m.gltf", "--scene"}, false, {}},
        {{"m.gltf", "--variant", "-1"}, false, {}},
        {{"m.gltf", "--camera", "front"}, false, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(quoted(c.arguments));
        const ViewerCommandLine parsed = ViewerCommandLine::parse(c.arguments);
        if (!c.accepted) {
            EXPECT_EQ(parsed.request, ViewerCommandLine::Request::Refuse);
            EXPECT_NE(parsed.error, "");
            continue;
        }
        ASSERT_EQ(parsed.request, ViewerCommandLine::Request::Run) << parsed.error;
        // A pick left out must stay empty, so a camera given as 0 is not mistaken for one that was
        // never asked for.
        EXPECT_EQ(parsed.choices.scene, c.choices.scene);
        EXPECT_EQ(parsed.choices.camera, c.choices.camera);
        EXPECT_EQ(parsed.choices.variant, c.choices.variant);
        EXPECT_EQ(parsed.choices.sun, c.choices.sun);
    }
}

TEST(ViewerTitle, NamesTheFileShown)
{
    // An empty path stands for no file on show and gives the bare name, the same text the command
    // line sets as the window's title.
    EXPECT_EQ(viewerTitle(""), "ZarvoLight viewer");
    // Only the last part of the path is shown, with its spaces and extension kept. A path without
    // a folder, as in the next case, is used whole.
    EXPECT_EQ(viewerTitle("/models/old chair.obj"), "ZarvoLight viewer \u2014 old chair.obj");
    EXPECT_EQ(viewerTitle("box.glb"), "ZarvoLight viewer \u2014 box.glb");
}

} // namespace
