// SPDX-License-Identifier: MIT
#ifndef QUORVEL_STRIDED_LINES_H_
#define QUORVEL_STRIDED_LINES_H_

// The search of a strided matrix: one answer per line, where a line's
// elements lie `step` elements apart and lines lie `lineStride` apart, by
// the whole-array search's rule, for either end. Which loop reads it is
// decided once per call, by the layout: lines whose elements are adjacent,
// long ones by the whole-array scan and short ones a line at a time with
// vectors no wider than a line; lines that are adjacent to each other (each answer a column
// of a row-major matrix) by a running highest for a vector of lines at
// once, reading each of their elements' rows once, in order; anything else
// element by element. Compiled once per variant and type, as whole_array.h
// is, through variant_entry.h.

#include <utility>

#include "whole_array.h"

namespace quorvel::detail {
namespace {

template <typename T>
using Position = std::make_unsigned_t<Bits<T>>;

// A lambda's body inlined where it is called: GCC left the down-columns
// loop's per-chunk lambda out of line, and read its captures from memory at
// every load.
#define QUORVEL_INLINE __attribute__((always_inline))
// GCC's alone: Clang makes no such copies.
#if defined(__GNUC__) && !defined(__clang__)
#define QUORVEL_NOCLONE __attribute__((noclone))
#else
#define QUORVEL_NOCLONE
#endif

template <typename T>
inline T quietIfNaN(T value) {
  if (isNaN(value)) return std::numeric_limits<T>::quiet_NaN();
  return value;
}

// The first end of one line of any step, element by element.
template <End kEnd, typename T>
inline Found<T> lineOneByOne(const T* line, std::size_t length, std::ptrdiff_t step) {
  Found<T> found{emptyOf<kEnd, T>(), 0};
  for (std::size_t index = 0; index < length; ++index) {
    const T element = line[static_cast<std::ptrdiff_t>(index) * step];
    if (isNaN(element)) return {std::numeric_limits<T>::quiet_NaN(), index};
    if (index == 0 || beats<kEnd>(element, found.value)) found = {element, index};
  }
  return found;
}

// Each line from `first`, `lineStride` apart, answered alone by `answer`
// (a line's first element, and whether its position is wanted), into
// `values` and `indices` where each is not null.
template <typename T, typename Answer>
inline void eachLine(const T* first, std::size_t from, std::size_t lines, std::ptrdiff_t lineStride,
                     T* values, std::size_t* indices, Answer answer) {
  for (std::size_t line = from; line < lines; ++line) {
    const Found<T> found =
        answer(first + static_cast<std::ptrdiff_t>(line) * lineStride, indices != nullptr);
    if (values) values[line] = found.value;
    if (indices) indices[line] = found.index;
  }
}

// A line of adjacent elements, `kLanes` to `4 * kLanes` of them, read as up
// to four vectors from both ends, with no loop and nothing set up: its
// end, and where asked its first position, the lowest lane index of the
// lanes that hold it.
template <End kEnd, int kBytes, typename T>
inline Found<T> shortLine(const T* line, std::size_t length, bool wantIndex) {
  using Flags = Vector<Bits<T>, kBytes>;
  using Lanes = Vector<T, kBytes>;
  using Indices = Vector<Position<T>, kBytes>;
  constexpr std::size_t kLanes = kBytes / sizeof(T);
  const auto load = [&](std::size_t index) {
    Flags bits;
    std::memcpy(&bits, line + index, sizeof bits);
    return bits;
  };
  const std::size_t at[4] = {0, length - kLanes, length > 2 * kLanes ? kLanes : 0,
                             length > 2 * kLanes ? length - 2 * kLanes : length - kLanes};
  // Arrays of vectors are aligned whole: a type deduced from a vector (a
  // lambda's result) drops its element alignment, and an unoptimised build
  // then stores it aligned.
  alignas(kBytes) const Flags bits[4] = {load(at[0]), load(at[1]), load(at[2]), load(at[3])};
  const auto lanes = [&](int which) { return reinterpret_cast<Lanes>(bits[which]); };
  const Lanes top =
      beyond<kEnd>(beyond<kEnd>(lanes(0), lanes(1)), beyond<kEnd>(lanes(2), lanes(3)));
  // NaNs and the zero's sign noted as the whole-array scan notes them, and
  // the line's end made of them by the same rule.
  Noted<T, kBytes> noted;
  if constexpr (kFloat<T>) {
    for (int which = 0; which < 4; ++which) noted.note(lanes(which));
  }
  const T best = valueOf<kEnd>(Summary<T>{bestLane<kEnd, T, kBytes>(top), kFloat<T> && noted.nan(),
                                          kFloat<T> && noted.template ownSign<kEnd>()});
  const bool nan = isNaN(best);
  if (!wantIndex) return {best, 0};
  const Bits<T> wanted = bitsOf(best);
  Indices first = ~Indices{}, iota;
  for (std::size_t lane = 0; lane < kLanes; ++lane) iota[lane] = static_cast<Position<T>>(lane);
  for (int which = 0; which < 4; ++which) {
    Flags hit = bits[which] == wanted;
    if constexpr (kFloat<T>) {
      if (nan) hit = nanBits<T>(bits[which]);
    }
    const Indices place =
        (iota + static_cast<Position<T>>(at[which])) | ~reinterpret_cast<Indices>(hit);
    first = first < place ? first : place;
  }
  const std::size_t index =
      foldLanes<Position<T>, kBytes>(first, [](auto a, auto b) { return a < b ? a : b; });
  // The line changed while it was read, and holds its end no more.
  if (index >= length) return firstBestOneByOne<kEnd>(line, length);
  return {best, index};
}

// Keys that order every element by the rule as signed integers of its
// size, the end sought the highest key: unsigned ones with the sign bit
// turned, floats with the rest of a negative one's bits turned, so that -0
// ranks below +0, and for the lowest every bit of a number turned; every
// NaN the highest key of all, which no number has.
template <End kEnd, typename T, typename Keys>
inline Keys keysOf(Keys bits) {
  constexpr Bits<T> kTop = std::numeric_limits<Bits<T>>::min();
  constexpr Bits<T> kRest = std::numeric_limits<Bits<T>>::max();
  constexpr Bits<T> kTurn = kEnd == End::lowest ? ~Bits<T>{0} : Bits<T>{0};
  if constexpr (kFloat<T>) {
    const Keys nan = nanBits<T>(bits);
    const Keys keys = (bits ^ ((bits >> (8 * sizeof(T) - 1)) & kRest)) ^ kTurn;
    return (keys & ~nan) | (nan & kRest);
  } else if constexpr (std::is_unsigned_v<T>) {
    return bits ^ (kTop ^ kTurn);
  } else {
    return bits ^ kTurn;
  }
}

// The elements that keysOf turned into `keys`; a quiet NaN for a NaN's.
template <End kEnd, typename T, typename Keys>
inline Keys elementsOf(Keys keys) {
  constexpr Bits<T> kTop = std::numeric_limits<Bits<T>>::min();
  constexpr Bits<T> kRest = std::numeric_limits<Bits<T>>::max();
  constexpr Bits<T> kTurn = kEnd == End::lowest ? ~Bits<T>{0} : Bits<T>{0};
  if constexpr (kFloat<T>) {
    const Keys nan = keys == kRest;
    const Keys turned = keys ^ kTurn;
    const Keys bits = turned ^ ((turned >> (8 * sizeof(T) - 1)) & kRest);
    return (bits & ~nan) | (nan & bitsOf(std::numeric_limits<T>::quiet_NaN()));
  } else if constexpr (std::is_unsigned_v<T>) {
    return keys ^ (kTop ^ kTurn);
  } else {
    return keys ^ kTurn;
  }
}

// For output lane `lane` of a shuffle of two vectors of `lanes` lanes, each
// holding rows of `segment` lanes: the source lane of the low (or high) half
// of its row, the first vector's rows before the second's.
constexpr int halfOf(std::size_t lanes, std::size_t segment, bool high, std::size_t lane) {
  const std::size_t half = segment / 2, row = lane / half, within = lane % half;
  const std::size_t rows = lanes / segment;
  const std::size_t source =
      row < rows ? row * segment + within : lanes + (row - rows) * segment + within;
  return static_cast<int>(source + (high ? half : 0));
}

template <std::size_t kLanes, std::size_t kSegment, bool kHigh, typename V, std::size_t... kLane>
inline V halves(V a, V b, std::index_sequence<kLane...>) {
  return (V)__builtin_shufflevector(a, b, halfOf(kLanes, kSegment, kHigh, kLane)...);
}

// Folds `rows`, kSegment vectors each holding kLanes / kSegment rows, into
// one vector whose lane j is `fold` over the lanes of row j: each step
// halves every row, two vectors into one, so kLanes rows take kLanes - 1
// folds in all rather than a fold of each row's lanes apart.
template <std::size_t kLanes, std::size_t kSegment, typename V, typename Fold>
inline V foldRows(V* rows, Fold fold) {
  if constexpr (kSegment == 1) {
    return rows[0];
  } else {
    constexpr auto kAll = std::make_index_sequence<kLanes>{};
    for (std::size_t i = 0; i < kSegment / 2; ++i) {
      rows[i] = fold(halves<kLanes, kSegment, false>(rows[2 * i], rows[2 * i + 1], kAll),
                     halves<kLanes, kSegment, true>(rows[2 * i], rows[2 * i + 1], kAll));
    }
    return foldRows<kLanes, kSegment / 2>(rows, fold);
  }
}

// Short lines of adjacent elements, `kLanes` to `4 * kLanes` each, kLanes
// lines a step: each line's loads from both ends (as shortLine has them)
// folded into one vector of keys, then the step's lines folded together
// into a vector of their highest keys; where positions are asked, each
// line's loads read again (still in the first-level cache) and compared
// bit for bit with its end, whose lane indices are folded the same way to
// their lowest, since a wide step's keys are more than the registers hold.
// A step with a NaN, and lines past the last whole step, by shortLine.
template <End kEnd, int kBytes, typename T>
inline void shortLines(const T* elements, std::size_t lines, std::size_t length,
                       std::ptrdiff_t lineStride, T* values, std::size_t* indices) {
  using Keys = Vector<Bits<T>, kBytes>;
  using Indices = Vector<Position<T>, kBytes>;
  constexpr std::size_t kLanes = kBytes / sizeof(T);
  // A step of few lines keeps its keys in registers for the positions; one
  // of eight or more has more keys than the registers hold, and reads its
  // lines again.
  constexpr bool kKeep = kLanes < 8;
  const bool four = length > 2 * kLanes;
  const std::size_t at[4] = {0, length - kLanes, four ? kLanes : 0,
                             four ? length - 2 * kLanes : length - kLanes};
  const auto bitsAt = [&](const T* row, int which) {
    Keys bits;
    std::memcpy(&bits, row + at[which], sizeof bits);
    return bits;
  };
  const auto keysAt = [&](const T* row, int which) { return keysOf<kEnd, T>(bitsAt(row, which)); };
  Indices starts[4];
  for (std::size_t lane = 0; lane < kLanes; ++lane) {
    for (int which = 0; which < 4; ++which) {
      starts[which][lane] = static_cast<Position<T>>(at[which] + lane);
    }
  }
  const auto answerAlone = [&](const T* row, bool wantIndex) {
    return shortLine<kEnd, kBytes>(row, length, wantIndex);
  };
  std::size_t line = 0;
  for (; line + kLanes <= lines; line += kLanes) {
    const auto row = [&](std::size_t j) {
      return elements + static_cast<std::ptrdiff_t>(line + j) * lineStride;
    };
    // Aligned to a whole vector: foldRows takes them by a pointer to a
    // vector type, which template deduction strips of Keys' alignment.
    alignas(kBytes) Keys tops[kLanes];
    alignas(kBytes) Keys kept[kKeep ? kLanes : 1][4];
    const auto keyOf = [&](std::size_t j, int which) {
      const Keys keys = keysAt(row(j), which);
      if constexpr (kKeep) kept[j][which] = keys;
      return keys;
    };
    for (std::size_t j = 0; j < kLanes; ++j) {
      tops[j] = beyond<End::highest>(keyOf(j, 0), keyOf(j, 1));
    }
    if (four) {
      for (std::size_t j = 0; j < kLanes; ++j) {
        tops[j] = beyond<End::highest>(tops[j], beyond<End::highest>(keyOf(j, 2), keyOf(j, 3)));
      }
    }
    const Keys topKeys =
        foldRows<kLanes, kLanes>(tops, [](Keys a, Keys b) { return beyond<End::highest>(a, b); });
    const Keys out = elementsOf<kEnd, T>(topKeys);
    if (values) std::memcpy(values + line, &out, sizeof out);
    if (!indices) continue;
    if constexpr (kFloat<T> && !kKeep) {
      // Every NaN has the one key; its bits are any NaN's.
      if (anyLane<Bits<T>, kBytes>(topKeys == std::numeric_limits<Bits<T>>::max())) {
        eachLine(elements, line, line + kLanes, lineStride, static_cast<T*>(nullptr), indices,
                 answerAlone);
        continue;
      }
    }
    const auto least = [](Indices a, Indices b) { return a < b ? a : b; };
    alignas(kBytes) Indices firsts[kLanes];
    for (std::size_t j = 0; j < kLanes; ++j) {
      const Keys wanted = Keys{} + (kKeep ? topKeys[j] : out[j]);
      const auto place = [&](int which) {
        const Keys hit = kKeep ? kept[j][which] == wanted : bitsAt(row(j), which) == wanted;
        return starts[which] | ~reinterpret_cast<Indices>(hit);
      };
      firsts[j] = least(place(0), place(1));
      if (four) firsts[j] = least(firsts[j], least(place(2), place(3)));
    }
    const Indices positions = foldRows<kLanes, kLanes>(firsts, least);
    for (std::size_t j = 0; j < kLanes; ++j) indices[line + j] = positions[j];
    // A line that changed while it was read, and holds its end no more
    // (lines are shorter than 4 * kLanes, so their length fits a lane).
    if (anyLane<Position<T>, kBytes>(positions >= static_cast<Position<T>>(length))) {
      for (std::size_t j = 0; j < kLanes; ++j) {
        if (positions[j] >= length)
          indices[line + j] = firstBestOneByOne<kEnd>(row(j), length).index;
      }
    }
  }
  eachLine(elements, line, lines, lineStride, values, indices, answerAlone);
}

// Lines of adjacent elements: long ones each by the whole array's search,
// short ones by shortLines at the widest vector the line fills
// (doc/performance.md), or one by one below 16 bytes.
template <End kEnd, int kBytes, typename T>
inline void alongLines(const T* elements, std::size_t lines, std::size_t length,
                       std::ptrdiff_t lineStride, T* values, std::size_t* indices) {
  const auto each = [&](auto answer) {
    eachLine(elements, 0, lines, lineStride, values, indices, answer);
  };
  const std::size_t bytes = length * sizeof(T);
  if (!kVectorsFor<T> || bytes < 16) {
    each([&](const T* line, bool) { return lineOneByOne<kEnd>(line, length, 1); });
  } else if (bytes >= 4 * kBytes) {
    each([&](const T* line, bool wantIndex) {
      if (!wantIndex) return Found<T>{bestValue<kEnd, kBytes>(line, length), 0};
      const std::size_t index = bestIndex<kEnd, kBytes>(line, length);
      return Found<T>{quietIfNaN(line[index]), index};
    });
  } else if (kBytes >= 64 && bytes >= 64) {
    shortLines<kEnd, (kBytes >= 64 ? 64 : 16)>(elements, lines, length, lineStride, values,
                                               indices);
  } else if (kBytes >= 32 && bytes >= 32) {
    shortLines<kEnd, (kBytes >= 32 ? 32 : 16)>(elements, lines, length, lineStride, values,
                                               indices);
  } else {
    shortLines<kEnd, 16>(elements, lines, length, lineStride, values, indices);
  }
}

// Whether each lane of `x` lies beyond the same lane of `best` towards the
// end sought, as the rule has it: +0 above -0, and a NaN beyond any number;
// an equal value or a later NaN does not.
template <End kEnd, typename T, typename Flags>
inline Flags beatsLanes(Flags x, Flags best) {
  using Lanes = Vector<T, sizeof(Flags)>;
  const Lanes a = reinterpret_cast<Lanes>(x), b = reinterpret_cast<Lanes>(best);
  if constexpr (kEnd == End::lowest) {
    Flags wins = a < b;
    if constexpr (kFloat<T>) wins |= ((a == b) & (x < best)) | ((a != a) & (b == b));
    return wins;
  }
  Flags wins = a > b;
  if constexpr (kFloat<T>) wins |= ((a == b) & (x > best)) | ((a != a) & (b == b));
  return wins;
}

// How the lines are read, by the matrix's size and where its rows lie
// (doc/performance.md has the measurements). A block of adjacent lines, up
// to 8 KiB of each row, so that a block holds a whole row where it can:
// reading part of each row and then the next is much slower. Each block is
// read in tiles of rows and vectors, each vector's state in registers down
// the tile's rows and in memory between tiles. While the matrix fits in
// cache, tiles of 16 rows by 2 vectors. From memory, where a block's rows
// lie one after another, row by row, 4 vectors at a time, which reads the
// memory in order; where they lie further apart (a block of a long row),
// tiles of 4 rows by 2 vectors, four streams at once, which read rows of a
// megabyte faster than row by row. From memory the processor's own
// prefetcher falls behind, so the rows kAhead on are asked for ahead of
// their reads.
constexpr std::size_t kBlockBytes = 8192;
constexpr std::uint64_t kFromMemoryBytes = std::uint64_t{16} << 20;
constexpr std::size_t kInCacheRows = 16;
constexpr std::size_t kInCacheGroup = 2;
constexpr std::size_t kApartRows = 4;
constexpr std::size_t kApartGroup = 2;
constexpr std::size_t kInOrderGroup = 4;
constexpr std::size_t kAhead = 8;
// How downColumns reads: by the matrix's size, or as a line's span, whose
// rows lie one after another, so that it reads in order in tiles of
// kSpanRows rows whatever its size; the tests choose the others.
enum class Reading { bySize, inCache, fromMemory, span };
constexpr std::size_t kSpanRows = 16;
constexpr std::size_t kSpanVectors = 4;

// A prefetch `bytes` past `at`, the address reckoned as a number: it may lie
// past the matrix, where a prefetch is harmless but a pointer may not point.
// From memory, into the second-level cache only, where wide rows read row
// by row run faster than when asked into the first (doc/performance.md).
template <typename T>
inline void prefetch(const T* at, std::ptrdiff_t bytes) {
  const auto* address = reinterpret_cast<const void*>(reinterpret_cast<std::uintptr_t>(at) + bytes);
  __builtin_prefetch(address, 0, 1);
}

// Lines that lie next to each other (`reversed`: the last line first), each
// of `length` elements `step` apart: a vector of lines at once. The row of
// each lane's highest is kept in lanes of the element's size, so rows are
// taken in chunks that such a lane can count, and each chunk's answer
// merged into the lines' answer.
//
// Floats are compared as numbers, which pass a NaN over and hold zeros
// equal, with each lane's sign bits noted as the whole-array scans note
// them: a zero's sign then comes from its lane's notes, and where the first
// zero of a lane is not the one sought, that line alone is read on for it.
// A NaN anywhere in a block sends the block through again, compared by the
// rule lane by lane (beatsLanes), which costs four times the comparisons.
//
// Not cloned: GCC would otherwise make a second copy for the stepped line's
// constant arguments, which only choose branches once a call, and double
// the time each float variant takes to compile.
template <End kEnd, int kBytes, bool kWantIndex, typename T>
QUORVEL_NOCLONE inline void downColumns(const T* first, std::size_t lines, std::size_t length,
                                        std::ptrdiff_t step, bool reversed, T* values,
                                        std::size_t* indices, Reading reading) {
  using Lanes = Vector<T, kBytes>;
  using Flags = Vector<Bits<T>, kBytes>;
  using Indices = Vector<Position<T>, kBytes>;
  constexpr std::size_t kLanes = kBytes / sizeof(T);
  using Positions [[gnu::vector_size(kLanes * sizeof(std::size_t))]] = std::size_t;
  constexpr std::size_t kBlock = kBlockBytes / sizeof(T);
  constexpr std::size_t kVectors = kBlock / kLanes;
  constexpr Bits<T> kSign = std::numeric_limits<Bits<T>>::min();
  const bool fromMemory = reading == Reading::bySize
                              ? std::uint64_t{lines} * length * sizeof(T) >= kFromMemoryBytes
                              : reading == Reading::fromMemory;
  // Rows within two blocks of each other, from memory: read row by row.
  const bool inOrder =
      fromMemory &&
      static_cast<std::size_t>(step < 0 ? -step : step) * sizeof(T) <= 2 * kBlockBytes;
  const std::size_t kRowTile = inOrder                    ? 1
                               : fromMemory               ? kApartRows
                               : reading == Reading::span ? kSpanRows
                                                          : kInCacheRows;
  constexpr std::size_t kChunk =
      sizeof(T) >= 4 ? std::size_t{1} << 31 : std::size_t{1} << (8 * sizeof(T));
  // Floats of one chunk note their signs; more rows than a lane can count
  // are merged, and read by the rule: never both, so they share a buffer.
  const bool noting = kFloat<T> && length <= kChunk;
  alignas(kBytes) Flags best[kVectors];
  alignas(kBytes) Indices rowOf[kVectors];
  alignas(kBytes) union {
    Flags signs[kVectors];
    T merged[kBlock];
  } scratch;
  // The block: its first line, its width, and the vectors that cover it,
  // the last ending at its last line.
  std::size_t begin = 0, width = 0, vectors = 0;
  // Whether a lane of the block held a NaN, ORed over its tiles.
  Flags unordered{};
  const auto offsetOf = [&](std::size_t v) {
    return v * kLanes < width - kLanes ? v * kLanes : width - kLanes;
  };
  // Where the comparisons held zeros equal, a zero answer of a float
  // vector's lanes takes the sign noted in its lane (`s`), which is the one
  // sought, and where the lane's first zero (`r`) was the other, the line
  // of `rows` rows from `top` is read on from it for the first zero of that
  // sign.
  const auto settle = [&](std::size_t v, Flags& b, Indices& r, Flags s, const T* top,
                          std::size_t rows) QUORVEL_INLINE {
    const Flags zeros = reinterpret_cast<Lanes>(b) == 0;
    if (!anyLane<Bits<T>, kBytes>(zeros)) return;
    const Flags zero = s & kSign;
    b = zeros ? zero : b;
    for (std::size_t lane = 0; kWantIndex && lane < kLanes; ++lane) {
      if (zeros[lane] == 0) continue;
      const T* const column = top + offsetOf(v) + lane;
      std::size_t at = r[lane];
      while (at < rows && bitsOf(column[static_cast<std::ptrdiff_t>(at) * step]) != zero[lane]) {
        ++at;
      }
      // Past the end only where the line changed while it was read.
      if (at < rows) r[lane] = static_cast<Position<T>>(at);
    }
  };
  // One vector's answers into their lines, where the one chunk's are the
  // lines' own and in order; a NaN quieted where the rule found one.
  const auto emit = [&](std::size_t v, Flags b, Indices r, bool exact) QUORVEL_INLINE {
    const std::size_t line = begin + offsetOf(v);
    if (values) {
      if constexpr (kFloat<T>) {
        constexpr Bits<T> kQuiet = bitsOf(std::numeric_limits<T>::quiet_NaN()) ^
                                   bitsOf(std::numeric_limits<T>::infinity());
        const Lanes lanes = reinterpret_cast<Lanes>(b);
        if (exact) b |= (lanes != lanes) & kQuiet;
      }
      std::memcpy(values + line, &b, sizeof b);
    }
    if constexpr (kWantIndex) {
      const Positions wide = __builtin_convertvector(r, Positions);
      std::memcpy(indices + line, &wide, sizeof wide);
    }
  };
  // Rows `row` to `row + count` of the chunk at `top`, for kG vectors from
  // v, the first row of a chunk taken as each lane's answer so far; by the
  // rule lane by lane where kExact.
  const auto tile = [&]<std::size_t kG, bool kFromMemory, bool kExact>(
                        const T* top, std::size_t v, std::size_t row, std::size_t count,
                        std::ptrdiff_t ahead) QUORVEL_INLINE {
    constexpr bool kNote = kFloat<T> && !kExact;
    alignas(kBytes) Flags b[kG];
    alignas(kBytes) Indices r[kG];
    alignas(kBytes) Flags s[kG];
    std::size_t at[kG];
    Flags nan{};
    for (std::size_t g = 0; g < kG; ++g) {
      at[g] = offsetOf(v + g);
      if (row == 0) {
        std::memcpy(&b[g], top + at[g], sizeof b[g]);
        r[g] = Indices{};
        s[g] = b[g];
        const Lanes a = reinterpret_cast<Lanes>(b[g]);
        if constexpr (kNote) nan |= a != a;
        continue;
      }
      b[g] = best[v + g];
      if constexpr (kWantIndex) r[g] = rowOf[v + g];
      if constexpr (kNote) s[g] = scratch.signs[v + g];
    }
    const std::size_t from = row == 0 ? 1 : 0;
    Indices here = Indices{} + static_cast<Position<T>>(row + from);
    const T* part = top + static_cast<std::ptrdiff_t>(row + from) * step;
    for (std::size_t k = from; k < count; ++k, here += 1, part += step) {
      for (std::size_t g = 0; g < kG; ++g) {
        Flags x;
        std::memcpy(&x, part + at[g], sizeof x);
        if constexpr (kFromMemory) prefetch(part + at[g], ahead);
        const Lanes a = reinterpret_cast<Lanes>(x);
        if constexpr (kNote) {
          nan |= a != a;
          s[g] = kEnd == End::highest ? s[g] & x : s[g] | x;
        }
        if constexpr (!kWantIndex && (!kFloat<T> || !kExact)) {
          b[g] = reinterpret_cast<Flags>(beyond<kEnd>(reinterpret_cast<Lanes>(b[g]), a));
          continue;
        }
        if constexpr (kFloat<T> && kExact) {
          const Flags wins = beatsLanes<kEnd, T>(x, b[g]);
          b[g] = wins ? x : b[g];
          if constexpr (kWantIndex) r[g] = wins ? here : r[g];
        } else {
          const Lanes was = reinterpret_cast<Lanes>(b[g]);
          const Flags wins = kEnd == End::highest ? a > was : a < was;
          b[g] = reinterpret_cast<Flags>(beyond<kEnd>(was, a));
          r[g] = wins ? here : r[g];
        }
      }
    }
    if constexpr (kNote) unordered |= nan;
    // A tile of all the rows, in a block answered in order: its answers
    // straight into the lines.
    if (row == 0 && count == length && !reversed) {
      if constexpr (kNote) {
        Flags zeros{};
        for (std::size_t g = 0; g < kG; ++g) zeros |= reinterpret_cast<Lanes>(b[g]) == 0;
        for (std::size_t g = 0; anyLane<Bits<T>, kBytes>(zeros) && g < kG; ++g) {
          settle(v + g, b[g], r[g], s[g], top, count);
        }
      }
      for (std::size_t g = 0; g < kG; ++g) emit(v + g, b[g], r[g], kExact);
      return;
    }
    for (std::size_t g = 0; g < kG; ++g) {
      best[v + g] = b[g];
      if constexpr (kWantIndex) rowOf[v + g] = r[g];
      if constexpr (kNote) scratch.signs[v + g] = s[g];
    }
  };
  // Each vector of a chunk at `top`, of `rows` rows, down its rows.
  const auto chunkOf = [&]<bool kExact>(const T* top, std::size_t rows) QUORVEL_INLINE {
    for (std::size_t row = 0; row < rows; row += kRowTile) {
      const std::size_t count = rows - row < kRowTile ? rows - row : kRowTile;
      const std::ptrdiff_t ahead =
          row + kAhead < rows ? static_cast<std::ptrdiff_t>(kAhead * sizeof(T)) * step : 0;
      // The block's vectors kG at a time, then one at a time.
      const auto across = [&]<std::size_t kG, bool kFromMemory>() QUORVEL_INLINE {
        std::size_t v = 0;
        for (; v + kG <= vectors; v += kG)
          tile.template operator()<kG, kFromMemory, kExact>(top, v, row, count, ahead);
        for (; v < vectors; ++v)
          tile.template operator()<1, kFromMemory, kExact>(top, v, row, count, ahead);
      };
      if (inOrder) {
        across.template operator()<kInOrderGroup, true>();
      } else if (fromMemory) {
        across.template operator()<kApartGroup, true>();
      } else {
        across.template operator()<kInCacheGroup, false>();
      }
    }
  };
  for (std::size_t start = 0; start < lines; start += kBlock) {
    // Whole vectors: the last ends at the block's last line, overlapping the
    // one before, and a last block narrower than a vector ends at the last
    // line, overlapping the block before.
    begin = start, width = lines - start < kBlock ? lines - start : kBlock;
    if (width < kLanes) begin = lines - kLanes, width = kLanes;
    vectors = (width + kLanes - 1) / kLanes;
    const auto lineOf = [&](std::size_t column) {
      return reversed ? lines - 1 - (begin + column) : begin + column;
    };
    for (std::size_t chunk = 0; chunk < length; chunk += kChunk) {
      const std::size_t rows = length - chunk < kChunk ? length - chunk : kChunk;
      const T* const top = first + begin + static_cast<std::ptrdiff_t>(chunk) * step;
      unordered = Flags{};
      if (noting) chunkOf.template operator()<false>(top, rows);
      const bool exact = !noting || anyLane<Bits<T>, kBytes>(unordered);
      if (exact) chunkOf.template operator()<true>(top, rows);
      // Each chunk's answer into the lines' own, where the tiles did not; a
      // line that two vectors overlap takes the same answer twice, which
      // changes nothing.
      if (rows <= kRowTile && length <= kChunk && !reversed) continue;
      for (std::size_t v = 0; kFloat<T> && !exact && v < vectors; ++v) {
        settle(v, best[v], rowOf[v], scratch.signs[v], top, rows);
      }
      if (length <= kChunk && !reversed) {
        for (std::size_t v = 0; v < vectors; ++v) emit(v, best[v], rowOf[v], exact);
        continue;
      }
      for (std::size_t v = 0; v < vectors; ++v) {
        for (std::size_t lane = 0; lane < kLanes; ++lane) {
          const std::size_t column = offsetOf(v) + lane;
          const T value = std::bit_cast<T>(best[v][lane]);
          if (length <= kChunk) {
            if (values) values[lineOf(column)] = quietIfNaN(value);
            if constexpr (kWantIndex) indices[lineOf(column)] = rowOf[v][lane];
          } else if (chunk == 0 || (!isNaN(scratch.merged[column]) &&
                                    (isNaN(value) || beats<kEnd>(value, scratch.merged[column])))) {
            scratch.merged[column] = value;
            if constexpr (kWantIndex) indices[lineOf(column)] = chunk + rowOf[v][lane];
          }
        }
      }
    }
    if (values && length > kChunk) {
      for (std::size_t column = 0; column < width; ++column) {
        values[lineOf(column)] = quietIfNaN(scratch.merged[column]);
      }
    }
  }
}

// A line whose elements lie `step` apart, a few to a cache line, which
// every cache line of the line's span holds: the span read whole, as a
// matrix of rows of `width` elements, a multiple of the step, whose columns
// the down-columns loop answers; the line's elements are the columns that
// are multiples of the step, and the first highest among them is the one
// of the lowest row, then column. Elements past the last whole row, one by
// one. Element by element, such a line fell far behind the memory's speed
// (doc/performance.md).
constexpr std::size_t kSteppedLineBytes = 64;

template <End kEnd, int kBytes, typename T>
inline Found<T> steppedLine(const T* line, std::size_t length, std::size_t step, bool wantIndex,
                            Reading reading) {
  constexpr std::size_t kLanes = kBytes / sizeof(T);
  constexpr std::size_t kMost = kSpanVectors * kLanes + kSteppedLineBytes / sizeof(T);
  const std::size_t width = (kSpanVectors * kLanes + step - 1) / step * step;
  const std::size_t rows = ((length - 1) * step + 1) / width;
  if (rows < 2) return lineOneByOne<kEnd>(line, length, static_cast<std::ptrdiff_t>(step));
  T values[kMost] = {};
  std::size_t found[kMost] = {};
  const auto w = static_cast<std::ptrdiff_t>(width);
  if (reading == Reading::bySize) reading = Reading::span;
  if (wantIndex) {
    downColumns<kEnd, kBytes, true>(line, width, rows, w, false, values, found, reading);
  } else {
    downColumns<kEnd, kBytes, false>(line, width, rows, w, false, values, nullptr, reading);
  }
  Found<T> best{values[0], wantIndex ? found[0] * width / step : 0};
  for (std::size_t column = step; column < width; column += step) {
    const T value = values[column];
    const std::size_t index = wantIndex ? (found[column] * width + column) / step : 0;
    const bool earlier = index < best.index;
    if (isNaN(best.value) ? isNaN(value) && earlier
                          : isNaN(value) || beats<kEnd>(value, best.value) ||
                                (bitsOf(value) == bitsOf(best.value) && earlier)) {
      best = {value, index};
    }
  }
  if (isNaN(best.value)) return best;
  for (std::size_t index = rows * width / step; index < length; ++index) {
    const T element = line[index * step];
    if (isNaN(element)) return {std::numeric_limits<T>::quiet_NaN(), index};
    if (beats<kEnd>(element, best.value)) best = {element, index};
  }
  return best;
}

// The search of a strided matrix, one answer per line, into `values` and
// `indices` where each is not null.
template <End kEnd, int kBytes, typename T>
inline void bestOfLines(const T* elements, std::size_t lines, std::size_t length,
                        std::ptrdiff_t lineStride, std::ptrdiff_t step, T* values,
                        std::size_t* indices, Reading reading = Reading::bySize) {
  if (lines == 0 || (!values && !indices)) return;
  if (length == 0) {
    for (std::size_t line = 0; line < lines; ++line) {
      if (values) values[line] = emptyOf<kEnd, T>();
      if (indices) indices[line] = 0;
    }
    return;
  }
  if (length == 1) step = 1;  // one element, whatever the step
  constexpr std::size_t kLanes = kBytes / sizeof(T);
  const bool adjacentLines = (lineStride == 1 || lineStride == -1) && lines >= kLanes;
  if (step == 1) {
    alongLines<kEnd, kBytes>(elements, lines, length, lineStride, values, indices);
  } else if (kVectorsFor<T> && !adjacentLines && step > 1 &&
             static_cast<std::size_t>(step) * sizeof(T) <= kSteppedLineBytes) {
    eachLine(elements, 0, lines, lineStride, values, indices, [&](const T* line, bool wantIndex) {
      return steppedLine<kEnd, kBytes>(line, length, static_cast<std::size_t>(step), wantIndex,
                                       reading);
    });
  } else if (kVectorsFor<T> && adjacentLines) {
    const bool reversed = lineStride == -1;
    const T* const first = reversed ? elements - (lines - 1) : elements;
    if (indices) {
      downColumns<kEnd, kBytes, true>(first, lines, length, step, reversed, values, indices,
                                      reading);
    } else {
      downColumns<kEnd, kBytes, false>(first, lines, length, step, reversed, values, indices,
                                       reading);
    }
  } else {
    eachLine(elements, 0, lines, lineStride, values, indices,
             [&](const T* line, bool) { return lineOneByOne<kEnd>(line, length, step); });
  }
}

}  // namespace
}  // namespace quorvel::detail

#undef QUORVEL_INLINE
#undef QUORVEL_NOCLONE

#endif  // QUORVEL_STRIDED_LINES_H_
