#include "renderer/MaterialTexture.h"
#include "renderer/MeshBuffer.h"
#include "scene/Material.h"
#include "scene/Mesh.h"
#include "scene/MeshBuilders.h"
#include "import/ModelLoader.h"
#include "scene/SceneGraph.h"
#include "scene/SceneObject.h"

#include "GlTest.h"
#include "LogCapture.h"
#include "ScratchDir.h"

#include <assimp/Importer.hpp>
#include <glm/gtc/matrix_transform.hpp>

#define STB_IMAGE_WRITE_IMPLEMENTATION
#include <stb/stb_image_write.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <functional>
#include <memory>
#include <sstream>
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
// without normals keeps its texture and gets normals from its face. The line is split
// off and skipped, with one line.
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
    EXPECT_EQ(log.messages(), std::vector<std::string>{"Skipped 1 of the meshes of " + model +
                                                       ": points and lines are not drawn"});
}

// An STL writer may leave every facet's normal at zero, which would draw the model black:
// such vertices take their face's normal from its winding, while a normal the file does
// give is kept even where it disagrees with the winding. One line tells what was done.
TEST_F(ModelLoaderTest, NormalsWithoutADirectionAreRebuiltFromTheFaces)
{
    const auto target = emptyObject();
    const std::string model = scratch.write("zero.stl", R"(solid zero
facet normal 0 0 0
 outer loop
  vertex 0 0 0
  vertex 1 0 0
  vertex 0 1 0
 endloop
endfacet
facet normal 0 1 0
 outer loop
  vertex 0 0 1
  vertex 1 0 1
  vertex 0 1 1
 endloop
endfacet
endsolid zero
)");
    ModelLoader::instance()->loadModel(target, model);

    ASSERT_EQ(target->getMeshCount(), 1u);
    const std::vector<glm::vec3> normals = uploadedAttribute<glm::vec3>(*target->getMesh(0), 1, 6);
    const glm::vec3 up(0, 0, 1), stated(0, 1, 0);
    EXPECT_EQ(normals, (std::vector<glm::vec3>{up, up, up, stated, stated, stated}));
    EXPECT_EQ(log.messages(), std::vector<std::string>{"Rebuilt from its faces the 3 normals of mesh zero of " +
                                                       model + " that had no direction"});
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
    EXPECT_EQ(log.messages(), std::vector<std::string>{"Using texture " + modelsFolder() +
                                                       "/./textures/painted.png for .\\textures\\painted.png named by " +
                                                       modelsFolder() + "/tool.obj"});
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

// Without a slash the whole path is the folder the names are written below, where no
// texture is; the model's own folder, the working folder, has them.
TEST_F(ModelLoaderTest, AModelInTheWorkingFolderFindsItsTexturesBesideIt)
{
    const auto target = emptyObject();
    {
        WorkingDirectory inModels(scratch.path() / "models");
        ModelLoader::instance()->loadModel(target, "model.obj");
    }
    ASSERT_GE(target->getMeshCount(), 1u);
    const MaterialTexture& texture = *target->getMesh(0)->getMaterial()->textures[0];
    EXPECT_EQ(texture.getPath(), "shared.png");
    EXPECT_TRUE(texture.hasImage());
    EXPECT_TRUE(log.contains("Using texture shared.png for shared.png named by model.obj"));
}

// The figures count what reached the target: two of the file's materials, and every
// texture they name once.
TEST_F(ModelLoaderTest, TellsWhatItLoadedAndWhichTexturesWereMissing)
{
    std::filesystem::remove(scratch.path() / "models" / "other.png");
    const auto target = emptyObject();
    const ModelInfo info = ModelLoader::instance()->loadModel(target, modelsFolder() + "/model.obj");

    EXPECT_TRUE(info.imported);
    EXPECT_EQ(info.failure, "");
    EXPECT_EQ(info.bounds.min, glm::vec3(0.0f));
    EXPECT_EQ(info.bounds.max, glm::vec3(1.0f));
    EXPECT_EQ(info.meshes, 5u);
    EXPECT_EQ(info.triangles, 6u);
    EXPECT_EQ(info.materials, 2u);
    const std::string folder = modelsFolder();
    EXPECT_EQ(info.texturesFound, (std::vector<std::string>{folder + "/shared.png", folder + "/specular.png"}));
    EXPECT_EQ(info.texturesMissing, std::vector<std::string>{"other.png"});
    EXPECT_GT(info.seconds, 0.0f);
    EXPECT_TRUE(log.contains("Failed to load texture at path: " + folder + "/other.png"));
    // B's missing diffuse texture is not attached: its own colour shows, under no image.
    const Material& second = *target->getMesh(3)->getMaterial();
    EXPECT_EQ(texturePaths(second), std::vector<std::string>{folder + "/shared.png kind 0"});
    EXPECT_EQ(second.color, glm::vec3(1.0f));
}

// Textures are shared while a model uses them and released with the last one: a viewer
// that opens model after model does not keep every texture it ever loaded.
TEST_F(ModelLoaderTest, ATextureNoModelUsesAnyMoreIsReleased)
{
    auto first = emptyObject();
    ModelLoader& loader = *ModelLoader::instance();
    loader.loadModel(first, modelsFolder() + "/model.obj");
    auto second = emptyObject();
    loader.loadModel(second, modelsFolder() + "/model.obj");
    ASSERT_EQ(loader.cachedTextures(), 3u);
    EXPECT_EQ(second->getMesh(0)->getMaterial()->textures, first->getMesh(0)->getMaterial()->textures);
    const GLuint shared = first->getMesh(0)->getMaterial()->textures[0]->getId();

    first.reset();
    EXPECT_EQ(loader.cachedTextures(), 3u);
    second.reset();
    EXPECT_EQ(loader.cachedTextures(), 0u);
    EXPECT_FALSE(glIsTexture(shared));

    auto third = emptyObject();
    loader.loadModel(third, modelsFolder() + "/model.obj");
    EXPECT_EQ(loader.cachedTextures(), 3u);
    EXPECT_TRUE(third->getMesh(0)->getMaterial()->textures[0]->hasImage());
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
        const ModelInfo info = ModelLoader::instance()->loadModel(target, file);

        EXPECT_EQ(target->getMeshCount(), 1u) << file;
        EXPECT_EQ(target->getMesh(0), box) << file;
        EXPECT_TRUE(log.contains(error)) << file;
        EXPECT_FALSE(info.imported) << file;
        EXPECT_EQ("ERROR::ASSIMP:: " + info.failure, error) << file;
        EXPECT_EQ(info.meshes, 0u) << file;
        EXPECT_TRUE(info.bounds.isEmpty()) << file;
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

// The vertices stay as the file stores them; each mesh is placed at its node's
// transform accumulated from the root.
TEST_F(ModelLoaderTest, WalksNodesDepthFirstAndPlacesEachMeshAtItsNode)
{
    scratch.write("hierarchy.bin", hierarchyBuffer());
    const auto file = scratch.write("hierarchy.gltf", hierarchyFile);
    const auto target = emptyObject();
    const ModelInfo info = ModelLoader::instance()->loadModel(target, file);

    // Breadth first would give 9, 6, 3; the file's mesh order 3, 6, 9.
    EXPECT_EQ(indexCounts(*target), (std::vector<GLsizei>{9, 3, 6}));
    ASSERT_EQ(target->getMeshCount(), 3u);
    const std::vector<glm::vec3> all = hierarchyPositions();
    EXPECT_EQ(uploadedAttribute<glm::vec3>(*target->getMesh(0), 0, 9), all);
    EXPECT_EQ(uploadedAttribute<glm::vec3>(*target->getMesh(1), 0, 3), std::vector<glm::vec3>(all.begin(), all.begin() + 3));
    EXPECT_EQ(uploadedAttribute<glm::vec3>(*target->getMesh(2), 0, 6), std::vector<glm::vec3>(all.begin(), all.begin() + 6));

    const glm::mat4 a = glm::translate(glm::mat4(1.0f), glm::vec3(100, 0, 0));
    EXPECT_EQ(target->getPlacement(0), a);
    EXPECT_EQ(target->getPlacement(1), glm::translate(a, glm::vec3(0, 50, 0)));
    // A quarter turn about y takes x to -z.
    EXPECT_LT(glm::length(target->getPlacement(2)[0] - glm::vec4(0, 0, -1, 0)), 1e-6f);
    // The file's scene root holds the two top nodes.
    const SceneGraph& graph = *target->getSceneGraph();
    std::vector<std::string> names;
    for (const auto& node : graph.getNodes())
        names.push_back(node.name);
    EXPECT_EQ(names[1], "A");
    EXPECT_EQ(names[2], "A1");
    EXPECT_EQ(names[3], "B");
    EXPECT_EQ(info.nodes, 4u);
    EXPECT_EQ(info.instances, 3u);
    // Mesh 2 (z from 0 to 2) at A and mesh 0 at A1 (y from 50 to 51); B turns mesh 1
    // (z up to 1) to x from 0 to 1.
    EXPECT_LT(glm::length(info.bounds.min - glm::vec3(0, 0, -1)), 1e-5f);
    EXPECT_LT(glm::length(info.bounds.max - glm::vec3(101, 51, 2)), 1e-5f);
}

// Debian's assimp-testmodels.
const std::string testModels = "/usr/share/assimp/models/";

std::string readText(const std::string& file)
{
    std::ifstream in(file);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

TEST_F(ModelLoaderTest, AnEmbeddedImageThatCannotBeDecodedIsLoggedAndTheMeshStillLoads)
{
    // The textured box with its image replaced by a PNG header alone that claims
    // 10000 x 10000 pixels (33 bytes).
    std::string box = readText(testModels + "glTF2/BoxTextured-glTF-Embedded/BoxTextured.gltf");
    const std::string imageUri = "data:image/png;base64,";
    const std::size_t image = box.find(imageUri);
    ASSERT_NE(image, std::string::npos);
    const std::size_t begin = image + imageUri.size();
    box.replace(begin, box.find('"', begin) - begin, "iVBORw0KGgoAAAANSUhEUgAAJxAAACcQCAYAAAC6TmIn");
    const std::string file = scratch.write("huge.gltf", box);
    const auto target = emptyObject();
    const ModelInfo info = ModelLoader::instance()->loadModel(target, file);

    // Not attached: the material's own colour shows.
    ASSERT_EQ(target->getMeshCount(), 1u);
    const Material& material = *target->getMesh(0)->getMaterial();
    EXPECT_FALSE(material.pbr.baseColorMap.texture);
    EXPECT_TRUE(material.textures.empty());
    EXPECT_EQ(info.texturesMissing, std::vector<std::string>{"*0"});
    EXPECT_EQ(log.messages(), std::vector<std::string>{"Failed to load embedded texture *0 of " + file +
                                                       " (png image of 33 bytes): its size 10000 x 10000 is beyond "
                                                       "the limits"});
}

std::vector<unsigned char> texels(const MaterialTexture& texture)
{
    std::vector<unsigned char> rgba(static_cast<std::size_t>(texture.getWidth()) * texture.getHeight() * 4);
    glBindTexture(GL_TEXTURE_2D, texture.getId());
    glGetTexImage(GL_TEXTURE_2D, 0, GL_RGBA, GL_UNSIGNED_BYTE, rgba.data());
    glBindTexture(GL_TEXTURE_2D, 0);
    return rgba;
}

// The binary file and the one with its image in a data URI carry the PNG that the
// plain glTF keeps beside it.
TEST_F(ModelLoaderTest, TexturesThatTravelInsideTheModelFileComeFromItsOwnData)
{
    const MaterialTexture reference(testModels + "glTF2/BoxTextured-glTF/CesiumLogoFlat.png", 0);
    ASSERT_EQ(reference.getWidth(), 211);
    std::vector<std::string> expectedLog;
    for (const char* model :
         {"glTF2/BoxTextured-glTF-Binary/BoxTextured.glb", "glTF2/BoxTextured-glTF-Embedded/BoxTextured.gltf"}) {
        const std::string file = testModels + model;
        const auto target = emptyObject();
        const ModelInfo info = ModelLoader::instance()->loadModel(target, file);

        ASSERT_EQ(target->getMeshCount(), 1u) << model;
        const auto& baseColor = target->getMesh(0)->getMaterial()->pbr.baseColorMap.texture;
        ASSERT_TRUE(baseColor) << model;
        EXPECT_EQ(baseColor->getHeight(), 211) << model;
        EXPECT_EQ(texels(*baseColor), texels(reference)) << model;
        EXPECT_EQ(info.texturesFound, std::vector<std::string>{file + "#*0"});
        EXPECT_TRUE(info.texturesMissing.empty()) << model;
        expectedLog.push_back("Using embedded texture *0 of " + file + ": png image of 2433 bytes, 211 x 211");
    }
    EXPECT_EQ(log.messages(), expectedLog);
}

TEST_F(ModelLoaderTest, AnEmbeddedTextureIsDecodedOncePerModelFile)
{
    const std::string file = testModels + "glTF2/BoxTextured-glTF-Binary/BoxTextured.glb";
    const auto first = emptyObject();
    const auto second = emptyObject();
    ModelLoader::instance()->loadModel(first, file);
    const ModelInfo info = ModelLoader::instance()->loadModel(second, file);

    ASSERT_EQ(first->getMeshCount(), 1u);
    ASSERT_EQ(second->getMeshCount(), 1u);
    EXPECT_EQ(second->getMesh(0)->getMaterial()->pbr.baseColorMap.texture, first->getMesh(0)->getMaterial()->pbr.baseColorMap.texture);
    EXPECT_EQ(info.texturesFound, std::vector<std::string>{file + "#*0"});
    EXPECT_EQ(log.messages().size(), 1u);
}

// The FBX file names its textures by absolute paths on the machine that wrote it, into
// the collection's OBJ folder.
TEST_F(ModelLoaderTest, TexturePathsFromAnotherMachineAreFoundByTheirTrailingParts)
{
    const std::string file = testModels + "FBX/spider.fbx";
    const std::string wood = testModels + "OBJ/drkwood2.jpg";
    const LogCapture problems(spdlog::level::warn);
    const auto target = emptyObject();
    const ModelInfo info = ModelLoader::instance()->loadModel(target, file);

    EXPECT_TRUE(log.contains("Using texture " + wood +
                             " for D:\\projects\\assimp_int\\test\\models\\OBJ\\drkwood2.jpg named by " + file));
    EXPECT_EQ(problems.messages(), std::vector<std::string>{});
    EXPECT_TRUE(info.texturesMissing.empty());
    ASSERT_NE(std::find(info.texturesFound.begin(), info.texturesFound.end(), wood), info.texturesFound.end());
    const MaterialTexture reference(wood, 0);
    bool drawnWithWood = false;
    for (std::size_t i = 0; i < target->getMeshCount(); ++i) {
        for (const auto& texture : target->getMesh(i)->getMaterial()->textures) {
            if (texture->getPath() != wood)
                continue;
            drawnWithWood = true;
            EXPECT_EQ(texels(*texture), texels(reference));
        }
    }
    EXPECT_TRUE(drawnWithWood);
}

// The import reports the first half, building the meshes the second; 1 comes once the
// model is in the target.
TEST_F(ModelLoaderTest, ReportsProgressThatOnlyGrowsUpToTheWholeLoad)
{
    const auto target = emptyObject();
    std::vector<float> fractions;
    std::size_t meshesAtTheLastCall = 0;
    const ModelInfo info = ModelLoader::instance()->loadModel(target, testModels + "FBX/spider.fbx", [&](float fraction) {
        fractions.push_back(fraction);
        meshesAtTheLastCall = target->getMeshCount();
    });

    ASSERT_FALSE(fractions.empty());
    EXPECT_EQ(std::adjacent_find(fractions.begin(), fractions.end(), std::greater_equal<float>()), fractions.end());
    EXPECT_GT(fractions.front(), 0.0f);
    EXPECT_TRUE(std::any_of(fractions.begin(), fractions.end(), [](float f) { return f <= 0.5f; }));
    EXPECT_TRUE(std::any_of(fractions.begin(), fractions.end(), [](float f) { return f > 0.5f && f < 1.0f; }));
    EXPECT_EQ(fractions.back(), 1.0f);
    EXPECT_EQ(meshesAtTheLastCall, info.meshes);
    EXPECT_EQ(info.meshes, 19u);
}

} // namespace
