#pragma once

#include "renderer/Shader.h"

#include <map>
#include <memory>
#include <string>
#include <string_view>

namespace ZarvoLight {

// The process-wide registry of the engine's programs, built at start-up from
// assets/shaders/ (and again on request, see `reload`), and the slot of the active
// program. Every pass selects its program
// by name with `use` and then sets uniforms on `activeShader()`.
class ShaderLibrary {
public:
    // Builds the ten programs: "SkyboxShader", "DefaultShader", "PhysicallyBasedShader", "FlatColorShader",
    // "PostProcessShader", "GaussianBlurShader", "ShadowMappingShader",
    // "ShadowMappingQuadShader", "ParticleShader", "ParticleComputeShader".
    static void init();
    static void add(const std::string& name, std::shared_ptr<Shader> shader);
    // Null for a name that is not registered.
    static std::shared_ptr<Shader> get(const std::string& name);
    static std::shared_ptr<Shader> load(const std::string& name, const std::string& vertexPath,
                                        const std::string& fragmentPath);
    static std::shared_ptr<Shader> load(const std::string& name, const std::string& combinedPath);
    // Builds the program of `baseName`'s two stage files with `defines` placed after each
    // stage's "#version" line and stores it under `name`, where reloading rebuilds it like
    // any other. Empty, with an error logged, when `baseName` was not built from two files.
    static std::shared_ptr<Shader> loadVariant(const std::string& name, const std::string& baseName,
                                               const ShaderDefines& defines);
    // Makes the named program active and current. Looks the name up without copying it.
    static void use(std::string_view name);
    static std::shared_ptr<Shader> activeShader();

    // Builds every program that `init` or `load` made again from its files (programs
    // stored with `add` are left alone). A program whose new sources fail to compile or
    // link keeps the program it had, and the log names its files with the driver's
    // message. Every handle keeps its name's program: `use` selects what it selected,
    // now built from the new sources, and the active program stays current.
    static void reload();
    // The same for the programs whose files were written since they were last built.
    // Allocates nothing while no file changed.
    static void reloadChanged();
};

} // namespace ZarvoLight
