#!/usr/bin/env python3
"""Reads Google Benchmark's JSON output and prints, for each case, the time per
operation at its two sizes and the growth ratio of the whole run's time.

A case is named "Name/size"; the two sizes of one case are ten times apart.
The growth ratio compares the time of one whole operation at the large size
with the small size: 10x the work should take at most 15x the time."""
import json
import sys
from collections import defaultdict

GROWTH_LIMIT = 15.0


def main(path):
    with open(path) as f:
        runs = json.load(f)["benchmarks"]
    cases = defaultdict(dict)
    for run in runs:
        if run.get("run_type") == "aggregate":
            continue
        name, _, size = run["name"].partition("/")
        size = size.split("/")[0]
        if not size.isdigit():
            continue
        scale = {"ns": 1e-9, "us": 1e-6, "ms": 1e-3, "s": 1.0}[run.get("time_unit", "ns")]
        cases[name][int(size)] = run["real_time"] * scale
    missed = 0
    print(f"{'case':48} {'small':>10} {'time':>12} {'large':>10} {'time':>12} {'growth':>8}")
    for name in sorted(cases):
        sizes = sorted(cases[name])
        if len(sizes) < 2:
            continue
        small, large = sizes[0], sizes[-1]
        ratio = cases[name][large] / cases[name][small] if cases[name][small] > 0 else float("inf")
        verdict = "" if ratio <= GROWTH_LIMIT * (large / small) / 10 else "  over"
        missed += bool(verdict)
        print(f"{name:48} {small:>10} {cases[name][small]:>11.6f}s {large:>10} "
              f"{cases[name][large]:>11.6f}s {ratio:>7.1f}x{verdict}")
    print(f"{len(cases) - missed} within the growth limit, {missed} over")
    return 1 if missed else 0


if __name__ == "__main__":
    sys.exit(main(sys.argv[1]))
