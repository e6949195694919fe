/*
 * Checks imported skeletons, morph targets and clips against assimp's own reading of the same
 * files. Most tests load a model twice, once through ModelLoader into a scene object and once
 * through FileScene, then compare the engine's result with a value worked out from assimp's keys,
 * bones or shapes. The helpers at the top rebuild a pose from those keys without using engine
 * code, so an error in the engine cannot hide in the expected value. A Collada document built in
 * code supplies a vertex with too many bones, and the last tests cover allocation during playback
 * and how ModelStage drives the animator.
 */
#include "AllocationCounter.h"

#include "frame/ModelStage.h"
#include "scene/Animator.h"
#include "scene/Mesh.h"
#include "import/MeshImport.h"
#include "import/ModelLoader.h"
#include "scene/SceneGraph.h"
#include "scene/SceneObject.h"

#include "GlTest.h"
#include "LogCapture.h"
#include "ScratchDir.h"

#include <assimp/Importer.hpp>
#include <assimp/scene.h>

#include <algorithm>
#include <map>
#include <memory>
#include <string>
#include <vector>

using namespace ZarvoLight;

namespace {

// The paths below are built from this one, so it has to stay first: constants in one file are
// initialised in the order they are written.
const std::string models = "/usr/share/assimp/models/";
const std::string simpleSkin = models + "glTF2/simple_skin/simple_skin.gltf";
const std::string morphCube = models + "glTF2/glTF-Sample-Models/AnimatedMorphCube-glTF/AnimatedMorphCube.gltf";
const std::string nestedBox = models + "Collada/box_nested_animation.dae";

constexpr float tolerance = 1e-4f; // float keys against assimp's own double-time blend

std::shared_ptr<SceneObject> emptyObject()
{
    return std::make_shared<SceneObject>(glm::vec3(0.0f), glm::vec3(0.0f), glm::vec3(1.0f));
}

// The file as the loader reads it, for assimp's own view of its keys.
class FileScene {
public:
    // Reads with the loader's own flags. Other flags could split or reorder meshes and vertices,
    // and comparing them index by index would then mean nothing.
    explicit FileScene(const std::string& path) : scene(importer.ReadFile(path, ModelLoader::importFlags)) {}

