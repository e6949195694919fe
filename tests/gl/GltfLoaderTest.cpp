// glTF files through ModelLoader as a user loads them: the importer chosen by content,
// scenes, samplers and texture sets, extensions reported, and broken files refused or
// their broken parts skipped, each with its line.
#include "import/ModelLoader.h"
#include "renderer/MaterialTexture.h"
#include "renderer/MeshBuffer.h"
#include "scene/Material.h"
#include "scene/Mesh.h"
#include "scene/SceneGraph.h"
#include "scene/SceneObject.h"

#include "GlTest.h"
#include "GltfBuilder.h"
#include "LogCapture.h"
#include "ScratchDir.h"

#include <gtest/gtest.h>

#include <glm/gtc/matrix_transform.hpp>

#include <fstream>
#include <functional>
#include <string>
#include <vector>

using namespace ZarvoLight;

namespace {

// A 1 x 1 red PNG.
const std::vector<unsigned char> redPixel = {
    0x89, 0x50, 0x4e, 0x47, 0x0d, 0x0a, 0x1a, 0x0a, 0x00, 0x00, 0x00, 0x0d, 0x49, 0x48, 0x44, 0x52, 0x00, 0x00,
    0x00, 0x01, 0x00, 0x00, 0x00, 0x01, 0x08, 0x02, 0x00, 0x00, 0x00, 0x90, 0x77, 0x53, 0xde, 0x00, 0x00, 0x00,
    0x0c, 0x49, 0x44, 0x41, 0x54, 0x08, 0xd7, 0x63, 0xf8, 0xcf, 0xc0, 0x00, 0x00, 0x03, 0x01, 0x01, 0x00, 0x18,
    0xdd, 0x8d, 0xb0, 0x00, 0x00, 0x00, 0x00, 0x49, 0x45, 0x4e, 0x44, 0xae, 0x42, 0x60, 0x82};

// One triangle with texture coordinates, at a node of the one scene.
GltfBuilder triangle()
{
    // Later tests rely on the numbering made here: accessor 0 is the positions, 1 the texture
    // coordinates, 2 the indices, all used by primitive 0 of mesh 0 at node 0. The buffer holds 66
    // bytes: 36 of positions (3 x 12), 24 of texture coordinates (3 x 8) and 6 of 16-bit indices.
    GltfBuilder builder;
    const int position = builder.floats({0, 0, 0, 1, 0, 0, 0, 1, 0}, "VEC3");
    const int uv = builder.floats({0, 0, 1, 0, 0, 1}, "VEC2");
    builder.meshNode({{"POSITION", position}, {"TEXCOORD_0", uv}}, builder.indices({0, 1, 2}));
    return builder;
}

// Binary mode keeps bytes that look like line ends as they are, and the temporary stream has
// closed by the time this returns, so the file can be loaded at once.
void writeBytes(const std::string& path, const std::vector<unsigned char>& bytes)
{
    std::ofstream(path, std::ios::binary).write(reinterpret_cast<const char*>(bytes.data()),
                                                static_cast<std::streamsize>(bytes.size()));
}

class GltfLoaderTest : public GlTest {
protected:
    void SetUp() override
    {
        // The base set-up has to be called here, since this override hides it.
        GlTest::SetUp();
        ModelLoader::init();
    }

    // Each call swaps in an empty object, so the mesh counts and materials checked after it belong
    // to this file alone, even when the load is refused. Take references into the object again
    // after another load.
    ModelInfo load(const std::string& path, std::optional<std::size_t> scene = std::nullopt)
    {
        object = std::make_shared<SceneObject>(glm::vec3(0.0f), glm::vec3(0.0f), glm::vec3(1.0f));
        return ModelLoader::instance()->loadModel(object, path, {}, scene);
    }

    // GoogleTest makes a new fixture object for each test, so no test sees files that another one
    // wrote, and fixed names such as broken.gltf cannot clash between tests.
    ScratchDir scratch;
    std::shared_ptr<SceneObject> object;
};

} // namespace

