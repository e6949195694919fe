// What glTF files bring beyond the core through ModelLoader, as a user loads them:
// compressed geometry (meshopt, Draco), WebP images, lights, cameras and material
// variants, each from a fixture of our own (tests/gltf), and broken compressed data
// refused with its line.
#include "import/ModelLoader.h"
#include "renderer/MaterialTexture.h"
#include "scene/Material.h"
#include "scene/MaterialVariants.h"
#include "scene/Mesh.h"
#include "scene/SceneGraph.h"
#include "scene/SceneObject.h"

#include "GlTest.h"
#include "LogCapture.h"
#include "ScratchDir.h"

#include <glm/gtc/constants.hpp>
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

using namespace ZarvoLight;

namespace {

const std::string fixtures = "tests/gltf/";

class GltfExtrasTest : public GlTest {
protected:
    void SetUp() override
    {
        // An override replaces the base set-up, so it is called by hand, and before the loader is
        // initialised.
        GlTest::SetUp();
        ModelLoader::init();
    }

    // Puts a new object in place for each load, so nothing of an earlier file can pass for the
    // result of this one. References taken from the previous object's graph or meshes may dangle
    // afterwards; the returned ModelInfo is a value and stays usable. Without a scene number the
    // choice is left to the loader.
    ModelInfo load(const std::string& path, std::optional<std::size_t> scene = std::nullopt)
    {
        object = std::make_shared<SceneObject>(glm::vec3(0.0f), glm::vec3(0.0f), glm::vec3(1.0f));
        return ModelLoader::instance()->loadModel(object, path, {}, scene);
    }

    // Reads the graph of the latest load, so it may be called only after a load that made one.
    const SceneGraph& graph() const { return *object->getSceneGraph(); }

    std::shared_ptr<SceneObject> object;
};

// Every pixel of the base colour map of the first mesh's material, as RGBA bytes.
std::vector<glm::u8vec4> baseColorTexels(const SceneObject& object)
{
    // A material without a base colour map gives an empty list, so the caller's size check fails
    // instead of a null texture being read.
    const auto& texture = object.getMesh(0)->getMaterial()->pbr.baseColorMap.texture;
    if (!texture)
        return {};
    glBindTexture(GL_TEXTURE_2D, texture->getId());
    GLint width = 0;
    GLint height = 0;
    glGetTexLevelParameteriv(GL_TEXTURE_2D, 0, GL_TEXTURE_WIDTH, &width);
    glGetTexLevelParameteriv(GL_TEXTURE_2D, 0, GL_TEXTURE_HEIGHT, &height);
    // Four bytes a texel keep every row a multiple of four bytes, which fits OpenGL's default pack
    // alignment, so the rows arrive without padding.
    std::vector<glm::u8vec4> texels(static_cast<std::size_t>(width * height));
    glGetTexImage(GL_TEXTURE_2D, 0, GL_RGBA, GL_UNSIGNED_BYTE, texels.data());
    glBindTexture(GL_TEXTURE_2D, 0);
    return texels;
}

} // namespace

// Each compressed file holds what its plain twin holds: the same triangles in the same
// bounds.
TEST_F(GltfExtrasTest, ACompressedFileLoadsAsItsPlainTwin)
{
    const struct {
        const char* compressed;
        const char* plain;
    } cases[] = {
        {"compressed/sample-meshopt.glb", "compressed/sample-plain.gltf"},
        {"compressed/sample-meshopt-filters.gltf", "compressed/sample-plain.gltf"},
        {"compressed/cube-draco.gltf", "compressed/cube-plain.gltf"},
    };
    for (const auto& test : cases) {
        SCOPED_TRACE(test.compressed);
        // Capture starts before the compressed load and is checked before the plain one, so a
        // warning about the twin cannot count against the compressed file.
        const LogCapture log(spdlog::level::warn);
        const ModelInfo compressed = load(fixtures + test.compressed);
        ASSERT_TRUE(compressed.imported) << compressed.failure;
        EXPECT_TRUE(compressed.extensionsNotShown.empty());
        EXPECT_TRUE(log.messages().empty());
        const ModelInfo plain = load(fixtures + test.plain);
        EXPECT_EQ(compressed.triangles, plain.triangles);
        // The bounds are compared exactly, so the decoded extremes must equal the plain file's to
        // the last bit.
        EXPECT_EQ(compressed.bounds.min, plain.bounds.min);
        EXPECT_EQ(compressed.bounds.max, plain.bounds.max);
    }
}

