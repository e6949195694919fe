#include "effects/PostProcessing.h"
#include "effects/ShadowMapping.h"
#include "frame/SceneRenderer.h"
#include "frame/ShaderVariants.h"
#include "renderer/Camera.h"
#include "renderer/MeshBuffer.h"
#include "renderer/ShaderLibrary.h"
#include "scene/Lights.h"
#include "scene/Material.h"
#include "scene/Mesh.h"
#include "scene/MeshBuilders.h"
#include "import/ModelLoader.h"
#include "scene/SceneGraph.h"
#include "scene/Transform.h"

#include "GlTest.h"
#include "Picture.h"

#include <glm/gtc/matrix_transform.hpp>

#include <cmath>
#include <string>
#include <vector>

using namespace ZarvoLight;

namespace {

// Where the tube's mesh node stands: off the origin and turned, so that a wrong
// placement shows.
const glm::mat4 offsetMeshNode =
    glm::rotate(glm::translate(glm::mat4(1.0f), glm::vec3(0.3f, -0.2f, 0.1f)), glm::radians(15.0f), {0, 0, 1});

// A tube of two bones along +X from its mesh node, bent at both joints.
struct BentTube {
    static constexpr std::size_t root = 0, firstBone = 1, secondBone = 2, meshNode = 3;

    explicit BentTube(MeshData data, glm::vec3 position = {0.5f, 1.0f, -2.0f}, glm::vec3 rotation = {10.0f, 30.0f, 0.0f},
                      glm::vec3 scale = glm::vec3(1.5f), const glm::mat4& meshBind = offsetMeshNode)
        : object(std::make_shared<SceneObject>(position, rotation, scale)), graph(std::make_shared<SceneGraph>())
    {
        graph->addNode("root", SceneGraph::noParent, glm::mat4(1.0f));
        graph->addNode("first bone", root, meshBind);
        graph->addNode("second bone", firstBone, glm::translate(glm::mat4(1.0f), {1.0f, 0.0f, 0.0f}));
        graph->addNode("mesh", root, meshBind);
        mesh = std::make_shared<Mesh>(std::move(data));
        if (mesh->isSkinned())
            mesh->setBones({{firstBone, glm::inverse(graph->getWorld(firstBone)) * meshBind},
                            {secondBone, glm::inverse(graph->getWorld(secondBone)) * meshBind}});
        object->addMesh(mesh, meshBind);
        graph->addInstance(meshNode, 0);
        object->setSceneGraph(graph);
        graph->placeMeshes(*object);
    }

    void bend(float firstDegrees, float secondDegrees, glm::vec3 axis = {0, 0, 1})
    {
        const glm::mat4 meshBind = graph->getNodes()[meshNode].local;
        graph->setLocal(firstBone, glm::rotate(meshBind, glm::radians(firstDegrees), axis));
        graph->setLocal(secondBone, glm::rotate(glm::translate(glm::mat4(1.0f), {1.0f, 0.0f, 0.0f}),
                                                glm::radians(secondDegrees), axis));
        graph->update();
        graph->placeMeshes(*object);
    }