// The glTF reader takes a file whatever its name; assimp keeps what is not glTF 2.0.
TEST_F(GltfLoaderTest, TheFileNotItsNameChoosesTheImporter)
{
    const GltfBuilder builder = triangle();
    const ModelInfo text = load(builder.save(scratch.path("model.txt"), "triangle"));
    EXPECT_TRUE(text.imported);
    // A scene without a name is listed by its number.
    EXPECT_EQ(text.scenes, (std::vector<std::string>{"Scene 0"}));
    EXPECT_EQ(text.triangles, 1u);
    // The binary form under a name that says OBJ: a choice by extension would hand it to the wrong
    // importer.
    writeBytes(scratch.path("model.obj"), builder.glb());
    const ModelInfo binary = load(scratch.path("model.obj"));
    EXPECT_TRUE(binary.imported);
    EXPECT_EQ(binary.triangles, 1u);
    EXPECT_EQ(binary.scenes.size(), 1u);
    // An OBJ named .gltf is still an OBJ.
    const ModelInfo obj = load(scratch.write("mesh.gltf", "v 0 0 0\nv 1 0 0\nv 0 1 0\nf 1 2 3\n"));
    EXPECT_TRUE(obj.imported);
    // The list of scenes is filled for glTF files only, so an empty one shows that the other
    // importer took the file.
    EXPECT_TRUE(obj.scenes.empty());
}

TEST_F(GltfLoaderTest, TheDefaultSceneIsShownAndAnotherCanBeAsked)
{
    GltfBuilder builder = triangle();
    // This becomes node 1 and has no mesh. The second scene holds it alone, which is why showing
    // that scene gives 0 instances.
    builder.document["nodes"].push_back({{"name", "lone"}});
    builder.document["scenes"] = {{{"name", "first"}, {"nodes", {0}}}, {{"name", "second"}, {"nodes", {1}}}};
    builder.document["scene"] = 1;
    const std::string path = builder.save(scratch.path("scenes.gltf"), "two-scenes");
    const ModelInfo shown = load(path);
    EXPECT_EQ(shown.scenes, (std::vector<std::string>{"first", "second"}));
    EXPECT_EQ(shown.scene, 1u);
    EXPECT_EQ(shown.instances, 0u);
    // Node 1 of the file is node 0 of the graph, because the graph holds the nodes of the shown
    // scene and numbers them afresh.
    EXPECT_EQ(object->getSceneGraph()->getNodes().at(0).name, "lone");
    // An explicit 0 is a request for the first scene and must not be taken for "none given", which
    // would show scene 1.
    const ModelInfo asked = load(path, 0);
    EXPECT_EQ(asked.scene, 0u);
    EXPECT_EQ(asked.triangles, 1u);
    LogCapture log;
    // A number past the last scene does not refuse the file: the default scene is shown and a line
    // says so.
    EXPECT_EQ(load(path, 5).scene, 1u);
    EXPECT_TRUE(log.contains("No scene 5 in " + path + ": it has 2; showing its default scene"));
}

