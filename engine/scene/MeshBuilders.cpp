/*
 * Generates simple shapes as vertex and index lists ready to be moved into a Mesh. Each builder
 * appends vertices in a fixed order and works out its indices from that order, so a change to one
 * needs a matching change to the other. Triangles run counter-clockwise seen from outside, in
 * agreement with the outward normals. Where a position needs two normals or two texture
 * coordinates, as on box edges, cylinder rims and the sphere's seam, it is stored more than once.
 */
#include "scene/MeshBuilders.h"

#include <algorithm>
#include <array>
#include <cmath>

namespace ZarvoLight {

namespace {

constexpr float fullTurn = 6.2831855f;

struct BoxFace {
    glm::vec3 normal;
    // Corner signs along x, y, z, counter-clockwise seen from outside.
    std::array<glm::vec3, 4> corners;
};

const std::array<BoxFace, 6> boxFaces = {{
    {{0, 0, 1}, {{{-1, -1, 1}, {1, -1, 1}, {1, 1, 1}, {-1, 1, 1}}}},
    {{0, 0, -1}, {{{1, -1, -1}, {-1, -1, -1}, {-1, 1, -1}, {1, 1, -1}}}},
    {{1, 0, 0}, {{{1, -1, 1}, {1, -1, -1}, {1, 1, -1}, {1, 1, 1}}}},
    {{-1, 0, 0}, {{{-1, -1, -1}, {-1, -1, 1}, {-1, 1, 1}, {-1, 1, -1}}}},
    {{0, 1, 0}, {{{-1, 1, -1}, {-1, 1, 1}, {1, 1, 1}, {1, 1, -1}}}},
    {{0, -1, 0}, {{{-1, -1, -1}, {1, -1, -1}, {1, -1, 1}, {-1, -1, 1}}}},
}};

// Entry c belongs to corner c of every BoxFace, so reordering either list turns or mirrors the
// texture on the faces.
const std::array<glm::vec2, 4> boxCornerTexCoords = {{{0, 0}, {1, 0}, {1, 1}, {0, 1}}};

void addVertex(MeshData& data, const glm::vec3& position, const glm::vec3& normal,
               const glm::vec2& texCoord)
{
    data.positions.push_back(position);
    data.normals.push_back(normal);
    data.texCoords.push_back(texCoord);
}

void addTriangle(MeshData& data, std::uint32_t a, std::uint32_t b, std::uint32_t c)
{
    data.indices.insert(data.indices.end(), {a, b, c});
}

// The four vertices of one segment: bottom cap rim, bottom side, top cap rim, top side.
void addCylinderSegment(MeshData& data, float angle, float height, float radius)
{
    const float x = std::cos(angle) * radius;
    const float z = std::sin(angle) * radius;
    // Maps the unit circle from -1..1 to 0..1, so angle 0 lands on (1, 0.5) and the cap centres
    // sit at (0.5, 0.5).
    const glm::vec2 capTexCoord(x / radius * 0.5f + 0.5f, z / radius * 0.5f + 0.5f);
    const glm::vec3 sideNormal = glm::normalize(glm::vec3(x, 0.0f, z));
    const float u = angle / fullTurn;
    // Each rim position is stored twice, because the cap's normal points along Y while the side's
    // points outward; sharing one vertex would smear the lighting across the edge.
    addVertex(data, {x, -height / 2.0f, z}, {0, -1, 0}, capTexCoord);
    addVertex(data, {x, -height / 2.0f, z}, sideNormal, {u, 0.0f});
    addVertex(data, {x, height / 2.0f, z}, {0, 1, 0}, capTexCoord);
    addVertex(data, {x, height / 2.0f, z}, sideNormal, {u, 1.0f});
}

} // namespace

MeshData createBox(float width, float height, float depth)
{
    // The corner signs scale by half the size: a 2 x 4 x 6 box has half (1, 2, 3), which puts
    // corner (1, -1, 1) at (1, -2, 3).
    const glm::vec3 half(width / 2.0f, height / 2.0f, depth / 2.0f);
    MeshData data;
    for (std::uint32_t f = 0; f < boxFaces.size(); ++f) {
        for (std::size_t c = 0; c < 4; ++c)
            addVertex(data, boxFaces[f].corners[c] * half, boxFaces[f].normal, boxCornerTexCoords[c]);
        // Face f owns vertices 4f to 4f + 3, and its two triangles share the diagonal between 4f
        // and 4f + 2: face 2 gives 8, 9, 10 and 10, 11, 8.
        addTriangle(data, 4 * f, 4 * f + 1, 4 * f + 2);
        addTriangle(data, 4 * f + 2, 4 * f + 3, 4 * f);
    }
    return data;
}

MeshData createCylinder(unsigned segments, float height, float radius)
{
    MeshData data;
    // The cap centres take indices 0 and 1, which is why the segments' vertices start at 2.
    addVertex(data, {0.0f, -height / 2.0f, 0.0f}, {0, -1, 0}, {0.5f, 0.5f});
    addVertex(data, {0.0f, height / 2.0f, 0.0f}, {0, 1, 0}, {0.5f, 0.5f});
    for (unsigned i = 0; i < segments; ++i) {
        // Worked out inside the loop, so zero segments never divide by zero and leave just the two
        // centres without triangles.
        const float step = fullTurn / static_cast<float>(segments);
        addCylinderSegment(data, static_cast<float>(i) * step, height, radius);
    }
    for (std::uint32_t i = 0; i < segments; ++i) {
        // With 3 segments the bases are 2, 6 and 10, and the last one pairs with 2 again. From a
        // base, +0 and +2 are the bottom and top cap rims, +1 and +3 the bottom and top of the
        // side.
        const std::uint32_t base = 2 + 4 * i;
        // The last segment closes the ring onto the vertices of segment 0.
        const std::uint32_t nextBase = i + 1 == segments ? 2 : base + 4;
        addTriangle(data, 0, base, nextBase);
        addTriangle(data, 1, nextBase + 2, base + 2);
        addTriangle(data, base + 1, nextBase + 3, nextBase + 1);
        addTriangle(data, nextBase + 3, base + 1, base + 3);
    }
    return data;
}

MeshData createSphere(unsigned segments, float radius)
{
    const unsigned columns = std::max(segments, 3u);
    // Integer division: 16 segments give 8 rings and 9 give 4, while 3 would give 1 and is raised
    // to 2, since a single ring would join pole to pole with no width.
    const unsigned rings = std::max(columns / 2, 2u);
    MeshData data;
    for (unsigned ring = 0; ring <= rings; ++ring) {
        const float v = static_cast<float>(ring) / static_cast<float>(rings);
        const float polar = v * fullTurn / 2.0f;
        // The extra column repeats the positions of column 0 with u = 1; without it the last quad
        // would squeeze the whole texture backwards from near 1 to 0.
        for (unsigned column = 0; column <= columns; ++column) {
            const float u = static_cast<float>(column) / static_cast<float>(columns);
            const float azimuth = u * fullTurn;
            // From the top pole (v = 0) down; u grows counter-clockwise seen from above.
            const glm::vec3 normal(std::sin(polar) * std::sin(azimuth), std::cos(polar),
                                   std::sin(polar) * std::cos(azimuth));
            data.positions.push_back(normal * radius);
            data.normals.push_back(normal);
            data.texCoords.emplace_back(u, v);
            // The derivative of the position along the azimuth, scaled to unit length. It does not
            // depend on the polar angle, so it stays usable at the poles, where the positions of a
            // ring coincide.
            data.tangents.emplace_back(std::cos(azimuth), 0.0f, -std::sin(azimuth), 1.0f);
        }
    }
    const unsigned stride = columns + 1;
    for (unsigned ring = 0; ring < rings; ++ring)
        for (unsigned column = 0; column < columns; ++column) {
            // With 4 segments the stride is 5, so ring 1, column 2 is vertex 7 with 12 below it,
            // giving 7, 12, 8 and 8, 12, 13. Next to a pole, one of the two triangles collapses to
            // practically no area.
            const unsigned first = ring * stride + column;
            data.indices.insert(data.indices.end(),
                                {first, first + stride, first + 1, first + 1, first + stride, first + stride + 1});
        }
    return data;
}

namespace {

// The two bones nearest a point `along` (0 to 1) of a chain, weighted by distance.
void addBoneWeights(MeshData& data, float along, unsigned bones)
{
    // Bone k has its centre at (k + 0.5) / bones. With 4 bones, along = 0.5 gives 1.5, an even
    // blend of bones 1 and 2; along = 0 gives -0.5, clamped to 0, so bone 0 alone. Needs at least
    // one bone, or bones - 1 wraps around.
    const float centre = std::clamp(along * static_cast<float>(bones) - 0.5f, 0.0f, static_cast<float>(bones - 1));
    const auto first = static_cast<unsigned>(std::floor(centre));
    // At the last bone both slots name the same one, and the second then weighs 0.
    const unsigned second = std::min(first + 1, bones - 1);
    const float share = centre - static_cast<float>(first);
    data.boneIndices.emplace_back(first, second, 0, 0);
    data.boneWeights.emplace_back(1.0f - share, share, 0.0f, 0.0f);
}

} // namespace

MeshData createSkinnedTube(unsigned sides, unsigned rings, float radius, float length, unsigned bones)
{
    // These minimums come before any use: fewer sides enclose nothing, zero rings would divide by
    // zero below, and addBoneWeights needs a bone.
    sides = std::max(sides, 3u);
    rings = std::max(rings, 1u);
    bones = std::max(bones, 1u);
    MeshData data;
    for (unsigned ring = 0; ring <= rings; ++ring) {
        const float along = static_cast<float>(ring) / static_cast<float>(rings);
        for (unsigned side = 0; side < sides; ++side) {
            const float angle = fullTurn * static_cast<float>(side) / static_cast<float>(sides);
            const glm::vec3 normal(0.0f, std::cos(angle), std::sin(angle));
            data.positions.push_back(glm::vec3(along * length, 0.0f, 0.0f) + normal * radius);
            data.normals.push_back(normal);
            data.texCoords.emplace_back(along, static_cast<float>(side) / static_cast<float>(sides));
            addBoneWeights(data, along, bones);
        }
    }
    for (unsigned ring = 0; ring < rings; ++ring)
        for (unsigned side = 0; side < sides; ++side) {
            const unsigned here = ring * sides + side;
            // The modulo closes the ring on its first vertex: with 5 sides, side 4 of ring 1 is
            // vertex 9 and its neighbour is 5. No seam vertex is stored, so the second texture
            // coordinate runs back to 0 across that last quad.
            const unsigned around = ring * sides + (side + 1) % sides;
            // Counter-clockwise seen from outside: around the tube first, then along it.
            data.indices.insert(data.indices.end(), {here, around, here + sides, around, around + sides, here + sides});
        }
    return data;
}

} // namespace ZarvoLight
