#include "import/MeshoptBuffers.h"

#include "GltfFixture.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <functional>
#include <string>

using ZarvoLight::MeshoptBuffers;

namespace {

const std::string fixtures = "tests/gltf/compressed/";

tinygltf::Model decoded(const std::string& name)
{
    tinygltf::Model model = parseGltfFixture(fixtures + name);
    EXPECT_EQ(MeshoptBuffers::decode(model), "") << name;
    return model;
}

float largestDifference(const std::vector<float>& a, const std::vector<float>& b)
{
    float largest = 0.0f;
    for (std::size_t i = 0; i < std::min(a.size(), b.size()); ++i)
        largest = std::max(largest, std::abs(a[i] - b[i]) / std::max(1.0f, std::abs(b[i])));
    return largest;
}

tinygltf::Value& compressionOf(tinygltf::Model& model, std::size_t view)
{
    return model.bufferViews[view].extensions["EXT_meshopt_compression"];
}

void setField(tinygltf::Model& model, std::size_t view, const std::string& key, tinygltf::Value value)
{
    compressionOf(model, view).Get<tinygltf::Value::Object>()[key] = std::move(value);
}

// A primitive's triangles as the positions and unit normals of their corners, each triangle
// turned to its least order of corners (the triangle codec may turn triangles, and the
// stronger compression may reorder vertices), in sorted order.
using Corner = std::array<float, 6>;
using Triangle = std::array<Corner, 3>;

bool byPositions(const Triangle& a, const Triangle& b)
{
    for (std::size_t c = 0; c < 3; ++c)
        for (std::size_t k = 0; k < 3; ++k)
            if (a[c][k] != b[c][k])
                return a[c][k] < b[c][k];
    return false;
}

float normalDifference(const Triangle& a, const Triangle& b)
{
    float largest = 0.0f;
    for (std::size_t c = 0; c < 3; ++c)
        for (std::size_t k = 3; k < 6; ++k)
            largest = std::max(largest, std::abs(a[c][k] - b[c][k]));
    return largest;
}

std::vector<Triangle> trianglesOf(const tinygltf::Model& model)
{
    const tinygltf::Primitive& primitive = model.meshes.at(0).primitives.at(0);
    const std::vector<float> positions = accessorFloats(model, primitive.attributes.at("POSITION"));
    const std::vector<float> normals = accessorFloats(model, primitive.attributes.at("NORMAL"));
    const std::vector<float> indices = accessorFloats(model, primitive.indices);
    std::vector<Triangle> triangles;
    for (std::size_t t = 0; t + 2 < indices.size(); t += 3) {
        Triangle triangle;
        for (std::size_t c = 0; c < 3; ++c) {
            const auto v = static_cast<std::size_t>(indices[t + c]) * 3;
            const float length = std::hypot(normals[v], normals[v + 1], normals[v + 2]);
            triangle[c] = {positions[v],          positions[v + 1],          positions[v + 2],
                           normals[v] / length, normals[v + 1] / length, normals[v + 2] / length};
        }
        Triangle least = triangle;
        for (int turn = 0; turn < 2; ++turn) {
            std::rotate(triangle.begin(), triangle.begin() + 1, triangle.end());
            least = std::min(least, triangle);
        }
        triangles.push_back(least);
    }
    std::sort(triangles.begin(), triangles.end(), byPositions);
    return triangles;
}

} // namespace

// gltfpack writes each compressed file and its plain twin with the same quantization, so
// both hold the same triangles at the same (integer) positions. The twin rounds its
// normals to 8 bits a component and the octahedral filter rounds them its own way, each
// by up to a step (1 / 127): they stay within two steps of each other.
TEST(MeshoptBuffers, ACompressedMeshHoldsTheTrianglesOfItsPlainTwin)
{
    const struct {
        const char* compressed;
        float normalTolerance;
    } cases[] = {
        {"sample-meshopt.gltf", 0.0f},
        // Its placeholder buffer, which the parser would fill from the binary chunk.
        {"sample-meshopt.glb", 0.0f},
        {"sample-meshopt-filters.gltf", 2.0f / 127.0f},
    };
    const std::vector<Triangle> expected = trianglesOf(parseGltfFixture(fixtures + "sample-plain.gltf"));
    for (const auto& test : cases) {
        const std::vector<Triangle> triangles = trianglesOf(decoded(test.compressed));
        ASSERT_EQ(triangles.size(), expected.size()) << test.compressed;
        float largest = 0.0f;
        for (const Triangle& triangle : triangles) {
            // Triangles at the same positions (the ring's seams) differ by their normals.
            const auto [first, last] = std::equal_range(expected.begin(), expected.end(), triangle, byPositions);
            ASSERT_NE(first, last) << test.compressed << ": a triangle the twin does not have";
            float nearest = INFINITY;
            for (auto twin = first; twin != last; ++twin)
                nearest = std::min(nearest, normalDifference(triangle, *twin));
            largest = std::max(largest, nearest);
        }
        EXPECT_LE(largest, test.normalTolerance) << test.compressed;
    }
}

