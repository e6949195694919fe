#pragma once

#include "renderer/Shader.h"

#include <map>
#include <memory>
#include <string>
#include <string_view>

namespace ZarvoLight {

// The process-wide registry of the engine's programs, built once at start-up from
// assets/shaders/, and the slot of the active program. Every pass selects its program
// by name with `use` and then sets uniforms on `activeShader()`.
class ShaderLibrary {
public:
    // Builds the nine programs: "SkyboxShader", "DefaultShader", "FlatColorShader",
    // "PostProcessShader", "GaussianBlurShader", "ShadowMappingShader",
    // "ShadowMappingQuadShader", "ParticleShader", "ParticleComputeShader".
    static void init();
    static void add(const std::string& name, std::shared_ptr<Shader> shader);
    static std::shared_ptr<Shader> get(const std::string& name);
    static std::shared_ptr<Shader> load(const std::string& name, const std::string& vertexPath,
                                        const std::string& fragmentPath);
    static std::shared_ptr<Shader> load(const std::string& name, const std::string& combinedPath);
    // Makes the named program active and current. Looks the name up without copying it.
    static void use(std::string_view name);
    static std::shared_ptr<Shader> activeShader();
};

} // namespace ZarvoLight
