#pragma once

#include <glm/vec3.hpp>
#include <glm/vec4.hpp>

#include <cstdint>
#include <string>
#include <vector>

namespace AssetGen {

// An 8-bit image in memory, rows from the top, channels interleaved (3 = RGB, 4 = RGBA).
class Image {
public:
    Image(int width, int height, int channels);

    int getWidth() const { return width; }
    int getHeight() const { return height; }
    int getChannels() const { return channels; }
    const uint8_t* data() const { return pixels.data(); }

    // Colours are linear 0..1 floats, clamped and rounded to 8 bits; a 3-channel
    // image ignores alpha.
    void set(int x, int y, glm::vec4 colour);
    void set(int x, int y, glm::vec3 colour) { set(x, y, glm::vec4(colour, 1.0f)); }

private:
    int width;
    int height;
    int channels;
    std::vector<uint8_t> pixels;
};

// Both create the parent folders first. They return false (after printing why)
// when the file cannot be written.
bool writePng(const Image& image, const std::string& path);
bool writeTga(const Image& image, const std::string& path);

// Calls visit(x, y, u, v) for every pixel row by row from the top, with u and v the
// pixel's centre in (0, 1) from the top-left corner.
template <typename Visitor>
void forEachPixelCentre(int width, int height, Visitor visit)
{
    for (int y = 0; y < height; ++y) {
        for (int x = 0; x < width; ++x) {
            float u = (static_cast<float>(x) + 0.5f) / static_cast<float>(width);
            float v = (static_cast<float>(y) + 0.5f) / static_cast<float>(height);
            visit(x, y, u, v);
        }
    }
}

// Calls shade(u, v) for every pixel centre and stores the result.
template <typename Shader>
void fillImage(Image& image, Shader shade)
{
    forEachPixelCentre(image.getWidth(), image.getHeight(),
                       [&](int x, int y, float u, float v) { image.set(x, y, shade(u, v)); });
}

} // namespace AssetGen
