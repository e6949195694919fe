#pragma once

#include <glm/glm.hpp>

#include <memory>
#include <vector>

namespace ZarvoLight {

class MaterialTexture;

// What a material's look needs beyond plain lighting, as bits: programs are compiled
// per combination, so that a surface runs only the code its material uses.
enum MaterialFeature : unsigned {
    // Any texture: the diffuse one is read (and tinted by the colour).
    textured = 1u << 0,
    // A texture of the specular type: highlights are masked by it.
    specularMap = 1u << 1,
    reflective = 1u << 2,
    refractive = 1u << 3,
    // An emission above zero in any channel.
    emissive = 1u << 4,
};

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
    // another type is bound but not announced; without a specular texture,
    // "material.textureSpecular_2" reads unit 0. Leaves texture unit n - 1 active. The
    // colour and the emission also go out decoded to linear, as "material.linearColor"
    // and "material.linearEmission", so that no fragment decodes a constant.
    void applyToShader() const;

    // The MaterialFeature bits this material uses now.
    unsigned features() const;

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
