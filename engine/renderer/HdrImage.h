#pragma once

#include <string>
#include <vector>

namespace ZarvoLight {

// A high-dynamic-range image in linear light, as 32-bit floats: the whole range of a
// sky survives, suns far above what half floats hold included. Read from a Radiance
// .hdr (RGBE) or an OpenEXR .exr file, told apart by their contents, not their names.
struct HdrImage {
    int width = 0;
    int height = 0;
    // Red, green and blue of each texel, rows from the top.
    std::vector<float> rgb;

    // What `read` made of a file: the image, or why there is none.
    struct Read;
    static Read read(const std::string& path);

    bool isEmpty() const { return rgb.empty(); }
};

struct HdrImage::Read {
    HdrImage image;
    // Empty when the image was read: otherwise what is wrong with the file, in words
    // that follow its name ("is not a Radiance HDR or OpenEXR image").
    std::string failure;
};

} // namespace ZarvoLight
