"""Parameter scans: one model per parameter set, each reduced to a row of figures.

The same call runs on the local cores (client=None) or on a Dask cluster (a
dask.distributed.Client), where the sets are sent out in chunks. Each set's
summary receives a LazyModel, which solves only what is asked of it.
"""

from __future__ import annotations

import itertools
import math
import numbers
import os
import threading
import warnings
from concurrent.futures import FIRST_COMPLETED, ThreadPoolExecutor, wait
from typing import Any, Callable, Dict, List, Mapping, Optional, Sequence, Union

import numpy as np

def _table_names(*kinds: str) -> tuple:
    from . import _core

    return tuple(name for name, _, kind, _ in _core.model_parameters() if kind in kinds)


# Every parameter the core declares, the choices included: a scan varies any of them.
SCAN_KEYS = _table_names("dopant", "range", "transport", "hall_factor", "choice")
_TRANSPORT_KEYS = _table_names("transport")
_MODEL_KEYS = _table_names("choice")
_DEFAULT_MODEL = dict(material="Si", statistics="boltzmann", gD=None, gA=None, ionisation=None,
                      gap_narrowing=None, mobility=None, hall_factor=None, step=0.1)
_DEFAULT_PARAMETERS = dict(Ed1=39, Ed2=0, Ea1=0, Ea2=0, Nd1=1e16, Nd2=0, Na1=0, Na2=0, To=10, Te=700)


class ScanError(RuntimeError):
    """A parameter set failed in a scan with errors="raise". `set_index` and
    `parameters` name the set, `partial` holds the rows computed before (a
    DataFrame indexed by set); the set's own exception is the __cause__."""

    def __init__(self, message: str, set_index: Optional[int] = None, parameters: Optional[Dict[str, Any]] = None,
                 partial=None):
        super().__init__(message)
        self.set_index = set_index
        self.parameters = parameters
        self.partial = partial

    def __reduce__(self):  # whole from a Dask worker
        return (ScanError, (str(self), self.set_index, self.parameters, self.partial))


class LazyModel:
    """One parameter set's model, solved only where asked.

    solve(T) solves at any temperatures; sweep() computes (once) the whole sweep
    from To to Te; grid() gives the sweep's temperatures without solving. Any
    attribute of a SweepResult (T, n_cm3, to_dataframe, ...) is that of sweep(),
    so a summary written for a full result works unchanged.

    `problems` collects what sweep() would warn of (the Mott density, a
    neutrality not met where it solved), without warning: the scan puts them in
    its column "warning" and names the sets in one CarrierWarning.
    """

    __slots__ = ("parameters", "model", "_sweep", "problems")

    def __init__(self, parameters: Dict[str, float], model):
        self.parameters = parameters
        self.model = model
        self._sweep = None
        self.problems: List[str] = []

    def note(self, problems) -> None:
        """Keeps each problem once, in the order found."""
        for line in problems:
            if line not in self.problems:
                self.problems.append(line)

    def solve(self, T):
        from . import SweepResult, _core

        temperatures = np.atleast_1d(np.asarray(T, dtype=float))
        arrays, problems = _core.solve(temperatures, self.parameters, self.model)
        self.note(problems)
        return SweepResult(arrays, self.parameters, self.model)

    def sweep(self):
        if self._sweep is None:
            from . import SweepResult, _core

            arrays, problems = _core.sweep(self.parameters, self.model, 1)
            self.note(problems)
            self._sweep = SweepResult(arrays, self.parameters, self.model)
        return self._sweep

    def grid(self) -> np.ndarray:
        from . import _core

        return _core.sweep_temperatures(self.parameters, self.model)

    def __getattr__(self, name: str):
        if name.startswith("_"):
            raise AttributeError(name)
        return getattr(self.sweep(), name)

    def __repr__(self) -> str:
        return f"<carriersim.LazyModel {self.parameters!r}, {self.model!r}>"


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


DEFAULT_COLUMNS = ("n_77K_cm3", "EF_77K_eV", "n_300K_cm3", "EF_300K_eV", "T_half_net_doping_K",
                   "T_intrinsic_onset_K")