// Each slot keeps its texture's sampler, its own set of texture coordinates and its
// KHR_texture_transform; a texture without a sampler repeats and filters trilinearly.
TEST_F(GltfLoaderTest, TextureSlotsKeepTheirSamplerUvSetAndTransform)
{
    GltfBuilder builder = triangle();
    // The image lies in a buffer view, so the test needs no image file beside the model.
    builder.document["images"] = {{{"bufferView", builder.view(redPixel)}, {"mimeType", "image/png"}}};
    // glTF uses OpenGL's enum values: 33071 is GL_CLAMP_TO_EDGE, 33648 GL_MIRRORED_REPEAT, 9728
    // GL_NEAREST, 9984 GL_NEAREST_MIPMAP_NEAREST and 9729 GL_LINEAR.
    builder.document["samplers"] = {{{"wrapS", 33071}, {"wrapT", 33648}, {"magFilter", 9728}, {"minFilter", 9984}},
                                    {{"minFilter", 9729}}};
    // Three textures share one image: the first has the full sampler, the second has none, and the
    // third has one that sets the minifying filter alone.
    builder.document["textures"] = {{{"source", 0}, {"sampler", 0}}, {{"source", 0}}, {{"source", 0}, {"sampler", 1}}};
    builder.document["extensionsUsed"] = {"KHR_texture_transform"};
    // The transform's own texCoord overrides the one on the texture reference. They differ here, 0
    // against 1, so the test can tell which of them wins.
    nlohmann::json transform = {{"offset", {0.5, 0.25}}, {"rotation", 1.5}, {"scale", {2, 3}}, {"texCoord", 0}};
    builder.document["materials"] = {
        {{"pbrMetallicRoughness",
          {{"baseColorTexture", {{"index", 0}, {"texCoord", 1}, {"extensions", {{"KHR_texture_transform", transform}}}}},
           {"metallicRoughnessTexture", {{"index", 1}}}}},
         {"emissiveTexture", {{"index", 2}}}}};
    builder.document["meshes"][0]["primitives"][0]["material"] = 0;
    // The base colour refers to set 1, so the primitive is given one.
    builder.document["meshes"][0]["primitives"][0]["attributes"]["TEXCOORD_1"] =
        builder.floats({0, 0, 1, 0, 0, 1}, "VEC2");
    const ModelInfo info = load(builder.save(scratch.path("sampled.gltf"), "sampled"));
    ASSERT_EQ(info.meshes, 1u);
    const PbrParameters& pbr = object->getMesh(0)->getMaterial()->pbr;
    const TextureSlot& slot = pbr.baseColorMap;
    ASSERT_TRUE(slot.isLoaded());
    EXPECT_EQ(slot.sampler.wrapS, TextureWrap::clampToEdge);
    EXPECT_EQ(slot.sampler.wrapT, TextureWrap::mirroredRepeat);
    EXPECT_EQ(slot.sampler.magFilter, TextureFilter::nearest);
    // 9984 packs two settings into one value; the slot holds them apart, as a filter within a
    // level and a mode between levels.
    EXPECT_EQ(slot.sampler.minFilter, TextureFilter::nearest);
    EXPECT_EQ(slot.sampler.mipmapMode, MipmapMode::nearest);
    EXPECT_EQ(slot.texCoord, 1);
    EXPECT_EQ(slot.transform.offset, glm::vec2(0.5f, 0.25f));
    EXPECT_FLOAT_EQ(slot.transform.rotation, 1.5f);
    EXPECT_EQ(slot.transform.scale, glm::vec2(2.0f, 3.0f));
    EXPECT_EQ(slot.transform.texCoord, 0);
    // The slot keeps both numbers, 1 from the reference and 0 from the transform, and uvSet()
    // settles on the transform's.
    EXPECT_EQ(slot.uvSet(), 0);
    // One image, sampled two ways.
    EXPECT_EQ(pbr.metallicRoughnessMap.texture, slot.texture);
    EXPECT_TRUE(pbr.metallicRoughnessMap.sampler.isDefault());
    EXPECT_TRUE(pbr.metallicRoughnessMap.transform.isIdentity());
    EXPECT_EQ(pbr.emissiveMap.sampler.minFilter, TextureFilter::linear);
    // 9729 is a filter without mipmaps, so the mode is none and not the trilinear default.
    EXPECT_EQ(pbr.emissiveMap.sampler.mipmapMode, MipmapMode::none);
    EXPECT_TRUE(info.extensionsNotShown.empty());
}

