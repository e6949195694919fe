#include "renderer/MaterialTexture.h"
#include "renderer/MeshBuffer.h"
#include "scene/Material.h"
#include "scene/Mesh.h"
#include "scene/MeshBuilders.h"
#include "scene/ModelLoader.h"
#include "scene/SceneObject.h"

#include "GlTest.h"
#include "LogCapture.h"
#include "ScratchDir.h"

#include <assimp/Importer.hpp>

#define STB_IMAGE_WRITE_IMPLEMENTATION
#include <stb/stb_image_write.h>

#include <memory>
#include <string>
#include <utility>
#include <vector>

using namespace ZarvoLight;

namespace {

// Four objects over shared corners: "First" adds a line that must not be read as a
// triangle, "NoUV" and "NoNormals" lack an attribute, "Second" and "Third" are whole.
// Material B lists its specular texture before its diffuse one, naming A's diffuse
// texture as specular.
const char* objFile = R"(mtllib model.mtl
v 0 0 0
v 1 0 0
v 0 1 0
v 0 0 1
vt 0 0
vt 1 0
vt 0 1
vn 0 0 1
o First
usemtl A
f 1/1/1 2/2/1 3/3/1
l 1 2
o NoUV
usemtl A
f 1//1 2//1 3//1
o NoNormals
usemtl B
f 1/1 2/2 3/3
o Second
usemtl B
f 1/1/1 2/2/1 3/3/1
f 1/1/1 3/3/1 4/1/1
o Third
usemtl A
f 1/1/1 2/2/1 4/1/1
)";

const char* mtlFile = R"(newmtl A
Kd 0.5 0.25 0.125
Ks 0.75 0 0
map_Kd shared.png
map_Ks specular.png
newmtl B
Kd 1 1 1
Ks 0.5 0.5 0.5
map_Ks shared.png
map_Kd other.png
)";

void writePng(const std::filesystem::path& file)
{
    const unsigned char white[4] = {255, 255, 255, 255};
    stbi_write_png(file.string().c_str(), 1, 1, 4, white, 4);
}

// The loader under test is a fresh one, so no texture is cached from another test.
class ModelLoaderTest : public GlTest {
protected:
    void SetUp() override
    {
        GlTest::SetUp();
        ModelLoader::init();
        scratch.write("models/model.obj", objFile);
        scratch.write("models/model.mtl", mtlFile);
        for (const char* name : {"shared.png", "specular.png", "other.png"})
            writePng(scratch.path() / "models" / name);
    }

    static std::shared_ptr<SceneObject> emptyObject()
    {
        return std::make_shared<SceneObject>(glm::vec3(0.0f), glm::vec3(0.0f), glm::vec3(1.0f));
    }

    std::string modelsFolder() const { return (scratch.path() / "models").string(); }

    ScratchDir scratch;
    LogCapture log;
};

std::vector<GLsizei> indexCounts(const SceneObject& object)
{
    std::vector<GLsizei> counts;
    for (std::size_t i = 0; i < object.getMeshCount(); ++i)
        counts.push_back(object.getMesh(i)->getBuffer()->getCount());
    return counts;
}

std::vector<std::string> texturePaths(const Material& material)
{
    std::vector<std::string> paths;
    for (const auto& texture : material.textures)
        paths.push_back(texture->getPath() + " kind " + std::to_string(texture->getType()));
    return paths;
}

// The first `count` values of vertex attribute `location` as uploaded: 0 positions,
// 1 normals, 2 texture coordinates.
template <typename Value>
std::vector<Value> uploadedAttribute(const Mesh& mesh, GLuint location, std::size_t count)
{
    std::vector<Value> values(count);
    glBindVertexArray(mesh.getBuffer()->getVertexArray());
    GLint buffer = 0;
    glGetVertexAttribiv(location, GL_VERTEX_ATTRIB_ARRAY_BUFFER_BINDING, &buffer);
    glBindBuffer(GL_ARRAY_BUFFER, static_cast<GLuint>(buffer));
    glGetBufferSubData(GL_ARRAY_BUFFER, 0, static_cast<GLsizeiptr>(count * sizeof(Value)), values.data());
    glBindBuffer(GL_ARRAY_BUFFER, 0);
    glBindVertexArray(0);
    return values;
}

