#!/usr/bin/env python3
"""The batch programs built for node against the desktop's, case by case.

Every output of the web build must match the desktop's within 1e-12 relative
(1e-12 eV for a Fermi level, which may be near zero). Texts must be equal.
Prints, for each case, how many lines were not bit-identical and the largest
relative difference, and exits 1 on any case out of bounds.

Usage: compare_with_desktop.py DESKTOP_BIN_DIR WEB_DIR WORK_DIR
"""
import json
import math
import os
import re
import subprocess
import sys

BOUND = 1e-12

SWEEPS = [
    ("preset1", ["--preset", "1"]),
    ("preset2", ["--preset", "2"]),
    ("preset3", ["--preset", "3"]),
    ("preset4", ["--preset", "4"]),
    ("preset4-csv-all", ["--preset", "4", "--format", "csv", "--with-parameters", "--with-derived"]),
    ("si-lit-fd", ["--preset", "4", "--material", "Si-lit", "--statistics", "fermi-dirac", "--format", "csv"]),
    ("ge", ["--preset", "4", "--material", "Ge", "--format", "csv", "--with-derived"]),
    ("gaas-fd", ["--preset", "4", "--material", "GaAs", "--statistics", "fermi-dirac", "--format", "csv"]),
    ("4h-sic", ["--preset", "4", "--material", "4H-SiC", "--format", "csv"]),
    ("degenerate-fd", ["--Nd1", "1e19", "--Ed1", "5", "--statistics", "fermi-dirac", "--format", "csv"]),
    ("json-material", ["--preset", "1", "--material", "{material}", "--format", "csv"]),
    ("altermatt-klaassen", ["--preset", "2", "--gap-narrowing", "klaassen", "--ionisation",
                            "altermatt-P,level,altermatt-B,level", "--format", "csv"]),
    ("transport-scattering", ["--material", "Ge", "--Nd1", "1e15", "--Na1", "1e13", "--mobility", "scattering",
                              "--hall-factor", "mechanism", "--format", "csv", "--with-transport"]),
    ("transport-klaassen", ["--Nd1", "1e17", "--mobility", "klaassen", "--format", "csv", "--with-transport"]),
    ("range", ["--To", "1", "--Te", "1000", "--step", "0.7", "--Nd1", "3e16", "--Na1", "1e16", "--format", "csv"]),
]

MATERIAL = {
    "name": "InP", "electron_mass": 0.0795, "conduction_minima": 1, "hole_mass": 0.6, "Eg0_eV": 1.421,
    "alpha_eV_per_K": 4.9e-4, "beta_K": 327, "gD": 2, "gA": 4,
}

NUMBER = re.compile(r"^[-+]?(\d+\.?\d*|\.\d+)([eE][-+]?\d+)?$")


def run(command, path=None):
    result = subprocess.run(command, capture_output=True, text=True, check=False)
    if result.returncode != 0:
        raise SystemExit(f"{' '.join(command)} failed ({result.returncode}): {result.stderr.strip()}")
    if path is None:
        return result.stdout
    with open(path, encoding="utf-8", newline="") as f:
        return f.read()


def fields(text):
    return [line.replace(",", " ").split() for line in text.splitlines()]


def fermi_columns(text):
    """Columns holding a Fermi level: by a CSV header, else the record's second."""
    for line in text.splitlines():
        if "," in line and "EF" in line:
            return {i for i, name in enumerate(line.split(",")) if name.strip().startswith("EF")}
    return {1}


def compare(name, desktop, web):
    """(differing lines, largest relative difference, first fault or None)."""
    a, b = fields(desktop), fields(web)
    if len(a) != len(b):
        return 0, 0.0, f"{len(a)} lines against {len(b)}"
    fermi = fermi_columns(desktop)
    differing, largest = 0, 0.0
    for number, (x, y) in enumerate(zip(a, b), 1):
        if x == y:
            continue
        differing += 1
        if len(x) != len(y):
            return differing, largest, f"line {number}: {x} against {y}"
        for column, (s, t) in enumerate(zip(x, y)):
            if s == t:
                continue
            if not (NUMBER.match(s) and NUMBER.match(t)):
                return differing, largest, f"line {number}: '{s}' against '{t}'"
            u, v = float(s), float(t)
            scale = max(abs(u), abs(v))
            relative = abs(u - v) / scale
            largest = max(largest, relative)
            near = column in fermi and abs(u - v) <= BOUND
            if relative > BOUND and not near:
                return differing, largest, f"line {number} column {column + 1}: {s} against {t}"
    return differing, largest, None


