/*
 * Uploads an RGBA image as a mipmapped texture. The path constructor loads the file and delegates
 * to the pixel constructor, which makes a GL name even for an empty image, so binding and deleting
 * work the same either way.
 */
#include "renderer/MaterialTexture.h"

#include "core/App.h"
#include "core/Log.h"
#include "renderer/RgbaImage.h"

namespace ZarvoLight {

MaterialTexture::MaterialTexture(const std::string& path, int type)
    : MaterialTexture(path, type, RgbaImage::load(path))
{
    // The delegated constructor has set the width by now, and hasImage() reads it.
    if (!hasImage())
        Log::getLogger()->error("Failed to load texture at path: {0}", path);
}

// Leaves texture 0 bound to GL_TEXTURE_2D on the active unit.
MaterialTexture::MaterialTexture(const std::string& name, int type, const RgbaImage& image) : type(type), path(name)
{
    App::requireMade("a MaterialTexture");
    glGenTextures(1, &id);
    glBindTexture(GL_TEXTURE_2D, id);
    if (!image.isEmpty()) {
        width = image.getWidth();
        height = image.getHeight();
        // Four bytes a texel keep each row a multiple of 4 bytes, which suits GL's default unpack
        // alignment at any width.
        glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA, width, height, 0, GL_RGBA, GL_UNSIGNED_BYTE, image.data());
        // Builds the smaller levels from level 0, so it has to follow the upload.
        glGenerateMipmap(GL_TEXTURE_2D);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR_MIPMAP_LINEAR);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_REPEAT);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_REPEAT);
    }
    glBindTexture(GL_TEXTURE_2D, 0);
}

MaterialTexture::~MaterialTexture()
{
    glDeleteTextures(1, &id);
}

void MaterialTexture::bind(unsigned unit) const
{
    glActiveTexture(GL_TEXTURE0 + unit);
    glBindTexture(GL_TEXTURE_2D, id);
}

} // namespace ZarvoLight
