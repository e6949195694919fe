#pragma once

#include <string>

namespace tinygltf {
class Model;
}

namespace ZarvoLight {

// Buffer views compressed with meshoptimizer's codecs (EXT_meshopt_compression):
// vertex attributes, triangle lists and index sequences, with the octahedral,
// quaternion and exponential filters. Each compressed view is decoded into a buffer of
// its own, and the view is pointed at it, so that the accessors over it read plain data.
// The file's placeholder buffers must have been filled before parsing (ParserPlaceholders).
class MeshoptBuffers {
public:
    // Decodes every compressed view of `model`. A view whose compressed range lies
    // outside its buffer, whose layout breaks the codec's rules, which claims more than
    // its compressed bytes can hold, or whose data does not decode, refuses the file:
    // the reason is returned, naming the buffer view ("could not decode buffer view 3:
    // its TRIANGLES data does not decode"); empty when every view decoded.
    static std::string decode(tinygltf::Model& model);
};

} // namespace ZarvoLight
