#pragma once

#include "renderer/RgbaImage.h"

#include <string>

struct aiTexture;

namespace ZarvoLight {

// The pixels of a texture that travels inside a model file: a compressed image (mHeight
// 0, mWidth bytes) decoded from memory, or mWidth x mHeight raw texels, which assimp
// holds in BGRA order, reordered to RGBA. The size of a decoded image comes from its own
// bytes; a raw one's must be within the image limits before a texel is read.
RgbaImage decodeEmbeddedTexture(const aiTexture& texture);

// How the texture travels, for the log: "png image of 1234 bytes", "raw texels".
std::string describeEmbeddedTexture(const aiTexture& texture);

} // namespace ZarvoLight
