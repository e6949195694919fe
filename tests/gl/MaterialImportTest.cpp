#include "renderer/MaterialTexture.h"
#include "scene/Material.h"
#include "scene/Mesh.h"
#include "import/MeshImport.h"
#include "import/ModelLoader.h"
#include "scene/SceneObject.h"

#include "GlTest.h"
#include "LogCapture.h"
#include "Picture.h"
#include "ScratchDir.h"

#include <assimp/Importer.hpp>
#include <assimp/scene.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

using namespace ZarvoLight;

namespace {

// A 3DS chunk: its id and its whole length, header included, little-endian.
std::string chunk3ds(std::uint16_t id, const std::string& body)
{
    const auto length = static_cast<std::uint32_t>(6 + body.size());
    std::string bytes(6, '\0');
    bytes[0] = static_cast<char>(id & 0xff);
    bytes[1] = static_cast<char>(id >> 8);
    for (int i = 0; i < 4; ++i)
        bytes[static_cast<std::size_t>(2 + i)] = static_cast<char>((length >> (8 * i)) & 0xff);
    return bytes + body;
}

template <typename Value>
std::string bytesOf(const std::vector<Value>& values)
{
    return std::string(reinterpret_cast<const char*>(values.data()), values.size() * sizeof(Value));
}

// A 3DS file of one triangle; with a `material` name, a material of that name with the
// diffuse colour (51, 102, 153) covers it, without, the file names no material at all.
std::string triangle3ds(const std::string& material)
{
    const std::string vertices = chunk3ds(0x4110, bytesOf<std::uint16_t>({3}) +
                                                      bytesOf<float>({0, 0, 0, 1, 0, 0, 0, 1, 0}));
    std::string faces = bytesOf<std::uint16_t>({1, 0, 1, 2, 0});
    std::string materials;
    if (!material.empty()) {
        faces += chunk3ds(0x4130, material + '\0' + bytesOf<std::uint16_t>({1, 0}));
        materials = chunk3ds(0xAFFF, chunk3ds(0xA000, material + '\0') +
                                         chunk3ds(0xA020, chunk3ds(0x0011, std::string{51, 102, '\x99'})));
    }
    const std::string object = chunk3ds(0x4000, "tri" + std::string(1, '\0') +
                                                    chunk3ds(0x4100, vertices + chunk3ds(0x4120, faces)));
    return chunk3ds(0x4D4D, chunk3ds(0x3D3D, materials + object));
}

// One triangle facing +z with texture coordinates (0, 0), (1, 0), (0, 1) at its
// corners (0, 0, 0), (1, 0, 0), (0, 1, 0); accessors 0 to 5: positions, normals,
// texture coordinates, colours, tangents.
std::string triangleBuffer()
{
    // The order and sizes must match the byte offsets in `accessors`: 9, 9, 6, 12 and 12 floats
    // take 36, 36, 24, 48 and 48 bytes, 192 in total. Changing one block moves those behind it.
    const std::vector<float> data = {
        0, 0, 0, 1, 0, 0, 0, 1, 0,                   // positions
        0, 0, 1, 0, 0, 1, 0, 0, 1,                   // normals
        0, 0, 1, 0, 0, 1,                            // texture coordinates
        1, 0, 0, 1, 0, 1, 0, 0.5f, 0.25f, 0, 1, 1,   // colours, linear
        0, 1, 0, 1, 0, 1, 0, 1, 0, 1, 0, 1,          // tangents along y, w = +1
    };
    // The explicit length keeps the zero bytes, at which a plain C string would end.
    return std::string(reinterpret_cast<const char*>(data.data()), data.size() * sizeof(float));
}

// A fragment from the middle of a JSON object: it follows the asset entry in gltf() and ends in a
// comma because the images come next.
const char* accessors = R"(
 "buffers": [{"uri": "triangle.bin", "byteLength": 192}],
 "bufferViews": [
  {"buffer": 0, "byteOffset": 0, "byteLength": 36}, {"buffer": 0, "byteOffset": 36, "byteLength": 36},
  {"buffer": 0, "byteOffset": 72, "byteLength": 24}, {"buffer": 0, "byteOffset": 96, "byteLength": 48},
  {"buffer": 0, "byteOffset": 144, "byteLength": 48}],
 "accessors": [
  {"bufferView": 0, "componentType": 5126, "count": 3, "type": "VEC3", "min": [0, 0, 0], "max": [1, 1, 0]},
  {"bufferView": 1, "componentType": 5126, "count": 3, "type": "VEC3"},
  {"bufferView": 2, "componentType": 5126, "count": 3, "type": "VEC2"},
  {"bufferView": 3, "componentType": 5126, "count": 3, "type": "VEC4"},
  {"bufferView": 4, "componentType": 5126, "count": 3, "type": "VEC4"}],)";

