#!/usr/bin/env python3
"""Writes small seed inputs for the fuzz targets that the FBX fixtures do not
cover: chunked cache data files ("cache/"), cache descriptions
("description/"), both together as one input ("chunkedcache/": two bytes of
description length, little endian, the description, the data file) and TGA
images ("tga/"), straight from the byte layouts. Everything is deterministic.

Usage: tools/make_fuzz_seeds.py OUTPUT_FOLDER
"""
import os
import struct
import sys

from format_bytes import CACHE_ROOT_A, CACHE_ROOT_B


# ---------------------------------------------------------------- cache files
def chunk(tag, data):
    """An IFF chunk: tag, big-endian size, data padded to four bytes."""
    out = tag.encode() + struct.pack(">I", len(data)) + data
    return out + bytes(-len(out) % 4)


def group(kind, chunks):
    body = kind.encode() + b"".join(chunks)
    return b"FOR4" + struct.pack(">I", len(body)) + body


def text(value):
    return value.encode() + b"\0"


def int32(value):
    return struct.pack(">i", value)


def header(start, end):
    return group("CACH", [chunk("VRSN", text("0.1")), chunk("STIM", int32(start)), chunk("ETIM", int32(end))])


def channel(name, kind, values):
    """A channel's name, count and samples; values are vectors for the
    vector kinds and plain numbers for "DBLA"."""
    if kind == "DBLA":
        data = b"".join(struct.pack(">d", v) for v in values)
    else:
        code = ">d" if kind == "DVCA" else ">f"
        data = b"".join(struct.pack(code, c) for v in values for c in v)
    return [chunk("CHNM", text(name)), chunk("SIZE", int32(len(values))), chunk(kind, data)]


def channel_group(time, channels):
    parts = [chunk("TIME", int32(time))]
    for c in channels:
        parts += c
    return group("MYCH", parts)


def cache_seeds():
    points = [(1.0, 2.0, 0.5), (-1.0, 0.25, 3.0)]
    yield "one_file.mc", header(250, 750) + b"".join(
        channel_group(t, [channel("skin", "DVCA", points), channel("cloth", "FVCA", points),
                          channel("weights", "DBLA", [0.5, 1.0])])
        for t in (250, 500, 750))
    yield "one_frame.mc", header(500, 500) + channel_group(500, [channel("skin", "FVCA", points)])
    yield "extra.mc", header(0, 250) + group("MYCH", [
        chunk("TIME", int32(0)), chunk("XTRA", b"\1\2\3"), chunk("CHNM", text("a")), chunk("SIZE", int32(1)),
        chunk("DVCA", struct.pack(">3d", 1, 2, 3)), chunk("INT3", int32(-7))])


# ---------------------------------------------------------- cache descriptions
def description(cache_type, channels, extras=(), time_range=True):
    root = CACHE_ROOT_A.decode("ascii")
    lines = ['<?xml version="1.0"?>', "<%s>" % root,
             '  <cacheType Type="%s" Format="mcc"/>' % cache_type]
    if time_range:
        lines.append('  <time Range="250-750"/>')
    lines.append('  <cacheTimePerFrame TimePerFrame="250"/>')
    lines.append('  <cacheVersion Version="2.0"/>')
    lines += ["  <extra>%s</extra>" % e for e in extras]
    lines.append("  <Channels>")
    for i, (name, kind, sampling) in enumerate(channels):
        lines.append('    <channel%d ChannelName="%s" ChannelType="%s" ChannelInterpretation="positions" '
                     'SamplingType="%s" SamplingRate="250" StartTime="250" EndTime="750"/>' % (i, name, kind, sampling))
    lines.append("  </Channels>")
    lines.append("</%s>" % root)
    return ("\n".join(lines) + "\n").encode()


def description_seeds():
    yield "one_file.xml", description("OneFile", [("skin", "DoubleVectorArray", "Regular"),
                                                  ("cloth", "FloatVectorArray", "Irregular")],
                                      ["cache writer 2.0", "scene.kvs"])
    yield "per_frame.xml", description("OneFilePerFrame", [("weights", "DoubleArray", "Regular")], time_range=False)
    yield "old_root.xml", description("OneFile", [("p", "Int32Array", "Regular")]).replace(
        CACHE_ROOT_A, CACHE_ROOT_B)


