#include "renderer/RgbaImage.h"

#include "renderer/WebpImage.h"

#include <stb/stb_image.h>

#include <climits>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <system_error>
#include <utility>

namespace ZarvoLight {

namespace {

constexpr int rgbaChannels = 4;

std::string sizeText(std::size_t width, std::size_t height)
{
    return std::to_string(width) + " x " + std::to_string(height);
}

// stb_image leaves its reason unset for some refusals.
std::string decoderFailure()
{
    const char* reason = stbi_failure_reason();
    return reason ? reason : "not an image the decoder reads";
}

} // namespace

// A folder opens as a stream but cannot be read, so only a regular file is read; and
// read with `read`, which reports a failed read in the stream state rather than by
// throwing as the stream buffer does.
RgbaImage RgbaImage::load(const std::string& path)
{
    std::error_code error;
    const bool isFile = std::filesystem::is_regular_file(path, error);
    const std::uintmax_t size = isFile ? std::filesystem::file_size(path, error) : 0;
    std::ifstream file(path, std::ios::binary);
    if (!isFile || error || !file)
        return failed("cannot be opened");
    std::vector<unsigned char> bytes(static_cast<std::size_t>(size));
    if (!file.read(reinterpret_cast<char*>(bytes.data()), static_cast<std::streamsize>(bytes.size())))
        return failed("cannot be read");
    return decode(bytes.data(), bytes.size());
}

// The header is read first, so that a claimed size beyond the limits is refused before
// the decoder allocates for it.
RgbaImage RgbaImage::decode(const unsigned char* bytes, std::size_t size)
{
    if (!bytes || size == 0)
        return failed("no image data");
    if (size > INT_MAX)
        return failed("more than " + std::to_string(INT_MAX) + " bytes");
    if (WebpImage::isWebp(bytes, size))
        return WebpImage::decode(bytes, size);
    const int length = static_cast<int>(size);
    int width = 0;
    int height = 0;
    int channels = 0;
    if (!stbi_info_from_memory(bytes, length, &width, &height, &channels))
        return failed(decoderFailure());
    if (!acceptsSize(static_cast<std::size_t>(width), static_cast<std::size_t>(height)))
        return failed("its size " + sizeText(width, height) + " is beyond the limits");
    stbi_uc* decoded = stbi_load_from_memory(bytes, length, &width, &height, &channels, rgbaChannels);
    if (!decoded)
        return failed(decoderFailure());
    const std::size_t byteCount = static_cast<std::size_t>(width) * height * rgbaChannels;
    RgbaImage image = fromPixels(width, height, std::vector<unsigned char>(decoded, decoded + byteCount));
    stbi_image_free(decoded);
    return image;
}

RgbaImage RgbaImage::fromPixels(int width, int height, std::vector<unsigned char> pixels)
{
    RgbaImage image;
    image.width = width;
    image.height = height;
    image.pixels = std::move(pixels);
    return image;
}

RgbaImage RgbaImage::failed(std::string reason)
{
    RgbaImage image;
    image.failure = std::move(reason);
    return image;
}

bool RgbaImage::acceptsSize(std::size_t width, std::size_t height)
{
    const std::size_t side = static_cast<std::size_t>(maxSide);
    return width > 0 && height > 0 && width <= side && height <= side && width * height <= maxPixels;
}

} // namespace ZarvoLight
