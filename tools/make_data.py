#!/usr/bin/env python3
"""Writes the game's data files: the terrain height map and the six sky-box
faces. Everything is computed with integers and written with uncompressed
encodings, so the output is byte-identical on every machine.

Usage: tools/make_data.py [OUTPUT_FOLDER]   (default: data/ beside tools/)
"""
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


# 5 by 7 glyphs for the face labels.
GLYPHS = {
    "+": ["00000", "00100", "00100", "11111", "00100", "00100", "00000"],
    "-": ["00000", "00000", "00000", "11111", "00000", "00000", "00000"],
    "X": ["10001", "10001", "01010", "00100", "01010", "10001", "10001"],
    "Y": ["10001", "10001", "01010", "00100", "00100", "00100", "00100"],
    "Z": ["11111", "00001", "00010", "00100", "01000", "10000", "11111"],
}

FACE_SIZE = 128
# File suffix, label, colour at the top, colour at the bottom, and whether the
# picture is stored mirrored: the cube maps the four side faces so that, seen
# from inside, their texture runs right to left.
FACES = [
    ("PosX", "+X", (230, 150, 90), (250, 210, 160), True),
    ("PosY", "+Y", (40, 80, 170), (70, 120, 200), False),
    ("PosZ", "+Z", (60, 130, 210), (170, 210, 240), True),
    ("NegX", "-X", (120, 70, 170), (200, 160, 220), True),
    ("NegY", "-Y", (70, 60, 40), (90, 80, 60), False),
    ("NegZ", "-Z", (40, 150, 130), (160, 220, 200), True),
]


def sky_face(label, top, bottom, mirrored):
    size = FACE_SIZE
    scale = 2
    text_width = (len(label) * 6 - 1) * scale
    text_x, text_y = (size - text_width) // 2, size // 2 - 14

    def pixel(x, y):
        colour = tuple(t + (b - t) * y // (size - 1) for t, b in zip(top, bottom))
        # The label in the middle.
        gx, gy = (x - text_x) // scale, (y - text_y) // scale
        if 0 <= gy < 7 and x >= text_x and gx < len(label) * 6:
            index, column = divmod(gx, 6)
            if column < 5 and GLYPHS[label[index]][gy][column] == "1":
                return (255, 255, 255)
        # Orientation marks: a triangle pointing up at the top edge, a square
        # in the top-left corner.
        if 6 <= y < 22 and abs(x - size // 2) <= (y - 6) // 2:
            return (255, 255, 255)
        if 6 <= x < 18 and 6 <= y < 18:
            return (20, 20, 20)
        return colour

    if mirrored:
        return bmp(size, size, lambda x, y: pixel(size - 1 - x, y))
    return bmp(size, size, pixel)


def files():
    """Every data file: relative path and contents."""
    red = height_map()
    rows = [[v for value in row for v in (value, value, value)] for row in red]
    out = [("terrains/level1.png", png(SIZE, SIZE, rows))]
    for suffix, label, top, bottom, mirrored in FACES:
        out.append(("textures/skybox%s.bmp" % suffix, sky_face(label, top, bottom, mirrored)))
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
