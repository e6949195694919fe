#include "core/App.h"
#include "frame/SceneRenderer.h"
#include "renderer/Camera.h"
#include "renderer/ShaderLibrary.h"
#include "scene/Lights.h"
#include "import/MaterialImport.h"
#include "scene/Material.h"
#include "scene/Mesh.h"
#include "import/MeshImport.h"
#include "import/ModelLoader.h"
#include "scene/SceneGraph.h"
#include "scene/SceneObject.h"
#include "import/TextureCache.h"
#include "scene/Transform.h"

#include "GlTest.h"
#include "GlmAssertions.h"
#include "Picture.h"
#include "ScratchDir.h"

#include <assimp/Importer.hpp>
#include <assimp/postprocess.h>
#include <assimp/scene.h>
#include <glm/gtc/matrix_inverse.hpp>
#include <glm/gtc/matrix_transform.hpp>
#include <glm/gtc/quaternion.hpp>
#include <glm/gtc/type_ptr.hpp>

#include <cmath>
#include <memory>
#include <string>
#include <vector>

using namespace ZarvoLight;

namespace {

// One triangle in the xy plane facing +z, as a glTF buffer: positions then normals.
std::string triangleBuffer()
{
    const float data[18] = {0, 0, 0, 1, 0, 0, 0, 1, 0, 0, 0, 1, 0, 0, 1, 0, 0, 1};
    return std::string(reinterpret_cast<const char*>(data), sizeof(data));
}

// A glTF of that triangle as mesh 0, under the given nodes and scene roots.
std::string triangleGltf(const std::string& nodes, const std::string& roots)
{
    return R"({"asset": {"version": "2.0"},
 "buffers": [{"uri": "triangle.bin", "byteLength": 72}],
 "bufferViews": [{"buffer": 0, "byteOffset": 0, "byteLength": 36}, {"buffer": 0, "byteOffset": 36, "byteLength": 36}],
 "accessors": [
  {"bufferView": 0, "componentType": 5126, "count": 3, "type": "VEC3", "min": [0, 0, 0], "max": [1, 1, 0]},
  {"bufferView": 1, "componentType": 5126, "count": 3, "type": "VEC3"}],
 "meshes": [{"primitives": [{"attributes": {"POSITION": 0, "NORMAL": 1}}]}],
 "nodes": [)" + nodes + R"(],
 "scenes": [{"nodes": [)" + roots + R"(]}], "scene": 0})";
}

glm::mat4 trs(glm::vec3 translation, glm::quat rotation, glm::vec3 scale)
{
    return glm::translate(glm::mat4(1.0f), translation) * glm::mat4_cast(rotation) *
           glm::scale(glm::mat4(1.0f), scale);
}

bool near(const glm::mat4& a, const glm::mat4& b)
{
    for (int column = 0; column < 4; ++column)
        if (glm::length(a[column] - b[column]) > 1e-5f)
            return false;
    return true;
}

template <typename Matrix>
Matrix uniformMatrix(const char* name)
{
    const GLuint program = ShaderLibrary::activeShader()->getProgramId();
    Matrix value(0.0f);
    glGetUniformfv(program, glGetUniformLocation(program, name), glm::value_ptr(value));
    return value;
}

GLint frontFace()
{
    GLint face = 0;
    glGetIntegerv(GL_FRONT_FACE, &face);
    return face;
}

const glm::quat quarterTurnAboutZ = glm::angleAxis(glm::half_pi<float>(), glm::vec3(0, 0, 1));

using ModelHierarchyTest = GlTest;

