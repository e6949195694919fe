#pragma once

#include <glm/mat4x4.hpp>
#include <glm/vec2.hpp>
#include <glm/vec3.hpp>

#include <cstdint>
#include <functional>
#include <vector>

namespace AssetGen {

struct Vertex {
    glm::vec3 position;
    glm::vec3 normal;
    glm::vec2 uv;
};

// A polygon of 3 or 4 vertex indices, counter-clockwise seen from its front.
struct Face {
    uint32_t index[4];
    int count;
};

// CPU-side geometry on its way into the OBJ file. Every vertex carries a position,
// a normal and a texture coordinate, since the engine draws only meshes with all three.
class Mesh {
public:
    uint32_t addVertex(glm::vec3 position, glm::vec3 normal, glm::vec2 uv);
    void addTriangle(uint32_t a, uint32_t b, uint32_t c);
    // Adds the quad, or the triangle left when two of its corners coincide (a pole or
    // a cone tip); nothing at all if it collapses further.
    void addQuad(uint32_t a, uint32_t b, uint32_t c, uint32_t d);

    // Appends another mesh, optionally moved by a rigid or scaling transform (normals
    // follow the inverse transpose; a mirroring transform keeps faces front side out).
    void append(const Mesh& other);
    void append(const Mesh& other, const glm::mat4& transform);

    // Replaces every normal by the area-weighted average of the faces around the
    // vertex's position, so a texture seam (duplicated vertices) stays smooth.
    void smoothNormals();

    // Rewrites every texture coordinate, e.g. to swap u and v or to rescale them.
    void mapUV(const std::function<glm::vec2(glm::vec2)>& map);

    size_t triangleCount() const;
    const std::vector<Vertex>& getVertices() const { return vertices; }
    const std::vector<Face>& getFaces() const { return faces; }

private:
    std::vector<Vertex> vertices;
    std::vector<Face> faces;
};

// A (columns + 1) x (rows + 1) grid of vertices from point(i, j) joined by quads.
// The front side is the one where d(point)/di x d(point)/dj points.
struct GridVertex {
    glm::vec3 position;
    glm::vec2 uv;
};
Mesh makeGrid(int columns, int rows, const std::function<GridVertex(int i, int j)>& point);

// An axis-aligned box centred on the origin with flat faces; texture coordinates are
// the face's own coordinates divided by uvScale, so textures keep their scale.
Mesh makeBox(glm::vec3 size, float uvScale);

// A beam of the given cross-section from a to b, its "height" side kept as close to
// world up as the direction allows. The texture runs along the beam.
Mesh makeBeam(glm::vec3 a, glm::vec3 b, float width, float height, float uvScale);

// A cylinder or cone frustum along +Y from y = 0 to height, with optional flat caps.
// The side's u goes once around (times uRepeat), v = y / vScale.
Mesh makeFrustum(float bottomRadius, float topRadius, float height, int segments, bool bottomCap, bool topCap,
                 float uRepeat = 1.0f, float vScale = 1.0f);

// A rod (frustum) from a (radius ra) to b (radius rb), closed at both ends unless
// open; u around, v along / vScale.
Mesh makeRod(glm::vec3 a, glm::vec3 b, float ra, float rb, int segments, float vScale = 1.0f, bool open = false);

// A sphere, optionally displaced: radius(direction) gives the distance from the centre.
// u runs around (uRepeat times), v from the south pole (0) to the north pole (1).
Mesh makeSphere(int slices, int stacks, const std::function<float(glm::vec3)>& radius, float uRepeat = 1.0f);

// A torus around +Y: ring radius, tube radius.
Mesh makeTorus(float ringRadius, float tubeRadius, int ringSegments, int tubeSegments, float uRepeat = 1.0f);

} // namespace AssetGen
