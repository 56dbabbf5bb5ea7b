// SPDX-License-Identifier: MIT
// The searches of a view: each type's C functions behind one table, the
// rule for combining answers, and the walkers over a view's dimensions.
#include "quorvel_views.h"

#include <math.h>
#include <quorvel/search.h>
#include <stdint.h>
#include <string.h>

// Generated from the build's table of types: QUORVEL_FOR_EACH_C_TYPE.
#include "quorvel_types.h"

#define QUORVEL_SEARCH_END(id, type, field, end, name)                                            \
  static Value name##_##id(const void* elements, size_t count) {                                  \
    Value value;                                                                                  \
    value.field = quorvel_##name##_element_##id((const type*)elements, count);                    \
    return value;                                                                                 \
  }                                                                                               \
  static size_t name##Index_##id(const void* elements, size_t count) {                            \
    return quorvel_##name##_element_index_##id((const type*)elements, count);                     \
  }                                                                                               \
  static void name##Lines_##id(const void* elements, size_t lineCount, size_t lineLength,         \
                               ptrdiff_t lineStride, ptrdiff_t elementStride, void* values,       \
                               size_t* indices) {                                                 \
    quorvel_##name##_element_lines_##id((const type*)elements, lineCount, lineLength, lineStride, \
                                        elementStride, (type*)values, indices);                   \
  }
#define QUORVEL_SEARCH(id, type, kind, field, dtype)                                             \
  QUORVEL_SEARCH_END(id, type, field, kHighest, largest)                                         \
  QUORVEL_SEARCH_END(id, type, field, kLowest, smallest)                                         \
  static void extremes_##id(const void* elements, size_t count, void* ends, size_t* positions) { \
    quorvel_extremes_##id((const type*)elements, count, (type*)ends, positions);                 \
  }                                                                                              \
  static Value read_##id(const void* element) {                                                  \
    type one;                                                                                    \
    memcpy(&one, element, sizeof one);                                                           \
    Value value;                                                                                 \
    value.field = one;                                                                           \
    return value;                                                                                \
  }
QUORVEL_FOR_EACH_C_TYPE(QUORVEL_SEARCH)
#undef QUORVEL_SEARCH
#undef QUORVEL_SEARCH_END