    // ReadFile returns null when it fails, so this may be called only for a file that assimp can
    // read.
    const aiScene& get() const { return *scene; }

private:
    // The importer owns the scene and frees it when destroyed, so references taken from get() are
    // valid only while this object lives. It is declared before the pointer because members are
    // initialised in that order and the pointer's value comes from it.
    Assimp::Importer importer;
    const aiScene* scene;
};

// assimp's keys blended as assimp's own animation evaluator does, at `ticks`: the
// nearest key outside them, linear between them (quaternions by aiQuaternion's slerp).
template <typename Key, typename Value>
Value keyAt(const Key* keys, unsigned count, double ticks, void (*blend)(Value&, const Value&, const Value&, float))
{
    // Needs at least one key. With exactly one, the loop below does not run and that key's value
    // comes back for any time.
    if (ticks <= keys[0].mTime)
        return keys[0].mValue;
    for (unsigned k = 1; k < count; ++k) {
        // Skips on to the first key at or after the time. The key before it is then strictly
        // earlier, so the division below cannot be by zero.
        if (ticks > keys[k].mTime)
            continue;
        Value value;
        // Keys at 10 and 20 ticks and a time of 12.5 give 0.25, a quarter of the way from the
        // first to the second.
        const double fraction = (ticks - keys[k - 1].mTime) / (keys[k].mTime - keys[k - 1].mTime);
        blend(value, keys[k - 1].mValue, keys[k].mValue, static_cast<float>(fraction));
        return value;
    }
    return keys[count - 1].mValue;
}

void blendVectors(aiVector3D& out, const aiVector3D& a, const aiVector3D& b, float f)
{
    out = a + (b - a) * f;
}

// Files round their quaternions (simple_skin's are 2e-4 off unit length); the engine
// takes them as the rotations they stand for.
void blendRotations(aiQuaternion& out, const aiQuaternion& a, const aiQuaternion& b, float f)
{
    // Normalize changes its object in place, so it works on copies and leaves the file's keys as
    // they were.
    aiQuaternion::Interpolate(out, aiQuaternion(a).Normalize(), aiQuaternion(b).Normalize(), f);
}

// The channel's local matrix at `seconds`, composed by assimp.
aiMatrix4x4 assimpLocal(const aiAnimation& animation, const aiNodeAnim& channel, float seconds)
{
    // Keys are timed in ticks. A file that gives no rate is taken at 25 ticks a second, so 0.5 s
    // becomes 12.5 ticks.
    const double ticks = seconds * (animation.mTicksPerSecond > 0.0 ? animation.mTicksPerSecond : 25.0);
    // assimp's constructor takes scaling, rotation and position in this order. The rotation is
    // normalised once more because keyAt returns a key's raw value, unblended, at or outside the
    // ends.
    return aiMatrix4x4(keyAt(channel.mScalingKeys, channel.mNumScalingKeys, ticks, blendVectors),
                       keyAt(channel.mRotationKeys, channel.mNumRotationKeys, ticks, blendRotations).Normalize(),
                       keyAt(channel.mPositionKeys, channel.mNumPositionKeys, ticks, blendVectors));
}

// Whether the two matrices move three points alike; independent of how either stores
// its elements.
::testing::AssertionResult sameTransform(const glm::mat4& actual, const aiMatrix4x4& expected)
{
    // The origin shows the translation alone; the other two points bring in rotation and scale.
    for (const aiVector3D& point : {aiVector3D(0, 0, 0), aiVector3D(1, 2, 3), aiVector3D(-2, 0.5f, 1)}) {
        const aiVector3D want = expected * point;
        const glm::vec4 got = actual * glm::vec4(point.x, point.y, point.z, 1.0f);
        if (glm::length(glm::vec3(got) - glm::vec3(want.x, want.y, want.z)) > tolerance)
            return ::testing::AssertionFailure() << "(" << point.x << ", " << point.y << ", " << point.z
                                                 << ") goes to (" << got.x << ", " << got.y << ", " << got.z
                                                 << "), not (" << want.x << ", " << want.y << ", " << want.z << ")";
    }
    return ::testing::AssertionSuccess();
}

using AnimationImportTest = GlTest;

// What a file is expected to load as; clip lengths are in seconds, whatever unit the file uses.
struct FileCase {
    std::string path;
    std::size_t bones;
    std::size_t morphTargets;
    std::vector<Animator::Clip> clips;
};

// Loads files of several formats and compares the counts in ModelInfo as well as the animator's
// clips, so that the summary and the object cannot drift apart unnoticed.
TEST_F(AnimationImportTest, RealFilesGiveTheirBonesMorphTargetsAndClipsInSeconds)
{
    const std::vector<FileCase> cases = {
        {simpleSkin, 2, 0, {{"Animation 0", 5.5f}}},
        {morphCube, 0, 2, {{"Square", 4.2f}}},
        {nestedBox, 1, 0, {{"Armature", 1.666667f}}},
        // No ticks per second given: 181 ticks at 25 a second.
        {models + "3DS/RotatingCube.3DS", 0, 0, {{"3DSMasterAnim", 7.24f}}},
        // One mesh over 37 bones; a clip of a single pose lasts no time.
        {models + "X/Testwuson.X", 37, 0, {{"Wuson_Run", 4640.0f / 4800.0f}, {"Wuson_Walk", 3.6f}, {"Wuson_Bind", 0.0f}}},
    };
    // The path is added to each message because a loop over files would otherwise not show which
    // of them failed.
    for (const FileCase& c : cases) {
        const auto object = emptyObject();
        const ModelInfo info = ModelLoader::instance()->loadModel(object, c.path);
        // An ASSERT leaves the whole test at once, so it guards what later lines dereference or
        // index; the EXPECTs let the remaining checks go on.
        ASSERT_TRUE(info.imported) << c.path;
        EXPECT_EQ(info.bones, c.bones) << c.path;
        EXPECT_EQ(info.morphTargets, c.morphTargets) << c.path;
        EXPECT_EQ(info.animations, c.clips.size()) << c.path;
        ASSERT_TRUE(object->getAnimator()) << c.path;
        const auto& clips = object->getAnimator()->getClips();
        // The loop below indexes both lists by the clips found, so their lengths must agree first.
        ASSERT_EQ(clips.size(), c.clips.size()) << c.path;
        for (std::size_t i = 0; i < clips.size(); ++i) {
            EXPECT_EQ(clips[i].name, c.clips[i].name) << c.path;
            EXPECT_NEAR(clips[i].duration, c.clips[i].duration, tolerance) << c.path;
        }
    }
}

// The animator is there only when there is something to play, so code using it must allow for a
// null pointer on a static model.
TEST_F(AnimationImportTest, AModelWithoutAnimationGetsNoAnimator)
{
    const auto object = emptyObject();
    const ModelInfo info = ModelLoader::instance()->loadModel(object, models + "glTF2/BoxTextured-glTF/BoxTextured.gltf");
    ASSERT_TRUE(info.imported);
    EXPECT_EQ(info.animations, 0u);
    EXPECT_EQ(info.bones, 0u);
    EXPECT_FALSE(object->getAnimator());
}

// A file and the time at which its first channel is compared.
struct PoseCase {
    std::string path;
    float seconds;
};

// Between keys, at a key, before the first key (the Collada box's first is at 1/24 s)
// and after the last.
TEST_F(AnimationImportTest, APosedNodeMatchesAssimpsKeysAtThatTime)
{
    const std::vector<PoseCase> cases = {
        {nestedBox, 0.7f}, {nestedBox, 0.0f}, {nestedBox, 1.0f}, {nestedBox, 9.0f},
        {simpleSkin, 1.25f}, {simpleSkin, 3.0f}, {simpleSkin, 5.5f},
    };
    for (const PoseCase& c : cases) {
        // The same file is read twice, here by assimp alone and below by the loader, and the two
        // are matched through the node's name.
        const FileScene file(c.path);
        const aiAnimation& animation = *file.get().mAnimations[0];
        const aiNodeAnim& channel = *animation.mChannels[0];
        const auto object = emptyObject();
        ModelLoader::instance()->loadModel(object, c.path);
        // Taken by reference, so the pose set further down shows through it.
        const SceneGraph& graph = *object->getSceneGraph();
        const auto node = graph.findNode(channel.mNodeName.C_Str());
        ASSERT_TRUE(node) << c.path;

        // Nothing is played or rendered here: setting the time must by itself put the new pose
        // into the graph.
        object->getAnimator()->setTime(c.seconds);
        EXPECT_TRUE(sameTransform(graph.getNodes()[*node].local, assimpLocal(animation, channel, c.seconds)))
            << c.path << " at " << c.seconds << " s";
        // The world matrices follow at once: the node's is its parent's times its own.
        const int parent = graph.getNodes()[*node].parent;
        // A root has no index to look up, and the cast below would turn the marker for that into a
        // meaningless one.
        ASSERT_NE(parent, SceneGraph::noParent);
        const glm::mat4 world = graph.getWorld(static_cast<std::size_t>(parent)) * graph.getNodes()[*node].local;
        // glm indexes by column and then row, while assimp's constructor takes its sixteen values
        // row by row. Hence world[0][0], world[1][0], world[2][0], world[3][0] make up the first
        // row.
        EXPECT_TRUE(sameTransform(graph.getWorld(*node), aiMatrix4x4(
            world[0][0], world[1][0], world[2][0], world[3][0], world[0][1], world[1][1], world[2][1], world[3][1],
            world[0][2], world[1][2], world[2][2], world[3][2], world[0][3], world[1][3], world[2][3], world[3][3])));
    }
}

// Covers the two halves of skinning data: the bones kept on the mesh, and the weights and indices
// of each vertex.
TEST_F(AnimationImportTest, BonesLandOnTheirNodesWithTheirOffsetsAndWeightsSumToOne)
{
    const FileScene file(simpleSkin);
    const aiMesh& source = *file.get().mMeshes[0];
    const auto object = emptyObject();
    ModelLoader::instance()->loadModel(object, simpleSkin);
    const SceneGraph& graph = *object->getSceneGraph();
    const std::vector<Mesh::Bone>& bones = object->getMesh(0)->getBones();
    ASSERT_EQ(bones.size(), 2u);
    for (std::size_t b = 0; b < bones.size(); ++b) {
        // Bone b of the mesh must be bone b of assimp's, since the vertices refer to bones by that
        // position in the list.
        EXPECT_EQ(graph.getNodes()[bones[b].node].name, source.mBones[b]->mName.C_Str());
        EXPECT_TRUE(sameTransform(bones[b].offset, source.mBones[b]->mOffsetMatrix)) << b;
    }

    // The geometry is imported a second time, directly, to have the vertex lists at hand on the
    // CPU.
    const MeshData data = importMeshData(source, simpleSkin, {});
    ASSERT_EQ(data.boneWeights.size(), data.positions.size());
    ASSERT_EQ(data.boneIndices.size(), data.positions.size());
    for (std::size_t v = 0; v < data.boneWeights.size(); ++v) {
        const glm::vec4& w = data.boneWeights[v];
        EXPECT_NEAR(w.x + w.y + w.z + w.w, 1.0f, tolerance) << v;
        // All four slots are checked, those of zero weight included: even an unused slot must name
        // one of the two bones.
        EXPECT_TRUE(glm::all(glm::lessThan(data.boneIndices[v], glm::u16vec4(2)))) << v;
    }
}

// A Collada skin of the triangle "tri" over the named joints (each at the identity bind
// pose): `vcount` is the number of joints of each vertex, `v` their (joint, weight)
// index pairs.
std::string colladaSkin(const std::string& id, const std::vector<std::string>& joints, const std::string& weights,
                        int weightCount, const std::string& vcount, const std::string& v)
{
    // Every joint adds its name and the sixteen numbers of an identity matrix; the trailing spaces
    // keep neighbouring entries apart.
    std::string names, binds;
    for (const std::string& joint : joints) {
        names += joint + " ";
        binds += "1 0 0 0 0 1 0 0 0 0 1 0 0 0 0 1 ";
    }
    const std::string count = std::to_string(joints.size());
    // Every id within the skin starts with the given one, so that several skins can stand in one
    // document without clashing. The bind matrices count 16 floats a joint, 80 for five joints.
    return R"(<controller id=")" + id + R"("><skin source="#tri">
  <bind_shape_matrix>1 0 0 0 0 1 0 0 0 0 1 0 0 0 0 1</bind_shape_matrix>
  <source id=")" + id + R"(-joints"><Name_array id=")" + id + R"(-names" count=")" + count + R"(">)" + names +
           R"(</Name_array>
   <technique_common><accessor source="#)" + id + R"(-names" count=")" + count + R"(" stride="1">
    <param name="JOINT" type="name"/></accessor></technique_common></source>
  <source id=")" + id + R"(-bind"><float_array id=")" + id + R"(-binds" count=")" + std::to_string(16 * joints.size()) +
           R"(">)" + binds + R"(</float_array>
   <technique_common><accessor source="#)" + id + R"(-binds" count=")" + count + R"(" stride="16">
    <param name="TRANSFORM" type="float4x4"/></accessor></technique_common></source>
  <source id=")" + id + R"(-weights"><float_array id=")" + id + R"(-values" count=")" + std::to_string(weightCount) +
           R"(">)" + weights + R"(</float_array>
   <technique_common><accessor source="#)" + id + R"(-values" count=")" + std::to_string(weightCount) + R"(" stride="1">
    <param name="WEIGHT" type="float"/></accessor></technique_common></source>
  <joints><input semantic="JOINT" source="#)" + id + R"(-joints"/>
   <input semantic="INV_BIND_MATRIX" source="#)" + id + R"(-bind"/></joints>
  <vertex_weights count="3">
   <input semantic="JOINT" source="#)" + id + R"(-joints" offset="0"/>
   <input semantic="WEIGHT" source="#)" + id + R"(-weights" offset="1"/>
   <vcount>)" + vcount + "</vcount><v>" + v + R"(</v>
  </vertex_weights>
 </skin></controller>
)";
}