// A mesh without texture coordinates is drawn untextured in its material's colour; one
// without normals keeps its texture and gets normals from its face.
TEST_F(ModelLoaderTest, DrawsMeshesWithoutNormalsOrTextureCoordinatesAndReadsTrianglesOnly)
{
    const auto target = emptyObject();
    const std::string model = modelsFolder() + "/model.obj";
    ModelLoader::instance()->loadModel(target, model);

    EXPECT_EQ(indexCounts(*target), (std::vector<GLsizei>{3, 3, 3, 6, 3}));
    ASSERT_EQ(target->getMeshCount(), 5u);
    const Material& noUv = *target->getMesh(1)->getMaterial();
    EXPECT_TRUE(noUv.textures.empty());
    EXPECT_EQ(noUv.color, glm::vec3(0.5f, 0.25f, 0.125f));
    EXPECT_EQ(uploadedAttribute<glm::vec2>(*target->getMesh(1), 2, 3), std::vector<glm::vec2>(3, glm::vec2(0.0f)));
    EXPECT_EQ(target->getMesh(2)->getMaterial()->textures.size(), 2u);
    EXPECT_EQ(uploadedAttribute<glm::vec3>(*target->getMesh(2), 1, 3), std::vector<glm::vec3>(3, glm::vec3(0, 0, 1)));
    EXPECT_EQ(log.messages(), std::vector<std::string>{});
}

// Diffuse textures come first whatever order the file lists them in; a file named
// again shares the first texture, which keeps the kind it was first loaded as.
TEST_F(ModelLoaderTest, BuildsOneMaterialPerMeshOverACachedTextureList)
{
    const auto target = emptyObject();
    ModelLoader::instance()->loadModel(target, modelsFolder() + "/model.obj");
    ASSERT_EQ(target->getMeshCount(), 5u);
    const Material& first = *target->getMesh(0)->getMaterial();
    const Material& second = *target->getMesh(3)->getMaterial();
    const Material& third = *target->getMesh(4)->getMaterial();

    EXPECT_EQ(first.color, glm::vec3(0.5f, 0.25f, 0.125f));
    EXPECT_EQ(first.reflectionConstants, glm::vec3(0.2f, 0.4f, 0.75f));
    EXPECT_EQ(first.alpha, 32.0f);
    EXPECT_EQ(second.reflectionConstants, glm::vec3(0.2f, 0.4f, 0.5f));
    EXPECT_FALSE(first.isRefractive || first.isReflective);

    const std::string folder = modelsFolder();
    EXPECT_EQ(texturePaths(first), (std::vector<std::string>{folder + "/shared.png kind 0", folder + "/specular.png kind 1"}));
    EXPECT_EQ(texturePaths(second), (std::vector<std::string>{folder + "/other.png kind 0", folder + "/shared.png kind 0"}));
    EXPECT_EQ(second.textures[1], first.textures[0]);
    EXPECT_EQ(third.textures, first.textures);
    EXPECT_NE(target->getMesh(4)->getMaterial(), target->getMesh(0)->getMaterial());
}

// Written as modelling tools write them: a quad face, texture coordinates with their
// origin at the bottom left, a texture named with Windows separators, materials without
// Kd, with Ks 1 and with Ke; and beside it a file of positions and faces only.
const char* toolObjFile = R"(# Exported from a modelling tool
mtllib tool.mtl
v -1 -1 0
v 1 -1 0
v 1 1 0
v -1 1 0
vt 0 0.25
vt 1 0.25
vt 1 1
vt 0 1
vn 0 0 1
g Quad
usemtl Painted
f 1/1/1 2/2/1 3/3/1 4/4/1
g Lamp
usemtl Glowing
f 1/1/1 2/2/1 3/3/1
)";

const char* toolMtlFile = R"(newmtl Painted
Ka 0 0 0
Ks 1 1 1
Ns 96
map_Kd .\textures\painted.png
newmtl Glowing
Kd 0.2 0.3 0.4
Ks 0.5 0.5 0.5
Ke 1 0.5 0.25
)";

const char* bareObjFile = R"(v 0 0 0
v 2 0 0
v 0 0 -2
v 2 0 -2
f 1 2 3
f 3 2 4
)";

