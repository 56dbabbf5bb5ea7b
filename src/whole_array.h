// SPDX-License-Identifier: MIT
#ifndef QUORVEL_WHOLE_ARRAY_H_
#define QUORVEL_WHOLE_ARRAY_H_

// The whole-array searches' loops (one end's value and position, both ends
// from one read), written once with the compiler's vector types for every
// element type, and compiled once per variant and type through
// variant_entry.h. Everything here has internal linkage, so the linker
// cannot swap one instruction set's copy for another's.
//
// The rule, in every variant: the highest (or lowest) value, and the
// position of its first occurrence. Floats follow IEEE 754-2019's maximum
// (or minimum): any NaN wins (at the first NaN), and +0 ranks above -0.
// Equal floats are told apart by their bits, so the answer does not depend
// on the floating-point mode. Each loop is written once, for the end it
// seeks as a template parameter: the lowest is the highest with every
// comparison turned round.

#include <bit>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <limits>
#include <type_traits>
#include <utility>

#include "end.h"

namespace quorvel::detail {
namespace {

template <typename T>
constexpr bool kFloat = std::is_floating_point_v<T>;

// Aligned to one element, so that a vector may be loaded from any element.
template <typename T, int kBytes>
using Vector [[gnu::vector_size(kBytes), gnu::aligned(sizeof(T))]] = T;

// The signed integer of an element's size: what a vector comparison yields,
// and how a float's bits are compared.
template <typename T>
using Bits = std::make_signed_t<std::conditional_t<
    sizeof(T) == 8, std::uint64_t,
    std::conditional_t<sizeof(T) == 4, std::uint32_t,
                       std::conditional_t<sizeof(T) == 2, std::uint16_t, std::uint8_t>>>>;

template <typename T>
constexpr T lowestOf() {
  if constexpr (kFloat<T>) return -std::numeric_limits<T>::infinity();
  return std::numeric_limits<T>::lowest();
}

template <typename T>
constexpr T highestOf() {
  if constexpr (kFloat<T>) return std::numeric_limits<T>::infinity();
  return std::numeric_limits<T>::max();
}

// The answer for an empty view: the other end, since nothing can be beyond it.
template <End kEnd, typename T>
constexpr T emptyOf() {
  return kEnd == End::highest ? lowestOf<T>() : highestOf<T>();
}

// 32-bit Arm's NEON flushes subnormal floats to zero, and has no double
// vectors: there floats are compared one by one, as the plain build does.
#if defined(__arm__) && defined(__ARM_NEON)
template <typename T>
constexpr bool kVectorsFor = !kFloat<T>;
#else
template <typename T>
constexpr bool kVectorsFor = true;
#endif

// Hands the running maxima to the next step through registers. The compiler
// may not look through this empty asm, so it cannot regroup a step's
// comparisons into `a = max(a, max(x0, x4))` and load out of address order,
// which reads the third-level cache slower (doc/performance.md). One asm
// each, so that GCC keeps each maximum in a register of its own rather than
// moving them between registers every step. Without a vector unit the vectors live in memory,
// and there is nothing to hold in registers. Macros rather than functions: a
// reference to a vector would drop its alignment.
#if defined(__SSE2__) || defined(__VX__) || defined(__ALTIVEC__)
#define QUORVEL_IN_REGISTER(a) asm("" : "+v"(a))
#elif defined(__ARM_NEON)
#define QUORVEL_IN_REGISTER(a) asm("" : "+w"(a))
#else
#define QUORVEL_IN_REGISTER(a)
#endif
#define QUORVEL_KEEP_IN_REGISTERS(a, b, c, d) \
  QUORVEL_IN_REGISTER(a);                     \
  QUORVEL_IN_REGISTER(b);                     \
  QUORVEL_IN_REGISTER(c);                     \
  QUORVEL_IN_REGISTER(d)

// By value, unlike std::max, so the running maxima stay in registers: `b`
// where it lies beyond `a` towards the end sought, else `a`. A NaN in `b` is
// passed over; the scans track NaNs apart.
template <End kEnd, typename Value>
inline Value beyond(Value a, Value b) {
  if constexpr (kEnd == End::highest) return b > a ? b : a;
  return b < a ? b : a;
}

template <typename T>
constexpr Bits<T> bitsOf(T value) {
  return std::bit_cast<Bits<T>>(value);
}

// Whether float bits, one value's or a vector's lanes, are a NaN's: every
// exponent bit set and a mantissa that is not zero, of either sign.
template <typename T, typename BitsOrLanes>
constexpr auto nanBits(BitsOrLanes bits) {
  constexpr Bits<T> kInfinity = bitsOf(std::numeric_limits<T>::infinity());
  return (bits & std::numeric_limits<Bits<T>>::max()) > kInfinity;
}

template <typename T>
constexpr bool isNaN(T value) {
  if constexpr (kFloat<T>) return value != value;
  return false;
}

// Whether `a` lies beyond `b` towards the end sought, neither a NaN; -0
// ranks below +0, and a negative float's bits are the lower as integers.
template <End kEnd, typename T>
inline bool beats(T a, T b) {
  if constexpr (kEnd == End::lowest) {
    if constexpr (kFloat<T>) return a < b || (a == b && bitsOf(a) < bitsOf(b));
    return a < b;
  }
  if constexpr (kFloat<T>) return a > b || (a == b && bitsOf(a) > bitsOf(b));
  return a > b;
}

// The end of a stretch, NaNs passed over; whether it held a NaN; and
// whether it held an element of the sign of the end's own zero (+0 for the
// highest, -0 for the lowest), which, where the end is zero, says which
// zero it is: the scans compare zeros equal.
template <typename T>
struct Summary {
  T best;
  bool unordered;
  bool ownSign;
};

// Whether `bits` have the sign of the end's own zero.
template <End kEnd, typename Bits>
constexpr bool ownSign(Bits bits) {
  return (bits < 0) == (kEnd == End::lowest);
}

template <End kEnd, typename T>
inline Summary<T> scanOneByOne(const T* elements, std::size_t count) {
  Summary<T> summary{emptyOf<kEnd, T>(), false, false};
  for (std::size_t index = 0; index < count; ++index) {
    summary.best = beyond<kEnd>(summary.best, elements[index]);
    summary.unordered |= isNaN(elements[index]);
    summary.ownSign |= ownSign<kEnd>(bitsOf(elements[index]));
  }
  return summary;
}

template <typename T, int kBytes, typename Fold>
inline T foldLanes(Vector<T, kBytes> lanes, Fold fold);

// One halving: the low half of the lanes folded with the high half. Taken
// by shuffles, which stay in registers where copies of the halves went
// through the stack.
template <typename T, int kBytes, typename Fold, std::size_t... kLane>
inline T foldHalves(Vector<T, kBytes> lanes, Fold fold, std::index_sequence<kLane...>) {
  constexpr std::size_t kHalf = sizeof...(kLane);
  const Vector<T, kBytes / 2> low = __builtin_shufflevector(lanes, lanes, kLane...);
  const Vector<T, kBytes / 2> high = __builtin_shufflevector(lanes, lanes, (kHalf + kLane)...);
  return foldLanes<T, kBytes / 2>(fold(low, high), fold);
}

// Folds a vector's lanes with `fold`, halving it each step.
template <typename T, int kBytes, typename Fold>
inline T foldLanes(Vector<T, kBytes> lanes, Fold fold) {
  if constexpr (kBytes == sizeof(T)) {
    return lanes[0];
  } else {
    return foldHalves<T, kBytes>(lanes, fold, std::make_index_sequence<kBytes / sizeof(T) / 2>{});
  }
}

template <End kEnd, typename T, int kBytes>
inline T bestLane(Vector<T, kBytes> lanes) {
  return foldLanes<T, kBytes>(lanes, [](auto a, auto b) { return beyond<kEnd>(a, b); });
}

template <typename T, int kBytes>
inline bool anyLane(Vector<T, kBytes> lanes) {
  return foldLanes<T, kBytes>(lanes, [](auto a, auto b) { return a | b; }) != 0;
}

// What a float scan notes of each vector beside its ends, per lane: whether
// an element was a NaN, and its sign bits ANDed and ORed, so that a lane's
// sign in `anded` is clear where an element of sign + was there, and in
// `ored` set where one of sign - was. Where an end is zero, that says which
// zero it is, with no second look: one read of a view whose lowest is +0,
// as counts and activations have, had cost two. The compiler drops what a
// scan of one end does not ask for.
template <typename T, int kBytes>
struct Noted {
  using Flags = Vector<Bits<T>, kBytes>;
  Flags unordered{};
  Flags anded = ~Flags{};
  Flags ored{};

