#include "scene/Mesh.h"

#include "renderer/MeshBuffer.h"
#include "renderer/RenderHub.h"
#include "scene/Material.h"

#include <utility>

namespace ZarvoLight {

Mesh::Mesh(MeshData data)
    : buffer(std::make_shared<MeshBuffer>(std::move(data.positions), std::move(data.normals),
                                          std::move(data.texCoords), std::move(data.indices)))
{
}

void Mesh::setMaterial(std::shared_ptr<Material> newMaterial)
{
    material = std::move(newMaterial);
}

void Mesh::draw() const
{
    if (material)
        material->applyToShader();
    RenderHub::drawElements(buffer);
}

} // namespace ZarvoLight
