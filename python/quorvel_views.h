// SPDX-License-Identifier: MIT
#ifndef QUORVEL_PYTHON_VIEWS_H_
#define QUORVEL_PYTHON_VIEWS_H_

// The package's searches of a view as the buffer protocol describes it,
// needing nothing of Python beyond its Py_buffer: each type's C functions,
// the view's dimensions, and the walkers that search it whole or along
// axes, a matrix of lines at a time, through an aligned tile where its
// items are not aligned. They raise nothing, and run without the GIL.

#include <Python.h>
#include <stddef.h>

enum Kind { kSigned, kUnsigned, kFloat };

typedef union {
  long long whole;
  unsigned long long natural;
  double real;
} Value;

// The end a search seeks, as an index into a Search's arrays.
enum End { kHighest, kLowest };

// One type's searches for each end, of a whole array and of a strided
// matrix (strides in elements, pointers aligned to the type), both ends
// from one read, and how to read one of its values.
typedef struct {
  enum Kind kind;
  Py_ssize_t size;
  const char* dtype;  // numpy's name
  Value (*value[2])(const void* elements, size_t count);
  size_t (*index[2])(const void* elements, size_t count);
  void (*lines[2])(const void* elements, size_t lineCount, size_t lineLength, ptrdiff_t lineStride,
                   ptrdiff_t elementStride, void* values, size_t* indices);
  void (*extremes)(const void* elements, size_t count, void* ends, size_t* positions);
  Value (*read)(const void* element);
} Search;

// The searches of items of `kind` and `size` bytes, or NULL where the
// library has no such type.
const Search* searchOf(enum Kind kind, Py_ssize_t size);

// What one search reads and seeks: the items' type, whether their address
// and strides keep each aligned to its size, which the C functions
// require, and the end sought.
typedef struct {
  const Search* search;
  int aligned;
  enum End end;
} Reader;

// A running answer: the first end so far, or the first NaN, which ends
// the search. Returns whether the search may stop.
typedef struct {
  int any;
  Value value;
  size_t index;
  unsigned char typed[8];  // the value in its own type
} Best;

typedef struct {
  Py_ssize_t shape;
  Py_ssize_t stride;
} Dim;

typedef struct {
  int count;
  Dim dims[PyBUF_MAX_NDIM];
} Dims;

// The same elements in the same C order in as few dimensions as they take:
// without those of length 1, and each merged with the next where its stride
// steps over the whole of it.
void coalesce(Dims* dims);

// A view's dimensions, strides in bytes (C order where the exporter gives
// none), and whether its address and strides keep every item aligned to
// its size, which the C functions require. Returns the count of items.
Py_ssize_t dimsOf(const Py_buffer* view, Dims* dims, int* aligned);

// The first end of a whole view of `dims` (coalesced, none empty) in C
// order, and its flat position.
Best searchView(const Reader* reader, const char* base, const Dims* dims);

// A search along axes: the kept dimensions in order, the reduced ones, each
// coalesced, and where the answers go (C order over the kept dimensions).
typedef struct {
  Dims kept;
  Dims reduced;
  char* values;
  size_t* indices;
} Reduction;

// The answers of a search along axes into the reduction's arrays.
void reduce(const Reader* reader, const char* base, const Reduction* r);

#endif  // QUORVEL_PYTHON_VIEWS_H_