    std::shared_ptr<SceneObject> object;
    std::shared_ptr<SceneGraph> graph;
    std::shared_ptr<Mesh> mesh;
};

MeshData tube()
{
    return createSkinnedTube(8, 16, 0.1f, 2.0f, 2);
}

// Files may tie some vertices of a skinned mesh to no bone: all four weights 0. Here
// the far end's ring.
MeshData tubeWithUnboundEnd()
{
    MeshData data = tube();
    for (std::size_t v = data.positions.size() - 8; v < data.positions.size(); ++v)
        data.boneWeights[v] = glm::vec4(0.0f);
    return data;
}

// Two targets: the first moves every vertex and turns its normal, the second moves the
// vertices alone (no normal deltas).
MeshData withMorphTargets(MeshData data)
{
    MorphTarget swell{"swell", {}, {}};
    MorphTarget lift{"lift", {}, {}};
    for (std::size_t v = 0; v < data.positions.size(); ++v) {
        const glm::vec3& p = data.positions[v];
        swell.positionDeltas.push_back(glm::vec3(0.0f, p.y, p.z) * (0.5f + p.x));
        swell.normalDeltas.emplace_back(0.3f, 0.0f, 0.0f);
        lift.positionDeltas.emplace_back(0.0f, 0.25f * std::sin(3.0f * p.x), 0.1f);
    }
    data.morphTargets = {swell, lift};
    return data;
}

// Where the CPU puts the tube's vertices, and their normals, in world space: the morph
// targets first, then each bone's matrix from the bind pose, blended by weight. Normals
// blend the bones' own normal matrices, as linear blend skinning does, rather than
// taking the inverse transpose of the blend (which squashes across a bent joint).
struct Reference {
    std::vector<glm::vec3> positions;
    std::vector<glm::vec3> normals;
};

Reference cpuReference(const BentTube& rig, const MeshData& data)
{
    const glm::mat4 model = rig.object->getTransform()->computeModelMatrix();
    Reference reference;
    for (std::size_t v = 0; v < data.positions.size(); ++v) {
        glm::vec3 position = data.positions[v];
        glm::vec3 normal = data.normals[v];
        for (std::size_t t = 0; t < data.morphTargets.size(); ++t) {
            const float weight = rig.mesh->getMorphWeights()[t];
            position += weight * data.morphTargets[t].positionDeltas[v];
            if (!data.morphTargets[t].normalDeltas.empty())
                normal += weight * data.morphTargets[t].normalDeltas[v];
        }
        glm::mat4 skin = rig.object->getPlacement(0);
        glm::mat3 normalSkin = glm::transpose(glm::inverse(glm::mat3(skin)));
        if (!data.boneWeights.empty()) {
            // What the weights leave short of 1 stays at the placement.
            const float unbound = 1.0f - glm::dot(data.boneWeights[v], glm::vec4(1.0f));
            skin = unbound * skin;
            normalSkin = unbound * normalSkin;
            for (int slot = 0; slot < 4; ++slot) {
                const Mesh::Bone& bone = rig.mesh->getBones()[data.boneIndices[v][slot]];
                const glm::mat4 boneSkin = rig.graph->getWorld(bone.node) * bone.offset;
                skin += data.boneWeights[v][slot] * boneSkin;
                normalSkin += data.boneWeights[v][slot] * glm::transpose(glm::inverse(glm::mat3(boneSkin)));
            }
        }
        reference.positions.push_back(glm::vec3(model * skin * glm::vec4(position, 1.0f)));
        reference.normals.push_back(glm::transpose(glm::inverse(glm::mat3(model))) * normalSkin * normal);
    }
    return reference;
}

// Runs `variant`'s vertex stage over every vertex of the rig's mesh once, with an
// identity view, projection and light matrix, and reads back what it wrote to
// `varying` (captured by transform feedback, for which the program is linked again).
std::vector<glm::vec4> capture(const ShaderVariants::Variant& variant, BentTube& rig, const char* varying,
                               int components)
{
    const GLuint program = variant.shader->getProgramId();
    glTransformFeedbackVaryings(program, 1, &varying, GL_INTERLEAVED_ATTRIBS);
    glLinkProgram(program);
    EXPECT_TRUE(variant.shader->isLinked()) << variant.shader->linkLog();
    ShaderLibrary::use(variant.name);
    const auto shader = ShaderLibrary::activeShader();
    for (const char* matrix : {"u_ViewMatrix", "u_ProjectionMatrix", "u_LightViewProjectionMatrix"})
        shader->setMat4(matrix, glm::mat4(1.0f));
    rig.object->applyPlacement(0);
    rig.object->applyDeformation(0);
    glFrontFace(GL_CCW);

    const auto buffer = rig.mesh->getBuffer();
    const auto vertices = static_cast<std::size_t>(buffer->getVertexCount());
    GLuint captured = 0;
    glGenBuffers(1, &captured);
    glBindBuffer(GL_TRANSFORM_FEEDBACK_BUFFER, captured);
    glBufferData(GL_TRANSFORM_FEEDBACK_BUFFER, static_cast<GLsizeiptr>(vertices * components * sizeof(float)), nullptr,
                 GL_STATIC_READ);
    glBindBufferBase(GL_TRANSFORM_FEEDBACK_BUFFER, 0, captured);
    glEnable(GL_RASTERIZER_DISCARD);
    glBindVertexArray(buffer->getVertexArray());
    glBeginTransformFeedback(GL_POINTS);
    glDrawArrays(GL_POINTS, 0, static_cast<GLsizei>(vertices));
    glEndTransformFeedback();
    glBindVertexArray(0);
    glDisable(GL_RASTERIZER_DISCARD);

    std::vector<float> values(vertices * components);
    glGetBufferSubData(GL_TRANSFORM_FEEDBACK_BUFFER, 0, static_cast<GLsizeiptr>(values.size() * sizeof(float)),
                       values.data());
    glBindBufferBase(GL_TRANSFORM_FEEDBACK_BUFFER, 0, 0);
    glDeleteBuffers(1, &captured);
    std::vector<glm::vec4> out;
    for (std::size_t v = 0; v < vertices; ++v) {
        glm::vec4 value(0.0f, 0.0f, 0.0f, 1.0f);
        for (int c = 0; c < components; ++c)
            value[c] = values[v * components + c];
        out.push_back(value);
    }
    return out;
}

// The largest distance between the captured vectors and the reference ones (their xyz).
float largestError(const std::vector<glm::vec4>& gpu, const std::vector<glm::vec3>& cpu, bool normalize)
{
    EXPECT_EQ(gpu.size(), cpu.size());
    float largest = 0.0f;
    for (std::size_t v = 0; v < gpu.size() && v < cpu.size(); ++v) {
        const glm::vec3 a = normalize ? glm::normalize(glm::vec3(gpu[v])) : glm::vec3(gpu[v]);
        const glm::vec3 b = normalize ? glm::normalize(cpu[v]) : cpu[v];
        largest = std::max(largest, glm::length(a - b));
    }
    return largest;
}

class DeformingMeshTest : public GlTest {
protected:
    ShaderVariants lit{"DefaultShader"};
    ShaderVariants shadow{"ShadowMappingShader"};
};

// Every program that draws a deforming mesh puts its vertices where the CPU does, for
// skinning, morphing and both: the lit variants (plain, and normal-mapped, whose vertex
// stage differs), the depth pre-pass and the shadow map's program.
TEST_F(DeformingMeshTest, EveryProgramPutsTheVerticesWhereTheCpuDoes)
{
    struct Case {
        const char* name;
        MeshData data;
        std::vector<float> weights;
        glm::mat4 meshNode = offsetMeshNode;
    };
    const std::vector<Case> cases = {
        {"skinned", tube(), {}},
        {"skinned, its mesh node at the origin", tube(), {}, glm::mat4(1.0f)},
        {"morphed", [] { MeshData d = withMorphTargets(tube()); d.boneIndices.clear(); d.boneWeights.clear(); return d; }(),
         {0.7f, -0.4f}},
        {"morphed, then skinned", withMorphTargets(tube()), {0.6f, 1.0f}},
        {"skinned, its far end tied to no bone", tubeWithUnboundEnd(), {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        BentTube rig(c.data, {0.5f, 1.0f, -2.0f}, {10.0f, 30.0f, 0.0f}, glm::vec3(1.5f), c.meshNode);
        for (std::size_t t = 0; t < c.weights.size(); ++t)
            rig.mesh->setMorphWeight(t, c.weights[t]);
        rig.bend(20.0f, 60.0f);
        const Reference reference = cpuReference(rig, c.data);
        const std::uint8_t features = ShaderVariants::vertexFeaturesOf(rig.mesh->isSkinned(), c.weights.size());

        const ShaderVariants::Variant* programs[] = {
            &lit.get({0, 0, 0, 32, false, features}),
            &lit.get({metallicRoughness | normalMap, 1, 0, 0, false, features}),
            &lit.depthOnly(features),
            &shadow.withVertexFeatures(features),
        };
        std::vector<std::vector<glm::vec4>> positions;
        for (const ShaderVariants::Variant* program : programs) {
            SCOPED_TRACE(program->name);
            ASSERT_TRUE(program->shader);
            positions.push_back(capture(*program, rig, "gl_Position", 4));
            EXPECT_LT(largestError(positions.back(), reference.positions, false), 1e-4f);
        }
        // The pre-pass lays down the depths the lit pass must meet exactly.
        EXPECT_EQ(positions[0], positions[2]);
        EXPECT_EQ(positions[1], positions[2]);
        EXPECT_LT(largestError(capture(*programs[0], rig, "VertexData.normal", 3), reference.normals, true), 1e-4f);
    }
}

// At weight 0 a morph target leaves the base mesh as it is; at weight 1 it gives the
// target's own shape, positions and normals.
TEST_F(DeformingMeshTest, AMorphTargetAtWeightZeroAndOneGivesTheBaseAndTheTarget)
{
    MeshData data = withMorphTargets(createSkinnedTube(8, 4, 0.2f, 1.0f, 1));
    data.boneIndices.clear();
    data.boneWeights.clear();
    BentTube rig(data, glm::vec3(0.0f), glm::vec3(0.0f), glm::vec3(1.0f));
    const glm::mat4 placement = rig.object->getPlacement(0);
    const ShaderVariants::Variant& program = lit.get({0, 0, 0, 32, false, ShaderVariants::morphing});
    struct Case {
        float weight;
        std::vector<glm::vec3> positions;
        std::vector<glm::vec3> normals;
    };
    std::vector<Case> cases{{0.0f, {}, {}}, {1.0f, {}, {}}};
    for (std::size_t v = 0; v < data.positions.size(); ++v) {
        const glm::vec3 base = placement * glm::vec4(data.positions[v], 1.0f);
        const glm::vec3 target = placement * glm::vec4(data.positions[v] + data.morphTargets[0].positionDeltas[v], 1.0f);
        cases[0].positions.push_back(base);
        cases[0].normals.push_back(glm::mat3(placement) * data.normals[v]);
        cases[1].positions.push_back(target);
        cases[1].normals.push_back(glm::mat3(placement) * (data.normals[v] + data.morphTargets[0].normalDeltas[v]));
    }
    for (const Case& c : cases) {
        SCOPED_TRACE(c.weight);
        rig.mesh->setMorphWeight(0, c.weight);
        EXPECT_LT(largestError(capture(program, rig, "gl_Position", 4), c.positions, false), 1e-5f);
        EXPECT_LT(largestError(capture(program, rig, "VertexData.normal", 3), c.normals, true), 1e-5f);
    }
}

// The bounds that frame the model and fit the shadow's volume hold the posed mesh, not
// the bind pose's box.
TEST_F(DeformingMeshTest, BoundsHoldTheMeshInItsPose)
{
    for (const float bend : {0.0f, 50.0f, 120.0f}) {
        for (const bool unboundEnd : {false, true}) {
            SCOPED_TRACE(testing::Message() << bend << (unboundEnd ? " degrees, far end tied to no bone" : " degrees"));
            const MeshData data = unboundEnd ? tubeWithUnboundEnd() : tube();
            BentTube rig(data);
            rig.bend(bend / 2.0f, bend);
            const BoundingBox bounds = rig.object->getBounds();
            for (const glm::vec3& position : cpuReference(rig, data).positions)
                for (int axis = 0; axis < 3; ++axis) {
                    EXPECT_GE(position[axis], bounds.min[axis] - 1e-4f);
                    EXPECT_LE(position[axis], bounds.max[axis] + 1e-4f);
                }
        }
    }
}

// A loaded skinned model is posed once at load: drawn and bounded where its bones put it
// in the file's pose, not where its mesh node would. In glTF's simple skin both inverse
// bind matrices move the strip (x from 0 to 1) half a unit left of its joints.
TEST_F(DeformingMeshTest, ALoadedSkinnedModelStandsInItsFilesPose)
{
    auto object = std::make_shared<SceneObject>(glm::vec3(0.0f), glm::vec3(0.0f), glm::vec3(1.0f));
    const ModelInfo info =
        ModelLoader::instance()->loadModel(object, "/usr/share/assimp/models/glTF2/simple_skin/simple_skin.gltf");
    ASSERT_TRUE(info.imported);
    ASSERT_EQ(object->getMeshCount(), 1u);
    EXPECT_EQ(object->getSkin(0).size(), 2u);
    for (const BoundingBox& bounds : {info.bounds, object->getBounds()}) {
        EXPECT_LT(glm::length(bounds.min - glm::vec3(-0.5f, 0.0f, 0.0f)), 1e-5f);
        EXPECT_LT(glm::length(bounds.max - glm::vec3(0.5f, 2.0f, 0.0f)), 1e-5f);
    }
}

// The scene frame buffer's colour after the renderer's shadow and lit passes over a
// camera, a sun and `object`, in a size x size viewport.
std::vector<float> renderLit(const std::shared_ptr<SceneObject>& object)
{
    constexpr int size = 48;
    Scene scene;
    auto camera = std::make_shared<SceneObject>(glm::vec3(0.9f, 0.8f, 3.0f), glm::vec3(0.0f), glm::vec3(1.0f));
    camera->setCamera(std::make_shared<Camera>(45.0f, 1.0f, 0.1f, 20.0f, camera->getTransform()));
    camera->getCamera()->lookAt(glm::vec3(0.9f, 0.5f, 0.0f));
    scene.add("camera", camera);
    auto sun = std::make_shared<SceneObject>(glm::vec3(2.0f, 6.0f, 3.0f), glm::vec3(0.0f), glm::vec3(1.0f));
    sun->setDirectionalLight(std::make_shared<DirectionalLight>(glm::vec3(1.0f), glm::vec3(0.0f, -1.0f, 0.0f)));
    scene.add("sun", sun);
    scene.add("model", object);
    SceneRenderer renderer;
    renderer.renderShadows(scene, 0.0f);
    SmallViewport viewport(size, size);
    renderer.renderObjects(scene, 0.0f);
    std::vector<float> pixels(size * size * 4);
    glReadBuffer(GL_COLOR_ATTACHMENT0);
    glReadPixels(0, 0, size, size, GL_RGBA, GL_FLOAT, pixels.data());
    PostProcessing::getSceneFrameBuffer()->unbind();
    return pixels;
}

// Through the whole frame (variant choice, skin upload, depth pre-pass, lit pass) a
// posed mesh looks as the same mesh baked into its pose on the CPU and drawn still.
TEST_F(DeformingMeshTest, TheLitPassDrawsAPosedMeshAsItsBakedCopy)
{
    const MeshData data = withMorphTargets(createSkinnedTube(16, 24, 0.25f, 2.0f, 2));
    BentTube rig(data, glm::vec3(0.0f), glm::vec3(0.0f), glm::vec3(1.0f));
    rig.mesh->setMorphWeight(0, 0.5f);
    rig.bend(10.0f, 70.0f);
    const Reference reference = cpuReference(rig, data);
    MeshData baked{reference.positions, reference.normals, data.texCoords, data.indices, {}, {}, {}, {}, {}, {}};
    auto still = std::make_shared<SceneObject>(glm::vec3(0.0f), glm::vec3(0.0f), glm::vec3(1.0f));
    still->addMesh(std::make_shared<Mesh>(std::move(baked)));

    const std::vector<float> posed = renderLit(rig.object);
    const std::vector<float> expected = renderLit(still);
    double sum = 0.0;
    int covered = 0;
    for (std::size_t i = 0; i < posed.size(); ++i) {
        sum += std::abs(posed[i] - expected[i]);
        covered += i % 4 == 0 && expected[i] > 0.0f;
    }
    EXPECT_GT(covered, 200);
    // Positions rounded differently on the way (blended matrices against baked
    // vertices) may move an edge across a pixel centre on another driver; llvmpipe
    // draws the two alike to the bit. Drawn unposed, the mean is about 0.05.
    EXPECT_LT(sum / static_cast<double>(posed.size()), 1e-4);
}

// Reads the shadow map's depth at the texel a world point falls in.
float shadowDepthAt(glm::vec3 world)
{
    const glm::vec4 clip = ShadowMapping::getLightViewProjection() * glm::vec4(world, 1.0f);
    const auto texture = ShadowMapping::getDepthBuffer()->getDepthTexture();
    const int x = static_cast<int>((clip.x * 0.5f + 0.5f) * static_cast<float>(texture->getWidth()));
    const int y = static_cast<int>((clip.y * 0.5f + 0.5f) * static_cast<float>(texture->getHeight()));
    float depth = 0.0f;
    glGetTextureSubImage(texture->getId(), 0, x, y, 0, 1, 1, 1, GL_DEPTH_COMPONENT, GL_FLOAT, sizeof(depth), &depth);
    return depth;
}

// A tube lying over a floor under a sun straight above: turning its second bone a
// quarter turn about the vertical moves the shadow of its far half from along +X to
// along -Z.
TEST_F(DeformingMeshTest, TheShadowOfASkinnedMeshMovesWithItsPose)
{
    Scene scene;
    auto floor = std::make_shared<SceneObject>(glm::vec3(0.0f, -0.05f, 0.0f), glm::vec3(0.0f), glm::vec3(1.0f));
    floor->addMesh(std::make_shared<Mesh>(createBox(6.0f, 0.1f, 6.0f)));
    scene.add("floor", floor);
    BentTube rig(createSkinnedTube(12, 16, 0.15f, 2.0f, 2), glm::vec3(0.0f, 1.0f, 0.0f), glm::vec3(0.0f),
                 glm::vec3(1.0f));
    scene.add("tube", rig.object);
    auto sun = std::make_shared<SceneObject>(glm::vec3(0.0f, 10.0f, 0.0f), glm::vec3(0.0f), glm::vec3(1.0f));
    sun->setDirectionalLight(std::make_shared<DirectionalLight>(glm::vec3(1.0f), glm::vec3(0.0f, -1.0f, 0.0f)));
    scene.add("sun", sun);
    SceneRenderer renderer;

    // The tube's far half in each pose, on the floor: 0.6 along its second bone from the joint.
    const glm::mat4 meshBind = rig.graph->getNodes()[BentTube::meshNode].local;
    const glm::vec3 joint = meshBind * glm::vec4(1.0f, 0.0f, 0.0f, 1.0f);
    const glm::vec3 alongX = joint + glm::vec3(meshBind * glm::vec4(0.6f, 0.0f, 0.0f, 0.0f));
    const glm::vec3 alongMinusZ = joint + glm::vec3(0.0f, 0.0f, -0.6f);
    struct Pose {
        float degrees;
        bool shadowAlongX;
    };
    for (const Pose pose : {Pose{0.0f, true}, Pose{90.0f, false}, Pose{0.0f, true}}) {
        SCOPED_TRACE(pose.degrees);
        rig.bend(0.0f, pose.degrees, {0, 1, 0});
        renderer.renderShadows(scene, 0.0f);
        const float floorDepth = shadowDepthAt(glm::vec3(2.5f, 0.0f, 2.5f));
        const float xDepth = shadowDepthAt(glm::vec3(alongX.x, 0.0f, alongX.z));
        const float zDepth = shadowDepthAt(glm::vec3(alongMinusZ.x, 0.0f, alongMinusZ.z));
        // The tube lies about a unit above the floor, a good share of the fitted depth range.
        EXPECT_EQ(xDepth < floorDepth - 0.01f, pose.shadowAlongX);
        EXPECT_EQ(zDepth < floorDepth - 0.01f, !pose.shadowAlongX);
    }
}

} // namespace
