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
// on the floating-point mode. Each loop is written once, for the ends it
// seeks as template parameters (one end, or both from one read): the
// lowest is the highest with every comparison turned round.

#include <array>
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

// The place of `kEnd` among the ends sought, `kEnds`: where a search keeps
// what it found of it.
template <End... kEnds>
constexpr std::size_t placeOf(End kEnd) {
  constexpr End kSought[] = {kEnds...};
  std::size_t place = 0;
  while (kSought[place] != kEnd) ++place;
  return place;
}

// The end sought at `kPlace`.
template <std::size_t kPlace, End... kEnds>
constexpr End kEndAt = std::array<End, sizeof...(kEnds)>{kEnds...}[kPlace];

// A scan's summary of each end sought, in the order sought.
template <typename T, std::size_t kSought>
using Summaries = std::array<Summary<T>, kSought>;

template <End kEnd, typename T, int kBytes>
inline Summary<T> summaryOf(Vector<T, kBytes> lanes, const Noted<T, kBytes>& noted) {
  if constexpr (kFloat<T>) {
    return {bestLane<kEnd, T, kBytes>(lanes), noted.nan(), noted.template ownSign<kEnd>()};
  }
  return {bestLane<kEnd, T, kBytes>(lanes), false, false};
}

// The scan with vectors of `kBytes`, for one end or both (`kEnds`, each
// once). Stretches shorter than one vector go one by one, those of up to
// four from both ends. Longer ones: a first vector from element 0, then
// whole vectors from the next vector-aligned element (a load that straddles
// two cache lines runs at half speed), into four independent chains, so that
// no comparison waits long for the one before it and the loop's own work
// stays small beside the loads: one end's four chains take eight vectors a
// step, both ends' two pairs four. Then single vectors, and a last one
// ending at the last element. Overlapping loads do no harm to an end. Floats
// note each vector as Noted has it. Unless `atEnd` is Whole, the view is
// read in blocks of `blockBytes`, and `atEnd(start, end, lanes...)` is given
// each block's bounds and, for each end sought, its end so far per lane.
template <int kBytes, End... kEnds, typename T, typename AtEnd = Whole>
inline Summaries<T, sizeof...(kEnds)> scan(const T* elements, std::size_t count,
                                           std::size_t blockBytes = 0, AtEnd atEnd = {}) {
  using Lanes = Vector<T, kBytes>;
  using Flags = Vector<Bits<T>, kBytes>;
  constexpr std::size_t kLanes = kBytes / sizeof(T);
  constexpr std::size_t kSought = sizeof...(kEnds);
  static_assert(kSought == 1 || kSought == 2);
  constexpr bool kBlocks = !std::is_same_v<AtEnd, Whole>;
  if (!kVectorsFor<T> || count < kLanes) return {scanOneByOne<kEnds>(elements, count)...};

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
  constexpr End kFirst = kEndAt<0, kEnds...>;
  constexpr End kSecond = kEndAt<kSought - 1, kEnds...>;
  // Up to four vectors' worth: two or four loads from the two ends cover
  // it, with no loop and no alignment to work out; `front2` and `back2` the
  // second end's, where both are sought.
  if (count <= 4 * kLanes) {
    alignas(kBytes) Lanes front = load(0);
    alignas(kBytes) Lanes back = load(count - kLanes);
    alignas(kBytes) Lanes front2 = front;
    alignas(kBytes) Lanes back2 = back;
    if (count > 2 * kLanes) {
      const Lanes inner = load(kLanes);
      const Lanes inner2 = load(count - 2 * kLanes);
      front = beyond<kFirst>(front, inner), back = beyond<kFirst>(back, inner2);
      front2 = beyond<kSecond>(front2, inner), back2 = beyond<kSecond>(back2, inner2);
    }
    const auto endOfFew = [&]<End kEnd>(std::integral_constant<End, kEnd>) {
      if constexpr (kEnd == kFirst)
        return summaryOf<kEnd, T, kBytes>(beyond<kEnd>(front, back), noted);
      return summaryOf<kEnd, T, kBytes>(beyond<kEnd>(front2, back2), noted);
    };
    return {endOfFew(std::integral_constant<End, kEnds>{})...};
  }
  // Four chains: one end's a, b, c and d; or both ends' pairs, a and c
  // seeking the first end sought, b and d the second. Aligned whole: an
  // unoptimised build stores them aligned. Not the notes: aligned whole,
  // GCC kept them in memory across the loop.
  alignas(kBytes) Lanes a = load(0);
  alignas(kBytes) Lanes b = a;
  alignas(kBytes) Lanes c = a;
  alignas(kBytes) Lanes d = a;
  // Half a step: one end's chains take a vector each, both ends' pairs one
  // a pair.
  const auto half = [&](std::size_t at) {
    Lanes w = loadOnly(at), x = loadOnly(at + kLanes), y = x, z = x;
    if constexpr (kSought == 1) y = loadOnly(at + 2 * kLanes), z = loadOnly(at + 3 * kLanes);
    if constexpr (kFloat<T> || kSought == 2) {
      // Loaded into registers where a vector has more than one use: GCC
      // otherwise folded each load into every use, and read it again each.
      QUORVEL_KEEP_IN_REGISTERS(w, x, y, z);
    }
    // The chains renamed before they take the step's vectors too: without
    // it, GCC's registers for the baseline's compare-and-blend cost a copy
    // a step (doc/performance.md).
    QUORVEL_KEEP_IN_REGISTERS(a, b, c, d);
    a = beyond<kFirst>(a, w);
    b = beyond<kSecond>(b, kSought == 1 ? x : w);
    c = beyond<kFirst>(c, kSought == 1 ? y : x);
    d = beyond<kSecond>(d, kSought == 1 ? z : x);
    if constexpr (kFloat<T>) {
      noted.note(w);
      noted.note(x);
      if constexpr (kSought == 1) noted.note(y), noted.note(z);
    }
    QUORVEL_KEEP_IN_REGISTERS(a, b, c, d);
  };
  // The end at `kPlace` among those sought, of the chains so far.
  const auto endOf = [&]<std::size_t kPlace>(std::integral_constant<std::size_t, kPlace>) -> Lanes {
    if constexpr (kSought == 1) {
      return beyond<kFirst>(beyond<kFirst>(a, b), beyond<kFirst>(c, d));
    } else if constexpr (kPlace == 0) {
      return beyond<kFirst>(a, c);
    } else {
      return beyond<kSecond>(b, d);
    }
  };
  constexpr auto kPlaces = std::make_index_sequence<kSought>{};
  const auto address = reinterpret_cast<std::uintptr_t>(elements);
  std::size_t index = kLanes - address / sizeof(T) % kLanes;
  for (std::size_t start = 0, end;; start = end) {
    end = kBlocks ? blockEnd<kBytes>(elements, count, blockBytes, start) : count;
    for (; end - index >= 8 / kSought * kLanes; index += 8 / kSought * kLanes) {
      half(index);
      half(index + 4 / kSought * kLanes);
    }
    for (; end - index >= kLanes; index += kLanes) {
      const Lanes lanes = load(index);
      a = beyond<kFirst>(a, lanes);
      if constexpr (kSought == 2) b = beyond<kSecond>(b, lanes);
    }
    if (index < end) {
      const Lanes lanes = load(end - kLanes);
      if constexpr (kSought == 1) b = beyond<kFirst>(b, lanes);
      if constexpr (kSought == 2) c = beyond<kFirst>(c, lanes), d = beyond<kSecond>(d, lanes);
      index = end;
    }
    if constexpr (kBlocks) {
      [&]<std::size_t... kPlace>(std::index_sequence<kPlace...>) {
        atEnd(start, end, endOf(std::integral_constant<std::size_t, kPlace>{})...);
      }
      (kPlaces);
    }
    if (end == count) break;
  }
  return [&]<std::size_t... kPlace>(std::index_sequence<kPlace...>) {
    return Summaries<T, kSought>{summaryOf<kEndAt<kPlace, kEnds...>, T, kBytes>(
        endOf(std::integral_constant<std::size_t, kPlace>{}), noted)...};
  }
  (kPlaces);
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
// the array changed while it was searched, so that what was found in it is
// no longer there.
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
// holds `value`. Where the array changed since the block was scanned and it
// no longer does, the first end of the whole array as it is now.
template <End kEnd, int kBytes, typename T>
inline Found<T> locate(const T* elements, std::size_t count, std::size_t start, std::size_t length,
                       T value) {
  const std::size_t at = findFirst<kBytes>(elements + start, length, value, false);
  if (at == length) return firstBestOneByOne<kEnd>(elements, count);
  return {value, start + at};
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

// Whether a lane of `lanes` lies beyond `value` towards the end sought, as
// the scan compares (zeros equal, a NaN beyond nothing).
template <End kEnd, typename T, int kBytes>
inline bool anyBeyond(Vector<T, kBytes> lanes, T value) {
  const Vector<T, kBytes> all = Vector<T, kBytes>{} + value;
  if constexpr (kEnd == End::highest) return anyLane<Bits<T>, kBytes>(lanes > all);
  return anyLane<Bits<T>, kBytes>(lanes < all);
}

// One end of a view, and the first block where it was seen.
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
      return locate<kEnd, kBytes>(elements, count, seen.from, count - seen.from,
                                  ownZero<kEnd, T>());
    }
    if (seen.best == 0) seen.best = -ownZero<kEnd, T>();
  }
  return locate<kEnd, kBytes>(elements, count, seen.from, seen.to - seen.from, seen.best);
}

