# SPDX-License-Identifier: MIT
"""quorvel's searches on Dask arrays: each chunk read once, by quorvel, on any
of Dask's schedulers (threads, processes, dask.distributed).

largest(x, axis=None, *, keepdims=False, split_every=None) and smallest()
take an axis, a tuple of axes or None, as Dask's max and min; largest_index()
and smallest_index() take an axis or None, as Dask's argmax and argmin.
extremes(x) and extremes_index(x) give (lowest, highest) of the whole array
as two lazy arrays that share their chunk tasks, so that
dask.compute(*extremes_index(x)) reads each chunk once. Each answer, computed,
is what quorvel's own function gives on the computed array: the first NaN
wins, +0 ranks above -0, and ties go to the first position in C order of
the whole array, across chunks as within one.

Each chunk's answer is a record of its best value and, for positions, where
that value is in the whole array (-1 for a chunk with nothing to search);
Dask's tree of combines then keeps the best record, the earlier position
among equals.
"""

import itertools
import math
from functools import partial

import dask.array as da
import numpy
from dask.base import tokenize
from dask.highlevelgraph import HighLevelGraph

import quorvel

__all__ = ["extremes", "extremes_index", "largest", "largest_index", "smallest",
           "smallest_index"]

_NONE = -1
_VALUE = {"lowest": quorvel.smallest, "highest": quorvel.largest}
_INDEX = {"lowest": quorvel.smallest_index, "highest": quorvel.largest_index}


def largest(x, /, axis=None, *, keepdims=False, split_every=None):
    """The highest value of a Dask array, whole or along axes, as quorvel.largest."""
    return _values("highest", quorvel.largest, x, axis, keepdims, split_every)


def smallest(x, /, axis=None, *, keepdims=False, split_every=None):
    """The lowest value of a Dask array, whole or along axes, as quorvel.smallest."""
    return _values("lowest", quorvel.smallest, x, axis, keepdims, split_every)


def largest_index(x, /, axis=None, *, keepdims=False, split_every=None):
    """Where the highest value of a Dask array first is, as quorvel.largest_index."""
    x = _checked(x, quorvel.largest_index, axis, keepdims)
    return _positions(("highest",), x, axis, keepdims, split_every)[0]


def smallest_index(x, /, axis=None, *, keepdims=False, split_every=None):
    """Where the lowest value of a Dask array first is, as quorvel.smallest_index."""
    x = _checked(x, quorvel.smallest_index, axis, keepdims)
    return _positions(("lowest",), x, axis, keepdims, split_every)[0]


def extremes(x, /):
    """(lowest, highest) of a whole Dask array, as quorvel.extremes, from one read."""
    x = _checked(x, quorvel.extremes)
    return _records(("lowest", "highest"), False, x, None, False, None, "extremes")


def extremes_index(x, /):
    """Where (lowest, highest) of a whole Dask array first are, as
    quorvel.extremes_index, from one read."""
    x = _checked(x, quorvel.extremes_index)
    return _positions(("lowest", "highest"), x, None, False, None)


def _checked(x, search, axis=None, keepdims=False):
    """x as a Dask array, once quorvel has accepted a stand-in of its type and
    of its shape's empty axes, so that a type, axis or empty array quorvel
    refuses is refused when the graph is built, with quorvel's own error."""
    x = da.asarray(x)
    stand_in = numpy.empty(tuple(0 if size == 0 else 1 for size in x.shape), x.dtype)
    if search in (quorvel.extremes, quorvel.extremes_index):
        search(stand_in)
    else:
        search(stand_in, axis=axis, keepdims=keepdims)
    if any(math.isnan(x.shape[a]) for a in _axes(axis, x.ndim)):
        # Dask's own error, where its arg-reductions give one; a lone chunk
        # of unknown size may be empty, which only computing its size tells.
        da.argmax(x, axis=axis if isinstance(axis, int) else None)
        raise ValueError("quorvel.dask: the array's chunk sizes are unknown; "
                         "x.compute_chunk_sizes() finds them")
    return x


def _axes(axis, ndim):
    """A tuple of non-negative axes (all for None), once quorvel has accepted them."""
    if axis is None:
        return tuple(range(ndim))
    axes = axis if isinstance(axis, tuple) else (axis,)
    return tuple(sorted(int(a) % ndim for a in axes)) if ndim else ()


def _kept(shape, axis):
    """`shape` with the searched axes kept, of length 1."""
    return tuple(1 if i in axis else n for i, n in enumerate(shape))


def _identity(end, dtype):
    """The value every other ranks at least as near the end as."""
    if dtype.kind == "f":
        return numpy.array(-numpy.inf if end == "highest" else numpy.inf, dtype)
    info = numpy.iinfo(dtype)
    return numpy.array(info.min if end == "highest" else info.max, dtype)


# The value forms: Dask's reduction with quorvel's search in each chunk and
# each combine; a chunk with nothing along the axes gives the other end's
# identity, which never wins over a value.

def _values(end, search, x, axis, keepdims, split_every):
    x = _checked(x, search, axis, keepdims)
    axes = _axes(axis, x.ndim)
    dtype = x.dtype.newbyteorder("=")
    shape = (0,) * (x.ndim if keepdims else x.ndim - len(axes))
    return da.reduction(x, partial(_value_chunk, end), partial(_value_aggregate, end),
                        axis=axes, keepdims=keepdims, dtype=dtype, split_every=split_every,
                        name=f"quorvel-{search.__name__}", meta=numpy.empty(shape, dtype))