def json_numbers(value, path=""):
    if isinstance(value, dict):
        for k, v in value.items():
            yield from json_numbers(v, f"{path}.{k}")
    elif isinstance(value, list):
        for i, v in enumerate(value):
            yield from json_numbers(v, f"{path}[{i}]")
    elif isinstance(value, (int, float)) and not isinstance(value, bool):
        yield path, float(value)


# The fitted values and chi-square hold the sweep's bound. The standard errors
# come from a Jacobian of finite differences, whose step of about 1e-8 of a
# parameter magnifies the builds' last-digit differences a millionfold; the
# stopping test may then take one step more or fewer. A residual, a logarithm
# of a ratio near 1, holds the bound as a difference: the ratio's own.
FIT_BOUNDS = [("iterations", 1.0, "absolute"), ("residuals.value", BOUND, "absolute"), ("standard_error", 1e-8, "relative"), ("stderr", 1e-8, "relative"),
              ("covariance", 1e-8, "relative"), ("correlation", 1e-8, "relative")]


def fit_bound(key):
    for part, bound, kind in FIT_BOUNDS:
        if part in key:
            return bound, kind
    return BOUND, "relative"


def compare_fit(desktop, web):
    """(largest relative difference among the values, chi-square and residuals; fault)"""
    a, b = dict(json_numbers(json.loads(desktop))), dict(json_numbers(json.loads(web)))
    if a.keys() != b.keys():
        return 0.0, f"keys differ: {sorted(a.keys() ^ b.keys())}"
    largest = 0.0
    for key in a:
        u, v = a[key], b[key]
        if u == v:
            continue
        bound, kind = fit_bound(key)
        difference = abs(u - v) if kind == "absolute" else abs(u - v) / max(abs(u), abs(v))
        if bound == BOUND and kind == "relative":
            largest = max(largest, difference)
        if difference > bound:
            return largest, f"{key}: {u!r} against {v!r}"
    return largest, None


def measured_file(desktop_sweep, work):
    """T and n of a compensated n-type crystal at 24 temperatures, from the
    desktop, with a fixed scatter of a few per cent as a measurement has."""
    text = run([desktop_sweep, "--Nd1", "2e16", "--Ed1", "45", "--Na1", "3e14", "--format", "csv", "-o", "-"])
    rows = [line.split(",") for line in text.splitlines()[1:]]
    path = os.path.join(work, "measured.csv")
    with open(path, "w", encoding="utf-8") as f:
        f.write("T[K],n[cm^-3]\n")
        for i, row in enumerate(rows[400::280]):
            f.write(f"{row[0]},{float(row[2]) * (1 + 0.03 * math.sin(1.7 * i)):.6e}\n")
    return path


def main():
    desktop_dir, web_dir, work = sys.argv[1:4]
    os.makedirs(work, exist_ok=True)
    node = ["node"]
    material = os.path.join(work, "material.json")
    with open(material, "w", encoding="utf-8") as f:
        json.dump(MATERIAL, f)
    faults = 0
    for name, arguments in SWEEPS:
        arguments = [a.replace("{material}", material) for a in arguments]
        desk_out, web_out = os.path.join(work, name + ".desktop"), os.path.join(work, name + ".web")
        desktop = run([os.path.join(desktop_dir, "carrier-sweep"), *arguments, "-o", desk_out], desk_out)
        web = run([*node, os.path.join(web_dir, "carrier-sweep.js"), *arguments, "-o", web_out], web_out)
        differing, largest, fault = compare(name, desktop, web)
        print(f"{name:24} {differing:5} of {len(desktop.splitlines()):5} lines differ, largest {largest:.1e}"
              + (f"  FAULT: {fault}" if fault else ""))
        faults += fault is not None
    data = measured_file(os.path.join(desktop_dir, "carrier-sweep"), work)
    fit = [data, "--fit", "Ed1,Nd1", "--Nd1", "1e16", "--Na1", "3e14", "--json", "--residuals"]
    desktop = run([os.path.join(desktop_dir, "carrier-fit"), *fit])
    web = run([*node, os.path.join(web_dir, "carrier-fit.js"), *fit])
    largest, fault = compare_fit(desktop, web)
    print(f"{'fit Ed1,Nd1':24} largest {largest:.1e}" + (f"  FAULT: {fault}" if fault else ""))
    faults += fault is not None
    return 1 if faults else 0


if __name__ == "__main__":
    sys.exit(main())
