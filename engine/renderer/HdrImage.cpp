#include "renderer/HdrImage.h"

#include <OpenEXR/ImfChannelList.h>
#include <OpenEXR/ImfFrameBuffer.h>
#include <OpenEXR/ImfHeader.h>
#include <OpenEXR/ImfInputFile.h>
#include <OpenEXR/ImfThreading.h>
#include <stb/stb_image.h>

#include <algorithm>
#include <cmath>
#include <exception>
#include <filesystem>
#include <fstream>
#include <memory>
#include <mutex>
#include <thread>

namespace ZarvoLight {

namespace {

// OpenEXR's files begin with these four bytes.
constexpr unsigned char exrMagic[4] = {0x76, 0x2f, 0x31, 0x01};

bool startsWithExrMagic(const std::string& path)
{
    std::ifstream file(path, std::ios::binary);
    unsigned char head[4] = {};
    file.read(reinterpret_cast<char*>(head), 4);
    return file.gcount() == 4 && std::equal(head, head + 4, exrMagic);
}

HdrImage::Read failed(std::string failure)
{
    return {HdrImage{}, std::move(failure)};
}

// A texel that is not a finite, non-negative radiance would spread through every
// filtered level of the light: it counts as black.
void keepRadiances(std::vector<float>& values)
{
    for (float& value : values)
        if (!std::isfinite(value) || value < 0.0f)
            value = 0.0f;
}

HdrImage::Read readRadiance(const std::string& path)
{
    int width = 0;
    int height = 0;
    int channels = 0;
    if (!stbi_is_hdr(path.c_str()))
        return failed("is not a Radiance HDR or OpenEXR image");
    std::unique_ptr<float, void (*)(void*)> pixels(stbi_loadf(path.c_str(), &width, &height, &channels, 3),
                                                   stbi_image_free);
    if (!pixels)
        return failed(std::string("is not a readable Radiance HDR image (") + stbi_failure_reason() + ")");
    HdrImage image{width, height, {}};
    image.rgb.assign(pixels.get(), pixels.get() + std::size_t(width) * std::size_t(height) * 3);
    return {std::move(image), {}};
}

// OpenEXR decompresses a file's blocks in parallel on its own pool of worker threads,
// which it starts with none: one per core, unless the application has chosen a number.
void startExrThreads()
{
    static std::once_flag started;
    std::call_once(started, [] {
        if (Imf::globalThreadCount() == 0)
            Imf::setGlobalThreadCount(static_cast<int>(std::max(1u, std::thread::hardware_concurrency())));
    });
}

// OpenEXR reports a damaged or unreadable file by throwing: each is caught here and
// becomes the file's failure.
HdrImage::Read readExr(const std::string& path)
{
    startExrThreads();
    try {
        Imf::InputFile file(path.c_str());
        const Imath::Box2i window = file.header().dataWindow();
        const int width = window.max.x - window.min.x + 1;
        const int height = window.max.y - window.min.y + 1;
        const Imf::ChannelList& channels = file.header().channels();
        if (!channels.findChannel("R") && !channels.findChannel("Y"))
            return failed("has no red or luminance channel (an OpenEXR image of other data)");
        HdrImage image{width, height, std::vector<float>(std::size_t(width) * std::size_t(height) * 3, 0.0f)};
        // The slices are addressed from the data window's origin, which need not be 0, 0.
        const std::ptrdiff_t origin = std::ptrdiff_t(window.min.x) + std::ptrdiff_t(window.min.y) * width;
        char* base = reinterpret_cast<char*>(image.rgb.data() - origin * 3);
        const std::size_t xStride = 3 * sizeof(float);
        const std::size_t yStride = xStride * std::size_t(width);
        Imf::FrameBuffer frame;
        const bool grey = !channels.findChannel("R");
        const char* names[3] = {"R", "G", "B"};
        for (int c = 0; c < (grey ? 1 : 3); ++c)
            frame.insert(grey ? "Y" : names[c], Imf::Slice(Imf::FLOAT, base + c * sizeof(float), xStride, yStride));
        file.setFrameBuffer(frame);
        file.readPixels(window.min.y, window.max.y);
        if (grey)
            for (std::size_t i = 0; i < image.rgb.size(); i += 3)
                image.rgb[i + 1] = image.rgb[i + 2] = image.rgb[i];
        return {std::move(image), {}};
    } catch (const std::exception& error) {
        return failed(std::string("is not a readable OpenEXR image (") + error.what() + ")");
    }
}

} // namespace

HdrImage::Read HdrImage::read(const std::string& path)
{
    std::error_code error;
    if (!std::filesystem::exists(path, error))
        return failed("no such file");
    if (!std::filesystem::is_regular_file(path, error))
        return failed("is not a file");
    Read result = startsWithExrMagic(path) ? readExr(path) : readRadiance(path);
    if (result.failure.empty() && (result.image.width < 2 || result.image.height < 1))
        return failed("is too small for an environment (" + std::to_string(result.image.width) + " x " +
                      std::to_string(result.image.height) + " texels)");
    keepRadiances(result.image.rgb);
    return result;
}

} // namespace ZarvoLight
