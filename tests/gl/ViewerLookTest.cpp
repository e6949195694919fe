// The viewer's light and colour: the environment, background, tone mapping and exposure
// options, and the Environment panel that holds them.

#include "EnvironmentPanel.h"
#include "Viewer.h"
#include "ViewerCommandLine.h"

#include "effects/EnvironmentMap.h"
#include "effects/PostProcessing.h"
#include "events/EventHub.h"
#include "events/FileDroppedEvent.h"

// Before anything that includes GLFW: it brings GLEW's GL header.
#include "GlTest.h"
#include "FakeInput.h"
#include "LogCapture.h"
#include "ScratchDir.h"

#include <fstream>
#include <string>
#include <vector>

using namespace ZarvoLight;
using namespace ZarvoViewer;

namespace {

// An 8 x 4 Radiance image of one grey, flat (not run-length encoded).
std::string writeGreyHdr(const ScratchDir& scratch, const std::string& name)
{
    // The blank line ends the header, and "-Y 4 +X 8" announces 4 rows of 8, so the loop must
    // append exactly 4 * 8 = 32 pixels. The format's name says rle, yet flat pixels are valid
    // under it: a run-length encoded row announces itself with the bytes 2 2, which these pixels
    // never hold.
    std::string text = "#?RADIANCE\nFORMAT=32-bit_rle_rgbe\n\n-Y 4 +X 8\n";
    // Three colour bytes and a shared exponent per pixel; equal colour bytes make it grey.
    for (int i = 0; i < 32; ++i)
        text += std::string("\x80\x80\x80\x80", 4);
    return scratch.write(name, text);
}

// Brackets keep an empty argument visible in a failure message: {"--environment", ""} reads
// [--environment][].
std::string joined(const std::vector<std::string>& arguments)
{
    std::string text;
    for (const std::string& argument : arguments)
        text += "[" + argument + "]";
    return text;
}

TEST(ViewerLookOptions, ReadsEachOptionAndRefusesBadValues)
{
    using Kind = Background::Kind;
    // The whole look expected of a command line. A row repeats the defaults for whatever its
    // arguments leave alone, so an option that also changed another's setting would fail here.
    struct Case {
        std::vector<std::string> arguments;
        std::string environment;
        float rotation, intensity;
        Kind background;
        glm::vec3 color;
        ToneMapping toneMapping;
        float exposure;
    };
    const glm::vec3 grey(0.1f);
    // The last of a repeated option wins, and "studio" is kept as an empty environment, so sky.hdr
    // followed by studio expects "".
    const Case accepted[] = {
        {{}, "", 0, 1, Kind::color, grey, ToneMapping::neutral, 0},
        {{"--environment", "sky.exr"}, "sky.exr", 0, 1, Kind::color, grey, ToneMapping::neutral, 0},
        {{"--environment", "sky.hdr", "--environment", "studio"}, "", 0, 1, Kind::color, grey, ToneMapping::neutral, 0},
        {{"--environment-rotation", "-90.5"}, "", -90.5f, 1, Kind::color, grey, ToneMapping::neutral, 0},
        {{"--environment-intensity", "2.5"}, "", 0, 2.5f, Kind::color, grey, ToneMapping::neutral, 0},
        {{"--environment-intensity", "0"}, "", 0, 0, Kind::color, grey, ToneMapping::neutral, 0},
        {{"--background", "environment"}, "", 0, 1, Kind::environment, grey, ToneMapping::neutral, 0},
        {{"--background", "blur"}, "", 0, 1, Kind::blur, grey, ToneMapping::neutral, 0},
        {{"--background", "transparent"}, "", 0, 1, Kind::transparent, grey, ToneMapping::neutral, 0},
        // Display values, kept as the radiance that shows them: sRGB's curve undone.
        {{"--background", "#ffffff"}, "", 0, 1, Kind::color, glm::vec3(1.0f), ToneMapping::neutral, 0},
        {{"--background", "1,0,0.5"}, "", 0, 1, Kind::color, {1.0f, 0.0f, 0.21404f}, ToneMapping::neutral, 0},
        {{"--tone-mapping", "none"}, "", 0, 1, Kind::color, grey, ToneMapping::none, 0},
        {{"--tone-mapping", "aces"}, "", 0, 1, Kind::color, grey, ToneMapping::aces, 0},
        {{"--tone-mapping", "neutral"}, "", 0, 1, Kind::color, grey, ToneMapping::neutral, 0},
        {{"--exposure", "-1.5"}, "", 0, 1, Kind::color, grey, ToneMapping::neutral, -1.5f},
    };
    for (const Case& c : accepted) {
        SCOPED_TRACE(joined(c.arguments));
        const ViewerCommandLine line = ViewerCommandLine::parse(c.arguments);
        // Stops at the first line not accepted, since its look would mean nothing; the rows after
        // it are then not tried.
        ASSERT_EQ(line.request, ViewerCommandLine::Request::Run) << line.error;
        EXPECT_EQ(line.look.environment, c.environment);
        EXPECT_EQ(line.look.environmentRotation, c.rotation);
        EXPECT_EQ(line.look.environmentIntensity, c.intensity);
        EXPECT_EQ(line.look.background.kind, c.background);
        // Colours get a tolerance because undoing sRGB's curve rounds: 0.5 becomes ((0.5 + 0.055)
        // / 1.055)^2.4, about 0.21404. The other numbers are exact in a float and compared as
        // such.
        for (int i = 0; i < 3; ++i)
            EXPECT_NEAR(line.look.background.color[i], c.color[i], 1e-4f);
        EXPECT_EQ(line.look.toneMapping, c.toneMapping);
        EXPECT_EQ(line.look.exposure, c.exposure);
    }
    // Each row starts with the option at fault, because the check below builds the expected
    // message from it. "classic" is a tone mapping the engine has but the option does not offer.
    const std::vector<std::string> refused[] = {
        {"--environment"},
        {"--environment", ""},
        {"--environment-rotation", "left"},
        {"--environment-rotation"},
        {"--environment-intensity", "-1"},
        {"--environment-intensity", "inf"},
        {"--background", "sky"},
        {"--background", "#12345"},
        {"--background", "#gggggg"},
        {"--background", "1,0"},
        {"--background", "1,0,2"},
        {"--background"},
        {"--tone-mapping", "filmic"},
        {"--tone-mapping", "classic"},
        {"--tone-mapping"},
        {"--exposure", "bright"},
        {"--exposure"},
    };
    for (const auto& arguments : refused) {
        const ViewerCommandLine line = ViewerCommandLine::parse(arguments);
        EXPECT_EQ(line.request, ViewerCommandLine::Request::Refuse) << joined(arguments);
        // rfind from position 0 matches only at the start, so the error must begin with, say,
        // "--exposure needs ".
        EXPECT_EQ(line.error.rfind(arguments.front() + " needs ", 0), 0u) << joined(arguments) << ": " << line.error;
    }
}

class ViewerLookTest : public GlTest {
protected:
    void TearDown() override
    {
        // Both settings are static and outlast the test's viewer; left alone, a later test in the
        // same process would draw with aces and one stop more.
        PostProcessing::toneMapping = ToneMapping::classic;
        PostProcessing::exposureStops = 0.0f;
        GlTest::TearDown();
    }

