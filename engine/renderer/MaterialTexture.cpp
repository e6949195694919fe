#include "renderer/MaterialTexture.h"

#include "core/Log.h"

#include <stb/stb_image.h>

namespace ZarvoLight {

MaterialTexture::MaterialTexture(const std::string& path, int type) : type(type), path(path)
{
    glGenTextures(1, &id);
    glBindTexture(GL_TEXTURE_2D, id);

    int width = 0;
    int height = 0;
    int channels = 0;
    // Four channels whatever the file holds; rows stay in file order (no flip).
    stbi_uc* pixels = stbi_load(path.c_str(), &width, &height, &channels, 4);
    if (pixels) {
        glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA, width, height, 0, GL_RGBA, GL_UNSIGNED_BYTE, pixels);
        glGenerateMipmap(GL_TEXTURE_2D);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR_MIPMAP_LINEAR);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_REPEAT);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_REPEAT);
    } else {
        Log::getLogger()->error("Failed to load texture at path: {0}", path);
    }
    stbi_image_free(pixels);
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
