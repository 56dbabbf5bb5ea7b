// SPDX-License-Identifier: MIT
// quorvel._quorvel: the search over any buffer of one of the library's ten
// number types, of any strides, read in place: whole, or along an axis as
// numpy's max, argmax, min and argmin have it, and both ends at once. Built on CPython's Limited
// API for 3.11, so that one binary serves every later Python.
#include <Python.h>
#include <stdint.h>
#include <string.h>

#include "quorvel_views.h"

// From this many bytes on, other threads run while the search reads, and
// giving the GIL up and taking it back costs a few per cent of the call or
// less (doc/performance.md; bench/python_gil.py builds it otherwise).
#ifndef QUORVEL_RELEASE_GIL_BYTES
#define QUORVEL_RELEASE_GIL_BYTES (64 * 1024)
#endif
enum { kReleaseGilBytes = QUORVEL_RELEASE_GIL_BYTES };

// Gives the GIL up for a search of `view` where it is that large; the
// thread to hand to retake(), or NULL where the GIL is kept.
static PyThreadState* releaseFor(const Py_buffer* view) {
  return view->len >= kReleaseGilBytes ? PyEval_SaveThread() : NULL;
}

static void retake(PyThreadState* thread) {
  if (thread) PyEval_RestoreThread(thread);
}

// The module's own: the exception for an axis out of range, and numpy,
// imported when a result first needs it.
typedef struct {
  PyObject* axisError;
  PyObject* numpy;
} State;

static State* stateOf(PyObject* module) { return (State*)PyModule_GetState(module); }

#define QUORVEL_ACCEPTED                                                           \
  "int8, int16, int32, int64, uint8, uint16, uint32, uint64, float32 and float64 " \
  "(struct formats b h i l q B H I L Q f d)"

// The format letters accepted, with their item size natively ('@' or no
// prefix) and under '=', '<', '>' or '!', as the struct module has them.
typedef struct {
  char letter;
  enum Kind kind;
  Py_ssize_t nativeSize;
  Py_ssize_t standardSize;
} Letter;

static const Letter kLetters[] = {
    {'b', kSigned, 1, 1},
    {'h', kSigned, sizeof(short), 2},
    {'i', kSigned, sizeof(int), 4},
    {'l', kSigned, sizeof(long), 4},
    {'q', kSigned, sizeof(long long), 8},
    {'B', kUnsigned, 1, 1},
    {'H', kUnsigned, sizeof(unsigned short), 2},
    {'I', kUnsigned, sizeof(unsigned int), 4},
    {'L', kUnsigned, sizeof(unsigned long), 4},
    {'Q', kUnsigned, sizeof(unsigned long long), 8},
    {'f', kFloat, sizeof(float), 4},
    {'d', kFloat, sizeof(double), 8},
};

// The search for a buffer's items, or NULL with the exception set. A
// format that names no type or disagrees with the item size is a
// TypeError; a byte order other than the machine's a ValueError.
static const Search* searchFor(const char* name, const Py_buffer* view) {
  const char* format = view->format ? view->format : "B";
  const char* letter = format;
  // No prefix and '@' mean native sizes; the others, standard ones.
  char order = '@';
  if (*letter != '\0' && strchr("@=<>!", *letter)) order = *letter++;
  const int standard = order != '@';
  const int swapped = PY_LITTLE_ENDIAN ? order == '>' || order == '!' : order == '<';
  const Letter* found = NULL;
  if (letter[0] != '\0' && letter[1] == '\0') {
    for (size_t i = 0; i < sizeof kLetters / sizeof kLetters[0]; ++i) {
      if (kLetters[i].letter == letter[0]) found = &kLetters[i];
    }
  }
  const Search* search =
      found && (standard ? found->standardSize : found->nativeSize) == view->itemsize
          ? searchOf(found->kind, view->itemsize)
          : NULL;
  if (!search) {
    PyErr_Format(PyExc_TypeError,
                 "%s() cannot search items of format '%s' and size %zd; it takes " QUORVEL_ACCEPTED,
                 name, format, view->itemsize);
    return NULL;
  }
  if (swapped && view->itemsize > 1) {
    PyErr_Format(PyExc_ValueError,
                 "%s() takes numbers in the machine's byte order (%s-endian), and format '%s' is "
                 "not; convert them with numpy.ascontiguousarray(a, a.dtype.newbyteorder('=')) "
                 "or a.astype(a.dtype.newbyteorder('='))",
                 name, PY_LITTLE_ENDIAN ? "little" : "big", format);
    return NULL;
  }
  return search;
}