  void note(Vector<T, kBytes> lanes) {
    unordered |= lanes != lanes;
    const Flags bits = reinterpret_cast<Flags>(lanes);
    anded &= bits;
    ored |= bits;
  }
  bool nan() const { return anyLane<Bits<T>, kBytes>(unordered); }
  // Whether an element of the sign of the end's own zero was noted.
  template <End kEnd>
  bool ownSign() const {
    if constexpr (kEnd == End::highest) return anyLane<Bits<T>, kBytes>(anded >= 0);
    return anyLane<Bits<T>, kBytes>(ored < 0);
  }
};

// Where the scans stop to look at what they have so far, where the
// position is asked for: ends of blocks of `blockBytes` in memory (a power
// of two, a multiple of eight vectors), so that each block is read by
// aligned steps alone and no block's last load straddles a page, which cost
// a search that cut its blocks from where the view began a quarter of its
// speed (doc/performance.md). The end of the block from `start`: the first
// multiple at least eight vectors on, or the view's end where less than
// that would follow it.
template <int kBytes, typename T>
inline std::size_t blockEnd(const T* elements, std::size_t count, std::size_t blockBytes,
                            std::size_t start) {
  constexpr std::size_t kShortest = 8 * (kBytes / sizeof(T));
  const auto address = reinterpret_cast<std::uintptr_t>(elements);
  const std::uintptr_t least = address + (start + kShortest) * sizeof(T);
  const std::size_t end = (((least + blockBytes - 1) & ~(blockBytes - 1)) - address) / sizeof(T);
  return end > count || count - end < kShortest ? count : end;
}

// What a scan is given in place of `atEnd` where it reads the view whole,
// in no blocks.
struct Whole {};

// The scan with vectors of `kBytes`. Stretches shorter than one vector go
// one by one, those of up to four from both ends. Longer ones: a first
// vector from element 0, then whole vectors from the next vector-aligned
// element (a load that straddles two cache lines runs at half speed), eight
// a step into four independent chains, so that no comparison waits long for
// the one before it and the loop's own work stays small beside the loads;
// then single vectors, and a last one ending at the last element.
// Overlapping loads do no harm to a maximum. Floats note each vector as
// Noted has it. Unless `atEnd` is Whole, the view is read in blocks of
// `blockBytes`, and `atEnd(lanes, start, end)` is given each block's end so
// far, per lane, with the block's bounds.
template <End kEnd, int kBytes, typename T, typename AtEnd = Whole>
inline Summary<T> scan(const T* elements, std::size_t count, std::size_t blockBytes = 0,
                       AtEnd atEnd = {}) {
  using Lanes = Vector<T, kBytes>;
  using Flags = Vector<Bits<T>, kBytes>;
  constexpr std::size_t kLanes = kBytes / sizeof(T);
  constexpr bool kBlocks = !std::is_same_v<AtEnd, Whole>;
  if (!kVectorsFor<T> || count < kLanes) return scanOneByOne<kEnd>(elements, count);

  Noted<T, kBytes> noted;
  const auto loadOnly = [&](std::size_t index) -> Lanes {
    // Loaded as integers and cast: GCC 12 copies a float vector that is
    // not aligned to its size through the stack.
    Flags bits;
    std::memcpy(&bits, elements + index, sizeof bits);
    return reinterpret_cast<Lanes>(bits);
  };
  const auto load = [&](std::size_t index) -> Lanes {
    const Lanes lanes = loadOnly(index);
    if constexpr (kFloat<T>) noted.note(lanes);
    return lanes;
  };
  const auto summary = [&](Lanes lanes) {
    if constexpr (kFloat<T>) {
      return Summary<T>{bestLane<kEnd, T, kBytes>(lanes), noted.nan(),
                        noted.template ownSign<kEnd>()};
    }
    return Summary<T>{bestLane<kEnd, T, kBytes>(lanes), false, false};
  };
  // Up to four vectors' worth: two or four loads from the two ends cover
  // it, with no loop and no alignment to work out.
  if (count <= 4 * kLanes) {
    alignas(kBytes) Lanes front = load(0);
    alignas(kBytes) Lanes back = load(count - kLanes);
    if (count > 2 * kLanes) {
      front = beyond<kEnd>(front, load(kLanes));
      back = beyond<kEnd>(back, load(count - 2 * kLanes));
    }
    return summary(beyond<kEnd>(front, back));
  }
  alignas(kBytes) Lanes a = load(0);
  alignas(kBytes) Lanes b = a;
  alignas(kBytes) Lanes c = a;
  alignas(kBytes) Lanes d = a;
  const auto address = reinterpret_cast<std::uintptr_t>(elements);
  std::size_t index = kLanes - address / sizeof(T) % kLanes;
  for (std::size_t start = 0, end;; start = end) {
    end = kBlocks ? blockEnd<kBytes>(elements, count, blockBytes, start) : count;
    for (; end - index >= 8 * kLanes; index += 8 * kLanes) {
      const auto four = [&](std::size_t at) {
        Lanes w = loadOnly(at), x = loadOnly(at + kLanes), y = loadOnly(at + 2 * kLanes),
              z = loadOnly(at + 3 * kLanes);
        if constexpr (kFloat<T>) {
          // Loaded into registers: GCC otherwise folded each load into both
          // the comparison and the notes, and read every vector twice.
          QUORVEL_KEEP_IN_REGISTERS(w, x, y, z);
        }
        a = beyond<kEnd>(a, w);
        b = beyond<kEnd>(b, x);
        c = beyond<kEnd>(c, y);
        d = beyond<kEnd>(d, z);
        if constexpr (kFloat<T>) {
          noted.note(w);
          noted.note(x);
          noted.note(y);
          noted.note(z);
        }
        QUORVEL_KEEP_IN_REGISTERS(a, b, c, d);
      };
      four(index);
      four(index + 4 * kLanes);
    }
    for (; end - index >= kLanes; index += kLanes) a = beyond<kEnd>(a, load(index));
    if (index < end) b = beyond<kEnd>(b, load(end - kLanes)), index = end;
    if constexpr (kBlocks) atEnd(beyond<kEnd>(beyond<kEnd>(a, b), beyond<kEnd>(c, d)), start, end);
    if (end == count) break;
  }
  return summary(beyond<kEnd>(beyond<kEnd>(a, b), beyond<kEnd>(c, d)));
}

// The first position from 0 below `count` whose element has the bits of
// `value`, or whose element is a NaN if `nan`; `count` if there is none.
// Four vectors a step are tested at once, then lane by lane where one hit.
template <int kBytes, typename T>
inline std::size_t findFirst(const T* elements, std::size_t count, T value,
                             [[maybe_unused]] bool nan) {
  using Lanes = Vector<Bits<T>, kBytes>;
  constexpr std::size_t kLanes = kBytes / sizeof(T);
  const Bits<T> wanted = bitsOf(value);
  const auto hit = [&](auto bits) {
    if constexpr (kFloat<T>) {
      if (nan) return nanBits<T>(bits);
    }
    return bits == wanted;
  };
  std::size_t index = 0;
  if constexpr (kVectorsFor<T>) {
    const auto hits = [&](std::size_t at) {
      Lanes bits;
      std::memcpy(&bits, elements + at, sizeof bits);
      return hit(bits);
    };
    for (; count - index >= 4 * kLanes; index += 4 * kLanes) {
      if (anyLane<Bits<T>, kBytes>(hits(index) | hits(index + kLanes) | hits(index + 2 * kLanes) |
                                   hits(index + 3 * kLanes))) {
        break;
      }
    }
  }
  for (; index < count; ++index) {
    if (hit(bitsOf(elements[index]))) return index;
  }
  return count;
}

// Where the position is asked for, the scan reads in blocks, and keeps the
// first block whose end beats every block before it: at each block's end one
// comparison of the chains' lanes with the end so far, and a fold of them
// only where one beats it. Afterwards it looks for that end in that block
// alone, so the array is read once, not twice. Small blocks keep that
// second look short while the view is in cache; a view too large for the
// second-level cache takes blocks of 64 KiB, whose second look costs little
// beside reading it from memory (doc/performance.md). The value alone is read
// in one stretch.
constexpr std::size_t kIndexBlockBytes = std::size_t{4} << 10;
constexpr std::size_t kLargeIndexBlockBytes = std::size_t{64} << 10;
constexpr std::size_t kLargeViewBytes = std::size_t{1} << 20;

// The block of a position search of `count` elements of T, in bytes.
template <typename T>
constexpr std::size_t blockBytesOf(std::size_t count) {
  return count >= kLargeViewBytes / sizeof(T) ? kLargeIndexBlockBytes : kIndexBlockBytes;
}

template <typename T>
struct Found {
  T value;
  std::size_t index;
};

// The position of the first element at the end sought, one by one: where
// the array changed while it was searched, so that the block no longer
// holds what was found there.
template <End kEnd, typename T>
inline Found<T> firstBestOneByOne(const T* elements, std::size_t count) {
  Found<T> found{elements[0], 0};
  for (std::size_t index = 0; index < count; ++index) {
    const T element = elements[index];
    if (isNaN(element)) return {std::numeric_limits<T>::quiet_NaN(), index};
    if (beats<kEnd>(element, found.value)) found = {element, index};
  }
  return found;
}

// The first position in the block of `length` elements from `start` that
// holds `value`, or a NaN if `nan`. Where the array changed since the block
// was scanned and it holds neither, the first end of the whole array as it
// is now.
template <End kEnd, int kBytes, typename T>
inline Found<T> locate(const T* elements, std::size_t count, std::size_t start, std::size_t length,
                       T value, bool nan) {
  const std::size_t at = findFirst<kBytes>(elements + start, length, value, nan);
  if (at == length) return firstBestOneByOne<kEnd>(elements, count);
  return {nan ? std::numeric_limits<T>::quiet_NaN() : value, start + at};
}

// The first NaN of a view that held one when it was scanned.
template <End kEnd, int kBytes, typename T>
inline Found<T> firstNaN(const T* elements, std::size_t count) {
  return locate<kEnd, kBytes>(elements, count, 0, count, T{}, true);
}

// The end's own zero: +0 for the highest, -0 for the lowest.
template <End kEnd, typename T>
constexpr T ownZero() {
  return kEnd == End::highest ? T{0} : -T{0};
}

// A scan's end as the rule has it: a NaN where the stretch held one, and a
// zero end of the sign noted.
template <End kEnd, typename T>
inline T valueOf(const Summary<T>& summary) {
  if constexpr (kFloat<T>) {
    if (summary.unordered) return std::numeric_limits<T>::quiet_NaN();
    if (summary.best == 0) return summary.ownSign ? ownZero<kEnd, T>() : -ownZero<kEnd, T>();
  }
  return summary.best;
}

template <End kEnd, int kBytes, typename T>
inline T bestValue(const T* elements, std::size_t count) {
  return valueOf<kEnd>(scan<kEnd, kBytes>(elements, count));
}

// Whether a lane of `lanes` lies beyond `value` towards the end sought, as
// the scan compares (zeros equal, a NaN beyond nothing).
template <End kEnd, typename T, int kBytes>
inline bool anyBeyond(Vector<T, kBytes> lanes, T value) {
  const Vector<T, kBytes> all = Vector<T, kBytes>{} + value;
  if constexpr (kEnd == End::highest) return anyLane<Bits<T>, kBytes>(lanes > all);
  return anyLane<Bits<T>, kBytes>(lanes < all);
}

// One end of a view, the first block where it was seen, and whether the
// view held a NaN.
template <typename T>
struct Seen {
  T best;
  std::size_t from;
  std::size_t to;
};

// Keeps in `seen` the block from `start` to `end` where its end so far,
// `lanes`, beats the one kept; `seen.to` is 0 while there is none.
template <End kEnd, typename T, int kBytes>
inline void keep(Seen<T>& seen, Vector<T, kBytes> lanes, std::size_t start, std::size_t end) {
  if (seen.to == 0 || anyBeyond<kEnd, T, kBytes>(lanes, seen.best)) {
    seen = {bestLane<kEnd, T, kBytes>(lanes), start, end};
  }
}

// The first position of the end seen, no NaN in the view: in the block it
// was first seen in; for a zero end, the zero noted (`ownSign`), which,
// where it is the end's own, may first come past the block of the first
// zero.
template <End kEnd, int kBytes, typename T>
inline Found<T> firstOf(const T* elements, std::size_t count, Seen<T> seen, bool ownSign) {
  if constexpr (kFloat<T>) {
    if (seen.best == 0 && ownSign) {
      return locate<kEnd, kBytes>(elements, count, seen.from, count - seen.from, ownZero<kEnd, T>(),
                                  false);
    }
    if (seen.best == 0) seen.best = -ownZero<kEnd, T>();
  }
  return locate<kEnd, kBytes>(elements, count, seen.from, seen.to - seen.from, seen.best, false);
}

// The end's value and first position from one read.
template <End kEnd, int kBytes, typename T>
inline Found<T> search(const T* elements, std::size_t count) {
  using Lanes = Vector<T, kBytes>;
  if (count == 0) return {emptyOf<kEnd, T>(), 0};
  Seen<T> seen{emptyOf<kEnd, T>(), 0, 0};
  const Summary<T> summary =
      scan<kEnd, kBytes>(elements, count, blockBytesOf<T>(count),
                         [&](Lanes lanes, std::size_t start, std::size_t end) {
                           keep<kEnd, T, kBytes>(seen, lanes, start, end);
                         });
  if (kFloat<T> && summary.unordered) return firstNaN<kEnd, kBytes>(elements, count);
  // A view too short for blocks is one.
  if (seen.to == 0) seen = {summary.best, 0, count};
  return firstOf<kEnd, kBytes>(elements, count, seen, summary.ownSign);
}

template <End kEnd, int kBytes, typename T>
inline std::size_t bestIndex(const T* elements, std::size_t count) {
  return search<kEnd, kBytes>(elements, count).index;
}

// Both ends of a stretch, as a scan of each has it.
template <typename T>
struct Ends {
  Summary<T> lowest;
  Summary<T> highest;
};

// Both ends in one read: scan's loop, each vector loaded once and taken into
// a pair of chains for each end, four vectors a step; `atEnd(lowest,
// highest, start, end)` as scan's.
template <int kBytes, typename T, typename AtEnd = Whole>
inline Ends<T> scanBoth(const T* elements, std::size_t count, std::size_t blockBytes = 0,
                        AtEnd atEnd = {}) {
  using Lanes = Vector<T, kBytes>;
  using Flags = Vector<Bits<T>, kBytes>;
  constexpr std::size_t kLanes = kBytes / sizeof(T);
  constexpr End kLow = End::lowest, kHigh = End::highest;
  constexpr bool kBlocks = !std::is_same_v<AtEnd, Whole>;
  if (!kVectorsFor<T> || count < kLanes) {
    return {scanOneByOne<kLow>(elements, count), scanOneByOne<kHigh>(elements, count)};
  }
  // The chains aligned whole, and the load's type named: a vector type
  // deduced (a lambda's result) drops its element alignment, and an
  // unoptimised build then stores it aligned. Not the notes: aligned whole,
  // GCC kept them in memory across the loop.
  Noted<T, kBytes> noted;
  const auto loadOnly = [&](std::size_t index) -> Lanes {
    Flags bits;
    std::memcpy(&bits, elements + index, sizeof bits);
    return reinterpret_cast<Lanes>(bits);
  };
  const auto load = [&](std::size_t index) -> Lanes {
    const Lanes lanes = loadOnly(index);
    if constexpr (kFloat<T>) noted.note(lanes);
    return lanes;
  };
  alignas(kBytes) Lanes low = load(0);
  alignas(kBytes) Lanes high = low;
  alignas(kBytes) Lanes low2 = low;
  alignas(kBytes) Lanes high2 = low;
  const auto take = [&](Lanes& lowChain, Lanes& highChain, Lanes x) {
    lowChain = beyond<kLow>(lowChain, x);
    highChain = beyond<kHigh>(highChain, x);
  };
  const auto address = reinterpret_cast<std::uintptr_t>(elements);
  std::size_t index = count <= 4 * kLanes ? kLanes : kLanes - address / sizeof(T) % kLanes;
  for (std::size_t start = 0, end;; start = end) {
    end = kBlocks && count > 4 * kLanes ? blockEnd<kBytes>(elements, count, blockBytes, start)
                                        : count;
    for (; end - index >= 4 * kLanes; index += 4 * kLanes) {
      const auto two = [&](std::size_t at) {
        // Loaded into registers, as in scan.
        Lanes x = loadOnly(at), y = loadOnly(at + kLanes);
        QUORVEL_IN_REGISTER(x);
        QUORVEL_IN_REGISTER(y);
        take(low, high, x);
        take(low2, high2, y);
        if constexpr (kFloat<T>) {
          noted.note(x);
          noted.note(y);
        }
        QUORVEL_KEEP_IN_REGISTERS(low, high, low2, high2);
      };
      two(index);
      two(index + 2 * kLanes);
    }
    for (; end - index >= kLanes; index += kLanes) take(low, high, load(index));
    if (index < end) take(low2, high2, load(end - kLanes)), index = end;
    if constexpr (kBlocks) {
      atEnd(beyond<kLow>(low, low2), beyond<kHigh>(high, high2), start, end);
    }
    if (end == count) break;
  }
  const bool nan = kFloat<T> && noted.nan();
  return {{bestLane<kLow, T, kBytes>(beyond<kLow>(low, low2)), nan,
           kFloat<T> && noted.template ownSign<kLow>()},
          {bestLane<kHigh, T, kBytes>(beyond<kHigh>(high, high2)), nan,
           kFloat<T> && noted.template ownSign<kHigh>()}};
}

template <typename T>
struct BothFound {
  Found<T> lowest;
  Found<T> highest;
};

// Both ends' values, and where asked their first positions, from one read,
// as bestValue and search have them. A NaN is both ends, at the first NaN.
template <int kBytes, typename T>
inline BothFound<T> searchBoth(const T* elements, std::size_t count, bool wantIndex) {
  using Lanes = Vector<T, kBytes>;
  constexpr End kLow = End::lowest, kHigh = End::highest;
  if (count == 0) return {{emptyOf<kLow, T>(), 0}, {emptyOf<kHigh, T>(), 0}};
  Seen<T> low{emptyOf<kLow, T>(), 0, 0}, high{emptyOf<kHigh, T>(), 0, 0};
  const Ends<T> ends =
      !wantIndex
          ? scanBoth<kBytes>(elements, count)
          : scanBoth<kBytes>(elements, count, blockBytesOf<T>(count),
                             [&](Lanes lowest, Lanes highest, std::size_t start, std::size_t end) {
                               keep<kLow, T, kBytes>(low, lowest, start, end);
                               keep<kHigh, T, kBytes>(high, highest, start, end);
                             });
  if constexpr (kFloat<T>) {
    if (ends.lowest.unordered) {
      const Found<T> nan = firstNaN<kHigh, kBytes>(elements, count);
      // Where the NaN has gone since (the array changed), each end of the
      // array as it now is.
      return {isNaN(nan.value) ? nan : firstBestOneByOne<kLow>(elements, count), nan};
    }
  }
  if (!wantIndex) return {{valueOf<kLow>(ends.lowest), 0}, {valueOf<kHigh>(ends.highest), 0}};
  if (low.to == 0) low = {ends.lowest.best, 0, count}, high = {ends.highest.best, 0, count};
  return {firstOf<kLow, kBytes>(elements, count, low, ends.lowest.ownSign),
          firstOf<kHigh, kBytes>(elements, count, high, ends.highest.ownSign)};
}

}  // namespace
}  // namespace quorvel::detail

#undef QUORVEL_KEEP_IN_REGISTERS
#undef QUORVEL_IN_REGISTER

#endif  // QUORVEL_WHOLE_ARRAY_H_
