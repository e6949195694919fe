#include "effects/EnvironmentLight.h"

#include "core/EngineAssets.h"
#include "core/Log.h"
#include "effects/EnvironmentIrradiance.h"
#include "renderer/EquirectTexture.h"
#include "renderer/Shader.h"
#include "renderer/ShaderLibrary.h"

#include <glm/glm.hpp>

#include <chrono>
#include <cmath>

namespace ZarvoLight {

namespace {

// The base cube map's faces are the prefiltered map's; each texel averages the sky
// over a footprint of 2 x 2 filtered taps, so a 2048-texel sky is read sparsely (skies
// are smooth) and quickly. The prefiltered levels stop at faces of this many texels.
constexpr int smallestLevelSize = 4;
// A sky's irradiance is projected from the base's level of this many texels a face:
// plenty for three bands.
constexpr int irradianceSize = 16;
// The light's block: 9 coefficients, the prefiltered map's last level, the orientation,
// and the sun taken out of the coefficients (its direction, its irradiance).
constexpr GLsizeiptr levelsOffset = 9 * sizeof(glm::vec4);
constexpr GLsizeiptr orientationOffset = 10 * sizeof(glm::vec4);
constexpr GLsizeiptr sunOffset = 11 * sizeof(glm::vec4);
constexpr GLsizeiptr blockSize = 13 * sizeof(glm::vec4);
// Few at the sharp levels, because each sample reads the base at the level whose
// texels span the solid angle it stands for. A rough level's few samples would each
// stand for so much of the sky that the base's smallest levels (a face's mean) would
// stand in for a sun, and a rough metal under a sunny sky would lose its lobe's shape:
// each level, a quarter of the texels of the one before, takes twice its samples.
constexpr int prefilterSamples = 16;

int prefilterSamplesAt(int level)
{
    return prefilterSamples << std::max(level - 1, 0);
}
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

int levelsDownTo(int size, int smallest)
{
    int levels = 1;
    while ((size >> levels) >= smallest)
        ++levels;
    return levels;
}

GLuint cubeMap(int size, int levels)
{
    GLuint id = 0;
    glGenTextures(1, &id);
    glBindTexture(GL_TEXTURE_CUBE_MAP, id);
    glTexStorage2D(GL_TEXTURE_CUBE_MAP, levels, GL_RGBA32F, size, size);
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
    precompute(Source::sky, sky, name);
}

EnvironmentLight::EnvironmentLight(const EnvironmentIrradiance& integrated, const EquirectTexture& texture,
                                   const std::string& name)
    : baseSize(imagePrefilteredSize), imageIrradiance(&integrated), splitSum(SplitSumTable::shared())
{
    precompute(Source::image, texture.getId(), name);
    imageIrradiance = nullptr;
}

EnvironmentLight::EnvironmentLight() : splitSum(SplitSumTable::shared())
{
    precompute(Source::studio, 0, "the studio");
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
void EnvironmentLight::precompute(Source source, GLuint texture, const std::string& name)
{
    createTargets();
    const auto buildStart = std::chrono::steady_clock::now();
    warmingUp = true;
    dispatchAll(source, texture);
    glFinish();
    const double buildMilliseconds = millisecondsSince(buildStart);

    const auto start = std::chrono::steady_clock::now();
    warmingUp = false;
    dispatchAll(source, texture);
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
    prefilteredLevels = levelsDownTo(baseSize, smallestLevelSize);
    base = cubeMap(baseSize, levelsDownTo(baseSize, 1));
    prefiltered = cubeMap(baseSize, prefilteredLevels);
    // A face spans tangents -1 to 1: at its centre, a texel is 2 / baseSize radians.
    const glm::vec4 levels(static_cast<float>(lastLevel()), 0.5f * static_cast<float>(baseSize), 0.0f, 0.0f);
    glGenBuffers(1, &irradiance);
    glBindBuffer(GL_SHADER_STORAGE_BUFFER, irradiance);
    glBufferData(GL_SHADER_STORAGE_BUFFER, blockSize, nullptr, GL_STATIC_DRAW);
    glBufferSubData(GL_SHADER_STORAGE_BUFFER, levelsOffset, sizeof(glm::vec4), &levels);
    // No sun until an image's irradiance finds one.
    const glm::vec4 noSun[2] = {glm::vec4(0.0f), glm::vec4(0.0f)};
    glBufferSubData(GL_SHADER_STORAGE_BUFFER, sunOffset, sizeof noSun, noSun);
    glBindBuffer(GL_SHADER_STORAGE_BUFFER, 0);
    setOrientation(0.0f, 1.0f);
}

void EnvironmentLight::setOrientation(float rotationDegrees, float intensity)
{
    const float angle = glm::radians(rotationDegrees);
    const glm::vec4 orientation(std::cos(angle), std::sin(angle), intensity, 0.0f);
    glBindBuffer(GL_UNIFORM_BUFFER, irradiance);
    glBufferSubData(GL_UNIFORM_BUFFER, orientationOffset, sizeof(glm::vec4), &orientation);
    glBindBuffer(GL_UNIFORM_BUFFER, 0);
}

void EnvironmentLight::dispatchAll(Source source, GLuint texture)
{
    makeBase(source, texture);
    projectIrradiance();
    prefilter();
    glMemoryBarrier(GL_TEXTURE_FETCH_BARRIER_BIT | GL_UNIFORM_BARRIER_BIT);
}

GLuint EnvironmentLight::groups(int size) const
{
    return warmingUp ? 1 : (static_cast<GLuint>(size) + localSize - 1) / localSize;
}

void EnvironmentLight::makeBase(Source source, GLuint texture)
{
    Shader& shader = program("EnvironmentBaseShader", "EnvironmentBase.comp");
    shader.setInt("u_Source", static_cast<int>(source));
    shader.setFloat("u_Size", static_cast<float>(baseSize));
    glActiveTexture(GL_TEXTURE0);
    glBindTexture(GL_TEXTURE_CUBE_MAP, source == Source::sky ? texture : 0);
    glActiveTexture(GL_TEXTURE1);
    glBindTexture(GL_TEXTURE_2D, source == Source::image ? texture : 0);
    glBindImageTexture(0, base, 0, GL_TRUE, 0, GL_WRITE_ONLY, GL_RGBA32F);
    glDispatchCompute(groups(baseSize), groups(baseSize), 6);
    glBindTexture(GL_TEXTURE_2D, 0);
    glActiveTexture(GL_TEXTURE0);
    downsampleBase();
}

// Each of the base's mip levels from the one above it, on the GPU.
void EnvironmentLight::downsampleBase()
{
    program("EnvironmentDownsampleShader", "EnvironmentDownsample.comp");
    for (int level = 1; (baseSize >> level) >= 1; ++level) {
        glMemoryBarrier(GL_SHADER_IMAGE_ACCESS_BARRIER_BIT);
        glBindImageTexture(0, base, level - 1, GL_TRUE, 0, GL_READ_ONLY, GL_RGBA32F);
        glBindImageTexture(1, base, level, GL_TRUE, 0, GL_WRITE_ONLY, GL_RGBA32F);
        glDispatchCompute(groups(baseSize >> level), groups(baseSize >> level), 6);
    }
    glBindImageTexture(1, 0, 0, GL_FALSE, 0, GL_WRITE_ONLY, GL_RGBA32F);
    glMemoryBarrier(GL_TEXTURE_FETCH_BARRIER_BIT | GL_SHADER_IMAGE_ACCESS_BARRIER_BIT);
}

// An image's irradiance was integrated from its own texels, at full range; a sky's or
// the studio's is projected from the base.
void EnvironmentLight::projectIrradiance()
{
    if (imageIrradiance) {
        if (warmingUp)
            return;
        const EnvironmentIrradiance& integrated = *imageIrradiance;
        glm::vec4 block[9];
        for (int k = 0; k < 9; ++k)
            block[k] = glm::vec4(integrated.harmonics[k], 0.0f);
        sun = integrated.sunDirection;
        sunLight = integrated.sunIrradiance;
        const glm::vec4 sunBlock[2] = {glm::vec4(sun, 0.0f), glm::vec4(sunLight, 0.0f)};
        glBindBuffer(GL_SHADER_STORAGE_BUFFER, irradiance);
        glBufferSubData(GL_SHADER_STORAGE_BUFFER, 0, sizeof block, block);
        glBufferSubData(GL_SHADER_STORAGE_BUFFER, sunOffset, sizeof sunBlock, sunBlock);
        glBindBuffer(GL_SHADER_STORAGE_BUFFER, 0);
        return;
    }
    const int level = levelsDownTo(baseSize, irradianceSize) - 1;
    glBindBufferBase(GL_SHADER_STORAGE_BUFFER, 1, irradiance);
    Shader& shader = program("EnvironmentIrradianceShader", "EnvironmentIrradiance.comp");
    shader.setInt("u_Level", level);
    shader.setFloat("u_Size", static_cast<float>(baseSize >> level));
    glActiveTexture(GL_TEXTURE0);
    glBindTexture(GL_TEXTURE_CUBE_MAP, base);
    glDispatchCompute(1, 1, 1);
    glBindBufferBase(GL_SHADER_STORAGE_BUFFER, 1, 0);
}

// Level 0 is the base itself (a mirror); level k has roughness k / (levels - 1).
void EnvironmentLight::prefilter()
{
    glCopyImageSubData(base, GL_TEXTURE_CUBE_MAP, 0, 0, 0, 0, prefiltered, GL_TEXTURE_CUBE_MAP, 0, 0, 0, 0,
                       baseSize, baseSize, 6);
    Shader& shader = program("EnvironmentPrefilterShader", "EnvironmentPrefilter.comp");
    shader.setFloat("u_BaseSize", static_cast<float>(baseSize));
    glActiveTexture(GL_TEXTURE0);
    glBindTexture(GL_TEXTURE_CUBE_MAP, base);
    for (int level = 1; level < prefilteredLevels; ++level) {
        const int size = baseSize >> level;
        shader.setFloat("u_Size", static_cast<float>(size));
        shader.setFloat("u_Roughness", static_cast<float>(level) / lastLevel());
        shader.setInt("u_SampleCount", prefilterSamplesAt(level));
        glBindImageTexture(0, prefiltered, level, GL_TRUE, 0, GL_WRITE_ONLY, GL_RGBA32F);
        glDispatchCompute(groups(size), groups(size), 6);
    }
}

void EnvironmentLight::bind() const
{
    glBindBufferBase(GL_UNIFORM_BUFFER, uniformBinding, irradiance);
    glActiveTexture(GL_TEXTURE0 + prefilteredUnit);
    glBindTexture(GL_TEXTURE_CUBE_MAP, prefiltered);
    glActiveTexture(GL_TEXTURE0 + mipmapsUnit);
    glBindTexture(GL_TEXTURE_CUBE_MAP, base);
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
