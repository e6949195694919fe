// The glTF front end's reading, without a GL context: the choice of importer by
// content, the accessor reader over every component type, stride, offset and sparse
// substitution, quantized geometry, and animation samplers against glTF's formulas.
#include "import/GltfAccessor.h"
#include "import/GltfAnimationImport.h"
#include "import/GltfDocument.h"
#include "import/GltfMeshImport.h"
#include "import/ModelFormat.h"
#include "scene/SceneGraph.h"

#include "GltfBuilder.h"
#include "LogCapture.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <string>
#include <vector>

using namespace ZarvoLight;
using Builder = GltfBuilder;

namespace {

// The bytes of the text without a terminating null, as a file on disk would hold them. A text
// built from a plain literal ends at its first null character, so these inputs have none inside.
std::vector<unsigned char> textOf(const std::string& text)
{
    return std::vector<unsigned char>(text.begin(), text.end());
}

// Writes the builder's JSON to memory and reads it back through parseGltf, so the tests work on a
// document that went through the real parser. A failed parse is recorded with its reason and gives
// an empty document. The check is an EXPECT because gtest's ASSERT macros return without a value
// and do not compile in a function that returns one.
GltfDocument parsed(const Builder& builder)
{
    std::string failure;
    auto document = parseGltf(textOf(builder.gltf()), "memory.gltf", failure);
    EXPECT_TRUE(document) << failure;
    return document ? std::move(*document) : GltfDocument{};
}

// One input for isGltf2: `bytes` is the whole content of a file and `gltf2` the answer expected.
// No file name is passed, so the bytes alone decide.
struct FormatCase {
    const char* what;
    std::vector<unsigned char> bytes;
    bool gltf2;
};

} // namespace

TEST(GltfFormat, TheImporterIsChosenByContentNotName)
{
    Builder builder;
    builder.meshNode({{"POSITION", builder.floats({0, 0, 0, 1, 0, 0, 0, 1, 0}, "VEC3")}});
    std::vector<unsigned char> glb1 = builder.glb();
    // A GLB starts with a 4-byte magic, then its version as a little-endian 32-bit number, so byte
    // 4 is the version's low byte. Changing 2 to 1 here leaves the rest of the file as it was, and
    // only the version can explain the different answer.
    glb1[4] = 1;
    // The version's major number decides: "2.1" is taken and "1.0" is not. The byte order mark and
    // the blanks show that the first byte need not be the opening brace. Broken JSON counts as
    // glTF 2 so that the user gets the glTF reader's parse error, while empty input is left to the
    // other importer.
    const std::vector<FormatCase> cases = {
        {"glTF 2.0 JSON", textOf(builder.gltf()), true},
        {"JSON after a byte order mark and blanks", textOf("\xef\xbb\xbf \n{\"asset\": {\"version\": \"2.1\"}}"), true},
        {"a GLB of version 2", builder.glb(), true},
        {"a GLB of version 1", glb1, false},
        {"glTF 1.0 JSON", textOf(R"({"asset": {"version": "1.0"}, "scene": "s"})"), false},
        {"JSON without an asset", textOf(R"({"meshes": []})"), false},
        {"JSON that does not parse, which the glTF reader explains", textOf("{\"asset\": "), true},
        {"an OBJ file", textOf("v 0 0 0\nv 1 0 0\nv 0 1 0\nf 1 2 3\n"), false},
        {"nothing", {}, false},
    };
    for (const FormatCase& c : cases)
        EXPECT_EQ(isGltf2(c.bytes), c.gltf2) << c.what;
}

namespace {

// One accessor over one buffer view. `stride` belongs to the view and `offset` to the accessor,
// and a stride of 0 is used where elements follow one another directly. `expected` lists the
// components of the elements in a row, so its size is `count` times the components of `type`.
struct AccessorCase {
    const char* what;
    std::vector<unsigned char> bytes;
    int componentType;
    const char* type;
    std::size_t count;
    bool normalized;
    std::size_t stride;
    std::size_t offset;
    std::vector<float> expected;
};

// The type has to be written at the call, as in raw<std::int8_t>({1, 2}). Left to deduction, the
// literals would be ints and take four bytes each. A literal that does not fit the type does not
// compile, since braces forbid narrowing.
template <typename Value>
std::vector<unsigned char> raw(std::initializer_list<Value> values)
{
    return Builder::bytesOf(std::vector<Value>(values));
}

} // namespace

