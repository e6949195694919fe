#include "scene/Mesh.h"

#include "renderer/MeshBuffer.h"
#include "renderer/RenderHub.h"
#include "scene/Material.h"

#include <utility>

namespace ZarvoLight {

namespace {

BoundingBox boundsOf(const std::vector<glm::vec3>& positions)
{
    BoundingBox box;
    for (const glm::vec3& position : positions)
        box.add(position);
    return box;
}

} // namespace

Mesh::Mesh(MeshData data)
    : bounds(boundsOf(data.positions)),
      buffer(std::make_shared<MeshBuffer>(std::move(data.positions), std::move(data.normals),
                                          std::move(data.texCoords), std::move(data.indices),
                                          std::move(data.colors), std::move(data.tangents))),
      morphWeights(data.morphTargets.size(), 0.0f)
{
}

void Mesh::setBones(std::vector<Bone> newBones)
{
    bones = std::move(newBones);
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