// Each mesh is drawn with the object's model matrix times its node's world matrix, the
// normals with the inverse transpose, and the winding turned where the product mirrors.
TEST_F(ModelHierarchyTest, PlacesMeshesAtTheirNodesWorldTransforms)
{
    const glm::mat4 nested = trs({1, 2, 3}, quarterTurnAboutZ, glm::vec3(2)) * trs({1, 0, 0}, glm::quat(), {1, 1, 3});
    // Column-major, as glTF writes it: a shear of x by y, then a move.
    glm::mat4 sheared(1.0f);
    sheared[1][0] = 0.5f;
    sheared[3] = glm::vec4(0, 0, -4, 1);
    const struct {
        const char* name;
        std::string nodes;
        std::string roots;
        std::vector<glm::mat4> placements;
        std::vector<GLint> frontFaces;
    } cases[] = {
        {"nested translation, rotation and scale",
         R"({"translation": [1, 2, 3], "rotation": [0, 0, 0.7071068, 0.7071068], "scale": [2, 2, 2], "children": [1]},
            {"translation": [1, 0, 0], "scale": [1, 1, 3], "mesh": 0})",
         "0",
         {nested},
         {GL_CCW}},
        {"matrix node under a moved parent",
         R"({"translation": [0, 5, 0], "children": [1]},
            {"matrix": [1, 0, 0, 0, 0.5, 1, 0, 0, 0, 0, 1, 0, 0, 0, -4, 1], "mesh": 0})",
         "0",
         {glm::translate(glm::mat4(1.0f), glm::vec3(0, 5, 0)) * sheared},
         {GL_CCW}},
        {"mirrored, and mirrored twice",
         R"({"scale": [-1, 1, 1], "mesh": 0, "children": [1]}, {"scale": [1, 1, -2], "mesh": 0})",
         "0",
         {glm::scale(glm::mat4(1.0f), glm::vec3(-1, 1, 1)), glm::scale(glm::mat4(1.0f), glm::vec3(-1, 1, -2))},
         {GL_CW, GL_CCW}},
        {"one mesh at three nodes",
         R"({"translation": [1, 0, 0], "mesh": 0}, {"translation": [2, 0, 0], "mesh": 0},
            {"translation": [3, 0, 0], "mesh": 0})",
         "0, 1, 2",
         {glm::translate(glm::mat4(1.0f), glm::vec3(1, 0, 0)), glm::translate(glm::mat4(1.0f), glm::vec3(2, 0, 0)),
          glm::translate(glm::mat4(1.0f), glm::vec3(3, 0, 0))},
         {GL_CCW, GL_CCW, GL_CCW}},
    };
    ScratchDir scratch;
    scratch.write("triangle.bin", triangleBuffer());
    ModelLoader::init();
    ShaderLibrary::use("DefaultShader");
    for (const auto& test : cases) {
        SCOPED_TRACE(test.name);
        auto object = std::make_shared<SceneObject>(glm::vec3(0, 0, 7), glm::vec3(0, 90, 0), glm::vec3(1));
        const ModelInfo info =
            ModelLoader::instance()->loadModel(object, scratch.write("model.gltf", triangleGltf(test.nodes, test.roots)));

        ASSERT_EQ(object->getMeshCount(), test.placements.size());
        EXPECT_EQ(info.meshes, 1u);
        EXPECT_EQ(info.instances, test.placements.size());
        const glm::mat4 model = object->getTransform()->computeModelMatrix();
        for (std::size_t i = 0; i < test.placements.size(); ++i) {
            SCOPED_TRACE(i);
            // Uploaded once, drawn at each place.
            EXPECT_EQ(object->getMesh(i), object->getMesh(0));
            EXPECT_TRUE(near(object->getPlacement(i), test.placements[i]));
            object->applyPlacement(i);
            const glm::mat4 sent = uniformMatrix<glm::mat4>("u_ModelMatrix");
            EXPECT_TRUE(near(sent, model * test.placements[i]));
            const glm::mat3 normal = uniformMatrix<glm::mat3>("u_NormalMatrix");
            EXPECT_TRUE(near(glm::mat4(normal), glm::mat4(glm::inverseTranspose(glm::mat3(sent)))));
            EXPECT_EQ(frontFace(), test.frontFaces[i]);
        }
        glFrontFace(GL_CCW);
    }
}

