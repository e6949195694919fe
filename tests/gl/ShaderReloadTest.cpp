#include "core/App.h"
#include "events/EventHub.h"
#include "events/KeyEvent.h"
#include "renderer/RenderHub.h"
#include "renderer/ScreenQuadBuffer.h"
#include "renderer/ShaderLibrary.h"
#include "renderer/ShaderWatcher.h"

#include "GlTest.h"
#include "LogCapture.h"
#include "Picture.h"
#include "ScratchDir.h"

#include <GLFW/glfw3.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

using namespace ZarvoLight;

namespace {

constexpr const char* reloadedShader = "ReloadedFlatColorShader";

std::string readFile(const std::string& path)
{
    std::ifstream file(path);
    return {std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>()};
}

// A copy of the engine's flat-colour program in a scratch folder, registered under a
// name of its own, whose fragment line the test rewrites.
class ShaderReloadTest : public GlTest {
protected:
    void SetUp() override
    {
        GlTest::SetUp();
        original = readFile("assets/shaders/FlatColor.glsl");
        path = folder.write("FlatColor.glsl", original);
        ShaderLibrary::load(reloadedShader, path);
    }

    // The fragment stage's output line replaced by `line`. The write time is set
    // apart from the last one, which a file system with coarse times might repeat.
    void writeFragmentLine(const std::string& line)
    {
        std::string source = original;
        const std::string from = "FragColor = vec4(u_Color, 1.0);";
        source.replace(source.find(from), from.size(), line);
        const auto lastWrite = std::filesystem::last_write_time(path);
        std::ofstream(path) << source;
        std::filesystem::last_write_time(path, lastWrite + std::chrono::seconds(1));
    }

    // The program drawn over a corner of the window with u_Color blue.
    Rgba drawnColor() const
    {
        const SmallViewport viewport(4, 4);
        RenderHub::clear();
        ShaderLibrary::use(reloadedShader);
        const auto shader = ShaderLibrary::activeShader();
        for (const char* matrix : {"u_ModelMatrix", "u_ViewMatrix", "u_ProjectionMatrix"})
            shader->setMat4(matrix, glm::mat4(1.0f));
        shader->setVec3("u_Color", {0.0f, 0.0f, 1.0f});
        RenderHub::drawArrays(quad);
        return readPixel(1, 1);
    }

