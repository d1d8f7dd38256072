#!/usr/bin/env python3
"""Draws the inventory icons into data/textures/items/<name>.png and writes the item
records data/Resources/ItemData/<name>.json that point at them.

Each icon is a flat pictogram on a dark rounded tile, 64 x 64 RGBA, drawn from a few
shapes (circles, rings, boxes, polygons, thick lines) at 4x4 samples per pixel. Only the
standard library is used: zlib and struct write the PNG. The output is the same on every
run. Counts and scores are explained in docs/game/items.md.

    scripts/make-item-icons.py
"""
import json
import math
import os
import struct
import zlib

SIZE = 64
SAMPLES = 4  # per axis, per pixel
ROOT = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..")
ICON_DIR = os.path.join(ROOT, "data", "textures", "items")
RECORD_DIR = os.path.join(ROOT, "data", "Resources", "ItemData")

TILE = (38, 36, 44)
EDGE = (92, 88, 104)


# Shapes: functions of (x, y) in tile units, 0..1 from the top left, that tell whether a
# point lies inside.

def circle(cx, cy, r):
    return lambda x, y: (x - cx) ** 2 + (y - cy) ** 2 <= r * r


def ring(cx, cy, r0, r1):
    return lambda x, y: r0 * r0 <= (x - cx) ** 2 + (y - cy) ** 2 <= r1 * r1


def box(x0, y0, x1, y1):
    return lambda x, y: x0 <= x <= x1 and y0 <= y <= y1


def rounded(x0, y0, x1, y1, r):
    def inside(x, y):
        if not (x0 <= x <= x1 and y0 <= y <= y1):
            return False
        cx = min(max(x, x0 + r), x1 - r)
        cy = min(max(y, y0 + r), y1 - r)
        return (x - cx) ** 2 + (y - cy) ** 2 <= r * r
    return inside


def polygon(points):
    def inside(x, y):
        odd = False
        j = len(points) - 1
        for i, (xi, yi) in enumerate(points):
            xj, yj = points[j]
            if (yi > y) != (yj > y) and x < (xj - xi) * (y - yi) / (yj - yi) + xi:
                odd = not odd
            j = i
        return odd
    return inside


def line(x0, y0, x1, y1, width):
    dx, dy = x1 - x0, y1 - y0
    length2 = dx * dx + dy * dy

    def inside(x, y):
        t = 0.0 if length2 == 0 else max(0.0, min(1.0, ((x - x0) * dx + (y - y0) * dy) / length2))
        px, py = x0 + t * dx, y0 + t * dy
        return (x - px) ** 2 + (y - py) ** 2 <= (width / 2) ** 2
    return inside


def polyline(points, width):
    parts = [line(*points[i], *points[i + 1], width) for i in range(len(points) - 1)]
    return lambda x, y: any(p(x, y) for p in parts)


def union(*shapes):
    return lambda x, y: any(s(x, y) for s in shapes)


def minus(a, b):
    return lambda x, y: a(x, y) and not b(x, y)


def rotated(shape, cx, cy, degrees):
    c, s = math.cos(math.radians(degrees)), math.sin(math.radians(degrees))

    def inside(x, y):
        dx, dy = x - cx, y - cy
        return shape(cx + c * dx + s * dy, cy - s * dx + c * dy)
    return inside


def star(cx, cy, r0, r1, points, turn=0.0):
    pts = []
    for i in range(points * 2):
        a = math.radians(turn) + math.pi * i / points
        r = r1 if i % 2 == 0 else r0
        pts.append((cx + r * math.sin(a), cy - r * math.cos(a)))
    return polygon(pts)


# A 3 x 5 digit font for the numbered items.
DIGITS = {
    "0": ["111", "101", "101", "101", "111"], "1": ["010", "110", "010", "010", "111"],
    "2": ["111", "001", "111", "100", "111"], "3": ["111", "001", "111", "001", "111"],
    "4": ["101", "101", "111", "001", "001"], "5": ["111", "100", "111", "001", "111"],
    "6": ["111", "100", "111", "101", "111"], "7": ["111", "001", "010", "010", "010"],
    "8": ["111", "101", "111", "101", "111"], "9": ["111", "101", "111", "001", "111"],
}


def number(text, x0, y0, cell):
    boxes = []
    for k, ch in enumerate(text):
        for row, bits in enumerate(DIGITS[ch]):
            for col, bit in enumerate(bits):
                if bit == "1":
                    bx = x0 + (k * 4 + col) * cell
                    by = y0 + row * cell
                    boxes.append(box(bx, by, bx + cell, by + cell))
    return union(*boxes)


