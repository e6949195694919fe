/*
 * Turns frame buffer pixels into images and compares them with stored PNGs. readImage flips GL's
 * bottom-up rows, so images read from GL and from files share one layout and can be compared byte
 * by byte. The golden folder is a relative path, so the working directory must be the one that
 * holds it, while actual pictures go under ZARVO_TEST_OUTPUT_DIR.
 */
#include "Picture.h"

#include "core/App.h"
#include "renderer/RenderHub.h"

#include <GL/glew.h>
#include <gtest/gtest.h>

#define STB_IMAGE_WRITE_STATIC
#define STB_IMAGE_WRITE_IMPLEMENTATION
#include <stb/stb_image_write.h>
#include <stb/stb_image.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>

namespace {

const std::filesystem::path goldenDir = "tests/gl/golden";
const std::filesystem::path actualDir = std::filesystem::path(ZARVO_TEST_OUTPUT_DIR) / "golden-actual";

bool updatingGoldens()
{
    const char* update = std::getenv("ZARVO_UPDATE_GOLDEN");
    return update && std::string(update) == "1";
}

} // namespace

Image readPng(const std::string& path)
{
    Image image;
    int channels = 0;
    stbi_uc* pixels = stbi_load(path.c_str(), &image.width, &image.height, &channels, 4);
    if (!pixels)
        return {};
    // The 4 passed to stbi_load fixes the buffer at four bytes a pixel whatever the file holds: a
    // 2 x 3 RGB file still gives 24 bytes.
    image.rgba.assign(pixels, pixels + image.width * image.height * 4);
    stbi_image_free(pixels);
    return image;
}

void writePng(const std::string& path, const Image& image)
{
    std::filesystem::create_directories(std::filesystem::path(path).parent_path());
    stbi_write_png(path.c_str(), image.width, image.height, 4, image.rgba.data(), image.width * 4);
}

void writeActual(const std::string& name, const Image& image)
{
    writePng((actualDir / (name + ".png")).string(), image);
}

SmallViewport::SmallViewport(int width, int height)
{
    ZarvoLight::RenderHub::setViewport(0, 0, width, height);
}

SmallViewport::~SmallViewport()
{
    // The size comes from the window, not from a saved viewport, so the App must still exist here.
    ZarvoLight::Window& window = ZarvoLight::App::get().getWindow();
    ZarvoLight::RenderHub::setViewport(0, 0, window.getWidth(), window.getHeight());
}

Image readImage(int width, int height)
{
    Image image{width, height, std::vector<std::uint8_t>(width * height * 4)};
    std::vector<std::uint8_t> bottomUp(image.rgba.size());
    // Alignment 1 leaves no padding between rows, which the copy below relies on when it steps by
    // width * 4 bytes.
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    glReadPixels(0, 0, width, height, GL_RGBA, GL_UNSIGNED_BYTE, bottomUp.data());
    const std::size_t row = static_cast<std::size_t>(width) * 4;
    // With a height of 3, output row 0 is copied from GL row 2, and output row 2 from GL row 0.
    for (int y = 0; y < height; ++y)
        std::copy_n(bottomUp.begin() + (height - 1 - y) * row, row, image.rgba.begin() + y * row);
    return image;
}

void expectMatchesGolden(const Image& actual, const std::string& name, int maxDifference,
                         double meanDifference)
{
    const std::filesystem::path golden = goldenDir / (name + ".png");
    if (updatingGoldens()) {
        writePng(golden.string(), actual);
        return;
    }
    const Image expected = readPng(golden.string());
    // A golden that cannot be read comes back as 0 x 0 and so counts as a size mismatch. The loop
    // is then skipped, and the largest and mean differences stay 0.
    const bool sameSize = expected.width == actual.width && expected.height == actual.height;
    int largest = 0;
    double sum = 0.0;
    for (std::size_t i = 0; sameSize && i < actual.rgba.size(); ++i) {
        const int difference = std::abs(int(actual.rgba[i]) - int(expected.rgba[i]));
        largest = std::max(largest, difference);
        sum += difference;
    }
    // The mean is over channels, not pixels: in a 2 x 2 image with one channel off by 8, the
    // largest difference is 8 and the mean 8 / 16 = 0.5.
    const double mean = actual.rgba.empty() ? 0.0 : sum / actual.rgba.size();
    const bool matches = sameSize && largest <= maxDifference && mean <= meanDifference;
    if (!matches)
        writePng((actualDir / (name + ".png")).string(), actual);
    EXPECT_TRUE(sameSize) << golden << " is missing or of another size; the actual image is in "
                          << actualDir;
    EXPECT_LE(largest, maxDifference) << name << ": see " << actualDir / (name + ".png");
    EXPECT_LE(mean, meanDifference) << name << ": see " << actualDir / (name + ".png");
}
