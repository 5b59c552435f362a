"""The example script draws its map."""

import os
import subprocess
import sys

import matplotlib.image


def test_the_freeze_out_map_is_drawn(tmp_path):
    picture = tmp_path / "map.png"
    script = os.path.join(os.environ["CARRIER_EXAMPLES"], "freeze_out_map.py")
    done = subprocess.run([sys.executable, script, "-o", str(picture), "--energies", "3", "--densities", "3",
                           "--Te", "300"], capture_output=True, text=True, check=False)
    assert done.returncode == 0, done.stderr
    assert done.stdout.strip() == f"{picture}: 9 sweeps"
    pixels = matplotlib.image.imread(picture)
    assert pixels.shape[0] > 400 and pixels.shape[1] > 600
    # a drawn map, not an empty canvas: many distinct colours
    assert len({tuple(p) for p in pixels.reshape(-1, pixels.shape[-1])[::97]}) > 20
