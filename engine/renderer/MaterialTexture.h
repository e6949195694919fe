#pragma once

#include <GL/glew.h>

#include <string>

namespace ZarvoLight {

class RgbaImage;

// A 2D image as 8-bit RGBA with mipmaps, repeating. No vertical flip: texture
// coordinate v = 0 is the image's top row. One that could not get its image exists
// without one and samples black.
class MaterialTexture {
public:
    // What a Phong material does with the texture: its colour, or its highlights' mask
    // (see Material::applyToShader). Plain ints, as the constructors take them.
    enum Type : int { diffuse = 0, specular = 1 };

    // From an image file; logs "Failed to load texture at path: <path>" when it cannot
    // be read. `type`: a Type (0 diffuse, 1 specular).
    MaterialTexture(const std::string& path, int type);
    // From pixels in memory, under a name that stands for the path (in caches and
    // logs). An empty image gives a texture without one; the caller says why.
    MaterialTexture(const std::string& name, int type, const RgbaImage& image);
    MaterialTexture(const MaterialTexture&) = delete;
    MaterialTexture& operator=(const MaterialTexture&) = delete;
    ~MaterialTexture();

    // Binds to GL_TEXTURE0 + unit as GL_TEXTURE_2D.
    void bind(unsigned unit) const;

    int getType() const { return type; }
    const std::string& getPath() const { return path; }
    GLuint getId() const { return id; }
    bool hasImage() const { return width > 0; }
    // In texels; 0 without an image.
    int getWidth() const { return width; }
    int getHeight() const { return height; }

private:
    int type;
    std::string path;
    GLuint id = 0;
    int width = 0;
    int height = 0;
};

} // namespace ZarvoLight