// A VEC3 colour has alpha 1; the second set of texture coordinates reaches its buffer.
TEST_F(GltfLoaderTest, ColoursOfThreeComponentsAreOpaqueAndTheSecondUvSetIsUploaded)
{
    GltfBuilder builder = triangle();
    builder.document["meshes"][0]["primitives"][0]["attributes"]["COLOR_0"] =
        builder.floats({1, 0, 0, 0, 1, 0, 0, 0, 1}, "VEC3");
    builder.document["meshes"][0]["primitives"][0]["attributes"]["TEXCOORD_1"] =
        builder.floats({0.5f, 0.5f, 1, 1, 0, 0}, "VEC2");
    const ModelInfo info = load(builder.save(scratch.path("colours.gltf"), "colours"));
    ASSERT_EQ(info.meshes, 1u);
    const auto& buffer = object->getMesh(0)->getBuffer();
    EXPECT_TRUE(buffer->hasColors());
    EXPECT_TRUE(buffer->hasTexCoords1());
    // Attribute state belongs to the vertex array, so it must be bound for the queries below to
    // describe this mesh.
    glBindVertexArray(buffer->getVertexArray());
    GLint bound = 0;
    // Asks which buffer feeds the attribute, so the test reads what the shader would read without
    // knowing how the mesh stores its buffers.
    glGetVertexAttribiv(MeshBuffer::colorLocation, GL_VERTEX_ATTRIB_ARRAY_BUFFER_BINDING, &bound);
    glBindBuffer(GL_ARRAY_BUFFER, static_cast<GLuint>(bound));
    std::vector<glm::vec4> colors(3);
    // Reads three tightly packed vec4s, 48 bytes, though the file gave three floats a vertex. The
    // second colour, (0, 1, 0), must come back as (0, 1, 0, 1); colours uploaded without the added
    // alpha would be out of step from the second vertex on.
    glGetBufferSubData(GL_ARRAY_BUFFER, 0, sizeof(glm::vec4) * 3, colors.data());
    EXPECT_EQ(colors[1], glm::vec4(0, 1, 0, 1));
    glGetVertexAttribiv(MeshBuffer::texCoord1Location, GL_VERTEX_ATTRIB_ARRAY_BUFFER_BINDING, &bound);
    glBindBuffer(GL_ARRAY_BUFFER, static_cast<GLuint>(bound));
    std::vector<glm::vec2> uv1(3);
    glGetBufferSubData(GL_ARRAY_BUFFER, 0, sizeof(glm::vec2) * 3, uv1.data());
    EXPECT_EQ(uv1[0], glm::vec2(0.5f, 0.5f));
    // The bindings are cleared so that later GL calls do not change this mesh's state by accident.
    glBindBuffer(GL_ARRAY_BUFFER, 0);
    glBindVertexArray(0);
}

TEST_F(GltfLoaderTest, AnExtensionOnlyUsedIsNamedOnceAndOneRequiredRefusesTheFile)
{
    GltfBuilder builder = triangle();
    // Quantization is listed as used as well but must not be reported, so the expected list holds
    // iridescence alone.
    builder.document["extensionsUsed"] = {"KHR_materials_iridescence", "KHR_mesh_quantization"};
    const std::string used = scratch.write("used.gltf", builder.gltf());
    LogCapture log;
    const ModelInfo shown = load(used);
    EXPECT_TRUE(shown.imported);
    EXPECT_EQ(shown.extensionsNotShown, (std::vector<std::string>{"KHR_materials_iridescence"}));
    EXPECT_TRUE(log.contains(used + " uses the glTF extension KHR_materials_iridescence, which is not shown"));
    // The same document now also requires the extension, so the only difference between the two
    // files is whether it may be ignored.
    builder.document["extensionsRequired"] = {"KHR_materials_iridescence"};
    const std::string required = scratch.write("required.gltf", builder.gltf());
    const ModelInfo refused = load(required);
    EXPECT_FALSE(refused.imported);
    // A refused file leaves the new object without meshes.
    EXPECT_EQ(object->getMeshCount(), 0u);
    EXPECT_TRUE(log.contains("Failed to load glTF file " + required +
                             ": it requires the extension KHR_materials_iridescence, which the engine does not "
                             "support"));
}

namespace {

// One way to break the triangle file: the edit to make, the log line it must give and whether the
// whole file is turned away. In the expected line, {} stands for the path, which is known only
// once the file has been written.
struct BrokenFile {
    const char* what;
    std::function<void(GltfBuilder&)> breakIt;
    // After the file's path.
    std::string line;
    // False means that the broken part is left out and the load still counts as imported, even if
    // that part was the only triangle.
    bool refused;
};

} // namespace

