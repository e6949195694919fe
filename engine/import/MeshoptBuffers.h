#pragma once

#include <string>
#include <vector>

namespace tinygltf {
class Model;
}

namespace ZarvoLight {

// Buffer views compressed with meshoptimizer's codecs (EXT_meshopt_compression):
// vertex attributes, triangle lists and index sequences, with the octahedral,
// quaternion and exponential filters. Each compressed view is decoded into a buffer of
// its own, and the view is pointed at it, so that the accessors over it read plain data.
class MeshoptBuffers {
public:
    // A file that holds only compressed data stands its uncompressed buffers in with a
    // placeholder of a size and no data (no "uri"), which the parser refuses. Gives the
    // file's bytes (glTF JSON or GLB) with each placeholder made a buffer of one byte,
    // which the views decoded later no longer read; the bytes unchanged when the file
    // uses no such compression. Refuses nothing: a broken container is the parser's to
    // report.
    static std::vector<unsigned char> withPlaceholdersFilled(std::vector<unsigned char> fileBytes);

    // Decodes every compressed view of `model`. A view whose compressed range lies
    // outside its buffer, whose layout breaks the codec's rules, which claims more than
    // its compressed bytes can hold, or whose data does not decode, refuses the file:
    // false, after one error line naming `path`, the buffer view and why.
    static bool decode(tinygltf::Model& model, const std::string& path);
};

} // namespace ZarvoLight
