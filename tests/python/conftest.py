import os
import subprocess

import pytest

# The module and the programs speak the locale's language; these tests read English.
for _name in ("LC_ALL", "LC_MESSAGES", "LANG"):
    os.environ.pop(_name, None)
os.environ["LC_ALL"] = "C.UTF-8"


@pytest.fixture(scope="session")
def carrier_sweep():
    """Runs the batch program built alongside the module; returns its standard output."""
    program = os.environ.get("CARRIER_SWEEP")
    if not program:
        pytest.fail("CARRIER_SWEEP must name the carrier-sweep program (ctest sets it)")

    def run(*arguments, check=True):
        done = subprocess.run([program, *arguments], capture_output=True, check=False)
        if check and done.returncode != 0:
            raise AssertionError(f"carrier-sweep {' '.join(arguments)}: {done.stderr.decode()}")
        return done

    return run
