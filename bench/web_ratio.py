#!/usr/bin/env python3
"""The web build's one-thread sweep against the desktop's, in one run.

Runs one_thread_bench (the desktop build) and one_thread_bench.js (the same
source built for WebAssembly, under node) in turn, ROUNDS times, and prints
each benchmark's times and the ratio web/desktop of their medians. The page is
held to at most 10 times the desktop's one-thread sweep.

Usage: web_ratio.py DESKTOP_BENCH WEB_BENCH_JS [ROUNDS]
"""
import json
import statistics
import subprocess
import sys

ARGS = ["--benchmark_format=json", "--benchmark_min_time=1"]


def run(command):
    out = subprocess.run(command + ARGS, capture_output=True, text=True, check=True).stdout
    return {b["name"]: b["real_time"] for b in json.loads(out)["benchmarks"]}


def main():
    desktop_bench, web_bench = sys.argv[1:3]
    rounds = int(sys.argv[3]) if len(sys.argv) > 3 else 3
    times = {"desktop": {}, "web": {}}
    for _ in range(rounds):
        for side, command in (("desktop", [desktop_bench]), ("web", ["node", web_bench])):
            for name, t in run(command).items():
                times[side].setdefault(name, []).append(t)
    for name in times["desktop"]:
        desk, web = times["desktop"][name], times["web"][name]
        print(f"{name}")
        print(f"  desktop ms: {', '.join(f'{t:.2f}' for t in desk)}")
        print(f"  web ms:     {', '.join(f'{t:.2f}' for t in web)}")
        print(f"  web/desktop (medians): {statistics.median(web) / statistics.median(desk):.2f}")


if __name__ == "__main__":
    main()