// A triangle skinned to five bones: vertex 0 hangs on all five, vertex 1 on one, vertex
// 2 on all five again, with weights that do not sum to 1. A second skin of it, on its
// own node, hangs on two of the same bones.
std::string fiveBoneTriangle()
{
    // The first skin's vcount of "5 1 5" splits the index pairs into 5, 1 and 5. Vertex 0 gets
    // weights 0.5, 1, 0.25, 2 and 0.75 on b0 to b4; vertex 1 gets weight number 5, which is 1, on
    // b2; vertex 2 gets 0.1, 0.2, 0.3, 1 and 0.75. The document holds no animation, which the test
    // using it relies on.
    return R"(<?xml version="1.0" encoding="utf-8"?>
<COLLADA xmlns="http://www.collada.org/2005/11/COLLADASchema" version="1.4.1">
 <asset><unit name="meter" meter="1"/><up_axis>Y_UP</up_axis></asset>
 <library_geometries><geometry id="tri" name="tri"><mesh>
  <source id="tri-pos"><float_array id="tri-pos-array" count="9">0 0 0 1 0 0 0 1 0</float_array>
   <technique_common><accessor source="#tri-pos-array" count="3" stride="3">
    <param name="X" type="float"/><param name="Y" type="float"/><param name="Z" type="float"/>
   </accessor></technique_common></source>
  <vertices id="tri-vtx"><input semantic="POSITION" source="#tri-pos"/></vertices>
  <triangles count="1"><input semantic="VERTEX" source="#tri-vtx" offset="0"/><p>0 1 2</p></triangles>
 </mesh></geometry></library_geometries>
 <library_controllers>)" +
           colladaSkin("skin", {"b0", "b1", "b2", "b3", "b4"}, "0.5 1 0.25 2 0.75 1 0.1 0.2 0.3", 9, "5 1 5",
                       "0 0 1 1 2 2 3 3 4 4  2 5  0 6 1 7 2 8 3 1 4 4") +
           colladaSkin("skin2", {"b0", "b1"}, "1", 1, "1 1 1", "0 0 1 0 1 0") + R"(</library_controllers>
 <library_visual_scenes><visual_scene id="scene">
  <node id="b0" sid="b0" name="b0" type="JOINT"/>
  <node id="b1" sid="b1" name="b1" type="JOINT"/>
  <node id="b2" sid="b2" name="b2" type="JOINT"/>
  <node id="b3" sid="b3" name="b3" type="JOINT"/>
  <node id="b4" sid="b4" name="b4" type="JOINT"/>
  <node id="body" name="body"><instance_controller url="#skin"><skeleton>#b0</skeleton></instance_controller></node>
  <node id="arm" name="arm"><instance_controller url="#skin2"><skeleton>#b0</skeleton></instance_controller></node>
 </visual_scene></library_visual_scenes>
 <scene><instance_visual_scene url="#scene"/></scene>