const char* allAttributes = R"("POSITION": 0, "NORMAL": 1, "TEXCOORD_0": 2, "COLOR_0": 3, "TANGENT": 4)";
// Without colours and tangents, so the import has to leave the colours out and generate tangents
// itself.
const char* plainAttributes = R"("POSITION": 0, "NORMAL": 1, "TEXCOORD_0": 2)";

// A glTF whose mesh i is the triangle drawn with material i, at node i; `primitives`
// adds primitives to mesh 0.
std::string gltf(const std::vector<std::string>& materials, const std::string& images,
                 const std::vector<std::string>& attributes, const std::string& primitives = "")
{
    std::string meshes, nodes, roots, materialList;
    for (std::size_t i = 0; i < materials.size(); ++i) {
        const std::string n = std::to_string(i);
        // No comma before the first element, since JSON allows none there.
        const std::string separator = i ? ", " : "";
        materialList += separator + materials[i];
        // `primitives` lands right behind the closing brace of mesh 0's first primitive, so a
        // non-empty value has to start with a comma.
        meshes += separator + R"({"primitives": [{"attributes": {)" + attributes[i] + R"(}, "material": )" + n + "}" +
                  (i == 0 ? primitives : "") + "]}";
        nodes += separator + R"({"mesh": )" + n + "}";
        roots += separator + n;
    }
    return R"({"asset": {"version": "2.0"},)" + std::string(accessors) + R"(
 "images": [)" + images + R"(],
 "textures": [{"source": 0}, {"source": 1}, {"source": 2}, {"source": 3}, {"source": 4}],
 "materials": [)" + materialList + R"(],
 "meshes": [)" + meshes + R"(],
 "nodes": [)" + nodes + R"(],
 "scenes": [{"nodes": [)" + roots + R"(]}], "scene": 0})";
}

const char* fiveImages = R"({"uri": "base.png"}, {"uri": "metalRough.png"}, {"uri": "normal.png"},
 {"uri": "occlusion.png"}, {"uri": "emission.png"})";

// Google Test makes a new fixture for each test, so files, load summary and captured messages do
// not carry over from one test to the next.
class MaterialImportTest : public GlTest {
protected:
    void SetUp() override
    {
        GlTest::SetUp();
        ModelLoader::init();
        scratch.write("triangle.bin", triangleBuffer());
        Image pixel{1, 1, {200, 100, 50, 255}};
        for (const char* name : {"base.png", "metalRough.png", "normal.png", "occlusion.png", "emission.png"})
            writePng(scratch.path(name), pixel);
    }

    // Writes `content` under the given name and loads it into a new object. Set `content` before
    // the call; `info` then describes this load, replacing the one before.
    std::shared_ptr<SceneObject> load(const std::string& file)
    {
        auto object = std::make_shared<SceneObject>(glm::vec3(0), glm::vec3(0), glm::vec3(1));
        info = ModelLoader::instance()->loadModel(object, scratch.write(file, content));
        return object;
    }

    std::string content;
    ModelInfo info;
    ScratchDir scratch;
    LogCapture log;
};

std::string pathOf(const std::shared_ptr<MaterialTexture>& texture)
{
    // Without a slash find_last_of gives npos, and adding 1 wraps to 0, so the whole path is
    // returned. A null texture gives "none".
    return texture ? texture->getPath().substr(texture->getPath().find_last_of('/') + 1) : "none";
}

