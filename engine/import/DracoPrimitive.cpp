/*
 * Replaces Draco-compressed primitives of a glTF model by plain accessors, buffer views and
 * buffers in that same model. DracoPrimitive::decode walks all primitives and hands those with the
 * extension to decodePrimitive, which has decodeMesh decompress the data and a DecodedPrimitive
 * repack it. Attributes and indices gather in one pending buffer that joins the model in finish(),
 * and only then is the primitive pointed at the new accessors. Faults travel up as strings, an
 * empty one meaning success, and the first fault ends the walk.
 */
#include "import/DracoPrimitive.h"

#include <draco/compression/decode.h>
#include <tiny_gltf.h>

#include <cstdint>
#include <cstring>
#include <limits>
#include <map>
#include <memory>

namespace ZarvoLight {

namespace {

constexpr const char* extensionName = "KHR_draco_mesh_compression";

// The decoded attributes and indices of one primitive, packed into one buffer.
class DecodedPrimitive {
public:
    // Keeps references to both arguments, so the model and the decoded mesh must outlive this
    // object.
    DecodedPrimitive(tinygltf::Model& model, const draco::Mesh& mesh) : model(model), mesh(mesh) {}

    // Why the attribute of Draco id `id` cannot fill an accessor like `declared`, or
    // empty once it has, as accessor `made`.
    std::string addAttribute(const std::string& name, int id, const tinygltf::Accessor& declared, int& made);
    std::string addIndices(const tinygltf::Accessor* declared, int& made);
    // Hands the packed bytes to the model as a buffer; the views made point at it.
    void finish();

private:
    template <typename Component>
    bool convert(const draco::PointAttribute& attribute, int components, std::vector<unsigned char>& out) const;
    bool convertAttribute(const draco::PointAttribute& attribute, const tinygltf::Accessor& declared,
                          std::vector<unsigned char>& out) const;
    template <typename Index>
    bool writeIndices(std::vector<unsigned char>& out) const;
    int addAccessor(tinygltf::Accessor accessor, const std::vector<unsigned char>& bytes, int target);