// The values glTF's accessor table defines for each component type, normalized or not,
// with strides, offsets and the column padding of small matrices.
TEST(GltfAccessor, EveryComponentTypeReadsAsGltfDefinesIt)
{
    // A normalized signed value is divided by its type's largest value and held at -1: -128 / 127
    // would be about -1.008 and reads as -1. An unsigned byte of 51 reads as 51 / 255 = 0.2. The
    // 9s and 99s are filler that must not turn up in the result. With stride 16 and offset 4, the
    // two elements start at bytes 4 and 20, which skips the 9s at bytes 0, 16 and 32.
    const std::vector<AccessorCase> cases = {
        {"signed bytes, normalized", raw<std::int8_t>({-128, 127, 0, -64}), Builder::byteType, "VEC2", 2, true, 0,
         0, {-1.0f, 1.0f, 0.0f, -64.0f / 127.0f}},
        {"signed bytes", raw<std::int8_t>({-128, 127}), Builder::byteType, "VEC2", 1, false, 0, 0, {-128, 127}},
        {"unsigned bytes, normalized", raw<std::uint8_t>({0, 255, 51, 0}), Builder::unsignedByteType, "SCALAR", 3,
         true, 0, 0, {0.0f, 1.0f, 0.2f}},
        {"unsigned bytes", raw<std::uint8_t>({200, 7, 0, 0}), Builder::unsignedByteType, "VEC2", 1, false, 0, 0,
         {200, 7}},
        {"signed shorts, normalized", raw<std::int16_t>({-32768, 32767, 16384, 0}), Builder::shortType, "SCALAR", 3,
         true, 0, 0, {-1.0f, 1.0f, 16384.0f / 32767.0f}},
        {"signed shorts", raw<std::int16_t>({-300, 300}), Builder::shortType, "VEC2", 1, false, 0, 0, {-300, 300}},
        {"unsigned shorts, normalized", raw<std::uint16_t>({65535, 0}), Builder::unsignedShortType, "VEC2", 1, true,
         0, 0, {1.0f, 0.0f}},
        {"unsigned shorts", raw<std::uint16_t>({65535, 2}), Builder::unsignedShortType, "VEC2", 1, false, 0, 0,
         {65535, 2}},
        {"unsigned ints", raw<std::uint32_t>({70000, 1}), Builder::unsignedIntType, "VEC2", 1, false, 0, 0,
         {70000, 1}},
        {"floats", raw<float>({1.5f, -2.0f, 0.25f}), Builder::floatType, "VEC3", 1, false, 0, 0, {1.5f, -2.0f, 0.25f}},
        {"floats 16 bytes apart from byte 4", raw<float>({9, 1, 2, 3, 9, 4, 5, 6, 9}), Builder::floatType, "VEC3", 2,
         false, 16, 4, {1, 2, 3, 4, 5, 6}},
        {"normalized bytes 4 apart", raw<std::uint8_t>({255, 0, 51, 9, 0, 255, 0, 9}), Builder::unsignedByteType,
         "VEC3", 2, true, 4, 0, {1, 0, 0.2f, 0, 1, 0}},
        {"a 2 x 2 matrix of bytes, columns at 4-byte boundaries", raw<std::uint8_t>({1, 2, 99, 99, 3, 4, 99, 99}),
         Builder::unsignedByteType, "MAT2", 1, false, 0, 0, {1, 2, 3, 4}},
        {"a 3 x 3 matrix of shorts, columns at 4-byte boundaries",
         raw<std::int16_t>({1, 2, 3, 99, 4, 5, 6, 99, 7, 8, 9, 99}), Builder::shortType, "MAT3", 1, false, 0, 0,
         {1, 2, 3, 4, 5, 6, 7, 8, 9}},
    };
    for (const AccessorCase& c : cases) {
        Builder builder;
        // The view is made first because the accessor refers to it by the index that view()
        // returns. Each case has a builder of its own, so its accessor is number 0.
        builder.accessor(builder.view(c.bytes, c.stride), c.componentType, c.type, c.count, c.offset, c.normalized);
        const GltfDocument document = parsed(builder);
        std::string failure;
        const AccessorData<float> data = readAccessor<float>(document.model, 0, failure);
        EXPECT_EQ(failure, "") << c.what;
        // The sizes have to agree before the loop indexes both lists. As an ASSERT this ends the
        // whole test, so the cases after a wrong size are not run.
        ASSERT_EQ(data.values.size(), c.expected.size()) << c.what;
        for (std::size_t i = 0; i < c.expected.size(); ++i)
            EXPECT_FLOAT_EQ(data.values[i], c.expected[i]) << c.what << " [" << i << "]";
    }
}

