#!/usr/bin/python3
"""A map of the freeze-out temperature over donor energy and density.

For every (Ed1, Nd1) of a grid, carriersim.scan runs a sweep and finds where n
reaches half the donor density; the map shows that temperature. Runs on the
local cores, or on a Dask cluster:

    /usr/bin/python3 freeze_out_map.py -o map.png
    /usr/bin/python3 freeze_out_map.py -o map.png --scheduler tcp://host:8786
"""

import argparse

import matplotlib

matplotlib.use("Agg")
import matplotlib.pyplot as plt  # noqa: E402
import numpy as np  # noqa: E402

import carriersim  # noqa: E402


def main():
    parser = argparse.ArgumentParser(description=__doc__, formatter_class=argparse.RawDescriptionHelpFormatter)
    parser.add_argument("-o", "--output", default="freeze_out_map.png", help="the picture to write (PNG, SVG, PDF)")
    parser.add_argument("--energies", type=int, default=12, help="donor energies from 20 to 160 meV")
    parser.add_argument("--densities", type=int, default=12, help="donor densities from 1e14 to 1e18 cm^-3")
    parser.add_argument("--scheduler", help="a Dask scheduler's address; the local cores without it")
    parser.add_argument("--Te", type=float, default=700, help="the sweep's last temperature, K")
    args = parser.parse_args()

    energies = np.linspace(20, 160, args.energies)
    densities = np.logspace(14, 18, args.densities)
    grid = {"Ed1": energies, "Nd1": densities, "Te": [args.Te]}
    client = None
    if args.scheduler:
        from dask.distributed import Client

        client = Client(args.scheduler)
    table = carriersim.scan(grid, client=client)

    freeze_out = table.pivot(index="Nd1", columns="Ed1", values="T_half_net_doping_K")
    fig, ax = plt.subplots(figsize=(6, 4.5), layout="constrained")
    mesh = ax.pcolormesh(freeze_out.columns, freeze_out.index, freeze_out.values, shading="nearest", cmap="viridis")
    ax.set_yscale("log")
    ax.set_xlabel("Ed1 (meV below Ec)")
    ax.set_ylabel("Nd1 (cm$^{-3}$)")
    ax.set_title("Temperature where n = Nd1 / 2 (silicon, Boltzmann)")
    fig.colorbar(mesh, ax=ax, label="T (K)")
    fig.savefig(args.output, dpi=150)
    print(f"{args.output}: {len(table)} sweeps")


if __name__ == "__main__":
    main()
