// The one translation unit that builds tinygltf (see engine/CMakeLists.txt for the
// switches every user of its header shares).
#define TINYGLTF_IMPLEMENTATION
#include <tiny_gltf.h>
