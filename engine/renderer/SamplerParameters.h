#pragma once

namespace ZarvoLight {

enum class TextureWrap { repeat, clampToEdge, mirroredRepeat };
enum class TextureFilter { nearest, linear };
// Which mip levels minification reads: the base level alone, the nearest level, or a
// blend of the two nearest.
enum class MipmapMode { none, nearest, linear };

// How a texture is read where it is used, as a glTF sampler defines it: wrapping per
// axis, and the magnification and minification filters. The defaults (repeat, linear,
// trilinear) are what a texture without a sampler of its own is read with, and what
// every MaterialTexture's own parameters already say.
struct SamplerParameters {
    TextureWrap wrapS = TextureWrap::repeat;
    TextureWrap wrapT = TextureWrap::repeat;
    TextureFilter magFilter = TextureFilter::linear;
    TextureFilter minFilter = TextureFilter::linear;
    MipmapMode mipmapMode = MipmapMode::linear;

    bool operator==(const SamplerParameters& other) const
    {
        return wrapS == other.wrapS && wrapT == other.wrapT && magFilter == other.magFilter &&
               minFilter == other.minFilter && mipmapMode == other.mipmapMode;
    }
    bool operator!=(const SamplerParameters& other) const { return !(*this == other); }
    bool isDefault() const { return *this == SamplerParameters{}; }
};

} // namespace ZarvoLight
