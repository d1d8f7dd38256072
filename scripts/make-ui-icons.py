#!/usr/bin/env python3
"""Draws the HUD's icons as PNG files into data/textures/ui/.

Every shape is a signed distance in pixels (negative inside), so edges are smoothed over
one pixel without supersampling. Only the standard library is used: zlib and struct
write the PNG. Run it again after changing a shape:  scripts/make-ui-icons.py
"""
import math
import os
import struct
import sys
import zlib

OUT = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "data", "textures", "ui")

WHITE = (1.0, 1.0, 1.0, 1.0)
PLATE = (0.07, 0.07, 0.09, 0.55)  # the dark disc behind a glyph
RIM = (1.0, 1.0, 1.0, 0.85)
RED = (0.78, 0.1, 0.09, 1.0)


# Signed distances: x, y in pixels from the top left; shapes in the same units.
def circle(cx, cy, r):
    return lambda x, y: math.hypot(x - cx, y - cy) - r


def ring(cx, cy, r, width):
    return lambda x, y: abs(math.hypot(x - cx, y - cy) - r) - width / 2


def capsule(ax, ay, bx, by, r):
    def d(x, y):
        px, py, vx, vy = x - ax, y - ay, bx - ax, by - ay
        t = max(0.0, min(1.0, (px * vx + py * vy) / (vx * vx + vy * vy)))
        return math.hypot(px - vx * t, py - vy * t) - r
    return d


def box(cx, cy, hw, hh, radius=0.0):
    def d(x, y):
        qx = abs(x - cx) - hw + radius
        qy = abs(y - cy) - hh + radius
        outside = math.hypot(max(qx, 0.0), max(qy, 0.0))
        return outside + min(max(qx, qy), 0.0) - radius
    return d


def polygon(points):
    """A convex polygon, corners in clockwise order on screen (y down)."""
    def d(x, y):
        inside = -1e9
        best = 1e9
        n = len(points)
        for i in range(n):
            ax, ay = points[i]
            bx, by = points[(i + 1) % n]
            ex, ey = bx - ax, by - ay
            length = math.hypot(ex, ey)
            # Outward normal of a clockwise edge.
            nx, ny = ey / length, -ex / length
            inside = max(inside, (x - ax) * nx + (y - ay) * ny)
            t = max(0.0, min(1.0, ((x - ax) * ex + (y - ay) * ey) / (length * length)))
            best = min(best, math.hypot(x - ax - ex * t, y - ay - ey * t))
        return inside if inside < 0 else best
    return d


def union(*shapes):
    return lambda x, y: min(s(x, y) for s in shapes)


def subtract(a, b):
    return lambda x, y: max(a(x, y), -b(x, y))


def intersect(a, b):
    return lambda x, y: max(a(x, y), b(x, y))


def rotated(shape, cx, cy, degrees):
    c, s = math.cos(math.radians(degrees)), math.sin(math.radians(degrees))
    def d(x, y):
        dx, dy = x - cx, y - cy
        return shape(cx + dx * c + dy * s, cy - dx * s + dy * c)
    return d


def render(size, layers):
    """layers: (shape, colour) from the bottom up; returns rows of RGBA bytes."""
    rows = []
    for j in range(size):
        row = bytearray()
        y = j + 0.5
        for i in range(size):
            x = i + 0.5
            r = g = b = a = 0.0
            for shape, (cr, cg, cb, ca) in layers:
                cover = max(0.0, min(1.0, 0.5 - shape(x, y))) * ca
                if cover <= 0:
                    continue
                # "Over" with straight alpha.
                out = cover + a * (1 - cover)
                r = (cr * cover + r * a * (1 - cover)) / out
                g = (cg * cover + g * a * (1 - cover)) / out
                b = (cb * cover + b * a * (1 - cover)) / out
                a = out
            row += bytes(int(round(v * 255)) for v in (r, g, b, a))
        rows.append(bytes(row))
    return rows


def write_png(path, size, rows):
    raw = b"".join(b"\x00" + row for row in rows)

    def chunk(kind, data):
        body = kind + data
        return struct.pack(">I", len(data)) + body + struct.pack(">I", zlib.crc32(body) & 0xFFFFFFFF)

    header = struct.pack(">IIBBBBB", size, size, 8, 6, 0, 0, 0)
    with open(path, "wb") as f:
        f.write(b"\x89PNG\r\n\x1a\n")
        f.write(chunk(b"IHDR", header))
        f.write(chunk(b"IDAT", zlib.compress(raw, 9)))
        f.write(chunk(b"IEND", b""))


def button(glyph, colour=WHITE):
    """A round HUD button of 128 px: dark plate, light rim, the glyph on top."""
    return [(circle(64, 64, 60), PLATE), (ring(64, 64, 58, 4), RIM), (glyph, colour)]


def hand():
    palm = box(62, 80, 22, 20, 9)
    fingers = [capsule(46 + 11 * k, 72, 46 + 11 * k, 36 + (4 if k in (0, 3) else 0), 5) for k in range(4)]
    thumb = capsule(40, 84, 27, 66, 5.5)
    return union(palm, thumb, *fingers)


def gear():
    teeth = [rotated(box(64, 30, 8, 10, 2), 64, 64, a) for a in range(0, 360, 45)]
    body = subtract(union(circle(64, 64, 26), *teeth), circle(64, 64, 11))
    return body


