#include "effects/Skybox.h"

#include <gtest/gtest.h>

using namespace ZarvoLight;

namespace {

TEST(SkyboxCubeTest, FacesInwardsInTheBoxOrder)
{
    const Skybox::Cube cube = Skybox::createSkyboxCube();
    ASSERT_EQ(cube.positions.size(), 24u);
    ASSERT_EQ(cube.indices.size(), 36u);
    // Outward normals of the faces, in the order +Z, -Z, +X, -X, +Y, -Y.
    const glm::vec3 outwards[] = {{0, 0, 1}, {0, 0, -1}, {1, 0, 0}, {-1, 0, 0}, {0, 1, 0}, {0, -1, 0}};
    for (std::size_t triangle = 0; triangle < 12; ++triangle) {
        const glm::vec3 outward = outwards[triangle / 2];
        const glm::vec3 a = cube.positions[cube.indices[3 * triangle]];
        const glm::vec3 b = cube.positions[cube.indices[3 * triangle + 1]];
        const glm::vec3 c = cube.positions[cube.indices[3 * triangle + 2]];
        // Counter-clockwise seen from inside: the winding's normal points inwards.
        EXPECT_GT(glm::dot(glm::normalize(glm::cross(b - a, c - a)), -outward), 0.999f)
            << "triangle " << triangle;
        for (const glm::vec3& corner : {a, b, c}) {
            EXPECT_EQ(glm::dot(corner, outward), 60.0f) << "triangle " << triangle;
            EXPECT_EQ(glm::abs(corner), glm::vec3(60.0f)) << "triangle " << triangle;
        }
    }
    // The first triangle of every face is (4f+2, 4f+1, 4f).
    EXPECT_EQ(cube.indices[6], 6u);
    EXPECT_EQ(cube.indices[8], 4u);
}

} // namespace
