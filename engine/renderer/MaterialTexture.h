#pragma once

#include <GL/glew.h>

#include <string>

namespace ZarvoLight {

// A 2D image loaded from a file as 8-bit RGBA with mipmaps, repeating. No vertical
// flip: texture coordinate v = 0 is the image's top row.
class MaterialTexture {
public:
    // `type`: 0 diffuse, 1 specular.
    MaterialTexture(const std::string& path, int type);
    MaterialTexture(const MaterialTexture&) = delete;
    MaterialTexture& operator=(const MaterialTexture&) = delete;
    ~MaterialTexture();

    // Binds to GL_TEXTURE0 + unit as GL_TEXTURE_2D.
    void bind(unsigned unit) const;

    int getType() const { return type; }
    const std::string& getPath() const { return path; }
    GLuint getId() const { return id; }

private:
    int type;
    std::string path;
    GLuint id = 0;
};

} // namespace ZarvoLight
