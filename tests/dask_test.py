# SPDX-License-Identifier: MIT
"""quorvel.dask against quorvel on the computed array (and Dask's own max and
min for values): random shapes and chunkings of every type, values placed
at chunk boundaries, the errors, and each of Dask's schedulers, one of them
a two-process LocalCluster. Run with the build's python folder on
PYTHONPATH, under `python3 -X dev -W error`."""

import math
import random
import subprocess
import sys
import unittest
import warnings

import dask
import dask.array as da
import numpy

import quorvel
import quorvel.dask as qd

TYPES = ("int8", "int16", "int32", "int64", "uint8", "uint16", "uint32", "uint64", "float32",
         "float64")
# (quorvel.dask's search, quorvel's, Dask's own for values or None)
VALUES = ((qd.largest, quorvel.largest, da.max), (qd.smallest, quorvel.smallest, da.min))
POSITIONS = ((qd.largest_index, quorvel.largest_index), (qd.smallest_index, quorvel.smallest_index))
BOTH = ((qd.extremes, quorvel.extremes), (qd.extremes_index, quorvel.extremes_index))


def identical(found, expected, dtype=numpy.intp):
    """The same shape, type and values, NaN as NaN and -0 apart from +0;
    quorvel's whole-array answers are Python numbers, taken as `dtype`."""
    found = numpy.asarray(found)
    expected = numpy.asarray(expected, None if isinstance(expected, numpy.ndarray) else dtype)
    if found.shape != expected.shape or found.dtype != expected.dtype:
        return False
    if expected.dtype.kind == "f":
        return bool(numpy.all((found == expected) & (numpy.signbit(found) == numpy.signbit(expected))
                              | numpy.isnan(found) & numpy.isnan(expected)))
    return bool(numpy.all(found == expected))


def cuts(length, rng):
    """A random chunking of one axis: one chunk, even or uneven chunks, some
    of length 0."""
    kind = rng.choice(("one", "even", "uneven", "empty"))
    if kind == "one" or length == 0:
        return (length,)
    if kind == "even":
        size = rng.randint(1, length)
        return tuple(min(size, length - start) for start in range(0, length, size))
    bounds = sorted(rng.randint(0, length) for _ in range(rng.randint(1, 4)))
    if kind == "uneven":
        bounds = sorted(set(bounds) - {0, length})
    edges = [0, *bounds, length]
    return tuple(b - a for a, b in zip(edges, edges[1:]))


def values_of(dtype, shape, rng):
    """Values with many ties; for floats, NaN and zeros of both signs too."""
    nprng = numpy.random.default_rng(rng.randrange(1 << 30))
    values = nprng.integers(0, 4, shape).astype(dtype)
    if numpy.dtype(dtype).kind == "f" and values.size:
        flat = values.reshape(-1)
        flat[flat == 0] = -0.0
        flat[nprng.integers(0, flat.size, 2)] = 0.0
        if rng.random() < 0.5:
            flat[nprng.integers(0, flat.size, rng.randint(1, 2))] = numpy.nan
    elif numpy.dtype(dtype).kind == "i" and values.size:
        values -= 2
    return values


