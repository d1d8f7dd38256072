#!/usr/bin/env python3
"""Draws the film grain of the post-process effect into data/textures/grain/.

grain_0..3.png: four 128 px frames of grey grain (a triangular spread around mid grey, so
most texels are near 0.5 and few are extreme), cycled by the effect to animate the grain.
pseudo_noise.png: the full-screen overlay that carries the danger signal when
post-processing is off: dark speckles and blotches on transparency.

Seeded, so a run gives the same files. Only the standard library is used.
Run it again after a change:  scripts/make-grain-textures.py
"""
import json
import os
import random
import struct
import zlib

OUT = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "data", "textures", "grain")


def write_png(path, width, height, rows):
    raw = b"".join(b"\x00" + row for row in rows)

    def chunk(kind, data):
        body = kind + data
        return struct.pack(">I", len(data)) + body + struct.pack(">I", zlib.crc32(body) & 0xFFFFFFFF)

    header = struct.pack(">IIBBBBB", width, height, 8, 6, 0, 0, 0)
    with open(path, "wb") as f:
        f.write(b"\x89PNG\r\n\x1a\n")
        f.write(chunk(b"IHDR", header))
        f.write(chunk(b"IDAT", zlib.compress(raw, 9)))
        f.write(chunk(b"IEND", b""))


def write_side(path, settings):
    with open(path + ".json", "w") as f:
        json.dump(settings, f)
        f.write("\n")


def grain_frame(rng, size):
    rows = []
    for _ in range(size):
        row = bytearray()
        for _ in range(size):
            v = int(round((rng.random() + rng.random()) * 127.5))
            row += bytes((v, v, v, 255))
        rows.append(bytes(row))
    return rows


def pseudo_noise(rng, width, height):
    # Coarse blotches (a few value-noise octaves) under fine speckle, all dark.
    def lattice(cells):
        return [[rng.random() for _ in range(cells + 1)] for _ in range(cells + 1)]

    octaves = [(lattice(c), c, w) for c, w in ((4, 0.5), (12, 0.3), (40, 0.2))]

    def value(x, y):
        total = 0.0
        for grid, cells, weight in octaves:
            gx, gy = x * cells, y * cells
            ix, iy = int(gx), int(gy)
            fx, fy = gx - ix, gy - iy
            fx, fy = fx * fx * (3 - 2 * fx), fy * fy * (3 - 2 * fy)
            a = grid[iy][ix] + (grid[iy][ix + 1] - grid[iy][ix]) * fx
            b = grid[iy + 1][ix] + (grid[iy + 1][ix + 1] - grid[iy + 1][ix]) * fx
            total += (a + (b - a) * fy) * weight
        return total

    rows = []
    for y in range(height):
        row = bytearray()
        for x in range(width):
            blotch = max(0.0, value(x / width, y / height) - 0.35) / 0.65
            speck = rng.random() ** 6
            alpha = min(1.0, 0.5 + blotch * 0.5 + speck * 0.4)
            grey = int(18 + rng.random() * 30)
            row += bytes((grey, grey, int(grey * 0.9), int(alpha * 255)))
        rows.append(bytes(row))
    return rows


def main():
    os.makedirs(OUT, exist_ok=True)
    rng = random.Random(1207)
    for i in range(4):
        path = os.path.join(OUT, "grain_%d.png" % i)
        write_png(path, 128, 128, grain_frame(rng, 128))
        write_side(path, {"filter": "point", "repeat": True})
    path = os.path.join(OUT, "pseudo_noise.png")
    write_png(path, 320, 180, pseudo_noise(rng, 320, 180))
    write_side(path, {"filter": "bilinear", "repeat": False})


if __name__ == "__main__":
    main()
