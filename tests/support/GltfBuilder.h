#pragma once

#include <nlohmann/json.hpp>

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

// Builds small glTF 2.0 files for tests: one buffer, views appended to it at 4-byte
// boundaries, accessors over them, and the rest of the document as JSON that the test
// edits itself. The file comes out as .gltf text (the buffer as a data URI, or as a
// separate file) or as a GLB.
class GltfBuilder {
public:
    // glTF's enum values, as the file stores them.
    static constexpr int byteType = 5120;
    static constexpr int unsignedByteType = 5121;
    static constexpr int shortType = 5122;
    static constexpr int unsignedShortType = 5123;
    static constexpr int unsignedIntType = 5125;
    static constexpr int floatType = 5126;

    GltfBuilder();

    template <typename Value>
    static std::vector<unsigned char> bytesOf(const std::vector<Value>& values)
    {
        std::vector<unsigned char> bytes(values.size() * sizeof(Value));
        if (!bytes.empty())
            std::memcpy(bytes.data(), values.data(), bytes.size());
        return bytes;
    }

    // Appends `bytes` as a new buffer view (with that byteStride when not 0); returns
    // its index.
    int view(const std::vector<unsigned char>& bytes, std::size_t stride = 0);
    // An accessor over view `view` (-1: none); returns its index.
    int accessor(int view, int componentType, const std::string& type, std::size_t count, std::size_t byteOffset = 0,
                 bool normalized = false);
    // A new view and a float accessor of `type` over it, with its min and max (which
    // positions and animation inputs must have).
    int floats(const std::vector<float>& values, const std::string& type);
    int indices(const std::vector<std::uint16_t>& values);

    // Adds a mesh of one triangle primitive with these attributes (name to accessor)
    // and indices (-1: none), a node that shows it and the scene of that node, when
    // the document has none; returns the node's index.
    int meshNode(const nlohmann::json& attributes, int indices = -1, int material = -1);

    nlohmann::json document;

    // The document with its buffer as a data URI.
    std::string gltf() const;
    // The document with its buffer in the file `binName` beside it (see buffer()).
    std::string gltf(const std::string& binName) const;
    std::vector<unsigned char> glb() const;
    const std::vector<unsigned char>& buffer() const { return bytes; }

    // Writes gltf() to `path` and keep(name); returns the path.
    std::string save(const std::string& path, const std::string& name) const;
    // Leaves a copy of gltf() under the build's fixture folder as `name`.gltf, where the
    // glTF validator looks at every valid fixture the tests write.
    void keep(const std::string& name) const;

private:
    nlohmann::json finished(const std::string& uri) const;

    std::vector<unsigned char> bytes;
};
