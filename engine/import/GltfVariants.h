#pragma once

#include <cstddef>
#include <memory>
#include <string>
#include <vector>

namespace tinygltf {
class Model;
class Value;
} // namespace tinygltf

namespace ZarvoLight {

class GltfMaterialImport;
class MaterialVariants;
class Mesh;

// A glTF file's material variants (KHR_materials_variants): their names from the
// document, and for each primitive the material each variant gives it. A mapping that
// names a material or a variant the file lacks is logged, naming the file, mesh and
// primitive, and skipped.
class GltfVariants {
public:
    GltfVariants(const tinygltf::Model& model, std::string path);

    // Registers the variants' materials of primitive `primitive` of mesh `mesh`, which
    // is drawn as `built`; their materials come from `materials`.
    void addPrimitive(int mesh, std::size_t primitive, const std::shared_ptr<Mesh>& built,
                      GltfMaterialImport& materials);
    // Whether a variant gives the primitive a material with a normal map, for which its
    // mesh needs tangents.
    bool needsTangents(int mesh, std::size_t primitive, GltfMaterialImport& materials) const;
    // The model's variants; null for a file without any.
    std::shared_ptr<MaterialVariants> result() const { return variants; }

private:
    // The materials the primitive's mappings name, with the variants of each, both as
    // the file gives them.
    const tinygltf::Value* mappingsOf(int mesh, std::size_t primitive) const;

    const tinygltf::Model& model;
    std::string path;
    std::shared_ptr<MaterialVariants> variants;
};

} // namespace ZarvoLight
