#include "renderer/ShaderLibrary.h"

#include "core/EngineAssets.h"
#include "core/Log.h"
#include "renderer/ShaderFiles.h"

#include <chrono>

namespace ZarvoLight {

namespace {

// std::less<> finds a name given as a literal or view without building a string.
std::map<std::string, std::shared_ptr<Shader>, std::less<>> registry;
std::shared_ptr<Shader> active;
// The files of every program that was built from files, by name.
std::map<std::string, ShaderFiles, std::less<>> sources;

std::shared_ptr<Shader> loadFrom(const std::string& name, ShaderFiles files)
{
    auto shader = files.build();
    ShaderLibrary::add(name, shader);
    sources.insert_or_assign(name, std::move(files));
    return shader;
}

// Compile failures have been logged by the stage that failed; the link status tells
// whether the new program can replace the old one.
bool rebuild(const std::string& name, ShaderFiles& files)
{
    const std::shared_ptr<Shader> fresh = files.build();
    if (!fresh->isLinked()) {
        // Some drivers say nothing more when a stage has failed to compile.
        const std::string reason = fresh->linkLog();
        Log::getLogger()->error("Failed to link {0} from {1}; keeping its previous program{2}{3}", name,
                                files.describe(), reason.empty() ? "" : ":\n", reason);
        return false;
    }
    // The old program leaves with `fresh`.
    registry.at(name)->swapProgram(*fresh);
    return true;
}

template <typename Filter>
void rebuildWhere(Filter&& wanted)
{
    const auto start = std::chrono::steady_clock::now();
    int tried = 0;
    int rebuilt = 0;
    for (auto& [name, files] : sources) {
        if (!wanted(files))
            continue;
        ++tried;
        rebuilt += rebuild(name, files) ? 1 : 0;
    }
    if (tried == 0)
        return;
    // The active program's handle now holds the new program; make that one current.
    if (active)
        active->bind();
    const std::chrono::duration<double, std::milli> took = std::chrono::steady_clock::now() - start;
    Log::getLogger()->info("Reloaded {0} of {1} shader programs in {2:.1f} ms", rebuilt, tried, took.count());
}

std::string shaderFile(std::string_view name)
{
    return EngineAssets::file("shaders/" + std::string(name));
}

} // namespace

void ShaderLibrary::init()
{
    loadFrom("SkyboxShader", ShaderFiles::combined(shaderFile("Skybox.glsl")));
    loadFrom("DefaultShader", ShaderFiles::stages(shaderFile("Default.vert"), shaderFile("Default.frag")));
    loadFrom("PhysicallyBasedShader",
             ShaderFiles::stages(shaderFile("Default.vert"), shaderFile("PhysicallyBased.frag")));
    loadFrom("FlatColorShader", ShaderFiles::combined(shaderFile("FlatColor.glsl")));
    loadFrom("PostProcessShader",
             ShaderFiles::stages(shaderFile("PostProcess.vert"), shaderFile("PostProcess.frag")));
    loadFrom("GaussianBlurShader",
             ShaderFiles::stages(shaderFile("GaussianBlur.vert"), shaderFile("GaussianBlur.frag")));
    loadFrom("ShadowMappingShader",
             ShaderFiles::stages(shaderFile("ShadowMapping.vert"), shaderFile("ShadowMapping.frag")));
    loadFrom("ShadowMappingQuadShader", ShaderFiles::combined(shaderFile("ShadowMappingQuad.glsl")));
    loadFrom("ParticleShader", ShaderFiles::stages(shaderFile("Particles.vert"), shaderFile("Particles.geom"),
                                                   shaderFile("Particles.frag")));
    loadFrom("ParticleComputeShader", ShaderFiles::compute(shaderFile("Particles.comp")));
}

// A program stored by hand has no files to reload from, even under a loaded name.
void ShaderLibrary::add(const std::string& name, std::shared_ptr<Shader> shader)
{
    registry[name] = std::move(shader);
    sources.erase(name);
}

// A lookup: an unknown name is answered with null and left out of the registry.
std::shared_ptr<Shader> ShaderLibrary::get(const std::string& name)
{
    const auto found = registry.find(name);
    return found == registry.end() ? nullptr : found->second;
}

std::shared_ptr<Shader> ShaderLibrary::load(const std::string& name, const std::string& vertexPath,
                                            const std::string& fragmentPath)
{
    return loadFrom(name, ShaderFiles::stages(vertexPath, fragmentPath));
}

std::shared_ptr<Shader> ShaderLibrary::load(const std::string& name, const std::string& combinedPath)
{
    return loadFrom(name, ShaderFiles::combined(combinedPath));
}

std::shared_ptr<Shader> ShaderLibrary::loadVariant(const std::string& name, const std::string& baseName,
                                                   const ShaderDefines& defines)
{
    const auto base = sources.find(baseName);
    if (base == sources.end()) {
        Log::getLogger()->error("Cannot build variant {0}: shader program {1} was not built from files", name,
                                baseName);
        return nullptr;
    }
    return loadFrom(name, base->second.withDefines(defines));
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

void ShaderLibrary::reload()
{
    rebuildWhere([](const ShaderFiles&) { return true; });
}

void ShaderLibrary::reloadChanged()
{
    rebuildWhere([](const ShaderFiles& files) { return files.changedOnDisk(); });
}

} // namespace ZarvoLight