// Each broken file is refused, or its broken part skipped, with one line that names the
// file and the object; nothing is read out of bounds (the sanitizer build checks).
TEST_F(GltfLoaderTest, ABrokenFileIsRefusedOrItsBrokenPartSkippedWithItsLine)
{
    // The numbers in the lines follow from the triangle. Four positions need 48 bytes where the
    // view has 36; index 7 is past the last vertex, 2; a view of 4000 bytes passes the end of the
    // 66-byte buffer. The empty brackets in "mesh 0 ()" are the name of a mesh that has none.
    const std::vector<BrokenFile> cases = {
        {"an accessor past its view",
         [](GltfBuilder& b) { b.document["accessors"][0]["count"] = 4; },
         "Skipped primitive 0 of mesh 0 () of {}: its POSITION accessor 0 needs 4 elements from byte 0 of buffer "
         "view 0, which has 36 bytes",
         false},
        {"an index past the vertices",
         [](GltfBuilder& b) { b.document["accessors"][2]["bufferView"] = b.view(GltfBuilder::bytesOf<std::uint16_t>({0, 1, 7})); },
         "Skipped primitive 0 of mesh 0 () of {}: its indices accessor 2 names vertex 7 of 3", false},
        {"attributes of different counts",
         [](GltfBuilder& b) {
             // Three floats make one VEC3, so there is a single normal for three vertices.
             b.document["meshes"][0]["primitives"][0]["attributes"]["NORMAL"] = b.floats({0, 0, 1}, "VEC3");
         },
         "Skipped primitive 0 of mesh 0 () of {}: its NORMAL has 1 elements for 3 vertices", false},
        {"a view past its buffer",
         [](GltfBuilder& b) { b.document["bufferViews"][0]["byteLength"] = 4000; },
         "Skipped primitive 0 of mesh 0 () of {}: its POSITION accessor 0 reads buffer view 0, which ends past "
         "its buffer's 66 bytes",
         false},
        {"a missing buffer file",
         [](GltfBuilder& b) { b.document["buffers"] = {{{"uri", "missing.bin"}, {"byteLength", 68}}}; },
         "Failed to load glTF file {}: File not found : missing.bin", true},
        {"a mesh the file lacks", [](GltfBuilder& b) { b.document["nodes"][0]["mesh"] = 3; },
         "Skipped mesh 3 of node 0 of {}: the file has 1 meshes", false},
        {"a node in a cycle", [](GltfBuilder& b) { b.document["nodes"][0]["children"] = {0}; },
         "Skipped node 0 of {}: it is met twice in the scene's hierarchy", false},
    };
    // Every case starts from a new triangle, so the breaks do not add up and each line has one
    // cause.
    for (const BrokenFile& c : cases) {
        GltfBuilder broken = triangle();
        c.breakIt(broken);
        // A case that sets its own buffers needs them in the written text, so they replace the
        // ones that gltf() produced. The document has a "buffers" entry only if the case made it;
        // otherwise the text keeps the real data.
        nlohmann::json text = nlohmann::json::parse(broken.gltf());
        if (broken.document.contains("buffers"))
            text["buffers"] = broken.document["buffers"];
        const std::string path = scratch.write("broken.gltf", text.dump());
        LogCapture log;
        const ModelInfo info = load(path);
        // Works on a copy, as the cases are const. Each expected line holds {} once, and the two
        // characters give way to the path.
        std::string line = c.line;
        line.replace(line.find("{}"), 2, path);
        // On failure the captured lines are printed, so a changed wording can be told from a
        // missing line.
        EXPECT_TRUE(log.contains(line)) << c.what << "\n" << ::testing::PrintToString(log.messages());
        EXPECT_EQ(info.imported, !c.refused) << c.what;
    }
}