# Colours.
BRASS = (214, 170, 72)
STEEL = (170, 178, 188)
DARK = (58, 58, 64)
RED = (206, 52, 48)
WHITE = (240, 240, 236)
GREEN = (92, 176, 90)
BLUE = (86, 156, 222)
CYAN = (120, 226, 232)
WOOD = (150, 98, 54)
PAPER = (226, 212, 170)
PURPLE = (160, 110, 210)
ORANGE = (236, 140, 40)
BLACK = (22, 22, 26)
STONE = (150, 146, 136)


def key_icon(tag):
    layers = [
        (ring(0.32, 0.40, 0.09, 0.17), BRASS),
        (box(0.46, 0.36, 0.86, 0.44), BRASS),
        (box(0.70, 0.44, 0.75, 0.56), BRASS),
        (box(0.80, 0.44, 0.85, 0.60), BRASS),
    ]
    if tag is not None:
        width = len(tag) * 4 - 1
        cell = 0.045
        x0 = 0.62 - width * cell / 2
        layers.append((rounded(x0 - 0.05, 0.64, x0 + width * cell + 0.05, 0.92, 0.03), PAPER))
        layers.append((number(tag, x0, 0.67, cell), DARK))
    return layers


def gear(cx, cy, r, teeth, color, hole=0.08):
    rim = union(circle(cx, cy, r * 0.78),
                *[rotated(box(cx - r * 0.13, cy - r, cx + r * 0.13, cy - r * 0.6), cx, cy,
                          360.0 * i / teeth) for i in range(teeth)])
    return (minus(rim, circle(cx, cy, hole)), color)


def trap_jaws(color):
    teeth = [polygon([(0.18 + 0.08 * i, 0.52), (0.22 + 0.08 * i, 0.38), (0.26 + 0.08 * i, 0.52)])
             for i in range(8)]
    return [(ring(0.5, 0.58, 0.26, 0.32), color), (union(*teeth), WHITE),
            (box(0.14, 0.56, 0.86, 0.62), color), (circle(0.5, 0.59, 0.06), DARK)]


