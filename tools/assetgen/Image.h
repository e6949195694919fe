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

// Calls shade(u, v) for every pixel centre, u and v in (0, 1) from the top-left
// corner, and stores the result.
template <typename Shader>
void fillImage(Image& image, Shader shade)
{
    for (int y = 0; y < image.getHeight(); ++y) {
        for (int x = 0; x < image.getWidth(); ++x) {
            float u = (static_cast<float>(x) + 0.5f) / static_cast<float>(image.getWidth());
            float v = (static_cast<float>(y) + 0.5f) / static_cast<float>(image.getHeight());
            image.set(x, y, shade(u, v));
        }
    }
}

} // namespace AssetGen
