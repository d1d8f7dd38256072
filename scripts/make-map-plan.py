#!/usr/bin/env python3
"""Draws the map screen's plan of a level from its scene file, and keeps the map in step.

The plan is a top-down view of the level's floors and walls: every object whose name holds
"Floor" or "Wall" and that has a BoxCollider, at its world place (positions, rotations and
scales of its parents included). Walls whose bottom lies more than 1 m above the ground are
lintels over doorways and are left out, so the doorways show as gaps. North (world +z) is
up, 20 pixels to the metre, with 1 m of margin around the level.

The map screen's MapManager in the scene must place its marks in the same frame: its m_Scale
is (20, 20) and its m_Center the pixel of the world origin from the plan's bottom left. This
script writes the image and those two values into the scene file. Only the standard library
is used. Run it after changing the level's floors or walls:

    scripts/make-map-plan.py                   # data/scenes/slice.json
    scripts/make-map-plan.py --check           # fails if the image or the scene is stale
"""
import json
import math
import os
import re
import struct
import sys
import zlib

ROOT = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..")
SCENE = "scenes/slice.json"
PLAN = "textures/ui/map_slice.png"
SCREEN = "templates/map_screen.json"  # its "Plan" shows the image at its own size
PIXELS_PER_METRE = 20
MARGIN = 1.0  # metres around the level
LINTEL_HEIGHT = 1.0  # a wall starting higher than this is over a doorway
SAMPLES = 4  # per pixel and axis, for smooth edges

FLOOR = (0.30, 0.28, 0.25, 1.0)
WALL = (0.86, 0.81, 0.70, 1.0)
BACKGROUND = (0.0, 0.0, 0.0, 0.0)


def euler_matrix(degrees):
    """Rotation of Euler angles in degrees: about z, then x, then y (the engine's order)."""
    x, y, z = (math.radians(a) for a in degrees)
    cx, sx, cy, sy, cz, sz = math.cos(x), math.sin(x), math.cos(y), math.sin(y), math.cos(z), math.sin(z)
    rz = [[cz, -sz, 0], [sz, cz, 0], [0, 0, 1]]
    rx = [[1, 0, 0], [0, cx, -sx], [0, sx, cx]]
    ry = [[cy, 0, sy], [0, 1, 0], [-sy, 0, cy]]
    return mul3(ry, mul3(rx, rz))


def mul3(a, b):
    return [[sum(a[i][k] * b[k][j] for k in range(3)) for j in range(3)] for i in range(3)]


def affine(entry):
    """The entry's local transform as (3x3 linear part, translation)."""
    r = euler_matrix(entry.get("rotation", [0, 0, 0]))
    s = entry.get("scale", [1, 1, 1])
    linear = [[r[i][j] * s[j] for j in range(3)] for i in range(3)]
    return linear, list(entry.get("position", [0, 0, 0]))


def compose(parent, child):
    pl, pt = parent
    cl, ct = child
    linear = mul3(pl, cl)
    t = [pt[i] + sum(pl[i][k] * ct[k] for k in range(3)) for i in range(3)]
    return linear, t


def apply(m, p):
    linear, t = m
    return [t[i] + sum(linear[i][k] * p[k] for k in range(3)) for i in range(3)]


def boxes(scene):
    """(kind, world corners) of every floor and wall box of the scene."""
    found = []

    def walk(entry, parent):
        m = compose(parent, affine(entry))
        name = entry.get("name", "")
        collider = next((c for c in entry.get("components", []) if c.get("type") == "BoxCollider"), None)
        if collider is not None and ("Floor" in name or "Wall" in name):
            centre = collider.get("center", [0, 0, 0])
            size = collider.get("size", [1, 1, 1])
            corners = [apply(m, [centre[0] + sx * size[0] / 2, centre[1] + sy * size[1] / 2,
                                 centre[2] + sz * size[2] / 2])
                       for sx in (-1, 1) for sy in (-1, 1) for sz in (-1, 1)]
            kind = "floor" if "Floor" in name else "wall"
            if kind == "floor" or min(c[1] for c in corners) <= LINTEL_HEIGHT:
                found.append((kind, corners))
        for child in entry.get("children", []):
            walk(child, m)

    identity = ([[1, 0, 0], [0, 1, 0], [0, 0, 1]], [0, 0, 0])
    for entry in scene.get("objects", []):
        walk(entry, identity)
    return found


