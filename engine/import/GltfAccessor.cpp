/*
 * Copies the elements of a glTF accessor into one tightly packed vector of floats or 32-bit
 * unsigned integers. The accessor's type and component type are checked first, then a Layout
 * describes where the elements lie, and viewBytes proves that the whole range fits before a
 * pointer into the buffer is formed. The same Layout and read loops serve the base values, the
 * sparse indices and the sparse values. Failures travel up as sentence fragments, and the
 * outermost function puts the accessor's number in front of them. An empty vector is the sign of
 * failure.
 */
#include "import/GltfAccessor.h"

#include <tiny_gltf.h>

#include <algorithm>
#include <cstring>
#include <limits>
#include <optional>
#include <type_traits>

namespace ZarvoLight {

namespace {

// What a buffer of zeros may take beyond the file's own buffer bytes.
constexpr std::size_t zeroFillAllowance = std::size_t{1} << 20;

// Where an accessor's elements lie: `count` elements of `components` components, each
// element `stride` bytes after the last, its columns `columnStride` apart.
struct Layout {
    const unsigned char* first = nullptr;
    std::size_t count = 0;
    std::size_t stride = 0;
    int componentType = 0;
    int rows = 0;
    int columns = 1;
    std::size_t columnStride = 0;
    bool normalized = false;
};

// Doubles as the test for a known component type: 0 means one that cannot be read, and
// takesComponentType relies on that.
std::size_t componentSize(int componentType)
{
    switch (componentType) {
    case TINYGLTF_COMPONENT_TYPE_BYTE:
    case TINYGLTF_COMPONENT_TYPE_UNSIGNED_BYTE:
        return 1;
    case TINYGLTF_COMPONENT_TYPE_SHORT:
    case TINYGLTF_COMPONENT_TYPE_UNSIGNED_SHORT:
        return 2;
    case TINYGLTF_COMPONENT_TYPE_UNSIGNED_INT:
    case TINYGLTF_COMPONENT_TYPE_FLOAT:
        return 4;
    default:
        return 0;
    }
}

// Rows and columns of the element type; 0 rows for a type glTF does not have.
std::pair<int, int> shapeOf(int type)
{
    switch (type) {
    case TINYGLTF_TYPE_SCALAR:
        return {1, 1};
    case TINYGLTF_TYPE_VEC2:
        return {2, 1};
    case TINYGLTF_TYPE_VEC3:
        return {3, 1};
    case TINYGLTF_TYPE_VEC4:
        return {4, 1};
    case TINYGLTF_TYPE_MAT2:
        return {2, 2};
    case TINYGLTF_TYPE_MAT3:
        return {3, 3};
    case TINYGLTF_TYPE_MAT4:
        return {4, 4};
    default:
        return {0, 0};
    }
}

// Rounds up to a multiple of four: 3 becomes 4, 4 stays 4, 6 becomes 8.
std::size_t alignedTo4(std::size_t bytes)
{
    return (bytes + 3) / 4 * 4;
}

// A matrix's columns start on 4-byte boundaries; a vector's components are packed.
std::size_t columnStrideOf(int rows, int columns, std::size_t component)
{
    // A MAT3 of bytes has 3-byte columns placed 4 apart, so its element takes 12 bytes for 9
    // values. A VEC3 of bytes stays at 3.
    return columns > 1 ? alignedTo4(rows * component) : rows * component;
}

// Copies the bytes instead of casting the pointer, since a byte offset from the file need not be
// aligned for Component.
template <typename Component>
Component load(const unsigned char* at)
{
    Component value;
    std::memcpy(&value, at, sizeof value);
    return value;
}

// Only integers read into a floating-point Value can be scaled; in the other branch the flag has
// no effect, which is why takesComponentType turns normalized accessors away there.
template <typename Component, typename Value>
Value convert(Component raw, bool normalized)
{
    if constexpr (std::is_floating_point_v<Value> && std::is_integral_v<Component>) {
        if (!normalized)
            return static_cast<Value>(raw);
        // For unsigned bytes 51 gives 51 / 255 = 0.2. For signed bytes 127 gives 1, while -128
        // gives about -1.008 and is raised to -1, so both -127 and -128 end at -1.
        const Value scaled = static_cast<Value>(raw) / static_cast<Value>(std::numeric_limits<Component>::max());
        return std::is_signed_v<Component> ? std::max(scaled, Value(-1)) : scaled;
    } else {
        return static_cast<Value>(raw);
    }
}

// Writes count * rows * columns values in a row to `out`, which the caller must have sized for
// that. Stride and column padding are stepped over here, so the output has no gaps.
template <typename Component, typename Value>
void readElements(const Layout& layout, Value* out)
{
    for (std::size_t element = 0; element < layout.count; ++element) {
        const unsigned char* at = layout.first + element * layout.stride;
        for (int column = 0; column < layout.columns; ++column)
            for (int row = 0; row < layout.rows; ++row)
                *out++ = convert<Component, Value>(
                    load<Component>(at + column * layout.columnStride + row * sizeof(Component)), layout.normalized);
    }
}

// Picks the stored type once per accessor rather than once per value. Callers pass the component
// type through takesComponentType first: the default branch reads anything unlisted as float.
template <typename Value>
void readLayout(const Layout& layout, Value* out)
{
    switch (layout.componentType) {
    case TINYGLTF_COMPONENT_TYPE_BYTE:
        return readElements<std::int8_t>(layout, out);
    case TINYGLTF_COMPONENT_TYPE_UNSIGNED_BYTE:
        return readElements<std::uint8_t>(layout, out);
    case TINYGLTF_COMPONENT_TYPE_SHORT:
        return readElements<std::int16_t>(layout, out);
    case TINYGLTF_COMPONENT_TYPE_UNSIGNED_SHORT:
        return readElements<std::uint16_t>(layout, out);
    case TINYGLTF_COMPONENT_TYPE_UNSIGNED_INT:
        return readElements<std::uint32_t>(layout, out);
    default:
        return readElements<float>(layout, out);
    }
}

// The bytes of buffer view `index` from `offset` on, holding `count` elements of
// `elementSize` bytes `stride` apart; empty with the reason when they do not fit.
std::optional<const unsigned char*> viewBytes(const tinygltf::Model& model, int index, std::size_t offset,
                                              std::size_t count, std::size_t stride, std::size_t elementSize,
                                              std::string& failure)
{
    if (index < 0 || static_cast<std::size_t>(index) >= model.bufferViews.size()) {
        failure = "names buffer view " + std::to_string(index) + ", which the file does not have";
        return std::nullopt;
    }
    const tinygltf::BufferView& view = model.bufferViews[static_cast<std::size_t>(index)];
    if (view.buffer < 0 || static_cast<std::size_t>(view.buffer) >= model.buffers.size()) {
        failure = "reads buffer view " + std::to_string(index) + ", whose buffer " + std::to_string(view.buffer) +
                  " the file does not have";
        return std::nullopt;
    }
    const std::vector<unsigned char>& buffer = model.buffers[static_cast<std::size_t>(view.buffer)].data;
    if (view.byteOffset > buffer.size() || view.byteLength > buffer.size() - view.byteOffset) {
        failure = "reads buffer view " + std::to_string(index) + ", which ends past its buffer's " +
                  std::to_string(buffer.size()) + " bytes";
        return std::nullopt;
    }
    // count >= 1 here; the last element ends at offset + (count - 1) * stride + size.
    const std::size_t span = view.byteLength;
    // Each subtraction is guarded by the comparison before it, and the count is compared by
    // division, so huge numbers from the file cannot wrap around. With 100 bytes, offset 4,
    // elements of 12 and stride 16, (100 - 4 - 12) / 16 = 5, so up to 6 elements fit; the sixth
    // ends at byte 96. The max keeps a stride of 0 from dividing by zero.
    const bool fits = offset <= span && elementSize <= span - offset &&
                      (count - 1) <= (span - offset - elementSize) / std::max<std::size_t>(stride, 1);
    if (!fits) {
        failure = "needs " + std::to_string(count) + " elements from byte " + std::to_string(offset) +
                  " of buffer view " + std::to_string(index) + ", which has " + std::to_string(span) + " bytes";
        return std::nullopt;
    }
    // Points into the model's own buffer, so it holds only while that buffer's data is neither
    // resized nor replaced.
    return buffer.data() + view.byteOffset + offset;
}

std::size_t bufferBytes(const tinygltf::Model& model)
{
    std::size_t total = 0;
    for (const tinygltf::Buffer& buffer : model.buffers)
        total += buffer.data.size();
    return total;
}

// Decides which stored types may become a Value. Integer output refuses signed types, floats and
// normalization, so an index is never negative or a fraction. Float output takes every type
// componentSize knows, but not a normalized float or a normalized 32-bit integer.
template <typename Value>
bool takesComponentType(int componentType, bool normalized)
{
    if constexpr (std::is_integral_v<Value>)
        return !normalized && (componentType == TINYGLTF_COMPONENT_TYPE_UNSIGNED_BYTE ||
                               componentType == TINYGLTF_COMPONENT_TYPE_UNSIGNED_SHORT ||
                               componentType == TINYGLTF_COMPONENT_TYPE_UNSIGNED_INT);
    else
        return componentSize(componentType) > 0 &&
               !(normalized && (componentType == TINYGLTF_COMPONENT_TYPE_FLOAT ||
                                componentType == TINYGLTF_COMPONENT_TYPE_UNSIGNED_INT));
}

// Overwrites single elements of the already filled `data` with the accessor's sparse values.
// `base` supplies the element count and shape; its `first` and `stride` are not used, as they may
// be unset when the base is zeros. On failure some elements may already be replaced, so the caller
// drops the data.
template <typename Value>
bool applySparse(const tinygltf::Model& model, const tinygltf::Accessor& accessor, const Layout& base,
                 AccessorData<Value>& data, std::string& failure)
{
    const auto& sparse = accessor.sparse;
    // The test for less than 1 comes first, so the cast never sees a negative count. It also gives
    // viewBytes the count of at least 1 it needs.
    if (sparse.count < 1 || static_cast<std::size_t>(sparse.count) > base.count) {
        failure = "has " + std::to_string(sparse.count) + " sparse values for " + std::to_string(base.count) +
                  " elements";
        return false;
    }
    const auto count = static_cast<std::size_t>(sparse.count);
    const int indexType = sparse.indices.componentType;
    const std::size_t indexSize = componentSize(indexType);
    if (!takesComponentType<std::uint32_t>(indexType, false)) {
        failure = "has sparse indices of component type " + std::to_string(indexType);
        return false;
    }
    // A negative offset counts as 0, because casting it to an unsigned type would give a huge one.
    const auto indexBytes = viewBytes(model, sparse.indices.bufferView,
                                      static_cast<std::size_t>(std::max(sparse.indices.byteOffset, 0)), count,
                                      indexSize, indexSize, failure);
    // Sparse values lie packed one after another, whatever stride the base view has, so the
    // element size serves as their stride too.
    const std::size_t valueSize = base.columnStride * static_cast<std::size_t>(base.columns);
    // The values are looked up only once the indices are found; otherwise a second failure would
    // overwrite the first reason.
    const auto valueBytes = indexBytes ? viewBytes(model, sparse.values.bufferView,
                                                   static_cast<std::size_t>(std::max(sparse.values.byteOffset, 0)),
                                                   count, valueSize, valueSize, failure)
                                       : std::nullopt;
    if (!valueBytes) {
        failure = "has sparse data that " + failure;
        return false;
    }
    std::vector<std::uint32_t> indices(count);
    readLayout(Layout{*indexBytes, count, indexSize, indexType, 1, 1, indexSize, false}, indices.data());
    std::vector<Value> values(count * static_cast<std::size_t>(data.components));
    // Keeps the base's component type, shape and normalization, so a substituted value is
    // converted exactly like the one it replaces.
    Layout valueLayout = base;
    valueLayout.first = *valueBytes;
    valueLayout.count = count;
    valueLayout.stride = valueSize;
    readLayout(valueLayout, values.data());
    // Indices need not be in order; if one occurs twice, the later value stays. With 3 components,
    // index 5 replaces values 15 to 17.
    for (std::size_t k = 0; k < count; ++k) {
        if (indices[k] >= base.count) {
            failure = "has sparse index " + std::to_string(indices[k]) + " past its " + std::to_string(base.count) +
                      " elements";
            return false;
        }
        std::copy_n(values.begin() + static_cast<std::ptrdiff_t>(k * data.components), data.components,
                    data.values.begin() + static_cast<std::ptrdiff_t>(indices[k] * data.components));
    }
    return true;
}

// Returns empty values with a reason on each refusal. `values` is filled only after the type,
// count, stride and range checks pass, and a failed sparse step returns a fresh empty result.
template <typename Value>
AccessorData<Value> readChecked(const tinygltf::Model& model, const tinygltf::Accessor& accessor, std::string& failure)
{
    AccessorData<Value> data;
    const auto [rows, columns] = shapeOf(accessor.type);
    const std::size_t component = componentSize(accessor.componentType);
    if (rows == 0 || !takesComponentType<Value>(accessor.componentType, accessor.normalized)) {
        failure = "has component type " + std::to_string(accessor.componentType) + (accessor.normalized ? " normalized" : "") +
                  " and type " + std::to_string(accessor.type) + ", which cannot be read here";
        return data;
    }
    // A count of 0 must stop here: viewBytes computes count - 1, and an empty result would look
    // like a failure without a reason.
    if (accessor.count == 0) {
        failure = "has no elements";
        return data;
    }
    Layout layout;
    layout.count = accessor.count;
    layout.componentType = accessor.componentType;
    layout.rows = rows;
    layout.columns = columns;
    layout.columnStride = columnStrideOf(rows, columns, component);
    layout.normalized = accessor.normalized;
    const std::size_t elementSize = layout.columnStride * static_cast<std::size_t>(columns);
    const int components = rows * columns;
    if (accessor.bufferView >= 0) {
        // This lookup only keeps the stride from being read out of range. A view that does not
        // exist gets 0 here and is refused with its reason by viewBytes.
        const std::size_t viewStride =
            static_cast<std::size_t>(accessor.bufferView) < model.bufferViews.size()
                ? model.bufferViews[static_cast<std::size_t>(accessor.bufferView)].byteStride
                : 0;
        // A byteStride of 0 means packed elements, so a VEC3 of floats then advances 12 bytes. A
        // stride below the element size is refused, as neighbouring elements would overlap.
        layout.stride = viewStride == 0 ? elementSize : viewStride;
        if (layout.stride < elementSize) {
            failure = "has elements of " + std::to_string(elementSize) + " bytes " + std::to_string(layout.stride) +
                      " bytes apart";
            return data;
        }
        const auto bytes = viewBytes(model, accessor.bufferView, accessor.byteOffset, layout.count, layout.stride,
                                     elementSize, failure);
        if (!bytes)
            return data;
        layout.first = *bytes;
        // Resized only after the range check: with a stride of at least one byte, the count cannot
        // exceed the bytes of the view.
        data.values.resize(layout.count * static_cast<std::size_t>(components));
        readLayout(layout, data.values.data());
    } else {
        // Without a buffer view no bytes back the count, so the file's total size limits it. A
        // file with no buffer bytes may still ask for 1048576 / 4 / 3 = 87381 elements of three
        // floats. Dividing the limit avoids overflow in count * components * sizeof(Value).
        const std::size_t limit = bufferBytes(model) + zeroFillAllowance;
        if (layout.count > limit / sizeof(Value) / static_cast<std::size_t>(components)) {
            failure = "has " + std::to_string(layout.count) + " elements, more than the file's bytes can stand for";
            return data;
        }
        data.values.assign(layout.count * static_cast<std::size_t>(components), Value(0));
    }
    // Both must be set before applySparse runs, which uses data.components to size its values and
    // to find their places.
    data.count = layout.count;
    data.components = components;
    if (accessor.sparse.isSparse && !applySparse(model, accessor, layout, data, failure))
        return {};
    return data;
}

} // namespace

template <typename Value>
AccessorData<Value> readAccessor(const tinygltf::Model& model, int index, std::string& failure)
{
    if (index < 0 || static_cast<std::size_t>(index) >= model.accessors.size()) {
        failure = "accessor " + std::to_string(index) + " is not in the file";
        return {};
    }
    std::string reason;
    AccessorData<Value> data = readChecked<Value>(model, model.accessors[static_cast<std::size_t>(index)], reason);
    // Emptiness is a sure sign of failure, since a successful read has at least one element of at
    // least one component. On success the caller's `failure` is left untouched.
    if (data.values.empty())
        failure = "accessor " + std::to_string(index) + " " + reason;
    return data;
}

// The template's body is visible only in this source, so another Value type needs an instantiation
// here and a matching extern declaration in the header.
template AccessorData<float> readAccessor<float>(const tinygltf::Model&, int, std::string&);
template AccessorData<std::uint32_t> readAccessor<std::uint32_t>(const tinygltf::Model&, int, std::string&);

} // namespace ZarvoLight