TEST_F(GltfLoaderTest, JsonThatDoesNotParseIsRefusedWithTheParsersReason)
{
    // The array and the outer object are left open, so the parser meets the end of the text too
    // early.
    const std::string path = scratch.write("bad.gltf", "{\"asset\": {\"version\": \"2.0\"}, \"nodes\": [");
    LogCapture log;
    const ModelInfo info = load(path);
    EXPECT_FALSE(info.imported);
    // Calling back() on an empty vector is undefined, so the test stops here if nothing was
    // logged.
    ASSERT_FALSE(log.messages().empty());
    // rfind with position 0 can match only at the start, so this checks the prefix. The rest is
    // the parser's own wording and is left open.
    EXPECT_EQ(log.messages().back().rfind("Failed to load glTF file " + path + ": ", 0), 0u) << log.messages().back();
}

TEST_F(GltfLoaderTest, AMissingImageFileIsListedAndItsMaterialShowsItsFactor)
{
    GltfBuilder builder = triangle();
    // A URI writes a space as %20. The list of missing textures keeps the spelling of the file,
    // while the path looked up on disk, and named in the log, has the space.
    builder.document["images"] = {{{"uri", "no%20such.png"}}};
    builder.document["textures"] = {{{"source", 0}}};
    builder.document["materials"] = {{{"pbrMetallicRoughness", {{"baseColorTexture", {{"index", 0}}}}}}};
    builder.document["meshes"][0]["primitives"][0]["material"] = 0;
    const std::string path = scratch.write("unseen.gltf", builder.gltf());
    LogCapture log;
    const ModelInfo info = load(path);
    EXPECT_EQ(info.texturesMissing, (std::vector<std::string>{"no%20such.png"}));
    EXPECT_TRUE(log.contains("Failed to load texture at path: " + scratch.path("no such.png")));
    // The slot stays unloaded, which leaves the material with its colour factor alone.
    EXPECT_FALSE(object->getMesh(0)->getMaterial()->pbr.baseColorMap.isLoaded());
}

TEST_F(GltfLoaderTest, PointsLinesAndAttributesNotShownAreNamedInOneLineEach)
{
    GltfBuilder builder = triangle();
    // Builds three primitives from one. The first copy stays a triangle list, since glTF takes a
    // primitive without a mode as triangles. The original then becomes points (mode 0), and a copy
    // of that becomes lines (mode 1). So the drawn one is primitive 1, between the two that are
    // skipped.
    builder.document["meshes"][0]["primitives"].push_back(builder.document["meshes"][0]["primitives"][0]);
    builder.document["meshes"][0]["primitives"][0]["mode"] = 0;
    builder.document["meshes"][0]["primitives"].push_back(builder.document["meshes"][0]["primitives"][0]);
    builder.document["meshes"][0]["primitives"][2]["mode"] = 1;
    // The second set of coordinates is supported and the third is not, so the expected line names
    // TEXCOORD_2 and leaves TEXCOORD_1 out.
    for (const char* name : {"TEXCOORD_1", "TEXCOORD_2"})
        builder.document["meshes"][0]["primitives"][1]["attributes"][name] =
            builder.document["meshes"][0]["primitives"][1]["attributes"]["TEXCOORD_0"];
    // glTF reserves a leading underscore for attributes of an application's own; the expected line
    // does not name this one.
    builder.document["meshes"][0]["primitives"][1]["attributes"]["_TEMPERATURE"] = 0;
    const std::string path = builder.save(scratch.path("points.gltf"), "points-and-lines");
    LogCapture log;
    const ModelInfo info = load(path);
    EXPECT_EQ(info.meshes, 1u);
    // The points and the lines are counted together in one line, not reported one by one.
    EXPECT_TRUE(log.contains("Skipped 2 of the meshes of " + path + ": points and lines are not drawn"));
    EXPECT_TRUE(log.contains(path + " has vertex attributes that are not shown: TEXCOORD_2"));
}

