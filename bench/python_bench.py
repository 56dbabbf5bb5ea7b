#!/usr/bin/env python3
# SPDX-License-Identifier: MIT
"""The Python package against numpy's max, argmax, min and argmin, in one process: for
each type and size, and for each search along an axis that people ask of,
every contender is timed in turn, round after round, so that the machine's
drift falls on all of them alike; each figure is the median over the rounds.
Prints two Markdown tables of ratios, each goal beside its figure, with the
CPU and where numpy's arrays started.

    cmake --workflow --preset release
    env -u OPENBLAS_CORETYPE -u OPENBLAS_L2_SIZE PYTHONPATH=build/release/python \\
        /usr/bin/python3 bench/python_bench.py [--rounds N] [--axes-only | --dask]

--dask times quorvel.dask against Dask's own reductions instead, on 1 GiB
arrays in memory: on the threaded scheduler, then on a two-process
LocalCluster on the loopback.
"""

import argparse
import platform
import statistics
import sys
import time

import numpy

import quorvel

SIZES = (("16 KiB", 16 << 10), ("4 MiB", 4 << 20), ("128 MiB", 128 << 20))
TYPES = ("int8", "int16", "int32", "int64", "uint8", "uint16", "uint32", "uint64", "float32",
         "float64")


def cpu():
    fields = {}
    try:
        with open("/proc/cpuinfo") as info:
            for line in info:
                key, _, value = line.partition(":")
                fields.setdefault(key.strip(), value.strip())
    except OSError:
        pass
    return "{}, family {}, model {}".format(fields.get("model name", platform.processor()),
                                           fields.get("cpu family", "?"), fields.get("model", "?"))


def seconds_per_call(function, values, budget):
    """A call's time, from enough calls to fill `budget` seconds."""
    calls = 1
    while True:
        start = time.perf_counter()
        for _ in range(calls):
            function(values)
        elapsed = time.perf_counter() - start
        if elapsed >= budget:
            return elapsed / calls
        calls *= 2 if elapsed < budget / 8 else max(2, int(budget / elapsed) + 1)


def medians(contenders, values, arguments):
    """Each contender's median time a call on `values`, timed in turn, round
    after round."""
    times = {name: [] for name in contenders}
    for _ in range(arguments.rounds):
        for name, function in contenders.items():
            times[name].append(seconds_per_call(function, values, arguments.budget))
    return {name: statistics.median(runs) for name, runs in times.items()}


def main():
    parser = argparse.ArgumentParser(description=__doc__.split("\n\n")[0])
    parser.add_argument("--rounds", type=int, default=15)
    parser.add_argument("--budget", type=float, default=0.02, help="seconds per timing")
    parser.add_argument("--axes-only", action="store_true", help="only the searches along axes")
    parser.add_argument("--dask", action="store_true",
                        help="only quorvel.dask against Dask's own, threaded and on a LocalCluster")
    arguments = parser.parse_args()
    if arguments.dask:
        dask_tables(arguments)
        return
    contenders = {"largest": quorvel.largest, "max": numpy.max,
                  "largest_index": quorvel.largest_index, "argmax": numpy.argmax,
                  "smallest": quorvel.smallest, "min": numpy.min,
                  "smallest_index": quorvel.smallest_index, "argmin": numpy.argmin,
                  "extremes_index": quorvel.extremes_index,
                  "argmin and argmax": lambda values: (numpy.argmin(values), numpy.argmax(values))}
    print(f"CPU: {cpu()}; Python {platform.python_version()}, numpy {numpy.__version__}, "
          f"quorvel {quorvel.__version__}; medians of {arguments.rounds} interleaved rounds\n")
    thp = "unknown"
    try:
        with open("/sys/kernel/mm/transparent_hugepage/enabled") as setting:
            thp = setting.read().strip()
    except OSError:
        pass
    print(f"Transparent huge pages: {thp}\n")
    if not arguments.axes_only:
        whole(contenders, arguments)
    along_axes(arguments)


def whole_goals(label):
    """The speed-ups sought over numpy, value and position, at a size: numpy
    2's position search reads near the bare read from 4 MiB."""
    if label == "16 KiB":
        return 4.0, 3.0
    if label == "4 MiB" and int(numpy.__version__.split(".")[0]) < 2:
        return 1.3, 1.4
    return 1.0, 1.0


