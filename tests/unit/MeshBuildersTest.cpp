#include "scene/Mesh.h"
#include "scene/MeshBuilders.h"

#include <gtest/gtest.h>

#include <string>
#include <type_traits>
#include <vector>

using namespace ZarvoLight;

// A mesh takes its data by move: handing it a named MeshData must not compile, so no
// caller copies its vertices without saying so.
static_assert(std::is_constructible_v<Mesh, MeshData&&>);
static_assert(!std::is_constructible_v<Mesh, MeshData&>);
static_assert(!std::is_constructible_v<Mesh, const MeshData&>);

namespace {

// Every triangle of a convex solid centred on the origin faces outwards when its
// counter-clockwise normal points away from the centre, and its corners' normals
// agree with it (a cap corner used on the side, or the reverse, would not).
void expectOutwardCounterClockwise(const MeshData& data)
{
    ASSERT_EQ(data.indices.size() % 3, 0u);
    for (std::size_t i = 0; i < data.indices.size(); i += 3) {
        const glm::vec3& a = data.positions.at(data.indices[i]);
        const glm::vec3& b = data.positions.at(data.indices[i + 1]);
        const glm::vec3& c = data.positions.at(data.indices[i + 2]);
        const glm::vec3 facing = glm::cross(b - a, c - a);
        EXPECT_GT(glm::dot(facing, a + b + c), 0.0f) << "triangle " << i / 3;
        for (std::size_t k = 0; k < 3; ++k)
            EXPECT_GT(glm::dot(facing, data.normals[data.indices[i + k]]), 0.0f) << "triangle " << i / 3;
    }
}

struct BuiltMesh {
    std::string name;
    MeshData data;
    std::size_t vertices;
    std::size_t indices;
    glm::vec3 halfExtent;
};

TEST(MeshBuilders, CountsExtentsAndOutwardWinding)
{
    const std::vector<BuiltMesh> meshes = {
        {"box 1 1 1", createBox(1, 1, 1), 24, 36, {0.5f, 0.5f, 0.5f}},
        {"box 8 1 8", createBox(8, 1, 8), 24, 36, {4.0f, 0.5f, 4.0f}},
        {"cylinder 24", createCylinder(24, 1, 1), 98, 288, {1.0f, 0.5f, 1.0f}},
        {"cylinder 3", createCylinder(3, 2, 0.5f), 14, 36, {0.5f, 1.0f, 0.4330127f}},
        {"cylinder 0", createCylinder(0, 1, 1), 2, 0, {0.0f, 0.5f, 0.0f}},
    };
    for (const BuiltMesh& mesh : meshes) {
        SCOPED_TRACE(mesh.name);
        EXPECT_EQ(mesh.data.positions.size(), mesh.vertices);
        EXPECT_EQ(mesh.data.normals.size(), mesh.vertices);
        EXPECT_EQ(mesh.data.texCoords.size(), mesh.vertices);
        EXPECT_EQ(mesh.data.indices.size(), mesh.indices);
        glm::vec3 extent(0.0f);
        for (const glm::vec3& position : mesh.data.positions)
            extent = glm::max(extent, glm::abs(position));
        for (int axis = 0; axis < 3; ++axis)
            EXPECT_NEAR(extent[axis], mesh.halfExtent[axis], 1e-6f) << "axis " << axis;
        expectOutwardCounterClockwise(mesh.data);
    }
}

TEST(MeshBuilders, BoxFacesRunTheTextureFromTheirFirstCorner)
{
    const MeshData box = createBox(2, 4, 6);
    EXPECT_EQ(box.positions[0], glm::vec3(-1, -2, 3));
    EXPECT_EQ(box.normals[4], glm::vec3(0, 0, -1));
    for (std::size_t face = 0; face < 6; ++face) {
        EXPECT_EQ(box.texCoords[4 * face], glm::vec2(0, 0));
        EXPECT_EQ(box.texCoords[4 * face + 2], glm::vec2(1, 1));
    }
    EXPECT_EQ(std::vector<std::uint32_t>(box.indices.begin() + 6, box.indices.begin() + 12),
              (std::vector<std::uint32_t>{4, 5, 6, 6, 7, 4}));
}

// The side texture runs once around without a seam vertex: the last side quad joins
// u = 23/24 back to the first segment's u = 0.
TEST(MeshBuilders, CylinderSideClosesOntoTheFirstSegment)
{
    const MeshData cylinder = createCylinder(24, 1, 1);
    const std::size_t lastSegment = 23;
    const std::size_t lastSide = 12 * lastSegment + 6; // its third and fourth triangles
    const std::uint32_t base = 2 + 4 * lastSegment;
    EXPECT_EQ(std::vector<std::uint32_t>(cylinder.indices.begin() + lastSide,
                                         cylinder.indices.begin() + lastSide + 6),
              (std::vector<std::uint32_t>{base + 1, 5, 3, 5, base + 1, base + 3}));
    EXPECT_NEAR(cylinder.texCoords[base + 1].x, 23.0f / 24.0f, 1e-6f);
    EXPECT_EQ(cylinder.texCoords[3], glm::vec2(0, 0));
    EXPECT_EQ(cylinder.texCoords[5], glm::vec2(0, 1));
}

// Every vertex's weights sum to 1 over at most two neighbouring bones, the ends follow
// one bone alone, the middle of a two-bone tube blends them evenly, and every triangle
// faces away from the axis.
TEST(MeshBuilders, SkinnedTubeBlendsNeighbouringBonesAndFacesOutwards)
{
    const MeshData tube = createSkinnedTube(6, 4, 0.5f, 2.0f, 2);
    ASSERT_EQ(tube.positions.size(), 30u);
    ASSERT_EQ(tube.boneIndices.size(), 30u);
    ASSERT_EQ(tube.boneWeights.size(), 30u);
    EXPECT_EQ(tube.indices.size(), 144u);
    for (std::size_t v = 0; v < tube.positions.size(); ++v) {
        const glm::vec4 w = tube.boneWeights[v];
        EXPECT_NEAR(w.x + w.y + w.z + w.w, 1.0f, 1e-6f) << v;
        EXPECT_LE(tube.boneIndices[v].y - tube.boneIndices[v].x, 1) << v;
        EXPECT_NEAR(glm::length(glm::vec2(tube.positions[v].y, tube.positions[v].z)), 0.5f, 1e-6f) << v;
    }
    EXPECT_EQ(tube.boneWeights[0], glm::vec4(1, 0, 0, 0));
    EXPECT_EQ(tube.boneIndices[29].x, 1);
    EXPECT_FLOAT_EQ(tube.boneWeights[29].x + (tube.boneIndices[29].y == 1 ? tube.boneWeights[29].y : 0.0f), 1.0f);
    // Ring 2 of 4 lies halfway, between the two bones' centres at a quarter and three quarters.
    EXPECT_EQ(tube.boneWeights[12], glm::vec4(0.5f, 0.5f, 0, 0));
    for (std::size_t i = 0; i < tube.indices.size(); i += 3) {
        const glm::vec3& a = tube.positions[tube.indices[i]];
        const glm::vec3& b = tube.positions[tube.indices[i + 1]];
        const glm::vec3& c = tube.positions[tube.indices[i + 2]];
        const glm::vec3 outward = (a + b + c) / 3.0f * glm::vec3(0, 1, 1);
        EXPECT_GT(glm::dot(glm::cross(b - a, c - a), outward), 0.0f) << "triangle " << i / 3;
    }
}

} // namespace