def eye():
    almond = intersect(circle(64, 108, 58), circle(64, 20, 58))
    outline = subtract(almond, intersect(circle(64, 108, 52), circle(64, 20, 52)))
    iris = subtract(circle(64, 64, 15), circle(64, 64, 6))
    return union(outline, iris)


def arrow_up(cx, cy, length, head, shaft):
    """An arrow pointing up whose tip is at (cx, cy - length / 2)."""
    top = cy - length / 2
    return union(
        polygon([(cx, top), (cx + head, top + head), (cx - head, top + head)]),
        box(cx, top + head + (length - head) / 2, shaft / 2, (length - head) / 2, 1.5),
    )


def four_arrows():
    one = arrow_up(64, 44, 40, 14, 8)
    return union(*(rotated(one, 64, 64, a) for a in (0, 90, 180, 270)))


def chevron(cx, cy, w, h, t):
    return union(capsule(cx - w / 2, cy - h / 2, cx + w / 2, cy, t), capsule(cx + w / 2, cy, cx - w / 2, cy + h / 2, t))


ICONS = {
    # The jump: an arrow up over the ground line.
    "jump": button(union(arrow_up(64, 56, 56, 20, 12), box(64, 96, 26, 4, 2))),
    # The run: two chevrons, "faster".
    "run": button(union(chevron(50, 64, 24, 48, 5.5), chevron(76, 64, 24, 48, 5.5))),
    "use": button(hand()),
    "use2": button(gear()),
    "eye": button(eye()),
    "move": button(four_arrows()),
    # The drop: an arrow down onto the ground line.
    "drop": button(union(rotated(arrow_up(64, 56, 52, 20, 12), 64, 56, 180), box(64, 96, 26, 4, 2))),
    # The map: a folded sheet of three panels.
    "map": button(union(polygon([(34, 40), (54, 32), (54, 90), (34, 98)]),
                        polygon([(58, 32), (72, 40), (72, 98), (58, 90)]),
                        polygon([(76, 40), (96, 32), (96, 90), (76, 98)]))),
    # The inventory: a satchel with its flap and strap.
    "inventory": button(union(subtract(box(64, 52, 22, 16, 8), box(64, 52, 14, 10, 4)),
                              box(64, 78, 32, 22, 6))),
    "firstaid": [(circle(64, 64, 60), PLATE), (ring(64, 64, 58, 4), RIM),
                 (box(64, 64, 34, 34, 8), WHITE),
                 (union(box(64, 64, 24, 8, 2), box(64, 64, 8, 24, 2)), RED)],
}


def main():
    os.makedirs(OUT, exist_ok=True)
    images = {name: (128, layers) for name, layers in ICONS.items()}
    images["joystick"] = (256, [(circle(128, 128, 122), (0.07, 0.07, 0.09, 0.35)),
                                (ring(128, 128, 119, 5), (1, 1, 1, 0.6))]
                          + [(rotated(polygon([(128, 22), (140, 36), (116, 36)]), 128, 128, a), (1, 1, 1, 0.6))
                             for a in (0, 90, 180, 270)])
    images["stick"] = (128, [(circle(64, 64, 60), (0.85, 0.85, 0.88, 0.85)),
                             (ring(64, 64, 56, 5), (1, 1, 1, 1)),
                             (circle(64, 64, 20), (1, 1, 1, 0.5))])
    images["crosshair"] = (64, [(ring(32, 32, 13, 6), (0, 0, 0, 0.5)), (ring(32, 32, 13, 3), WHITE),
                                (circle(32, 32, 4.5), (0, 0, 0, 0.5)), (circle(32, 32, 3), WHITE)])
    # The map screen's marks: the player's arrow (pointing up, turned with the player), a
    # task's disc (white, tinted by its category) and a placed trap's jaws.
    def arrowhead(top, side, notch, bottom):
        return union(polygon([(32, top), (32 + side, bottom), (32, notch)]),
                     polygon([(32, top), (32, notch), (32 - side, bottom)]))
    images["map_player"] = (64, [(arrowhead(1, 21, 51, 62), (0, 0, 0, 0.75)),
                                 (arrowhead(8, 15, 46, 56), WHITE)])
    images["map_mark"] = (48, [(circle(24, 24, 21), (0, 0, 0, 0.7)), (circle(24, 24, 16), WHITE)])
    images["map_trap"] = (48, [(circle(24, 24, 21), (0.07, 0.07, 0.09, 0.9)), (ring(24, 24, 19, 3), RIM),
                               (union(rotated(box(24, 24, 13, 3, 1.5), 24, 24, 45),
                                      rotated(box(24, 24, 13, 3, 1.5), 24, 24, -45)), WHITE)])
    # The round plate behind a count or a key name.
    images["badge"] = (64, [(circle(32, 32, 29), (0.07, 0.07, 0.09, 0.85)), (ring(32, 32, 28, 3), RIM)])
    for name, (size, layers) in sorted(images.items()):
        path = os.path.join(OUT, name + ".png")
        write_png(path, size, render(size, layers))
        print(os.path.relpath(path))
    return 0


if __name__ == "__main__":
    sys.exit(main())
