#!/usr/bin/env python3
"""Writes the game's data files: the terrain height map, the six sky-box
faces, and the four models with their textures and vertex caches
(tools/game_models.py). Everything is computed with integers or correctly
rounded arithmetic and written with uncompressed or run-length encodings, so
the output is byte-identical on every machine.

Usage: tools/make_data.py [OUTPUT_FOLDER]   (default: data/ beside tools/)
"""
import math
import os
import struct
import sys
import zlib

import game_models

SIZE = 257             # odd, so the drawn grid and the height lookup agree
HALF = SIZE // 2       # world (0, 0) is grid (HALF, HALF)

GROUND = 100           # red value of open ground: height 8 * (100/255 - 0.5) = -0.86
WALL = 220             # above 140: a wall
RIM = 5                # wall thickness round the edge

# World (x, z) places that must be open ground: the player's start, the
# ghosts' starts and the landmark.
OPEN_PLACES = [(0, 0), (5, 50), (100, -89), (-70, -29), (-68, 40)]
OPEN_RADIUS = 9

# Hills and hollows: world centre, radius, change of the red value at the centre.
BUMPS = [
    (40, 10, 30, 38), (-30, -60, 26, 36), (60, -40, 22, -60), (-90, 70, 28, 34),
    (-20, 90, 24, -70), (90, 60, 30, 30), (-100, -100, 20, -50), (20, -110, 18, 30),
    (-45, 5, 14, 26), (110, 10, 16, -40),
]

# Interior walls: world start and end points of straight segments, 2 units thick.
WALLS = [
    ((-40, -20), (-40, 25)), ((20, 70), (70, 70)), ((30, -70), (75, -95)),
    ((-110, 20), (-85, 20)), ((85, -20), (85, 25)),
]

# Slopes: ramps whose red value runs from one end to the other across a band.
SLOPES = [
    # x range, z range, red value at the low-x side, at the high-x side
    ((-20, 30), (-100, -80), 30, 135),
    ((45, 100), (95, 115), 135, 25),
]


def height_map():
    """Red values of the height map, row by row (row = z, column = x)."""
    red = [[GROUND] * SIZE for _ in range(SIZE)]
    for row in range(SIZE):
        for col in range(SIZE):
            x, z = col - HALF, row - HALF
            value = GROUND
            for bx, bz, radius, amount in BUMPS:
                d2 = (x - bx) ** 2 + (z - bz) ** 2
                if d2 < radius * radius:
                    value += amount * (radius * radius - d2) // (radius * radius)
            for (x0, x1), (z0, z1), low, high in SLOPES:
                if x0 <= x <= x1 and z0 <= z <= z1:
                    value = low + (high - low) * (x - x0) // (x1 - x0)
            red[row][col] = max(0, min(140, value))
    for (ax, az), (bx, bz) in WALLS:
        steps = max(abs(bx - ax), abs(bz - az))
        for i in range(steps + 1):
            x = ax + (bx - ax) * i // steps
            z = az + (bz - az) * i // steps
            for dz in (-1, 0, 1):
                for dx in (-1, 0, 1):
                    red[z + dz + HALF][x + dx + HALF] = WALL
    for row in range(SIZE):
        for col in range(SIZE):
            if min(row, col, SIZE - 1 - row, SIZE - 1 - col) < RIM:
                red[row][col] = WALL
    for ox, oz in OPEN_PLACES:
        for row in range(SIZE):
            for col in range(SIZE):
                if (col - HALF - ox) ** 2 + (row - HALF - oz) ** 2 <= OPEN_RADIUS ** 2:
                    red[row][col] = GROUND
    return red


def png(width, height, rows):
    """An 8-bit RGB PNG whose image data uses stored (uncompressed) deflate blocks."""
    raw = b"".join(b"\x00" + bytes(row) for row in rows)
    body = bytearray(b"\x78\x01")
    for start in range(0, len(raw), 65535):
        block = raw[start:start + 65535]
        final = 1 if start + 65535 >= len(raw) else 0
        body += struct.pack("<BHH", final, len(block), len(block) ^ 0xFFFF) + block
    body += struct.pack(">I", zlib.adler32(raw))

    def chunk(kind, data):
        return struct.pack(">I", len(data)) + kind + data + struct.pack(">I", zlib.crc32(kind + data))

    header = struct.pack(">IIBBBBB", width, height, 8, 2, 0, 0, 0)
    return b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", header) + chunk(b"IDAT", bytes(body)) + chunk(b"IEND", b"")


def bmp(width, height, pixel):
    """A 24-bit BMP; pixel(x, y) gives (r, g, b) with y = 0 at the top."""
    stride = (width * 3 + 3) & ~3
    data = bytearray()
    for y in range(height - 1, -1, -1):   # BMP rows run bottom-up
        line = bytearray()
        for x in range(width):
            r, g, b = pixel(x, y)
            line += bytes((b, g, r))
        data += line + b"\x00" * (stride - len(line))
    info = struct.pack("<IiiHHIIiiII", 40, width, height, 1, 24, 0, len(data), 2835, 2835, 0, 0)
    header = struct.pack("<2sIHHI", b"BM", 14 + len(info) + len(data), 0, 0, 14 + len(info))
    return header + info + bytes(data)


