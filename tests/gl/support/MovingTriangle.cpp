/*
 * Holds a small animated glTF file as constants, the JSON as text and its binary data as a float
 * array, and writes the two side by side into a test's folder. The JSON's byte offsets are worked
 * out by hand from the array, so the two must change together.
 */
#include "MovingTriangle.h"

#include "ScratchDir.h"

#include <cstring>

namespace {

// The buffer's floats, in the machine's order: little-endian, as glTF wants them.
const float values[] = {
    // The corners.
    0, 0, 0, 1, 0, 0, 0, 1, 0,
    // "rise": its times, then its translations.
    0, 1, 0, 0, 0, 0, 2, 0,
    // "slide".
    0, 2, 0, 0, 0, 3, 0, 0};

std::string buffer()
{
    // 25 floats of four bytes make the 100 bytes that the JSON gives as byteLength.
    std::string bytes(sizeof(values), '\0');
    std::memcpy(bytes.data(), values, sizeof(values));
    return bytes;
}

// The second view starts after the nine corner floats, at 36. Within it each animation takes 32
// bytes: two times (8), then two translations (24), hence the offsets 0, 8, 32 and 40.
const char* const gltf = R"({
  "asset": {"version": "2.0"},
  "scene": 0,
  "scenes": [{"nodes": [0]}],
  "nodes": [{"name": "mover", "mesh": 0}],
  "meshes": [{"primitives": [{"attributes": {"POSITION": 0}}]}],
  "buffers": [{"uri": "moving.bin", "byteLength": 100}],
  "bufferViews": [
    {"buffer": 0, "byteOffset": 0, "byteLength": 36},
    {"buffer": 0, "byteOffset": 36, "byteLength": 64}
  ],
  "accessors": [
    {"bufferView": 0, "componentType": 5126, "count": 3, "type": "VEC3", "min": [0, 0, 0], "max": [1, 1, 0]},
    {"bufferView": 1, "byteOffset": 0, "componentType": 5126, "count": 2, "type": "SCALAR", "min": [0], "max": [1]},
    {"bufferView": 1, "byteOffset": 8, "componentType": 5126, "count": 2, "type": "VEC3"},
    {"bufferView": 1, "byteOffset": 32, "componentType": 5126, "count": 2, "type": "SCALAR", "min": [0], "max": [2]},
    {"bufferView": 1, "byteOffset": 40, "componentType": 5126, "count": 2, "type": "VEC3"}
  ],
  "animations": [
    {"name": "rise", "samplers": [{"input": 1, "output": 2}],
     "channels": [{"sampler": 0, "target": {"node": 0, "path": "translation"}}]},
    {"name": "slide", "samplers": [{"input": 3, "output": 4}],
     "channels": [{"sampler": 0, "target": {"node": 0, "path": "translation"}}]}
  ]
}
)";

} // namespace

std::string writeMovingTriangle(const ScratchDir& scratch)
{
    scratch.write("moving.bin", buffer());
    return scratch.write("moving.gltf", gltf);
}
