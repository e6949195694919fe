/*
 * Reads which material each variant gives a primitive straight from the glTF document and hands
 * the pairs to a MaterialVariants. The constructor settles whether the file has variants at all:
 * without names `variants` stays null, and mappingsOf then returns null, which turns needsTangents
 * and addPrimitive into no-ops. Both walk the same mappings and resolve materials by index through
 * the GltfMaterialImport passed in. needsTangents changes nothing here and needs no built mesh,
 * while addPrimitive registers against the finished one.
 */
#include "import/GltfVariants.h"

#include "core/Log.h"
#include "import/GltfMaterialImport.h"
#include "scene/Material.h"
#include "scene/MaterialVariants.h"

#include <tiny_gltf.h>

namespace ZarvoLight {

namespace {

constexpr const char* extensionName = "KHR_materials_variants";

std::vector<std::string> variantNames(const tinygltf::Model& model)
{
    std::vector<std::string> names;
    const auto found = model.extensions.find(extensionName);
    if (found == model.extensions.end() || !found->second.IsObject())
        return names;
    // A missing "variants" key gives tinygltf's null value, whose ArrayLen is 0, so the loop does
    // not run.
    const tinygltf::Value& list = found->second.Get("variants");
    for (std::size_t i = 0; i < list.ArrayLen(); ++i) {
        const tinygltf::Value& variant = list.Get(static_cast<int>(i));
        const bool named = variant.IsObject() && variant.Get("name").IsString();
        // An unnamed entry still takes its place in the list, because mappings refer to variants
        // by position: a third entry without a name becomes "Variant 2".
        names.push_back(named ? variant.Get("name").Get<std::string>() : "Variant " + std::to_string(i));
    }
    return names;
}

// The material index a mapping names, or -1.
int materialOf(const tinygltf::Value& mapping, const tinygltf::Model& model)
{
    // The conditional yields a temporary Value, which the reference keeps alive to the end of the
    // function. A mapping that is no object gives a null value and so -1.
    const tinygltf::Value& material = mapping.IsObject() ? mapping.Get("material") : tinygltf::Value();
    const int index = material.IsInt() ? material.GetNumberAsInt() : -1;
    return index >= 0 && static_cast<std::size_t>(index) < model.materials.size() ? index : -1;
}

} // namespace

GltfVariants::GltfVariants(const tinygltf::Model& model, std::string path) : model(model), path(std::move(path))
{
    std::vector<std::string> names = variantNames(model);
    if (!names.empty())
        variants = std::make_shared<MaterialVariants>(std::move(names));
}

// `mesh` and `primitive` must be valid indices, as they are not checked here. The result points
// into the model and is not owned by the caller.
const tinygltf::Value* GltfVariants::mappingsOf(int mesh, std::size_t primitive) const
{
    const auto& extensions = model.meshes[static_cast<std::size_t>(mesh)].primitives[primitive].extensions;
    const auto found = extensions.find(extensionName);
    if (!variants || found == extensions.end() || !found->second.IsObject())
        return nullptr;
    return &found->second.Get("mappings");
}

bool GltfVariants::needsTangents(int mesh, std::size_t primitive, GltfMaterialImport& materials) const
{
    const tinygltf::Value* mappings = mappingsOf(mesh, primitive);
    // Stops at the first material that needs tangents. A mapping without a valid material is
    // passed over silently, since addPrimitive logs it.
    for (std::size_t m = 0; mappings && m < mappings->ArrayLen(); ++m) {
        const int index = materialOf(mappings->Get(static_cast<int>(m)), model);
        if (index >= 0 && materials.material(index)->pbr.needsTangents())
            return true;
    }
    return false;
}

void GltfVariants::addPrimitive(int mesh, std::size_t primitive, const std::shared_ptr<Mesh>& built,
                                GltfMaterialImport& materials)
{
    const tinygltf::Value* found = mappingsOf(mesh, primitive);
    if (!found)
        return;
    const tinygltf::Value& mappings = *found;
    // `variants` cannot be null here, because mappingsOf returned a value.
    const std::size_t variantCount = variants->getNames().size();
    for (std::size_t m = 0; m < mappings.ArrayLen(); ++m) {
        const tinygltf::Value& mapping = mappings.Get(static_cast<int>(m));
        const int index = materialOf(mapping, model);
        if (index < 0) {
            Log::getLogger()->error("Skipped variant mapping {0} of primitive {1} of mesh {2} of {3}: it names no "
                                    "material of the file",
                                    m, primitive, mesh, path);
            continue;
        }
        const tinygltf::Value& named = mapping.Get("variants");
        for (std::size_t v = 0; v < named.ArrayLen(); ++v) {
            const tinygltf::Value& variant = named.Get(static_cast<int>(v));
            // With 3 variants, 0 to 2 pass; a 3 is logged and skipped, and the rest of the mapping
            // still counts.
            if (!variant.IsInt() || variant.GetNumberAsInt() < 0 ||
                static_cast<std::size_t>(variant.GetNumberAsInt()) >= variantCount) {
                Log::getLogger()->error("Skipped a variant of mapping {0} of primitive {1} of mesh {2} of {3}: the "
                                        "file has {4} variants",
                                        m, primitive, mesh, path, variantCount);
                continue;
            }
            // A mapping that lists variants 0 and 2 registers its one material index twice, once
            // for each.
            variants->add(built, static_cast<std::size_t>(variant.GetNumberAsInt()), materials.material(index));
        }
    }
}

} // namespace ZarvoLight
