/* SPDX-License-Identifier: MIT */
/* A caller of every C function of the public header, for every type:
 * compiled, not run, under each C standard by tests/header_standards.sh,
 * through the C header alone. */
#include <quorvel/search.h>

/* Expands to one function per element type, declared before it is defined, that calls each
   suffixed search on a zeroed four-element array. The lines calls read it as two lines of two
   elements, lines two apart and elements one apart, once with an index output and once with NULL
   for it. Folding every result into the return value gives each call's output a use. */
#define CALL_EVERY_FUNCTION(type, id)                                                  \
  size_t call_every_##id(void);                                                        \
  size_t call_every_##id(void) {                                                       \
    type elements[4] = {0};                                                            \
    type values[2];                                                                    \
    type ends[2];                                                                      \
    size_t indices[2];                                                                 \
    size_t at = quorvel_largest_element_index_##id(elements, 4);                       \
    at += quorvel_smallest_element_index_##id(elements, 4);                            \
    quorvel_largest_element_lines_##id(elements, 2, 2, 2, 1, values, indices);         \
    quorvel_smallest_element_lines_##id(elements, 2, 2, 2, 1, values, NULL);           \
    quorvel_extremes_##id(elements, 4, ends, indices);                                 \
    values[0] = quorvel_largest_element_##id(elements, 4);                             \
    values[1] = quorvel_smallest_element_##id(elements, 4);                            \
    return at + indices[0] + (size_t)(values[0] == values[1]) + (size_t)(ends[0] > 0); \
  }

/* The second argument is pasted onto each function name, so i8 calls
   quorvel_largest_element_index_i8 and so on; each id needs its matching type. */
CALL_EVERY_FUNCTION(int8_t, i8)
CALL_EVERY_FUNCTION(int16_t, i16)
CALL_EVERY_FUNCTION(int32_t, i32)
CALL_EVERY_FUNCTION(int64_t, i64)
CALL_EVERY_FUNCTION(uint8_t, u8)
CALL_EVERY_FUNCTION(uint16_t, u16)
CALL_EVERY_FUNCTION(uint32_t, u32)
CALL_EVERY_FUNCTION(uint64_t, u64)
CALL_EVERY_FUNCTION(float, f32)
CALL_EVERY_FUNCTION(double, f64)

int32_t call_the_first(void);
/* Calls the unsuffixed int32_t search, which takes an int32_t count rather than a size_t. */
int32_t call_the_first(void) {
  const int32_t elements[2] = {1, 2};
  return quorvel_largest_element(elements, 2);
}
