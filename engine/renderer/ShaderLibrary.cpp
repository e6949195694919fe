#include "renderer/ShaderLibrary.h"

#include "core/Log.h"

namespace ZarvoLight {

namespace {

// std::less<> finds a name given as a literal or view without building a string.
std::map<std::string, std::shared_ptr<Shader>, std::less<>> registry;
std::shared_ptr<Shader> active;

} // namespace

void ShaderLibrary::init()
{
    load("SkyboxShader", "assets/shaders/Skybox.glsl");
    load("DefaultShader", "assets/shaders/Default.vert", "assets/shaders/Default.frag");
    load("FlatColorShader", "assets/shaders/FlatColor.glsl");
    load("PostProcessShader", "assets/shaders/PostProcess.vert", "assets/shaders/PostProcess.frag");
    load("GaussianBlurShader", "assets/shaders/GaussianBlur.vert",
         "assets/shaders/GaussianBlur.frag");
    load("ShadowMappingShader", "assets/shaders/ShadowMapping.vert",
         "assets/shaders/ShadowMapping.frag");
    load("ShadowMappingQuadShader", "assets/shaders/ShadowMappingQuad.glsl");
    add("ParticleShader", std::make_shared<Shader>("assets/shaders/Particles.vert",
                                                   "assets/shaders/Particles.geom",
                                                   "assets/shaders/Particles.frag"));
    add("ParticleComputeShader", std::make_shared<Shader>("assets/shaders/Particles.comp", true));
}

void ShaderLibrary::add(const std::string& name, std::shared_ptr<Shader> shader)
{
    registry[name] = std::move(shader);
}

std::shared_ptr<Shader> ShaderLibrary::get(const std::string& name)
{
    return registry[name];
}

std::shared_ptr<Shader> ShaderLibrary::load(const std::string& name, const std::string& vertexPath,
                                            const std::string& fragmentPath)
{
    auto shader = std::make_shared<Shader>(vertexPath, fragmentPath);
    add(name, shader);
    return shader;
}

std::shared_ptr<Shader> ShaderLibrary::load(const std::string& name, const std::string& combinedPath)
{
    auto shader = std::make_shared<Shader>(combinedPath);
    add(name, shader);
    return shader;
}

// An unknown name leaves the active program as it was rather than emptying the slot
// that every pass sets its uniforms through.
void ShaderLibrary::use(std::string_view name)
{
    const auto found = registry.find(name);
    if (found == registry.end() || !found->second) {
        Log::getLogger()->error("Cannot use shader program {0}: it is not registered", name);
        return;
    }
    active = found->second;
    active->bind();
}

std::shared_ptr<Shader> ShaderLibrary::activeShader()
{
    return active;
}

} // namespace ZarvoLight
