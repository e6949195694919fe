/*
 * Turns float colours into packed bytes in memory and encodes them as PNG or TGA through
 * stb_image_write. The constructor zero-fills the buffer, set overwrites single pixels, and the
 * writers hand the whole buffer to the library. Both writers create the parent folder first,
 * because the library only opens the file itself.
 */
#include "Image.h"

#include <glm/common.hpp>

#include <cmath>
#include <cstdio>
#include <filesystem>

// The one translation unit that compiles the image writer.
#define STB_IMAGE_WRITE_IMPLEMENTATION
#if defined(__GNUC__)
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wmissing-field-initializers"
#pragma GCC diagnostic ignored "-Wsign-compare"
#pragma GCC diagnostic ignored "-Wunused-parameter"
#endif
#include <stb/stb_image_write.h>
#if defined(__GNUC__)
#pragma GCC diagnostic pop
#endif

namespace AssetGen {

Image::Image(int width, int height, int channels)
    : width(width), height(height), channels(channels),
      pixels(static_cast<size_t>(width) * static_cast<size_t>(height) * static_cast<size_t>(channels), 0)
{
}

void Image::set(int x, int y, glm::vec4 colour)
{
    // For a 3-channel image 4 wide, pixel (2, 1) starts at (1 * 4 + 2) * 3 = 18. Coordinates are
    // not checked, so they must lie inside the image.
    size_t offset = (static_cast<size_t>(y) * static_cast<size_t>(width) + static_cast<size_t>(x)) *
                    static_cast<size_t>(channels);
    for (int c = 0; c < channels; ++c) {
        float value = glm::clamp(colour[c], 0.0f, 1.0f);
        // Clamping first keeps the result within a byte; lround takes halves away from zero, so
        // 0.5 gives 127.5 and is stored as 128.
        pixels[offset + static_cast<size_t>(c)] = static_cast<uint8_t>(std::lround(value * 255.0f));
    }
}

namespace {

bool prepareFolder(const std::string& path)
{
    std::error_code error;
    std::filesystem::create_directories(std::filesystem::path(path).parent_path(), error);
    // The error code is tested rather than the return value, which is also false when the folder
    // already exists.
    if (error) {
        std::fprintf(stderr, "assetgen: cannot create the folder of %s: %s\n", path.c_str(), error.message().c_str());
        return false;
    }
    return true;
}

} // namespace

bool writePng(const Image& image, const std::string& path)
{
    if (!prepareFolder(path))
        return false;
    int stride = image.getWidth() * image.getChannels();
    if (stbi_write_png(path.c_str(), image.getWidth(), image.getHeight(), image.getChannels(), image.data(), stride) == 0) {
        std::fprintf(stderr, "assetgen: failed to write %s\n", path.c_str());
        return false;
    }
    return true;
}

bool writeTga(const Image& image, const std::string& path)
{
    if (!prepareFolder(path))
        return false;
    // Uncompressed: the sky is noisy enough that run-length coding gains nothing.
    stbi_write_tga_with_rle = 0;
    if (stbi_write_tga(path.c_str(), image.getWidth(), image.getHeight(), image.getChannels(), image.data()) == 0) {
        std::fprintf(stderr, "assetgen: failed to write %s\n", path.c_str());
        return false;
    }
    return true;
}

} // namespace AssetGen