// Re-posing a node moves the meshes below it once the graph is updated and placed.
TEST_F(ModelHierarchyTest, ARePosedNodeMovesTheMeshesBelowIt)
{
    ScratchDir scratch;
    scratch.write("triangle.bin", triangleBuffer());
    ModelLoader::init();
    auto object = std::make_shared<SceneObject>(glm::vec3(0), glm::vec3(0), glm::vec3(1));
    ModelLoader::instance()->loadModel(
        object, scratch.write("model.gltf", triangleGltf(R"({"children": [1]}, {"translation": [0, 1, 0], "mesh": 0})",
                                                         "0")));
    SceneGraph& graph = *object->getSceneGraph();
    ASSERT_EQ(graph.getNodes().size(), 2u);
    graph.setLocal(0, glm::translate(glm::mat4(1.0f), glm::vec3(4, 0, 0)));
    graph.update();
    graph.placeMeshes(*object);

    EXPECT_EQ(object->getPlacement(0), glm::translate(glm::mat4(1.0f), glm::vec3(4, 1, 0)));
    EXPECT_EQ(object->getBounds().min, glm::vec3(4, 1, 0));
}

// The model as assimp itself flattens it (aiProcess_PreTransformVertices): meshes with
// their vertices in model space, made by the loader's own material and mesh import.
std::shared_ptr<SceneObject> flattenedModel(const std::string& path)
{
    Assimp::Importer importer;
    const aiScene* scene = importer.ReadFile(path, ModelLoader::importFlags | aiProcess_PreTransformVertices);
    auto object = std::make_shared<SceneObject>(glm::vec3(0), glm::vec3(0), glm::vec3(1));
    if (!scene)
        return object;
    TextureCache cache;
    MaterialImport materials(*scene, path, cache);
    for (unsigned i = 0; i < scene->mNumMeshes; ++i) {
        const aiMesh& imported = *scene->mMeshes[i];
        if (!(imported.mPrimitiveTypes & aiPrimitiveType_TRIANGLE))
            continue;
        auto material = materials.import(*scene->mMaterials[imported.mMaterialIndex], imported.HasTextureCoords(0));
        MeshImportOptions options;
        options.tangents = material->pbr.normalMap.texture != nullptr;
        auto mesh = std::make_shared<Mesh>(importMeshData(imported, path, options));
        mesh->setMaterial(std::move(material));
        object->addMesh(std::move(mesh));
    }
    return object;
}

// The model centred on the origin under a sun whose shadow box is fixed, framed from
// the front right: everything but the model is the same for both renders.
Image render(const std::shared_ptr<SceneObject>& model, const BoundingBox& bounds)
{
    Scene scene;
    model->getTransform()->setPosition(-bounds.center());
    scene.add("model", model);
    auto sun = std::make_shared<SceneObject>(glm::normalize(glm::vec3(-0.5f, 1.0f, 0.6f)) * 4.0f * bounds.radius(),
                                             glm::vec3(0), glm::vec3(1));
    auto light = std::make_shared<DirectionalLight>(glm::vec3(1.0f), glm::vec3(0, -1, 0));
    light->shadowBox = ShadowBox{1.5f * bounds.radius(), bounds.radius(), 7.0f * bounds.radius()};
    sun->setDirectionalLight(light);
    scene.add("sun", sun);
    auto camera = std::make_shared<SceneObject>(glm::vec3(0), glm::vec3(-25, 30, 0), glm::vec3(1));
    const Window& window = App::get().getWindow();
    camera->setCamera(std::make_shared<Camera>(40.0f, float(window.getWidth()) / float(window.getHeight()), 0.1f,
                                               100.0f, camera->getTransform()));
    BoundingBox centred;
    centred.add(bounds.min - bounds.center());
    centred.add(bounds.max - bounds.center());
    camera->getCamera()->frame(centred);
    scene.add("camera", camera);
    SceneRenderer renderer;
    renderer.render(scene, 0.0f);
    glBindFramebuffer(GL_READ_FRAMEBUFFER, 0);
    glReadBuffer(GL_BACK);
    return readImage(window.getWidth(), window.getHeight());
}