TEST_F(ModelLoaderTest, ReadsModelsAsOtherToolsWriteThem)
{
    std::filesystem::create_directories(scratch.path() / "models" / "textures");
    writePng(scratch.path() / "models" / "textures" / "painted.png");
    scratch.write("models/tool.mtl", toolMtlFile);
    const auto target = emptyObject();
    ModelLoader::instance()->loadModel(target, scratch.write("models/tool.obj", toolObjFile));
    ModelLoader::instance()->loadModel(target, scratch.write("models/bare.obj", bareObjFile));

    EXPECT_EQ(indexCounts(*target), (std::vector<GLsizei>{6, 3, 6}));
    ASSERT_EQ(target->getMeshCount(), 3u);
    EXPECT_EQ(log.messages(), std::vector<std::string>{});
    const Mesh& quad = *target->getMesh(0);
    // Flipped to a top-left origin: v becomes 1 - v.
    EXPECT_EQ(uploadedAttribute<glm::vec2>(quad, 2, 4),
              (std::vector<glm::vec2>{{0, 0.75f}, {1, 0.75f}, {1, 0}, {0, 0}}));
    // No Kd: the texture shows unchanged. Ks 1 is a highlight, not a glow.
    const Material& painted = *quad.getMaterial();
    EXPECT_EQ(texturePaths(painted), (std::vector<std::string>{modelsFolder() + "/./textures/painted.png kind 0"}));
    EXPECT_EQ(painted.color, glm::vec3(1.0f));
    EXPECT_EQ(painted.reflectionConstants.z, 1.0f);
    EXPECT_EQ(painted.emission, glm::vec3(0.0f));
    const Material& glowing = *target->getMesh(1)->getMaterial();
    EXPECT_EQ(glowing.color, glm::vec3(0.2f, 0.3f, 0.4f));
    EXPECT_EQ(glowing.emission, glm::vec3(1.0f, 0.5f, 0.25f));

    // Without a material file: assimp's default grey, untextured; the two faces' shared
    // normal is computed from them, facing the way they wind (up).
    const Mesh& bare = *target->getMesh(2);
    EXPECT_TRUE(bare.getMaterial()->textures.empty());
    EXPECT_EQ(bare.getMaterial()->color, glm::vec3(0.6f));
    EXPECT_EQ(uploadedAttribute<glm::vec3>(bare, 1, 4), std::vector<glm::vec3>(4, glm::vec3(0, 1, 0)));
}

// Two groups in a RAW file make assimp leave a null child node in the scene graph; the
// other group's mesh still loads.
TEST_F(ModelLoaderTest, SkipsANullNodeOfABrokenSceneGraph)
{
    const std::string file = scratch.write("groups.raw", "First\n"
                                                         "0 0 0 1 0 0 0 1 0\n"
                                                         "Second\n"
                                                         "0 0 1 1 0 1 0 1 1\n"
                                                         "1 0 1 1 1 1 0 1 1\n");
    const auto target = emptyObject();
    ModelLoader::instance()->loadModel(target, file);

    EXPECT_EQ(indexCounts(*target), (std::vector<GLsizei>{6}));
    EXPECT_EQ(log.messages(), std::vector<std::string>{"Skipped a null node in the scene graph of " + file});
}

TEST_F(ModelLoaderTest, AModelWithoutADrawableMeshIsAWarningNamingIt)
{
    const std::string file = scratch.write("points.obj", "v 0 0 0\nv 1 0 0\np 1 2\nl 1 2\n");
    const auto target = emptyObject();
    ModelLoader::instance()->loadModel(target, file);

    EXPECT_EQ(target->getMeshCount(), 0u);
    EXPECT_TRUE(log.contains("Model " + file + " has no mesh that can be drawn"));
}

// Without a slash the whole path is the folder: the names resolve below the model
// file's own name, where no texture is.
TEST_F(ModelLoaderTest, TextureNamesResolveBelowThePathUpToItsLastSlash)
{
    const auto target = emptyObject();
    {
        WorkingDirectory inModels(scratch.path() / "models");
        ModelLoader::instance()->loadModel(target, "model.obj");
    }
    ASSERT_GE(target->getMeshCount(), 1u);
    EXPECT_EQ(target->getMesh(0)->getMaterial()->textures[0]->getPath(), "model.obj/shared.png");
    EXPECT_TRUE(log.contains("Failed to load texture at path: model.obj/shared.png"));
}

std::string expectedImportError(const std::string& path)
{
    Assimp::Importer importer;
    importer.ReadFile(path, 0);
    return std::string("ERROR::ASSIMP:: ") + importer.GetErrorString();
}

// A motion-capture file imports as an incomplete scene (no meshes), for which assimp
// gives no reason: the error then names the file.
TEST_F(ModelLoaderTest, UnreadableFileLogsTheImporterErrorAndLeavesTheTargetAlone)
{
    const std::string missing = (scratch.path() / "missing.obj").string();
    const std::string notes = scratch.write("notes.xyz", "not a model");
    const std::string motion = scratch.write("pose.csm", "$Filename pose\n$Firstframe 1\n$Lastframe 1\n"
                                                         "$Order\nA\n$Points\n1 0.0 0.0 0.0\n");
    const std::pair<std::string, std::string> cases[] = {
        {missing, expectedImportError(missing)},
        {notes, expectedImportError(notes)},
        {motion, "ERROR::ASSIMP:: The import of " + motion + " is incomplete"},
    };
    for (const auto& [file, error] : cases) {
        const auto target = emptyObject();
        const auto box = std::make_shared<Mesh>(createBox(1, 1, 1));
        target->addMesh(box);
        ModelLoader::instance()->loadModel(target, file);

        EXPECT_EQ(target->getMeshCount(), 1u) << file;
        EXPECT_EQ(target->getMesh(0), box) << file;
        EXPECT_TRUE(log.contains(error)) << file;
    }
}