    tinygltf::Model& model;
    const draco::Mesh& mesh;
    // Filled by addAccessor while the model does not hold it yet; finish() moves it out, so
    // nothing can be added after that.
    tinygltf::Buffer buffer;
    std::vector<int> views;
};

// Writes one tightly packed value per point, not per stored value. Draco may store a value once
// and map many points to it: a cube with 8 stored positions and 24 points comes out as 24
// positions. Expanding through mapped_index gives every attribute the same numbering, the one the
// faces use.
template <typename Component>
bool DecodedPrimitive::convert(const draco::PointAttribute& attribute, int components,
                               std::vector<unsigned char>& out) const
{
    std::vector<Component> value(static_cast<std::size_t>(components));
    const std::size_t valueBytes = value.size() * sizeof(Component);
    out.resize(mesh.num_points() * valueBytes);
    for (draco::PointIndex point(0); point < mesh.num_points(); ++point) {
        if (!attribute.ConvertValue<Component>(attribute.mapped_index(point), static_cast<int8_t>(components),
                                               value.data()))
            return false;
        std::memcpy(out.data() + point.value() * valueBytes, value.data(), valueBytes);
    }
    return true;
}

bool DecodedPrimitive::convertAttribute(const draco::PointAttribute& attribute, const tinygltf::Accessor& declared,
                                        std::vector<unsigned char>& out) const
{
    const int components = tinygltf::GetNumComponentsInType(static_cast<std::uint32_t>(declared.type));
    // Turns the accessor's run-time component type into a template argument. A type not listed,
    // such as double, gives false, which addAttribute reports as a failed conversion.
    switch (declared.componentType) {
    case TINYGLTF_COMPONENT_TYPE_BYTE: return convert<std::int8_t>(attribute, components, out);
    case TINYGLTF_COMPONENT_TYPE_UNSIGNED_BYTE: return convert<std::uint8_t>(attribute, components, out);
    case TINYGLTF_COMPONENT_TYPE_SHORT: return convert<std::int16_t>(attribute, components, out);
    case TINYGLTF_COMPONENT_TYPE_UNSIGNED_SHORT: return convert<std::uint16_t>(attribute, components, out);
    case TINYGLTF_COMPONENT_TYPE_UNSIGNED_INT: return convert<std::uint32_t>(attribute, components, out);
    case TINYGLTF_COMPONENT_TYPE_FLOAT: return convert<float>(attribute, components, out);
    default: return false;
    }
}

std::string DecodedPrimitive::addAttribute(const std::string& name, int id, const tinygltf::Accessor& declared,
                                           int& made)
{
    // The extension refers to attributes by their unique id, which need not be their position in
    // the mesh.
    const draco::PointAttribute* attribute = mesh.GetAttributeByUniqueId(static_cast<std::uint32_t>(id));
    if (!attribute)
        return "its compressed data has no attribute " + std::to_string(id) + " for " + name;
    // This check has to come before the conversion, which sizes its values by the accessor's
    // component count and not by the attribute's.
    const int components = tinygltf::GetNumComponentsInType(static_cast<std::uint32_t>(declared.type));
    if (attribute->num_components() != components)
        return name + " has " + std::to_string(attribute->num_components()) + " components where its accessor has " +
               std::to_string(components);
    // The output holds one value per point, so an accessor that states another count would not
    // describe the bytes written for it.
    if (declared.count != mesh.num_points())
        return name + " has " + std::to_string(mesh.num_points()) + " values where its accessor has " +
               std::to_string(declared.count);
    std::vector<unsigned char> bytes;
    if (!convertAttribute(*attribute, declared, bytes))
        return name + " does not convert to its accessor's component type";
    made = addAccessor(declared, bytes, TINYGLTF_TARGET_ARRAY_BUFFER);
    return {};
}

// False when a face names a point the mesh lacks.
template <typename Index>
bool DecodedPrimitive::writeIndices(std::vector<unsigned char>& out) const
{
    // Three indices per face, packed without gaps. Corner 1 of face 2 is index 2 * 3 + 1 = 7,
    // which starts at byte 14 when indices are 16 bits wide.
    out.resize(mesh.num_faces() * 3 * sizeof(Index));
    for (draco::FaceIndex face(0); face < mesh.num_faces(); ++face)
        for (int corner = 0; corner < 3; ++corner) {
            const std::uint32_t point = mesh.face(face)[corner].value();
            if (point >= mesh.num_points())
                return false;
            // The narrowing loses nothing: the point is below the mesh's point count, and
            // addIndices has checked that the largest such number fits this type.
            const auto index = static_cast<Index>(point);
            std::memcpy(out.data() + (face.value() * 3 + static_cast<unsigned>(corner)) * sizeof(Index), &index,
                        sizeof index);
        }
    return true;
}

// Without an accessor of its own, the indices take the smallest type that holds them.
std::string DecodedPrimitive::addIndices(const tinygltf::Accessor* declared, int& made)
{
    tinygltf::Accessor accessor;
    if (declared) {
        accessor = *declared;
    } else {
        accessor.type = TINYGLTF_TYPE_SCALAR;
        // With 65535 points the largest index is 65534 and 16 bits are enough; from 65536 points
        // on, 32 bits are used. That keeps 65535, the 16-bit primitive restart value, out of the
        // indices.
        accessor.componentType = mesh.num_points() <= std::numeric_limits<std::uint16_t>::max()
                                     ? TINYGLTF_COMPONENT_TYPE_UNSIGNED_SHORT
                                     : TINYGLTF_COMPONENT_TYPE_UNSIGNED_INT;
    }
    // The decoded faces set the count, replacing the one a declared accessor states.
    accessor.count = mesh.num_faces() * 3;
    // The highest index that could occur, judged by the point count and not by the faces. A mesh
    // without points is treated apart because 0 - 1 would wrap round to a huge unsigned number.
    const std::uint64_t largest = mesh.num_points() == 0 ? 0 : mesh.num_points() - 1;
    std::vector<unsigned char> bytes;
    bool written = false;
    switch (accessor.componentType) {
    case TINYGLTF_COMPONENT_TYPE_UNSIGNED_BYTE:
        // With 300 points the largest index is 299, beyond 255, so the primitive is refused rather
        // than given cut-off indices.
        if (largest > std::numeric_limits<std::uint8_t>::max())
            return "its indices reach " + std::to_string(largest) + ", beyond their unsigned bytes";
        written = writeIndices<std::uint8_t>(bytes);
        break;
    case TINYGLTF_COMPONENT_TYPE_UNSIGNED_SHORT:
        if (largest > std::numeric_limits<std::uint16_t>::max())
            return "its indices reach " + std::to_string(largest) + ", beyond their unsigned shorts";
        written = writeIndices<std::uint16_t>(bytes);
        break;
    case TINYGLTF_COMPONENT_TYPE_UNSIGNED_INT:
        written = writeIndices<std::uint32_t>(bytes);
        break;
    default:
        return "its indices' accessor is not of an index type";
    }
    if (!written)
        return "a face of its compressed data names a point it lacks";
    made = addAccessor(accessor, bytes, TINYGLTF_TARGET_ELEMENT_ARRAY_BUFFER);
    return {};
}

// Takes the accessor by value because callers may pass one that lives in model.accessors, and the
// push_back below can move that vector's elements.
int DecodedPrimitive::addAccessor(tinygltf::Accessor accessor, const std::vector<unsigned char>& bytes, int target)
{
    tinygltf::BufferView view;
    // The index the pending buffer will get once finish() appends it. No other buffer may be added
    // to the model before then, or this view would point at the wrong one.
    view.buffer = static_cast<int>(model.buffers.size());
    view.byteOffset = buffer.data.size();
    // The length leaves out the padding added below. A part of 6 bytes at offset 0 has length 6,
    // while the buffer grows to 8, where the next part starts.
    view.byteLength = bytes.size();
    view.target = target;
    buffer.data.insert(buffer.data.end(), bytes.begin(), bytes.end());
    // Every view starts 4-byte aligned, as glTF's accessors expect.
    buffer.data.resize((buffer.data.size() + 3) / 4 * 4);
    model.bufferViews.push_back(view);
    accessor.bufferView = static_cast<int>(model.bufferViews.size() - 1);
    accessor.byteOffset = 0;
    // The decoded values are the accessor's whole data.
    accessor.sparse.isSparse = false;
    model.accessors.push_back(std::move(accessor));
    return static_cast<int>(model.accessors.size() - 1);
}

void DecodedPrimitive::finish()
{
    // The buffer's index in the model becomes valid here, matching what addAccessor wrote into
    // each view.
    model.buffers.push_back(std::move(buffer));
}

// The decoded mesh of the primitive's compressed view, or why there is none.
std::string decodeMesh(const tinygltf::Model& model, const tinygltf::Value& extension,
                       std::unique_ptr<draco::Mesh>& mesh)
{
    const tinygltf::Value& viewIndex = extension.Get("bufferView");
    // The index comes from the file, so its type and both ends of its range are checked before it
    // is used.
    if (!viewIndex.IsInt() || viewIndex.GetNumberAsInt() < 0 ||
        static_cast<std::size_t>(viewIndex.GetNumberAsInt()) >= model.bufferViews.size())
        return "its compressed buffer view does not exist";
    const tinygltf::BufferView& view = model.bufferViews[static_cast<std::size_t>(viewIndex.GetNumberAsInt())];
    if (view.buffer < 0 || static_cast<std::size_t>(view.buffer) >= model.buffers.size())
        return "the buffer of its compressed view does not exist";
    const std::vector<unsigned char>& data = model.buffers[static_cast<std::size_t>(view.buffer)].data;
    // Comparing the offset first keeps the subtraction from wrapping, and subtracting instead of
    // adding offset and length avoids an overflow for huge values.
    if (view.byteOffset > data.size() || view.byteLength > data.size() - view.byteOffset)
        return "its compressed view lies beyond the " + std::to_string(data.size()) + " bytes of its buffer";
    draco::DecoderBuffer input;
    // The decoder reads the model's bytes in place, so that buffer must not change until decoding
    // has finished.
    input.Init(reinterpret_cast<const char*>(data.data() + view.byteOffset), view.byteLength);
    draco::Decoder decoder;
    auto decoded = decoder.DecodeMeshFromBuffer(&input);
    if (!decoded.ok())
        return "its compressed data does not decode (" + decoded.status().error_msg_string() + ")";
    mesh = std::move(decoded).value();
    return {};
}

// Null for an index out of range, including the -1 that stands for no accessor. The pointer leads
// into model.accessors and is good only until the next accessor is added.
const tinygltf::Accessor* accessorAt(const tinygltf::Model& model, int index)
{
    return index >= 0 && static_cast<std::size_t>(index) < model.accessors.size()
               ? &model.accessors[static_cast<std::size_t>(index)]
               : nullptr;
}

// Why the compressed primitive `primitive` of `model` cannot be decoded, or empty.
std::string decodePrimitive(tinygltf::Model& model, tinygltf::Primitive& primitive, const tinygltf::Value& extension)
{
    if (!extension.IsObject() || !extension.Get("attributes").IsObject())
        return "its extension names no attributes";
    std::unique_ptr<draco::Mesh> mesh;
    if (std::string fault = decodeMesh(model, extension, mesh); !fault.empty())
        return fault;
    DecodedPrimitive decoded(model, *mesh);
    const tinygltf::Value& attributes = extension.Get("attributes");
    // Collects the new accessors by attribute name, so that the primitive keeps its old ones if a
    // later attribute or the indices fail.
    std::map<std::string, int> made;
    for (const std::string& name : attributes.Keys()) {
        const tinygltf::Value& id = attributes.Get(name);
        const auto declared = primitive.attributes.find(name);
        // Each compressed attribute must also be declared by the primitive, since that accessor
        // gives the type and count to convert to.
        if (!id.IsInt() || declared == primitive.attributes.end())
            return "its compressed attribute " + name + " is not one of the primitive's";
        const tinygltf::Accessor* accessor = accessorAt(model, declared->second);
        if (!accessor)
            return "the accessor of " + name + " does not exist";
        if (std::string fault = decoded.addAttribute(name, id.GetNumberAsInt(), *accessor, made[name]); !fault.empty())
            return fault;
    }
    // A negative index means the primitive declares no indices, which is allowed: addIndices then
    // picks a type itself. An index that is set but leads nowhere is a fault.
    const tinygltf::Accessor* indices = primitive.indices >= 0 ? accessorAt(model, primitive.indices) : nullptr;
    if (primitive.indices >= 0 && !indices)
        return "the accessor of its indices does not exist";
    int madeIndices = -1;
    if (std::string fault = decoded.addIndices(indices, madeIndices); !fault.empty())
        return fault;
    decoded.finish();
    // Replaces only the attributes that were compressed; any others of the primitive keep the
    // accessors they had.
    for (const auto& [name, accessor] : made)
        primitive.attributes[name] = accessor;
    primitive.indices = madeIndices;
    // The indices written are three per face, so the mode must say separate triangles even if the
    // primitive declared a strip.
    primitive.mode = TINYGLTF_MODE_TRIANGLES;
    return {};
}

} // namespace

std::string DracoPrimitive::decode(tinygltf::Model& model)
{
    for (std::size_t m = 0; m < model.meshes.size(); ++m) {
        auto& primitives = model.meshes[m].primitives;
        for (std::size_t p = 0; p < primitives.size(); ++p) {
            const auto found = primitives[p].extensions.find(extensionName);
            if (found == primitives[p].extensions.end())
                continue;
            // The primitive's own extension entry outlives the decoding it drives.
            const tinygltf::Value extension = found->second;
            // Primitives decoded before a fault stay converted; the message gives this one's place
            // in the model.
            if (std::string fault = decodePrimitive(model, primitives[p], extension); !fault.empty())
                return "could not decode primitive " + std::to_string(p) + " of mesh " + std::to_string(m) + ": " +
                       fault;
        }
    }
    return {};
}

} // namespace ZarvoLight