def hull(points):
    """Convex hull of 2D points, counter-clockwise."""
    pts = sorted(set((round(x, 6), round(y, 6)) for x, y in points))
    if len(pts) <= 2:
        return pts

    def cross(o, a, b):
        return (a[0] - o[0]) * (b[1] - o[1]) - (a[1] - o[1]) * (b[0] - o[0])

    lower, upper = [], []
    for p in pts:
        while len(lower) >= 2 and cross(lower[-2], lower[-1], p) <= 0:
            lower.pop()
        lower.append(p)
    for p in reversed(pts):
        while len(upper) >= 2 and cross(upper[-2], upper[-1], p) <= 0:
            upper.pop()
        upper.append(p)
    return lower[:-1] + upper[:-1]


def inside(poly, x, y):
    n = len(poly)
    for i in range(n):
        ax, ay = poly[i]
        bx, by = poly[(i + 1) % n]
        if (bx - ax) * (y - ay) - (by - ay) * (x - ax) < 0:
            return False
    return n >= 3


def frame(found):
    xs = [c[0] for _, corners in found for c in corners]
    zs = [c[2] for _, corners in found for c in corners]
    min_x, max_x = min(xs) - MARGIN, max(xs) + MARGIN
    min_z, max_z = min(zs) - MARGIN, max(zs) + MARGIN
    width = int(math.ceil((max_x - min_x) * PIXELS_PER_METRE))
    height = int(math.ceil((max_z - min_z) * PIXELS_PER_METRE))
    centre = (round(-min_x * PIXELS_PER_METRE, 3), round(-min_z * PIXELS_PER_METRE, 3))
    return width, height, centre


def render(found, width, height, centre):
    """RGBA rows, top row first; pixel (i, j) from the bottom left covers world
    x = (i - centre.x) / ppm, z = (j - centre.y) / ppm."""
    shapes = []
    for kind, corners in sorted(found, key=lambda f: f[0] != "floor"):
        poly = hull([((c[0] * PIXELS_PER_METRE) + centre[0], (c[2] * PIXELS_PER_METRE) + centre[1])
                     for c in corners])
        xs = [p[0] for p in poly]
        ys = [p[1] for p in poly]
        shapes.append((poly, FLOOR if kind == "floor" else WALL,
                       (math.floor(min(xs)), math.ceil(max(xs)), math.floor(min(ys)), math.ceil(max(ys)))))
    pixels = [[list(BACKGROUND) for _ in range(width)] for _ in range(height)]
    step = 1.0 / SAMPLES
    for poly, colour, (x0, x1, y0, y1) in shapes:
        for j in range(max(0, y0), min(height, y1 + 1)):
            for i in range(max(0, x0), min(width, x1 + 1)):
                hits = sum(inside(poly, i + (a + 0.5) * step, j + (b + 0.5) * step)
                           for a in range(SAMPLES) for b in range(SAMPLES))
                if not hits:
                    continue
                cover = hits / (SAMPLES * SAMPLES)
                px = pixels[j][i]
                a = colour[3] * cover
                out_a = a + px[3] * (1 - a)
                for k in range(3):
                    px[k] = (colour[k] * a + px[k] * px[3] * (1 - a)) / out_a if out_a else 0
                px[3] = out_a
    rows = []
    for j in reversed(range(height)):
        rows.append(bytes(int(round(max(0.0, min(1.0, v)) * 255)) for px in pixels[j] for v in px))
    return rows


def png(width, height, rows):
    def chunk(kind, data):
        body = kind + data
        return struct.pack(">I", len(data)) + body + struct.pack(">I", zlib.crc32(body) & 0xFFFFFFFF)

    raw = b"".join(b"\x00" + row for row in rows)
    return (b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", struct.pack(">IIBBBBB", width, height, 8, 6, 0, 0, 0))
            + chunk(b"IDAT", zlib.compress(raw, 9)) + chunk(b"IEND", b""))