static const Search kSearches[] = {
#define QUORVEL_SEARCH_ROW(id, type, kind, field, dtype) \
  {kind,                                                 \
   sizeof(type),                                         \
   dtype,                                                \
   {largest_##id, smallest_##id},                        \
   {largestIndex_##id, smallestIndex_##id},              \
   {largestLines_##id, smallestLines_##id},              \
   extremes_##id,                                        \
   read_##id},
    QUORVEL_FOR_EACH_C_TYPE(QUORVEL_SEARCH_ROW)
#undef QUORVEL_SEARCH_ROW
};

const Search* searchOf(enum Kind kind, Py_ssize_t size) {
  const Search* found = NULL;
  for (size_t i = 0; i < sizeof kSearches / sizeof kSearches[0]; ++i) {
    if (kSearches[i].kind == kind && kSearches[i].size == size) found = &kSearches[i];
  }
  return found;
}

// Whether `a` ranks above `b` by the rule, neither a NaN: +0 above -0.
static int ranksAbove(enum Kind kind, Value a, Value b) {
  switch (kind) {
    case kSigned:
      return a.whole > b.whole;
    case kUnsigned:
      return a.natural > b.natural;
    default:
      return a.real > b.real || (a.real == b.real && !signbit(a.real) && signbit(b.real));
  }
}

// Whether `a` lies beyond `b` towards the end sought.
static int beats(enum Kind kind, enum End end, Value a, Value b) {
  return end == kHighest ? ranksAbove(kind, a, b) : ranksAbove(kind, b, a);
}

static int isNaN(enum Kind kind, Value a) { return kind == kFloat && a.real != a.real; }

static int take(const Reader* reader, Best* best, const void* typed, size_t index) {
  const Search* search = reader->search;
  const Value value = search->read(typed);
  if (best->any && isNaN(search->kind, best->value)) return 1;
  if (!best->any || isNaN(search->kind, value) ||
      beats(search->kind, reader->end, value, best->value)) {
    best->any = 1;
    best->value = value;
    best->index = index;
    memcpy(best->typed, typed, (size_t)search->size);
  }
  return isNaN(search->kind, best->value);
}

// A view's dimensions, strides in bytes.
// The same elements in the same C order in as few dimensions as they take:
// without those of length 1, and each merged with the next where its stride
// steps over the whole of it.
void coalesce(Dims* dims) {
  int kept = 0;
  for (int d = 0; d < dims->count; ++d) {
    const Dim dim = dims->dims[d];
    if (dim.shape == 1) continue;
    if (kept > 0 && dims->dims[kept - 1].stride == dim.stride * dim.shape) {
      dims->dims[kept - 1].shape *= dim.shape;
      dims->dims[kept - 1].stride = dim.stride;
    } else {
      dims->dims[kept++] = dim;
    }
  }
  dims->count = kept;
}

// A view's dimensions, strides in bytes (C order where the exporter gives
// none), and whether its address and strides keep every item aligned to
// its size, which the C functions require. Returns the count of items.
Py_ssize_t dimsOf(const Py_buffer* view, Dims* dims, int* aligned) {
  Py_ssize_t count = 1, step = view->itemsize;
  dims->count = view->ndim;
  *aligned = (uintptr_t)view->buf % (uintptr_t)view->itemsize == 0;
  for (int d = view->ndim - 1; d >= 0; --d) {
    Dim* dim = &dims->dims[d];
    dim->shape = view->shape ? view->shape[d] : view->len / view->itemsize;
    dim->stride = view->strides ? view->strides[d] : step;
    step *= dim->shape;
    count *= dim->shape;
    if (dim->shape > 1 && dim->stride % view->itemsize != 0) *aligned = 0;
  }
  return count;
}

// Steps an odometer over the first `count` dimensions in C order; returns
// the byte offset of the position reached, or -1 past the last.
static int next(const Dims* dims, int count, Py_ssize_t* at, Py_ssize_t* offset) {
  for (int d = count - 1; d >= 0; --d) {
    if (++at[d] < dims->dims[d].shape) {
      *offset += dims->dims[d].stride;
      return 1;
    }
    *offset -= dims->dims[d].stride * (at[d] - 1);
    at[d] = 0;
  }
  return 0;
}

// Lines read a tile at a time through an aligned buffer: kTileLines lines
// of up to kTileBytes between them.
enum { kTileLines = 32, kTileBytes = 16384 };

// The lines' answers where `base` or a stride is not a multiple of the item
// size: each tile of the matrix copied into an aligned buffer that the C
// function reads, and each line's answers over its tiles combined. The
// group's lines share the tile, so that a lone line (a whole array that
// arrived at an odd address, as Dask's workers receive chunks) is copied
// and read 16 KiB at a time; a contiguous line is copied in one piece.
static void linesUnaligned(const Reader* reader, const char* base, size_t lines, size_t length,
                           Py_ssize_t lineStride, Py_ssize_t step, char* values, size_t* indices) {
  const Search* search = reader->search;
  const size_t size = (size_t)search->size;
  double tile[kTileBytes / sizeof(double)];
  double found[kTileLines];
  size_t foundAt[kTileLines];
  Best best[kTileLines];
  for (size_t first = 0; first < lines; first += kTileLines) {
    const size_t group = lines - first < kTileLines ? lines - first : kTileLines;
    const size_t perLine = kTileBytes / group / size;
    for (size_t line = 0; line < group; ++line) best[line].any = 0;
    for (size_t start = 0; start < length || start == 0; start += perLine) {
      const size_t piece = length - start < perLine ? length - start : perLine;
      for (size_t line = 0; line < group; ++line) {
        const char* from =
            base + (Py_ssize_t)(first + line) * lineStride + (Py_ssize_t)start * step;
        char* to = (char*)tile + line * perLine * size;
        if (step == (Py_ssize_t)size) {
          memcpy(to, from, piece * size);
          continue;
        }
        for (size_t k = 0; k < piece; ++k) {
          memcpy(to + k * size, from + (Py_ssize_t)k * step, size);
        }
      }
      search->lines[reader->end](tile, group, piece, (ptrdiff_t)perLine, 1, found, foundAt);
      for (size_t line = 0; line < group; ++line) {
        take(reader, &best[line], (char*)found + line * size, start + foundAt[line]);
      }
      if (piece == 0) break;
    }
    for (size_t line = 0; line < group; ++line) {
      if (values) memcpy(values + (first + line) * size, best[line].typed, size);
      if (indices) indices[first + line] = best[line].index;
    }
  }
}

// Each line's end into `values` and its position into `indices`
// (either may be NULL) for a matrix of byte strides.
static void searchLines(const Reader* reader, const char* base, size_t lines, size_t length,
                        Py_ssize_t lineStride, Py_ssize_t step, char* values, size_t* indices) {
  if (!reader->aligned) {
    linesUnaligned(reader, base, lines, length, lineStride, step, values, indices);
    return;
  }
  const Py_ssize_t size = reader->search->size;
  reader->search->lines[reader->end](base, lines, length, lineStride / size, step / size, values,
                                     indices);
}

// The first end of a whole view of `dims` (coalesced, none empty) in C
// order, and its flat position: the last two dimensions a matrix of lines,
// a group of lines at a time, the rest an odometer over such matrices.
Best searchView(const Reader* reader, const char* base, const Dims* dims) {
  enum { kGroup = 256 };
  const size_t size = (size_t)reader->search->size;
  Best best = {0, {0}, 0, {0}};
  if (dims->count == 0) {
    take(reader, &best, base, 0);
    return best;
  }
  const int outer = dims->count >= 2 ? dims->count - 2 : 0;
  const Dim line = dims->count >= 2 ? dims->dims[dims->count - 2] : (Dim){1, 0};
  const Dim element = dims->dims[dims->count - 1];
  double values[kGroup];
  size_t indices[kGroup];
  Py_ssize_t at[PyBUF_MAX_NDIM];
  memset(at, 0, sizeof at[0] * (size_t)outer);
  Py_ssize_t offset = 0;
  size_t flat = 0;  // of the matrix's first element
  const size_t matrix = (size_t)line.shape * (size_t)element.shape;
  do {
    for (size_t first = 0; first < (size_t)line.shape; first += kGroup) {
      const size_t group =
          (size_t)line.shape - first < kGroup ? (size_t)line.shape - first : kGroup;
      searchLines(reader, base + offset + (Py_ssize_t)first * line.stride, group,
                  (size_t)element.shape, line.stride, element.stride, (char*)values, indices);
      for (size_t l = 0; l < group; ++l) {
        const size_t index = flat + (first + l) * (size_t)element.shape + indices[l];
        if (take(reader, &best, (char*)values + l * size, index)) return best;
      }
    }
    flat += matrix;
  } while (next(dims, outer, at, &offset));
  return best;
}

void reduce(const Reader* reader, const char* base, const Reduction* r) {
  const size_t size = (size_t)reader->search->size;
  Py_ssize_t at[PyBUF_MAX_NDIM];
  memset(at, 0, sizeof at[0] * (size_t)r->kept.count);
  Py_ssize_t offset = 0;
  if (r->reduced.count <= 1) {
    // One axis: a matrix whose lines are the innermost kept dimension.
    const Dim axis = r->reduced.count ? r->reduced.dims[0] : (Dim){1, 0};
    const int outer = r->kept.count ? r->kept.count - 1 : 0;
    const Dim line = r->kept.count ? r->kept.dims[outer] : (Dim){1, 0};
    size_t done = 0;
    do {
      searchLines(reader, base + offset, (size_t)line.shape, (size_t)axis.shape, line.stride,
                  axis.stride, r->values ? r->values + done * size : NULL,
                  r->indices ? r->indices + done : NULL);
      done += (size_t)line.shape;
    } while (next(&r->kept, outer, at, &offset));
    return;
  }
  // Several axes that do not merge: the whole of them for each answer.
  size_t done = 0;
  do {
    const Best best = searchView(reader, base + offset, &r->reduced);
    memcpy(r->values + done * size, best.typed, size);
    ++done;
  } while (next(&r->kept, r->kept.count, at, &offset));
}
