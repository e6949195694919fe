#include "scene/TextureSlot.h"

#include "renderer/MaterialTexture.h"

#include <cmath>

namespace ZarvoLight {

// As KHR_texture_transform's own example reads: offset (0, 1), a quarter turn and scale
// 0.5 take the unit square to the image's lower left quadrant, turned clockwise. So u' =
// cos(r) u + sin(r) v and v' = -sin(r) u + cos(r) v before the offset.
glm::mat3 TextureTransform::matrix() const
{
    const float c = std::cos(rotation);
    const float s = std::sin(rotation);
    const glm::mat3 translation(1.0f, 0.0f, 0.0f, 0.0f, 1.0f, 0.0f, offset.x, offset.y, 1.0f);
    const glm::mat3 turn(c, -s, 0.0f, s, c, 0.0f, 0.0f, 0.0f, 1.0f);
    const glm::mat3 scaling(scale.x, 0.0f, 0.0f, 0.0f, scale.y, 0.0f, 0.0f, 0.0f, 1.0f);
    return translation * turn * scaling;
}

bool TextureSlot::isLoaded() const
{
    return texture && texture->hasImage();
}

int TextureSlot::uvSet() const
{
    const int set = transform.texCoord.value_or(texCoord);
    return set == 1 ? 1 : 0;
}

} // namespace ZarvoLight
