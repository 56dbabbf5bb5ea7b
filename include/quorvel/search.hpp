// SPDX-License-Identifier: MIT
#ifndef QUORVEL_SEARCH_HPP_
#define QUORVEL_SEARCH_HPP_

// The search's C++ forms (C++11 and later; the range forms need C++20), over
// the C interface of quorvel/search.h, whose contract they keep: for every
// element type, each end's value and position, each end of every line of a
// strided matrix, and both ends from one read; standard integer types are
// searched as the fixed-width type of their size and signedness.

#include <cstddef>
#include <cstdint>
#include <type_traits>

#include "search.h"

namespace quorvel {

/// The same search as quorvel_largest_element.
QUORVEL_API std::int32_t largestElement(const std::int32_t* elements, std::int32_t elementCount);

namespace detail {

// The C functions by type, for the forms below.
template <typename T>
struct CSearch {};
#define QUORVEL_C_SEARCH(type, id)                                                           \
  template <>                                                                                \
  struct CSearch<type> {                                                                     \
    static type largest(const type* e, std::size_t n) {                                      \
      return quorvel_largest_element_##id(e, n);                                             \
    }                                                                                        \
    static std::size_t largestIndex(const type* e, std::size_t n) {                          \
      return quorvel_largest_element_index_##id(e, n);                                       \
    }                                                                                        \
    static void largestLines(const type* e, std::size_t n, std::size_t length,               \
                             std::ptrdiff_t lineStride, std::ptrdiff_t step, type* values,   \
                             std::size_t* indices) {                                         \
      quorvel_largest_element_lines_##id(e, n, length, lineStride, step, values, indices);   \
    }                                                                                        \
    static type smallest(const type* e, std::size_t n) {                                     \
      return quorvel_smallest_element_##id(e, n);                                            \
    }                                                                                        \
    static std::size_t smallestIndex(const type* e, std::size_t n) {                         \
      return quorvel_smallest_element_index_##id(e, n);                                      \
    }                                                                                        \
    static void smallestLines(const type* e, std::size_t n, std::size_t length,              \
                              std::ptrdiff_t lineStride, std::ptrdiff_t step, type* values,  \
                              std::size_t* indices) {                                        \
      quorvel_smallest_element_lines_##id(e, n, length, lineStride, step, values, indices);  \
    }                                                                                        \
    static void extremes(const type* e, std::size_t n, type* ends, std::size_t* positions) { \
      quorvel_extremes_##id(e, n, ends, positions);                                          \
    }                                                                                        \
  };
QUORVEL_C_SEARCH(std::int8_t, i8)
QUORVEL_C_SEARCH(std::int16_t, i16)
QUORVEL_C_SEARCH(std::int32_t, i32)
QUORVEL_C_SEARCH(std::int64_t, i64)
QUORVEL_C_SEARCH(std::uint8_t, u8)
QUORVEL_C_SEARCH(std::uint16_t, u16)
QUORVEL_C_SEARCH(std::uint32_t, u32)
QUORVEL_C_SEARCH(std::uint64_t, u64)
QUORVEL_C_SEARCH(float, f32)
QUORVEL_C_SEARCH(double, f64)
#undef QUORVEL_C_SEARCH

// The standard integer types besides the fixed-width ones (long long where
// int64_t is long, long where it is 32 bits), searched as the fixed-width
// type of their size and signedness. Plain char is not among them: its
// signedness differs between architectures.
template <typename T>
struct IsStandardInteger
    : std::integral_constant<
          bool, std::is_same<T, signed char>::value || std::is_same<T, short>::value ||
                    std::is_same<T, int>::value || std::is_same<T, long>::value ||
                    std::is_same<T, long long>::value || std::is_same<T, unsigned char>::value ||
                    std::is_same<T, unsigned short>::value || std::is_same<T, unsigned>::value ||
                    std::is_same<T, unsigned long>::value ||
                    std::is_same<T, unsigned long long>::value> {};

template <std::size_t kSize, bool kSigned>
struct FixedOfSize {};
template <>
struct FixedOfSize<1, true> {
  typedef std::int8_t type;
};
template <>
struct FixedOfSize<2, true> {
  typedef std::int16_t type;
};
template <>
struct FixedOfSize<4, true> {
  typedef std::int32_t type;
};
template <>
struct FixedOfSize<8, true> {
  typedef std::int64_t type;
};
template <>
struct FixedOfSize<1, false> {
  typedef std::uint8_t type;
};
template <>
struct FixedOfSize<2, false> {
  typedef std::uint16_t type;
};
template <>
struct FixedOfSize<4, false> {
  typedef std::uint32_t type;
};
template <>
struct FixedOfSize<8, false> {
  typedef std::uint64_t type;
};

// What an element of type T is searched as; no `type` where it is none of
// the ten types.
template <typename T, bool = IsStandardInteger<T>::value>
struct Searched : FixedOfSize<sizeof(T), std::is_signed<T>::value> {};
template <typename T>
struct Searched<T, false> {};
template <>
struct Searched<float, false> {
  typedef float type;
};
template <>
struct Searched<double, false> {
  typedef double type;
};

// The value's form takes every type but int32_t, whose pointer form is the
// one above, with its signed 32-bit count.
template <typename T, typename Result = T>
struct ValueForm : std::enable_if<!std::is_same<T, std::int32_t>::value, Result> {};

}  // namespace detail

/// The highest of the `elementCount` values starting at `elements`, for
/// every type but int32_t (which has the form above).
template <typename T>
inline typename detail::ValueForm<T, typename detail::Searched<T>::type>::type largestElement(
    const T* elements, std::size_t elementCount) {
  typedef typename detail::Searched<T>::type Fixed;
  return static_cast<T>(
      detail::CSearch<Fixed>::largest(reinterpret_cast<const Fixed*>(elements), elementCount));
}

/// The position of the first highest of the `elementCount` values starting
/// at `elements`; `elementCount` for an empty view.
template <typename T>
inline typename std::enable_if<sizeof(typename detail::Searched<T>::type) != 0, std::size_t>::type
largestElementIndex(const T* elements, std::size_t elementCount) {
  typedef typename detail::Searched<T>::type Fixed;
  return detail::CSearch<Fixed>::largestIndex(reinterpret_cast<const Fixed*>(elements),
                                              elementCount);
}

/// The highest of each line of a strided matrix into `values`, and where
/// `indices` is not null the position of its first occurrence in the line;
/// as quorvel_largest_element_lines_<t>.
template <typename T>
inline typename std::enable_if<sizeof(typename detail::Searched<T>::type) != 0>::type
largestOfLines(const T* elements, std::size_t lineCount, std::size_t lineLength,
               std::ptrdiff_t lineStride, std::ptrdiff_t elementStride, T* values,
               std::size_t* indices = nullptr) {
  typedef typename detail::Searched<T>::type Fixed;
  detail::CSearch<Fixed>::largestLines(reinterpret_cast<const Fixed*>(elements), lineCount,
                                       lineLength, lineStride, elementStride,
                                       reinterpret_cast<Fixed*>(values), indices);
}

/// The lowest of the `elementCount` values starting at `elements`, for
/// every type, int32_t too.
template <typename T>
inline typename detail::Searched<T>::type smallestElement(const T* elements,
                                                          std::size_t elementCount) {
  typedef typename detail::Searched<T>::type Fixed;
  return static_cast<T>(
      detail::CSearch<Fixed>::smallest(reinterpret_cast<const Fixed*>(elements), elementCount));
}

/// The position of the first lowest of the `elementCount` values starting
/// at `elements`; 0 for an empty view.
template <typename T>
inline typename std::enable_if<sizeof(typename detail::Searched<T>::type) != 0, std::size_t>::type
smallestElementIndex(const T* elements, std::size_t elementCount) {
  typedef typename detail::Searched<T>::type Fixed;
  return detail::CSearch<Fixed>::smallestIndex(reinterpret_cast<const Fixed*>(elements),
                                               elementCount);
}

/// The lowest of each line of a strided matrix, as largestOfLines has the
/// highest.
template <typename T>
inline typename std::enable_if<sizeof(typename detail::Searched<T>::type) != 0>::type
smallestOfLines(const T* elements, std::size_t lineCount, std::size_t lineLength,
                std::ptrdiff_t lineStride, std::ptrdiff_t elementStride, T* values,
                std::size_t* indices = nullptr) {
  typedef typename detail::Searched<T>::type Fixed;
  detail::CSearch<Fixed>::smallestLines(reinterpret_cast<const Fixed*>(elements), lineCount,
                                        lineLength, lineStride, elementStride,
                                        reinterpret_cast<Fixed*>(values), indices);
}

/// Both ends of a search: the lowest, then the highest.
template <typename T>
struct Ends {
  T lowest;
  T highest;
};

/// The lowest and the highest of the `elementCount` values starting at
/// `elements`, from one read; as quorvel_extremes_<t>.
template <typename T>
inline typename std::enable_if<sizeof(typename detail::Searched<T>::type) != 0, Ends<T>>::type
extremes(const T* elements, std::size_t elementCount) {
  typedef typename detail::Searched<T>::type Fixed;
  Fixed ends[2];
  detail::CSearch<Fixed>::extremes(reinterpret_cast<const Fixed*>(elements), elementCount, ends, 0);
  Ends<T> result = {static_cast<T>(ends[0]), static_cast<T>(ends[1])};
  return result;
}

/// The first positions of the lowest and the highest, from one read.
template <typename T>
inline typename std::enable_if<sizeof(typename detail::Searched<T>::type) != 0,
                               Ends<std::size_t>>::type
extremesIndex(const T* elements, std::size_t elementCount) {
  typedef typename detail::Searched<T>::type Fixed;
  std::size_t positions[2];
  detail::CSearch<Fixed>::extremes(reinterpret_cast<const Fixed*>(elements), elementCount, 0,
                                   positions);
  Ends<std::size_t> result = {positions[0], positions[1]};
  return result;
}

}  // namespace quorvel

