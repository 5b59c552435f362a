"""Every example in docs/ run as a reader would: each carrier-sweep and
carrier-fit command line of the indented blocks, in order, in one folder per
page, and docs/python.md's Python blocks. The files an example reads but no
example writes (hall.csv, boron.csv, ge.csv, old.dat) are made first, hall.csv
in the columns of measured-data.md's sample file, which is read as well. The
install page's commands are the test command's package stage."""
import importlib.util
import os
import pathlib
import re
import shlex
import subprocess

import numpy as np
import pytest

import carriersim

_DOCS = pathlib.Path(__file__).parents[2] / "docs"
_PROGRAMS = ("carrier-sweep", "carrier-fit")
# What an example may not do here, with the reason: the test names every line it leaves out.
_LEFT_OUT = {
    "scheduler.example.org": "a cluster that exists only in the example",
    "chunk_size=20": "the scan on that cluster",
}
if importlib.util.find_spec("xarray") is None:
    _LEFT_OUT["to_xarray"] = "xarray is optional and not installed here"


def _blocks(page):
    """The indented blocks of a page, each a list of lines without the indent."""
    blocks, current = [], []
    for line in (_DOCS / page).read_text(encoding="utf-8").splitlines():
        if line.startswith("    "):
            current.append(line[4:])
        elif line.strip() == "" and current:
            current.append("")
        else:
            if current:
                blocks.append(current)
            current = []
    if current:
        blocks.append(current)
    return blocks


def _command_lines(page):
    lines = []
    for block in _blocks(page):
        for line in block:
            if line.split(" ", 1)[0] in _PROGRAMS:
                lines.append(line)
    return lines


def _run(line, folder):
    words = shlex.split(line, comments=True)
    if "|" in words:  # a pager: the output goes to the test
        words = words[:words.index("|")]
    program = os.environ["CARRIER_SWEEP" if words[0] == "carrier-sweep" else "CARRIER_FIT"]
    return subprocess.run([program, *words[1:]], cwd=folder, capture_output=True, check=False)


def _page_sample():
    """measured-data.md's sample file, as the page shows it."""
    sample = next(b for b in _blocks("measured-data.md") if any(line.startswith("T[K],") for line in b))
    return "\n".join(line for line in sample if line) + "\n"


def _measured_files(folder, carrier_sweep):
    # hall.csv in the sample's columns, with enough temperatures for three parameters.
    si = carriersim.solve(np.arange(40.0, 400.0, 10.0), Ed1=45, Nd1=1e16, Na1=1e14, mobility="scattering")
    header = next(line for line in _page_sample().splitlines() if line.startswith("T[K],"))
    (folder / "hall.csv").write_text(header + "\n" + "".join(
        f"{T!r},{n!r},{RH!r},{rho!r},{mu!r},{0.02 * abs(RH)!r},0.5\n"
        for T, n, RH, rho, mu in zip(si.T_K, si.n_cm3, si.RH_cm3C, si.rho_Ohmcm, si.mu_H_cm2Vs)))
    (folder / "sample.csv").write_text(_page_sample())
    carrier_sweep("-o", os.fspath(folder / "old.dat"))
    boron = carriersim.solve(np.arange(40.0, 400.0, 10.0), Ea1=45, Na1=1.8e18)
    (folder / "boron.csv").write_text(
        "T[K],p[cm^-3]\n" + "".join(f"{T!r},{p!r}\n" for T, p in zip(boron.T_K, boron.p_cm3)))
    ge = carriersim.solve(np.arange(80.0, 400.0, 10.0), material="Ge", Ea1=10, Na1=2e13, mobility="scattering")
    (folder / "ge.csv").write_text(
        "T[K],RH[cm^3/C],rho[Ohm cm]\n" + "".join(f"{T!r},{RH!r},{rho!r}\n"
                                                 for T, RH, rho in zip(ge.T_K, ge.RH_cm3C, ge.rho_Ohmcm)))


@pytest.mark.parametrize("page", ["install.md", "measured-data.md", "model.md", "python.md", "solver.md",
                                  "window.md"])
def test_every_command_line_of_a_page_runs(page, tmp_path, carrier_sweep):
    if "CARRIER_FIT" not in os.environ:
        pytest.fail("CARRIER_FIT must name the carrier-fit program (ctest sets it)")
    _measured_files(tmp_path, carrier_sweep)
    lines = _command_lines(page)
    if page == "measured-data.md":  # the page's own sample file reads as it says
        lines.append("carrier-fit sample.csv --fit Nd1")
    for line in lines:
        done = _run(line, tmp_path)
        # carrier-fit's 1 is a fit that says what it could not determine: an answer, not a fault.
        allowed = (0, 1) if line.startswith("carrier-fit") else (0,)
        assert done.returncode in allowed, f"{page}: {line}\n{done.stderr.decode()}"


def test_the_pages_have_command_lines_to_run():
    assert len(_command_lines("measured-data.md")) == 4
    assert len(_command_lines("model.md")) >= 3 and len(_command_lines("window.md")) >= 6


def _python_blocks():
    return [b for b in _blocks("python.md") if any(re.match(r"(import carriersim|grid = )", line) for line in b)]


def test_every_python_block_of_the_python_page_runs(tmp_path, monkeypatch):
    blocks = _python_blocks()
    assert len(blocks) == 2
    # What the blocks take as the reader's own: a Hall measurement and densities.
    ge = carriersim.solve(np.arange(80.0, 400.0, 20.0), material="Ge", Ea1=10, Na1=2e13, mobility="scattering")
    n = carriersim.solve(np.arange(40.0, 400.0, 20.0), Ed1=45, Nd1=1e16)
    p = carriersim.solve(np.arange(40.0, 400.0, 20.0), Ea1=45, Na1=1e17)
    names = {"T": ge.T_K, "RH": ge.RH_cm3C, "rho": ge.rho_Ohmcm, "s": 0.02 * np.abs(ge.RH_cm3C),
             "n_measured": n.n_cm3, "p_measured": p.p_cm3}
    monkeypatch.chdir(tmp_path)
    left_out = []
    page = {**names, "n_T": n.T_K, "p_T": p.T_K}  # one page: a block goes on from the one before
    for block in blocks:
        kept = []
        for line in block:
            reason = next((why for what, why in _LEFT_OUT.items() if what in line), None)
            if reason:
                left_out.append(line.strip())
            else:
                kept.append(line)
        source = "\n".join(kept)
        # The measured densities stand for the sweep's temperatures where a line fits them.
        source = source.replace("carriersim.fit(T, n=", "carriersim.fit(n_T, n=").replace(
            "carriersim.fit(T, p=", "carriersim.fit(p_T, p=")
        exec(compile(source, "docs/python.md", "exec"), page)
    assert any("example.org" in line for line in left_out)
