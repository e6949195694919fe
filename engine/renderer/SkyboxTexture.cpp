#include "renderer/SkyboxTexture.h"

#include "core/Log.h"

#include <stb/stb_image.h>

#include <algorithm>

namespace ZarvoLight {

namespace {

constexpr std::size_t faceCount = 6;
constexpr int channelCount = 3;

struct FaceImage {
    int width = 0;
    int height = 0;
    std::vector<stbi_uc> pixels;
};

// Decoded as three channels whatever the file holds, so the upload never reads past
// the pixels. A face that fails is logged and comes back empty.
FaceImage loadFace(const std::string& path)
{
    FaceImage face;
    int channels = 0;
    stbi_uc* pixels = stbi_load(path.c_str(), &face.width, &face.height, &channels, channelCount);
    if (!pixels) {
        Log::getLogger()->error("Cubemap texture failed to load at path: {0}", path);
        return {};
    }
    face.pixels.assign(pixels, pixels + static_cast<std::size_t>(face.width) * face.height * channelCount);
    stbi_image_free(pixels);
    return face;
}

// Nearest texel: enough to keep the cube complete, which a face of another size
// would break (GL then samples the whole sky as black).
FaceImage resized(const FaceImage& face, int width, int height)
{
    FaceImage result{width, height, std::vector<stbi_uc>(static_cast<std::size_t>(width) * height * channelCount)};
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x) {
            const std::size_t from = (static_cast<std::size_t>(y) * face.height / height * face.width
                                      + static_cast<std::size_t>(x) * face.width / width) * channelCount;
            std::copy_n(face.pixels.begin() + static_cast<std::ptrdiff_t>(from), channelCount,
                        result.pixels.begin() + (static_cast<std::ptrdiff_t>(y) * width + x) * channelCount);
        }
    return result;
}

} // namespace

SkyboxTexture::SkyboxTexture(const std::vector<std::string>& faces)
{
    glGenTextures(1, &id);
    glBindTexture(GL_TEXTURE_CUBE_MAP, id);

    // Rows of three-byte pixels are packed: an odd width must not be read as padded.
    GLint alignment = 4;
    glGetIntegerv(GL_UNPACK_ALIGNMENT, &alignment);
    glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
    uploadFaces(faces);
    glPixelStorei(GL_UNPACK_ALIGNMENT, alignment);

    glTexParameteri(GL_TEXTURE_CUBE_MAP, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_CUBE_MAP, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_CUBE_MAP, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
    glTexParameteri(GL_TEXTURE_CUBE_MAP, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
    glTexParameteri(GL_TEXTURE_CUBE_MAP, GL_TEXTURE_WRAP_R, GL_CLAMP_TO_EDGE);
    glBindTexture(GL_TEXTURE_CUBE_MAP, 0);
}

// Every face takes the size of the first face that loaded; another size is logged.
void SkyboxTexture::uploadFaces(const std::vector<std::string>& faces)
{
    int width = 0;
    int height = 0;
    for (std::size_t i = 0; i < std::min(faces.size(), faceCount); ++i) {
        FaceImage face = loadFace(faces[i]);
        if (face.pixels.empty())
            continue;
        if (width == 0) {
            width = face.width;
            height = face.height;
        } else if (face.width != width || face.height != height) {
            Log::getLogger()->error("Cubemap face {0} is {1} x {2}, but the first face is {3} x {4}: resized to it",
                                    faces[i], face.width, face.height, width, height);
            face = resized(face, width, height);
        }
        glTexImage2D(GL_TEXTURE_CUBE_MAP_POSITIVE_X + static_cast<GLenum>(i), 0, GL_RGB, width, height, 0, GL_RGB,
                     GL_UNSIGNED_BYTE, face.pixels.data());
    }
}

SkyboxTexture::~SkyboxTexture()
{
    glDeleteTextures(1, &id);
}

void SkyboxTexture::bind(unsigned unit) const
{
    glActiveTexture(GL_TEXTURE0 + unit);
    glBindTexture(GL_TEXTURE_CUBE_MAP, id);
}

} // namespace ZarvoLight