// The animation's times, quaternions (quaternion filter) and translations and scales
// (exponential filter, 16 bits of mantissa as the twin's floats were rounded to): the
// quaternions within a step of the twin's 12-bit ones.
TEST(MeshoptBuffers, ACompressedAnimationReadsAsItsPlainTwin)
{
    const tinygltf::Model compressed = decoded("turning-meshopt-filters.gltf");
    const tinygltf::Model plain = parseGltfFixture(fixtures + "turning-plain.gltf");
    ASSERT_EQ(compressed.accessors.size(), plain.accessors.size());
    for (int i = 0; i < static_cast<int>(plain.accessors.size()); ++i) {
        const std::vector<float> values = accessorFloats(compressed, i);
        const std::vector<float> expected = accessorFloats(plain, i);
        ASSERT_EQ(values.size(), expected.size()) << "accessor " << i;
        EXPECT_LE(largestDifference(values, expected), 1.0f / 2047.0f) << "accessor " << i;
    }
}

TEST(MeshoptBuffers, ABrokenViewRefusesTheFileWithAReasonNamingIt)
{
    using Edit = std::function<void(tinygltf::Model&)>;
    const struct {
        Edit edit;
        std::string message;
    } cases[] = {
        {[](tinygltf::Model& m) { setField(m, 0, "byteOffset", tinygltf::Value(7000)); },
         "could not decode buffer view 0: its compressed range lies beyond the 6900 bytes of "
         "buffer 0"},
        {[](tinygltf::Model& m) { setField(m, 1, "buffer", tinygltf::Value(9)); },
         "could not decode buffer view 1: its compressed buffer 9 does not exist"},
        {[](tinygltf::Model& m) { setField(m, 0, "count", tinygltf::Value(705)); },
         "could not decode buffer view 0: its byteLength is not count times byteStride"},
        {[](tinygltf::Model& m) {
             setField(m, 0, "byteLength", tinygltf::Value(40));
         },
         "could not decode buffer view 0: its 5632 bytes cannot come from 40 compressed ones"},
        {[](tinygltf::Model& m) {
             const int length = compressionOf(m, 0).Get("byteLength").GetNumberAsInt();
             setField(m, 0, "byteLength", tinygltf::Value(length - 20));
         },
         "could not decode buffer view 0: its ATTRIBUTES data does not decode"},
        {[](tinygltf::Model& m) { setField(m, 2, "mode", tinygltf::Value(std::string("STRIPS"))); },
         "could not decode buffer view 2: its mode STRIPS is none of ATTRIBUTES, TRIANGLES "
         "and INDICES"},
        {[](tinygltf::Model& m) { setField(m, 2, "filter", tinygltf::Value(std::string("OCTAHEDRAL"))); },
         "could not decode buffer view 2: indices take no filter"},
        {[](tinygltf::Model& m) { setField(m, 0, "filter", tinygltf::Value(std::string("SPHERICAL"))); },
         "could not decode buffer view 0: its filter SPHERICAL is unknown"},
        {[](tinygltf::Model& m) {
             setField(m, 2, "count", tinygltf::Value(3985));
             m.bufferViews[2].byteLength = 3985 * 2;
         },
         "could not decode buffer view 2: its triangle index count 3985 is not a multiple of "
         "3"},
    };
    for (const auto& test : cases) {
        tinygltf::Model model = parseGltfFixture(fixtures + "sample-meshopt.gltf");
        test.edit(model);
        EXPECT_EQ(MeshoptBuffers::decode(model), test.message);
    }
}
