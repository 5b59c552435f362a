import os
import subprocess

import pytest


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