// 16777217 is 2^24 + 1, the first whole number a float cannot hold: read by way of floats it would
// come back as 16777216. 4000000000 is above the largest signed 32-bit value, so a detour through
// int would show as well.
TEST(GltfAccessor, IndicesReadAsExactUnsignedIntegers)
{
    Builder builder;
    builder.accessor(builder.view(raw<std::uint32_t>({16777217u, 4000000000u})), Builder::unsignedIntType, "SCALAR",
                     2);
    // A second accessor over the same view, this time declared as floats. Its bytes are within
    // range, so it can be refused only for its type: asking for unsigned integers gives no values
    // and a message with glTF's component type and tinygltf's number for the element type.
    builder.accessor(0, Builder::floatType, "SCALAR", 2);
    const GltfDocument document = parsed(builder);
    std::string failure;
    EXPECT_EQ(readAccessor<std::uint32_t>(document.model, 0, failure).values,
              (std::vector<std::uint32_t>{16777217u, 4000000000u}));
    EXPECT_TRUE(readAccessor<std::uint32_t>(document.model, 1, failure).values.empty());
    EXPECT_EQ(failure, "accessor 1 has component type 5126 and type 65, which cannot be read here");
}

// Sparse values replace the base's (or zeros' without a view) at their indices.
TEST(GltfAccessor, SparseValuesReplaceTheBaseAtTheirIndices)
{
    // With a base the result is {1, 50, 3, 70}, without one {0, 50, 0, 70}: elements 0 and 2 show
    // where the untouched values come from.
    for (const bool withBase : {true, false}) {
        Builder builder;
        const int base = builder.view(raw<float>({1, 2, 3, 4}));
        // The indices run downwards, so that the pairing with the values is what counts: 70
        // belongs to element 3 and 50 to element 1.
        const int indices = builder.view(raw<std::uint8_t>({3, 1}));
        const int values = builder.view(raw<float>({70, 50}));
        builder.accessor(withBase ? base : -1, Builder::floatType, "SCALAR", 4);
        // The sparse part is written straight into the JSON of the accessor just made. Its `count`
        // is the number of replaced elements, 2, and not the accessor's 4.
        builder.document["accessors"][0]["sparse"] = {
            {"count", 2},
            {"indices", {{"bufferView", indices}, {"componentType", Builder::unsignedByteType}}},
            {"values", {{"bufferView", values}}}};
        const GltfDocument document = parsed(builder);
        std::string failure;
        const std::vector<float> expected =
            withBase ? std::vector<float>{1, 50, 3, 70} : std::vector<float>{0, 50, 0, 70};
        EXPECT_EQ(readAccessor<float>(document.model, 0, failure).values, expected) << failure;
    }
}

namespace {

// `accessor` goes into the document as it stands, so it can hold what a well-formed file would
// not. `failure` is the full message expected, compared word for word.
struct BrokenAccessor {
    const char* what;
    nlohmann::json accessor;
    std::string failure;
};

} // namespace

