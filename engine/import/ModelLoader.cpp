/*
 * Loads a model file into a SceneObject: nodes go into its scene graph, meshes are added at their
 * nodes, and bones and animations are tied to those nodes. loadModel resets the state in
 * `current`, lets sniffModelFile choose the glTF or the assimp path, and returns the figures
 * gathered on the way. Both paths end in finish, which poses the meshes, measures them and
 * attaches the animator. The methods share `current` and `path`, so one loader can run only one
 * load at a time, and a progress callback must not start another on it.
 */
#include "import/ModelLoader.h"

#include "core/Log.h"
#include "renderer/MeshBuffer.h"
#include "import/AssimpMath.h"
#include "import/AnimationImport.h"
#include "scene/Animator.h"
#include "import/MaterialImport.h"
#include "scene/Material.h"
#include "scene/Mesh.h"
#include "import/GltfDocument.h"
#include "import/GltfExtensions.h"
#include "import/DracoPrimitive.h"
#include "import/GltfImport.h"
#include "import/MeshoptBuffers.h"
#include "import/ParserPlaceholders.h"
#include "import/MeshImport.h"
#include "import/ModelFormat.h"
#include "scene/SceneGraph.h"
#include "scene/SceneObject.h"

#include <assimp/Importer.hpp>
#include <assimp/ProgressHandler.hpp>
#include <assimp/commonMetaData.h>
#include <assimp/postprocess.h>
#include <assimp/scene.h>

#include <glm/gtc/matrix_transform.hpp>

#include <algorithm>
#include <chrono>
#include <set>
#include <utility>
#include <vector>

namespace ZarvoLight {

std::shared_ptr<ModelLoader> ModelLoader::loader;

// Sorting by primitive type splits mixed meshes, so buildMesh can drop a whole point or line mesh
// by its type bits. Flipping turns v into 1 - v. Normals are not asked for here, since
// importMeshData computes missing ones.
const unsigned ModelLoader::importFlags = aiProcess_Triangulate | aiProcess_SortByPType | aiProcess_FlipUVs;

namespace {

// The part of a load's progress that the import takes; building the meshes the rest.
constexpr float importShare = 0.5f;
// FBX gives its unit in centimetres.
constexpr float centimetresPerMetre = 100.0f;

// Passes assimp's progress on, as the import's share of the load. assimp reports -1
// when it has no estimate.
class ImportProgress : public Assimp::ProgressHandler {
public:
    explicit ImportProgress(std::function<void(float)> report) : report(std::move(report)) {}

