// Loads one model file through the engine's model loader, in a hidden OpenGL 4.3 core
// window, and says on standard output what came of it. tests/sweep/sweep.sh runs it
// once per file, each in a process of its own under a time and a memory limit.
//
// Exit status: 0 meshes were loaded; 3 none, with a warning or error logged that says
// why; 4 none and nothing logged (a silent failure); 2 no GL context.
#include "core/Log.h"
#include "import/ModelLoader.h"
#include "scene/SceneObject.h"

#include <GL/glew.h>
#include <GLFW/glfw3.h>
#include <spdlog/sinks/base_sink.h>

#include <cstdio>
#include <memory>
#include <mutex>
#include <string>

namespace {

// The first warning or error, and how many there were.
class ProblemSink : public spdlog::sinks::base_sink<std::mutex> {
public:
    int count = 0;
    std::string first;

protected:
    void sink_it_(const spdlog::details::log_msg& msg) override
    {
        if (msg.level < spdlog::level::warn)
            return;
        if (count++ == 0)
            first.assign(msg.payload.begin(), msg.payload.end());
    }
    void flush_() override {}
};

GLFWwindow* createContext()
{
    if (!glfwInit())
        return nullptr;
    glfwWindowHint(GLFW_CONTEXT_VERSION_MAJOR, 4);
    glfwWindowHint(GLFW_CONTEXT_VERSION_MINOR, 3);
    glfwWindowHint(GLFW_OPENGL_PROFILE, GLFW_OPENGL_CORE_PROFILE);
    glfwWindowHint(GLFW_VISIBLE, GLFW_FALSE);
    GLFWwindow* window = glfwCreateWindow(64, 64, "model sweep", nullptr, nullptr);
    if (!window)
        return nullptr;
    glfwMakeContextCurrent(window);
    glewExperimental = GL_TRUE;
    return glewInit() == GLEW_OK ? window : nullptr;
}

} // namespace

int main(int argc, char** argv)
{
    if (argc != 2) {
        std::fprintf(stderr, "usage: zarvo_model_sweep <model file>\n");
        return 2;
    }
    GLFWwindow* window = createContext();
    if (!window) {
        std::fprintf(stderr, "no OpenGL 4.3 core context\n");
        return 2;
    }
    ZarvoLight::Log::init();
    auto problems = std::make_shared<ProblemSink>();
    ZarvoLight::Log::getLogger()->sinks().push_back(problems);

    ZarvoLight::ModelLoader::init();
    auto target = std::make_shared<ZarvoLight::SceneObject>(glm::vec3(0.0f), glm::vec3(0.0f), glm::vec3(1.0f));
    const ZarvoLight::ModelInfo info = ZarvoLight::ModelLoader::instance()->loadModel(target, argv[1]);
    const std::size_t meshes = target->getMeshCount();
    std::printf("meshes %zu, textures %zu found %zu missing, problems logged %d%s%s\n", meshes,
                info.texturesFound.size(), info.texturesMissing.size(), problems->count, problems->count ? ": " : "",
                problems->first.c_str());

    // The meshes and textures go while their context still exists.
    target.reset();
    ZarvoLight::ModelLoader::init();
    glfwDestroyWindow(window);
    glfwTerminate();
    if (meshes > 0)
        return 0;
    return problems->count > 0 ? 3 : 4;
}
