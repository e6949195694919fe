/*
 * Decodes the Draco-compressed primitive of a glTF cube and compares it with an uncompressed twin,
 * then breaks the compressed model in various ways and checks the refusal text. Each test parses a
 * fixture into a model and passes it to the decoder, which changes that model in place and returns
 * an empty string on success or a reason on failure. After success the ordinary accessors can be
 * read as if the file had never been compressed.
 */
#include "import/DracoPrimitive.h"

#include "GltfFixture.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

using ZarvoLight::DracoPrimitive;

namespace {

const std::string fixtures = "tests/gltf/compressed/";

// Returns a reference into the model, so an edit made through it is what the decoder later reads.
// The extension must already be present, because the map lookup would otherwise insert an empty
// value.
tinygltf::Value::Object& compressionOf(tinygltf::Model& model)
{
    return model.meshes[0].primitives[0].extensions["KHR_draco_mesh_compression"].Get<tinygltf::Value::Object>();
}

} // namespace

// The twin was written from the decoded geometry, so each attribute and the indices
// must read exactly as the twin's, value for value.
TEST(DracoPrimitive, ACompressedPrimitiveReadsAsItsPlainTwin)
{
    tinygltf::Model model = parseGltfFixture(fixtures + "cube-draco.gltf");
    // Stops the test on failure, since the comparisons below need decoded accessors.
    ASSERT_EQ(DracoPrimitive::decode(model), "");
    const tinygltf::Model plain = parseGltfFixture(fixtures + "cube-plain.gltf");
    const tinygltf::Primitive& primitive = model.meshes[0].primitives[0];
    const tinygltf::Primitive& twin = plain.meshes[0].primitives[0];
    for (const char* name : {"POSITION", "NORMAL", "TEXCOORD_0"})
        EXPECT_EQ(accessorFloats(model, primitive.attributes.at(name)), accessorFloats(plain, twin.attributes.at(name)))
            << name;
    EXPECT_EQ(accessorFloats(model, primitive.indices), accessorFloats(plain, twin.indices));
    EXPECT_EQ(primitive.mode, TINYGLTF_MODE_TRIANGLES);
}

TEST(DracoPrimitive, ABrokenPrimitiveRefusesTheFileWithAReasonNamingIt)
{
    using Edit = std::function<void(tinygltf::Model&)>;
    const std::string prefix = "could not decode primitive 0 of mesh 0: ";
    // Each edit breaks one thing. Moving the view to byte 8 of a 208-byte buffer, for example,
    // leaves room for only 200 bytes, fewer than the view claims.
    const struct {
        Edit edit;
        std::string message;
    } cases[] = {
        {[](tinygltf::Model& m) { m.bufferViews[0].byteOffset = 8; },
         "its compressed view lies beyond the 208 bytes of its buffer"},
        {[](tinygltf::Model& m) { m.bufferViews[0].byteLength = 40; },
         "its compressed data does not decode (Failed to decode point attributes.)"},
        {[](tinygltf::Model& m) { compressionOf(m)["bufferView"] = tinygltf::Value(3); },
         "its compressed buffer view does not exist"},
        {[](tinygltf::Model& m) {
             compressionOf(m)["attributes"].Get<tinygltf::Value::Object>()["NORMAL"] = tinygltf::Value(7);
         },
         "its compressed data has no attribute 7 for NORMAL"},
        {[](tinygltf::Model& m) {
             // Adds the name to the extension alone, so the primitive has no accessor to receive
             // it; the NORMAL case above instead keeps a known name and changes its id.
             compressionOf(m)["attributes"].Get<tinygltf::Value::Object>()["COLOR_0"] = tinygltf::Value(1);
         },
         "its compressed attribute COLOR_0 is not one of the primitive's"},
        {[](tinygltf::Model& m) { m.accessors[1].type = TINYGLTF_TYPE_VEC4; },
         "NORMAL has 3 components where its accessor has 4"},
        {[](tinygltf::Model& m) { m.accessors[0].count = 25; }, "POSITION has 24 values where its accessor has 25"},
        {[](tinygltf::Model& m) { m.accessors[3].componentType = TINYGLTF_COMPONENT_TYPE_FLOAT; },
         "its indices' accessor is not of an index type"},
    };
    for (const auto& test : cases) {
        // Parsed anew for each case, so that edits do not add up.
        tinygltf::Model model = parseGltfFixture(fixtures + "cube-draco.gltf");
        test.edit(model);
        EXPECT_EQ(DracoPrimitive::decode(model), prefix + test.message);
    }
}
