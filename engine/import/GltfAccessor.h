#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace tinygltf {
class Model;
}

namespace ZarvoLight {

// The elements of one accessor, each of `components` values one after the other
// (a matrix column after column, as glTF stores it, its padding left out).
template <typename Value>
struct AccessorData {
    std::vector<Value> values;
    std::size_t count = 0;
    int components = 0;

    const Value* element(std::size_t index) const { return values.data() + index * components; }
};

// The one reader of glTF accessors. It knows every component type glTF allows (signed
// and unsigned 8- and 16-bit integers, unsigned 32-bit integers, 32-bit floats), reads
// integers as their values or, for a normalized accessor, as glTF maps them to
// [0, 1] (unsigned, c / max) and [-1, 1] (signed, max(c / max, -1)), honours the
// buffer view's byteStride and both byte offsets, and applies sparse substitution
// after the base values (an accessor without a buffer view starts from zeros). Every
// byte range is checked against its buffer view and buffer before a byte of it is
// read, and memory is reserved only for a count the buffer's bytes can hold (a
// zero-filled base: no more than the file's buffers together, plus a megabyte).
//
// Float output takes every component type; integer output (indices, joints) only the
// unsigned integer ones without normalization. On a broken accessor the result is
// empty and `failure` says what is wrong, naming the accessor and the byte or index
// at fault.
template <typename Value>
AccessorData<Value> readAccessor(const tinygltf::Model& model, int accessor, std::string& failure);

extern template AccessorData<float> readAccessor<float>(const tinygltf::Model&, int, std::string&);
extern template AccessorData<std::uint32_t> readAccessor<std::uint32_t>(const tinygltf::Model&, int,
                                                                          std::string&);

} // namespace ZarvoLight
