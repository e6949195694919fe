#pragma once

#include "scene/TextureSlot.h"

#include <cstddef>
#include <map>
#include <optional>
#include <utility>
#include <memory>
#include <string>
#include <vector>

namespace tinygltf {
class Model;
class Value;
struct Texture;
struct TextureInfo;
} // namespace tinygltf

namespace ZarvoLight {

class Material;
class MaterialTexture;
class TextureCache;

// The encoded bytes of image `index` when it travels in the file: a data URI's, or its
// buffer view's when the view lies within its buffer; none otherwise.
std::optional<std::pair<const unsigned char*, std::size_t>> embeddedImageBytes(const tinygltf::Model& model,
                                                                               int index);

// Turns the materials of one glTF document into the engine's metallic-roughness
// materials: base colour, metal and roughness with their map, normal map and scale,
// occlusion map and strength, emission with its map, alpha mode and cutoff, sides.
// Made for one load; a material is made once and shared by the primitives that use it,
// an image decoded once per load (and shared across loads through the cache). An
// image that travels in the file (a data URI or a buffer view) is decoded from its own
// bytes after a bounds check; one in a file is looked up as the assimp import looks
// up its textures. An image that cannot be had is not attached: the material's own
// factor then shows, never black.
class GltfMaterialImport {
public:
    GltfMaterialImport(const tinygltf::Model& model, std::string modelPath, TextureCache& cache);

    // The material of that index; -1 gives glTF's default material (white, metallic 1,
    // roughness 1), as does an index out of range, which is logged.
    std::shared_ptr<Material> material(int index);
    // The slot that a material's texture reference describes: its texture's image and
    // sampler (unset: repeat, linear magnification, trilinear minification), its set
    // of texture coordinates and its KHR_texture_transform. The texture is empty when
    // the reference names none or its image cannot be had.
    TextureSlot slotOf(const tinygltf::TextureInfo& info);

    // Every image named so far, once, as ModelInfo lists them.
    const std::vector<std::string>& getTexturesFound() const { return texturesFound; }
    const std::vector<std::string>& getTexturesMissing() const { return texturesMissing; }

private:
    std::shared_ptr<Material> build(int index);
    TextureSlot slot(int texture, int texCoord, const std::map<std::string, tinygltf::Value>& extensions);
    std::shared_ptr<MaterialTexture> texture(int index);
    static int imageSourceOf(const tinygltf::Texture& texture);
    std::shared_ptr<MaterialTexture> image(int index);
    std::shared_ptr<MaterialTexture> embeddedImage(int index);
    std::shared_ptr<MaterialTexture> fileImage(const std::string& uri);

    const tinygltf::Model& model;
    std::string modelPath;
    TextureCache& cache;
    std::map<int, std::shared_ptr<Material>> materials;
    std::map<int, std::shared_ptr<MaterialTexture>> images;
    std::vector<std::string> texturesFound;
    std::vector<std::string> texturesMissing;
};

} // namespace ZarvoLight
