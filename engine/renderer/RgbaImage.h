#pragma once

#include <cstddef>
#include <string>
#include <vector>

namespace ZarvoLight {

// 8-bit RGBA pixels, four bytes a pixel, rows in the order the image stores them (its
// top row first). An image that could not be had is empty and says why.
class RgbaImage {
public:
    // The side OpenGL 4.3 guarantees a 2D texture can have; a larger one may not upload.
    static constexpr int maxSide = 16384;
    // 8192 x 8192, 256 MiB decoded: more than a model's texture needs. A header that
    // claims more is taken as corrupt rather than trusted with the memory.
    static constexpr std::size_t maxPixels = std::size_t{8192} * 8192;

    // Decodes a JPEG, PNG, TGA or WebP file.
    static RgbaImage load(const std::string& path);
    // Decodes a JPEG, PNG, TGA or WebP image held in `size` bytes; reads none beyond them.
    static RgbaImage decode(const unsigned char* bytes, std::size_t size);
    // Pixels decoded elsewhere: `pixels` holds width * height * 4 bytes.
    static RgbaImage fromPixels(int width, int height, std::vector<unsigned char> pixels);
    static RgbaImage failed(std::string reason);
    // Whether an image of that size is within the limits above.
    static bool acceptsSize(std::size_t width, std::size_t height);

    bool isEmpty() const { return pixels.empty(); }
    int getWidth() const { return width; }
    int getHeight() const { return height; }
    const unsigned char* data() const { return pixels.data(); }
    // Why the image is empty.
    const std::string& getFailure() const { return failure; }

private:
    int width = 0;
    int height = 0;
    std::vector<unsigned char> pixels;
    std::string failure;
};

} // namespace ZarvoLight