// Each fault is found before a byte is read or a byte reserved, and named.
TEST(GltfAccessor, ABrokenAccessorIsRefusedWithItsFault)
{
    // The numbers refer to the two views made in the loop below: view 0 has 16 bytes, view 1 the
    // two bytes 9 and 0. Two VEC3 of floats need 24 bytes, more than view 0 has. In the last case
    // index 9 is past the 4 elements too, yet the message is about the values: two floats need 8
    // bytes and view 1 has 2, and that is checked before the indices are judged.
    const std::vector<BrokenAccessor> cases = {
        {"past its view", {{"bufferView", 0}, {"componentType", 5126}, {"type", "VEC3"}, {"count", 2}},
         "accessor 0 needs 2 elements from byte 0 of buffer view 0, which has 16 bytes"},
        {"its offset past its view", {{"bufferView", 0}, {"componentType", 5126}, {"type", "SCALAR"}, {"count", 1},
         {"byteOffset", 16}},
         "accessor 0 needs 1 elements from byte 16 of buffer view 0, which has 16 bytes"},
        {"a count no file can hold", {{"bufferView", 0}, {"componentType", 5126}, {"type", "SCALAR"},
         {"count", 4000000000000LL}},
         "accessor 0 needs 4000000000000 elements from byte 0 of buffer view 0, which has 16 bytes"},
        {"zeros no file can stand for", {{"componentType", 5126}, {"type", "VEC4"}, {"count", 4000000000LL}},
         "accessor 0 has 4000000000 elements, more than the file's bytes can stand for"},
        {"a view the file lacks", {{"bufferView", 7}, {"componentType", 5126}, {"type", "SCALAR"}, {"count", 1}},
         "accessor 0 names buffer view 7, which the file does not have"},
        {"normalized floats", {{"bufferView", 0}, {"componentType", 5126}, {"type", "SCALAR"}, {"count", 1},
         {"normalized", true}},
         "accessor 0 has component type 5126 normalized and type 65, which cannot be read here"},
        {"a sparse index past its elements", {{"bufferView", 0}, {"componentType", 5126}, {"type", "SCALAR"},
         {"count", 2}, {"sparse", {{"count", 1}, {"indices", {{"bufferView", 1}, {"componentType", 5121}}},
         {"values", {{"bufferView", 0}}}}}},
         "accessor 0 has sparse index 9 past its 2 elements"},
        {"sparse values past their view", {{"bufferView", 0}, {"componentType", 5126}, {"type", "SCALAR"},
         {"count", 4}, {"sparse", {{"count", 2}, {"indices", {{"bufferView", 1}, {"componentType", 5121}}},
         {"values", {{"bufferView", 1}}}}}},
         "accessor 0 has sparse data that needs 2 elements from byte 0 of buffer view 1, which has 2 bytes"},
    };
    for (const BrokenAccessor& c : cases) {
        Builder builder;
        // The order of these two calls gives the views the numbers 0 and 1 that the cases use.
        // Swapping them would change what each case tests.
        builder.view(raw<float>({1, 2, 3, 4}));
        builder.view(raw<std::uint8_t>({9, 0}));
        builder.document["accessors"] = {c.accessor};
        const GltfDocument document = parsed(builder);
        std::string failure;
        // A refusal leaves no values at all, not the part that could have been read.
        EXPECT_TRUE(readAccessor<float>(document.model, 0, failure).values.empty()) << c.what;
        EXPECT_EQ(failure, c.failure) << c.what;
    }
}