def whole(contenders, arguments):
    """Speed-ups over numpy, its time over quorvel's, on arrays numpy made
    (on huge pages from 4 MiB, where the kernel offers them), each below its
    goal marked; then where numpy's arrays started."""
    print("| type | size | largest vs max | smallest vs min | largest_index vs argmax "
          "| smallest_index vs argmin | extremes_index vs argmin and argmax | goal |")
    print("|---|---|---|---|---|---|---|---|")
    rng = numpy.random.default_rng(1)
    pairs = (("max", "largest"), ("min", "smallest"), ("argmax", "largest_index"),
             ("argmin", "smallest_index"), ("argmin and argmax", "extremes_index"))
    starts = {}
    for dtype in TYPES:
        for label, size in SIZES:
            count = size // numpy.dtype(dtype).itemsize
            values = rng.integers(0, 100, count, dtype="int8").astype(dtype)
            starts.setdefault(label, set()).add(values.ctypes.data % (2 << 20))
            m = medians(contenders, values, arguments)
            value_goal, position_goal = whole_goals(label)
            goals = (value_goal, value_goal, position_goal, position_goal, None)
            ratios = " | ".join(
                f"{m[theirs] / m[ours]:.2f}x"
                + (" (missed)" if goal and m[theirs] / m[ours] < goal else "")
                for (theirs, ours), goal in zip(pairs, goals))
            print(f"| {dtype} | {label} | {ratios} | {value_goal}x / {position_goal}x |")
            sys.stdout.flush()
    print("\nWhere numpy's arrays started, bytes past a 2 MiB boundary (a cache line's "
          "offset is this modulo 64):")
    for label, offsets in starts.items():
        print(f"- {label}: {', '.join(str(offset) for offset in sorted(offsets))}")


# Searches along axes: (what, shape, dtype, axis, position?, step, goal as
# numpy's time over quorvel's). A step of 2 searches every other element of
# a base of the shape; its bytes are the base's.
AXES = (
    ("argmax(axis=0), numpy #25846", (3, 589824), "float64", 0, True, 1, 20),
    ("argmax(axis=0), numpy #18512", (100, 960, 1280), "uint8", 0, True, 1, 60),
    ("argmax(axis=0)", (1000, 1000), "float32", 0, True, 1, 10),
    ("argmax(axis=-1), short rows", (65536, 10), "float32", -1, True, 1, 10),
    ("max(axis=1), short rows", (65536, 16), "int32", 1, False, 1, 10),
    ("argmax(axis=-1), class scores", (1024, 1000), "float32", -1, True, 1, 1.5),
    ("max(axis=1)", (1000, 1000), "int32", 1, False, 1, 1.5),
    ("max(axis=0)", (1000, 1000), "float64", 0, False, 1, 1.2),
    ("argmax(axis=-1), from memory", (16384, 1000), "float32", -1, True, 1, 0.9),
    ("max(axis=0), from memory", (10000, 1000), "float64", 0, False, 1, 0.9),
    ("max of a[::2], 4 MiB", (1 << 20,), "int32", None, False, 2, 1.3),
    ("argmax of a[::2], 4 MiB", (1 << 20,), "int32", None, True, 2, 1.3),
    ("max of a[::2], 4 MiB", (1 << 20,), "float32", None, False, 2, 1.3),
    ("argmax of a[::2], 4 MiB", (1 << 20,), "float32", None, True, 2, 1.3),
    ("max of a[::2], 128 MiB", (1 << 25,), "int32", None, False, 2, 1.0),
    ("argmax of a[::2], 128 MiB", (1 << 25,), "int32", None, True, 2, 1.0),
    ("max of a[::2], 128 MiB", (1 << 25,), "float32", None, False, 2, 1.0),
    ("argmax of a[::2], 128 MiB", (1 << 25,), "float32", None, True, 2, 1.0),
)


