// SPDX-License-Identifier: MIT
// The first function, kept for every 1.x release: the highest of signed
// 32-bit integers with a signed 32-bit count, in C++ and C, through the
// variant the dispatcher chose for the view's size on this CPU.

#include "dispatch.h"
#include "quorvel/search.hpp"

namespace quorvel {

std::int32_t largestElement(const std::int32_t* elements, std::int32_t elementCount) {
  if (elementCount < 1) return -2147483647 - 1;
  const auto count = static_cast<std::size_t>(elementCount);
  return detail::kernelsFor<std::int32_t>(count).value[detail::at(detail::End::highest)](elements,
                                                                                         count);
}

}  // namespace quorvel

std::int32_t quorvel_largest_element(const std::int32_t* elements, std::int32_t elementCount) {
  return quorvel::largestElement(elements, elementCount);
}