TEST_F(GltfExtrasTest, BrokenCompressedDataRefusesTheFileWithOneLine)
{
    const ScratchDir scratch;
    // The compressed bytes turned to zeros in the binary file.
    const struct {
        const char* gltf;
        const char* bin;
        std::string reason;
    } cases[] = {
        {"sample-meshopt.gltf", "sample-meshopt.bin",
         "could not decode buffer view 0: its ATTRIBUTES data does not decode"},
        {"cube-draco.gltf", "cube-draco.bin",
         "could not decode primitive 0 of mesh 0: its compressed data does not decode (Not a Draco file.)"},
    };
    for (const auto& test : cases) {
        SCOPED_TRACE(test.gltf);
        const std::filesystem::path folder = fixtures + "compressed/";
        // The JSON is copied unchanged and the binary keeps its length, so sizes and offsets still
        // agree and the failure comes from decoding the bytes.
        std::filesystem::copy_file(folder / test.gltf, scratch.path() / test.gltf);
        std::ifstream source(folder / test.bin, std::ios::binary);
        std::vector<char> bytes{std::istreambuf_iterator<char>(source), std::istreambuf_iterator<char>()};
        std::fill(bytes.begin(), bytes.end(), '\0');
        // The stream is a temporary that closes at the end of the statement, so the bytes are on
        // disk before the load reads them.
        std::ofstream(scratch.path(test.bin), std::ios::binary)
            .write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
        const LogCapture log(spdlog::level::warn);
        const ModelInfo info = load(scratch.path(test.gltf));
        EXPECT_FALSE(info.imported);
        EXPECT_EQ(info.failure, test.reason);
        // The whole list is compared, so a second warning about the same failure would fail the
        // test as well.
        EXPECT_EQ(log.messages(), std::vector<std::string>{"Failed to load glTF file " + scratch.path(test.gltf) +
                                                           ": " + test.reason});
    }
}

// The texture shows the WebP image (a red and blue checkerboard), not the PNG fallback
// (black and white); a file that requires WebP loads too.
TEST_F(GltfExtrasTest, ATextureTakesItsWebpImage)
{
    for (const char* name : {"webp/square-webp.gltf", "webp/square-webp-only.gltf"}) {
        SCOPED_TRACE(name);
        const ModelInfo info = load(fixtures + name);
        ASSERT_TRUE(info.imported) << info.failure;
        EXPECT_TRUE(info.extensionsNotShown.empty());
        ASSERT_EQ(info.texturesFound.size(), 1u);
        // Both the reported file and the uploaded texels are checked: the name shows which image
        // was chosen, the colours show that it was decoded.
        EXPECT_EQ(std::filesystem::path(info.texturesFound[0]).filename(), "checker.webp");
        const std::vector<glm::u8vec4> texels = baseColorTexels(*object);
        // A checkerboard of 16 texels has 8 of each colour. The colours are matched byte for byte,
        // and the blue's alpha of 128 shows that transparency survives the decoding.
        ASSERT_EQ(texels.size(), 16u);
        EXPECT_EQ(std::count(texels.begin(), texels.end(), glm::u8vec4(230, 40, 30, 255)), 8);
        EXPECT_EQ(std::count(texels.begin(), texels.end(), glm::u8vec4(20, 60, 220, 128)), 8);
    }
}

// The room's lights and cameras arrive on the graph as the file states them, at their
// nodes.
TEST_F(GltfExtrasTest, LightsAndCamerasArriveAtTheirNodes)
{
    const ModelInfo info = load(fixtures + "punctual/lit-room.gltf");
    ASSERT_TRUE(info.imported) << info.failure;
    EXPECT_TRUE(info.extensionsNotShown.empty());
    const auto& lights = graph().getLights();
    ASSERT_EQ(lights.size(), 3u);
    EXPECT_EQ(lights[0].type, PunctualLight::Type::point);
    EXPECT_EQ(lights[0].name, "warm lamp");
    EXPECT_EQ(lights[0].intensity, glm::vec3(8.0f, 4.8f, 2.4f));
    EXPECT_EQ(lights[0].range, 8.0f);
    // The fourth column of a world matrix is its translation, so this is where the node stands in
    // the world.
    EXPECT_EQ(glm::vec3(graph().getWorld(lights[0].node)[3]), glm::vec3(1.5f, 2.0f, 1.5f));
    EXPECT_EQ(lights[1].type, PunctualLight::Type::spot);
    EXPECT_FLOAT_EQ(lights[1].innerConeAngle, 0.2f);
    EXPECT_FLOAT_EQ(lights[1].outerConeAngle, 0.45f);
    // A glTF range must be above zero, which leaves 0 free to mean that there is no limit.
    EXPECT_EQ(lights[1].range, 0.0f);
    // The spot's node turns its -z axis towards the block below it.
    const glm::vec3 axis = -glm::vec3(graph().getWorld(lights[1].node)[2]);
    EXPECT_NEAR(glm::dot(glm::normalize(axis), glm::normalize(glm::vec3(1.0f, -1.0f, 0.0f))), 1.0f, 1e-5f);
    EXPECT_EQ(lights[2].type, PunctualLight::Type::directional);
    EXPECT_EQ(lights[2].intensity, glm::vec3(0.8f));

    const auto& cameras = graph().getCameras();
    ASSERT_EQ(cameras.size(), 2u);
    EXPECT_EQ(cameras[0].name, "corner");
    EXPECT_FALSE(cameras[0].orthographic);
    EXPECT_FLOAT_EQ(cameras[0].yfov, 0.8f);
    // A perspective camera in glTF may leave out zfar, which means an infinite projection, and
    // aspectRatio. Infinity and 0 are the values the graph holds for this one.
    EXPECT_EQ(cameras[0].zfar, INFINITY);
    EXPECT_EQ(cameras[0].aspectRatio, 0.0f);
    EXPECT_TRUE(cameras[1].orthographic);
    EXPECT_EQ(cameras[1].ymag, 4.0f);
    EXPECT_EQ(cameras[1].zfar, 20.0f);
}

