#pragma once

#include <glm/glm.hpp>

#include <memory>
#include <vector>

namespace ZarvoLight {

class MaterialTexture;

// Surface parameters of the Phong model and an ordered list of textures, sent to the
// active shader under the "material." names.
class Material {
public:
    // reflectionConstants: ambient, diffuse and specular reflection constants; alpha:
    // the shininess exponent.
    Material(const glm::vec3& reflectionConstants, float alpha, const glm::vec3& color);
    virtual ~Material() = default;

    void addTexture(std::shared_ptr<MaterialTexture> texture);

    // Sets "material.reflectionConstants", ".color", ".emission", ".alpha", ".isRefractive" and
    // ".isReflective" (the two flags as floats 1 or 0) and ".hasTexture" on the active
    // shader. Then texture i is bound to texture unit i and announced by type: the
    // n-th diffuse texture as "material.textureDiffuse_<n + 1>", the n-th specular one
    // as "material.textureSpecular_<n + 1>" (the first of each is _2). A texture of
    // another type is bound but not announced. Leaves texture unit n - 1 active.
    void applyToShader() const;

    // Bound to units 0, 1, ... in list order.
    std::vector<std::shared_ptr<MaterialTexture>> textures;
    glm::vec3 reflectionConstants;
    // The diffuse colour; a diffuse texture is multiplied by it (white shows it unchanged).
    glm::vec3 color;
    // Light the surface gives off itself, added after lighting; display-encoded like
    // `color`, and may exceed 1 to bloom.
    glm::vec3 emission{0.0f};
    float alpha;
    bool isRefractive = false;
    bool isReflective = false;
};

} // namespace ZarvoLight
