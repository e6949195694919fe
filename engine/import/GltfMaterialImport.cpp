/*
 * Turns the file's materials into engine Materials, building each at most once and loading each
 * image at most once per import. `material` checks the index and calls `build`, which fills the
 * parameters and asks `slot` for each texture; `slot` goes through `texture` and `image` to either
 * embeddedImage or fileImage. The maps `materials` and `images` remember results by file index,
 * and behind them the TextureCache is searched by path or key. A texture that fails leaves its
 * slot empty and is listed as missing, and the material is still built.
 */
#include "import/GltfMaterialImport.h"

#include "core/Log.h"
#include "import/GltfMaterialExtensions.h"
#include "import/TextureCache.h"
#include "import/TextureLookup.h"
#include "renderer/MaterialTexture.h"
#include "renderer/RgbaImage.h"
#include "scene/Material.h"

#include <tiny_gltf.h>

#include <algorithm>
#include <cctype>
#include <optional>
#include <utility>

namespace ZarvoLight {

namespace {

// One kind for every texture made here: images are remembered by image and not by use, so the same
// one may fill several slots.
constexpr int diffuseKind = 0;
constexpr float materialAlpha = 32.0f;
// The engine's display encoding (see Material).
constexpr float gamma = 2.2f;

glm::vec3 displayEncoded(const glm::vec3& linear)
{
    // Negative values are cut first because a power of a negative base is undefined. A linear 0.5
    // becomes about 0.73, while 0 and 1 stay as they are.
    return glm::pow(glm::max(linear, glm::vec3(0.0f)), glm::vec3(1.0f / gamma));
}

template <typename Vector>
Vector vectorOf(const std::vector<double>& values, const Vector& fallback)
{
    Vector result = fallback;
    // A list of the wrong length is ignored as a whole: three values for a four-part vector give
    // the fallback.
    if (values.size() != static_cast<std::size_t>(Vector::length()))
        return result;
    for (int k = 0; k < Vector::length(); ++k)
        result[k] = static_cast<float>(values[static_cast<std::size_t>(k)]);
    return result;
}

AlphaMode alphaModeOf(const std::string& name)
{
    // An unknown name counts as opaque, which is also glTF's default.
    return name == "MASK" ? AlphaMode::mask : name == "BLEND" ? AlphaMode::blend : AlphaMode::opaque;
}

int hexDigit(char c)
{
    // Returns 0 to 15, or -1 for anything else. The cast matters because the <cctype> functions
    // are undefined for negative values, which a plain char can hold for bytes above 127.
    if (std::isdigit(static_cast<unsigned char>(c)))
        return c - '0';
    const char lower = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return lower >= 'a' && lower <= 'f' ? lower - 'a' + 10 : -1;
}

// A URI names its file with %XX escapes for bytes such as spaces.
std::string decodedUri(const std::string& uri)
{
    std::string result;
    for (std::size_t i = 0; i < uri.size(); ++i) {
        // Both digits must lie inside the string. In "my%20map.png" the digits 2 and 0 give 2 * 16
        // + 0 = 32, a space; in "50%.png" the dot is no digit, so the percent sign is kept as
        // written.
        const int high = uri[i] == '%' && i + 2 < uri.size() ? hexDigit(uri[i + 1]) : -1;
        const int low = high >= 0 ? hexDigit(uri[i + 2]) : -1;
        if (low < 0) {
            result.push_back(uri[i]);
            continue;
        }
        result.push_back(static_cast<char>(high * 16 + low));
        // Steps over the two digits; the loop's own increment steps over the percent sign.
        i += 2;
    }
    return result;
}

void addOnce(std::vector<std::string>& list, const std::string& entry)
{
    if (std::find(list.begin(), list.end(), entry) == list.end())
        list.push_back(entry);
}

// The bytes of buffer view `index`, or none when the view or its buffer is not there
// or the view ends past its buffer.
std::optional<std::pair<const unsigned char*, std::size_t>> viewOf(const tinygltf::Model& model, int index)
{
    if (index < 0 || static_cast<std::size_t>(index) >= model.bufferViews.size())
        return std::nullopt;
    const tinygltf::BufferView& view = model.bufferViews[static_cast<std::size_t>(index)];
    if (view.buffer < 0 || static_cast<std::size_t>(view.buffer) >= model.buffers.size())
        return std::nullopt;
    const std::vector<unsigned char>& buffer = model.buffers[static_cast<std::size_t>(view.buffer)].data;
    // Compared by subtraction because offset plus length could wrap around, and the first test
    // keeps the subtraction from going below zero. In a buffer of 100 bytes, a view at 90 with
    // length 20 fails, as 20 > 10.
    if (view.byteOffset > buffer.size() || view.byteLength > buffer.size() - view.byteOffset)
        return std::nullopt;
    // The pointer leads into the model's buffer and nothing is copied, so it holds only while the
    // model and that buffer stay unchanged.
    return std::make_pair(buffer.data() + view.byteOffset, view.byteLength);
}

TextureWrap wrapOf(int mode)
{
    switch (mode) {
    case TINYGLTF_TEXTURE_WRAP_CLAMP_TO_EDGE:
        return TextureWrap::clampToEdge;
    case TINYGLTF_TEXTURE_WRAP_MIRRORED_REPEAT:
        return TextureWrap::mirroredRepeat;
    // Repeat is glTF's default and also takes any mode that is not known.
    default:
        return TextureWrap::repeat;
    }
}

// glTF's filters are GL's enums; a minification filter names its mipmap mode too.
SamplerParameters samplerOf(const tinygltf::Sampler& sampler)
{
    SamplerParameters result;
    result.wrapS = wrapOf(sampler.wrapS);
    result.wrapT = wrapOf(sampler.wrapT);
    if (sampler.magFilter == TINYGLTF_TEXTURE_FILTER_NEAREST)
        result.magFilter = TextureFilter::nearest;
    // Each case changes only what differs from the defaults of SamplerParameters, then returns the
    // result through the comma operator. A linear filter with linear mipmaps, or no filter at all,
    // therefore ends in the default case with nothing changed.
    switch (sampler.minFilter) {
    case TINYGLTF_TEXTURE_FILTER_NEAREST:
        return result.minFilter = TextureFilter::nearest, result.mipmapMode = MipmapMode::none, result;
    case TINYGLTF_TEXTURE_FILTER_LINEAR:
        return result.mipmapMode = MipmapMode::none, result;
    case TINYGLTF_TEXTURE_FILTER_NEAREST_MIPMAP_NEAREST:
        return result.minFilter = TextureFilter::nearest, result.mipmapMode = MipmapMode::nearest, result;
    case TINYGLTF_TEXTURE_FILTER_LINEAR_MIPMAP_NEAREST:
        return result.mipmapMode = MipmapMode::nearest, result;
    case TINYGLTF_TEXTURE_FILTER_NEAREST_MIPMAP_LINEAR:
        return result.minFilter = TextureFilter::nearest, result;
    default:
        return result;
    }
}

double numberOr(const tinygltf::Value& object, const char* key, double fallback)
{
    return object.Has(key) && object.Get(key).IsNumber() ? object.Get(key).GetNumberAsDouble() : fallback;
}

glm::vec2 pairOr(const tinygltf::Value& object, const char* key, const glm::vec2& fallback)
{
    if (!object.Has(key))
        return fallback;
    const tinygltf::Value& list = object.Get(key);
    // Both numbers have to be right, or the pair falls back together.
    if (!list.IsArray() || list.ArrayLen() != 2 || !list.Get(0).IsNumber() || !list.Get(1).IsNumber())
        return fallback;
    return glm::vec2(list.Get(0).GetNumberAsDouble(), list.Get(1).GetNumberAsDouble());
}

// KHR_texture_transform's offset, rotation, scale and texCoord override.
TextureTransform transformOf(const tinygltf::ExtensionMap& extensions)
{
    // Without the extension the untouched defaults are returned.
    TextureTransform transform;
    const auto found = extensions.find("KHR_texture_transform");
    if (found == extensions.end() || !found->second.IsObject())
        return transform;
    const tinygltf::Value& value = found->second;
    transform.offset = pairOr(value, "offset", glm::vec2(0.0f));
    transform.rotation = static_cast<float>(numberOr(value, "rotation", 0.0));
    transform.scale = pairOr(value, "scale", glm::vec2(1.0f));
    // Set only when the extension names a UV set. The texture's own texCoord is kept apart in the
    // slot, so the override does not erase it.
    if (value.Has("texCoord") && value.Get("texCoord").IsInt())
        transform.texCoord = value.Get("texCoord").GetNumberAsInt();
    return transform;
}

} // namespace

// Returns the encoded bytes as they stand in the model, not pixels, and the pointer is good only
// as long as the model is. Bytes from a data URI come first; otherwise the buffer view is tried,
// and an image with neither ends in viewOf's range check as none.
std::optional<std::pair<const unsigned char*, std::size_t>> embeddedImageBytes(const tinygltf::Model& model,
                                                                               int index)
{
    if (index < 0 || static_cast<std::size_t>(index) >= model.images.size())
        return std::nullopt;
    const tinygltf::Image& image = model.images[static_cast<std::size_t>(index)];
    if (!image.image.empty())
        return std::make_pair(image.image.data(), image.image.size());
    return viewOf(model, image.bufferView);
}

GltfMaterialImport::GltfMaterialImport(const tinygltf::Model& model, std::string modelPath, TextureCache& cache)
    : model(model), modelPath(std::move(modelPath)), cache(cache)
{
}

std::shared_ptr<Material> GltfMaterialImport::material(int index)
{
    // Only an index past the end is an error. A negative one means the primitive names no
    // material; both share the default material stored under -1.
    if (index >= 0 && static_cast<std::size_t>(index) >= model.materials.size()) {
        Log::getLogger()->error("Material {0} named by a primitive of {1} is not in the file ({2} materials); "
                                "the default material is used",
                                index, modelPath, model.materials.size());
        index = -1;
    }
    const auto known = materials.find(index);
    if (known != materials.end())
        return known->second;
    // Primitives with the same index get the same Material object, so a change made through one
    // shows on all of them.
    return materials.emplace(index, build(index)).first->second;
}

std::shared_ptr<Material> GltfMaterialImport::build(int index)
{
    // A fresh tinygltf material holds glTF's defaults, such as a white base colour and a metallic
    // and roughness factor of 1, so the default material takes the same path as one from the file.
    // It must live as long as `source`, which may refer to it.
    const tinygltf::Material defaults;
    const tinygltf::Material& source = index < 0 ? defaults : model.materials[static_cast<std::size_t>(index)];
    const auto& core = source.pbrMetallicRoughness;
    const glm::vec4 base = vectorOf(core.baseColorFactor, glm::vec4(1.0f));
    // The base colour is stored twice: display encoded and without alpha in the Material itself,
    // linear and with alpha in pbr.baseColorFactor below.
    auto material = std::make_shared<Material>(glm::vec3(0.2f, 0.4f, 0.0f), materialAlpha, displayEncoded(base));
    material->shading = ShadingModel::metallicRoughness;
    PbrParameters& pbr = material->pbr;
    pbr.baseColorFactor = base;
    pbr.metallicFactor = static_cast<float>(core.metallicFactor);
    pbr.roughnessFactor = static_cast<float>(core.roughnessFactor);
    pbr.emissiveFactor = vectorOf(source.emissiveFactor, glm::vec3(0.0f));
    pbr.normalScale = static_cast<float>(source.normalTexture.scale);
    pbr.occlusionStrength = static_cast<float>(source.occlusionTexture.strength);
    pbr.baseColorMap = slotOf(core.baseColorTexture);
    pbr.metallicRoughnessMap = slotOf(core.metallicRoughnessTexture);
    // tinygltf gives normal and occlusion textures types of their own, for their scale and
    // strength, so slotOf cannot take them and their fields are passed one by one.
    pbr.normalMap = slot(source.normalTexture.index, source.normalTexture.texCoord, source.normalTexture.extensions);
    pbr.occlusionMap =
        slot(source.occlusionTexture.index, source.occlusionTexture.texCoord, source.occlusionTexture.extensions);
    pbr.emissiveMap = slotOf(source.emissiveTexture);
    GltfMaterialExtensions::read(source.extensions, pbr,
                                 [this](int texture, int texCoord, const tinygltf::ExtensionMap& extensions) {
                                     return slot(texture, texCoord, extensions);
                                 });
    // Has to follow the extensions, which may set emissiveStrength. A factor of 0.5 with a
    // strength of 2 makes 1 before encoding.
    material->emission = displayEncoded(pbr.emissiveFactor * pbr.emissiveStrength);
    material->alphaMode = alphaModeOf(source.alphaMode);
    material->alphaCutoff = static_cast<float>(source.alphaCutoff);
    material->doubleSided = source.doubleSided;
    return material;
}

TextureSlot GltfMaterialImport::slotOf(const tinygltf::TextureInfo& info)
{
    return slot(info.index, info.texCoord, info.extensions);
}

TextureSlot GltfMaterialImport::slot(int index, int texCoord, const tinygltf::ExtensionMap& extensions)
{
    TextureSlot result;
    result.texCoord = texCoord;
    result.texture = texture(index);
    result.transform = transformOf(extensions);
    // A texture that came back proves that `index` is in range, so this return also guards the
    // access to model.textures below.
    if (!result.texture)
        return result;
    const int sampler = model.textures[static_cast<std::size_t>(index)].sampler;
    // A texture that names no sampler, or one the file lacks, keeps the slot's default sampling.
    if (sampler >= 0 && static_cast<std::size_t>(sampler) < model.samplers.size())
        result.sampler = samplerOf(model.samplers[static_cast<std::size_t>(sampler)]);
    return result;
}

// A WebP image (EXT_texture_webp), which the engine decodes, before the texture's own
// source, which a file with one only gives for viewers without WebP.
int GltfMaterialImport::imageSourceOf(const tinygltf::Texture& texture)
{
    const auto webp = texture.extensions.find("EXT_texture_webp");
    // The extension counts only when its source is an integer; otherwise the texture's own source
    // is used.
    if (webp == texture.extensions.end() || !webp->second.IsObject() || !webp->second.Get("source").IsInt())
        return texture.source;
    return webp->second.Get("source").GetNumberAsInt();
}

std::shared_ptr<MaterialTexture> GltfMaterialImport::texture(int index)
{
    // A negative index means that the material names no texture here, which is no error and is not
    // logged.
    if (index < 0)
        return nullptr;
    if (static_cast<std::size_t>(index) >= model.textures.size()) {
        Log::getLogger()->error("Texture {0} named by a material of {1} is not in the file ({2} textures)", index,
                                modelPath, model.textures.size());
        return nullptr;
    }
    const int source = imageSourceOf(model.textures[static_cast<std::size_t>(index)]);
    if (source < 0 || static_cast<std::size_t>(source) >= model.images.size()) {
        Log::getLogger()->error("Texture {0} of {1} names image {2}, which the file does not have", index, modelPath,
                                source);
        return nullptr;
    }
    const auto known = images.find(source);
    // Kept by image and not by texture, so two textures that differ only in their sampler share
    // one image; the sampler goes into the slot instead. A failed image is kept as well, so its
    // failure is not logged again for each use.
    auto result = known != images.end() ? known->second : images.emplace(source, image(source)).first->second;
    // Callers see a failed image as null and need no second test.
    return result && result->hasImage() ? result : nullptr;
}

std::shared_ptr<MaterialTexture> GltfMaterialImport::image(int index)
{
    const tinygltf::Image& source = model.images[static_cast<std::size_t>(index)];
    // The image travels in the file when it names a buffer view or brought bytes from a data URI;
    // otherwise its uri names a file on disk.
    const bool inFile = source.bufferView >= 0 || !source.image.empty();
    auto texture = inFile ? embeddedImage(index) : fileImage(source.uri);
    // Several images may lead to the same path, so each name is listed once. A missing one is
    // named as the document knows it: "*3" for image 3 inside the file, or the uri as written.
    if (texture->hasImage())
        addOnce(texturesFound, texture->getPath());
    else
        addOnce(texturesMissing, inFile ? "*" + std::to_string(index) : source.uri);
    return texture;
}

// Cached under the model path and "*N" for image N, named as assimp names the textures
// a file carries.
std::shared_ptr<MaterialTexture> GltfMaterialImport::embeddedImage(int index)
{
    const std::string name = "*" + std::to_string(index);
    // The model's path keeps image 3 of one model apart from image 3 of another.
    const std::string key = modelPath + "#" + name;
    if (auto cached = cache.find(key))
        return cached;
    const tinygltf::Image& source = model.images[static_cast<std::size_t>(index)];
    const auto bytes = embeddedImageBytes(model, index);
    // Bytes that cannot be reached become a failed image with its reason, so they take the same
    // logging and caching path as bytes that do not decode.
    const RgbaImage decoded =
        bytes ? RgbaImage::decode(bytes->first, bytes->second)
              : RgbaImage::failed("its buffer view " + std::to_string(source.bufferView) +
                                  " is not in the file or ends past its buffer");
    // For the log only: "image/png" gives "png", by dropping the six characters of the prefix, and
    // any other type is just called compressed.
    const std::string kind = source.mimeType.rfind("image/", 0) == 0 ? source.mimeType.substr(6) : "compressed";
    const std::string stored = kind + " image of " + std::to_string(bytes ? bytes->second : 0) + " bytes";
    if (decoded.isEmpty())
        Log::getLogger()->error("Failed to load embedded texture {0} of {1} ({2}): {3}", name, modelPath, stored,
                                decoded.getFailure());
    else
        Log::getLogger()->info("Using embedded texture {0} of {1}: {2}, {3} x {4}", name, modelPath, stored,
                               decoded.getWidth(), decoded.getHeight());
    auto texture = std::make_shared<MaterialTexture>(key, diffuseKind, decoded);
    cache.add(texture);
    return texture;
}

// A name found nowhere is loaded as written, which logs the failure.
std::shared_ptr<MaterialTexture> GltfMaterialImport::fileImage(const std::string& uri)
{
    // The escapes are resolved before the search, because the file on disk is called "my map.png"
    // and not "my%20map.png".
    return cache.findOrLoad(locateTexture(modelPath, decodedUri(uri)), diffuseKind);
}

} // namespace ZarvoLight