// Three meshes of 3, 6 and 9 vertices, stored in that order and placed by nodes in
// another: A (translated, mesh 2) with child A1 (mesh 0), then B (rotated, mesh 1).
const char* hierarchyFile = R"({
 "asset": {"version": "2.0"},
 "buffers": [{"uri": "hierarchy.bin", "byteLength": 288}],
 "bufferViews": [
  {"buffer": 0, "byteOffset": 0, "byteLength": 108},
  {"buffer": 0, "byteOffset": 108, "byteLength": 108},
  {"buffer": 0, "byteOffset": 216, "byteLength": 72}],
 "accessors": [
  {"bufferView": 0, "componentType": 5126, "count": 3, "type": "VEC3", "min": [0, 0, 0], "max": [1, 1, 0]},
  {"bufferView": 1, "componentType": 5126, "count": 3, "type": "VEC3"},
  {"bufferView": 2, "componentType": 5126, "count": 3, "type": "VEC2"},
  {"bufferView": 0, "componentType": 5126, "count": 6, "type": "VEC3", "min": [0, 0, 0], "max": [1, 1, 1]},
  {"bufferView": 1, "componentType": 5126, "count": 6, "type": "VEC3"},
  {"bufferView": 2, "componentType": 5126, "count": 6, "type": "VEC2"},
  {"bufferView": 0, "componentType": 5126, "count": 9, "type": "VEC3", "min": [0, 0, 0], "max": [1, 1, 2]},
  {"bufferView": 1, "componentType": 5126, "count": 9, "type": "VEC3"},
  {"bufferView": 2, "componentType": 5126, "count": 9, "type": "VEC2"}],
 "meshes": [
  {"primitives": [{"attributes": {"POSITION": 0, "NORMAL": 1, "TEXCOORD_0": 2}}]},
  {"primitives": [{"attributes": {"POSITION": 3, "NORMAL": 4, "TEXCOORD_0": 5}}]},
  {"primitives": [{"attributes": {"POSITION": 6, "NORMAL": 7, "TEXCOORD_0": 8}}]}],
 "nodes": [
  {"name": "A", "mesh": 2, "translation": [100, 0, 0], "children": [1]},
  {"name": "A1", "mesh": 0, "translation": [0, 50, 0]},
  {"name": "B", "mesh": 1, "rotation": [0, 0.7071068, 0, 0.7071068]}],
 "scenes": [{"nodes": [0, 2]}],
 "scene": 0
})";

// Vertex k sits at (k % 3 == 1, k % 3 == 2, k / 3); all normals face +Z.
std::vector<glm::vec3> hierarchyPositions()
{
    std::vector<glm::vec3> positions;
    for (int k = 0; k < 9; ++k)
        positions.emplace_back(k % 3 == 1 ? 1.0f : 0.0f, k % 3 == 2 ? 1.0f : 0.0f, static_cast<float>(k / 3));
    return positions;
}

std::string hierarchyBuffer()
{
    const std::vector<glm::vec3> positions = hierarchyPositions();
    const std::vector<glm::vec3> normals(9, glm::vec3(0, 0, 1));
    const std::vector<glm::vec2> texCoords(9, glm::vec2(0, 0));
    std::string bytes;
    bytes.append(reinterpret_cast<const char*>(positions.data()), positions.size() * sizeof(glm::vec3));
    bytes.append(reinterpret_cast<const char*>(normals.data()), normals.size() * sizeof(glm::vec3));
    bytes.append(reinterpret_cast<const char*>(texCoords.data()), texCoords.size() * sizeof(glm::vec2));
    return bytes;
}

TEST_F(ModelLoaderTest, WalksNodesDepthFirstAndIgnoresTheirTransformations)
{
    scratch.write("hierarchy.bin", hierarchyBuffer());
    const auto file = scratch.write("hierarchy.gltf", hierarchyFile);
    const auto target = emptyObject();
    ModelLoader::instance()->loadModel(target, file);

    // Breadth first would give 9, 6, 3; the file's mesh order 3, 6, 9.
    EXPECT_EQ(indexCounts(*target), (std::vector<GLsizei>{9, 3, 6}));
    ASSERT_EQ(target->getMeshCount(), 3u);
    const std::vector<glm::vec3> all = hierarchyPositions();
    EXPECT_EQ(uploadedAttribute<glm::vec3>(*target->getMesh(0), 0, 9), all);
    EXPECT_EQ(uploadedAttribute<glm::vec3>(*target->getMesh(1), 0, 3), std::vector<glm::vec3>(all.begin(), all.begin() + 3));
    EXPECT_EQ(uploadedAttribute<glm::vec3>(*target->getMesh(2), 0, 6), std::vector<glm::vec3>(all.begin(), all.begin() + 6));
}

} // namespace