// The material extensions reach the material, their textures as slots like the core
// maps', and none of them is reported as not shown.
TEST_F(GltfLoaderTest, MaterialExtensionsAreReadIntoTheMaterial)
{
    GltfBuilder builder = triangle();
    builder.document["images"] = {{{"bufferView", builder.view(redPixel)}, {"mimeType", "image/png"}}};
    // A wrap that is not the default shows that the clearcoat map carries the sampler of its
    // texture, as a core map does.
    builder.document["samplers"] = {{{"wrapS", 33071}}};
    builder.document["textures"] = {{{"source", 0}, {"sampler", 0}}};
    const std::vector<std::string> used = {"KHR_materials_clearcoat", "KHR_materials_emissive_strength",
                                           "KHR_materials_ior",       "KHR_materials_sheen",
                                           "KHR_materials_specular",  "KHR_materials_transmission",
                                           "KHR_materials_volume"};
    builder.document["extensionsUsed"] = used;
    // The extension values differ from the defaults glTF gives them, for example an index of
    // refraction of 1.4 against 1.5 and an emissive strength of 5 against 1, so a value that was
    // never read cannot pass for one that was.
    builder.document["materials"] = {
        {{"emissiveFactor", {1.0, 1.0, 1.0}},
         {"extensions",
          {{"KHR_materials_clearcoat", {{"clearcoatFactor", 0.5}, {"clearcoatTexture", {{"index", 0}}}}},
           {"KHR_materials_emissive_strength", {{"emissiveStrength", 5.0}}},
           {"KHR_materials_ior", {{"ior", 1.4}}},
           {"KHR_materials_sheen", {{"sheenColorFactor", {1.0, 0.5, 0.0}}}},
           {"KHR_materials_specular", {{"specularFactor", 0.25}}},
           {"KHR_materials_transmission", {{"transmissionFactor", 1.0}}},
           {"KHR_materials_volume", {{"thicknessFactor", 0.5}, {"attenuationDistance", 2.0}}}}}}};
    builder.document["meshes"][0]["primitives"][0]["material"] = 0;
    const ModelInfo info = load(builder.save(scratch.path("extended.gltf"), "extended"));
    ASSERT_EQ(info.meshes, 1u);
    const PbrParameters& pbr = object->getMesh(0)->getMaterial()->pbr;
    // These parts exist only if their extension was read, so the test stops here before it
    // dereferences an absent one.
    ASSERT_TRUE(pbr.clearcoat && pbr.sheen && pbr.specular && pbr.transmission && pbr.volume);
    EXPECT_FLOAT_EQ(pbr.clearcoat->factor, 0.5f);
    EXPECT_TRUE(pbr.clearcoat->map.isLoaded());
    EXPECT_EQ(pbr.clearcoat->map.sampler.wrapS, TextureWrap::clampToEdge);
    EXPECT_FLOAT_EQ(pbr.emissiveStrength, 5.0f);
    EXPECT_FLOAT_EQ(pbr.ior, 1.4f);
    EXPECT_EQ(pbr.sheen->colorFactor, glm::vec3(1.0f, 0.5f, 0.0f));
    EXPECT_FLOAT_EQ(pbr.specular->factor, 0.25f);
    EXPECT_FLOAT_EQ(pbr.transmission->factor, 1.0f);
    EXPECT_FLOAT_EQ(pbr.volume->thicknessFactor, 0.5f);
    EXPECT_FLOAT_EQ(pbr.volume->attenuationDistance, 2.0f);
    EXPECT_TRUE(info.extensionsNotShown.empty());
}