// The arguments, parsed: which axes are reduced, or all for axis=None.
typedef struct {
  int all;
  int reduce[PyBUF_MAX_NDIM];  // by dimension
  int keepdims;
} Axes;

// Reads `axis` for a view of `ndim` dimensions; `tuples` whether a tuple is
// taken. Returns 0, or -1 with the exception set.
static int readAxes(State* state, const char* name, PyObject* axis, int ndim, int tuples,
                    Axes* axes) {
  memset(axes->reduce, 0, sizeof axes->reduce[0] * (size_t)(ndim > 0 ? ndim : 1));
  axes->all = axis == NULL || axis == Py_None;
  if (axes->all) return 0;
  const int isTuple = PyTuple_Check(axis);
  if (isTuple && !tuples) {
    PyErr_Format(PyExc_TypeError, "%s() takes one integer axis or None, not a tuple", name);
    return -1;
  }
  const Py_ssize_t count = isTuple ? PyTuple_Size(axis) : 1;
  // A 0-d array takes axis 0 and -1, as numpy's reductions do.
  const int dims = ndim == 0 ? 1 : ndim;
  for (Py_ssize_t i = 0; i < count; ++i) {
    PyObject* item = isTuple ? PyTuple_GetItem(axis, i) : axis;
    if (!item) return -1;
    if (PyBool_Check(item) || !PyIndex_Check(item)) {
      PyObject* typeName = PyType_GetName(Py_TYPE(item));
      if (typeName) {
        PyErr_Format(PyExc_TypeError, "%s() takes an integer axis%s, not '%U'", name,
                     tuples ? ", a tuple of them or None" : " or None", typeName);
        Py_DECREF(typeName);
      }
      return -1;
    }
    PyObject* number = PyNumber_Index(item);
    if (!number) return -1;
    const Py_ssize_t given = PyLong_AsSsize_t(number);
    Py_DECREF(number);
    if (given == -1 && PyErr_Occurred()) return -1;
    if (given < -dims || given >= dims) {
      PyErr_Format(state->axisError, "axis %zd is out of bounds for array of dimension %d", given,
                   ndim);
      return -1;
    }
    const int d = (int)(given < 0 ? given + dims : given);
    if (axes->reduce[d]) {
      PyErr_SetString(PyExc_ValueError, "duplicate value in 'axis'");
      return -1;
    }
    axes->reduce[d] = 1;
  }
  return 0;
}

// numpy, imported once, or NULL with an ImportError that says what to
// install.
static PyObject* numpyOf(State* state, const char* name) {
  if (!state->numpy) {
    state->numpy = PyImport_ImportModule("numpy");
    if (!state->numpy) {
      PyErr_Format(PyExc_ImportError,
                   "%s() along an axis gives a numpy array, and numpy cannot be imported "
                   "(Debian: python3-numpy)",
                   name);
    }
  }
  return state->numpy;
}

// A new C-contiguous numpy array of `shape` and numpy's type `dtype`.
static PyObject* newArray(PyObject* numpy, const Py_ssize_t* shape, int ndim, const char* dtype) {
  PyObject* dims = PyTuple_New(ndim);
  if (!dims) return NULL;
  int made = 1;  // every length, or a MemoryError is set
  for (int d = 0; d < ndim; ++d) {
    PyObject* length = PyLong_FromSsize_t(shape[d]);
    made = made && length;
    if (length) PyTuple_SetItem(dims, d, length);
  }
  PyObject* array = made ? PyObject_CallMethod(numpy, "empty", "Os", dims, dtype) : NULL;
  Py_DECREF(dims);
  return array;
}

static PyObject* pythonNumber(enum Kind kind, Value value) {
  switch (kind) {
    case kSigned:
      return PyLong_FromLongLong(value.whole);
    case kUnsigned:
      return PyLong_FromUnsignedLongLong(value.natural);
    default:
      return PyFloat_FromDouble(value.real);
  }
}

