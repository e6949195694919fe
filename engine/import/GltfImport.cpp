/*
 * Walks one scene's node hierarchy with an explicit stack, copies its nodes into the SceneGraph
 * and builds the primitives of their meshes on the way. addScene drives the work: rootsOf picks
 * the top nodes, addNode goes through addMeshes and meshFor to buildMesh, and bindSkins runs last,
 * because a joint may be reached after the mesh it moves. Two maps carry the shared state:
 * graphNodes ties file nodes to graph nodes, and meshes keeps what was built for each mesh,
 * primitive and skin. animations reads graphNodes, so addScene has to run before it.
 */
#include "import/GltfImport.h"

#include "core/Log.h"
#include "import/GltfAccessor.h"
#include "import/GltfAnimationImport.h"
#include "import/GltfMeshImport.h"
#include "renderer/MeshBuffer.h"
#include "scene/Material.h"
#include "scene/Mesh.h"
#include "scene/SceneGraph.h"
#include "scene/SceneObject.h"

#include <tiny_gltf.h>

#include <glm/gtc/quaternion.hpp>
#include <glm/gtc/type_ptr.hpp>

#include <algorithm>
#include <set>
#include <utility>

namespace ZarvoLight {

namespace {

constexpr std::size_t matrixSize = 16;

// The node's matrix, or translation * rotation * scale (a rotation as x, y, z, w).
glm::mat4 localOf(const tinygltf::Node& node)
{
    // A matrix of any other length, such as the empty one of a node that has none, falls through
    // to the three separate parts.
    if (node.matrix.size() == matrixSize) {
        // Both glTF and glm store columns first, so k / 4 is the column and k % 4 the row: value
        // 13 lands in matrix[3][1], the y of the translation.
        glm::mat4 matrix(1.0f);
        for (std::size_t k = 0; k < matrixSize; ++k)
            matrix[static_cast<int>(k / 4)][static_cast<int>(k % 4)] = static_cast<float>(node.matrix[k]);
        return matrix;
    }
    glm::vec3 translation(0.0f);
    glm::quat rotation(1.0f, 0.0f, 0.0f, 0.0f);
    glm::vec3 scale(1.0f);
    if (node.translation.size() == 3)
        translation = glm::vec3(node.translation[0], node.translation[1], node.translation[2]);
    // The file puts w last and this constructor takes it first, hence element 3 before 0, 1 and 2.
    if (node.rotation.size() == 4)
        rotation = glm::quat(static_cast<float>(node.rotation[3]), static_cast<float>(node.rotation[0]),
                             static_cast<float>(node.rotation[1]), static_cast<float>(node.rotation[2]));
    if (node.scale.size() == 3)
        scale = glm::vec3(node.scale[0], node.scale[1], node.scale[2]);
    // A quaternion that is not of unit length would add a scale of its own to the matrix, so it is
    // normalized first.
    glm::mat4 local = glm::mat4_cast(glm::normalize(rotation));
    // Scaling the rotation's columns equals multiplying by a scale matrix on the right; writing
    // the translation into the last column afterwards equals multiplying by it on the left.
    // Together they give translation * rotation * scale without a full matrix product.
    for (int axis = 0; axis < 3; ++axis)
        local[axis] *= scale[axis];
    local[3] = glm::vec4(translation, 1.0f);
    return local;
}

// An unnamed node is called as assimp calls it, by its place in the file.
std::string nameOf(const tinygltf::Node& node, int index)
{
    return node.name.empty() ? "nodes[" + std::to_string(index) + "]" : node.name;
}

std::string sceneName(const tinygltf::Scene& scene, std::size_t index)
{
    return scene.name.empty() ? "Scene " + std::to_string(index) : scene.name;
}

} // namespace

// The parameter is moved from before the later members are built, so they take this->modelPath.
// That works because modelPath is declared ahead of materials, attachments and variants in the
// class, and members are initialised in that order.
GltfImport::GltfImport(const tinygltf::Model& model, std::string modelPath, TextureCache& cache, ModelInfo& info)
    : model(model), modelPath(std::move(modelPath)), info(info), materials(model, this->modelPath, cache),
      attachments(model, this->modelPath), variants(model, this->modelPath)
{
}

// Besides choosing the nodes, this appends the name of every scene to info.scenes, so a second
// call with the same `info` would list them twice.
std::vector<int> GltfImport::rootsOf(std::optional<std::size_t> scene)
{
    for (std::size_t s = 0; s < model.scenes.size(); ++s)
        info.scenes.push_back(sceneName(model.scenes[s], s));
    if (scene && *scene >= model.scenes.size()) {
        Log::getLogger()->error("No scene {0} in {1}: it has {2}; showing its default scene", *scene, modelPath,
                                model.scenes.size());
        scene.reset();
    }
    // A default that is negative or past the end gives scene 0: with 3 scenes, a default of 5
    // shows the first. After this step `scene` is empty only when the file has no scenes.
    if (!scene && !model.scenes.empty())
        scene = model.defaultScene >= 0 && static_cast<std::size_t>(model.defaultScene) < model.scenes.size()
                    ? static_cast<std::size_t>(model.defaultScene)
                    : 0;
    if (scene) {
        info.scene = *scene;
        return model.scenes[*scene].nodes;
    }
    // A node that no other node lists as a child is a root. With node 0 listing 1 and 2, only 0 is
    // returned; nodes that form a closed ring all have a parent and so give no root.
    std::set<int> children;
    for (const tinygltf::Node& node : model.nodes)
        children.insert(node.children.begin(), node.children.end());
    std::vector<int> roots;
    for (int n = 0; n < static_cast<int>(model.nodes.size()); ++n)
        if (children.count(n) == 0)
            roots.push_back(n);
    return roots;
}

// A scene of several top nodes hangs them from one root of its name, as assimp does.
void GltfImport::addScene(SceneObject& target, SceneGraph& graph, std::optional<std::size_t> scene)
{
    const std::vector<int> roots = rootsOf(scene);
    int root = SceneGraph::noParent;
    // The extra root has an identity matrix, so it leaves the placement of the nodes below it as
    // it was. It counts as a node: two top nodes without children give an info.nodes of 3 when it
    // started at 0.
    if (roots.size() > 1) {
        const std::string name = info.scenes.empty() ? "Scene" : info.scenes[info.scene];
        root = static_cast<int>(graph.addNode(name, SceneGraph::noParent, glm::mat4(1.0f)));
        ++info.nodes;
    }
    for (const int node : roots)
        addNode(target, graph, node, root);
    bindSkins();
    if (!unreadAttributes.empty()) {
        std::string names = unreadAttributes.front();
        for (std::size_t n = 1; n < unreadAttributes.size(); ++n)
            names += ", " + unreadAttributes[n];
        Log::getLogger()->info("{0} has vertex attributes that are not shown: {1}", modelPath, names);
    }
    // buildMesh hands its primitives to `variants` during the walk, so the result is complete only
    // here.
    target.setMaterialVariants(variants.result());
    // The map is keyed by the index the primitive names, so a material used by many primitives
    // counts once. The two counts are equal because the material import gives every material the
    // metallic-roughness model.
    info.materials = materialsUsed.size();
    info.metallicRoughnessMaterials = materialsUsed.size();
    info.texturesFound = materials.getTexturesFound();
    info.texturesMissing = materials.getTexturesMissing();
}

// Depth first, so that every parent comes before its children in the graph's array.
// A node met a second time (a cycle, or a node with two parents) is skipped.
void GltfImport::addNode(SceneObject& target, SceneGraph& graph, int root, int rootParent)
{
    struct Pending {
        int node;
        int parent;
    };
    // The stack lives on the heap, so a very deep hierarchy does not use up the call stack as
    // recursion would.
    std::vector<Pending> pending{{root, rootParent}};
    while (!pending.empty()) {
        const auto [node, parent] = pending.back();
        pending.pop_back();
        // The range is tested before model.nodes is indexed below. graphNodes outlives one call,
        // so a node already reached from an earlier root is caught as well.
        if (node < 0 || static_cast<std::size_t>(node) >= model.nodes.size() || graphNodes.count(node) > 0) {
            Log::getLogger()->error("Skipped node {0} of {1}: {2}", node, modelPath,
                                    graphNodes.count(node) > 0 ? "it is met twice in the scene's hierarchy"
                                                               : "the file does not have it");
            continue;
        }
        const tinygltf::Node& source = model.nodes[static_cast<std::size_t>(node)];
        const std::size_t index = graph.addNode(nameOf(source, node), parent, localOf(source));
        // Entered before the children are pushed, so a node that lists itself or one of its
        // ancestors is recognised when it is popped again, and the loop ends.
        graphNodes.emplace(node, index);
        ++info.nodes;
        // The node must be in the graph by now, since addMeshes asks the graph for its world
        // matrix.
        addMeshes(target, graph, node, index);
        attachments.add(node, index, graph);
        // Pushed backwards to be popped in file order: for children 4 and 7 the stack gets 7, then
        // 4, and 4 is taken with its whole subtree before 7.
        for (auto child = source.children.rbegin(); child != source.children.rend(); ++child)
            pending.push_back({*child, static_cast<int>(index)});
    }
}

void GltfImport::addMeshes(SceneObject& target, SceneGraph& graph, int node, std::size_t graphNode)
{
    const tinygltf::Node& source = model.nodes[static_cast<std::size_t>(node)];
    if (source.mesh < 0)
        return;
    if (static_cast<std::size_t>(source.mesh) >= model.meshes.size()) {
        Log::getLogger()->error("Skipped mesh {0} of node {1} of {2}: the file has {3} meshes", source.mesh, node,
                                modelPath, model.meshes.size());
        return;
    }
    const tinygltf::Mesh& mesh = model.meshes[static_cast<std::size_t>(source.mesh)];
    // The node's weights replace the mesh's as a whole; the two lists are never mixed.
    const std::vector<double>& weights = source.weights.empty() ? mesh.weights : source.weights;
    const glm::mat4& placement = graph.getWorld(graphNode);
    for (std::size_t p = 0; p < mesh.primitives.size(); ++p) {
        const std::shared_ptr<Mesh> built = meshFor(source.mesh, p, source.skin, weights);
        // Null means this primitive was skipped when it was built; the mesh's other primitives are
        // still placed.
        if (!built)
            continue;
        info.bounds.add(built->getBounds().transformed(placement));
        // Three indices make a triangle, so a count of 36 adds 12. This runs for each placement: a
        // primitive shown at two nodes adds its triangles twice, whereas info.meshes grows only
        // when buildMesh makes one.
        info.triangles += static_cast<std::size_t>(built->getBuffer()->getCount()) / 3;
        ++info.instances;
        target.addMesh(built, placement);
        // The instance refers to the mesh by its position in the target, which is the last one
        // only directly after addMesh.
        graph.addInstance(graphNode, target.getMeshCount() - 1);
    }
}

std::shared_ptr<Mesh> GltfImport::meshFor(int mesh, std::size_t primitive, int skin,
                                          const std::vector<double>& weights)
{
    // The skin is part of the key because a Mesh holds one set of bones, which bindSkins fills
    // from that skin.
    const auto key = std::make_tuple(mesh, primitive, skin);
    const auto known = meshes.find(key);
    if (known != meshes.end())
        return known->second;
    std::shared_ptr<Mesh> built = buildMesh(mesh, primitive);
    // Stops at the shorter list: with 3 targets and 2 weights, targets 0 and 1 are set and target
    // 2 stays as built. A null mesh ends the loop at once.
    for (std::size_t t = 0; built && t < built->getMorphTargetCount() && t < weights.size(); ++t)
        built->setMorphWeight(t, static_cast<float>(weights[t]));
    // A null result is stored too, so a skipped primitive is not read and logged again for the
    // next node with the same key.
    return meshes.emplace(key, std::move(built)).first->second;
}

// Expects both indices to be in range, which addMeshes has checked. Returns null for a primitive
// that cannot be shown, and the counters at the end grow only for meshes really made.
std::shared_ptr<Mesh> GltfImport::buildMesh(int meshIndex, std::size_t primitiveIndex)
{
    const tinygltf::Primitive& primitive = model.meshes[static_cast<std::size_t>(meshIndex)].primitives[primitiveIndex];
    std::shared_ptr<Material> material = materials.material(primitive.material);
    // The material comes before the vertices because it decides whether tangents are needed. The
    // primitive's variant materials are asked too, since the geometry is read once and has to
    // serve whichever of them is shown.
    const bool tangents =
        material->pbr.needsTangents() || variants.needsTangents(meshIndex, primitiveIndex, materials);
    PrimitiveRead read = readPrimitive(model, static_cast<std::size_t>(meshIndex), primitiveIndex, tangents, modelPath);
    if (read.outcome == PrimitiveOutcome::pointsOrLines)
        ++pointAndLinePrimitives;
    // Names are gathered before the early returns, so a primitive that is not drawn still reports
    // them, and each is kept once in the order met.
    for (const std::string& name : read.unread)
        if (std::find(unreadAttributes.begin(), unreadAttributes.end(), name) == unreadAttributes.end())
            unreadAttributes.push_back(name);
    if (read.outcome != PrimitiveOutcome::read)
        return nullptr;
    if (read.data.indices.empty()) {
        Log::getLogger()->warn("Skipped primitive {0} of mesh {1} of {2}: it has no triangles", primitiveIndex,
                               meshIndex, modelPath);
        return nullptr;
    }
    auto mesh = std::make_shared<Mesh>(std::move(read.data));
    mesh->setMaterial(std::move(material));
    variants.addPrimitive(meshIndex, primitiveIndex, mesh, materials);
    materialsUsed.emplace(primitive.material, true);
    info.morphTargets += mesh->getMorphTargetCount();
    ++info.meshes;
    return mesh;
}

// A joint outside the scene shown stays at the scene's first node; inverse bind
// matrices that are missing or broken are the identity.
void GltfImport::bindSkins()
{
    // A set, so that a node serving as a joint in two skins counts as one bone.
    std::set<std::size_t> boneNodes;
    for (const auto& [key, mesh] : meshes) {
        const int skinIndex = std::get<2>(key);
        if (!mesh || skinIndex < 0 || !mesh->isSkinned())
            continue;
        if (static_cast<std::size_t>(skinIndex) >= model.skins.size()) {
            Log::getLogger()->error("Skin {0} of {1} is not in the file; its mesh is drawn unskinned", skinIndex,
                                    modelPath);
            continue;
        }
        const tinygltf::Skin& skin = model.skins[static_cast<std::size_t>(skinIndex)];
        AccessorData<float> inverses;
        if (skin.inverseBindMatrices >= 0) {
            std::string failure;
            inverses = readAccessor<float>(model, skin.inverseBindMatrices, failure);
            // The matrices are taken all or none: a skin of 20 joints with 19 matrices drops them
            // all, while surplus matrices do no harm. Emptying `inverses` makes the test in the
            // joint loop leave every bone's offset at its default.
            if (!failure.empty() || inverses.components != 16 || inverses.count < skin.joints.size()) {
                Log::getLogger()->error("Skin {0} of {1} has no inverse bind matrix for each joint ({2}); its "
                                        "joints bind at the identity",
                                        skinIndex, modelPath, failure.empty() ? "too few, or not 4 x 4" : failure);
                inverses = {};
            }
        }
        std::vector<Mesh::Bone> bones;
        for (std::size_t j = 0; j < skin.joints.size(); ++j) {
            const auto node = graphNodes.find(skin.joints[j]);
            if (node == graphNodes.end())
                Log::getLogger()->error("Joint {0} of skin {1} of {2} is not in the scene shown; it stays at the "
                                        "scene's first node",
                                        skin.joints[j], skinIndex, modelPath);
            Mesh::Bone bone;
            // A joint that was not found still gets a bone, because vertices refer to joints by
            // their position in this list and leaving one out would shift all that follow.
            bone.node = node != graphNodes.end() ? node->second : 0;
            if (!inverses.values.empty())
                bone.offset = glm::make_mat4(inverses.element(j));
            boneNodes.insert(bone.node);
            bones.push_back(bone);
        }
        mesh->setBones(std::move(bones));
    }
    info.bones = boneNodes.size();
}

std::vector<Animation> GltfImport::animations(const SceneGraph& graph) const
{
    return importGltfAnimations(model, graphNodes, graph, modelPath);
}

} // namespace ZarvoLight
