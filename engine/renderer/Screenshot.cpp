#include "renderer/Screenshot.h"

#include "core/Log.h"

#include <GL/glew.h>
#include <zlib.h>

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <ctime>
#include <string>
#include <system_error>
#include <vector>

namespace {

// stb's own deflate takes about 50 ms for a frame of 1280 x 720; zlib's fastest level
// about a fifth of that, into a smaller file. Returns what stb frees with free().
unsigned char* deflateRows(unsigned char* data, int length, int* deflatedLength, int)
{
    uLongf size = compressBound(static_cast<uLong>(length));
    auto* deflated = static_cast<unsigned char*>(std::malloc(size));
    if (deflated && compress2(deflated, &size, data, static_cast<uLong>(length), Z_BEST_SPEED) == Z_OK) {
        *deflatedLength = static_cast<int>(size);
        return deflated;
    }
    std::free(deflated);
    return nullptr;
}

} // namespace

#define STBIW_ZLIB_COMPRESS deflateRows
#define STB_IMAGE_WRITE_STATIC
#define STB_IMAGE_WRITE_IMPLEMENTATION
#include <stb/stb_image_write.h>

namespace ZarvoLight {

namespace {

// Each row's filter is "up" (the difference from the row above), which suits rendered
// frames: as small as stb's choice among the five per row, which doubles the time.
constexpr int pngFilterUp = 2;

// RGB or RGBA rows from the bottom up, as GL returns them.
std::vector<std::uint8_t> readBackBuffer(int width, int height, int channels)
{
    GLint readFrameBuffer = 0;
    GLint packAlignment = 4;
    glGetIntegerv(GL_READ_FRAMEBUFFER_BINDING, &readFrameBuffer);
    glGetIntegerv(GL_PACK_ALIGNMENT, &packAlignment);
    glBindFramebuffer(GL_READ_FRAMEBUFFER, 0);
    glPixelStorei(GL_PACK_ALIGNMENT, 1);

    std::vector<std::uint8_t> pixels(static_cast<std::size_t>(width) * height * channels);
    glReadPixels(0, 0, width, height, channels == 4 ? GL_RGBA : GL_RGB, GL_UNSIGNED_BYTE, pixels.data());

    glPixelStorei(GL_PACK_ALIGNMENT, packAlignment);
    glBindFramebuffer(GL_READ_FRAMEBUFFER, static_cast<GLuint>(readFrameBuffer));
    return pixels;
}

// Premultiplied RGBA made straight: each colour divided by its alpha, rounded; none where
// nothing covers the pixel. What the division cannot recover of a faint pixel's colour
// is weighed by that faintness again wherever the picture is laid over something.
void straighten(std::vector<std::uint8_t>& pixels)
{
    for (std::size_t pixel = 0; pixel < pixels.size(); pixel += 4) {
        const unsigned alpha = pixels[pixel + 3];
        for (std::size_t c = 0; c < 3; ++c) {
            const unsigned straight = alpha == 0 ? 0 : (pixels[pixel + c] * 255u + alpha / 2) / alpha;
            pixels[pixel + c] = static_cast<std::uint8_t>(std::min(255u, straight));
        }
    }
}

// <prefix>-<date>-<time>.png, or the first of "-2", "-3"... after it that is free.
std::filesystem::path freeName(const std::filesystem::path& folder, std::string_view prefix)
{
    const std::time_t now = std::time(nullptr);
    std::tm local{};
    localtime_r(&now, &local);
    char stamp[32];
    std::strftime(stamp, sizeof stamp, "%Y%m%d-%H%M%S", &local);
    const std::string stem = std::string(prefix) + "-" + stamp;
    std::filesystem::path path = folder / (stem + ".png");
    // The stamp resolves only to seconds, so a second shot with the same prefix within one second
    // gets "-2".
    for (int copy = 2; std::filesystem::exists(path); ++copy)
        path = folder / (stem + "-" + std::to_string(copy) + ".png");
    return std::filesystem::absolute(path);
}

bool createFolder(const std::filesystem::path& folder)
{
    std::error_code error;
    std::filesystem::create_directories(folder, error);
    // The error code is tested rather than the return value, which is also false when the folder
    // already exists.
    if (!error)
        return true;
    Log::getLogger()->error("Failed to create the screenshot folder {0}: {1}", folder.string(), error.message());
    return false;
}

} // namespace

std::filesystem::path Screenshot::save(int width, int height, const std::filesystem::path& folder,
                                       std::string_view prefix)
{
    if (!createFolder(folder))
        return {};
    const std::filesystem::path path = freeName(folder, prefix);
    if (!saveAs(width, height, path))
        return {};
    return path;
}

bool Screenshot::saveAs(int width, int height, const std::filesystem::path& file, bool withAlpha)
{
    const int channels = withAlpha ? 4 : 3;
    std::vector<std::uint8_t> pixels = readBackBuffer(width, height, channels);
    if (withAlpha)
        straighten(pixels);
    if (file.has_parent_path() && !createFolder(file.parent_path()))
        return false;
    stbi_flip_vertically_on_write(1);
    stbi_write_force_png_filter = pngFilterUp;
    if (!stbi_write_png(file.c_str(), width, height, channels, pixels.data(), width * channels)) {
        Log::getLogger()->error("Failed to write screenshot {0}", file.string());
        return false;
    }
    Log::getLogger()->info("Saved screenshot {0}", file.string());
    return true;
}

} // namespace ZarvoLight
