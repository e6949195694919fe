/*
 * Reads a glTF or GLB file into a tinygltf model and turns its accessors into plain floats that
 * tests can compare. parseGltfFixture() loads the whole file, passes it through the placeholder
 * step and picks the text or binary parser by the leading magic, keeping images as their encoded
 * bytes. accessorFloats() then follows accessor, view and buffer in that model and converts one
 * component at a time.
 */
#include "GltfFixture.h"

#include "import/ParserPlaceholders.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>

namespace {

// Stands in for tinygltf's image decoding: the encoded bytes are copied unchanged and as_is marks
// them so. Returning true lets a fixture parse even when its image data could not be decoded.
bool keepImageBytes(tinygltf::Image* image, const int, std::string*, std::string*, int, int,
                    const unsigned char* bytes, int size, void*)
{
    image->image.assign(bytes, bytes + std::max(size, 0));
    image->as_is = true;
    return true;
}

template <typename Integer>
float normalizedValue(const unsigned char* at, bool normalized)
{
    Integer value;
    // Copied rather than cast, since a component may lie at an address not aligned for its type.
    std::memcpy(&value, at, sizeof value);
    if (!normalized)
        return static_cast<float>(value);
    const float largest = static_cast<float>(std::numeric_limits<Integer>::max());
    // The signed range reaches one step further down than up: as a normalized byte, -128 / 127 is
    // about -1.008 and is raised to -1, while 127 gives exactly 1.
    return std::max(static_cast<float>(value) / largest, -1.0f);
}

float componentValue(const unsigned char* at, int componentType, bool normalized)
{
    switch (componentType) {
    case TINYGLTF_COMPONENT_TYPE_BYTE: return normalizedValue<std::int8_t>(at, normalized);
    case TINYGLTF_COMPONENT_TYPE_UNSIGNED_BYTE: return normalizedValue<std::uint8_t>(at, normalized);
    case TINYGLTF_COMPONENT_TYPE_SHORT: return normalizedValue<std::int16_t>(at, normalized);
    case TINYGLTF_COMPONENT_TYPE_UNSIGNED_SHORT: return normalizedValue<std::uint16_t>(at, normalized);
    case TINYGLTF_COMPONENT_TYPE_UNSIGNED_INT: return normalizedValue<std::uint32_t>(at, normalized);
    // Whatever is not one of the integer types above is read as a 32-bit float, and the normalized
    // flag plays no part.
    default: {
        float value;
        std::memcpy(&value, at, sizeof value);
        return value;
    }
    }
}

} // namespace

tinygltf::Model parseGltfFixture(const std::string& path)
{
    std::ifstream file(path, std::ios::binary);
    std::vector<unsigned char> bytes{std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>()};
    bytes = ZarvoLight::ParserPlaceholders::filled(std::move(bytes));
    tinygltf::TinyGLTF parser;
    parser.SetImageLoader(keepImageBytes, nullptr);
    tinygltf::Model model;
    std::string error;
    std::string warning;
    // Relative buffer and image URIs are resolved against the fixture's own folder.
    const std::string folder = std::filesystem::path(path).parent_path().string();
    const bool parsed =
        bytes.size() >= 4 && std::memcmp(bytes.data(), "glTF", 4) == 0
            ? parser.LoadBinaryFromMemory(&model, &error, &warning, bytes.data(),
                                          static_cast<unsigned>(bytes.size()), folder)
            : parser.LoadASCIIFromString(&model, &error, &warning, reinterpret_cast<const char*>(bytes.data()),
                                         static_cast<unsigned>(bytes.size()), folder);
    // A non-fatal check, as gtest's ASSERT macros cannot be used in a function that returns a
    // value. The caller still receives the model, filled or not.
    EXPECT_TRUE(parsed) << path << ": " << error;
    return model;
}

std::vector<float> accessorFloats(const tinygltf::Model& model, int index)
{
    // A negative index becomes a huge one in the cast, so at() throws instead of reading
    // elsewhere. The same happens below for an accessor without a view.
    const tinygltf::Accessor& accessor = model.accessors.at(static_cast<std::size_t>(index));
    const tinygltf::BufferView& view = model.bufferViews.at(static_cast<std::size_t>(accessor.bufferView));
    const std::vector<unsigned char>& data = model.buffers.at(static_cast<std::size_t>(view.buffer)).data;
    const int components = tinygltf::GetNumComponentsInType(static_cast<std::uint32_t>(accessor.type));
    const int size = tinygltf::GetComponentSizeInBytes(static_cast<std::uint32_t>(accessor.componentType));
    // A stride of 0 means tightly packed elements, so a VEC3 of floats advances by 12 bytes.
    const std::size_t stride = view.byteStride ? view.byteStride : static_cast<std::size_t>(components * size);
    std::vector<float> values;
    for (std::size_t element = 0; element < accessor.count; ++element)
        for (int c = 0; c < components; ++c) {
            // With a view at 8, an accessor offset of 12 and a stride of 24, component 1 of float
            // element 2 lies at 8 + 12 + 48 + 4 = 72.
            const std::size_t at = view.byteOffset + accessor.byteOffset + element * stride +
                                   static_cast<std::size_t>(c * size);
            values.push_back(componentValue(&data.at(at), accessor.componentType, accessor.normalized));
        }
    return values;
}
