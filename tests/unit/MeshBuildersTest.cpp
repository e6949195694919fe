#include "scene/MeshBuilders.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using namespace ZarvoLight;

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

} // namespace
