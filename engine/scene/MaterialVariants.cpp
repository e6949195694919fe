/*
 * For each mesh added, this keeps the material it had then and its replacements by variant index;
 * select later walks these records and hands every recorded mesh one or the other.
 */
#include "scene/MaterialVariants.h"

#include "scene/Mesh.h"

#include <algorithm>
#include <utility>

namespace ZarvoLight {

MaterialVariants::MaterialVariants(std::vector<std::string> names) : names(std::move(names))
{
}

void MaterialVariants::add(const std::shared_ptr<Mesh>& mesh, std::size_t variant, std::shared_ptr<Material> material)
{
    if (variant >= names.size())
        return;
    // A repeated mesh reuses its entry, so a material set since the first add never becomes its
    // own.
    auto entry = std::find_if(entries.begin(), entries.end(), [&mesh](const Entry& e) { return e.mesh == mesh; });
    if (entry == entries.end())
        entry = entries.insert(entries.end(), Entry{mesh, mesh->getMaterial(), {}});
    entry->byVariant[variant] = std::move(material);
}

bool MaterialVariants::select(std::optional<std::size_t> index)
{
    if (index && *index >= names.size())
        return false;
    for (const Entry& entry : entries) {
        // The end iterator stands both for no selection and for a variant that leaves this mesh
        // out.
        const auto chosen = index ? entry.byVariant.find(*index) : entry.byVariant.end();
        entry.mesh->setMaterial(chosen != entry.byVariant.end() ? chosen->second : entry.own);
    }
    selected = index;
    return true;
}

} // namespace ZarvoLight
