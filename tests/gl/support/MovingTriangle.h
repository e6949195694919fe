#pragma once

#include <string>

class ScratchDir;

// A glTF file of our own, written into `scratch` as moving.gltf and moving.bin: one
// triangle, (0,0,0) (1,0,0) (0,1,0), at a node named "mover" that two animations move
// linearly from the origin: "rise" by (0, 2, 0) in 1 s, "slide" by (3, 0, 0) in 2 s.
// Returns the .gltf's path.
std::string writeMovingTriangle(const ScratchDir& scratch);