// KHR_mesh_quantization: normalized shorts for positions, bytes for normals and
// unsigned shorts for texture coordinates give the float mesh, within a step of each.
TEST(GltfMesh, AQuantizedMeshEqualsItsFloatTwin)
{
    const std::vector<float> positions = {0.5f, -0.25f, 1.0f, -1.0f, 0.0f, 0.75f, 0.125f, 1.0f, -0.5f};
    const std::vector<float> normals = {0, 0, 1, 0, 1, 0, 1, 0, 0};
    const std::vector<float> uvs = {0.0f, 1.0f, 0.5f, 0.25f, 1.0f, 0.0f};
    // Rounds to the nearest step, so a value is at most half a step off, which is the tolerance
    // used at the end. For example, -0.25 * 32767 = -8191.75 becomes -8192. Truncating instead
    // could be off by almost a whole step.
    const auto quantized = [](const std::vector<float>& values, float scale) {
        std::vector<std::int16_t> result;
        for (const float v : values)
            result.push_back(static_cast<std::int16_t>(std::lround(v * scale)));
        return result;
    };
    Builder floats;
    floats.meshNode({{"POSITION", floats.floats(positions, "VEC3")},
                     {"NORMAL", floats.floats(normals, "VEC3")},
                     {"TEXCOORD_0", floats.floats(uvs, "VEC2")}});
    Builder packed;
    // Core glTF wants floats for positions and normals; the shorts and bytes below are valid only
    // with this extension. It is also listed as required because a reader that ignored it could
    // not read the mesh.
    packed.document["extensionsUsed"] = {"KHR_mesh_quantization"};
    packed.document["extensionsRequired"] = {"KHR_mesh_quantization"};
    std::vector<std::int16_t> packedPositions = quantized(positions, 32767.0f);
    // A zero after each vertex's three shorts makes it 8 bytes, the stride given to the view
    // below, as glTF wants vertex attributes on 4-byte boundaries. The zeros go in from the back,
    // at 9, 6 and 3, because an insertion nearer the front would shift the places still to come.
    packedPositions.insert(packedPositions.begin() + 9, 0);
    packedPositions.insert(packedPositions.begin() + 6, 0);
    packedPositions.insert(packedPositions.begin() + 3, 0);
    std::vector<std::int8_t> packedNormals;
    for (const float n : normals)
        packedNormals.push_back(static_cast<std::int8_t>(std::lround(n * 127.0f)));
    // The same padding for the normals: three bytes and a zero make the stride of 4. The texture
    // coordinates need none, since two shorts already fill 4 bytes.
    packedNormals.insert(packedNormals.begin() + 9, 0);
    packedNormals.insert(packedNormals.begin() + 6, 0);
    packedNormals.insert(packedNormals.begin() + 3, 0);
    std::vector<std::uint16_t> packedUvs;
    for (const float v : uvs)
        packedUvs.push_back(static_cast<std::uint16_t>(std::lround(v * 65535.0f)));
    const int position = packed.accessor(packed.view(Builder::bytesOf(packedPositions), 8), Builder::shortType, "VEC3",
                                         3, 0, true);
    // glTF requires bounds for positions and states them as the stored integers, before
    // normalization. They follow from the positions above: the smallest y, -0.25, is -8192, and
    // the largest x, 0.5, is 16384.
    packed.document["accessors"][position]["min"] = {-32767, -8192, -16384};
    packed.document["accessors"][position]["max"] = {16384, 32767, 32767};
    packed.meshNode({{"POSITION", position},
                     {"NORMAL", packed.accessor(packed.view(Builder::bytesOf(packedNormals), 4), Builder::byteType,
                                                "VEC3", 3, 0, true)},
                     {"TEXCOORD_0", packed.accessor(packed.view(Builder::bytesOf(packedUvs)),
                                                    Builder::unsignedShortType, "VEC2", 3, 0, true)}});
    floats.keep("float-twin");
    packed.keep("quantized");
    const GltfDocument floatDocument = parsed(floats);
    const GltfDocument packedDocument = parsed(packed);
    const PrimitiveRead twin = readPrimitive(floatDocument.model, 0, 0, false, "float.gltf");
    const PrimitiveRead read = readPrimitive(packedDocument.model, 0, 0, false, "packed.gltf");
    ASSERT_EQ(read.outcome, PrimitiveOutcome::read);
    // The loop reads three vertices, so the count is settled first.
    ASSERT_EQ(read.data.positions.size(), 3u);
    for (std::size_t v = 0; v < 3; ++v) {
        for (int k = 0; k < 3; ++k) {
            // Each attribute is allowed half of its own step: bytes are much coarser than shorts,
            // so the normals get 0.5 / 127, while the texture coordinates are held to 0.5 / 65535.
            EXPECT_NEAR(read.data.positions[v][k], twin.data.positions[v][k], 0.5f / 32767.0f);
            EXPECT_NEAR(read.data.normals[v][k], twin.data.normals[v][k], 0.5f / 127.0f);
        }
        for (int k = 0; k < 2; ++k)
            EXPECT_NEAR(read.data.texCoords[v][k], twin.data.texCoords[v][k], 0.5f / 65535.0f);
    }
    EXPECT_EQ(read.data.indices, twin.data.indices);
}

namespace {

// One node moved by one sampler of translation keys at 0, 1 and 3 s.
Animation translationAnimation(const std::string& interpolation, const std::vector<float>& output)
{
    Builder builder;
    builder.document["nodes"] = {{{"name", "moved"}}};
    builder.document["scenes"] = {{{"nodes", {0}}}};
    // The times are made before the values, which makes them accessor 0 and the output accessor 1.
    // The skipped-sampler test expects that number in its message.
    const int input = builder.floats({0.0f, 1.0f, 3.0f}, "SCALAR");
    const int values = builder.floats(output, "VEC3");
    builder.document["animations"] = {
        {{"samplers", {{{"input", input}, {"output", values}, {"interpolation", interpolation}}}},
         {"channels", {{{"sampler", 0}, {"target", {{"node", 0}, {"path", "translation"}}}}}}}};
    // 27 numbers are three keys of three vectors of three components, what CUBICSPLINE needs for
    // these times. The call is thus made for outputs that fit their sampler and left out for the
    // one that is wrong on purpose.
    if (output.size() == 27 || interpolation == "STEP")
        builder.keep("animation-" + interpolation);
    const GltfDocument document = parsed(builder);
    SceneGraph graph;
    // The node starts with an identity matrix and no parent, so the translation the tests read
    // comes from the animation alone. The pair {0, 0} in the next call ties the file's node 0 to
    // this one.
    graph.addNode("moved", SceneGraph::noParent, glm::mat4(1.0f));
    const std::vector<Animation> animations = importGltfAnimations(document.model, {{0, 0}}, graph, "moving.gltf");
    // An import that gives no animation becomes an empty one, so callers can look at its nodes in
    // either case.
    return animations.empty() ? Animation{} : animations.front();
}

// glm stores matrices by columns, and the fourth column of a transform is its translation. The cut
// to vec3 drops the column's last component.
glm::vec3 translationAt(const Animation& animation, float time)
{
    return glm::vec3(localAt(animation.nodes.at(0), time)[3]);
}

} // namespace