// Reads the arguments as the vectorcall protocol passes them: `values` and
// `axis` by position, `axis` and `keepdims` by name. Returns 0, or -1 with
// the TypeError Python's own functions raise.
static int readArguments(const char* name, PyObject* const* args, Py_ssize_t count, PyObject* names,
                         PyObject** values, PyObject** axis, int* keepdims) {
  if (count < 1 || count > 2) {
    PyErr_Format(PyExc_TypeError, "%s() takes 1 or 2 positional arguments but %zd were given", name,
                 count);
    return -1;
  }
  *values = args[0];
  *axis = count > 1 ? args[1] : NULL;
  *keepdims = 0;
  const Py_ssize_t named = names ? PyTuple_Size(names) : 0;
  for (Py_ssize_t i = 0; i < named; ++i) {
    PyObject* keyword = PyTuple_GetItem(names, i);
    PyObject* value = args[count + i];
    if (!keyword) return -1;
    if (PyUnicode_CompareWithASCIIString(keyword, "axis") == 0) {
      if (*axis) {
        PyErr_Format(PyExc_TypeError, "%s() got multiple values for argument 'axis'", name);
        return -1;
      }
      *axis = value;
    } else if (PyUnicode_CompareWithASCIIString(keyword, "keepdims") == 0) {
      *keepdims = PyObject_IsTrue(value);
      if (*keepdims < 0) return -1;
    } else {
      PyErr_Format(PyExc_TypeError, "%s() got an unexpected keyword argument '%U'", name, keyword);
      return -1;
    }
  }
  return 0;
}

// Takes a view of `values`, or returns -1 with the TypeError for an object
// that has no buffer.
static int viewOf(const char* name, PyObject* values, Py_buffer* view) {
  if (!PyObject_CheckBuffer(values)) {
    PyObject* typeName = PyType_GetName(Py_TYPE(values));
    if (typeName) {
      PyErr_Format(PyExc_TypeError,
                   "%s() takes a buffer of numbers (a numpy array, array.array, memoryview, bytes "
                   "or bytearray) of " QUORVEL_ACCEPTED ", not '%U'",
                   name, typeName);
      Py_DECREF(typeName);
    }
    return -1;
  }
  return PyObject_GetBuffer(values, view, PyBUF_STRIDES | PyBUF_FORMAT);
}

// A search of one view as planned from its arguments: what is read and
// sought, which dimensions are kept and which searched (each coalesced),
// and the answer's shape.
typedef struct {
  Reader reader;
  int wantIndex;
  int all;       // axis=None: the whole view
  int keepdims;  // the searched dimensions kept, of length 1
  int direct;    // C-contiguous and aligned: one call to the library
  int ndim;
  int resultDims;
  Py_ssize_t shape[PyBUF_MAX_NDIM];
  Reduction reduction;
} Plan;

// Plans the search of `view` by the arguments. Returns 0, or -1 with the
// exception set: the buffer's type, the axes, or an empty array or
// searched axis.
static int plan(State* state, const char* name, const Py_buffer* view, enum End end, int wantIndex,
                PyObject* axis, int keepdims, Plan* p) {
  const Search* search = searchFor(name, view);
  Axes axes;
  if (!search || readAxes(state, name, axis, view->ndim, !wantIndex, &axes) != 0) return -1;
  p->wantIndex = wantIndex;
  p->all = axes.all;
  p->keepdims = keepdims;
  p->ndim = view->ndim;
  p->resultDims = 0;
  p->reduction.kept.count = p->reduction.reduced.count = 0;
  p->reduction.values = NULL;
  p->reduction.indices = NULL;
  // The whole of memory that is C-contiguous and aligned, as most arrays
  // are: in one call, with nothing more to set up.
  p->direct = axes.all && !keepdims && PyBuffer_IsContiguous(view, 'C') &&
              (uintptr_t)view->buf % (uintptr_t)view->itemsize == 0 && view->len > 0;
  p->reader = (Reader){search, 1, end};
  if (p->direct) return 0;
  Dims all;
  const Py_ssize_t count = dimsOf(view, &all, &p->reader.aligned);
  int emptyAxis = -1;
  for (int d = 0; d < view->ndim; ++d) {
    const Dim dim = all.dims[d];
    if (axes.all || axes.reduce[d]) {
      p->reduction.reduced.dims[p->reduction.reduced.count++] = dim;
      if (dim.shape == 0 && emptyAxis < 0) emptyAxis = d;
      if (keepdims) p->shape[p->resultDims++] = 1;
    } else {
      p->reduction.kept.dims[p->reduction.kept.count++] = dim;
      p->shape[p->resultDims++] = dim.shape;
    }
  }
  if (axes.all && count == 0) {
    PyErr_Format(PyExc_ValueError, "%s() arg is an empty buffer", name);
    return -1;
  }
  if (emptyAxis >= 0) {
    PyErr_Format(PyExc_ValueError, "%s() cannot search along axis %d, which has length 0", name,
                 emptyAxis);
    return -1;
  }
  coalesce(&p->reduction.kept);
  coalesce(&p->reduction.reduced);
  return 0;
}

