/*
 * Builds indexed meshes out of simple shapes. Spheres and tori are parametric surfaces handed to
 * makeGrid, which joins the points and then derives smooth normals from the faces. Boxes and
 * frustums set exact normals themselves, and beams and rods are those two shapes built in a local
 * frame and moved into place by append. Every builder must keep corners counter-clockwise seen
 * from the front, since face normals are computed from that order. Vertices have to be added
 * before the quads that use them, because addQuad reads their positions.
 */
#include "MeshBuilder.h"

#include <glm/geometric.hpp>
#include <glm/gtc/constants.hpp>
#include <glm/mat3x3.hpp>
#include <glm/matrix.hpp>

#include <cmath>
#include <map>
#include <tuple>

namespace AssetGen {

using glm::vec2;
using glm::vec3;

namespace {

constexpr float twoPi = glm::two_pi<float>();

bool samePosition(const Vertex& a, const Vertex& b)
{
    return glm::length(a.position - b.position) < 1e-6f;
}

} // namespace

uint32_t Mesh::addVertex(vec3 position, vec3 normal, vec2 uv)
{
    // Vertices are only ever appended, so an index handed out here stays valid for the life of the
    // mesh.
    vertices.push_back({position, normal, uv});
    return static_cast<uint32_t>(vertices.size() - 1);
}

void Mesh::addTriangle(uint32_t a, uint32_t b, uint32_t c)
{
    // The fourth index is filler; readers must stop at count.
    faces.push_back({{a, b, c, 0U}, 3});
}

// Drops each corner that coincides with the one before it around the quad. If a and b coincide, b
// is dropped and a, c, d remain in their order, so the triangle still faces the same way. Two
// coinciding pairs leave two corners and no face. Opposite corners are not compared.
void Mesh::addQuad(uint32_t a, uint32_t b, uint32_t c, uint32_t d)
{
    uint32_t corners[4] = {a, b, c, d};
    uint32_t kept[4];
    int count = 0;
    for (int k = 0; k < 4; ++k) {
        const Vertex& previous = vertices[corners[(k + 3) % 4]];
        if (!samePosition(vertices[corners[k]], previous))
            kept[count++] = corners[k];
    }
    if (count == 4)
        faces.push_back({{a, b, c, d}, 4});
    else if (count == 3)
        addTriangle(kept[0], kept[1], kept[2]);
}

void Mesh::append(const Mesh& other)
{
    append(other, glm::mat4(1.0f));
}

// The other mesh must not be this one, since the loop would walk a vector that push_back may
// reallocate. The transform must be invertible, or the normal matrix does not exist.
void Mesh::append(const Mesh& other, const glm::mat4& transform)
{
    // Taken before the copy grows the list: with 100 vertices already here, the other mesh's index
    // 3 becomes 103.
    auto offset = static_cast<uint32_t>(vertices.size());
    glm::mat3 normalMatrix = glm::transpose(glm::inverse(glm::mat3(transform)));
    for (const Vertex& v : other.vertices) {
        vec3 p = vec3(transform * glm::vec4(v.position, 1.0f));
        vertices.push_back({p, glm::normalize(normalMatrix * v.normal), v.uv});
    }
    bool mirrored = glm::determinant(glm::mat3(transform)) < 0.0f;
    for (Face f : other.faces) {
        for (int k = 0; k < f.count; ++k)
            f.index[k] += offset;
        // A mirroring transform reverses the winding, so the corners are reversed back: a, b, c, d
        // becomes d, c, b, a, and a triangle swaps its first and last. The face is a copy, so the
        // source mesh is untouched.
        if (mirrored) {
            for (int k = 0; k < f.count / 2; ++k)
                std::swap(f.index[k], f.index[f.count - 1 - k]);
        }
        faces.push_back(f);
    }
}

// Works on the whole mesh by position alone, so flat-sided shapes lose their hard edges: a box's
// three vertices at one corner would end up with one shared normal.
void Mesh::smoothNormals()
{
    // Group vertices by position (rounded to 1e-4) so seam duplicates share a normal.
    auto key = [](vec3 p) {
        return std::make_tuple(std::lround(p.x * 1e4f), std::lround(p.y * 1e4f), std::lround(p.z * 1e4f));
    };
    std::map<std::tuple<long, long, long>, vec3> sums;
    for (const Face& f : faces) {
        // Sum of corner cross products: twice the area along the polygon's normal.
        vec3 n(0.0f);
        for (int k = 0; k < f.count; ++k) {
            vec3 a = vertices[f.index[k]].position;
            vec3 b = vertices[f.index[(k + 1) % f.count]].position;
            // The sum does not depend on where the origin lies, because the polygon is closed. It
            // stays unnormalised so that large faces weigh more: a right triangle with unit legs
            // gives length 1, twice its area of 0.5.
            n += glm::cross(a, b);
        }
        for (int k = 0; k < f.count; ++k)
            sums[key(vertices[f.index[k]].position)] += n;
    }
    for (Vertex& v : vertices) {
        vec3 n = sums[key(v.position)];
        // A position that no face touches, or whose faces cancel out, keeps the normal it had.
        if (glm::length(n) > 1e-12f)
            v.normal = glm::normalize(n);
    }
}

void Mesh::mapUV(const std::function<vec2(vec2)>& map)
{
    for (Vertex& v : vertices)
        v.uv = map(v.uv);
}

size_t Mesh::triangleCount() const
{
    size_t count = 0;
    // A polygon of n corners splits into n - 2 triangles, so a quad counts as two.
    for (const Face& f : faces)
        count += static_cast<size_t>(f.count - 2);
    return count;
}

Mesh makeGrid(int columns, int rows, const std::function<GridVertex(int i, int j)>& point)
{
    Mesh mesh;
    for (int j = 0; j <= rows; ++j) {
        for (int i = 0; i <= columns; ++i) {
            GridVertex g = point(i, j);
            // The upward normal is a placeholder that smoothNormals replaces wherever faces give a
            // direction.
            mesh.addVertex(g.position, vec3(0.0f, 1.0f, 0.0f), g.uv);
        }
    }
    // Rows are columns + 1 vertices long, so with 16 columns the second row starts at index 17. A
    // closed surface therefore has its seam column twice, at the same place but with different
    // texture coordinates.
    auto at = [columns](int i, int j) { return static_cast<uint32_t>(j * (columns + 1) + i); };
    for (int j = 0; j < rows; ++j) {
        for (int i = 0; i < columns; ++i)
            mesh.addQuad(at(i, j), at(i + 1, j), at(i + 1, j + 1), at(i, j + 1));
    }
    mesh.smoothNormals();
    return mesh;
}

Mesh makeBox(vec3 size, float uvScale)
{
    vec3 h = size * 0.5f;
    Mesh mesh;
    // Each face: normal, and the two in-plane axes u and v with u x v = normal.
    const vec3 normals[6] = {{1, 0, 0}, {-1, 0, 0}, {0, 1, 0}, {0, -1, 0}, {0, 0, 1}, {0, 0, -1}};
    const vec3 us[6] = {{0, 0, -1}, {0, 0, 1}, {1, 0, 0}, {1, 0, 0}, {1, 0, 0}, {-1, 0, 0}};
    for (int f = 0; f < 6; ++f) {
        vec3 n = normals[f];
        vec3 u = us[f];
        // Since u is a unit axis perpendicular to n, this gives u x v = n: for +X, u is -Z and v
        // comes out as +Y.
        vec3 v = glm::cross(n, u);
        vec3 centre = n * h;
        // The absolute axis picks one half extent: a box of (2, 4, 6) has h = (1, 2, 3), so its +X
        // face gets halfU = 3 and halfV = 2.
        float halfU = glm::dot(glm::abs(u), h);
        float halfV = glm::dot(glm::abs(v), h);
        uint32_t first = 0;
        const float su[4] = {-1, 1, 1, -1};
        const float sv[4] = {-1, -1, 1, 1};
        for (int k = 0; k < 4; ++k) {
            vec3 p = centre + u * (su[k] * halfU) + v * (sv[k] * halfV);
            // Measured from the face's centre, which lands on 0.5 after the shift below. A side 2
            // long with uvScale 2 runs from 0 to 1; a longer one runs past that range and relies
            // on the texture repeating.
            vec2 uv(glm::dot(p, u) / uvScale, glm::dot(p, v) / uvScale);
            uint32_t index = mesh.addVertex(p, n, uv + vec2(0.5f));
            if (k == 0)
                first = index;
        }
        mesh.addQuad(first, first + 1, first + 2, first + 3);
    }
    return mesh;
}

// The end points must differ, since the axis is divided by its length.
Mesh makeBeam(vec3 a, vec3 b, float width, float height, float uvScale)
{
    vec3 axis = b - a;
    float length = glm::length(axis);
    vec3 along = axis / length;
    vec3 up(0.0f, 1.0f, 0.0f);
    // Near the vertical the cross product with world up shrinks towards zero and gives no usable
    // side, so X stands in.
    if (std::fabs(glm::dot(along, up)) > 0.99f)
        up = vec3(1.0f, 0.0f, 0.0f);
    vec3 side = glm::normalize(glm::cross(along, up));
    // Made perpendicular again, because world up is generally not at right angles to a sloping
    // beam. Both factors are unit and perpendicular, so the result needs no normalising.
    up = glm::cross(side, along);
    // Build along X, then rotate X -> along, Y -> up, Z -> side (along x up = side).
    glm::mat4 frame(glm::vec4(along, 0.0f), glm::vec4(up, 0.0f), glm::vec4(side, 0.0f),
                    glm::vec4((a + b) * 0.5f, 1.0f));
    Mesh beam;
    beam.append(makeBox(vec3(length, height, width), uvScale), frame);
    return beam;
}

Mesh makeFrustum(float bottomRadius, float topRadius, float height, int segments, bool bottomCap, bool topCap,
                 float uRepeat, float vScale)
{
    Mesh mesh;
    // Side: two rings, duplicated seam column; the slope tilts the normals.
    float slope = (bottomRadius - topRadius) / height;
    for (int j = 0; j <= 1; ++j) {
        float r = j == 0 ? bottomRadius : topRadius;
        float y = j == 0 ? 0.0f : height;
        for (int i = 0; i <= segments; ++i) {
            float a = twoPi * static_cast<float>(i) / static_cast<float>(segments);
            // The minus on z makes growing angles run counter-clockwise seen from above, which is
            // what turns the side quads outwards.
            vec3 radial(std::cos(a), 0.0f, -std::sin(a));
            vec3 n = glm::normalize(radial + vec3(0.0f, slope, 0.0f));
            mesh.addVertex(radial * r + vec3(0.0f, y, 0.0f), n,
                           vec2(uRepeat * static_cast<float>(i) / static_cast<float>(segments), y / vScale));
        }
    }
    // Counts from index 0, so the side must be added before the caps. With a zero top radius the
    // upper ring collapses to one point and addQuad emits triangles.
    auto ring = [segments](int j, int i) { return static_cast<uint32_t>(j * (segments + 1) + i); };
    for (int i = 0; i < segments; ++i)
        mesh.addQuad(ring(0, i), ring(0, i + 1), ring(1, i + 1), ring(1, i));

    auto cap = [&](float y, float r, bool up) {
        if (r <= 0.0f)
            return;
        // Caps get vertices of their own, so the rim stays a sharp edge instead of sharing the
        // side's normals.
        vec3 n(0.0f, up ? 1.0f : -1.0f, 0.0f);
        uint32_t centre = mesh.addVertex(vec3(0.0f, y, 0.0f), n, vec2(0.5f));
        uint32_t first = centre + 1;
        for (int i = 0; i < segments; ++i) {
            float a = twoPi * static_cast<float>(i) / static_cast<float>(segments);
            vec3 p(std::cos(a) * r, y, -std::sin(a) * r);
            mesh.addVertex(p, n, vec2(0.5f + 0.5f * std::cos(a), 0.5f + 0.5f * std::sin(a)));
        }
        for (int i = 0; i < segments; ++i) {
            uint32_t a = first + static_cast<uint32_t>(i);
            uint32_t b = first + static_cast<uint32_t>((i + 1) % segments);
            // Counter-clockwise around +Y seen from above is increasing angle here.
            if (up)
                mesh.addTriangle(centre, a, b);
            else
                mesh.addTriangle(centre, b, a);
        }
    };
    if (bottomCap)
        cap(0.0f, bottomRadius, false);
    if (topCap)
        cap(height, topRadius, true);
    return mesh;
}

Mesh makeRod(vec3 a, vec3 b, float ra, float rb, int segments, float vScale, bool open)
{
    vec3 axis = b - a;
    float length = glm::length(axis);
    vec3 along = axis / length;
    // Any direction clearly not parallel to the rod will do, as it only fixes where around the rod
    // the seam starts.
    vec3 helper = std::fabs(along.y) > 0.9f ? vec3(1.0f, 0.0f, 0.0f) : vec3(0.0f, 1.0f, 0.0f);
    vec3 x = glm::normalize(glm::cross(helper, along));
    vec3 z = glm::cross(x, along);
    // Columns x, along, z form a right-handed frame (x cross along = z), so no mirroring.
    glm::mat4 frame(glm::vec4(x, 0.0f), glm::vec4(along, 0.0f), glm::vec4(z, 0.0f), glm::vec4(a, 1.0f));
    Mesh rod;
    rod.append(makeFrustum(ra, rb, length, segments, !open, !open, 1.0f, vScale), frame);
    return rod;
}

Mesh makeSphere(int slices, int stacks, const std::function<float(vec3)>& radius, float uRepeat)
{
    return makeGrid(slices, stacks, [&](int i, int j) {
        float phi = twoPi * static_cast<float>(i) / static_cast<float>(slices);
        float theta = glm::pi<float>() * (static_cast<float>(j) / static_cast<float>(stacks) - 0.5f);
        vec3 dir(std::cos(theta) * std::cos(phi), std::sin(theta), -std::cos(theta) * std::sin(phi));
        // The cosine of a rounded half pi is not exactly zero, so the columns would end in
        // slightly different directions and a displaced radius could differ between them. One
        // exact direction makes the pole vertices coincide, and addQuad then closes the pole with
        // triangles.
        if (j == 0)
            dir = vec3(0.0f, -1.0f, 0.0f);
        if (j == stacks)
            dir = vec3(0.0f, 1.0f, 0.0f);
        return GridVertex{dir * radius(dir),
                          vec2(uRepeat * static_cast<float>(i) / static_cast<float>(slices),
                               static_cast<float>(j) / static_cast<float>(stacks))};
    });
}

Mesh makeTorus(float ringRadius, float tubeRadius, int ringSegments, int tubeSegments, float uRepeat)
{
    // u around the ring, v around the tube; with this order the front side faces out.
    return makeGrid(ringSegments, tubeSegments, [&](int i, int j) {
        float a = twoPi * static_cast<float>(i) / static_cast<float>(ringSegments);
        float b = twoPi * static_cast<float>(j) / static_cast<float>(tubeSegments);
        vec3 radial(std::cos(a), 0.0f, -std::sin(a));
        // The tube starts at the outer rim and climbs over the top: radii 0.47 and 0.11 reach 0.58
        // outside and 0.36 inside.
        vec3 p = radial * (ringRadius + tubeRadius * std::cos(b)) + vec3(0.0f, tubeRadius * std::sin(b), 0.0f);
        return GridVertex{p, vec2(uRepeat * static_cast<float>(i) / static_cast<float>(ringSegments),
                                  static_cast<float>(j) / static_cast<float>(tubeSegments))};
    });
}

} // namespace AssetGen
