// SPDX-License-Identifier: MIT
// A caller of every C++ form of the public header, both ends, whole and
// lines, for every type each takes: compiled, not run, under each standard
// by tests/header_standards.sh, so that a form no other caller instantiates
// still compiles there.
#include <cstddef>
#include <cstdint>
#include <quorvel/search.hpp>
#if __cplusplus >= 202002L
#include <array>
#include <span>
#include <vector>
#endif

namespace {

template <typename T>
int callEveryForm() {
  T elements[4] = {};
  T values[2];
  std::size_t indices[2];
  // The int32_t pointer form with its int32_t count, the template for the
  // other types.
  T sum = quorvel::largestElement(elements, 4);
  std::size_t at = quorvel::largestElementIndex(elements, 4);
  quorvel::largestOfLines(elements, 2, 2, 2, 1, values, indices);
  quorvel::largestOfLines(elements, 2, 2, 2, 1, values);
  sum = static_cast<T>(sum + quorvel::smallestElement(elements, 4));
  at += quorvel::smallestElementIndex(elements, 4);
  quorvel::smallestOfLines(elements, 2, 2, 2, 1, values, indices);
  quorvel::smallestOfLines(elements, 2, 2, 2, 1, values);
  const quorvel::Ends<T> ends = quorvel::extremes(elements, 4);
  const quorvel::Ends<std::size_t> positions = quorvel::extremesIndex(elements, 4);
  at += positions.lowest + positions.highest;
  sum = static_cast<T>(sum + ends.lowest + ends.highest);
#if __cplusplus >= 202002L
  const std::vector<T> vector(4);
  const std::array<T, 4> array{};
  const std::span<const T> span(vector);
  sum = static_cast<T>(sum + quorvel::largestElement(vector) + quorvel::smallestElement(array));
  at += quorvel::largestElementIndex(span) + quorvel::smallestElementIndex(vector);
  at += quorvel::extremesIndex(array).highest;
  sum = static_cast<T>(sum + quorvel::extremes(span).lowest);
#endif
  return static_cast<int>(sum) + static_cast<int>(at);
}

}  // namespace

int callEveryType();
int callEveryType() {
  const int each[] = {
      callEveryForm<std::int8_t>(),
      callEveryForm<std::int16_t>(),
      callEveryForm<std::int32_t>(),
      callEveryForm<std::int64_t>(),
      callEveryForm<std::uint8_t>(),
      callEveryForm<std::uint16_t>(),
      callEveryForm<std::uint32_t>(),
      callEveryForm<std::uint64_t>(),
      callEveryForm<float>(),
      callEveryForm<double>(),
      callEveryForm<signed char>(),
      callEveryForm<short>(),
      callEveryForm<int>(),
      callEveryForm<long>(),
      callEveryForm<long long>(),
      callEveryForm<unsigned char>(),
      callEveryForm<unsigned short>(),
      callEveryForm<unsigned>(),
      callEveryForm<unsigned long>(),
      callEveryForm<unsigned long long>(),
  };
  return each[0];
}
