/* SPDX-License-Identifier: MIT */
#ifndef QUORVEL_SEARCH_H_
#define QUORVEL_SEARCH_H_

/* The search's C interface, for C (C99 and later) and C++ (whose own forms
 * are in quorvel/search.hpp): the highest value of an array, and
 * the position of its first occurrence, for signed and unsigned integers of
 * 8 to 64 bits, float and double; the lowest the same way, and both ends
 * from one read.
 *
 * In every function the array is only read, once, and nothing is
 * allocated. Equal values: the first position. An empty view gives the
 * type's lowest value (minus infinity for floats) and the position 0, the
 * count. Floats follow IEEE 754-2019's maximum: if any element is a NaN the
 * value is a quiet NaN and the position that of the first NaN; otherwise
 * +0.0 ranks above -0.0, and subnormals compare as the numbers they are,
 * whatever the floating-point mode. A position is always below the count of
 * a non-empty view, even if the array changes during the call. */

#if defined(__GNUC__) && !defined(_WIN32)
#define QUORVEL_API __attribute__((visibility("default")))
#else
#define QUORVEL_API
#endif

#ifdef __cplusplus
#include <cstddef>
#include <cstdint>
extern "C" {
#else
#include <stddef.h>
#include <stdint.h>
#endif

/* Returns the highest of the `elementCount` values that start at `elements`.
 * An empty view (`elementCount` below 1) reads nothing and returns
 * -2147483648, since nothing in it can be higher. */
QUORVEL_API int32_t quorvel_largest_element(const int32_t* elements, int32_t elementCount);

/* The highest value, and the position of its first occurrence, of the
 * `elementCount` values that start at `elements`, one pair per type. */
QUORVEL_API int8_t quorvel_largest_element_i8(const int8_t* elements, size_t elementCount);
QUORVEL_API int16_t quorvel_largest_element_i16(const int16_t* elements, size_t elementCount);
QUORVEL_API int32_t quorvel_largest_element_i32(const int32_t* elements, size_t elementCount);
QUORVEL_API int64_t quorvel_largest_element_i64(const int64_t* elements, size_t elementCount);
QUORVEL_API uint8_t quorvel_largest_element_u8(const uint8_t* elements, size_t elementCount);
QUORVEL_API uint16_t quorvel_largest_element_u16(const uint16_t* elements, size_t elementCount);
QUORVEL_API uint32_t quorvel_largest_element_u32(const uint32_t* elements, size_t elementCount);
QUORVEL_API uint64_t quorvel_largest_element_u64(const uint64_t* elements, size_t elementCount);
QUORVEL_API float quorvel_largest_element_f32(const float* elements, size_t elementCount);
QUORVEL_API double quorvel_largest_element_f64(const double* elements, size_t elementCount);

QUORVEL_API size_t quorvel_largest_element_index_i8(const int8_t* elements, size_t elementCount);
QUORVEL_API size_t quorvel_largest_element_index_i16(const int16_t* elements, size_t elementCount);
QUORVEL_API size_t quorvel_largest_element_index_i32(const int32_t* elements, size_t elementCount);
QUORVEL_API size_t quorvel_largest_element_index_i64(const int64_t* elements, size_t elementCount);
QUORVEL_API size_t quorvel_largest_element_index_u8(const uint8_t* elements, size_t elementCount);
QUORVEL_API size_t quorvel_largest_element_index_u16(const uint16_t* elements, size_t elementCount);
QUORVEL_API size_t quorvel_largest_element_index_u32(const uint32_t* elements, size_t elementCount);
QUORVEL_API size_t quorvel_largest_element_index_u64(const uint64_t* elements, size_t elementCount);
QUORVEL_API size_t quorvel_largest_element_index_f32(const float* elements, size_t elementCount);
QUORVEL_API size_t quorvel_largest_element_index_f64(const double* elements, size_t elementCount);

/* The highest value of each line of a strided matrix, and the position of
 * its first occurrence in the line, by the same rule, one pair per line:
 * element k of line l is elements[l * lineStride + k * elementStride], the
 * strides counted in elements, of any sign or zero. For each line l,
 * values[l] gets its highest and indices[l] the position k; either may be
 * NULL where that answer is not wanted. Rows of a row-major matrix are
 * lines with elementStride 1; its columns are lines with lineStride 1 and
 * elementStride the row's length. `elements` and the strides must keep
 * every element aligned to its type, and the answers may not overlap the
 * matrix. A line of length 0 gives the empty view's answer. */
QUORVEL_API void quorvel_largest_element_lines_i8(const int8_t* elements, size_t lineCount,
                                                  size_t lineLength, ptrdiff_t lineStride,
                                                  ptrdiff_t elementStride, int8_t* values,
                                                  size_t* indices);
QUORVEL_API void quorvel_largest_element_lines_i16(const int16_t* elements, size_t lineCount,
                                                   size_t lineLength, ptrdiff_t lineStride,
                                                   ptrdiff_t elementStride, int16_t* values,
                                                   size_t* indices);
QUORVEL_API void quorvel_largest_element_lines_i32(const int32_t* elements, size_t lineCount,
                                                   size_t lineLength, ptrdiff_t lineStride,
                                                   ptrdiff_t elementStride, int32_t* values,
                                                   size_t* indices);
QUORVEL_API void quorvel_largest_element_lines_i64(const int64_t* elements, size_t lineCount,
                                                   size_t lineLength, ptrdiff_t lineStride,
                                                   ptrdiff_t elementStride, int64_t* values,
                                                   size_t* indices);
QUORVEL_API void quorvel_largest_element_lines_u8(const uint8_t* elements, size_t lineCount,
                                                  size_t lineLength, ptrdiff_t lineStride,
                                                  ptrdiff_t elementStride, uint8_t* values,
                                                  size_t* indices);
QUORVEL_API void quorvel_largest_element_lines_u16(const uint16_t* elements, size_t lineCount,
                                                   size_t lineLength, ptrdiff_t lineStride,
                                                   ptrdiff_t elementStride, uint16_t* values,
                                                   size_t* indices);
QUORVEL_API void quorvel_largest_element_lines_u32(const uint32_t* elements, size_t lineCount,
                                                   size_t lineLength, ptrdiff_t lineStride,
                                                   ptrdiff_t elementStride, uint32_t* values,
                                                   size_t* indices);
QUORVEL_API void quorvel_largest_element_lines_u64(const uint64_t* elements, size_t lineCount,
                                                   size_t lineLength, ptrdiff_t lineStride,
                                                   ptrdiff_t elementStride, uint64_t* values,
                                                   size_t* indices);
QUORVEL_API void quorvel_largest_element_lines_f32(const float* elements, size_t lineCount,
                                                   size_t lineLength, ptrdiff_t lineStride,
                                                   ptrdiff_t elementStride, float* values,
                                                   size_t* indices);
QUORVEL_API void quorvel_largest_element_lines_f64(const double* elements, size_t lineCount,
                                                   size_t lineLength, ptrdiff_t lineStride,
                                                   ptrdiff_t elementStride, double* values,
                                                   size_t* indices);

/* The lowest value of the `elementCount` values that start at `elements`,
 * and the position of its first occurrence, one pair per type, by the
 * mirror of the highest's rule: an empty view gives the type's highest
 * value (plus infinity for floats) and the position 0; floats follow IEEE
 * 754-2019's minimum, a NaN giving a quiet NaN at the first NaN, and -0.0
 * ranks below +0.0. */
QUORVEL_API int8_t quorvel_smallest_element_i8(const int8_t* elements, size_t elementCount);
QUORVEL_API int16_t quorvel_smallest_element_i16(const int16_t* elements, size_t elementCount);
QUORVEL_API int32_t quorvel_smallest_element_i32(const int32_t* elements, size_t elementCount);
QUORVEL_API int64_t quorvel_smallest_element_i64(const int64_t* elements, size_t elementCount);
QUORVEL_API uint8_t quorvel_smallest_element_u8(const uint8_t* elements, size_t elementCount);
QUORVEL_API uint16_t quorvel_smallest_element_u16(const uint16_t* elements, size_t elementCount);
QUORVEL_API uint32_t quorvel_smallest_element_u32(const uint32_t* elements, size_t elementCount);
QUORVEL_API uint64_t quorvel_smallest_element_u64(const uint64_t* elements, size_t elementCount);
QUORVEL_API float quorvel_smallest_element_f32(const float* elements, size_t elementCount);
QUORVEL_API double quorvel_smallest_element_f64(const double* elements, size_t elementCount);

QUORVEL_API size_t quorvel_smallest_element_index_i8(const int8_t* elements, size_t elementCount);
QUORVEL_API size_t quorvel_smallest_element_index_i16(const int16_t* elements, size_t elementCount);
QUORVEL_API size_t quorvel_smallest_element_index_i32(const int32_t* elements, size_t elementCount);
QUORVEL_API size_t quorvel_smallest_element_index_i64(const int64_t* elements, size_t elementCount);
QUORVEL_API size_t quorvel_smallest_element_index_u8(const uint8_t* elements, size_t elementCount);
QUORVEL_API size_t quorvel_smallest_element_index_u16(const uint16_t* elements,
                                                      size_t elementCount);
QUORVEL_API size_t quorvel_smallest_element_index_u32(const uint32_t* elements,
                                                      size_t elementCount);
QUORVEL_API size_t quorvel_smallest_element_index_u64(const uint64_t* elements,
                                                      size_t elementCount);
QUORVEL_API size_t quorvel_smallest_element_index_f32(const float* elements, size_t elementCount);
QUORVEL_API size_t quorvel_smallest_element_index_f64(const double* elements, size_t elementCount);

/* The lowest value of each line of a strided matrix, and its first
 * position, as quorvel_largest_element_lines_<t> has the highest. */
QUORVEL_API void quorvel_smallest_element_lines_i8(const int8_t* elements, size_t lineCount,
                                                   size_t lineLength, ptrdiff_t lineStride,
                                                   ptrdiff_t elementStride, int8_t* values,
                                                   size_t* indices);
QUORVEL_API void quorvel_smallest_element_lines_i16(const int16_t* elements, size_t lineCount,
                                                    size_t lineLength, ptrdiff_t lineStride,
                                                    ptrdiff_t elementStride, int16_t* values,
                                                    size_t* indices);
QUORVEL_API void quorvel_smallest_element_lines_i32(const int32_t* elements, size_t lineCount,
                                                    size_t lineLength, ptrdiff_t lineStride,
                                                    ptrdiff_t elementStride, int32_t* values,
                                                    size_t* indices);
QUORVEL_API void quorvel_smallest_element_lines_i64(const int64_t* elements, size_t lineCount,
                                                    size_t lineLength, ptrdiff_t lineStride,
                                                    ptrdiff_t elementStride, int64_t* values,
                                                    size_t* indices);
QUORVEL_API void quorvel_smallest_element_lines_u8(const uint8_t* elements, size_t lineCount,
                                                   size_t lineLength, ptrdiff_t lineStride,
                                                   ptrdiff_t elementStride, uint8_t* values,
                                                   size_t* indices);
QUORVEL_API void quorvel_smallest_element_lines_u16(const uint16_t* elements, size_t lineCount,
                                                    size_t lineLength, ptrdiff_t lineStride,
                                                    ptrdiff_t elementStride, uint16_t* values,
                                                    size_t* indices);
QUORVEL_API void quorvel_smallest_element_lines_u32(const uint32_t* elements, size_t lineCount,
                                                    size_t lineLength, ptrdiff_t lineStride,
                                                    ptrdiff_t elementStride, uint32_t* values,
                                                    size_t* indices);
QUORVEL_API void quorvel_smallest_element_lines_u64(const uint64_t* elements, size_t lineCount,
                                                    size_t lineLength, ptrdiff_t lineStride,
                                                    ptrdiff_t elementStride, uint64_t* values,
                                                    size_t* indices);
QUORVEL_API void quorvel_smallest_element_lines_f32(const float* elements, size_t lineCount,
                                                    size_t lineLength, ptrdiff_t lineStride,
                                                    ptrdiff_t elementStride, float* values,
                                                    size_t* indices);
QUORVEL_API void quorvel_smallest_element_lines_f64(const double* elements, size_t lineCount,
                                                    size_t lineLength, ptrdiff_t lineStride,
                                                    ptrdiff_t elementStride, double* values,
                                                    size_t* indices);

/* Both ends from one read of the `elementCount` values that start at
 * `elements`: ends[0] gets the lowest value and ends[1] the highest, and
 * positions[0] and positions[1] their first positions, each by its own
 * search's rule (a NaN is both ends, at the first NaN); either pointer may
 * be NULL where that answer is not wanted. An empty view gives the type's
 * highest and lowest values, and the positions 0. */
QUORVEL_API void quorvel_extremes_i8(const int8_t* elements, size_t elementCount, int8_t ends[2],
                                     size_t positions[2]);
QUORVEL_API void quorvel_extremes_i16(const int16_t* elements, size_t elementCount, int16_t ends[2],
                                      size_t positions[2]);
QUORVEL_API void quorvel_extremes_i32(const int32_t* elements, size_t elementCount, int32_t ends[2],
                                      size_t positions[2]);
QUORVEL_API void quorvel_extremes_i64(const int64_t* elements, size_t elementCount, int64_t ends[2],
                                      size_t positions[2]);
QUORVEL_API void quorvel_extremes_u8(const uint8_t* elements, size_t elementCount, uint8_t ends[2],
                                     size_t positions[2]);
QUORVEL_API void quorvel_extremes_u16(const uint16_t* elements, size_t elementCount,
                                      uint16_t ends[2], size_t positions[2]);
QUORVEL_API void quorvel_extremes_u32(const uint32_t* elements, size_t elementCount,
                                      uint32_t ends[2], size_t positions[2]);
QUORVEL_API void quorvel_extremes_u64(const uint64_t* elements, size_t elementCount,
                                      uint64_t ends[2], size_t positions[2]);
QUORVEL_API void quorvel_extremes_f32(const float* elements, size_t elementCount, float ends[2],
                                      size_t positions[2]);
QUORVEL_API void quorvel_extremes_f64(const double* elements, size_t elementCount, double ends[2],
                                      size_t positions[2]);

#ifdef __cplusplus
}  // extern "C"
#endif

#endif  // QUORVEL_SEARCH_H_