</COLLADA>
)";
}

// The weights each vertex keeps, by bone name, from the mesh's bone indices.
std::vector<std::map<std::string, float>> keptWeights(const MeshData& data, const aiMesh& mesh)
{
    // Slots of zero weight are left out, so a map's size is the number of bones that really move
    // the vertex. Going by name lets the expected values be written without knowing the order of
    // the bones.
    std::vector<std::map<std::string, float>> vertices(data.positions.size());
    for (std::size_t v = 0; v < vertices.size(); ++v)
        for (int slot = 0; slot < 4; ++slot)
            if (data.boneWeights[v][slot] > 0.0f)
                vertices[v][mesh.mBones[data.boneIndices[v][slot]]->mName.C_Str()] = data.boneWeights[v][slot];
    return vertices;
}

// Imports the first mesh by itself to check weights and the log line, then loads the whole file to
// check how bones are counted over both meshes.
TEST_F(AnimationImportTest, AVertexOnMoreThanFourBonesKeepsTheStrongestFourAndABoneOfTwoMeshesCountsOnce)
{
    ScratchDir scratch;
    const std::string path = scratch.write("five_bones.dae", fiveBoneTriangle());
    const FileScene file(path);
    // The two skins must arrive as separate meshes, or the count of shared bones at the end would
    // prove nothing.
    ASSERT_EQ(file.get().mNumMeshes, 2u);
    const aiMesh& source = *file.get().mMeshes[0];
    ASSERT_EQ(source.mNumBones, 5u);
    ASSERT_EQ(file.get().mMeshes[1]->mNumBones, 2u);

    // Set up before the import, so that the message the import writes is caught.
    LogCapture log;
    const MeshData data = importMeshData(source, path, {});
    // The weights kept are scaled to sum to 1 again: vertex 0 loses 0.25 of its 4.5, and b3 with 2
    // of the remaining 4.25 ends at about 0.47.
    const std::vector<std::map<std::string, float>> expected = {
        // b2 (0.25) is the weakest and goes; the rest share 4.25.
        {{"b0", 0.5f / 4.25f}, {"b1", 1.0f / 4.25f}, {"b3", 2.0f / 4.25f}, {"b4", 0.75f / 4.25f}},
        {{"b2", 1.0f}},
        // b0 (0.1) goes; the rest share 2.25.
        {{"b1", 0.2f / 2.25f}, {"b2", 0.3f / 2.25f}, {"b3", 1.0f / 2.25f}, {"b4", 0.75f / 2.25f}},
    };
    ASSERT_EQ(data.positions.size(), expected.size());
    const auto kept = keptWeights(data, source);
    for (std::size_t v = 0; v < expected.size(); ++v) {
        // Comparing sizes first catches a fifth bone or a missing one, which the loop over the
        // expected bones alone could miss.
        ASSERT_EQ(kept[v].size(), expected[v].size()) << v;
        for (const auto& [bone, weight] : expected[v])
            EXPECT_NEAR(kept[v].at(bone), weight, tolerance) << "vertex " << v << " bone " << bone;
    }
    // Two vertices are reported, 0 and 2; vertex 1 has a single bone and loses nothing.
    const std::string line = "Kept the four strongest bone weights of 2 vertices of mesh " +
                             std::string(source.mName.C_Str()) + " of " + path + ", which had more";
    // Fetched before the whole model is loaded below, so that only the direct import is counted.
    // Exactly one line is expected for the mesh, not one for each vertex.
    const std::vector<std::string> messages = log.messages();
    EXPECT_EQ(std::count(messages.begin(), messages.end(), line), 1) << line;

    const auto object = emptyObject();
    const ModelInfo info = ModelLoader::instance()->loadModel(object, path);
    // Seven bones over the two meshes, on five nodes.
    EXPECT_EQ(info.bones, 5u);
    EXPECT_EQ(info.animations, 0u);
    EXPECT_FALSE(object->getAnimator());
}