// STEP holds each key's value until the next key's time.
TEST(GltfAnimation, StepHoldsEachKeyUntilTheNext)
{
    // Nine numbers make one vector for each of the keys at 0, 1 and 3 s.
    const Animation animation = translationAnimation("STEP", {0, 0, 0, 1, 2, 3, 5, 5, 5});
    // The duration is the time of the last key, not the number of keys or the sum of their gaps.
    EXPECT_FLOAT_EQ(animation.duration, 3.0f);
    // 0.99 and 1.0 lie on either side of a key, which shows that the new value starts exactly at
    // its time. The comparison is exact because nothing is blended. Past the end, at 7 s, the last
    // value stays.
    EXPECT_EQ(translationAt(animation, 0.99f), glm::vec3(0, 0, 0));
    EXPECT_EQ(translationAt(animation, 1.0f), glm::vec3(1, 2, 3));
    EXPECT_EQ(translationAt(animation, 2.9f), glm::vec3(1, 2, 3));
    EXPECT_EQ(translationAt(animation, 3.0f), glm::vec3(5, 5, 5));
    EXPECT_EQ(translationAt(animation, 7.0f), glm::vec3(5, 5, 5));
}

// v(t) = (2t^3 - 3t^2 + 1) v_k + t_d (t^3 - 2t^2 + t) b_k + (-2t^3 + 3t^2) v_k+1
//        + t_d (t^3 - t^2) a_k+1, the output holding in-tangent, value and out-tangent
// of each key in turn.
TEST(GltfAnimation, CubicSplineFollowsHermiteWithTangentsScaledByTheKeyInterval)
{
    // Names follow glTF's formula: a is a key's in-tangent, v its value and b its out-tangent. The
    // components differ so that a mixed-up axis or tangent shows.
    const glm::vec3 v0(0, 0, 0), b0(1, 0, 2);
    const glm::vec3 a1(0, 3, 0), v1(2, 1, 0), b1(-1, 0, 0);
    const glm::vec3 a2(4, 0, -2), v2(1, 1, 1);
    // The first in-tangent and the last out-tangent are zero, as no interval between keys uses
    // them.
    const std::vector<float> output = {0,    0,    0,    v0.x, v0.y, v0.z, b0.x, b0.y, b0.z,
                                       a1.x, a1.y, a1.z, v1.x, v1.y, v1.z, b1.x, b1.y, b1.z,
                                       a2.x, a2.y, a2.z, v2.x, v2.y, v2.z, 0,    0,    0};
    const Animation animation = translationAnimation("CUBICSPLINE", output);
    // `t` is the fraction of the interval passed, from 0 to 1, and `td` the interval's length in
    // seconds. The in-tangent `a` of the next key comes before that key's value in the arguments,
    // unlike in the formula above.
    const auto expected = [](const glm::vec3& v, const glm::vec3& b, const glm::vec3& a, const glm::vec3& next,
                             float td, float t) {
        return (2 * t * t * t - 3 * t * t + 1) * v + td * (t * t * t - 2 * t * t + t) * b +
               (-2 * t * t * t + 3 * t * t) * next + td * (t * t * t - t * t) * a;
    };
    const auto near = [](const glm::vec3& a, const glm::vec3& b) { return glm::length(a - b) < 1e-5f; };
    // A quarter into the first interval the weights are 0.84375 for v0, 0.140625 for b0, 0.15625
    // for v1 and -0.046875 for a1, which gives (0.453125, 0.015625, 0.28125). For 2.5 s, in the
    // interval from 1 to 3 s, t is 1.5 / 2 = 0.75.
    EXPECT_TRUE(near(translationAt(animation, 0.25f), expected(v0, b0, a1, v1, 1.0f, 0.25f)));
    // The second interval lasts 2 s: its tangents count double.
    EXPECT_TRUE(near(translationAt(animation, 2.5f), expected(v1, b1, a2, v2, 2.0f, 0.75f)));
    // On a key the tangent weights vanish and the value comes back exactly; after the last key its
    // value is held, with no run-on along the tangent.
    EXPECT_EQ(translationAt(animation, 1.0f), v1);
    EXPECT_EQ(translationAt(animation, 9.0f), v2);
}