// The whole view's answer as a Python number: its value, or its position
// in the view flattened in C order.
static PyObject* searchWhole(const Plan* p, const Py_buffer* view) {
  const Search* search = p->reader.search;
  const enum End end = p->reader.end;
  PyThreadState* thread = releaseFor(view);
  Best best = {0};
  if (p->direct) {
    const size_t elements = (size_t)(view->len / view->itemsize);
    if (p->wantIndex) {
      best.index = search->index[end](view->buf, elements);
    } else {
      best.value = search->value[end](view->buf, elements);
    }
  } else {
    best = searchView(&p->reader, view->buf, &p->reduction.reduced);
  }
  retake(thread);
  return p->wantIndex ? PyLong_FromSize_t(best.index) : pythonNumber(search->kind, best.value);
}

// The answers along the axes in a new numpy array of the answer's shape (a
// numpy scalar where it has no dimensions, as numpy gives it), or NULL
// with the exception set.
static PyObject* searchAlongAxes(State* state, const char* name, Plan* p, const Py_buffer* view) {
  PyObject* numpy = numpyOf(state, name);
  if (!numpy) return NULL;
  const Search* search = p->reader.search;
  PyObject* array = newArray(numpy, p->shape, p->ndim == 0 ? 0 : p->resultDims,
                             p->wantIndex ? "intp" : search->dtype);
  if (!array) return NULL;
  Py_buffer out;
  if (PyObject_GetBuffer(array, &out, PyBUF_WRITABLE | PyBUF_C_CONTIGUOUS) != 0) Py_CLEAR(array);
  if (!array) return NULL;
  if (p->wantIndex) {
    p->reduction.indices = out.buf;
  } else {
    p->reduction.values = out.buf;
  }
  if (out.len > 0) {
    PyThreadState* thread = releaseFor(view);
    if (p->all) {
      // keepdims: the whole view's answer, in an array of ones.
      const Best best = searchView(&p->reader, view->buf, &p->reduction.reduced);
      if (p->wantIndex) {
        p->reduction.indices[0] = best.index;
      } else {
        memcpy(p->reduction.values, best.typed, (size_t)search->size);
      }
    } else {
      reduce(&p->reader, view->buf, &p->reduction);
    }
    retake(thread);
  }
  PyBuffer_Release(&out);
  if (p->resultDims > 0 && p->ndim > 0) return array;
  PyObject* result = NULL;
  PyObject* empty = PyTuple_New(0);
  if (empty) {
    result = PyObject_GetItem(array, empty);
    Py_DECREF(empty);
  }
  Py_DECREF(array);
  return result;
}

// largest(), smallest() and their _index forms: the value at the end
// sought (`wantIndex` 0) or the position of its first occurrence (1) of
// `values`, whole or along `axis`.
static PyObject* find(PyObject* module, const char* name, enum End end, int wantIndex,
                      PyObject* const* args, Py_ssize_t given, PyObject* names) {
  PyObject* values;
  PyObject* axis;
  int keepdims;
  if (readArguments(name, args, given, names, &values, &axis, &keepdims) != 0) return NULL;
  Py_buffer view;
  if (viewOf(name, values, &view) != 0) return NULL;
  State* state = stateOf(module);
  PyObject* result = NULL;
  Plan p;
  if (plan(state, name, &view, end, wantIndex, axis, keepdims, &p) == 0) {
    result = p.all && !keepdims ? searchWhole(&p, &view) : searchAlongAxes(state, name, &p, &view);
  }
  PyBuffer_Release(&view);
  return result;
}

static PyObject* largest(PyObject* module, PyObject* const* args, Py_ssize_t count,
                         PyObject* names) {
  return find(module, "largest", kHighest, 0, args, count, names);
}

static PyObject* largestIndex(PyObject* module, PyObject* const* args, Py_ssize_t count,
                              PyObject* names) {
  return find(module, "largest_index", kHighest, 1, args, count, names);
}

