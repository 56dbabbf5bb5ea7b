// SPDX-License-Identifier: MIT
// One variant's entry points for one element type: the whole-array and
// strided searches built at the variant's width, under the names the
// dispatcher's table expects. The build's generated source for each variant
// and type defines QUORVEL_VARIANT (the variant's namespace), QUORVEL_ELEMENT
// (the type) and QUORVEL_VECTOR_BYTES (its width), then includes this file,
// once per object.

#if !defined(QUORVEL_VARIANT) || !defined(QUORVEL_ELEMENT) || !defined(QUORVEL_VECTOR_BYTES)
#error "variant_entry.h is included by a variant's generated source alone"
#endif

#include "dispatch.h"
#include "strided_lines.h"

namespace quorvel::detail::QUORVEL_VARIANT {

using Element = QUORVEL_ELEMENT;
constexpr int kVectorBytes = QUORVEL_VECTOR_BYTES;

// The value searches flattened: the whole scan inlined into them, which
// saves a call on short views (doc/performance.md).
[[gnu::flatten]] Element largest(const Element* elements, std::size_t count) {
  return bestValue<End::highest, kVectorBytes>(elements, count);
}

std::size_t largestIndex(const Element* elements, std::size_t count) {
  return bestIndex<End::highest, kVectorBytes>(elements, count);
}

void largestOfLines(const Element* elements, std::size_t lines, std::size_t length,
                    std::ptrdiff_t lineStride, std::ptrdiff_t step, Element* values,
                    std::size_t* indices) {
  bestOfLines<End::highest, kVectorBytes>(elements, lines, length, lineStride, step, values,
                                          indices);
}

[[gnu::flatten]] Element smallest(const Element* elements, std::size_t count) {
  return bestValue<End::lowest, kVectorBytes>(elements, count);
}

std::size_t smallestIndex(const Element* elements, std::size_t count) {
  return bestIndex<End::lowest, kVectorBytes>(elements, count);
}

void smallestOfLines(const Element* elements, std::size_t lines, std::size_t length,
                     std::ptrdiff_t lineStride, std::ptrdiff_t step, Element* values,
                     std::size_t* indices) {
  bestOfLines<End::lowest, kVectorBytes>(elements, lines, length, lineStride, step, values,
                                         indices);
}

void extremes(const Element* elements, std::size_t count, Element* ends, std::size_t* positions) {
  if (!ends && !positions) return;
  const auto found =
      search<kVectorBytes, End::lowest, End::highest>(elements, count, positions != nullptr);
  if (ends) ends[0] = found[0].value, ends[1] = found[1].value;
  if (positions) positions[0] = found[0].index, positions[1] = found[1].index;
}

}  // namespace quorvel::detail::QUORVEL_VARIANT
