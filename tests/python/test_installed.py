"""cmake --install puts a package that imports and computes away from the build folder."""

import os
import subprocess
import sys


def test_the_installed_package_imports_and_sweeps(tmp_path):
    prefix = tmp_path / "prefix"
    subprocess.run([os.environ["CMAKE_COMMAND"], "--install", os.environ["CARRIER_BUILD_DIR"], "--prefix",
                    str(prefix)], check=True, capture_output=True)
    site = prefix / os.environ["CARRIER_PYTHON_INSTALL_DIR"]
    assert sorted(p.name for p in (site / "carriersim").iterdir() if p.suffix == ".py") == [
        "__init__.py", "_results.py", "scan.py"]
    env = {k: v for k, v in os.environ.items() if k != "PYTHONPATH"}
    env["PYTHONPATH"] = str(site)
    done = subprocess.run(
        [sys.executable, "-c", "import carriersim; r = carriersim.sweep(Te=20); print(carriersim.__file__, len(r))"],
        cwd=tmp_path, env=env, capture_output=True, text=True, check=True)
    installed_file, count = done.stdout.split()
    assert installed_file == str(site / "carriersim" / "__init__.py")
    assert int(count) == 101
