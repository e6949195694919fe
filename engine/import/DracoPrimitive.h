#pragma once

#include <string>

namespace tinygltf {
class Model;
}

namespace ZarvoLight {

// Mesh primitives compressed with Draco (KHR_draco_mesh_compression). A primitive's
// compressed buffer view is decoded, and its attributes and indices are written into a
// buffer of their own, read through new accessors like the ones the primitive names
// (same type, component type and normalization) that the primitive then uses; so the
// rest of the import reads plain data, and an accessor that other primitives share is
// left as it was. Attributes the compression does not name are read as usual. Draco
// stores triangles: a strip comes back as a list.
class DracoPrimitive {
public:
    // Decodes every compressed primitive of `model`. A compressed view outside its
    // buffer, data that does not decode, an attribute the decoded mesh lacks or holds
    // with another number of components or values, or an index its type cannot hold,
    // refuses the file: the reason is returned, naming the mesh and the primitive
    // ("could not decode primitive 0 of mesh 2: NORMAL has 3 components where its
    // accessor has 4"); empty when every primitive decoded.
    static std::string decode(tinygltf::Model& model);
};

} // namespace ZarvoLight