// Unsound values are made sound, each with its line.
TEST_F(GltfExtrasTest, AnUnsoundLightOrCameraIsMadeSoundOrSkippedWithItsLine)
{
    const ScratchDir scratch;
    std::ifstream source(fixtures + "punctual/lit-room.gltf");
    std::string text{std::istreambuf_iterator<char>(source), std::istreambuf_iterator<char>()};
    // Edits the first match only. If the text is not there, find gives npos and
    // std::string::replace throws, so a changed fixture stops the test instead of leaving it with
    // nothing unsound to load.
    const auto replace = [&text](const std::string& from, const std::string& to) {
        text.replace(text.find(from), from.size(), to);
    };
    // The inner cone of 0.9 now exceeds the outer 0.45, so it is brought to 0.449, just under the
    // outer. The negative intensity becomes 0. A near plane at 0 gives no usable perspective
    // projection, so that camera is dropped.
    replace("\"innerConeAngle\": 0.2", "\"innerConeAngle\": 0.9");
    replace("\"intensity\": 0.8", "\"intensity\": -1");
    replace("\"znear\": 0.1", "\"znear\": 0");
    // The file refers to its buffer by a relative name, so the binary has to lie beside the edited
    // copy.
    std::filesystem::copy_file(fixtures + "punctual/lit-room.bin", scratch.path() / "lit-room.bin");
    const std::string path = scratch.write("lit-room.gltf", text);
    const LogCapture log(spdlog::level::warn);
    ASSERT_TRUE(load(path).imported);
    // The order counts too: the lights are reported before the cameras.
    EXPECT_EQ(log.messages(),
              (std::vector<std::string>{
                  "Light 1 of " + path + " has cone angles 0.9 and 0.45; shown with 0.449 and 0.45, within 0 <= "
                                         "inner < outer <= pi / 2",
                  "Light 2 of " + path + " has a negative intensity; it is left dark",
                  "Skipped camera 0 of " + path + ": its planes or its field of view do not project"}));
    // The dark light keeps its place in the list, while the skipped camera leaves the list one
    // shorter.
    EXPECT_EQ(graph().getLights()[2].intensity, glm::vec3(0.0f));
    EXPECT_EQ(graph().getCameras().size(), 1u);
}

// Selecting a variant gives the left cube its material; none gives back its own. The
// second scene holds the left cube alone.
TEST_F(GltfExtrasTest, MaterialVariantsSwitchAndScenesChoose)
{
    const ModelInfo info = load(fixtures + "variants/variants-and-scenes.gltf");
    ASSERT_TRUE(info.imported) << info.failure;
    EXPECT_EQ(info.scenes, (std::vector<std::string>{"Both", "Left only"}));
    const auto variants = object->getMaterialVariants();
    ASSERT_TRUE(variants);
    EXPECT_EQ(variants->getNames(), (std::vector<std::string>{"Red", "Blue"}));
    // Fetches the material through the mesh on each call, so it sees the one that the latest
    // selection put there. Alpha is dropped.
    const auto colourOf = [this](std::size_t mesh) {
        return glm::vec3(object->getMesh(mesh)->getMaterial()->pbr.baseColorFactor);
    };
    const glm::vec3 white(1.0f);
    const glm::vec3 grey(0.5f);
    EXPECT_EQ(colourOf(0), white);
    EXPECT_TRUE(variants->select(0));
    EXPECT_EQ(colourOf(0), glm::vec3(0.9f, 0.05f, 0.05f));
    // The second mesh keeps its own grey while the first turns red, so a selection touches only
    // the meshes that the variant maps.
    EXPECT_EQ(colourOf(1), grey);
    EXPECT_TRUE(variants->select(1));
    EXPECT_EQ(colourOf(0), glm::vec3(0.05f, 0.1f, 0.9f));
    // With two variants, 2 is one past the end. A refused selection changes nothing, so variant 1
    // stays selected.
    EXPECT_FALSE(variants->select(2));
    EXPECT_EQ(variants->getSelected(), std::optional<std::size_t>(1));
    EXPECT_TRUE(variants->select(std::nullopt));
    EXPECT_EQ(colourOf(0), white);

    // Scene 1 is "Left only", so one instance is placed where the other scene shows both cubes.
    const ModelInfo left = load(fixtures + "variants/variants-and-scenes.gltf", 1);
    EXPECT_EQ(left.scene, 1u);
    EXPECT_EQ(left.instances, 1u);
}