static PyObject* smallest(PyObject* module, PyObject* const* args, Py_ssize_t count,
                          PyObject* names) {
  return find(module, "smallest", kLowest, 0, args, count, names);
}

static PyObject* smallestIndex(PyObject* module, PyObject* const* args, Py_ssize_t count,
                               PyObject* names) {
  return find(module, "smallest_index", kLowest, 1, args, count, names);
}

// extremes() and extremes_index(): both ends of the whole of `values` as a
// tuple, (lowest, highest), or their positions (`wantIndex`). A C-contiguous
// aligned buffer is read once; any other view, once for each end.
static PyObject* bothEnds(PyObject* module, const char* name, int wantIndex, PyObject* values) {
  Py_buffer view;
  if (viewOf(name, values, &view) != 0) return NULL;
  PyObject* result = NULL;
  // Planned as a whole-view search is: its type, and an empty view refused.
  Plan p;
  if (plan(stateOf(module), name, &view, kLowest, wantIndex, NULL, 0, &p) != 0) goto done;
  const Search* search = p.reader.search;
  Value ends[2];
  size_t positions[2];
  PyThreadState* thread = releaseFor(&view);
  if (p.direct) {
    double typed[2];  // two items of the buffer's type, aligned for any
    search->extremes(view.buf, (size_t)(view.len / view.itemsize), typed,
                     wantIndex ? positions : NULL);
    ends[0] = search->read(typed);
    ends[1] = search->read((const char*)typed + view.itemsize);
  } else {
    for (int which = 0; which < 2; ++which) {
      const Reader reader = {search, p.reader.aligned, which == 0 ? kLowest : kHighest};
      const Best best = searchView(&reader, view.buf, &p.reduction.reduced);
      ends[which] = best.value;
      positions[which] = best.index;
    }
  }
  retake(thread);
  if (wantIndex) {
    result = Py_BuildValue("(nn)", (Py_ssize_t)positions[0], (Py_ssize_t)positions[1]);
  } else {
    PyObject* low = pythonNumber(search->kind, ends[0]);
    PyObject* high = low ? pythonNumber(search->kind, ends[1]) : NULL;
    if (high) result = PyTuple_Pack(2, low, high);
    Py_XDECREF(low);
    Py_XDECREF(high);
  }
done:
  PyBuffer_Release(&view);
  return result;
}

static PyObject* extremes(PyObject* module, PyObject* values) {
  return bothEnds(module, "extremes", 0, values);
}

static PyObject* extremesIndex(PyObject* module, PyObject* values) {
  return bothEnds(module, "extremes_index", 1, values);
}

PyDoc_STRVAR(largestDoc,
             "largest(values, /, axis=None, *, keepdims=False)\n--\n\n"
             "Return the highest value of `values`, an object with the buffer protocol (a\n"
             "numpy array, array.array, memoryview, bytes or bytearray) of any strides, in any\n"
             "number of dimensions, holding int8, int16, int32, int64, uint8, uint16, uint32,\n"
             "uint64, float32 or float64 in the machine's byte order. bytes and bytearray\n"
             "count as uint8. It is read in place, once.\n\n"
             "With axis None, the whole array: an int, or a float for float32 and float64.\n"
             "With an integer axis (negative counts from the end) or a tuple of them, the\n"
             "highest along those axes, as numpy's max gives it: a numpy array of the\n"
             "argument's dtype, or a numpy scalar where the answer has no dimensions. With\n"
             "keepdims, the searched axes stay, of length 1. Any NaN makes the answer NaN,\n"
             "and +0.0 ranks above -0.0.\n\n"
             "Raises TypeError for an object without the buffer protocol, items of another\n"
             "type or an axis that is not an integer; quorvel.AxisError (a ValueError and\n"
             "an IndexError) for an axis out of range; ValueError for another byte order, a\n"
             "repeated axis, an empty array or a searched axis of length 0; ImportError\n"
             "along an axis without numpy.");

PyDoc_STRVAR(largestIndexDoc,
             "largest_index(values, /, axis=None, *, keepdims=False)\n--\n\n"
             "Return the position of the first highest value of `values`, as numpy's\n"
             "argmax gives it: with axis None, in the array flattened in C order, as an int;\n"
             "with an integer axis, the position along it, as a numpy array of intp (or a\n"
             "numpy scalar where the answer has no dimensions). `values` and keepdims are as\n"
             "for largest(). Any NaN makes the answer the first NaN's position, and +0.0\n"
             "ranks above -0.0.\n\n"
             "Raises as largest() does, and TypeError for a tuple of axes.");

