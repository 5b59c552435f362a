"""Result files through the module: the window's checks, messages and bytes."""

import os
import stat

import numpy as np
import pytest

import carriersim


def window_message(one_line):
    """carrier-sweep --check prints the window's message on one line,
    "sentence. (detail; detail)"; the window shows the detail lines below it."""
    sentence, _, details = one_line.rstrip("\n").partition(" (")
    assert details.endswith(")"), one_line
    return "\n".join([sentence] + details[:-1].split("; "))


def header_then(*lines):
    return ("6901\r\n39\r\n0\r\n0\r\n0\r\n1E16\r\n0\r\n0\r\n0\r\n" + "".join(lines)).encode()


REFUSED = {
    "empty.dat": b"",
    "letters_in_header.dat": b"6901\r\n39\r\nabc\r\n",
    "records_end_early.dat": header_then("10  1.1  2  0  \r\n\r\n"),
    "bad_trailer.dat": b"1\r\n39\r\n0\r\n0\r\n0\r\n1E16\r\n0\r\n0\r\n0\r\n10  1.1  2  0  \r\n\r\n0  0  0  0  \r\n\r\n"
                       b"[carrier-model]\r\nmaterial=Unobtainium\r\n",
}


@pytest.mark.parametrize("name", sorted(REFUSED) + ["folder", "fifo"])
def test_a_refused_file_raises_the_windows_message(name, tmp_path, carrier_sweep):
    path = tmp_path / name
    if name == "folder":
        path.mkdir()
    elif name == "fifo":
        os.mkfifo(path)  # must be refused at once, never waited on
    else:
        path.write_bytes(REFUSED[name])
    check = carrier_sweep("--check", str(path), check=False)
    assert check.returncode == 1
    # A folder is the system's refusal; what is in (or behind) a name is the content's.
    with pytest.raises(IsADirectoryError if name == "folder" else ValueError) as raised:
        carriersim.read_result(path)
    text = raised.value.strerror if name == "folder" else str(raised.value)
    assert text == window_message(check.stdout.decode())
    assert f"File: {path}" in text


def test_a_file_reads_back_as_the_window_draws_it_and_writes_back_the_same_bytes(tmp_path, carrier_sweep):
    original = tmp_path / "ge.dat"
    carrier_sweep("--material", "Ge", "--statistics", "fermi-dirac", "--Nd1", "1E15", "--Ed1", "10", "--To", "2",
                  "-o", str(original))
    result = carriersim.read_result(original)
    assert result.material == "Ge" and result.statistics == "fermi-dirac"
    assert result.parameters["Nd1"] == 1e15 and result.parameters["Ed1"] == 10
    # every computed record, none of the file's closing empty record
    assert len(result) == 6981 and result.T[0] == 2 and abs(result.T[-1] - 700) < 1e-9
    assert np.all(result.n_cm3 > 0)
    again = tmp_path / "again.dat"
    carriersim.write_result(again, result)
    assert again.read_bytes() == original.read_bytes()


def test_a_protected_file_is_never_replaced_and_the_failure_says_so(tmp_path):
    target = tmp_path / "kept.dat"
    target.write_bytes(b"precious")
    target.chmod(stat.S_IRUSR)
    with pytest.raises(PermissionError) as raised:
        carriersim.write_result(target, carriersim.sweep(Te=20))
    assert raised.value.filename == str(target)
    assert raised.value.strerror.splitlines() == [
        "The file could not be opened.", f"File: {target}", "Cause: The file is write-protected."]
    assert target.read_bytes() == b"precious"


def test_a_result_longer_than_a_file_holds_is_refused_before_writing(tmp_path):
    long = carriersim.sweep(step=0.05)
    with pytest.raises(ValueError, match="at most 6999 records"):
        carriersim.write_result(tmp_path / "long.dat", long)
    assert not (tmp_path / "long.dat").exists()