def map_fields(text):
    """The MapManager entry's m_Scale and m_Center as written in the scene text."""
    block = re.search(r'"type":\s*"MapManager"[^{}]*', text)
    if not block:
        return None, None, None
    found = {}
    for key in ("m_Scale", "m_Center"):
        m = re.search(r'"%s":\s*\[([^\]]*)\]' % key, block.group(0))
        found[key] = [float(v) for v in m.group(1).split(",")] if m else None
    return block, found["m_Scale"], found["m_Center"]


def plan_size(path):
    """The sizeDelta of the map screen's object named "Plan"."""
    def find(entry):
        if entry.get("name") == "Plan":
            for c in entry.get("components", []):
                if c.get("type") == "RectTransform":
                    return [int(v) for v in c.get("sizeDelta", [])]
        for child in entry.get("children", []):
            found = find(child)
            if found:
                return found
        return None
    with open(path, encoding="utf-8") as f:
        return find(json.load(f))


def set_plan_size(path, width, height):
    """Sizes the map screen's "Plan" to the image, and its "Frame" 8 pixels around it."""
    with open(path, encoding="utf-8") as f:
        screen = json.load(f)

    def walk(entry):
        margin = {"Plan": 0, "Frame": 16}.get(entry.get("name"))
        for c in entry.get("components", []) if margin is not None else []:
            if c.get("type") == "RectTransform":
                c["sizeDelta"] = [width + margin, height + margin]
        for child in entry.get("children", []):
            walk(child)
    walk(screen)
    with open(path, "w", encoding="utf-8") as f:
        f.write(json.dumps(screen, indent=2) + "\n")


def format_pair(values):
    return "[%s]" % ", ".join(("%g" % v) for v in values)


def main(argv):
    check = "--check" in argv
    scene_path = os.path.join(ROOT, "data", SCENE)
    plan_path = os.path.join(ROOT, "data", PLAN)
    with open(scene_path, encoding="utf-8") as f:
        text = f.read()
    found = boxes(json.loads(text))
    if not found:
        print("%s: no floors or walls (objects named *Floor* or *Wall* with a BoxCollider)" % SCENE)
        return 1
    width, height, centre = frame(found)
    image = png(width, height, render(found, width, height, centre))
    scale = [PIXELS_PER_METRE, PIXELS_PER_METRE]
    block, old_scale, old_centre = map_fields(text)

    if check:
        problems = []
        try:
            with open(plan_path, "rb") as f:
                if f.read() != image:
                    problems.append("data/%s is not the plan of data/%s" % (PLAN, SCENE))
        except OSError as e:
            problems.append("data/%s cannot be read: %s" % (PLAN, e.strerror))
        if block is None:
            problems.append("data/%s has no MapManager" % SCENE)
        elif old_scale != scale or old_centre != list(centre):
            problems.append("data/%s: MapManager m_Scale %s, m_Center %s; the plan needs %s, %s"
                            % (SCENE, old_scale, old_centre, format_pair(scale), format_pair(centre)))
        size = plan_size(os.path.join(ROOT, "data", SCREEN))
        if size != [width, height]:
            problems.append("data/%s: the Plan is %s; the image is [%d, %d]" % (SCREEN, size, width, height))
        for p in problems:
            print(p)
        if problems:
            print("Draw the plan again with: scripts/make-map-plan.py")
            return 1
        print("data/%s matches data/%s (%d x %d)" % (PLAN, SCENE, width, height))
        return 0

    os.makedirs(os.path.dirname(plan_path), exist_ok=True)
    with open(plan_path, "wb") as f:
        f.write(image)
    print("data/%s: %d x %d, m_Scale %s, m_Center %s"
          % (PLAN, width, height, format_pair(scale), format_pair(centre)))
    set_plan_size(os.path.join(ROOT, "data", SCREEN), width, height)
    if block is not None:
        new_block = re.sub(r'"m_Scale":\s*\[[^\]]*\]', '"m_Scale": ' + format_pair(scale), block.group(0))
        new_block = re.sub(r'"m_Center":\s*\[[^\]]*\]', '"m_Center": ' + format_pair(centre), new_block)
        text = text[:block.start()] + new_block + text[block.end():]
        with open(scene_path, "w", encoding="utf-8") as f:
            f.write(text)
    else:
        print("data/%s has no MapManager yet: give it these m_Scale and m_Center" % SCENE)
    return 0


if __name__ == "__main__":
    sys.exit(main(sys.argv[1:]))