    // A fraction of 0.4 is reported as 0.2 of the load. Returning true lets assimp carry on, also
    // when it had no estimate.
    bool Update(float fraction) override
    {
        if (fraction >= 0.0f)
            report(importShare * std::min(fraction, 1.0f));
        return true;
    }

private:
    std::function<void(float)> report;
};

// glTF keeps its vertex colours linear; other formats as they are shown.
bool isGltf(const aiScene& scene)
{
    aiString format;
    return scene.mMetaData && scene.mMetaData->Get(AI_METADATA_SOURCE_FORMAT, format) &&
           std::string(format.C_Str()).find("glTF") != std::string::npos;
}

float secondsSince(std::chrono::steady_clock::time_point start)
{
    return std::chrono::duration<float>(std::chrono::steady_clock::now() - start).count();
}

// assimp leaves its error text empty for some refusals; then the reason names the file.
std::string importFailure(const Assimp::Importer& importer, const aiScene* scene, const std::string& path)
{
    const std::string reason = importer.GetErrorString();
    if (!reason.empty())
        return reason;
    // Covers the refusals loadAssimp tests for, in the same order; the null test has to come
    // before the flags are read.
    if (!scene)
        return "Could not import " + path;
    if (scene->mFlags & AI_SCENE_FLAGS_INCOMPLETE)
        return "The import of " + path + " is incomplete";
    return path + " has no root node";
}

// Gives nothing when the scene has no metadata, lacks the key, or holds the value under another
// type than the one asked for.
template <typename Value>
std::optional<Value> metadata(const aiScene& scene, const char* key)
{
    Value value{};
    if (!scene.mMetaData || !scene.mMetaData->Get(key, value))
        return std::nullopt;
    return value;
}

// Unit vector along file axis `axisKey` (0 x, 1 y, 2 z) times its sign.
std::optional<glm::vec3> fileAxis(const aiScene& scene, const char* axisKey, const char* signKey)
{
    const auto axis = metadata<int32_t>(scene, axisKey);
    if (!axis || *axis < 0 || *axis > 2)
        return std::nullopt;
    glm::vec3 direction(0.0f);
    // A missing sign counts as positive. Axis 2 with sign -1 gives (0, 0, -1).
    direction[*axis] = metadata<int32_t>(scene, signKey).value_or(1) < 0 ? -1.0f : 1.0f;
    return direction;
}

// What turns the file's axes and unit into the engine's (metres, y up, z to the front,
// x to the right), as FBX reports them in metadata; identity for a file that reports
// none. Collada's come in the root node already.
glm::mat4 fileFrame(const aiScene& scene, const std::string& path)
{
    glm::mat4 frame(1.0f);
    const auto right = fileAxis(scene, "CoordAxis", "CoordAxisSign");
    const auto up = fileAxis(scene, "UpAxis", "UpAxisSign");
    const auto front = fileAxis(scene, "FrontAxis", "FrontAxisSign");
    if (right && up && front) {
        // The transpose makes the three directions rows, so that each engine coordinate is a
        // point's extent along one of them. For a z-up file with right (1, 0, 0), up (0, 0, 1) and
        // front (0, -1, 0), the file's point (0, 0, 1) becomes (0, 1, 0).
        const glm::mat3 axes = glm::transpose(glm::mat3(*right, *up, *front));
        // The entries are 0, 1 or -1, so the determinant is exactly 0 when an axis is repeated.
        // Such a matrix would flatten the model; the frame stays the identity instead, and the
        // unit below still applies.
        if (glm::determinant(axes) != 0.0f)
            frame = glm::mat4(axes);
        else
            Log::getLogger()->warn("Ignored the axes of {0}: two of them are the same", path);
    }
    const auto unit = metadata<float>(scene, "UnitScaleFactor");
    // A unit of 1 centimetre scales by 0.01, one of 100 by 1. A missing, zero or negative unit
    // leaves the size alone.
    if (unit && *unit > 0.0f)
        frame = glm::scale(frame, glm::vec3(*unit / centimetresPerMetre));
    return frame;
}

} // namespace

ModelLoader::ModelLoader() = default;
ModelLoader::~ModelLoader() = default;

// Must run before instance() is used, which returns null until then. A second call puts a new
// loader in place, while holders of the earlier one keep theirs.
void ModelLoader::init()
{
    loader = std::make_shared<ModelLoader>();
}

std::shared_ptr<ModelLoader> ModelLoader::instance()
{
    return loader;
}

ModelInfo ModelLoader::loadModel(const std::shared_ptr<SceneObject>& target, const std::string& modelPath,
                                 const Progress& progress, std::optional<std::size_t> scene)
{
    const auto start = std::chrono::steady_clock::now();
    current = LoadState{};
    current.progress = progress;
    path = modelPath;
    ModelFile file = sniffModelFile(modelPath);
    if (file.gltf2)
        loadGltf(target, std::move(file.bytes), scene);
    else
        loadAssimp(target);
    // The figures are moved out before the reset below, which lets go of the progress callback and
    // of everything else kept for this load.
    ModelInfo info = std::move(current.info);
    info.seconds = secondsSince(start);
    current = LoadState{};
    return info;
}

void ModelLoader::loadAssimp(const std::shared_ptr<SceneObject>& target)
{
    Assimp::Importer importer;
    // The importer owns its progress handler and deletes it.
    if (current.progress)
        importer.SetProgressHandler(new ImportProgress([this](float fraction) { reportProgress(fraction); }));
    // The importer owns the scene, so whatever reads it has to be done before this method returns.
    const aiScene* scene = importer.ReadFile(path, importFlags);
    if (!scene || (scene->mFlags & AI_SCENE_FLAGS_INCOMPLETE) || !scene->mRootNode) {
        current.info.failure = importFailure(importer, scene, path);
        Log::getLogger()->error("ERROR::ASSIMP:: {0}", current.info.failure);
        return;
    }
    current.info.imported = true;
    current.materials = std::make_unique<MaterialImport>(*scene, path, textures);
    SceneGraph& graph = graphOf(*target);
    // The target may already hold an earlier model. These two marks separate this model's nodes
    // and mesh entries from those, so that bones, animations and bounds concern the new ones
    // alone.
    const std::size_t firstNode = graph.getNodes().size();
    const std::size_t firstEntry = target->getMeshCount();
    addNodes(*target, graph, *scene);
    // Bones are looked up by node name, so every node has to be in the graph first; a mesh can be
    // built before the nodes of its bones are added.
    bindBones(graph, firstNode, *scene);
    current.info.materials = current.materialsUsed.size();
    // The map has one entry per material index, so a material that five meshes share counts once.
    for (const auto& [index, metallicRoughness] : current.materialsUsed)
        ++(metallicRoughness ? current.info.metallicRoughnessMaterials : current.info.phongMaterials);
    current.info.texturesFound = current.materials->getTexturesFound();
    current.info.texturesMissing = current.materials->getTexturesMissing();
    finish(target, firstEntry, importAnimations(*scene, graph, firstNode, path));
}

void ModelLoader::loadGltf(const std::shared_ptr<SceneObject>& target, std::vector<unsigned char> bytes,
                           std::optional<std::size_t> scene)
{
    // Each step below runs only while this is empty, and the first reason ends the load. When
    // parseGltf gives no document it has to fill this in, because the later steps use the document
    // without asking again.
    std::string failure;
    std::optional<GltfDocument> document = parseGltf(ParserPlaceholders::filled(std::move(bytes)), path, failure);
    if (document)
        failure = unsupportedRequirement(document->model);
    if (failure.empty())
        failure = MeshoptBuffers::decode(document->model);
    if (failure.empty())
        failure = DracoPrimitive::decode(document->model);
    if (!failure.empty()) {
        current.info.failure = failure;
        Log::getLogger()->error("Failed to load glTF file {0}: {1}", path, failure);
        return;
    }
    reportProgress(importShare);
    for (const std::string& warning : document->warnings)
        Log::getLogger()->warn("glTF file {0}: {1}", path, warning);
    noteExtensionsNotShown(document->model);
    current.info.imported = true;
    SceneGraph& graph = graphOf(*target);
    const std::size_t firstEntry = target->getMeshCount();
    // Given current.info to work on, so it must not outlive this load.
    GltfImport import(document->model, path, textures, current.info);
    import.addScene(*target, graph, scene);
    current.pointAndLineMeshes = import.getPointAndLinePrimitives();
    finish(target, firstEntry, import.animations(graph));
}

// A required extension that is not supported refuses the file, and the first such name is
// reported. One that is merely used goes to noteExtensionsNotShown and does not stop the load.
std::string ModelLoader::unsupportedRequirement(const tinygltf::Model& model) const
{
    for (const std::string& name : model.extensionsRequired)
        if (!isSupportedGltfExtension(name))
            return "it requires the extension " + name + ", which the engine does not support";
    return {};
}

void ModelLoader::noteExtensionsNotShown(const tinygltf::Model& model)
{
    for (const std::string& name : model.extensionsUsed) {
        // The list is searched for each name, so a repeated one is logged once and the order of
        // the file is kept.
        if (isSupportedGltfExtension(name) || std::find(current.info.extensionsNotShown.begin(),
                                                        current.info.extensionsNotShown.end(),
                                                        name) != current.info.extensionsNotShown.end())
            continue;
        current.info.extensionsNotShown.push_back(name);
        Log::getLogger()->info("{0} uses the glTF extension {1}, which is not shown", path, name);
    }
}

// A target that already has a graph keeps it, and the new model's nodes are appended there.
SceneGraph& ModelLoader::graphOf(SceneObject& target)
{
    if (!target.getSceneGraph())
        target.setSceneGraph(std::make_shared<SceneGraph>());
    return *target.getSceneGraph();
}

// What both front ends share once the nodes and meshes are in: skinned meshes are drawn
// in the file's own pose until something poses them, and the model's bounds are where
// that pose puts them.
void ModelLoader::finish(const std::shared_ptr<SceneObject>& target, std::size_t firstEntry,
                         std::vector<Animation> animations)
{
    // The bounds below read the entries' placements, so the meshes have to be placed first.
    target->getSceneGraph()->placeMeshes(*target);
    // Starts afresh, because addInstance has added boxes at the placements from before the pose,
    // which could make the result too large.
    current.info.bounds = BoundingBox{};
    for (std::size_t entry = firstEntry; entry < target->getMeshCount(); ++entry)
        current.info.bounds.add(target->getModelBounds(entry));
    addAnimator(target, std::move(animations));
    if (current.pointAndLineMeshes > 0)
        Log::getLogger()->info("Skipped {0} of the meshes of {1}: points and lines are not drawn",
                               current.pointAndLineMeshes, path);
    if (current.info.instances == 0)
        Log::getLogger()->warn("Model {0} has no mesh that can be drawn", path);
    reportProgress(1.0f);
}

// Depth first, so that a node's own meshes come before its children's and every
// parent before its children in the graph's array.
void ModelLoader::addNodes(SceneObject& target, SceneGraph& graph, const aiScene& scene)
{
    // A node still to be added, with the graph index its parent was given, or noParent for the
    // root.
    struct Pending {
        const aiNode* node;
        int parent;
    };
    std::vector<Pending> pending{{scene.mRootNode, SceneGraph::noParent}};
    // Applied to the root's transform alone; the other nodes inherit it through their parents, and
    // applying it again would scale and turn them twice.
    const glm::mat4 frame = fileFrame(scene, path);
    while (!pending.empty()) {
        const auto [node, parent] = pending.back();
        pending.pop_back();
        // Leaves out this node and goes on with those still waiting.
        if (!node) {
            Log::getLogger()->error("Skipped a null node in the scene graph of {0}", path);
            continue;
        }
        const glm::mat4 local = toGlm(node->mTransformation);
        const std::size_t index =
            graph.addNode(node->mName.C_Str(), parent, parent == SceneGraph::noParent ? frame * local : local);
        ++current.info.nodes;
        for (unsigned i = 0; i < node->mNumMeshes; ++i) {
            // A successful addInstance has just appended the entry, so its index is the count less
            // one. A mesh that was skipped adds no entry, and the graph must not be given one.
            if (addInstance(target, node->mMeshes[i], graph.getWorld(index), scene))
                graph.addInstance(index, target.getMeshCount() - 1);
            // Nodes may place a mesh more than once; the building share then ends early.
            const float built = static_cast<float>(++current.meshesVisited) / static_cast<float>(scene.mNumMeshes);
            // With 2 of 4 meshes visited this reports 0.5 + 0.5 * 0.5 = 0.75. Skipped meshes count
            // as visited too.
            reportProgress(importShare + (1.0f - importShare) * std::min(built, 1.0f));
        }
        // Pushed last to first, since the stack hands back the latest: of three children, 2, 1 and
        // 0 go in and 0 comes out first. The decrement inside the test lets the unsigned counter
        // end at 0 and copes with a node without children.
        for (unsigned i = node->mNumChildren; i-- > 0;)
            pending.push_back({node->mChildren[i], static_cast<int>(index)});
    }
}

void ModelLoader::bindBones(const SceneGraph& graph, std::size_t firstNode, const aiScene& scene)
{
    std::set<std::size_t> boneNodes;
    for (const auto& [index, mesh] : current.meshes) {
        // The null test comes first because meshFor also remembers indices beyond the scene's
        // meshes, always with a null mesh; reading mMeshes at such an index would run past the
        // array.
        if (!mesh || scene.mMeshes[index]->mNumBones == 0)
            continue;
        std::vector<Mesh::Bone> bones = importBones(*scene.mMeshes[index], graph, firstNode, path);
        for (const Mesh::Bone& bone : bones)
            boneNodes.insert(bone.node);
        mesh->setBones(std::move(bones));
    }
    current.info.bones = boneNodes.size();
}

// A model without animations leaves an animator set by an earlier load in place; one with
// animations replaces it.
void ModelLoader::addAnimator(const std::shared_ptr<SceneObject>& target, std::vector<Animation> animations)
{
    current.info.animations = animations.size();
    if (animations.empty())
        return;
    if (target->getAnimator())
        Log::getLogger()->info("The animations of {0} replace those of the model loaded before into the same object",
                               path);
    target->setAnimator(std::make_shared<Animator>(target, std::move(animations)));
}

bool ModelLoader::addInstance(SceneObject& target, unsigned meshIndex, const glm::mat4& placement,
                              const aiScene& scene)
{
    const std::shared_ptr<Mesh>& mesh = meshFor(meshIndex, scene);
    if (!mesh)
        return false;
    current.info.bounds.add(mesh->getBounds().transformed(placement));
    // Counted for each placement, so a mesh of 300 indices drawn at two nodes adds 200 triangles.
    current.info.triangles += static_cast<std::size_t>(mesh->getBuffer()->getCount()) / 3;
    ++current.info.instances;
    target.addMesh(mesh, placement);
    return true;
}

// Builds each mesh at its first use and hands out the same one afterwards. A null result is
// remembered as well, so that a mesh several nodes use is rejected, logged and counted once.
const std::shared_ptr<Mesh>& ModelLoader::meshFor(unsigned index, const aiScene& scene)
{
    const auto known = current.meshes.find(index);
    if (known != current.meshes.end())
        return known->second;
    std::shared_ptr<Mesh> mesh;
    if (index >= scene.mNumMeshes || !scene.mMeshes[index])
        Log::getLogger()->error("Skipped mesh index {0} of {1}: the file has {2} meshes", index, path,
                                scene.mNumMeshes);
    else
        mesh = buildMesh(*scene.mMeshes[index], scene);
    return current.meshes.emplace(index, std::move(mesh)).first->second;
}

std::shared_ptr<Mesh> ModelLoader::buildMesh(const aiMesh& mesh, const aiScene& scene)
{
    if (!(mesh.mPrimitiveTypes & aiPrimitiveType_TRIANGLE)) {
        ++current.pointAndLineMeshes;
        return nullptr;
    }
    const unsigned materialIndex = mesh.mMaterialIndex;
    if (materialIndex >= scene.mNumMaterials || !scene.mMaterials[materialIndex]) {
        Log::getLogger()->error("Skipped mesh {0} of {1}: its material index {2} is out of range ({3} materials)",
                                mesh.mName.C_Str(), path, materialIndex, scene.mNumMaterials);
        return nullptr;
    }
    // Imported before the geometry, because the material's normal map decides whether tangents are
    // needed.
    std::shared_ptr<Material> material =
        current.materials->import(*scene.mMaterials[materialIndex], mesh.HasTextureCoords(0));
    MeshImportOptions options;
    options.tangents = material->pbr.normalMap.texture != nullptr;
    options.displayEncodedColors = !isGltf(scene);
    MeshData data = importMeshData(mesh, path, options);
    if (data.indices.empty()) {
        Log::getLogger()->warn("Skipped mesh {0} of {1}: it has no triangles", mesh.mName.C_Str(), path);
        return nullptr;
    }
    // `data` is moved from here on; its indices had to be tested before.
    auto result = std::make_shared<Mesh>(std::move(data));
    // The weights the file gives its morph targets when no animation moves them.
    for (std::size_t t = 0; t < result->getMorphTargetCount(); ++t)
        result->setMorphWeight(t, mesh.mAnimMeshes[t] ? mesh.mAnimMeshes[t]->mWeight : 0.0f);
    current.info.morphTargets += result->getMorphTargetCount();
    // Recorded only now that the mesh is kept, so materials of skipped meshes do not count. It
    // also has to come before the material is moved into the mesh, as it reads its shading.
    current.materialsUsed.emplace(materialIndex, material->shading == ShadingModel::metallicRoughness);
    result->setMaterial(std::move(material));
    ++current.info.meshes;
    return result;
}

// Lets progress through only when it rises, so the caller never sees it fall or repeat: after
// 0.75, a report of 0.75 or 0.7 is dropped. Does nothing without a callback.
void ModelLoader::reportProgress(float fraction)
{
    if (!current.progress || fraction <= current.progressReported)
        return;
    current.progressReported = fraction;
    current.progress(fraction);
}

} // namespace ZarvoLight
