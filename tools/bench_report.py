#!/usr/bin/env python3
"""Reads Google Benchmark's JSON output and prints, for each case, the time per
operation at its two sizes and the growth ratio of the whole run's time.
A case run several times counts its fastest run: the machine is shared, and
another program's load only ever adds time.

A case is named "Name/size"; the two sizes of one case are ten times apart.
The growth ratio compares the time of one whole operation at the large size
with the small size: 10x the work should take at most 15x the time, and at
most 12x for the import cases, the hostile shapes and the cases that once grew
with the square. The import cases are listed first with their own figures
and goals."""
import json
import sys
from collections import defaultdict

GROWTH_LIMIT = 15.0
# The import cases' goals: speed by form, peak memory against the file size,
# and a tighter growth for ten times the file.
IMPORT_MB_PER_S = {"Binary": 100.0, "Ascii": 40.0}
IMPORT_PEAK_X_FILE = 8.0
IMPORT_GROWTH_LIMIT = 12.0
# Cases built from hostile shapes (deep or doubly-linked hierarchies, very
# many cache channels, a cache channel of samples far apart) are held to the
# import cases' growth, and so are the cases of other shapes that once grew
# with the square: very many properties on one object, a curve emptied from
# its front, objects destroyed one at a time in creation order (a deep
# hierarchy's shut-down is a Hierarchy case).
TIGHT_GROWTH_PREFIXES = ("Import", "Hierarchy", "CacheDescription", "CacheConvert")
TIGHT_GROWTH_CASES = ("PropertiesOnOneObject", "CurveRemoveFirstKeys", "DestroyInCreationOrder")


def growth_limit(name):
    """The most a case may grow for ten times the work."""
    tight = name.startswith(TIGHT_GROWTH_PREFIXES) or name in TIGHT_GROWTH_CASES
    return IMPORT_GROWTH_LIMIT if tight else GROWTH_LIMIT


def import_report(runs):
    """One line per import run with its figures; the count of missed goals."""
    rows = [r for r in runs if r.get("run_type") != "aggregate" and "MB_per_s" in r]
    if not rows:
        return 0
    missed = 0
    print(f"{'import':34} {'MB':>8} {'s':>8} {'MB/s':>7} {'peak x':>7} {'tokens':>7} {'objects':>7} "
          f"{'conns':>7} {'takes':>7} {'floor':>7}")
    for r in rows:
        name = r["name"].replace("/manual_time", "")
        form = next((f for f in IMPORT_MB_PER_S if f in name), None)
        verdicts = []
        if form and r["MB_per_s"] < IMPORT_MB_PER_S[form]:
            verdicts.append("slow")
        if r["peak_x_file"] > IMPORT_PEAK_X_FILE:
            verdicts.append("memory")
        missed += bool(verdicts)
        print(f"{name:34} {r['bytes'] / 1e6:>8.1f} {r['bytes'] / 1e6 / r['MB_per_s']:>8.3f} {r['MB_per_s']:>7.1f} "
              f"{r['peak_x_file']:>7.2f} {r['tokens_s']:>7.3f} {r['objects_s']:>7.3f} {r['connections_s']:>7.3f} "
              f"{r['takes_s']:>7.3f} {r['floor_s']:>7.3f}  {' '.join(verdicts)}")
    print()
    return missed


def main(path):
    with open(path) as f:
        runs = json.load(f)["benchmarks"]
    missed = import_report(runs)
    cases = defaultdict(dict)
    for run in runs:
        if run.get("run_type") == "aggregate":
            continue
        name, _, size = run["name"].partition("/")
        size = size.split("/")[0]
        if not size.isdigit():
            continue
        scale = {"ns": 1e-9, "us": 1e-6, "ms": 1e-3, "s": 1.0}[run.get("time_unit", "ns")]
        seconds = run["real_time"] * scale
        cases[name][int(size)] = min(seconds, cases[name].get(int(size), seconds))
    print(f"{'case':48} {'small':>10} {'time':>12} {'large':>10} {'time':>12} {'growth':>8}")
    for name in sorted(cases):
        sizes = sorted(cases[name])
        if len(sizes) < 2:
            continue
        small, large = sizes[0], sizes[-1]
        ratio = cases[name][large] / cases[name][small] if cases[name][small] > 0 else float("inf")
        limit = growth_limit(name)
        verdict = "" if ratio <= limit * (large / small) / 10 else "  over"
        missed += bool(verdict)
        print(f"{name:48} {small:>10} {cases[name][small]:>11.6f}s {large:>10} "
              f"{cases[name][large]:>11.6f}s {ratio:>7.1f}x{verdict}")
    print(f"{missed} goals missed")
    return 1 if missed else 0


if __name__ == "__main__":
    sys.exit(main(sys.argv[1]))