PyDoc_STRVAR(smallestDoc,
             "smallest(values, /, axis=None, *, keepdims=False)\n--\n\n"
             "Return the lowest value of `values`, as numpy's min gives it; as largest(),\n"
             "with the order turned round: any NaN makes the answer NaN, and -0.0 ranks\n"
             "below +0.0.\n\n"
             "Raises as largest() does.");

PyDoc_STRVAR(smallestIndexDoc,
             "smallest_index(values, /, axis=None, *, keepdims=False)\n--\n\n"
             "Return the position of the first lowest value of `values`, as numpy's argmin\n"
             "gives it; as largest_index(), with the order turned round.\n\n"
             "Raises as largest_index() does.");

PyDoc_STRVAR(extremesDoc,
             "extremes(values, /)\n--\n\n"
             "Return (lowest, highest) of the whole of `values`, from one read where the\n"
             "buffer is C-contiguous (once for each end otherwise): what smallest() and\n"
             "largest() give, as Python numbers. `values` is as for largest().\n\n"
             "Raises as largest() does with axis None.");

PyDoc_STRVAR(extremesIndexDoc,
             "extremes_index(values, /)\n--\n\n"
             "Return the positions of the first lowest and the first highest value of the\n"
             "whole of `values`, in the array flattened in C order, as a tuple of two ints:\n"
             "what smallest_index() and largest_index() give, from one read where the buffer\n"
             "is C-contiguous.\n\n"
             "Raises as largest() does with axis None.");

static PyMethodDef methods[] = {
    {"largest", (PyCFunction)(void (*)(void))largest, METH_FASTCALL | METH_KEYWORDS, largestDoc},
    {"largest_index", (PyCFunction)(void (*)(void))largestIndex, METH_FASTCALL | METH_KEYWORDS,
     largestIndexDoc},
    {"smallest", (PyCFunction)(void (*)(void))smallest, METH_FASTCALL | METH_KEYWORDS, smallestDoc},
    {"smallest_index", (PyCFunction)(void (*)(void))smallestIndex, METH_FASTCALL | METH_KEYWORDS,
     smallestIndexDoc},
    {"extremes", extremes, METH_O, extremesDoc},
    {"extremes_index", extremesIndex, METH_O, extremesIndexDoc},
    {NULL, NULL, 0, NULL},
};

static int execute(PyObject* module) {
  State* state = stateOf(module);
  state->numpy = NULL;
  PyObject* bases = PyTuple_Pack(2, PyExc_ValueError, PyExc_IndexError);
  if (!bases) return -1;
  state->axisError = PyErr_NewExceptionWithDoc(
      "quorvel.AxisError", "An axis out of range for the array, as numpy's AxisError.", bases,
      NULL);
  Py_DECREF(bases);
  if (!state->axisError) return -1;
  if (PyModule_AddObjectRef(module, "AxisError", state->axisError) != 0) return -1;
  return PyModule_AddStringConstant(module, "__version__", QUORVEL_MODULE_VERSION);
}

static int traverse(PyObject* module, visitproc visit, void* arg) {
  State* state = stateOf(module);
  Py_VISIT(state->axisError);
  Py_VISIT(state->numpy);
  return 0;
}

static int clear(PyObject* module) {
  State* state = stateOf(module);
  Py_CLEAR(state->axisError);
  Py_CLEAR(state->numpy);
  return 0;
}

static void release(void* module) { clear(module); }

// A slot's value is an object pointer; ISO C has no conversion from a
// function pointer to one, so the function goes through a union.
static union {
  int (*function)(PyObject*);
  void* pointer;
} executeSlot = {execute};

static PyModuleDef_Slot slots[] = {
    {Py_mod_exec, NULL},
    {0, NULL},
};

static struct PyModuleDef definition = {
    PyModuleDef_HEAD_INIT,
    "quorvel._quorvel",
    "The highest and the lowest value of an array of numbers, and where they are, read in place.",
    sizeof(State),
    methods,
    slots,
    traverse,
    clear,
    release,
};

PyMODINIT_FUNC PyInit__quorvel(void) {
  slots[0].value = executeSlot.pointer;
  return PyModuleDef_Init(&definition);
}
