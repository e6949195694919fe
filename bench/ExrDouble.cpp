// Writes an equirectangular environment at twice the width and height of another, for
// bench/view-output's 2048 x 1024 case made from one of Blender's 1024 x 512 worlds:
// 32-bit float RGB, ZIP-compressed as such files commonly are, each texel filtered
// linearly between its neighbours (rows clamp at the poles, columns wrap round).
//   zarvo_exr_double IN OUT.exr
// Exits with status 1, saying why, when IN cannot be read or OUT cannot be written.

#include "renderer/HdrImage.h"

#include <OpenEXR/ImfChannelList.h>
#include <OpenEXR/ImfFrameBuffer.h>
#include <OpenEXR/ImfHeader.h>
#include <OpenEXR/ImfOutputFile.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <exception>
#include <vector>

namespace {

using ZarvoLight::HdrImage;

// The image read at (x, y) in its own texels, between texel centres.
float linearAt(const HdrImage& image, float x, float y, int channel)
{
    const float sx = x - 0.5f, sy = std::clamp(y - 0.5f, 0.0f, float(image.height - 1));
    const int x0 = int(std::floor(sx)), y0 = int(sy);
    const int y1 = std::min(y0 + 1, image.height - 1);
    const float fx = sx - x0, fy = sy - y0;
    const auto texel = [&](int tx, int ty) {
        const int wrapped = (tx % image.width + image.width) % image.width;
        return image.rgb[(std::size_t(ty) * image.width + wrapped) * 3 + channel];
    };
    const float top = texel(x0, y0) * (1 - fx) + texel(x0 + 1, y0) * fx;
    const float bottom = texel(x0, y1) * (1 - fx) + texel(x0 + 1, y1) * fx;
    return top * (1 - fy) + bottom * fy;
}

HdrImage doubled(const HdrImage& image)
{
    HdrImage out{image.width * 2, image.height * 2, {}};
    out.rgb.resize(std::size_t(out.width) * out.height * 3);
    for (int y = 0; y < out.height; ++y)
        for (int x = 0; x < out.width; ++x)
            for (int c = 0; c < 3; ++c)
                out.rgb[(std::size_t(y) * out.width + x) * 3 + c] = linearAt(image, (x + 0.5f) / 2, (y + 0.5f) / 2, c);
    return out;
}

void writeExr(const char* path, const HdrImage& image)
{
    Imf::Header header(image.width, image.height);
    header.compression() = Imf::ZIP_COMPRESSION;
    const char* names[3] = {"R", "G", "B"};
    Imf::FrameBuffer frame;
    const std::size_t xStride = 3 * sizeof(float);
    for (int c = 0; c < 3; ++c) {
        header.channels().insert(names[c], Imf::Channel(Imf::FLOAT));
        frame.insert(names[c], Imf::Slice(Imf::FLOAT, const_cast<char*>(reinterpret_cast<const char*>(image.rgb.data() + c)),
                                          xStride, xStride * std::size_t(image.width)));
    }
    Imf::OutputFile file(path, header);
    file.setFrameBuffer(frame);
    file.writePixels(image.height);
}

} // namespace

int main(int argc, char** argv)
{
    if (argc != 3) {
        std::fprintf(stderr, "usage: zarvo_exr_double IN OUT.exr\n");
        return 1;
    }
    const HdrImage::Read read = HdrImage::read(argv[1]);
    if (!read.failure.empty()) {
        std::fprintf(stderr, "zarvo_exr_double: %s: %s\n", argv[1], read.failure.c_str());
        return 1;
    }
    try {
        writeExr(argv[2], doubled(read.image));
    } catch (const std::exception& error) {
        std::fprintf(stderr, "zarvo_exr_double: %s: %s\n", argv[2], error.what());
        return 1;
    }
    return 0;
}