def default_summary(result) -> Dict[str, float]:
    """n and EF at 77 K and 300 K (the nearest records); the temperature where the
    majority carriers reach half the net doping |Nd - Na| (n for net donors, p for
    net acceptors: the end of freeze-out); and the onset of the intrinsic region,
    where they reach 2 |Nd - Na|. NaN where a figure does not exist (no net doping,
    outside the range).

    Given a LazyModel (as scan() gives it), the figures come from a few solutions
    at the sweep's own temperatures: the records nearest 77 K and 300 K, and a
    bisection over the sweep's temperatures for each crossing, sampled every 256
    steps (the majority density is taken to rise monotonically over each). They
    are the figures of the full sweep's records.
    """
    par = result.parameters
    net = par["Nd1"] + par["Nd2"] - par["Na1"] - par["Na2"]
    levels = [abs(net) / 2, 2 * abs(net)]
    if isinstance(result, LazyModel):
        from . import _core

        (_, EF, n, _), reaching, _, problems = _core.scan_figures(par, result.model, [77.0, 300.0], levels,
                                                                  net >= 0)
        result.note(problems)
        n77, n300, EF77, EF300 = float(n[0]), float(n[1]), float(EF[0]), float(EF[1])
        half, onset = reaching
    else:
        majority = result.n_cm3 if net >= 0 else result.p_cm3
        n77, EF77 = _nearest(result, 77.0, result.n_cm3), _nearest(result, 77.0, result.EF_eV)
        n300, EF300 = _nearest(result, 300.0, result.n_cm3), _nearest(result, 300.0, result.EF_eV)
        half, onset = (_first_reaching(result.T, majority, level) for level in levels)
    return {
        "n_77K_cm3": n77,
        "EF_77K_eV": EF77,
        "n_300K_cm3": n300,
        "EF_300K_eV": EF300,
        "T_half_net_doping_K": half,
        "T_intrinsic_onset_K": onset,
    }


default_summary.columns = DEFAULT_COLUMNS


def _plain(one: Dict[str, Any]) -> Dict[str, Any]:
    return {name: value.item() if isinstance(value, np.generic) else value for name, value in one.items()}


def _parameter_sets(grid):
    """The sets of a dict of lists (their Cartesian product, in order) or of a
    DataFrame's rows, made one at a time as the scan reaches them; with the
    grid's names and the number of sets."""
    if hasattr(grid, "to_dict") and hasattr(grid, "columns"):
        names = [str(c) for c in grid.columns]
        total = len(grid)
        sets = (_plain(dict(zip(names, row))) for row in grid.itertuples(index=False, name=None))
    elif isinstance(grid, Mapping):
        names = list(grid)
        values = []
        for name in names:
            v = grid[name]
            values.append([v] if isinstance(v, (str, bytes)) or not hasattr(v, "__iter__") else list(v))
        total = math.prod(len(v) for v in values)
        sets = (_plain(dict(zip(names, combination))) for combination in itertools.product(*values))
    else:
        raise TypeError("scan: grid must be a dict of parameter name -> values, or a pandas DataFrame")
    unknown = [n for n in names if n not in SCAN_KEYS]
    if unknown:
        raise ValueError(f"scan: unknown parameter {unknown[0]!r}; one of {', '.join(SCAN_KEYS)}")
    return sets, names, total


def _checked(one: Dict[str, Any]) -> LazyModel:
    """The set's model, every value checked as sweep() checks it; raises as sweep() would."""
    from . import _core, _model, _parameters

    given = {**_DEFAULT_PARAMETERS, **{k: v for k, v in one.items() if k in _DEFAULT_PARAMETERS}}
    options = {**_DEFAULT_MODEL, **{k: v for k, v in one.items() if k in _MODEL_KEYS}}
    if "r_n" in one or "r_p" in one:
        if "hall_factor" in one:
            raise ValueError("give hall_factor or r_n and r_p, not both")
        options["hall_factor"] = (float(one.get("r_n", 1.0)), float(one.get("r_p", 1.0)))
    parameters = _parameters(**given)
    model = _model(**options, transport={k: v for k, v in one.items() if k in _TRANSPORT_KEYS})
    _core.check(parameters, model)
    lazy = LazyModel(parameters, model)
    lazy.note(_core.model_warnings(parameters, model))
    return lazy


def _describe(one: Dict[str, Any]) -> str:
    return ", ".join(f"{k}={v!r}" for k, v in one.items())