// The first NaN of a view that held one when it was scanned, as every end
// sought. Where it has gone since (the array changed), each end of the array
// as it now is.
template <int kBytes, End... kEnds, typename T>
inline std::array<Found<T>, sizeof...(kEnds)> firstNaN(const T* elements, std::size_t count) {
  const std::size_t at = findFirst<kBytes>(elements, count, T{}, true);
  if (at == count) return {firstBestOneByOne<kEnds>(elements, count)...};
  std::array<Found<T>, sizeof...(kEnds)> nan;
  nan.fill({std::numeric_limits<T>::quiet_NaN(), at});
  return nan;
}

// Each end sought's value and, where asked, its first position, from one
// read of the view. A NaN is every end, at the first NaN.
template <int kBytes, End... kEnds, typename T>
inline std::array<Found<T>, sizeof...(kEnds)> search(const T* elements, std::size_t count,
                                                     bool wantIndex) {
  if (!wantIndex) {
    const auto summaries = scan<kBytes, kEnds...>(elements, count);
    return {Found<T>{valueOf<kEnds>(summaries[placeOf<kEnds...>(kEnds)]), 0}...};
  }
  if (count == 0) return {Found<T>{emptyOf<kEnds, T>(), 0}...};
  std::array<Seen<T>, sizeof...(kEnds)> seen{Seen<T>{emptyOf<kEnds, T>(), 0, 0}...};
  const auto summaries = scan<kBytes, kEnds...>(
      elements, count, blockBytesOf<T>(count),
      [&](std::size_t start, std::size_t end, auto... lanes) {
        (keep<kEnds, T, kBytes>(seen[placeOf<kEnds...>(kEnds)], lanes, start, end), ...);
      });
  if (kFloat<T> && summaries[0].unordered) return firstNaN<kBytes, kEnds...>(elements, count);
  // A view too short for blocks is one.
  if (seen[0].to == 0) seen = {Seen<T>{summaries[placeOf<kEnds...>(kEnds)].best, 0, count}...};
  return {firstOf<kEnds, kBytes>(elements, count, seen[placeOf<kEnds...>(kEnds)],
                                 summaries[placeOf<kEnds...>(kEnds)].ownSign)...};
}

template <End kEnd, int kBytes, typename T>
inline T bestValue(const T* elements, std::size_t count) {
  return valueOf<kEnd>(scan<kBytes, kEnd>(elements, count)[0]);
}

template <End kEnd, int kBytes, typename T>
[[gnu::always_inline]] inline std::size_t bestIndex(const T* elements, std::size_t count) {
  return search<kBytes, kEnd>(elements, count, true)[0].index;
}

}  // namespace
}  // namespace quorvel::detail

#undef QUORVEL_KEEP_IN_REGISTERS
#undef QUORVEL_IN_REGISTER

#endif  // QUORVEL_WHOLE_ARRAY_H_