def _value_chunk(end, chunk, axis, keepdims):
    if any(chunk.shape[a] == 0 for a in axis):
        return numpy.full(_kept(chunk.shape, axis), _identity(end, chunk.dtype))
    return _value_aggregate(end, chunk, axis, keepdims)


def _value_aggregate(end, values, axis, keepdims):
    if values.size == 0:
        empty = numpy.empty(_kept(values.shape, axis), values.dtype.newbyteorder("="))
        return empty if keepdims else empty.squeeze(axis)
    return _VALUE[end](values, axis=axis, keepdims=keepdims)


# The forms with positions, and both ends at once: each chunk's record, then
# Dask's tree of combines over the records.

def _record_type(ends, dtype, positions):
    fields = []
    for end in ends:
        fields.append((f"{end}_value", dtype.newbyteorder("=")))
        if positions:
            fields.append((f"{end}_at", numpy.intp))
    return numpy.dtype(fields)


def _positions(ends, x, axis, keepdims, split_every):
    return _records(ends, True, x, axis, keepdims, split_every,
                    ("extremes" if len(ends) == 2 else
                     "largest" if ends == ("highest",) else "smallest") + "_index")


def _records(ends, positions, x, axis, keepdims, split_every, name):
    """One lazy answer per end, each a field of one tree of records."""
    axes = _axes(axis, x.ndim)
    records = _record_type(ends, x.dtype, positions)
    chunks = tuple((1,) * len(c) if i in axes else c for i, c in enumerate(x.chunks))
    # A task per chunk that is given where the chunk starts, as Dask's own
    # arg-reductions build theirs: map_blocks' block_info or block_id would
    # add a task per chunk.
    search = partial(_candidates, ends, positions, axes, x.shape)
    layer = f"quorvel-{name}-chunk-{tokenize(x, ends, positions, axes)}"
    starts = [tuple(itertools.accumulate(c[:-1], initial=0)) for c in x.chunks]
    graph = {(layer, *block): (search, (x.name, *block), tuple(s[b] for s, b in zip(starts, block)))
             for block in itertools.product(*map(range, x.numblocks))}
    candidates = da.Array(HighLevelGraph.from_collections(layer, graph, dependencies=[x]), layer,
                          chunks, meta=numpy.empty((0,) * x.ndim, records))
    # Dask finds the answer's meta by combining empty records.
    best = da.reduction(candidates, _keep, partial(_best, ends, positions), axis=axes,
                        keepdims=keepdims, dtype=records, split_every=split_every,
                        name=f"quorvel-{name}")
    field = "at" if positions else "value"
    return tuple(best.map_blocks(_field, f"{end}_{field}", dtype=records[f"{end}_{field}"],
                                 name=f"quorvel-{name}-{end}")
                 for end in ends)


def _field(records, name):
    # A scalar where the answer has no dimensions, as Dask's own reductions.
    field = records[name]
    return field[()] if field.ndim == 0 else field


def _candidates(ends, positions, axis, whole_shape, chunk, starts):
    """The chunk's best record per end along `axis`, its positions in the
    whole array (along the one axis searched, or in C order when all are)."""
    records = numpy.empty(_kept(chunk.shape, axis), _record_type(ends, chunk.dtype, positions))
    if records.size == 0:
        return records
    if chunk.size == 0:
        for end in ends:
            records[f"{end}_value"] = _identity(end, chunk.dtype)
            if positions:
                records[f"{end}_at"] = _NONE
        return records
    whole = len(axis) == chunk.ndim
    if not positions:
        # Only extremes() asks for values alone of both ends.
        for end, value in zip(ends, quorvel.extremes(chunk)):
            records[f"{end}_value"] = value
        return records
    if whole:
        found = quorvel.extremes_index(chunk) if len(ends) == 2 else (_INDEX[ends[0]](chunk),)
        for end, local in zip(ends, found):
            place = numpy.unravel_index(local, chunk.shape)
            records[f"{end}_value"] = chunk[place]
            records[f"{end}_at"] = numpy.ravel_multi_index(
                tuple(p + s for p, s in zip(place, starts)), whole_shape)
        return records
    (a,) = axis
    (end,) = ends
    local = _INDEX[end](chunk, axis=a, keepdims=True)
    records[f"{end}_value"] = numpy.take_along_axis(chunk, local, axis=a)
    records[f"{end}_at"] = local + starts[a]
    return records


def _keep(candidates, axis, keepdims):
    return candidates


def _best(ends, positions, candidates, axis, keepdims):
    """The best of the records along `axis`: the end's value by quorvel's
    rule, at the least position any record holds it at."""
    best = numpy.empty(_kept(candidates.shape, axis), candidates.dtype)
    if candidates.size:  # not Dask's empty stand-in, whose shape alone counts
        for end in ends:
            values = candidates[f"{end}_value"]
            value = _VALUE[end](values, axis=axis, keepdims=True)
            best[f"{end}_value"] = value
            if positions:
                at = candidates[f"{end}_at"]
                holds = _same(values, value) & (at != _NONE)
                last = numpy.iinfo(numpy.intp).max
                first = numpy.where(holds, at, last).min(axis=axis, keepdims=True)
                best[f"{end}_at"] = numpy.where(first == last, _NONE, first)
    return best if keepdims else best.squeeze(axis)


def _same(values, value):
    """Where `values` hold `value` itself: NaN as NaN, -0 apart from +0."""
    if values.dtype.kind != "f":
        return values == value
    return ((values == value) & (numpy.signbit(values) == numpy.signbit(value))
            | (numpy.isnan(values) & numpy.isnan(value)))
