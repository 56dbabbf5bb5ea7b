// SPDX-License-Identifier: MIT
#ifndef QUORVEL_END_H_
#define QUORVEL_END_H_

// Which end of the order a search seeks, shared by the loops, which take it
// as a template parameter, and the dispatcher's table, indexed by it.

#include <cstddef>

namespace quorvel::detail {

enum class End { highest, lowest };

// An end as an index into a table of both.
constexpr std::size_t at(End end) { return static_cast<std::size_t>(end); }

}  // namespace quorvel::detail

#endif  // QUORVEL_END_H_