def _row(one: Dict[str, Any], figures) -> Dict[str, Any]:
    """The set's parameters, then its figures: a mapping's keys, a number as
    `value`, None as nothing."""
    row = dict(one)
    if figures is None:
        return row
    if isinstance(figures, Mapping) or (hasattr(figures, "items") and hasattr(figures, "keys")):
        for key, value in figures.items():
            row[str(key)] = value
        return row
    if isinstance(figures, (numbers.Number, np.number, np.bool_)) and not isinstance(figures, (list, tuple)):
        row["value"] = figures
        return row
    raise TypeError(f"scan: the summary returned {type(figures).__name__}; it must return a dict of figures "
                    "(one column each), a number (the column 'value') or None")


def _run_one(index: int, one: Dict[str, Any], summary, collect: bool):
    """(index, row, error text or None). A set sweep() would refuse raises
    ValueError naming it, one whose summary fails ScanError."""
    try:
        model = _checked(one)
    except Exception as error:  # noqa: BLE001 - every failure of a set is that set's
        if not collect:
            raise ValueError(f"scan: set {index} ({_describe(one)}): {error}") from error
        return index, dict(one), f"{type(error).__name__}: {error}"
    try:
        row = _row(one, summary(model))
        if model.problems:
            row["warning"] = "; ".join(model.problems)
        return index, row, None
    except Exception as error:  # noqa: BLE001
        if not collect:
            raise ScanError(f"scan: set {index} ({_describe(one)}) failed: {error}", index, one) from error
        return index, dict(one), f"{type(error).__name__}: {error}"


def _run_chunk(chunk, summary, collect):
    return [_run_one(index, one, summary, collect) for index, one in chunk]


def _chunks(numbered, size: int):
    """Lists of `size` (index, set) pairs, made as they are asked for."""
    while True:
        chunk = list(itertools.islice(numbered, size))
        if not chunk:
            return
        yield chunk


def _record_finished(finished, record) -> None:
    """The finished sets' rows, and then the first failure among them raised:
    what came back together is kept whole."""
    failed = None
    for future in finished:
        if future.exception() is None:
            record(future.result())
        elif failed is None:
            failed = future
    if failed is not None:
        failed.result()


def _run_on_threads(numbered, count: int, summary, collect: bool, record) -> None:
    """At most a few sets per thread in flight: a grid of any size starts at once
    and holds little."""
    with ThreadPoolExecutor(max_workers=count) as pool:
        running = set()
        try:
            for index, one in numbered:
                running.add(pool.submit(_run_one, index, one, summary, collect))
                if len(running) >= 4 * count:
                    finished, running = wait(running, return_when=FIRST_COMPLETED)
                    _record_finished(finished, record)
            finished, running = wait(running)
            _record_finished(finished, record)
        except BaseException:
            for future in running:
                future.cancel()
            raise


def _run_on_cluster(client, numbered, total: int, chunk_size: Optional[int], summary, collect: bool, record):
    from dask.distributed import as_completed as dask_completed

    threads = sum(client.nthreads().values()) or 1
    size = chunk_size or max(1, math.ceil(total / (4 * threads)))
    chunks = _chunks(numbered, size)
    # A few chunks per worker thread in flight, the next sent as one comes back.
    running = dask_completed([client.submit(_run_chunk, chunk, summary=summary, collect=collect, pure=False)
                              for chunk in itertools.islice(chunks, 2 * threads)])
    for future in running:
        for result in future.result():
            record(result)
        following = next(chunks, None)
        if following is not None:
            running.add(client.submit(_run_chunk, following, summary=summary, collect=collect, pure=False))


def _frame(rows: Dict[int, Dict[str, Any]], names: List[str], summary, errors: Dict[int, str], collect: bool):
    import pandas as pd

    order = sorted(rows)
    index = pd.RangeIndex(len(order)) if order == list(range(len(order))) else pd.Index(order, dtype="int64")
    frame = pd.DataFrame([rows[i] for i in order], index=index)
    columns = list(names)
    for name in getattr(summary, "columns", ()):
        if name not in columns:
            columns.append(name)
    for name in frame.columns:
        if name not in columns and name != "warning":
            columns.append(name)
    if "warning" in frame.columns:
        columns.append("warning")
    frame = frame.reindex(columns=columns)
    if collect:
        frame["error"] = pd.Series({i: errors.get(i) for i in order}, dtype=object).reindex(frame.index)
    return frame


def _progress_reporter(progress, total: int):
    if progress is None or progress is False:
        return (lambda done: None), (lambda: None)
    if progress is True:
        try:
            from tqdm.auto import tqdm
        except ImportError:
            raise ImportError("scan: progress=True draws a bar with tqdm, which is not installed; "
                              "pass a function (done, total) instead") from None
        bar = tqdm(total=total, unit="set")
        last = [0]

        def advance(done):
            bar.update(done - last[0])
            last[0] = done

        return advance, bar.close
    if callable(progress):
        return (lambda done: progress(done, total)), (lambda: None)
    raise TypeError("scan: progress must be None, True (a tqdm bar) or a function (done, total)")


