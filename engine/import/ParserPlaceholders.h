#pragma once

#include <vector>

namespace ZarvoLight {

// tinygltf 2.7 refuses two forms that glTF allows and compressed files use: a buffer
// without a "uri" beyond a GLB's binary chunk (the placeholder of the uncompressed data
// of EXT_meshopt_compression), and an index accessor without a buffer view (what
// KHR_draco_mesh_compression's primitives hold). Before parsing, each such buffer becomes
// one byte, and each such accessor reads a one-byte view of an added one-byte buffer.
// Neither is read as it stands: the decoders (MeshoptBuffers, DracoPrimitive) give the
// views and accessors over them data of their own, and anything else that reads them
// finds a view too short and is refused by its bounds check.
class ParserPlaceholders {
public:
    // The file's bytes (glTF JSON or GLB) with the placeholders filled; unchanged when
    // the file names neither extension, has no such part, or is not a document the
    // parser would read (which the parser then reports).
    static std::vector<unsigned char> filled(std::vector<unsigned char> fileBytes);
};

} // namespace ZarvoLight
