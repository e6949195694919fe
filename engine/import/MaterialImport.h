#pragma once

#include <assimp/material.h>

#include <map>
#include <memory>
#include <string>
#include <vector>

struct aiScene;
struct aiTexture;

namespace ZarvoLight {

class Material;
class MaterialTexture;
class TextureCache;

// Turns the materials of one imported file into the engine's, with their textures.
// Made for one load: it remembers each texture name it has met, so that a name is
// looked up, and a failure logged, once per load.
//
// A material from an MTL file, or any that describes no metallic-roughness model, is
// Phong: reflection constants (0.2, 0.4, the specular colour's red), shininess 32, the
// diffuse colour (white under a texture whose file gives none), the emissive colour,
// diffuse textures on the lower units and specular ones after them. A glTF material,
// or another that assimp describes with metal and roughness (a physically based
// shading model, a metallic factor, a base colour or metalness image), gets the
// metallic-roughness parameters and named maps, its alpha mode and its sides; its
// Phong fields hold what it looks like without them (the base and emissive colours).
//
// A texture whose image cannot be had is not attached: the material's own colour then
// shows, never black. Such a texture is listed as missing.
class MaterialImport {
public:
    MaterialImport(const aiScene& scene, std::string modelPath, TextureCache& cache);

    // A new Material for each call, even for a material met before. Without texture
    // coordinates it gets no texture.
    std::shared_ptr<Material> import(const aiMaterial& imported, bool hasTexCoords);

    // Every texture named so far, once: a found one by its file path, or the model path,
    // '#' and "*N" for the file's own texture number N; a missing one by the name the
    // file gives.
    const std::vector<std::string>& getTexturesFound() const { return texturesFound; }
    const std::vector<std::string>& getTexturesMissing() const { return texturesMissing; }

private:
    std::shared_ptr<Material> phong(const aiMaterial& imported, bool hasTexCoords);
    std::shared_ptr<Material> metallicRoughness(const aiMaterial& imported, bool hasTexCoords);
    // The images of that type which could be had. `kind`: the MaterialTexture type, 0
    // diffuse, 1 specular.
    std::vector<std::shared_ptr<MaterialTexture>> texturesOf(const aiMaterial& material, aiTextureType type, int kind);
    // The first image of the first of `types` that the material names; empty when that
    // one cannot be had.
    std::shared_ptr<MaterialTexture> mapOf(const aiMaterial& material, std::initializer_list<aiTextureType> types);
    std::shared_ptr<MaterialTexture> metallicRoughnessMap(const aiMaterial& material);
    // Once per name and load: from the file's own textures, or looked up on disk. Holds
    // an image, or is the texture that failed to get one.
    std::shared_ptr<MaterialTexture> textureNamed(const std::string& name, int kind);
    std::shared_ptr<MaterialTexture> embeddedTexture(const aiTexture& embedded, int index, const std::string& name,
                                                     int kind);
    std::shared_ptr<MaterialTexture> fileTexture(const std::string& name, int kind);

    const aiScene& scene;
    std::string modelPath;
    bool fromMtl;
    TextureCache& cache;
    std::map<std::string, std::shared_ptr<MaterialTexture>> texturesByName;
    std::vector<std::string> texturesFound;
    std::vector<std::string> texturesMissing;
};

} // namespace ZarvoLight