// Root mean square of the colour channels' differences, in 8-bit steps.
double rmse(const Image& a, const Image& b)
{
    double sum = 0.0;
    std::size_t count = 0;
    for (std::size_t i = 0; i < a.rgba.size(); ++i) {
        if (i % 4 == 3)
            continue;
        const double difference = double(a.rgba[i]) - double(b.rgba[i]);
        sum += difference * difference;
        ++count;
    }
    return count ? std::sqrt(sum / double(count)) : 0.0;
}

std::size_t differingPixels(const Image& a, const Image& b)
{
    std::size_t count = 0;
    for (std::size_t i = 0; i < a.rgba.size(); i += 4)
        count += (a.rgba[i] != b.rgba[i] || a.rgba[i + 1] != b.rgba[i + 1] || a.rgba[i + 2] != b.rgba[i + 2]) ? 1 : 0;
    return count;
}

// assimp's test models: an engine whose parts are placed by a deep hierarchy, and three
// teapots placed in a Z-up file in centimetres.
TEST_F(ModelHierarchyTest, DrawsAHierarchyAsAssimpFlattensIt)
{
    const struct {
        const char* name;
        const char* file;
    } cases[] = {
        {"2CylinderEngine", "/usr/share/assimp/models/glTF2/2CylinderEngine-glTF-Binary/2CylinderEngine.glb"},
        {"teapots", "/usr/share/assimp/models/Collada/teapots.DAE"},
    };
    for (const auto& test : cases) {
        SCOPED_TRACE(test.name);
        ModelLoader::init();
        auto hierarchy = std::make_shared<SceneObject>(glm::vec3(0), glm::vec3(0), glm::vec3(1));
        const ModelInfo info = ModelLoader::instance()->loadModel(hierarchy, test.file);
        ASSERT_GT(info.instances, 0u);
        const auto flattened = flattenedModel(test.file);
        ASSERT_GT(flattened->getMeshCount(), 0u);
        const BoundingBox bounds = flattened->getBounds();
        // The box of the placed vertices, not a box of the parts' boxes, which a rotated
        // part grows (by 18 % for the engine).
        const float tolerance = 1e-5f * glm::length(bounds.size());
        EXPECT_TRUE(::near(info.bounds.min, bounds.min, tolerance)) << info.bounds.min.x << " " << bounds.min.x;
        EXPECT_TRUE(::near(info.bounds.max, bounds.max, tolerance)) << info.bounds.max.x << " " << bounds.max.x;
        EXPECT_TRUE(::near(hierarchy->getExactBounds().min, bounds.min, tolerance));
        EXPECT_TRUE(::near(hierarchy->getExactBounds().max, bounds.max, tolerance));

        const Image reference = render(flattened, bounds);
        const Image actual = render(hierarchy, bounds);
        // Both draw the same triangles; the placed ones are multiplied on the GPU, the
        // flattened ones were on the CPU, which moves an edge pixel here and there.
        const double error = rmse(actual, reference);
        EXPECT_LE(error, 1.0) << differingPixels(actual, reference) << " pixels differ";
        // And the model is in the picture: most of it differs from an empty frame.
        const Image empty = render(std::make_shared<SceneObject>(glm::vec3(0), glm::vec3(0), glm::vec3(1)), bounds);
        EXPECT_GT(differingPixels(reference, empty), std::size_t(reference.width) * std::size_t(reference.height) / 20);
        if (error > 1.0 || testing::Test::HasFailure()) {
            writeActual(std::string("hierarchy-") + test.name, actual);
            writeActual(std::string("hierarchy-") + test.name + "-flattened", reference);
        }
    }
}

} // namespace