class AgreesWithQuorvel(unittest.TestCase):
    def check(self, x, values):
        """Every form of every search on `x` against quorvel on `values`."""
        ndim = values.ndim
        axes = [None, *range(-ndim, ndim), *((0, ndim - 1),) * (ndim > 1)]
        has_empty_chunk = any(0 in c for c in x.chunks)
        for axis in axes:
            reduced = range(ndim) if axis is None else \
                [a % ndim for a in (axis if isinstance(axis, tuple) else (axis,))]
            if any(values.shape[a] == 0 for a in reduced):
                continue
            keepdims = self.rng.random() < 0.5
            split_every = self.rng.choice((2, None))
            for ours, reference, theirs in VALUES:
                with self.subTest(search=ours.__name__, axis=axis, keepdims=keepdims,
                                  split_every=split_every):
                    found = ours(x, axis, keepdims=keepdims, split_every=split_every).compute()
                    self.assertTrue(identical(found, reference(values, axis=axis, keepdims=keepdims),
                                              values.dtype))
                    if not has_empty_chunk:
                        dasks = theirs(x, axis, keepdims=keepdims).compute()
                        self.assertTrue(numpy.array_equal(found, dasks, equal_nan=values.dtype.kind == "f"))
            if isinstance(axis, tuple):
                continue
            for ours, reference in POSITIONS:
                with self.subTest(search=ours.__name__, axis=axis, keepdims=keepdims,
                                  split_every=split_every):
                    found = ours(x, axis, keepdims=keepdims, split_every=split_every).compute()
                    self.assertTrue(identical(found, reference(values, axis=axis,
                                                               keepdims=keepdims)))
        if values.size:
            for ours, reference in BOTH:
                with self.subTest(search=ours.__name__):
                    found = dask.compute(*ours(x))
                    for got, expected in zip(found, reference(values)):
                        dtype = values.dtype if ours is qd.extremes else numpy.intp
                        self.assertTrue(identical(got, expected, dtype))

    def test_random_shapes_and_chunkings_of_every_type(self):
        self.rng = random.Random(37)
        with dask.config.set(scheduler="synchronous"):
            for dtype in TYPES:
                for _ in range(5):
                    shape = tuple(self.rng.randint(1, 7) for _ in range(self.rng.randint(1, 3)))
                    chunks = tuple(cuts(n, self.rng) for n in shape)
                    values = values_of(dtype, shape, self.rng)
                    with self.subTest(dtype=dtype, chunks=chunks):
                        self.check(da.from_array(values, chunks=chunks), values)

    def test_values_placed_at_chunk_boundaries(self):
        # (what, shape, chunks, background, {place: value})
        placed = (
            ("highest in the last chunk", (10,), (4, 4, 2), 1.0, {9: 5.0, 0: -5.0}),
            ("at a boundary's last element", (10,), (4, 6), 1.0, {3: 5.0, 8: -5.0}),
            ("at a boundary's first element", (10,), (4, 6), 1.0, {4: 5.0, 4 - 1: -5.0}),
            ("tied in two chunks", (12,), (3, 3, 3, 3), 1.0, {7: 5.0, 10: 5.0, 5: -5.0, 9: -5.0}),
            ("tied after an empty chunk", (8,), (0, 4, 0, 4), 1.0, {5: 5.0, 6: 5.0}),
            ("NaN in a later chunk", (10,), (3, 3, 4), 1.0, {1: 5.0, 7: math.nan, 9: math.nan}),
            ("+0 after -0", (9,), (3, 3, 3), -0.0, {6: 0.0, 8: 0.0}),
            ("-0 after +0", (9,), (3, 3, 3), 0.0, {4: -0.0, 5: -0.0}),
            ("tied across rows and columns", (4, 4), (2, 2), 0.0, {(1, 0): 5.0, (0, 2): 5.0}),
            ("NaN down a column's later chunk", (6, 3), ((2, 4), 3), 0.0, {(5, 1): math.nan}),
            ("tied down columns", (6, 4), (3, 2), 1.0,
             {(1, 0): 9.0, (4, 0): 9.0, (2, 3): -9.0, (3, 3): -9.0, (5, 2): 9.0}),
        )
        self.rng = random.Random(36)  # keepdims and split_every
        with dask.config.set(scheduler="synchronous"):
            for what, shape, chunks, background, places in placed:
                for dtype in ("float32", "float64", "int16", "uint64"):
                    if numpy.dtype(dtype).kind != "f" and any(map(math.isnan, places.values())):
                        continue
                    values = numpy.full(shape, background, dtype=numpy.float64)
                    for place, value in places.items():
                        values[place] = value
                    if numpy.dtype(dtype).kind == "u":
                        values += 9
                    values = values.astype(dtype)
                    with self.subTest(what=what, dtype=dtype):
                        self.check(da.from_array(values, chunks=chunks), values)

    def test_a_tie_between_chunks_goes_to_the_first_in_c_order(self):
        values = numpy.zeros((4, 4))
        values[1, 0] = values[0, 2] = 1
        x = da.from_array(values, chunks=(2, 2))
        self.assertEqual(qd.largest_index(x).compute(), 2)
        self.assertEqual(dask.compute(*qd.extremes_index(x)), (0, 2))

    def test_searches_computed_together_keep_apart(self):
        values = numpy.arange(24, dtype=numpy.int32).reshape(4, 6) % 7
        x = da.from_array(values, chunks=(3, 4))
        found = dask.compute(qd.largest(x), qd.smallest(x), qd.largest_index(x),
                             qd.smallest_index(x), *qd.extremes(x), *qd.extremes_index(x),
                             qd.largest_index(x, 0), qd.smallest_index(x, 0))
        expected = (6, 0, 6, 0, 0, 6, 0, 6, numpy.argmax(values, 0), numpy.argmin(values, 0))
        for got, want in zip(found, expected):
            self.assertTrue(numpy.array_equal(got, want))

    def test_each_chunk_is_read_once(self):
        class Counted:
            """An array that counts the chunks read from it."""
            def __init__(self, values):
                self.values, self.reads = values, 0
                self.shape, self.dtype, self.ndim = values.shape, values.dtype, values.ndim

            def __getitem__(self, place):
                self.reads += 1
                return self.values[place]

        values = numpy.random.default_rng(5).standard_normal((8, 9)).astype(numpy.float32)
        for what, searches in (("extremes_index", qd.extremes_index),
                               ("extremes", qd.extremes),
                               ("largest_index", lambda x: (qd.largest_index(x, 0),))):
            counted = Counted(values)
            x = da.from_array(counted, chunks=(3, 4), asarray=True)
            lazy = searches(x)
            counted.reads = 0  # Dask reads an empty slice for the graph's meta
            with self.subTest(what=what):
                dask.compute(*lazy, scheduler="threads")
                self.assertEqual(counted.reads, 9)

    def test_each_scheduler_gives_the_same_answers(self):
        values = numpy.random.default_rng(6).integers(-50, 50, (30, 20)).astype(numpy.int64)
        x = da.from_array(values, chunks=(7, 6))
        expected = (quorvel.largest(values, 1), quorvel.smallest_index(values),
                    quorvel.largest_index(values, 0), *quorvel.extremes_index(values))
        for scheduler in ("threads", "processes"):
            with self.subTest(scheduler=scheduler):
                found = dask.compute(qd.largest(x, 1), qd.smallest_index(x),
                                     qd.largest_index(x, 0), *qd.extremes_index(x),
                                     scheduler=scheduler)
                for got, want in zip(found, expected):
                    self.assertTrue(identical(got, want))

    def test_a_two_process_local_cluster(self):
        from distributed import Client, LocalCluster
        values = numpy.random.default_rng(7).standard_normal((40, 30))
        values[17, 3] = numpy.nan
        x = da.from_array(values, chunks=(9, 8))
        expected = (quorvel.largest(values, 0), quorvel.smallest_index(values, 1),
                    *quorvel.extremes_index(values))
        # Dask 2022.12's LocalCluster warns of its own use of make_current;
        # only that warning, and only here, is let through.
        with warnings.catch_warnings():
            warnings.filterwarnings("ignore", "make_current is deprecated", DeprecationWarning)
            with LocalCluster(n_workers=2, threads_per_worker=1, processes=True,
                              host="127.0.0.1", dashboard_address=None, timeout=60) as cluster, \
                    Client(cluster, timeout=60) as client:
                future = client.compute([qd.largest(x, 0), qd.smallest_index(x, 1),
                                         *qd.extremes_index(x)])
                found = client.gather(future, errors="raise")
        for got, want in zip(found, expected):
            self.assertTrue(identical(got, want))


