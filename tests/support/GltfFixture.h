#pragma once

#include <tiny_gltf.h>

#include <string>
#include <vector>

// A glTF fixture parsed as the import parses it, with the placeholders of compressed
// buffers filled first; the test fails when the file does not parse.
tinygltf::Model parseGltfFixture(const std::string& path);

// The values of accessor `index` as floats, element after element (normalized integers
// taken to [-1, 1] or [0, 1], others as they are); no sparse substitution.
std::vector<float> accessorFloats(const tinygltf::Model& model, int index);
