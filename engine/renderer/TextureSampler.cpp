/*
 * Turns wrap and filter choices into GL sampler objects and shares them between draws. bindFor
 * searches one list common to the whole process, adds a sampler when no entry has equal
 * parameters, and binds the result to the unit; unbind clears a range of units. All of this needs
 * a current GL context.
 */
#include "renderer/TextureSampler.h"

#include <memory>
#include <vector>

namespace ZarvoLight {

namespace {

GLint glWrap(TextureWrap wrap)
{
    switch (wrap) {
    case TextureWrap::clampToEdge:
        return GL_CLAMP_TO_EDGE;
    case TextureWrap::mirroredRepeat:
        return GL_MIRRORED_REPEAT;
    case TextureWrap::repeat:
        break;
    }
    // Reached by repeat, and by a value outside the enumeration.
    return GL_REPEAT;
}

// The filter acts within a mip level, the mipmap mode between levels: nearest with linear gives
// GL_NEAREST_MIPMAP_LINEAR, which blends the nearest texels of two levels.
GLint glMinFilter(TextureFilter filter, MipmapMode mipmaps)
{
    const bool linear = filter == TextureFilter::linear;
    switch (mipmaps) {
    case MipmapMode::none:
        return linear ? GL_LINEAR : GL_NEAREST;
    case MipmapMode::nearest:
        return linear ? GL_LINEAR_MIPMAP_NEAREST : GL_NEAREST_MIPMAP_NEAREST;
    case MipmapMode::linear:
        break;
    }
    return linear ? GL_LINEAR_MIPMAP_LINEAR : GL_NEAREST_MIPMAP_LINEAR;
}

} // namespace

TextureSampler::TextureSampler(const SamplerParameters& parameters) : parameters(parameters)
{
    glGenSamplers(1, &id);
    glSamplerParameteri(id, GL_TEXTURE_WRAP_S, glWrap(parameters.wrapS));
    glSamplerParameteri(id, GL_TEXTURE_WRAP_T, glWrap(parameters.wrapT));
    // Magnification reads no smaller levels, so the mipmap mode has no part here.
    glSamplerParameteri(id, GL_TEXTURE_MAG_FILTER,
                        parameters.magFilter == TextureFilter::linear ? GL_LINEAR : GL_NEAREST);
    glSamplerParameteri(id, GL_TEXTURE_MIN_FILTER, glMinFilter(parameters.minFilter, parameters.mipmapMode));
}

TextureSampler::~TextureSampler()
{
    glDeleteSamplers(1, &id);
}

// The samplers are never destroyed: their GL names go with the context, after the
// process's static destructors could no longer reach it.
void TextureSampler::bindFor(const SamplerParameters& parameters, unsigned unit)
{
    if (parameters.isDefault()) {
        glBindSampler(unit, 0);
        return;
    }
    static auto* samplers = new std::vector<std::unique_ptr<TextureSampler>>();
    for (const auto& sampler : *samplers)
        if (sampler->parameters == parameters) {
            glBindSampler(unit, sampler->id);
            return;
        }
    samplers->push_back(std::make_unique<TextureSampler>(parameters));
    glBindSampler(unit, samplers->back()->id);
}

void TextureSampler::unbind(unsigned first, unsigned count)
{
    // A null array makes GL bind sampler 0 to each unit of the range.
    glBindSamplers(first, static_cast<GLsizei>(count), nullptr);
}

} // namespace ZarvoLight
