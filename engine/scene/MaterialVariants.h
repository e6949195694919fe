#pragma once

#include <cstddef>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace ZarvoLight {

class Material;
class Mesh;

// A model's material variants (glTF's KHR_materials_variants): named looks, each of
// which gives some of its meshes another material. Selecting a variant sets those meshes'
// materials; a mesh the variant does not name keeps its own, as does every mesh with no
// variant selected. The model is drawn with what is selected from the next frame on.
class MaterialVariants {
public:
    explicit MaterialVariants(std::vector<std::string> names);

    // `mesh` shows `material` under variant `variant` (an index into the names; one
    // beyond them is ignored). The mesh's material when it is first named is its own.
    void add(const std::shared_ptr<Mesh>& mesh, std::size_t variant, std::shared_ptr<Material> material);

    const std::vector<std::string>& getNames() const { return names; }
    // Shows variant `index`, or every mesh's own material for nullopt. False for an
    // index beyond the names, which changes nothing.
    bool select(std::optional<std::size_t> index);
    std::optional<std::size_t> getSelected() const { return selected; }

private:
    struct Entry {
        std::shared_ptr<Mesh> mesh;
        std::shared_ptr<Material> own;
        std::map<std::size_t, std::shared_ptr<Material>> byVariant;
    };

    std::vector<std::string> names;
    std::vector<Entry> entries;
    std::optional<std::size_t> selected;
};

} // namespace ZarvoLight
