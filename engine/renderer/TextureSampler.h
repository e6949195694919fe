#pragma once

#include "renderer/SamplerParameters.h"

#include <GL/glew.h>

namespace ZarvoLight {

// One GL sampler object: wrap and filter modes that override, on the unit it is bound
// to, the texture's own, so that one image can be read with several samplers.
class TextureSampler {
public:
    explicit TextureSampler(const SamplerParameters& parameters);
    TextureSampler(const TextureSampler&) = delete;
    TextureSampler& operator=(const TextureSampler&) = delete;
    ~TextureSampler();

    GLuint getId() const { return id; }
    const SamplerParameters& getParameters() const { return parameters; }

    // Binds to `unit` the sampler that reads with `parameters`: none for the defaults,
    // which every MaterialTexture holds as its own parameters, else one sampler object
    // per distinct set, made the first time and kept for the GL context's life (there
    // are at most 108 sets).
    static void bindFor(const SamplerParameters& parameters, unsigned unit);
    // Leaves units [first, first + count) without a sampler object, so that the
    // textures bound to them read with their own parameters again.
    static void unbind(unsigned first, unsigned count);

private:
    SamplerParameters parameters;
    GLuint id = 0;
};

} // namespace ZarvoLight