ICONS = {
    "aclk": [(circle(0.30, 0.26, 0.10), BRASS), (circle(0.70, 0.26, 0.10), BRASS),
             (circle(0.5, 0.55, 0.30), BRASS), (circle(0.5, 0.55, 0.24), WHITE),
             (line(0.5, 0.55, 0.5, 0.38, 0.05), DARK), (line(0.5, 0.55, 0.63, 0.62, 0.05), DARK),
             (line(0.30, 0.80, 0.24, 0.90, 0.05), BRASS), (line(0.70, 0.80, 0.76, 0.90, 0.05), BRASS)],
    "astro": [(ring(0.5, 0.52, 0.30, 0.36), BRASS), (ring(0.5, 0.52, 0.16, 0.20), BRASS),
              (line(0.5, 0.16, 0.5, 0.88, 0.04), BRASS), (line(0.14, 0.52, 0.86, 0.52, 0.04), BRASS),
              (rotated(line(0.22, 0.52, 0.78, 0.52, 0.05), 0.5, 0.52, 35), RED),
              (ring(0.5, 0.10, 0.03, 0.06), BRASS)],
    "bomb": [(circle(0.45, 0.60, 0.28), BLACK), (circle(0.36, 0.52, 0.06), (90, 90, 100)),
             (box(0.56, 0.26, 0.70, 0.36), DARK),
             (polyline([(0.63, 0.26), (0.70, 0.16), (0.78, 0.14)], 0.04), PAPER),
             (star(0.82, 0.12, 0.03, 0.08, 6), ORANGE)],
    "cmp": [(circle(0.5, 0.5, 0.36), STEEL), (circle(0.5, 0.5, 0.30), WHITE),
            (polygon([(0.5, 0.22), (0.57, 0.5), (0.43, 0.5)]), RED),
            (polygon([(0.5, 0.78), (0.57, 0.5), (0.43, 0.5)]), DARK), (circle(0.5, 0.5, 0.04), BRASS)],
    "cstl": [(polygon([(0.5, 0.10), (0.74, 0.36), (0.64, 0.90), (0.36, 0.90), (0.26, 0.36)]), CYAN),
             (polygon([(0.5, 0.10), (0.58, 0.36), (0.5, 0.90), (0.42, 0.36)]), (200, 250, 252)),
             (line(0.26, 0.36, 0.74, 0.36, 0.02), (80, 170, 180))],
    "dnm": [(rounded(0.38, 0.30, 0.62, 0.90, 0.04), RED), (box(0.38, 0.40, 0.62, 0.44), PAPER),
            (box(0.38, 0.76, 0.62, 0.80), PAPER),
            (polyline([(0.5, 0.30), (0.56, 0.20), (0.66, 0.16)], 0.035), PAPER),
            (star(0.70, 0.13, 0.03, 0.07, 5), ORANGE)],
    "ext": [(rounded(0.34, 0.30, 0.66, 0.92, 0.10), RED), (box(0.44, 0.18, 0.56, 0.30), DARK),
            (polyline([(0.56, 0.22), (0.76, 0.22), (0.80, 0.34)], 0.05), DARK),
            (box(0.36, 0.50, 0.64, 0.62), WHITE)],
    "flk": [(polygon([(0.42, 0.16), (0.58, 0.16), (0.58, 0.40), (0.82, 0.86), (0.18, 0.86),
                      (0.42, 0.40)]), (200, 220, 230)),
            (polygon([(0.31, 0.62), (0.69, 0.62), (0.82, 0.86), (0.18, 0.86)]), GREEN),
            (box(0.40, 0.10, 0.60, 0.18), WOOD)],
    "fa": [(rounded(0.14, 0.24, 0.86, 0.84, 0.08), WHITE), (box(0.40, 0.14, 0.60, 0.26), WHITE),
           (box(0.43, 0.36, 0.57, 0.72), RED), (box(0.32, 0.47, 0.68, 0.61), RED)],
    "fs": [(rounded(0.30, 0.38, 0.70, 0.62, 0.04), (230, 230, 210)),
           (box(0.18, 0.36, 0.32, 0.64), STEEL), (box(0.68, 0.36, 0.82, 0.64), STEEL),
           (line(0.32, 0.50, 0.68, 0.50, 0.025), ORANGE)],
    "k0": key_icon(None),
    "mgs": [(polygon([(0.20, 0.62), (0.30, 0.34), (0.52, 0.22), (0.78, 0.36), (0.84, 0.62),
                      (0.62, 0.82), (0.34, 0.80)]), (84, 84, 96)),
            (polygon([(0.36, 0.40), (0.52, 0.30), (0.62, 0.42), (0.48, 0.50)]), (150, 150, 170))],
    "nh": [(rotated(box(0.46, 0.30, 0.56, 0.90), 0.5, 0.5, -30), WOOD),
           (rotated(polygon([(0.24, 0.16), (0.66, 0.16), (0.66, 0.32), (0.24, 0.32)]), 0.5, 0.5, -30),
            STEEL),
           (rotated(polygon([(0.66, 0.16), (0.84, 0.10), (0.78, 0.24), (0.66, 0.32)]), 0.5, 0.5, -30),
            STEEL)],
    "pt": [(rounded(0.20, 0.30, 0.80, 0.80, 0.04), DARK),
           (union(*[box(0.26, 0.34 + 0.09 * i, 0.74, 0.38 + 0.09 * i) for i in range(5)]),
            (196, 110, 60)),
           (box(0.30, 0.20, 0.36, 0.30), STEEL), (box(0.64, 0.20, 0.70, 0.30), STEEL),
           (polygon([(0.52, 0.04), (0.42, 0.18), (0.50, 0.18), (0.46, 0.28), (0.58, 0.12),
                     (0.50, 0.12)]), (250, 220, 60))],
    "ptp": trap_jaws(STEEL)[:2] + [(box(0.14, 0.56, 0.50, 0.62), STEEL)],
    "pw": [(rounded(0.30, 0.36, 0.70, 0.88, 0.08), (200, 190, 170)),
           (box(0.34, 0.24, 0.66, 0.36), WOOD),
           (union(*[circle(0.38 + 0.08 * (i % 4), 0.56 + 0.08 * (i // 4), 0.025) for i in range(12)]),
            (120, 110, 100))],
    "qe2": [(circle(0.5, 0.46, 0.28), PURPLE), (ring(0.5, 0.46, 0.30, 0.34), (220, 190, 250)),
            (number("2", 0.44, 0.36, 0.04), WHITE), (box(0.36, 0.78, 0.64, 0.86), DARK)],
    "qe4": [(polygon([(0.5, 0.14), (0.80, 0.46), (0.5, 0.80), (0.20, 0.46)]), BLUE),
            (ring(0.5, 0.47, 0.33, 0.37), (180, 220, 255)),
            (number("4", 0.44, 0.37, 0.04), WHITE), (box(0.36, 0.82, 0.64, 0.88), DARK)],
    "qe8": [(star(0.5, 0.48, 0.18, 0.34, 8), ORANGE), (circle(0.5, 0.48, 0.16), (255, 200, 120)),
            (number("8", 0.44, 0.38, 0.04), DARK)],
    "rsp": [(rotated(rounded(0.42, 0.12, 0.58, 0.66, 0.03), 0.5, 0.5, 40), STEEL),
            (rotated(union(*[line(0.43, 0.16 + 0.06 * i, 0.57, 0.20 + 0.06 * i, 0.015)
                             for i in range(8)]), 0.5, 0.5, 40), DARK),
            (rotated(rounded(0.44, 0.66, 0.56, 0.92, 0.04), 0.5, 0.5, 40), WOOD)],
    "rzt": [(line(0.08, 0.5, 0.92, 0.5, 0.04), STEEL), (rounded(0.28, 0.38, 0.72, 0.62, 0.10), PAPER),
            (box(0.36, 0.38, 0.41, 0.62), RED), (box(0.47, 0.38, 0.52, 0.62), DARK),
            (box(0.58, 0.38, 0.63, 0.62), ORANGE)],
    "shd": [(polygon([(0.5, 0.10), (0.84, 0.22), (0.80, 0.56), (0.5, 0.90), (0.20, 0.56),
                      (0.16, 0.22)]), STEEL),
            (polygon([(0.5, 0.18), (0.76, 0.27), (0.73, 0.54), (0.5, 0.81), (0.27, 0.54),
                      (0.24, 0.27)]), BLUE),
            (box(0.46, 0.22, 0.54, 0.78), STEEL), (box(0.26, 0.40, 0.74, 0.48), STEEL)],
    "tck": [(minus(rounded(0.10, 0.30, 0.90, 0.70, 0.03),
                   union(circle(0.10, 0.5, 0.07), circle(0.90, 0.5, 0.07))), PAPER),
            (union(*[box(0.62, 0.33 + 0.07 * i, 0.64, 0.37 + 0.07 * i) for i in range(5)]), WOOD),
            (box(0.22, 0.40, 0.52, 0.44), RED), (box(0.22, 0.52, 0.46, 0.56), WOOD)],
    "trp": trap_jaws(STEEL),
    "tb": [(rounded(0.16, 0.40, 0.84, 0.84, 0.04), WOOD), (rounded(0.16, 0.24, 0.84, 0.42, 0.08), (120, 76, 40)),
           (box(0.16, 0.40, 0.84, 0.44), BRASS), (rounded(0.44, 0.38, 0.56, 0.56, 0.02), BRASS),
           (circle(0.5, 0.47, 0.025), DARK)],
    "wt": [(rounded(0.32, 0.28, 0.68, 0.90, 0.06), DARK), (box(0.58, 0.08, 0.63, 0.30), DARK),
           (union(*[box(0.38, 0.36 + 0.06 * i, 0.62, 0.39 + 0.06 * i) for i in range(4)]), STEEL),
           (rounded(0.38, 0.64, 0.62, 0.80, 0.02), GREEN), (circle(0.40, 0.24, 0.04), RED)],
    "gr": [gear(0.5, 0.5, 0.38, 10, STEEL, 0.10)],
    "pth": [(polyline([(0.22, 0.20), (0.22, 0.78), (0.78, 0.78), (0.78, 0.20)], 0.09), STEEL),
            (circle(0.22, 0.20, 0.07), DARK), (circle(0.78, 0.20, 0.07), DARK),
            (box(0.40, 0.70, 0.60, 0.86), DARK)],
    "str": [(rotated(rounded(0.30, 0.38, 0.70, 0.62, 0.12), 0.5, 0.5, -35), WHITE),
            (rotated(rounded(0.50, 0.38, 0.70, 0.62, 0.12), 0.5, 0.5, -35), RED),
            (rotated(box(0.50, 0.38, 0.58, 0.62), 0.5, 0.5, -35), RED)],
    "frg": [(polygon([(0.30, 0.20), (0.74, 0.30), (0.62, 0.80), (0.40, 0.66)]), STONE),
            (polyline([(0.40, 0.32), (0.56, 0.48), (0.52, 0.62)], 0.025), PURPLE)],
    "frgf": [(circle(0.5, 0.5, 0.34), STONE),
             (polyline([(0.5, 0.16), (0.46, 0.42), (0.5, 0.5), (0.78, 0.66)], 0.025), DARK),
             (polyline([(0.5, 0.5), (0.28, 0.76)], 0.025), DARK),
             (polyline([(0.36, 0.34), (0.56, 0.52), (0.62, 0.40)], 0.03), PURPLE)],
    "stu": [(circle(0.5, 0.24, 0.09), STONE),
            (polygon([(0.40, 0.34), (0.60, 0.34), (0.66, 0.72), (0.34, 0.72)]), STONE),
            (box(0.26, 0.72, 0.74, 0.86), (110, 106, 98)), (circle(0.47, 0.23, 0.015), RED),
            (circle(0.53, 0.23, 0.015), RED)],
}
for n in range(1, 11):
    ICONS["k%d" % n] = key_icon(str(n))

# name: (units per pick-up, score); see docs/game/items.md.
RECORDS = {
    "k0": (1, 50), "k1": (1, 50), "k2": (1, 50), "k3": (1, 50), "k4": (1, 50), "k5": (1, 50),
    "k6": (1, 50), "k7": (1, 50), "k8": (1, 50), "k9": (1, 50), "k10": (1, 50),
    "fa": (1, 0), "trp": (1, 0), "pw": (1, 0), "ptp": (1, 0), "pth": (1, 0),
    "ext": (1, 25), "cmp": (1, 25), "cstl": (1, 25), "wt": (1, 25),
    "pt": (1, 100), "shd": (1, 50), "str": (1, 50),
    "aclk": (1, 100), "astro": (1, 100), "bomb": (1, 100), "dnm": (1, 100), "flk": (1, 100),
    "fs": (1, 100), "gr": (1, 100), "mgs": (1, 100), "nh": (1, 100), "rsp": (1, 100),
    "rzt": (1, 100), "tck": (1, 100), "qe2": (1, 150), "qe4": (1, 150), "qe8": (1, 150),
    "frg": (1, 50), "frgf": (1, 200), "tb": (1, 250), "stu": (1, 250),
}


def render(layers):
    """Rows of RGBA bytes: the tile, then each layer over it, 4x4 samples per pixel."""
    tile = rounded(0.02, 0.02, 0.98, 0.98, 0.14)
    inner = rounded(0.05, 0.05, 0.95, 0.95, 0.12)
    rows = []
    step = 1.0 / (SIZE * SAMPLES)
    for py in range(SIZE):
        row = bytearray()
        for px in range(SIZE):
            r = g = b = a = 0.0
            for sy in range(SAMPLES):
                y = (py * SAMPLES + sy + 0.5) * step
                for sx in range(SAMPLES):
                    x = (px * SAMPLES + sx + 0.5) * step
                    if not tile(x, y):
                        continue
                    color = TILE if inner(x, y) else EDGE
                    for shape, c in layers:
                        if shape(x, y):
                            color = c
                    r += color[0]
                    g += color[1]
                    b += color[2]
                    a += 255
            n = SAMPLES * SAMPLES
            # Colours are averaged over the covered samples so edges fade out, not darken.
            cover = a / 255
            if cover:
                row += bytes((round(r / cover), round(g / cover), round(b / cover), round(a / n)))
            else:
                row += bytes(4)
        rows.append(bytes(row))
    return rows


def write_png(path, rows):
    def chunk(kind, data):
        body = kind + data
        return struct.pack(">I", len(data)) + body + struct.pack(">I", zlib.crc32(body) & 0xFFFFFFFF)

    raw = b"".join(b"\x00" + row for row in rows)
    png = b"\x89PNG\r\n\x1a\n"
    png += chunk(b"IHDR", struct.pack(">IIBBBBB", SIZE, SIZE, 8, 6, 0, 0, 0))
    png += chunk(b"IDAT", zlib.compress(raw, 9))
    png += chunk(b"IEND", b"")
    with open(path, "wb") as f:
        f.write(png)


def main():
    os.makedirs(ICON_DIR, exist_ok=True)
    os.makedirs(RECORD_DIR, exist_ok=True)
    assert set(ICONS) == set(RECORDS), set(ICONS) ^ set(RECORDS)
    for name in sorted(ICONS):
        write_png(os.path.join(ICON_DIR, name + ".png"), render(ICONS[name]))
        count, score = RECORDS[name]
        record = {"_Name": name, "_Count": count, "_Score": score,
                  "_Icon": {"asset": "textures/items/" + name}}
        with open(os.path.join(RECORD_DIR, name + ".json"), "w") as f:
            f.write(json.dumps(record, indent=2) + "\n")
        print("wrote", name)


if __name__ == "__main__":
    main()
