#include "scene/Material.h"

#include "renderer/MaterialTexture.h"
#include "renderer/ShaderLibrary.h"

#include <string>
#include <utility>

namespace ZarvoLight {

namespace {

constexpr int diffuseType = 0;
constexpr int specularType = 1;

} // namespace

Material::Material(const glm::vec3& reflectionConstants, float alpha, const glm::vec3& color)
    : reflectionConstants(reflectionConstants), color(color), alpha(alpha)
{
}

void Material::addTexture(std::shared_ptr<MaterialTexture> texture)
{
    textures.push_back(std::move(texture));
}

void Material::applyToShader() const
{
    const auto shader = ShaderLibrary::activeShader();
    shader->setVec3("material.reflectionConstants", reflectionConstants);
    shader->setVec3("material.color", color);
    shader->setFloat("material.alpha", alpha);
    shader->setFloat("material.isRefractive", isRefractive ? 1.0f : 0.0f);
    shader->setFloat("material.isReflective", isReflective ? 1.0f : 0.0f);
    if (textures.empty()) {
        shader->setBool("material.hasTexture", false);
        return;
    }
    shader->setBool("material.hasTexture", true);
    // The shaders' samplers are numbered from 2: each counter is raised before use.
    int diffuseCount = 1;
    int specularCount = 1;
    for (std::size_t unit = 0; unit < textures.size(); ++unit) {
        const int type = textures[unit]->getType();
        if (type == diffuseType)
            shader->setInt("material.textureDiffuse_" + std::to_string(++diffuseCount), static_cast<int>(unit));
        else if (type == specularType)
            shader->setInt("material.textureSpecular_" + std::to_string(++specularCount), static_cast<int>(unit));
        textures[unit]->bind(static_cast<unsigned>(unit));
    }
}

} // namespace ZarvoLight