def along_axes(arguments):
    print("\n| search | shape | type | quorvel | numpy | speed-up | goal |")
    print("|---|---|---|---|---|---|---|")
    rng = numpy.random.default_rng(2)
    for what, shape, dtype, axis, position, step, goal in AXES:
        base = rng.integers(0, 100, shape).astype(dtype)
        values = base[::step] if step > 1 else base
        ours = quorvel.largest_index if position else quorvel.largest
        theirs = numpy.argmax if position else numpy.max
        contenders = {"quorvel": lambda v: ours(v, axis=axis), "numpy": lambda v: theirs(v, axis=axis)}
        m = medians(contenders, values, arguments)

        def shown(seconds):
            return f"{seconds * 1e6:.1f} µs ({base.nbytes / seconds / 1e9:.1f} GB/s)"

        ratio = m["numpy"] / m["quorvel"]
        print(f"| {what} | {'x'.join(map(str, shape))} | {dtype} | {shown(m['quorvel'])} "
              f"| {shown(m['numpy'])} | {ratio:.2f}x{'' if ratio >= goal else ' (missed)'} "
              f"| {goal}x |")
        sys.stdout.flush()


# quorvel.dask against Dask's own: (what, shape, chunks, quorvel.dask's
# answers, Dask's, goal as Dask's time over quorvel's); each 1 GiB of float32.
def dask_cases():
    import dask.array as da
    import quorvel.dask as qd
    return (
        ("largest_index vs argmax", (1 << 28,), 1 << 24, lambda x: (qd.largest_index(x),),
         lambda x: (da.argmax(x),), 1.8),
        ("extremes_index vs argmin and argmax", (1 << 28,), 1 << 24,
         qd.extremes_index, lambda x: (da.argmin(x), da.argmax(x)), 3.0),
        ("largest vs max", (1 << 28,), 1 << 24, lambda x: (qd.largest(x),),
         lambda x: (da.max(x),), 1.0),
        ("largest_index(axis=0) vs argmax(axis=0)", (16384, 16384), (4096, 4096),
         lambda x: (qd.largest_index(x, axis=0),), lambda x: (da.argmax(x, axis=0),), 5.0),
    )


def dask_tables(arguments):
    """Each case timed threaded, then on a two-process LocalCluster with the
    array held by its workers; each run builds the graph and computes it."""
    import warnings
    import dask
    import dask.array as da
    from distributed import Client, LocalCluster
    rng = numpy.random.default_rng(3)
    print(f"CPU: {cpu()}; Python {platform.python_version()}, numpy {numpy.__version__}, "
          f"Dask {dask.__version__}, quorvel {quorvel.__version__}; medians of "
          f"{arguments.rounds} interleaved rounds\n")
    arrays = {}
    for _, shape, chunks, *_ in dask_cases():
        if shape not in arrays:
            values = rng.standard_normal(shape, dtype=numpy.float32)
            arrays[shape] = da.from_array(values, chunks=chunks)

    def timed(compute, cases):
        times = {}
        for _ in range(arguments.rounds):
            for what, shape, _, ours, theirs, _ in cases:
                for who, searches in (("quorvel", ours), ("dask", theirs)):
                    x = arrays[shape]
                    start = time.perf_counter()
                    found = compute(*searches(x))
                    times.setdefault((what, who), []).append(time.perf_counter() - start)
                    times.setdefault((what, who, "answer"), found)
        return times

    cases = dask_cases()
    with dask.config.set(scheduler="threads"):
        threaded = timed(dask.compute, cases)
    with warnings.catch_warnings():
        warnings.filterwarnings("ignore", "make_current is deprecated", DeprecationWarning)
        with LocalCluster(n_workers=2, threads_per_worker=1, processes=True, host="127.0.0.1",
                          dashboard_address=None) as cluster, Client(cluster) as client:
            for shape in arrays:
                arrays[shape] = client.persist(arrays[shape])
            clustered = timed(dask.compute, cases)
    print("| search | threaded: quorvel.dask | threaded: Dask | speed-up | goal "
          "| LocalCluster: quorvel.dask | LocalCluster: Dask | speed-up | same answers |")
    print("|---|---|---|---|---|---|---|---|---|")
    for what, *_, goal in cases:
        row = [what]
        for times in (threaded, clustered):
            ours = statistics.median(times[(what, "quorvel")])
            theirs = statistics.median(times[(what, "dask")])
            row += [f"{ours:.3f} s", f"{theirs:.3f} s", f"{theirs / ours:.2f}x"]
            if times is threaded:
                row += [f"{goal}x" + ("" if theirs / ours >= goal else " (missed)")]
        same = all(numpy.array_equal(a, b) for a, b in
                   zip(threaded[(what, "quorvel", "answer")], clustered[(what, "quorvel", "answer")]))
        row.append("yes" if same else "NO")
        print("| " + " | ".join(row) + " |")


if __name__ == "__main__":
    main()