// First compares the imported shapes with assimp's, then sets a time between two keys and compares
// the weights the mesh is given.
TEST_F(AnimationImportTest, MorphTargetsAreOffsetsFromTheBaseAndTheirWeightsFollowTheKeys)
{
    const FileScene file(morphCube);
    const aiMesh& source = *file.get().mMeshes[0];
    const MeshData data = importMeshData(source, morphCube, {});
    ASSERT_EQ(data.morphTargets.size(), 2u);
    for (std::size_t t = 0; t < data.morphTargets.size(); ++t) {
        const aiAnimMesh& shape = *source.mAnimMeshes[t];
        const MorphTarget& target = data.morphTargets[t];
        EXPECT_EQ(target.name, shape.mName.C_Str());
        ASSERT_EQ(target.positionDeltas.size(), data.positions.size());
        // Normal deltas are expected only where the shape has normals of its own; otherwise the
        // list stays empty.
        ASSERT_EQ(target.normalDeltas.size(), shape.mNormals ? data.positions.size() : 0u);
        for (std::size_t v = 0; v < data.positions.size(); ++v) {
            // assimp stores a shape as whole positions, so the base vertex is taken away to get
            // the offset.
            const aiVector3D moved = shape.mVertices[v] - source.mVertices[v];
            EXPECT_NEAR(glm::length(target.positionDeltas[v] - glm::vec3(moved.x, moved.y, moved.z)), 0.0f, tolerance);
        }
    }

    const auto object = emptyObject();
    ModelLoader::instance()->loadModel(object, morphCube);
    const aiMeshMorphAnim& channel = *file.get().mAnimations[0]->mMorphMeshChannels[0];
    // Between the keys at 1.0 and 1.0333 s, a third of the way.
    object->getAnimator()->setTime(1.0111111f);
    // One weight for each target, in the order of the mesh's targets; setting the time has already
    // filled them in.
    const std::vector<float>& weights = object->getMesh(0)->getMorphWeights();
    ASSERT_EQ(weights.size(), 2u);
    const aiMeshMorphKey& before = channel.mKeys[30];
    const aiMeshMorphKey& after = channel.mKeys[31];
    // Makes sure that key 30 is the one at 1 s, so that the chosen time really lies between keys
    // 30 and 31. This file's keys are timed in thousandths of a second.
    ASSERT_NEAR(before.mTime, 1000.0, 1e-3);
    for (unsigned v = 0; v < before.mNumValuesAndWeights; ++v) {
        // The time lies 0.0111 s into a gap of 0.0333 s, so a third of the change is added to the
        // earlier weight.
        const double expected = before.mWeights[v] + (after.mWeights[v] - before.mWeights[v]) / 3.0;
        // A key names the target each weight belongs to, so the mesh's weight is looked up by that
        // name and not by its place in the key.
        EXPECT_NEAR(weights[before.mValues[v]], expected, tolerance) << "target " << before.mValues[v];
    }
}