// Factors, maps in their slots, alpha modes with the cutoff, sides; glTF's defaults
// where the file names nothing. Points and lines of the file are skipped.
TEST_F(MaterialImportTest, ReadsGltfMaterialsIntoTheMetallicRoughnessModel)
{
    content = gltf({R"({"pbrMetallicRoughness": {"baseColorFactor": [0.5, 0.25, 1, 0.75], "metallicFactor": 0.3,
                        "roughnessFactor": 0.6, "baseColorTexture": {"index": 0},
                        "metallicRoughnessTexture": {"index": 1}},
                       "normalTexture": {"index": 2, "scale": 0.8}, "occlusionTexture": {"index": 3, "strength": 0.4},
                       "emissiveTexture": {"index": 4}, "emissiveFactor": [1, 0.5, 0.25],
                       "alphaMode": "MASK", "alphaCutoff": 0.3, "doubleSided": true})",
                    "{}", R"({"alphaMode": "BLEND", "pbrMetallicRoughness": {"metallicFactor": 0}})"},
                   fiveImages, {allAttributes, plainAttributes, plainAttributes},
                   R"(, {"attributes": {"POSITION": 0}, "mode": 0}, {"attributes": {"POSITION": 0}, "mode": 1})");
    const auto object = load("materials.gltf");

    ASSERT_EQ(object->getMeshCount(), 3u);
    const Material& full = *object->getMesh(0)->getMaterial();
    EXPECT_EQ(full.shading, ShadingModel::metallicRoughness);
    EXPECT_EQ(full.pbr.baseColorFactor, glm::vec4(0.5f, 0.25f, 1.0f, 0.75f));
    EXPECT_FLOAT_EQ(full.pbr.metallicFactor, 0.3f);
    EXPECT_FLOAT_EQ(full.pbr.roughnessFactor, 0.6f);
    EXPECT_EQ(full.pbr.emissiveFactor, glm::vec3(1.0f, 0.5f, 0.25f));
    EXPECT_FLOAT_EQ(full.pbr.normalScale, 0.8f);
    EXPECT_FLOAT_EQ(full.pbr.occlusionStrength, 0.4f);
    EXPECT_EQ(pathOf(full.pbr.baseColorMap.texture), "base.png");
    EXPECT_EQ(pathOf(full.pbr.metallicRoughnessMap.texture), "metalRough.png");
    EXPECT_EQ(pathOf(full.pbr.normalMap.texture), "normal.png");
    EXPECT_EQ(pathOf(full.pbr.occlusionMap.texture), "occlusion.png");
    EXPECT_EQ(pathOf(full.pbr.emissiveMap.texture), "emission.png");
    EXPECT_TRUE(full.textures.empty());
    EXPECT_EQ(full.alphaMode, AlphaMode::mask);
    EXPECT_FLOAT_EQ(full.alphaCutoff, 0.3f);
    EXPECT_TRUE(full.doubleSided);

    const Material& plain = *object->getMesh(1)->getMaterial();
    EXPECT_EQ(plain.shading, ShadingModel::metallicRoughness);
    EXPECT_EQ(plain.pbr.baseColorFactor, glm::vec4(1.0f));
    EXPECT_EQ(plain.pbr.metallicFactor, 1.0f);
    EXPECT_EQ(plain.pbr.roughnessFactor, 1.0f);
    EXPECT_EQ(pathOf(plain.pbr.baseColorMap.texture), "none");
    EXPECT_EQ(plain.alphaMode, AlphaMode::opaque);
    EXPECT_FLOAT_EQ(plain.alphaCutoff, 0.5f);
    EXPECT_FALSE(plain.doubleSided);
    EXPECT_EQ(object->getMesh(2)->getMaterial()->alphaMode, AlphaMode::blend);

    EXPECT_EQ(info.metallicRoughnessMaterials, 3u);
    EXPECT_EQ(info.phongMaterials, 0u);
    EXPECT_EQ(info.texturesFound.size(), 5u);
    EXPECT_EQ(log.messages(), std::vector<std::string>{"Skipped 2 of the meshes of " + scratch.path("materials.gltf") +
                                                       ": points and lines are not drawn"});
}

// A texture that cannot be read is not attached, so the material's own colour shows;
// it is logged once however many materials name it, and listed as missing. A name
// with trailing blanks finds the file without them.
TEST_F(MaterialImportTest, AMissingTextureLeavesTheMaterialsOwnColour)
{
    content = gltf({R"({"pbrMetallicRoughness": {"baseColorFactor": [0, 1, 0, 1], "baseColorTexture": {"index": 0}}})",
                    R"({"pbrMetallicRoughness": {"baseColorTexture": {"index": 0}}, "normalTexture": {"index": 1}})"},
                   R"({"uri": "gone.png"}, {"uri": "normal.png  "})", {plainAttributes, plainAttributes});
    const auto object = load("missing.gltf");

    ASSERT_EQ(object->getMeshCount(), 2u);
    const Material& green = *object->getMesh(0)->getMaterial();
    EXPECT_FALSE(green.pbr.baseColorMap.texture);
    EXPECT_EQ(green.pbr.baseColorFactor, glm::vec4(0, 1, 0, 1));
    EXPECT_FALSE(object->getMesh(1)->getMaterial()->pbr.baseColorMap.texture);
    EXPECT_EQ(pathOf(object->getMesh(1)->getMaterial()->pbr.normalMap.texture), "normal.png");
    EXPECT_EQ(info.texturesMissing, std::vector<std::string>{"gone.png"});
    const std::vector<std::string> messages = log.messages();
    EXPECT_EQ(std::count(messages.begin(), messages.end(), "Failed to load texture at path: " + scratch.path("gone.png")),
              1);
    EXPECT_TRUE(log.contains("Using texture " + scratch.path("normal.png") + " for normal.png   named by " +
                             scratch.path("missing.gltf")));
}