#if __cplusplus >= 202002L && defined(__has_include)
#if __has_include(<span>) && __has_include(<ranges>)
#include <ranges>
#include <span>

namespace quorvel {
namespace detail {

// Searches `elements` in pieces of at most `piece` elements each.
inline std::int32_t largestInPieces(std::span<const std::int32_t> elements, std::int32_t piece) {
  std::int32_t highest = -2147483647 - 1;
  while (!elements.empty()) {
    const std::size_t length = elements.size() < static_cast<std::size_t>(piece)
                                   ? elements.size()
                                   : static_cast<std::size_t>(piece);
    const std::int32_t pieceHighest =
        largestElement(elements.data(), static_cast<std::int32_t>(length));
    if (pieceHighest > highest) highest = pieceHighest;
    elements = elements.subspan(length);
  }
  return highest;
}

template <typename Range>
using RangeValue = std::remove_cv_t<std::ranges::range_value_t<Range>>;

template <typename Range>
concept SearchedRange =
    std::ranges::contiguous_range<Range> && std::ranges::sized_range<Range> && requires {
  typename Searched<RangeValue<Range>>::type;
};

// int32_t ranges take the span form, below, for their value.
template <typename Range>
concept ValueRange = SearchedRange<Range> && !std::is_same_v<RangeValue<Range>, std::int32_t>;

}  // namespace detail

/// The same search for a view of any length a span can hold: one longer
/// than 2147483647 elements is searched whole, in pieces. An empty span
/// gives -2147483648, as an empty view does.
inline std::int32_t largestElement(std::span<const std::int32_t> elements) {
  return detail::largestInPieces(elements, 2147483647);
}

/// The highest value of any contiguous range (a span, a vector, an array)
/// of the other types.
template <detail::ValueRange Range>
inline detail::RangeValue<Range> largestElement(Range&& elements) {
  return largestElement(std::ranges::data(elements), std::ranges::size(elements));
}

/// The position of the first highest value of any contiguous range.
template <detail::SearchedRange Range>
inline std::size_t largestElementIndex(Range&& elements) {
  return largestElementIndex(std::ranges::data(elements), std::ranges::size(elements));
}

/// The lowest value of any contiguous range.
template <detail::SearchedRange Range>
inline detail::RangeValue<Range> smallestElement(Range&& elements) {
  return smallestElement(std::ranges::data(elements), std::ranges::size(elements));
}

/// The position of the first lowest value of any contiguous range.
template <detail::SearchedRange Range>
inline std::size_t smallestElementIndex(Range&& elements) {
  return smallestElementIndex(std::ranges::data(elements), std::ranges::size(elements));
}

/// The lowest and the highest of any contiguous range, from one read.
template <detail::SearchedRange Range>
inline Ends<detail::RangeValue<Range>> extremes(Range&& elements) {
  return extremes(std::ranges::data(elements), std::ranges::size(elements));
}

/// The first positions of the lowest and the highest of any contiguous
/// range, from one read.
template <detail::SearchedRange Range>
inline Ends<std::size_t> extremesIndex(Range&& elements) {
  return extremesIndex(std::ranges::data(elements), std::ranges::size(elements));
}

}  // namespace quorvel
#endif
#endif

#endif  // QUORVEL_SEARCH_HPP_
