/*
 * Builds two glTF scenes in memory by arithmetic alone: one places a set of box shapes many times
 * over, the other cuts a dense surface into tiles, each used once. A mesh names its material, and
 * a node its mesh, by position in the scene's lists, so the counts and the order of the pushes
 * have to agree. The one random generator starts from a fixed seed on each call, so calling again
 * gives the same scene.
 */
#include "BenchScenes.h"

#define STB_IMAGE_WRITE_STATIC
#define STB_IMAGE_WRITE_IMPLEMENTATION
#include <stb/stb_image_write.h>

#include <glm/gtc/constants.hpp>

#include <cmath>
#include <random>

namespace BenchScenes {

namespace {

// A box standing on y = 0, centred on x and z, with a normal and a texture coordinate
// per face corner.
GltfMesh building(float width, float height, float depth, int material)
{
    GltfMesh mesh;
    mesh.material = material;
    const glm::vec3 half(width * 0.5f, height * 0.5f, depth * 0.5f);
    const glm::vec3 centre(0.0f, height * 0.5f, 0.0f);
    for (int axis = 0; axis < 3; ++axis)
        for (int side = -1; side <= 1; side += 2) {
            glm::vec3 normal(0.0f);
            normal[axis] = static_cast<float>(side);
            // u must not be parallel to the normal, or the cross product would be zero: hence x
            // for top and bottom, y for the walls.
            const glm::vec3 u = axis == 1 ? glm::vec3(1, 0, 0) : glm::vec3(0, 1, 0);
            const glm::vec3 v = glm::cross(normal, u);
            const auto first = static_cast<std::uint32_t>(mesh.positions.size());
            // Bit 0 picks the side along u and bit 1 the side along v: corner 1 is (+u, -v), with
            // texture coordinate (1, 0).
            for (int corner = 0; corner < 4; ++corner) {
                const float a = corner & 1 ? 1.0f : -1.0f;
                const float b = corner & 2 ? 1.0f : -1.0f;
                mesh.positions.push_back(centre + half * (normal + a * u + b * v));
                mesh.normals.push_back(normal);
                mesh.texCoords.push_back({0.5f + 0.5f * a, 0.5f + 0.5f * b});
            }
            // Counter-clockwise seen from outside: u x v points along the normal.
            for (std::uint32_t i : {0u, 1u, 3u, 0u, 3u, 2u})
                mesh.indices.push_back(first + i);
        }
    return mesh;
}

// The origin is the tile's lowest x and z (held in origin.y). Heights depend on the position in
// the whole model, so neighbouring tiles meet along their shared edge. quads must be at least 1,
// since step divides by it.
GltfMesh wavyTile(float size, int quads, glm::vec2 origin, int material)
{
    GltfMesh mesh;
    mesh.material = material;
    const float step = size / static_cast<float>(quads);
    const auto height = [&](float x, float z) { return 0.4f * std::sin(x * 0.7f) * std::cos(z * 0.5f); };
    for (int j = 0; j <= quads; ++j)
        for (int i = 0; i <= quads; ++i) {
            const float x = origin.x + step * static_cast<float>(i);
            const float z = origin.y + step * static_cast<float>(j);
            mesh.positions.push_back({x, height(x, z), z});
            const float e = 0.01f;
            // Central differences: each tangent runs 2e along its axis, and its y is the rise over
            // that distance.
            const glm::vec3 dx(2 * e, height(x + e, z) - height(x - e, z), 0.0f);
            const glm::vec3 dz(0.0f, height(x, z + e) - height(x, z - e), 2 * e);
            // In this order the product's y is 4e², so the normal points up; swapped, it would
            // point down.
            mesh.normals.push_back(glm::normalize(glm::cross(dz, dx)));
            mesh.texCoords.push_back({static_cast<float>(i) / static_cast<float>(quads),
                                      static_cast<float>(j) / static_cast<float>(quads)});
        }
    const auto row = static_cast<std::uint32_t>(quads + 1);
    for (std::uint32_t j = 0; j < static_cast<std::uint32_t>(quads); ++j)
        for (std::uint32_t i = 0; i < static_cast<std::uint32_t>(quads); ++i) {
            // With 100 quads a row has 101 vertices: i = 2, j = 1 gives a = 103 and the triangles
            // 103, 204, 104 and 104, 204, 205, counter-clockwise seen from above.
            const std::uint32_t a = j * row + i;
            for (std::uint32_t index : {a, a + row, a + 1, a + 1, a + row, a + row + 1})
                mesh.indices.push_back(index);
        }
    return mesh;
}

// stb's write callback: context is tileTexture's vector, and appending keeps the PNG whole however
// many pieces it arrives in.
void appendPng(void* context, void* data, int size)
{
    auto& png = *static_cast<std::vector<std::uint8_t>*>(context);
    const auto* bytes = static_cast<const std::uint8_t*>(data);
    png.insert(png.end(), bytes, bytes + size);
}

// Stripes and a checker in the tile's own two colours.
std::vector<std::uint8_t> tileTexture(int seed)
{
    std::vector<std::uint8_t> rgba(static_cast<std::size_t>(textureSize * textureSize * 4));
    for (int y = 0; y < textureSize; ++y)
        for (int x = 0; x < textureSize; ++x) {
            // The inequality is an exclusive or: stripes 6 texels wide, every 48, invert the
            // 32-texel checker. With seed 0, texel (0, 0) comes out light and (6, 0) dark.
            const bool dark = ((x / 32 + y / 32) % 2 == 0) != ((x + seed * 7) % 48 < 6);
            std::uint8_t* texel = &rgba[static_cast<std::size_t>((y * textureSize + x) * 4)];
            // The channels fit a byte for seeds 0 to 160; bigModel passes 0 to 99.
            texel[0] = static_cast<std::uint8_t>(dark ? 40 + seed : 200);
            texel[1] = static_cast<std::uint8_t>(dark ? 90 : 150 + seed % 100);
            texel[2] = static_cast<std::uint8_t>(dark ? 160 - seed : 120);
            texel[3] = 255;
        }
    std::vector<std::uint8_t> png;
    stbi_write_png_to_func(appendPng, &png, textureSize, textureSize, 4, rgba.data(), textureSize * 4);
    return png;
}

} // namespace

GltfScene town()
{
    GltfScene scene;
    // All draws share this stream, so adding or removing one changes everything drawn after it.
    std::mt19937 random(7);
    std::uniform_real_distribution<float> unit(0.0f, 1.0f);
    for (int m = 0; m < 50; ++m)
        scene.materials.push_back({{0.35f + 0.6f * unit(random), 0.3f + 0.5f * unit(random),
                                    0.25f + 0.5f * unit(random), 1.0f},
                                   0.0f, 0.5f + 0.5f * unit(random), {}});
    // Multiplying two draws favours low buildings: 0.5 twice gives a height of 3, not 5. Shapes m
    // and m + 50 share a material.
    for (int m = 0; m < 100; ++m)
        scene.meshes.push_back(building(0.8f + 0.9f * unit(random), 1.0f + 8.0f * unit(random) * unit(random),
                                        0.8f + 0.9f * unit(random), m % 50));
    constexpr int cells = 110;
    for (int i = 0; i < cells; ++i)
        for (int j = 0; j < cells; ++j) {
            // Drops 0, 11, ... 99, leaving 100 of 110 each way; 55 is among them, which puts a
            // street on each axis.
            if (i % 11 == 0 || j % 11 == 0)
                continue;
            GltfNode node;
            // The 100 has to match the number of meshes pushed above.
            node.mesh = static_cast<int>(random() % 100);
            node.translation = {lotSpacing * static_cast<float>(i - cells / 2), 0.0f,
                                lotSpacing * static_cast<float>(j - cells / 2)};
            if (random() % 4 == 0)
                node.rotation = glm::angleAxis(glm::half_pi<float>() * unit(random), glm::vec3(0, 1, 0));
            scene.nodes.push_back(node);
        }
    return scene;
}

GltfScene bigModel()
{
    GltfScene scene;
    constexpr int tiles = 10;
    constexpr float tileSize = 5.0f;
    // t is the position of the tile's material, mesh and node alike, so each turn must push
    // exactly one of each.
    for (int t = 0; t < tiles * tiles; ++t) {
        scene.materials.push_back({glm::vec4(1.0f), 0.1f, 0.6f, tileTexture(t)});
        // Tile 37 is column 7, row 3, so its origin is (10, -10).
        const glm::vec2 origin(tileSize * static_cast<float>(t % tiles - tiles / 2),
                               tileSize * static_cast<float>(t / tiles - tiles / 2));
        scene.meshes.push_back(wavyTile(tileSize, 100, origin, t));
        // The vertices already include the origin, so the node leaves them in place.
        scene.nodes.push_back({t, glm::vec3(0.0f), glm::quat(1.0f, 0.0f, 0.0f, 0.0f), glm::vec3(1.0f)});
    }
    return scene;
}

} // namespace BenchScenes