// A material that names no colour and no texture at all (Blitz3D's mesh without a brush)
// shows a neutral grey, as assimp's own default material does, not black.
TEST_F(MaterialImportTest, AMaterialWithoutAColourIsGrey)
{
    const auto object = std::make_shared<SceneObject>(glm::vec3(0), glm::vec3(0), glm::vec3(1));
    ModelLoader::instance()->loadModel(object, "/usr/share/assimp/models/B3D/WusonBlitz.b3d");

    ASSERT_EQ(object->getMeshCount(), 1u);
    const Material& material = *object->getMesh(0)->getMaterial();
    EXPECT_EQ(material.shading, ShadingModel::phong);
    EXPECT_TRUE(material.textures.empty());
    EXPECT_EQ(material.color, glm::vec3(0.6f));
}

// assimp's 3DS reader makes up a dark grey material for faces the file gives none; that
// shows the same neutral grey as any material without a colour, while a material the file
// states keeps its colour whatever its name.
TEST_F(MaterialImportTest, A3dsFileWithoutAMaterialIsGreyAndItsOwnMaterialsKeepTheirColour)
{
    const struct {
        std::string material;
        glm::vec3 color;
    } cases[] = {{"", glm::vec3(0.6f)}, {"paint", glm::vec3(0.2f, 0.4f, 0.6f)}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.material);
        content = triangle3ds(c.material);
        const auto object = load("triangle.3ds");

        ASSERT_EQ(object->getMeshCount(), 1u);
        const Material& material = *object->getMesh(0)->getMaterial();
        EXPECT_EQ(material.shading, ShadingModel::phong);
        EXPECT_LT(glm::length(material.color - c.color), 1e-5f);
    }
}

// Colours as linear RGBA; tangents from the file, or generated where a normal map needs
// them and the file has none, with glTF's handedness: cross(normal, tangent) * w points
// up the image, the way v decreases.
TEST_F(MaterialImportTest, VertexColoursAndTangentsAsTheEngineHoldsThem)
{
    const std::string file = scratch.write("vertices.gltf", gltf({"{}", "{}"}, fiveImages, {allAttributes, plainAttributes}));
    const std::string obj = scratch.write("coloured.obj", "v 0 0 0 0.5 0.5 0.5\nv 1 0 0 1 0 0\nv 0 1 0 0 0 1\nf 1 2 3\n");
    Assimp::Importer importer;
    // Uses the loader's own flags, so the meshes are processed as they are in a real load. The
    // importer owns the scene.
    const aiScene* scene = importer.ReadFile(file, ModelLoader::importFlags);
    ASSERT_TRUE(scene);
    ASSERT_EQ(scene->mNumMeshes, 2u);

    const MeshData fromFile = importMeshData(*scene->mMeshes[0], file, {true, false});
    EXPECT_EQ(fromFile.colors,
              (std::vector<glm::vec4>{{1, 0, 0, 1}, {0, 1, 0, 0.5f}, {0.25f, 0, 1, 1}}));
    EXPECT_EQ(fromFile.tangents, std::vector<glm::vec4>(3, glm::vec4(0, 1, 0, 1)));
    const MeshData generated = importMeshData(*scene->mMeshes[1], file, {true, false});
    EXPECT_TRUE(generated.colors.empty());
    // u grows along x, so the tangent is (1, 0, 0), and cross((0, 0, 1), (1, 0, 0)) is (0, 1, 0).
    // v grows along y here, so the direction in which it decreases is -y, and w must be -1.
    EXPECT_EQ(generated.tangents, std::vector<glm::vec4>(3, glm::vec4(1, 0, 0, -1)));
    // The file has tangents for this mesh, yet none are returned when the first option is false.
    EXPECT_TRUE(importMeshData(*scene->mMeshes[0], file, {false, false}).tangents.empty());

    // Other formats store colours as shown.
    const aiScene* coloured = importer.ReadFile(obj, ModelLoader::importFlags);
    ASSERT_TRUE(coloured);
    const MeshData decoded = importMeshData(*coloured->mMeshes[0], obj, {false, true});
    ASSERT_EQ(decoded.colors.size(), 3u);
    // 0.5 to the power 2.2 is about 0.218. The next vertex holds just zeros and ones, which the
    // power leaves unchanged, so it can be compared exactly.
    EXPECT_NEAR(decoded.colors[0].r, std::pow(0.5f, 2.2f), 1e-6f);
    EXPECT_EQ(decoded.colors[1], glm::vec4(1, 0, 0, 1));
}

} // namespace