FACE_SIZE = 128
# Where each face's texture corners sit on the sky cube, as the sky box draws
# them: (s, t) and the corner in half edges. t = 0 is the picture's bottom
# row (the first row a BMP stores), s = 0 its left column.
FACES = [
    ("PosX", [((0, 0), (1, -1, 1)), ((0, 1), (1, 1, 1)), ((1, 1), (1, 1, -1)), ((1, 0), (1, -1, -1))]),
    ("PosY", [((0, 1), (1, 1, -1)), ((1, 1), (1, 1, 1)), ((1, 0), (-1, 1, 1)), ((0, 0), (-1, 1, -1))]),
    ("PosZ", [((0, 1), (-1, 1, 1)), ((1, 1), (1, 1, 1)), ((1, 0), (1, -1, 1)), ((0, 0), (-1, -1, 1))]),
    ("NegX", [((0, 1), (-1, 1, -1)), ((1, 1), (-1, 1, 1)), ((1, 0), (-1, -1, 1)), ((0, 0), (-1, -1, -1))]),
    ("NegY", [((1, 0), (1, -1, -1)), ((0, 0), (-1, -1, -1)), ((0, 1), (-1, -1, 1)), ((1, 1), (1, -1, 1))]),
    ("NegZ", [((0, 0), (1, -1, -1)), ((0, 1), (1, 1, -1)), ((1, 1), (-1, 1, -1)), ((1, 0), (-1, -1, -1))]),
]

ZENITH = (38, 84, 170)
HORIZON = (196, 216, 236)
EARTH = (92, 100, 66)
CLOUD = (246, 247, 250)


def face_point(corners, s, t):
    """The point of a face at texture coordinates (s, t), in half edges."""
    point = [0.0, 0.0, 0.0]
    for (cs, ct), corner in corners:
        weight = (s if cs else 1 - s) * (t if ct else 1 - t)
        for i in range(3):
            point[i] += corner[i] * weight
    return point


def lattice(x, y):
    """A value 0..1 at an integer lattice point."""
    h = (x * 374761393 + y * 668265263) & 0xFFFFFFFF
    h = ((h ^ (h >> 13)) * 1274126177) & 0xFFFFFFFF
    return ((h ^ (h >> 16)) & 0xFFFF) / 65535.0


def value_noise(x, y):
    """Smoothly interpolated lattice noise, 0..1."""
    ix, iy = int(x // 1), int(y // 1)
    fx, fy = x - ix, y - iy
    fx, fy = fx * fx * (3 - 2 * fx), fy * fy * (3 - 2 * fy)
    top = lattice(ix, iy) * (1 - fx) + lattice(ix + 1, iy) * fx
    bottom = lattice(ix, iy + 1) * (1 - fx) + lattice(ix + 1, iy + 1) * fx
    return top * (1 - fy) + bottom * fy


def mix(a, b, f):
    return tuple(x + (y - x) * f for x, y in zip(a, b))


def sky_colour(direction):
    """The sky seen along a direction: a gradient from a light horizon to a
    deep blue zenith with soft clouds above, and hazy ground below. A
    function of the direction alone, so the faces meet without seams."""
    x, y, z = direction
    length = math.sqrt(x * x + y * y + z * z)
    elevation = y / length
    if elevation < 0:
        colour = mix(HORIZON, EARTH, min(1.0, -elevation * 5))
    else:
        colour = mix(HORIZON, ZENITH, math.sqrt(elevation))
        # Clouds lie on a plane above: far ones crowd towards the horizon.
        u, v = 2 * x / (y + 0.25 * length), 2 * z / (y + 0.25 * length)
        density = (value_noise(u + 11, v + 7) * 0.6 + value_noise(2 * u + 3, 2 * v + 5) * 0.3 +
                   value_noise(4 * u + 1, 4 * v + 9) * 0.1)
        cover = min(1.0, max(0.0, (density - 0.5) * 3.5)) * min(1.0, elevation * 8)
        colour = mix(colour, CLOUD, cover * 0.85)
    return tuple(int(c + 0.5) for c in colour)


def sky_face(corners):
    # Edge texels lie on the cube's edges, so neighbouring faces share them.
    last = FACE_SIZE - 1
    return bmp(FACE_SIZE, FACE_SIZE, lambda x, y: sky_colour(face_point(corners, x / last, 1 - y / last)))


def files():
    """Every data file: relative path and contents."""
    red = height_map()
    rows = [[v for value in row for v in (value, value, value)] for row in red]
    out = [("terrains/level1.png", png(SIZE, SIZE, rows))]
    for suffix, corners in FACES:
        out.append(("textures/skybox%s.bmp" % suffix, sky_face(corners)))
    return out + game_models.files()


def main():
    folder = sys.argv[1] if len(sys.argv) > 1 else os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "data")
    for path, data in files():
        target = os.path.join(folder, path)
        os.makedirs(os.path.dirname(target), exist_ok=True)
        with open(target, "wb") as f:
            f.write(data)


if __name__ == "__main__":
    main()
