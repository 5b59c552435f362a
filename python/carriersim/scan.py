"""Parameter scans: one sweep per parameter set, each reduced to a row of figures.

The same call runs on the local cores (client=None) or on a Dask cluster (a
dask.distributed.Client), where the sets are sent out in chunks.
"""

import itertools
import math
import os
from concurrent.futures import ThreadPoolExecutor

import numpy as np

SCAN_KEYS = ("Ed1", "Ed2", "Ea1", "Ea2", "Nd1", "Nd2", "Na1", "Na2", "material", "statistics", "gD", "gA",
             "ionisation", "To", "Te", "step")


def _nearest(result, T, values):
    """The value of the record nearest T, NaN when T lies outside the sweep."""
    if len(result.T) == 0 or T < result.T[0] - 1e-9 or T > result.T[-1] + 1e-9:
        return math.nan
    return float(values[int(np.argmin(np.abs(result.T - T)))])


def _first_reaching(T, density, level):
    """The first temperature where density rises to `level`, between records
    linearly in ln(density); NaN when it never does or starts above it."""
    if not level > 0:
        return math.nan
    above = np.nonzero(density >= level)[0]
    if len(above) == 0 or above[0] == 0:
        return math.nan
    i = int(above[0])
    d0, d1 = density[i - 1], density[i]
    if not d0 > 0:
        return float(T[i])
    share = (math.log(level) - math.log(d0)) / (math.log(d1) - math.log(d0))
    return float(T[i - 1] + share * (T[i] - T[i - 1]))


def default_summary(result):
    """n and EF at 77 K and 300 K (the nearest records); the temperature where the
    majority carriers reach half the net doping |Nd - Na| (n for net donors, p for
    net acceptors: the end of freeze-out); and the onset of the intrinsic region,
    where they reach 2 |Nd - Na|. NaN where a figure does not exist (no net doping,
    outside the range)."""
    par = result.parameters
    net = par["Nd1"] + par["Nd2"] - par["Na1"] - par["Na2"]
    majority = result.n_cm3 if net >= 0 else result.p_cm3
    return {
        "n_77K_cm3": _nearest(result, 77.0, result.n_cm3),
        "EF_77K_eV": _nearest(result, 77.0, result.EF_eV),
        "n_300K_cm3": _nearest(result, 300.0, result.n_cm3),
        "EF_300K_eV": _nearest(result, 300.0, result.EF_eV),
        "T_half_net_doping_K": _first_reaching(result.T, majority, abs(net) / 2),
        "T_intrinsic_onset_K": _first_reaching(result.T, majority, 2 * abs(net)),
    }


def _parameter_sets(grid):
    """The sets of a dict of lists (their Cartesian product, in order) or of a
    DataFrame's rows."""
    if hasattr(grid, "to_dict") and hasattr(grid, "columns"):
        names = [str(c) for c in grid.columns]
        sets = [dict(zip(names, row)) for row in grid.itertuples(index=False, name=None)]
    elif isinstance(grid, dict):
        names = list(grid)
        values = []
        for name in names:
            v = grid[name]
            values.append([v] if isinstance(v, (str, bytes)) or not hasattr(v, "__iter__") else list(v))
        sets = [dict(zip(names, combination)) for combination in itertools.product(*values)]
    else:
        raise TypeError("scan: grid must be a dict of parameter name -> values, or a pandas DataFrame")
    unknown = [n for n in names if n not in SCAN_KEYS]
    if unknown:
        raise ValueError(f"scan: unknown parameter {unknown[0]!r}; one of {', '.join(SCAN_KEYS)}")
    for s in sets:
        for name, value in s.items():
            if isinstance(value, np.generic):
                s[name] = value.item()
    return sets


def _run_one(parameters, summary):
    from . import sweep

    row = dict(parameters)
    row.update(summary(sweep(**parameters, threads=1)))
    return row


def _run_chunk(chunk, summary):
    return [_run_one(p, summary) for p in chunk]


def scan(grid, summary=default_summary, client=None, *, workers=None, chunk_size=None):
    """Runs a sweep for every parameter set of `grid` and returns one row per set.

    grid: a dict of parameter name -> list of values (every combination, in
    order), or a pandas DataFrame with one set per row; names as sweep() takes
    them (Ed1..Na2, material, statistics, gD, gA, ionisation, To, Te, step).
    summary: result -> dict of figures (default_summary by default).
    client: None for the local cores (`workers` threads, all cores by default;
    each sweep runs on one), or a dask.distributed.Client, over whose workers
    the sets go in chunks of `chunk_size` (by default about four chunks per
    worker thread). The rows, in the grid's order, are the same either way.
    """
    import pandas as pd

    sets = _parameter_sets(grid)
    if client is None:
        count = workers or os.cpu_count() or 1
        if count == 1:
            rows = [_run_one(p, summary) for p in sets]
        else:
            with ThreadPoolExecutor(max_workers=count) as pool:
                rows = list(pool.map(lambda p: _run_one(p, summary), sets))
    else:
        threads = sum(client.nthreads().values()) or 1
        size = chunk_size or max(1, math.ceil(len(sets) / (4 * threads)))
        chunks = [sets[i:i + size] for i in range(0, len(sets), size)]
        futures = client.map(_run_chunk, chunks, summary=summary, pure=False)
        rows = [row for chunk in client.gather(futures) for row in chunk]
    return pd.DataFrame(rows)