# ------------------------------------------------------------------ TGA images
def tga(image_type, width, height, depth, pixels, descriptor=0, color_map=None, map_depth=0,
        ident=b"", footer=False):
    """A TGA file: the 18-byte header, identification, colour map, pixels and
    optionally the version 2 footer."""
    map_entries = 0 if color_map is None else len(color_map) // (map_depth // 8)
    head = struct.pack("<BBBHHBHHHHBB", len(ident), 0 if color_map is None else 1, image_type,
                       0, map_entries, map_depth, 0, 0, width, height, depth, descriptor)
    out = head + ident + (color_map or b"") + pixels
    if footer:
        out += struct.pack("<II", 0, 0) + b"TRUEVISION-XFILE.\0"
    return out


def run_length(pixels, size):
    """Run-length packets: a run for repeated pixels, raw packets otherwise."""
    items = [pixels[i:i + size] for i in range(0, len(pixels), size)]
    out, i = b"", 0
    while i < len(items):
        run = 1
        while i + run < len(items) and run < 128 and items[i + run] == items[i]:
            run += 1
        if run > 1:
            out += bytes([0x80 | (run - 1)]) + items[i]
            i += run
        else:
            raw = 1
            while i + raw < len(items) and raw < 128 and items[i + raw] != items[i + raw - 1]:
                raw += 1
            out += bytes([raw - 1]) + b"".join(items[i:i + raw])
            i += raw
    return out


def tga_seeds():
    bgr = bytes([0, 0, 255, 0, 255, 0, 255, 0, 0, 255, 255, 255] * 2)
    bgra = bytes([0, 0, 255, 255, 0, 255, 0, 128, 255, 0, 0, 0, 9, 9, 9, 255] * 2)
    grey = bytes([0, 64, 128, 255, 255, 255, 1, 2])
    indices = bytes([0, 1, 2, 1, 0, 2, 2, 2])
    palette = bytes([0, 0, 255, 0, 255, 0, 255, 0, 0])
    yield "true_24.tga", tga(2, 4, 2, 24, bgr)
    yield "true_32_top.tga", tga(2, 4, 2, 32, bgra, descriptor=0x28, ident=b"seed", footer=True)
    yield "true_16.tga", tga(2, 2, 2, 16, bytes([0x1F, 0x80, 0xE0, 0x83, 0x00, 0xFC, 0xFF, 0xFF]))
    yield "grey.tga", tga(3, 4, 2, 8, grey)
    yield "mapped.tga", tga(1, 4, 2, 8, indices, color_map=palette, map_depth=24)
    yield "rle_24.tga", tga(10, 4, 2, 24, run_length(bgr, 3))
    yield "rle_32_right.tga", tga(10, 4, 2, 32, run_length(bgra, 4), descriptor=0x18, footer=True)
    yield "rle_grey.tga", tga(11, 4, 2, 8, run_length(grey, 1))
    yield "rle_mapped.tga", tga(9, 4, 2, 8, run_length(indices, 1), color_map=palette, map_depth=24)


def chunked_cache_seeds():
    caches = dict(cache_seeds())
    for name, xml in description_seeds():
        for cache in ("one_file.mc", "extra.mc"):
            seed = struct.pack("<H", len(xml)) + xml + caches[cache]
            yield name[:-4] + "_" + cache[:-3] + ".bin", seed


def main():
    if len(sys.argv) != 2:
        sys.exit(__doc__)
    for folder, seeds in (("cache", cache_seeds()), ("description", description_seeds()),
                          ("chunkedcache", chunked_cache_seeds()), ("tga", tga_seeds())):
        path = os.path.join(sys.argv[1], folder)
        os.makedirs(path, exist_ok=True)
        for name, data in seeds:
            with open(os.path.join(path, name), "wb") as out:
                out.write(data)


if __name__ == "__main__":
    main()
