"""Every parameter of the model's table, from carrier-sweep's option through its
result file into the module and out again: read_result gives the file's model,
write_result gives its bytes back, and sweep() with the Python keyword of the
same name gives the same file. The values are the shared samples the window's
round trip walks too (tests/fixtures/parameter_samples.json)."""
import json
import os
import pathlib

import pytest

import carriersim

_SAMPLES = json.loads((pathlib.Path(__file__).parents[1] / "fixtures" / "parameter_samples.json").read_text())["samples"]
_NAMES = [row[0] for row in carriersim._core.model_parameters()]
_KINDS = {row[0]: row[2] for row in carriersim._core.model_parameters()}


def test_every_parameter_of_the_table_has_a_sample():
    assert sorted(set(_NAMES) - set(_SAMPLES)) == []
    assert sorted(set(_SAMPLES) - set(_NAMES)) == []


@pytest.mark.parametrize("name", _NAMES)
def test_a_parameter_means_the_same_on_the_command_line_in_files_and_in_python(name, tmp_path, carrier_sweep):
    sample = _SAMPLES[name]
    options = list(sample["cli"]) + ([] if "--Te" in sample["cli"] else ["--Te", "40"])
    swept = tmp_path / "cli.dat"
    carrier_sweep(*options, "-o", os.fspath(swept))
    expected = swept.read_bytes()

    read = carriersim.read_result(swept)
    carriersim.write_result(tmp_path / "read.dat", read)
    assert (tmp_path / "read.dat").read_bytes() == expected

    keywords = {k: tuple(v) if k == "hall_factor" and isinstance(v, list) else v for k, v in sample["python"].items()}
    keywords.setdefault("Te", 40)
    swept_here = carriersim.sweep(**keywords)
    carriersim.write_result(tmp_path / "python.dat", swept_here)
    assert (tmp_path / "python.dat").read_bytes() == expected
    assert swept_here.model.summary == read.model.summary
    if _KINDS[name] == "transport":  # the model says which lattice mobility the transport took
        assert getattr(read.model, name) == sample["python"][name]
        assert f"{name} {sample['python'][name]:g}" in carriersim._results._model_attributes(read.model)["model"]