def error_rows():
    """(what, call, the call quorvel makes on a numpy array alike)"""
    big_endian = numpy.arange(6, dtype=">i4")
    return (
        ("an empty array", lambda: qd.largest_index(da.zeros((0,))),
         lambda: quorvel.largest_index(numpy.zeros((0,)))),
        ("an empty axis", lambda: qd.smallest(da.zeros((3, 0)), axis=1),
         lambda: quorvel.smallest(numpy.zeros((3, 0)), axis=1)),
        ("an empty array's extremes", lambda: qd.extremes(da.zeros((2, 0))),
         lambda: quorvel.extremes(numpy.zeros((2, 0)))),
        ("booleans", lambda: qd.largest(da.ones(3, dtype=bool)),
         lambda: quorvel.largest(numpy.ones(3, dtype=bool))),
        ("complex numbers", lambda: qd.extremes_index(da.ones(3, dtype=complex)),
         lambda: quorvel.extremes_index(numpy.ones(3, dtype=complex))),
        ("the other byte order", lambda: qd.smallest_index(da.from_array(big_endian)),
         lambda: quorvel.smallest_index(big_endian)),
        ("an axis past the last", lambda: qd.largest(da.ones((2, 3)), axis=2),
         lambda: quorvel.largest(numpy.ones((2, 3)), axis=2)),
        ("a tuple of axes for a position", lambda: qd.largest_index(da.ones((2, 3)), axis=(0, 1)),
         lambda: quorvel.largest_index(numpy.ones((2, 3)), axis=(0, 1))),
        ("an axis repeated", lambda: qd.smallest(da.ones((2, 3)), axis=(1, -1)),
         lambda: quorvel.smallest(numpy.ones((2, 3)), axis=(1, -1))),
    )


class Errors(unittest.TestCase):
    def test_each_error_is_quorvels_raised_when_the_graph_is_built(self):
        for what, call, reference in error_rows():
            with self.subTest(what=what):
                with self.assertRaises(Exception) as expected:
                    reference()
                with self.assertRaises(type(expected.exception)) as found:
                    call()
                self.assertEqual(str(found.exception), str(expected.exception))

    def test_chunks_of_unknown_size_raise_dasks_error(self):
        values = numpy.arange(20.0)
        x = da.from_array(values, chunks=5)
        unknown = x[x > 3]
        for search in (qd.largest_index, qd.smallest, qd.extremes_index):
            with self.subTest(search=search.__name__):
                with self.assertRaisesRegex(ValueError, "compute_chunk_sizes"):
                    search(unknown)
        self.assertEqual(qd.largest_index(unknown.compute_chunk_sizes()).compute(), 15)

    def test_importing_quorvel_leaves_dask_unimported(self):
        found = subprocess.run([sys.executable, "-c",
                                "import sys, quorvel; print('dask' in sys.modules)"],
                               capture_output=True, text=True, timeout=60, check=True)
        self.assertEqual(found.stdout, "False\n")


if __name__ == "__main__":
    unittest.main(verbosity=2)
