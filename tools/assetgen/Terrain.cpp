/*
 * Builds the snow ground and the pond's ice as meshes. One height function decides the ground's
 * shape; the normals are sampled from it and the ground grid takes both from there, so a change to
 * the height carries through to each. The ice is a separate flat disc that shares only the layout
 * constants with the ground.
 */
#include "Terrain.h"

#include "Layout.h"
#include "Noise.h"

#include <glm/common.hpp>
#include <glm/geometric.hpp>
#include <glm/gtc/constants.hpp>

#include <cmath>

namespace AssetGen {

using glm::ivec2;
using glm::vec2;
using glm::vec3;

namespace {

constexpr int gridCells = 96;
// The snow texture repeats every this many units.
constexpr float snowTile = 6.0f;

float smoothstep(float edge0, float edge1, float x)
{
    return glm::smoothstep(edge0, edge1, x);
}

} // namespace

float terrainHeight(float x, float z)
{
    vec2 p(x, z);
    float rolling = 0.55f * fbm(p / 13.0f, ivec2(0), 4, 301U) + 0.2f * fbm(p / 4.5f, ivec2(0), 2, 302U);

    // Hills that rise towards the edge and close the valley.
    float r = glm::length(p);
    float ring = smoothstep(17.0f, 40.0f, r);
    // Squaring makes the hills start gently. With noise in about [-1, 1] the factor stays between
    // 1.5 and 8.5, so hills only ever add height.
    float hills = ring * ring * (5.0f + 3.5f * fbm(p / 9.0f, ivec2(0), 4, 303U));
    float h = rolling * (0.7f + 1.5f * ring) + hills;

    // A gently raised bank, then the hollow under the ice.
    float dPond = glm::length(p - Layout::pondCentre);
    float bank = 0.18f + 0.08f * rolling;
    h = glm::mix(bank, h, smoothstep(Layout::pondRadius + 2.5f, Layout::pondRadius + 7.0f, dPond));
    // Must follow the bank blend: from pondRadius + 1.5 to + 2.5 the bank stands alone, and inside
    // pondRadius - 1 the floor is a flat -0.55.
    h = glm::mix(-0.55f, h, smoothstep(Layout::pondRadius - 1.0f, Layout::pondRadius + 1.5f, dPond));

    // The level pad under the cabin.
    float dCabin = glm::length(p - Layout::cabinCentre);
    // Applied last so that the pad wins over hills and pond: exactly cabinFloor within 5 units,
    // untouched beyond 9.
    h = glm::mix(Layout::cabinFloor, h, smoothstep(5.0f, 9.0f, dCabin));
    return h;
}

vec3 terrainNormal(float x, float z)
{
    constexpr float e = 0.25f;
    float dx = terrainHeight(x + e, z) - terrainHeight(x - e, z);
    float dz = terrainHeight(x, z + e) - terrainHeight(x, z - e);
    // The slopes dx / 2e and dz / 2e are scaled up by 2e, which saves the divisions; y stays
    // positive, so the length is never zero.
    return glm::normalize(vec3(-dx, 2.0f * e, -dz));
}

Mesh makeTerrain()
{
    constexpr float half = Layout::terrainHalfSize;
    constexpr float cell = 2.0f * half / gridCells;
    Mesh mesh;
    for (int j = 0; j <= gridCells; ++j) {
        for (int i = 0; i <= gridCells; ++i) {
            float x = -half + cell * static_cast<float>(i);
            float z = -half + cell * static_cast<float>(j);
            mesh.addVertex(vec3(x, terrainHeight(x, z), z), terrainNormal(x, z), vec2(x, -z) / snowTile);
        }
    }
    // Relies on the vertex order above, 97 to a row: at(0, 1) is 97.
    auto at = [](int i, int j) { return static_cast<uint32_t>(j * (gridCells + 1) + i); };
    // Rows run towards +z, so (i, j+1) before (i+1, j+1) keeps the quads facing up.
    for (int j = 0; j < gridCells; ++j) {
        for (int i = 0; i < gridCells; ++i)
            mesh.addQuad(at(i, j), at(i, j + 1), at(i + 1, j + 1), at(i + 1, j));
    }
    return mesh;
}

Mesh makeIce()
{
    constexpr int rings = 5;
    constexpr int segments = 48;
    // One unit past the pond's radius, where the ground has already climbed most of the way to the
    // bank.
    constexpr float radius = Layout::pondRadius + 1.0f;
    constexpr float iceTile = 8.0f;
    vec2 c = Layout::pondCentre;
    Mesh mesh;
    uint32_t centre = mesh.addVertex(vec3(c.x, Layout::iceHeight, c.y), vec3(0, 1, 0), vec2(c.x, -c.y) / iceTile);
    for (int k = 1; k <= rings; ++k) {
        float r = radius * static_cast<float>(k) / rings;
        for (int i = 0; i < segments; ++i) {
            float a = glm::two_pi<float>() * static_cast<float>(i) / segments;
            vec2 p = c + r * vec2(std::cos(a), -std::sin(a));
            mesh.addVertex(vec3(p.x, Layout::iceHeight, p.y), vec3(0, 1, 0), vec2(p.x, -p.y) / iceTile);
        }
    }
    auto at = [centre](int k, int i) {
        // The modulo closes each ring: at(k, 48) is at(k, 0). No duplicate seam vertices are
        // needed because texture coordinates come from position, not angle.
        return centre + 1U + static_cast<uint32_t>((k - 1) * segments + (i % segments));
    };
    // The angle grows counter-clockwise seen from above, so these face up.
    for (int i = 0; i < segments; ++i)
        mesh.addTriangle(centre, at(1, i), at(1, i + 1));
    for (int k = 1; k < rings; ++k) {
        for (int i = 0; i < segments; ++i)
            mesh.addQuad(at(k, i), at(k + 1, i), at(k + 1, i + 1), at(k, i + 1));
    }
    return mesh;
}

} // namespace AssetGen