def scan(grid, summary: Callable[[Any], Any] = default_summary, client=None, *, workers: Optional[int] = None,
         chunk_size: Optional[int] = None, errors: str = "raise",
         progress: Union[None, bool, Callable[[int, int], Any]] = None):
    """Reduces the model of every parameter set of `grid` to a row of figures.

    grid: a dict of parameter name -> list of values (every combination, in
    order), or a pandas DataFrame with one set per row; names as sweep() takes
    them (SCAN_KEYS: Ed1..Na2, To, Te, muL_n, muL_p, beta_n, beta_p, material,
    statistics, gD, gA, ionisation, gap_narrowing, mobility, hall_factor,
    step; r_n and r_p for the two Hall factors). The sets are made and checked as the scan reaches them, so
    that a grid of any size starts at once; a set sweep() would refuse raises
    ValueError naming it (with the rows so far as its `partial`) or, with
    errors="collect", gets its error in the column "error".
    summary: LazyModel -> a dict of figures (a column each), a number (the
    column "value") or None (default_summary by default; it solves only the
    temperatures its figures need). A summary reading result attributes (T,
    n_cm3, ...) gets the full sweep.
    client: None for the local cores (`workers` threads, all cores by default),
    or a dask.distributed.Client, over whose workers the sets go in chunks of
    `chunk_size` (by default about four per worker thread).
    errors: "raise" (a failing set raises ScanError naming it, with the rows
    computed so far as its `partial`) or "collect" (the failing set's row holds
    its error text in the column "error"; the others are computed).
    progress: a function (done, total) called as sets finish, or True for a
    tqdm bar.

    Returns a DataFrame indexed by the set's position in the grid, the
    parameters first; where the model of some set does not hold as sweep() would
    warn (above the Mott density, neutrality not met where it was solved), a
    column "warning" says why for those sets, and one CarrierWarning names them; the rows are the same whether the scan runs serially, on
    threads or on a cluster. On Ctrl-C the KeyboardInterrupt carries the rows
    computed so far as `partial`.
    """
    if errors not in ("raise", "collect"):
        raise ValueError(f"scan: errors={errors!r}: one of 'raise', 'collect'")
    collect = errors == "collect"
    if workers is not None:
        from . import _threads

        workers = _threads(workers)
    sets, names, total = _parameter_sets(grid)
    advance, finish = _progress_reporter(progress, total)

    rows: Dict[int, Dict[str, Any]] = {}
    failures: Dict[int, str] = {}
    done = [0]
    lock = threading.Lock()

    def record(result):
        index, row, error = result
        with lock:
            rows[index] = row
            if error is not None:
                failures[index] = error
            done[0] += 1
            count = done[0]
        advance(count)

    numbered = enumerate(sets)
    try:
        if client is None:
            count = workers or os.cpu_count() or 1
            if count == 1:
                for index, one in numbered:
                    record(_run_one(index, one, summary, collect))
            else:
                _run_on_threads(numbered, count, summary, collect, record)
        else:
            _run_on_cluster(client, numbered, total, chunk_size, summary, collect, record)
    except ScanError as error:
        error.partial = _frame(rows, names, summary, failures, collect)
        raise
    except BaseException as error:
        try:
            error.partial = _frame(rows, names, summary, failures, collect)
        except Exception:  # noqa: BLE001 - the interruption matters more than its rows
            pass
        raise
    finally:
        finish()
    frame = _frame(rows, names, summary, failures, collect)
    _warn_of_models_that_do_not_hold(frame)
    return frame


def _warn_of_models_that_do_not_hold(frame) -> None:
    """One CarrierWarning naming the sets whose row has a warning."""
    if "warning" not in frame.columns:
        return
    flagged = [int(i) for i in frame.index[frame["warning"].notna()]]
    if not flagged:
        return
    from . import CarrierWarning

    shown = ", ".join(str(i) for i in flagged[:10]) + (", ..." if len(flagged) > 10 else "")
    warnings.warn(f"scan: the model does not hold for {len(flagged)} of {len(frame)} sets ({shown}): "
                  f"their column 'warning' says why", CarrierWarning, stacklevel=3)