TEST(GltfAnimation, ASamplerWhoseOutputDoesNotFitItsInputIsSkippedAndNamed)
{
    // The capture has to exist before the import runs, since the message is logged during it.
    LogCapture log;
    // Nine numbers are three vectors, enough for three STEP keys. CUBICSPLINE needs three vectors
    // per key, nine in all, so the channel is dropped.
    const Animation animation = translationAnimation("CUBICSPLINE", {0, 0, 0, 1, 1, 1, 2, 2, 2});
    EXPECT_TRUE(animation.nodes.empty());
    EXPECT_TRUE(log.contains("Skipped channel 0 of animation Animation 0 of moving.gltf: its output accessor 1 has 3 "
                             "elements of 3 for 3 keys"));
}

// A GLB's binary chunk is its first buffer, held in the file's own memory; one that
// claims more bytes than its chunk holds is refused.
TEST(GltfDocument, AGlbBufferComesFromItsBinaryChunkOrTheFileIsRefused)
{
    Builder builder;
    builder.floats({1, 2, 3, 4}, "SCALAR");
    std::string failure;
    const auto document = parseGltf(builder.glb(), "memory.glb", failure);
    ASSERT_TRUE(document) << failure;
    EXPECT_EQ(readAccessor<float>(document->model, 0, failure).values, (std::vector<float>{1, 2, 3, 4}));
    // With one element the accessor needs 4 of the 16 bytes, so the refusal below can come only
    // from the buffer's length.
    builder.document["accessors"][0]["count"] = 1;
    std::vector<unsigned char> claimsMore = builder.glb();
    // The closing brackets tie the match to an object that ends with its byteLength and is the
    // last of its array. The 13 characters up to and including the colon put the first digit at
    // offset 13, and writing 9 there turns 16 into 96. The text keeps its length, so the sizes in
    // the GLB's header and chunks still hold.
    const std::string length = "\"byteLength\":16}]";
    const auto at = std::search(claimsMore.begin(), claimsMore.end(), length.begin(), length.end());
    // Ends the test if the text was not found, because the next line writes through this iterator.
    ASSERT_NE(at, claimsMore.end());
    *(at + 13) = '9';
    EXPECT_FALSE(parseGltf(claimsMore, "memory.glb", failure));
    EXPECT_EQ(failure, "its buffer 0 has 96 bytes, its binary chunk 16");
}

// Morph targets keep the names the mesh's extras.targetNames give them, in order.
TEST(GltfMesh, MorphTargetsTakeTheirNamesFromTheMeshsExtras)
{
    Builder builder;
    const int position = builder.floats({0, 0, 0, 1, 0, 0, 0, 1, 0}, "VEC3");
    const int up = builder.floats({0, 1, 0, 0, 1, 0, 0, 1, 0}, "VEC3");
    builder.meshNode({{"POSITION", position}});
    // Both targets use the same displacements, so only their places in the list tell them apart,
    // and the names have to follow that order.
    builder.document["meshes"][0]["primitives"][0]["targets"] = {{{"POSITION", up}}, {{"POSITION", up}}};
    builder.document["meshes"][0]["extras"] = {{"targetNames", {"smile", "frown"}}};
    builder.keep("morph-names");
    const GltfDocument document = parsed(builder);
    const PrimitiveRead read = readPrimitive(document.model, 0, 0, false, "faces.gltf");
    ASSERT_EQ(read.data.morphTargets.size(), 2u);
    EXPECT_EQ(read.data.morphTargets[0].name, "smile");
    EXPECT_EQ(read.data.morphTargets[1].name, "frown");
    // A target's POSITION holds offsets from the base, not positions: vertex 2 sits at (0, 1, 0)
    // in the base and moves by (0, 1, 0) as well.
    EXPECT_EQ(read.data.morphTargets[1].positionDeltas[2], glm::vec3(0, 1, 0));
}