    ScratchDir folder;
    std::string original;
    std::string path;
    std::shared_ptr<ScreenQuadBuffer> quad = std::make_shared<ScreenQuadBuffer>();
};

void pressF5()
{
    KeyReleasedEvent event(GLFW_KEY_F5);
    EventHub::publish(event);
}

GLuint currentProgram()
{
    GLint program = 0;
    glGetIntegerv(GL_CURRENT_PROGRAM, &program);
    return static_cast<GLuint>(program);
}

// Live program and shader objects: the names glIsProgram or glIsShader accept, probed
// well past the highest name in use.
int liveProgramsAndShaders()
{
    int live = 0;
    for (GLuint name = 1; name < 4096; ++name)
        live += (glIsProgram(name) ? 1 : 0) + (glIsShader(name) ? 1 : 0);
    return live;
}

void expectColor(const Rgba& color, float r, float g, float b)
{
    EXPECT_EQ(color.r, r);
    EXPECT_EQ(color.g, g);
    EXPECT_EQ(color.b, b);
}

TEST_F(ShaderReloadTest, AnEditTakesEffectOnF5ABrokenOneKeepsTheOldProgramAndItsFixTakesEffect)
{
    expectColor(drawnColor(), 0.0f, 0.0f, 1.0f);
    const auto handle = ShaderLibrary::get(reloadedShader);
    const int liveBefore = liveProgramsAndShaders();

    // The rebuilt program's uniforms are set through its own table: blue turns red.
    writeFragmentLine("FragColor = vec4(u_Color.bgr, 1.0);");
    LogCapture log(spdlog::level::info);
    pressF5();
    // The active program stays the active one, now built from the new sources.
    EXPECT_EQ(ShaderLibrary::activeShader(), handle);
    EXPECT_EQ(currentProgram(), handle->getProgramId());
    expectColor(drawnColor(), 1.0f, 0.0f, 0.0f);
    EXPECT_EQ(ShaderLibrary::get(reloadedShader), handle);
    EXPECT_EQ(liveProgramsAndShaders(), liveBefore);

    writeFragmentLine("FragColor = vec4(u_Color, 1.0) oops;");
    LogCapture errors(spdlog::level::err);
    ShaderLibrary::reload();
    // The driver also reports the failed compile and link through the debug output.
    takeGlErrors();
    ASSERT_EQ(errors.messages().size(), 2u);
    EXPECT_EQ(errors.messages()[0].rfind("Failed to compile fragment shader " + path + ":\n", 0), 0u)
        << errors.messages()[0];
    EXPECT_EQ(errors.messages()[1].rfind("Failed to link " + std::string(reloadedShader) + " from " + path +
                                             "; keeping its previous program", 0),
              0u)
        << errors.messages()[1];
    expectColor(drawnColor(), 1.0f, 0.0f, 0.0f);

    writeFragmentLine("FragColor = vec4(0.0, 1.0, 0.0, 1.0);");
    ShaderLibrary::reload();
    expectColor(drawnColor(), 0.0f, 1.0f, 0.0f);
    EXPECT_EQ(liveProgramsAndShaders(), liveBefore);

    // Every program is rebuilt each time, the last time all of them successfully.
    const std::vector<std::string> messages = log.messages();
    std::vector<std::string> summaries;
    for (const std::string& message : messages)
        if (message.rfind("Reloaded ", 0) == 0)
            summaries.push_back(message.substr(0, message.find(" in ")));
    ASSERT_EQ(summaries.size(), 3u);
    EXPECT_EQ(summaries[0], "Reloaded 11 of 11 shader programs");
    EXPECT_EQ(summaries[1], "Reloaded 10 of 11 shader programs");
    EXPECT_EQ(summaries[2], "Reloaded 11 of 11 shader programs");
}

// The programs of the demo's frame in its order: compute, then programs with and
// without a geometry stage.
void useProgramsAsAFrameDoes()
{
    for (const char* name : {"ShadowMappingShader", "DefaultShader", "ParticleComputeShader", "ParticleShader",
                             "SkyboxShader", "GaussianBlurShader", "PostProcessShader"})
        ShaderLibrary::use(name);
}

// Every form of program (two and three stage files, combined, compute) is replaced and
// its old program and stages deleted. The driver may keep the program last current at
// a stage that later programs lack (Mesa does, for the compute and geometry stages)
// until a program with that stage is current again, so the count is taken after the
// next frame's programs.
TEST_F(ShaderReloadTest, ReloadsMidFrameLeaveNoProgramOrStageBehindOnceTheNextFrameRuns)
{
    useProgramsAsAFrameDoes();
    const int liveBefore = liveProgramsAndShaders();
    for (int reload = 1; reload <= 3; ++reload) {
        pressF5();
        useProgramsAsAFrameDoes();
        EXPECT_EQ(liveProgramsAndShaders(), liveBefore) << "after reload " << reload;
    }
}

TEST_F(ShaderReloadTest, TheWatcherReloadsOnlyWhatChangedOnDiskAndLooksAtMostOnceASecond)
{
    ShaderWatcher watcher;
    LogCapture log(spdlog::level::info);
    watcher.poll(10.0f);
    EXPECT_EQ(log.messages(), std::vector<std::string>{});

    writeFragmentLine("FragColor = vec4(1.0, 0.0, 0.0, 1.0);");
    watcher.poll(10.9f);
    expectColor(drawnColor(), 0.0f, 0.0f, 1.0f);
    watcher.poll(11.0f);
    expectColor(drawnColor(), 1.0f, 0.0f, 0.0f);
    ASSERT_EQ(log.messages().size(), 1u);
    EXPECT_EQ(log.messages()[0].rfind("Reloaded 1 of 1 shader programs in ", 0), 0u) << log.messages()[0];

    // A file that disappears (as in an editor's save) keeps the program; its return
    // brings the program in.
    std::filesystem::rename(path, path + ".saving");
    watcher.poll(12.0f);
    takeGlErrors();
    expectColor(drawnColor(), 1.0f, 0.0f, 0.0f);
    std::filesystem::rename(path + ".saving", path);
    writeFragmentLine("FragColor = vec4(0.0, 1.0, 0.0, 1.0);");
    watcher.poll(13.0f);
    expectColor(drawnColor(), 0.0f, 1.0f, 0.0f);
}

} // namespace
