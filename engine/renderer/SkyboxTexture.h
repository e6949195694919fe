#pragma once

#include <GL/glew.h>

#include <string>
#include <vector>

namespace ZarvoLight {

// A cube map from six face images, in the order +X, -X, +Y, -Y, +Z, -Z (further paths
// are ignored), uploaded as 8-bit RGB without a vertical flip, linear and clamped. A
// face whose size differs from the first face's is logged and resized to it.
class SkyboxTexture {
public:
    explicit SkyboxTexture(const std::vector<std::string>& faces);
    SkyboxTexture(const SkyboxTexture&) = delete;
    SkyboxTexture& operator=(const SkyboxTexture&) = delete;
    ~SkyboxTexture();

    // Binds to GL_TEXTURE0 + unit as GL_TEXTURE_CUBE_MAP.
    void bind(unsigned unit) const;
    GLuint getId() const { return id; }

private:
    static void uploadFaces(const std::vector<std::string>& faces);

    GLuint id = 0;
};

} // namespace ZarvoLight