    ScratchDir scratch;
    FakeInput input;
};

// The viewer starts in the studio under Khronos PBR Neutral; what the line asks for
// reaches the scene and the composite.
TEST_F(ViewerLookTest, TheOptionsReachTheSceneAndTheComposite)
{
    Viewer viewer;
    Scene& scene = viewer.getStage().getScene();
    EXPECT_EQ(PostProcessing::toneMapping, ToneMapping::neutral);
    // No environment map in the scene stands for the studio.
    EXPECT_EQ(scene.environment, nullptr);

    // Every value differs from its default, so one that apply() failed to pass on would show.
    LookOptions look;
    look.environment = writeGreyHdr(scratch, "grey.hdr");
    look.environmentRotation = 45.0f;
    look.environmentIntensity = 0.5f;
    look.background.kind = Background::Kind::transparent;
    look.toneMapping = ToneMapping::aces;
    look.exposure = 1.0f;
    // An empty string means success; otherwise it is the reason for the failure.
    EXPECT_EQ(viewer.getEnvironmentPanel().apply(viewer.getStage(), look), "");
    ASSERT_NE(scene.environment, nullptr);
    EXPECT_EQ(scene.environmentRotation, 45.0f);
    EXPECT_EQ(scene.environmentIntensity, 0.5f);
    EXPECT_EQ(scene.background.kind, Background::Kind::transparent);
    EXPECT_EQ(PostProcessing::toneMapping, ToneMapping::aces);
    EXPECT_EQ(PostProcessing::exposureStops, 1.0f);

    // A bad file leaves the studio, and says why.
    look.environment = scratch.write("bad.hdr", "no image");
    // Only the file has changed since the call above, so the null below shows that the grey map
    // was dropped too. A failed drop on the window, in the next test, keeps the environment
    // instead.
    EXPECT_EQ(viewer.getEnvironmentPanel().apply(viewer.getStage(), look), "is not a Radiance HDR or OpenEXR image");
    EXPECT_EQ(scene.environment, nullptr);
}

// An .hdr or .exr dropped on the window lights the model shown; it is no model.
TEST_F(ViewerLookTest, ADroppedHdrOrExrBecomesTheEnvironment)
{
    Viewer viewer;
    Scene& scene = viewer.getStage().getScene();
    // The upper-case extension checks that the file's kind is recognised whatever the case.
    const std::string hdr = writeGreyHdr(scratch, "Grey.HDR");
    FileDroppedEvent dropped({hdr});
    // The checks follow at once, so the viewer has to handle the drop within publish().
    EventHub::publish(dropped);
    EXPECT_NE(scene.environment, nullptr);
    EXPECT_EQ(viewer.getEnvironmentPanel().getOptions().environment, hdr);
    // No path and no failure: the image was not tried as a model.
    EXPECT_EQ(viewer.getShownPath(), "");
    EXPECT_EQ(viewer.getFailure(), "");

    // Held to check that the failed drop leaves this same environment in place, neither cleared
    // nor replaced.
    const auto lit = scene.environment;
    LogCapture log;
    FileDroppedEvent bad({scratch.write("broken.exr", "nothing")});
    EventHub::publish(bad);
    EXPECT_EQ(scene.environment, lit);
    EXPECT_TRUE(log.contains("Environment image failed to load at path: " + scratch.path("broken.exr") +
                             ": is not a Radiance HDR or OpenEXR image"));
    EXPECT_EQ(viewer.getShownPath(), "");
}

} // namespace
