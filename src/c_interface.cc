// SPDX-License-Identifier: MIT
// The C interface for one element type, built once per type: QUORVEL_ELEMENT
// is the type and QUORVEL_ELEMENT_ID its name in the functions' names.

#include "dispatch.h"
#include "quorvel/search.h"

// Two levels of pasting make QUORVEL_ELEMENT_ID expand to its value before ## joins it; with one
// level the macro's own name would be pasted into every function name.
#define QUORVEL_PASTE_(a, b) a##b
#define QUORVEL_PASTE(a, b) QUORVEL_PASTE_(a, b)

namespace {

using Element = QUORVEL_ELEMENT;
using quorvel::detail::at;
using quorvel::detail::End;
using quorvel::detail::kernelsFor;

// The variant for a matrix's size, as for a view of as many elements.
const quorvel::detail::Kernels<Element>& kernelsForMatrix(size_t lineCount, size_t lineLength) {
  // The matrix is dispatched by its total element count, as a flat view of lineCount × lineLength
  // elements would be.
  std::size_t count;
  // On overflow the product would wrap to a possibly small count; SIZE_MAX / 8 stands in instead,
  // so the choice is made as for a very large view.
  if (__builtin_mul_overflow(lineCount, lineLength, &count)) count = SIZE_MAX / 8;
  return kernelsFor<Element>(count);
}

}  // namespace

// Every entry point looks up the variant for its own element count on each call, then calls that
// variant's kernel in the slot that at() gives for the end sought.
Element QUORVEL_PASTE(quorvel_largest_element_, QUORVEL_ELEMENT_ID)(const Element* elements,
                                                                    size_t elementCount) {
  return kernelsFor<Element>(elementCount).value[at(End::highest)](elements, elementCount);
}

size_t QUORVEL_PASTE(quorvel_largest_element_index_, QUORVEL_ELEMENT_ID)(const Element* elements,
                                                                         size_t elementCount) {
  return kernelsFor<Element>(elementCount).index[at(End::highest)](elements, elementCount);
}

// Both strides are counted in elements, not bytes, so elements must be aligned to Element and the
// strides must be multiples of its size.
void QUORVEL_PASTE(quorvel_largest_element_lines_,
                   QUORVEL_ELEMENT_ID)(const Element* elements, size_t lineCount, size_t lineLength,
                                       ptrdiff_t lineStride, ptrdiff_t elementStride,
                                       Element* values, size_t* indices) {
  kernelsForMatrix(lineCount, lineLength)
      .lines[at(End::highest)](elements, lineCount, lineLength, lineStride, elementStride, values,
                               indices);
}

// The same lookups as the largest-element functions, but through the lowest end's slot.
Element QUORVEL_PASTE(quorvel_smallest_element_, QUORVEL_ELEMENT_ID)(const Element* elements,
                                                                     size_t elementCount) {
  return kernelsFor<Element>(elementCount).value[at(End::lowest)](elements, elementCount);
}

size_t QUORVEL_PASTE(quorvel_smallest_element_index_, QUORVEL_ELEMENT_ID)(const Element* elements,
                                                                          size_t elementCount) {
  return kernelsFor<Element>(elementCount).index[at(End::lowest)](elements, elementCount);
}

void QUORVEL_PASTE(quorvel_smallest_element_lines_,
                   QUORVEL_ELEMENT_ID)(const Element* elements, size_t lineCount, size_t lineLength,
                                       ptrdiff_t lineStride, ptrdiff_t elementStride,
                                       Element* values, size_t* indices) {
  kernelsForMatrix(lineCount, lineLength)
      .lines[at(End::lowest)](elements, lineCount, lineLength, lineStride, elementStride, values,
                              indices);
}

// One pass over the elements fills both ends and their positions, with the variant chosen by
// elementCount as above.
void QUORVEL_PASTE(quorvel_extremes_, QUORVEL_ELEMENT_ID)(const Element* elements,
                                                          size_t elementCount, Element* ends,
                                                          size_t* positions) {
  kernelsFor<Element>(elementCount).extremes(elements, elementCount, ends, positions);
}