// Runs over a skinned, a morphed and a node-animated model, so each kind of channel is played.
TEST_F(AnimationImportTest, PlayingAnAnimationAllocatesNothing)
{
    for (const std::string& path : {simpleSkin, morphCube, nestedBox}) {
        const auto object = emptyObject();
        ModelLoader::instance()->loadModel(object, path);
        Animator& animator = *object->getAnimator();
        animator.setLooping(true);
        animator.play();
        // Counting starts after loading and play(), which may allocate; only the frames themselves
        // and the jump in time must not.
        AllocationCounter::start();
        // 100 steps of 0.05 s make 5 s, so the clips of 4.2 s and 1.67 s pass their end and wrap
        // round within the count.
        for (int frame = 0; frame < 100; ++frame)
            animator.advance(0.05f);
        animator.setTime(0.5f);
        // Stopped before the check, so that whatever the test framework allocates is not counted.
        AllocationCounter::stop();
        EXPECT_EQ(AllocationCounter::calls(), 0u) << path;
    }
}

TEST_F(AnimationImportTest, TheModelStagePlaysAnAnimatedModelLoopingAndMovesItEachFrame)
{
    // No setting is touched: playing and looping are what the stage does by default.
    ModelStage stage;
    ASSERT_TRUE(stage.load(nestedBox).shown);
    const auto& animator = stage.getModel()->getAnimator();
    ASSERT_TRUE(animator);
    EXPECT_TRUE(animator->isPlaying());
    EXPECT_TRUE(animator->isLooping());
    // Rendering is what moves the clock here; the test does not advance the animator itself.
    stage.render(1.0f);
    stage.render(1.0f);
    // 2 s into a clip of 1.67 s.
    EXPECT_NEAR(animator->getTime(), 2.0f - 1.666667f, tolerance);
}

// Asked not to play, the stage shows the model paused at time 0, and frames leave it
// at the time the program sets.
TEST_F(AnimationImportTest, TheModelStageLeavesAModelStillWhenAskedNotToPlay)
{
    ModelStage stage;
    // Set before loading, since the check just after the load already expects a paused animator.
    stage.playsAnimation = false;
    ASSERT_TRUE(stage.load(nestedBox).shown);
    const auto& animator = stage.getModel()->getAnimator();
    ASSERT_TRUE(animator);
    EXPECT_FALSE(animator->isPlaying());
    stage.render(1.0f);
    // Compared exactly, without a tolerance: a paused animator's time must not be touched at all,
    // so no rounding can come in.
    EXPECT_EQ(animator->getTime(), 0.0f);
    animator->setTime(0.5f);
    stage.render(1.0f);
    // The frame must keep the time set from outside, neither advancing it nor putting it back to
    // 0.
    EXPECT_EQ(animator->getTime(), 0.5f);
}

} // namespace