// Joints land on their nodes with the skin's inverse bind matrices as offsets, and the
// node's morph weights win over the mesh's.
TEST_F(GltfLoaderTest, SkinsBindTheirJointsAndANodesMorphWeightsWinOverItsMeshs)
{
    GltfBuilder builder = triangle();
    auto& primitive = builder.document["meshes"][0]["primitives"][0];
    // Four joint numbers a vertex, in single bytes. With the weights below, vertex 0 is shared
    // half and half by joints 0 and 1, while vertices 1 and 2 follow joint 1 alone.
    const int joints = builder.accessor(builder.view(GltfBuilder::bytesOf<std::uint8_t>({0, 1, 0, 0, 1, 0, 0, 0, 1, 0, 0, 0})),
                                        GltfBuilder::unsignedByteType, "VEC4", 3);
    primitive["attributes"]["JOINTS_0"] = joints;
    primitive["attributes"]["WEIGHTS_0"] = builder.floats({0.5f, 0.5f, 0, 0, 1, 0, 0, 0, 1, 0, 0, 0}, "VEC4");
    // A target stores displacements from the base positions: the first moves every vertex by 1
    // along z, the second by 1 along y. The names given below follow the same order.
    primitive["targets"] = {{{"POSITION", builder.floats({0, 0, 1, 0, 0, 1, 0, 0, 1}, "VEC3")}},
                            {{"POSITION", builder.floats({0, 1, 0, 0, 1, 0, 0, 1, 0}, "VEC3")}}};
    builder.document["meshes"][0]["weights"] = {0.25, 0.75};
    builder.document["meshes"][0]["extras"] = {{"targetNames", {"forward", "up"}}};
    // Each matrix undoes its joint's place in the world. The hip stands at (0, 1, 0), and the
    // knee, its child, at (0, 1, 0) + (2, -1, 0) = (2, 0, 0), which gives translations of (0, -1,
    // 0) and (-2, 0, 0).
    const glm::mat4 inverse0 = glm::translate(glm::mat4(1.0f), glm::vec3(0, -1, 0));
    const glm::mat4 inverse1 = glm::translate(glm::mat4(1.0f), glm::vec3(-2, 0, 0));
    std::vector<float> matrices;
    // Both glm and glTF store matrices by column, so k / 4 is the column and k % 4 the row. For
    // the hip, k = 13 picks column 3, row 1, which is the -1.
    for (const glm::mat4& m : {inverse0, inverse1})
        for (int k = 0; k < 16; ++k)
            matrices.push_back(m[k / 4][k % 4]);
    const int inverses = builder.floats(matrices, "MAT4");
    builder.document["nodes"][0]["skin"] = 0;
    // The mesh asks for 0.25 and 0.75 and its node for 1 and 0, so the weights found at the end
    // show whose were used.
    builder.document["nodes"][0]["weights"] = {1.0, 0.0};
    builder.document["nodes"].push_back({{"name", "hip"}, {"translation", {0, 1, 0}}, {"children", {2}}});
    builder.document["nodes"].push_back({{"name", "knee"}, {"translation", {2, -1, 0}}});
    // Joint numbers count within this list, not among the nodes: joint 0 is node 1, the hip, and
    // joint 1 is node 2, the knee.
    builder.document["skins"] = {{{"joints", {1, 2}}, {"inverseBindMatrices", inverses}}};
    // The hip has to be in the scene for its joints to reach the graph. The knee comes along as
    // its child; listed here too, it would be met twice.
    builder.document["scenes"][0]["nodes"] = {0, 1};
    const ModelInfo info = load(builder.save(scratch.path("skinned.gltf"), "skinned-morphed"));
    ASSERT_EQ(info.meshes, 1u);
    EXPECT_EQ(info.bones, 2u);
    EXPECT_EQ(info.morphTargets, 2u);
    const Mesh& mesh = *object->getMesh(0);
    const SceneGraph& graph = *object->getSceneGraph();
    ASSERT_EQ(mesh.getBones().size(), 2u);
    // A bone refers to a node of the graph, whose numbers need not be the file's, so the joints
    // are recognised by name.
    EXPECT_EQ(graph.getNodes()[mesh.getBones()[0].node].name, "hip");
    EXPECT_EQ(graph.getNodes()[mesh.getBones()[1].node].name, "knee");
    // The offsets are compared exactly, so a transposed matrix or a swapped pair of joints would
    // fail.
    EXPECT_EQ(mesh.getBones()[0].offset, inverse0);
    EXPECT_EQ(mesh.getBones()[1].offset, inverse1);
    EXPECT_EQ(mesh.getMorphWeights(), (std::vector<float>{1.0f, 0.0f}));
}
