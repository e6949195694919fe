#include "effects/EnvironmentLight.h"

#include "core/EngineAssets.h"
#include "core/Log.h"
#include "renderer/Shader.h"
#include "renderer/ShaderLibrary.h"

#include <glm/glm.hpp>

#include <chrono>

namespace ZarvoLight {

namespace {

// The base cube map's faces: each texel averages the sky over a footprint of 2 x 2
// filtered taps, so a 2048-texel sky is read sparsely (skies are smooth) and quickly.
constexpr int baseSize = 128;
constexpr int baseLevels = 8;
// The irradiance is projected from the base's 16-texel level: plenty for three bands.
constexpr int irradianceLevel = 3;
// Few, because each sample reads the base at the level whose texels span the solid
// angle it stands for.
constexpr int prefilterSamples = 16;
constexpr GLuint localSize = 8;

// The precomputation's programs, built the first time and kept in the shader library;
// bound on return.
Shader& program(const char* name, const char* file)
{
    std::shared_ptr<Shader> shader = ShaderLibrary::get(name);
    if (!shader) {
        shader = std::make_shared<Shader>(EngineAssets::file(std::string("shaders/") + file), true);
        ShaderLibrary::add(name, shader);
    }
    shader->bind();
    return *shader;
}

GLuint cubeMap(int size, int levels)
{
    GLuint id = 0;
    glGenTextures(1, &id);
    glBindTexture(GL_TEXTURE_CUBE_MAP, id);
    glTexStorage2D(GL_TEXTURE_CUBE_MAP, levels, GL_RGBA16F, size, size);
    glTexParameteri(GL_TEXTURE_CUBE_MAP, GL_TEXTURE_MIN_FILTER, GL_LINEAR_MIPMAP_LINEAR);
    glTexParameteri(GL_TEXTURE_CUBE_MAP, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_CUBE_MAP, GL_TEXTURE_MAX_LEVEL, levels - 1);
    for (GLenum wrap : {GL_TEXTURE_WRAP_S, GL_TEXTURE_WRAP_T, GL_TEXTURE_WRAP_R})
        glTexParameteri(GL_TEXTURE_CUBE_MAP, wrap, GL_CLAMP_TO_EDGE);
    // Rough levels are a few texels wide: filtering across faces keeps their seams out
    // of the light. Only these maps: a sky of plain faces must keep its edges.
    if (GLEW_ARB_seamless_cubemap_per_texture)
        glTexParameteri(GL_TEXTURE_CUBE_MAP, GL_TEXTURE_CUBE_MAP_SEAMLESS, GL_TRUE);
    return id;
}

double millisecondsSince(std::chrono::steady_clock::time_point start)
{
    return std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
}

} // namespace

EnvironmentLight::EnvironmentLight(GLuint sky, const std::string& name) : splitSum(SplitSumTable::shared())
{
    precompute(sky, name);
}

EnvironmentLight::EnvironmentLight() : splitSum(SplitSumTable::shared())
{
    precompute(0, "the studio");
}

EnvironmentLight::~EnvironmentLight()
{
    const GLuint textures[] = {base, prefiltered};
    glDeleteTextures(2, textures);
    glDeleteBuffers(1, &irradiance);
    glDeleteSync(finished);
}

// The steps run twice: first one group each, which has the driver translate the
// programs for these textures (llvmpipe does so at the first dispatch), then in full,
// which is the time logged.
void EnvironmentLight::precompute(GLuint sky, const std::string& name)
{
    createTargets();
    const auto buildStart = std::chrono::steady_clock::now();
    warmingUp = true;
    dispatchAll(sky);
    glFinish();
    const double buildMilliseconds = millisecondsSince(buildStart);

    const auto start = std::chrono::steady_clock::now();
    warmingUp = false;
    dispatchAll(sky);
    finished = glFenceSync(GL_SYNC_GPU_COMMANDS_COMPLETE, 0);
    glClientWaitSync(finished, GL_SYNC_FLUSH_COMMANDS_BIT, GLuint64{10'000'000'000});
    milliseconds = millisecondsSince(start);
    glBindTexture(GL_TEXTURE_CUBE_MAP, 0);
    // Setters write into the current program: the library's active one is current again.
    if (const auto active = ShaderLibrary::activeShader())
        active->bind();
    Log::getLogger()->info("Precomputed the environment light of {0} in {1:.1f} ms (its programs prepared in {2:.1f} ms)",
                           name, milliseconds, buildMilliseconds);
}

void EnvironmentLight::createTargets()
{
    base = cubeMap(baseSize, baseLevels);
    prefiltered = cubeMap(prefilteredSize, prefilteredLevels);
    // 9 coefficients, then the prefiltered map's last level (a float in a vec4).
    const glm::vec4 levels(static_cast<float>(prefilteredLevels - 1), 0.0f, 0.0f, 0.0f);
    glGenBuffers(1, &irradiance);
    glBindBuffer(GL_SHADER_STORAGE_BUFFER, irradiance);
    glBufferData(GL_SHADER_STORAGE_BUFFER, 10 * sizeof(glm::vec4), nullptr, GL_STATIC_DRAW);
    glBufferSubData(GL_SHADER_STORAGE_BUFFER, 9 * sizeof(glm::vec4), sizeof(glm::vec4), &levels);
    glBindBuffer(GL_SHADER_STORAGE_BUFFER, 0);
}

void EnvironmentLight::dispatchAll(GLuint sky)
{
    makeBase(sky);
    projectIrradiance();
    prefilter();
    glMemoryBarrier(GL_TEXTURE_FETCH_BARRIER_BIT | GL_UNIFORM_BARRIER_BIT);
}

GLuint EnvironmentLight::groups(int size) const
{
    return warmingUp ? 1 : (static_cast<GLuint>(size) + localSize - 1) / localSize;
}

void EnvironmentLight::makeBase(GLuint sky)
{
    Shader& shader = program("EnvironmentBaseShader", "EnvironmentBase.comp");
    shader.setBool("u_Studio", sky == 0);
    shader.setFloat("u_Size", static_cast<float>(baseSize));
    glActiveTexture(GL_TEXTURE0);
    glBindTexture(GL_TEXTURE_CUBE_MAP, sky);
    glBindImageTexture(0, base, 0, GL_TRUE, 0, GL_WRITE_ONLY, GL_RGBA16F);
    glDispatchCompute(groups(baseSize), groups(baseSize), 6);
    glMemoryBarrier(GL_TEXTURE_FETCH_BARRIER_BIT | GL_TEXTURE_UPDATE_BARRIER_BIT);
    glBindTexture(GL_TEXTURE_CUBE_MAP, base);
    glGenerateMipmap(GL_TEXTURE_CUBE_MAP);
}

void EnvironmentLight::projectIrradiance()
{
    glBindBufferBase(GL_SHADER_STORAGE_BUFFER, 1, irradiance);
    Shader& shader = program("EnvironmentIrradianceShader", "EnvironmentIrradiance.comp");
    shader.setInt("u_Level", irradianceLevel);
    shader.setFloat("u_Size", static_cast<float>(baseSize >> irradianceLevel));
    glActiveTexture(GL_TEXTURE0);
    glBindTexture(GL_TEXTURE_CUBE_MAP, base);
    glDispatchCompute(1, 1, 1);
    glBindBufferBase(GL_SHADER_STORAGE_BUFFER, 1, 0);
}

// Level 0 is the base itself (a mirror); level k has roughness k / (levels - 1).
void EnvironmentLight::prefilter()
{
    glCopyImageSubData(base, GL_TEXTURE_CUBE_MAP, 0, 0, 0, 0, prefiltered, GL_TEXTURE_CUBE_MAP, 0, 0, 0, 0,
                       prefilteredSize, prefilteredSize, 6);
    Shader& shader = program("EnvironmentPrefilterShader", "EnvironmentPrefilter.comp");
    shader.setFloat("u_BaseSize", static_cast<float>(baseSize));
    shader.setInt("u_SampleCount", prefilterSamples);
    glActiveTexture(GL_TEXTURE0);
    glBindTexture(GL_TEXTURE_CUBE_MAP, base);
    for (int level = 1; level < prefilteredLevels; ++level) {
        const int size = prefilteredSize >> level;
        shader.setFloat("u_Size", static_cast<float>(size));
        shader.setFloat("u_Roughness", static_cast<float>(level) / (prefilteredLevels - 1));
        glBindImageTexture(0, prefiltered, level, GL_TRUE, 0, GL_WRITE_ONLY, GL_RGBA16F);
        glDispatchCompute(groups(size), groups(size), 6);
    }
}

void EnvironmentLight::bind() const
{
    glBindBufferBase(GL_UNIFORM_BUFFER, uniformBinding, irradiance);
    glActiveTexture(GL_TEXTURE0 + prefilteredUnit);
    glBindTexture(GL_TEXTURE_CUBE_MAP, prefiltered);
    glActiveTexture(GL_TEXTURE0 + splitSumUnit);
    glBindTexture(GL_TEXTURE_2D, splitSum->getId());
}

bool EnvironmentLight::isReady() const
{
    GLint status = GL_UNSIGNALED;
    glGetSynciv(finished, GL_SYNC_STATUS, 1, nullptr, &status);
    return status == GL_SIGNALED;
}

} // namespace ZarvoLight
