/*
 * Unpacks the meshopt-compressed buffer views of a parsed glTF model in place. For each view that
 * carries the extension, the fields are read into a Compressed, checked against the codec's layout
 * rules and the source buffer's size, and only then decoded and filtered. The result is appended
 * to the model as a new buffer and the view is redirected to it, so existing buffer indices keep
 * their meaning. Each step reports failure as a non-empty text, and the first failure ends the
 * pass, with the views before it already redirected.
 */
#include "import/MeshoptBuffers.h"

#include <meshoptimizer.h>
#include <tiny_gltf.h>

#include <cstdint>
#include <optional>
#include <utility>

namespace ZarvoLight {

namespace {

constexpr const char* extensionName = "EXT_meshopt_compression";

// The most a compressed byte can give: the vertex codec's densest block spends two bits
// on sixteen zero bytes, 64 to 1; triangles take a byte each (12 bytes decoded at most)
// and sequences a byte an index. The codecs' headers and tails add a little.
constexpr std::size_t maxExpansion = 64;
constexpr std::size_t codecOverhead = 64;
constexpr std::size_t maxAttributeStride = 256;

// The extension's fields on one view, as read from the file.
struct Compressed {
    int buffer = -1;
    std::size_t byteOffset = 0;
    std::size_t byteLength = 0;
    std::size_t byteStride = 0;
    std::size_t count = 0;
    std::string mode;
    // Stands when the file gives no filter. It passes layoutFault in every mode, and applyFilter
    // then does nothing.
    std::string filter = "NONE";
};

// Accepts a number from 0 to 2^53, the range in which a double holds every whole number; a missing
// key, another type or a value outside gives nothing. A fraction is cut off, so 12.7 reads as 12.
std::optional<std::size_t> unsignedField(const tinygltf::Value& object, const char* key)
{
    const tinygltf::Value& value = object.Get(key);
    if (!value.IsNumber() || value.GetNumberAsDouble() < 0.0 || value.GetNumberAsDouble() > 9007199254740992.0)
        return std::nullopt;
    return static_cast<std::size_t>(value.GetNumberAsDouble());
}

std::optional<std::string> stringField(const tinygltf::Value& object, const char* key)
{
    const tinygltf::Value& value = object.Get(key);
    if (!value.IsString())
        return std::nullopt;
    return value.Get<std::string>();
}

// Why the extension's object cannot be read, or empty.
std::string readCompressed(const tinygltf::Value& object, Compressed& out)
{
    if (!object.IsObject())
        return "its extension is not an object";
    const auto buffer = unsignedField(object, "buffer");
    const auto byteLength = unsignedField(object, "byteLength");
    const auto byteStride = unsignedField(object, "byteStride");
    const auto count = unsignedField(object, "count");
    const auto mode = stringField(object, "mode");
    if (!buffer || !byteLength || !byteStride || !count || !mode)
        return "it lacks one of buffer, byteLength, byteStride, count and mode";
    // Clamped so that a huge index cannot wrap into a small or negative int and name another
    // buffer; decodeView checks it against the buffers there are.
    out.buffer = static_cast<int>(std::min<std::size_t>(*buffer, INT32_MAX));
    // An absent offset means 0, but one that is present and unreadable becomes SIZE_MAX, which
    // decodeView's range check turns down.
    out.byteOffset = object.Has("byteOffset") ? unsignedField(object, "byteOffset").value_or(SIZE_MAX) : 0;
    out.byteLength = *byteLength;
    out.byteStride = *byteStride;
    out.count = *count;
    out.mode = *mode;
    if (object.Has("filter")) {
        const auto filter = stringField(object, "filter");
        if (!filter)
            return "its filter is not a name";
        out.filter = *filter;
    }
    return {};
}

// Why the layout breaks the codec's rules, or empty.
std::string layoutFault(const Compressed& c, const tinygltf::BufferView& view)
{
    const bool attributes = c.mode == "ATTRIBUTES";
    const bool indices = c.mode == "TRIANGLES" || c.mode == "INDICES";
    if (!attributes && !indices)
        return "its mode " + c.mode + " is none of ATTRIBUTES, TRIANGLES and INDICES";
    // Zero on the view means that it states no stride, so only a stated one has to agree.
    if (view.byteStride != 0 && view.byteStride != c.byteStride)
        return "its byteStride differs from the compressed one";
    // The division keeps count * byteStride in the next test from wrapping round to a small number
    // that happens to match. A count of 100 with a stride of 12 needs a byteLength of exactly
    // 1200.
    const bool fits = c.count > 0 && c.byteStride > 0 && c.count <= SIZE_MAX / c.byteStride;
    if (!fits || view.byteLength != c.count * c.byteStride)
        return "its byteLength is not count times byteStride";
    if (attributes && (c.byteStride % 4 != 0 || c.byteStride > maxAttributeStride))
        return "its attribute stride " + std::to_string(c.byteStride) + " is not a multiple of 4 up to 256";
    if (indices && c.byteStride != 2 && c.byteStride != 4)
        return "its index stride " + std::to_string(c.byteStride) + " is neither 2 nor 4";
    if (c.mode == "TRIANGLES" && c.count % 3 != 0)
        return "its triangle index count " + std::to_string(c.count) + " is not a multiple of 3";
    if (indices && c.filter != "NONE")
        return "indices take no filter";
    if (c.filter == "OCTAHEDRAL" && c.byteStride != 4 && c.byteStride != 8)
        return "its filter OCTAHEDRAL takes a stride of 4 or 8";
    if (c.filter == "QUATERNION" && c.byteStride != 8)
        return "its filter QUATERNION takes a stride of 8";
    if (c.filter == "EXPONENTIAL" && c.byteStride % 4 != 0)
        return "its filter EXPONENTIAL takes a stride that is a multiple of 4";
    if (c.filter != "NONE" && c.filter != "OCTAHEDRAL" && c.filter != "QUATERNION" && c.filter != "EXPONENTIAL")
        return "its filter " + c.filter + " is unknown";
    return {};
}

// Rewrites the decoded bytes in place. layoutFault has already held the stride to what each filter
// takes, so this must not run on unchecked fields.
void applyFilter(const Compressed& c, unsigned char* data)
{
    if (c.filter == "OCTAHEDRAL")
        meshopt_decodeFilterOct(data, c.count, c.byteStride);
    else if (c.filter == "QUATERNION")
        meshopt_decodeFilterQuat(data, c.count, c.byteStride);
    else if (c.filter == "EXPONENTIAL")
        meshopt_decodeFilterExp(data, c.count, c.byteStride);
}

// The decoded bytes of one view, or why there are none.
std::string decodeView(const tinygltf::Model& model, const tinygltf::BufferView& view, const tinygltf::Value& object,
                       std::vector<unsigned char>& decoded)
{
    Compressed c;
    if (std::string fault = readCompressed(object, c); !fault.empty())
        return fault;
    if (std::string fault = layoutFault(c, view); !fault.empty())
        return fault;
    if (c.buffer < 0 || static_cast<std::size_t>(c.buffer) >= model.buffers.size())
        return "its compressed buffer " + std::to_string(c.buffer) + " does not exist";
    const std::vector<unsigned char>& source = model.buffers[static_cast<std::size_t>(c.buffer)].data;
    // Comparing with the remainder avoids a sum that could overflow. In a buffer of 1000 bytes, an
    // offset of 900 leaves room for 100; an offset of 1001 fails the first test, before the
    // subtraction could wrap.
    if (c.byteOffset > source.size() || c.byteLength > source.size() - c.byteOffset)
        return "its compressed range lies beyond the " + std::to_string(source.size()) + " bytes of buffer " +
               std::to_string(c.buffer);
    // Bounds the allocation below by what the input could hold: 10 compressed bytes allow 64 * 10
    // + 64 = 704, so a view claiming 705 is refused.
    if (view.byteLength > maxExpansion * c.byteLength + codecOverhead)
        return "its " + std::to_string(view.byteLength) + " bytes cannot come from " + std::to_string(c.byteLength) +
               " compressed ones";
    // The decoders write count elements of byteStride bytes, which layoutFault has made equal to
    // byteLength, so the target must have its full size before they run.
    decoded.assign(view.byteLength, 0);
    const unsigned char* bytes = source.data() + c.byteOffset;
    int status = -1;
    if (c.mode == "ATTRIBUTES")
        status = meshopt_decodeVertexBuffer(decoded.data(), c.count, c.byteStride, bytes, c.byteLength);
    else if (c.mode == "TRIANGLES")
        status = meshopt_decodeIndexBuffer(decoded.data(), c.count, c.byteStride, bytes, c.byteLength);
    else
        status = meshopt_decodeIndexSequence(decoded.data(), c.count, c.byteStride, bytes, c.byteLength);
    // meshoptimizer's decoders return 0 on success. The filter waits for that, since it works on
    // decoded values.
    if (status != 0)
        return "its " + c.mode + " data does not decode";
    applyFilter(c, decoded.data());
    return {};
}

} // namespace

std::string MeshoptBuffers::decode(tinygltf::Model& model)
{
    for (std::size_t i = 0; i < model.bufferViews.size(); ++i) {
        const auto found = model.bufferViews[i].extensions.find(extensionName);
        if (found == model.bufferViews[i].extensions.end())
            continue;
        // Decoded into a local buffer because decodeView holds a reference into model.buffers;
        // appending to that vector could move its elements.
        tinygltf::Buffer decoded;
        if (std::string fault = decodeView(model, model.bufferViews[i], found->second, decoded.data);
            !fault.empty())
            return "could not decode buffer view " + std::to_string(i) + ": " + fault;
        model.buffers.push_back(std::move(decoded));
        // The new buffer holds this view alone, so the offset restarts at 0. byteLength stays, as
        // it already was the decoded size.
        tinygltf::BufferView& view = model.bufferViews[i];
        view.buffer = static_cast<int>(model.buffers.size() - 1);
        view.byteOffset = 0;
    }
    return {};
}

} // namespace ZarvoLight
