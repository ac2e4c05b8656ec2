#!/usr/bin/env python3
"""Writes the FBX 6100 binary file of the property-line benchmark: 100 nodes,
each with COUNT user properties of distinct names and no other property line,
so that the file holds 100 x COUNT property lines. The file is the same on
every run. Kept apart from make_bench_fbx.py so that these small files can be
written, and this script changed, without writing the large files again.

Usage: tools/make_props_fbx.py OUTPUT_FOLDER COUNT   (writes props_COUNT_le.fbx)
"""
import os
import sys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import make_bench_fbx as bench  # noqa: E402
import make_fbx_fixtures as fx  # noqa: E402
from make_fbx_fixtures import Field, I, D, S  # noqa: E402

NODES = 100


def line(index):
    """A user property line; the two kinds alternate."""
    if index % 2:
        return ("User%04d" % index, "int", "U", I(index))
    return ("User%04d" % index, "double", "U", D(0.5 * index))


def props_document(count):
    nodes = [Field("Model", [S("Model::" + bench.node_name(i)), S("Null")],
                   [Field("Version", [I(232)]), fx.props(*[line(p) for p in range(count)]),
                    Field("TypeFlags", [S("Null")])]) for i in range(NODES)]
    return [
        fx.definitions([("Model", NODES), ("GlobalSettings", 1)]),
        Field("Objects", [], nodes + [fx.global_settings()]),
        fx.connections([("Model::" + bench.node_name(i), "Model::Scene") for i in range(NODES)]),
    ]


def main(arguments):
    if len(arguments) != 3 or not arguments[2].isdigit() or int(arguments[2]) < 1:
        sys.stderr.write(__doc__)
        return 2
    folder, count = arguments[1], int(arguments[2])
    os.makedirs(folder, exist_ok=True)
    bench.write_binary(os.path.join(folder, "props_%d_le.fbx" % count), props_document(count))
    return 0


if __name__ == "__main__":
    sys.exit(main(sys.argv))
