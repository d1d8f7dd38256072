"""Builds the puzzle rooms' models as glTF files in data/models/puzzles/.

    blender -b -t 1 -P scripts/models/puzzles.py                          # every model
    blender -b -t 1 -P scripts/models/puzzles.py -- --only lock,keypad    # some of them
    blender -b -t 1 -P scripts/models/puzzles.py -- --preview out/puzzles # a picture each

Built like the props (scripts/models/props.py): bevelled boxes and cylinders in metres,
materials named after their surface with a colour close to it, box-projected texture
coordinates. The game draws a file with one material, so a part of another colour (a
wheel's red face, a tile's emblem) is a file of its own, placed at the same point.
Every part the player moves is a file of its own with its origin at its pivot,
so a level places it once and the puzzle turns or presses it there: a lock wheel turns about
its axle, a keypad key sinks from its face, a tile or a dial turns about its centre. All of
them face -Z in the game, mounted on a wall in front of the player: each is built facing
Blender's -Y and turned half a turn at export (the game reads glTF with x negated).
"""
import math
import os
import sys

import bpy
from mathutils import Vector

HERE = os.path.dirname(os.path.abspath(__file__))
sys.path.insert(0, HERE)
import modelkit  # noqa: E402  (Blender does not put the script's folder on the path)
from modelkit import ball, box, cyl, finish, mat, prop  # noqa: E402,F401
OUT = os.path.normpath(os.path.join(HERE, "..", "..", "data", "models", "puzzles"))

# Surface name -> (base colour, roughness, metalness, emission strength).
SURFACES = {
    "dark_wood": ((0.16, 0.10, 0.06), 0.6, 0.0, 0.0),
    "planks": ((0.30, 0.20, 0.12), 0.75, 0.0, 0.0),
    "rusted_metal": ((0.32, 0.22, 0.16), 0.8, 0.5, 0.0),
    "metal": ((0.45, 0.46, 0.48), 0.45, 0.6, 0.0),
    "brass": ((0.62, 0.46, 0.20), 0.35, 1.0, 0.0),
    "ivory": ((0.85, 0.82, 0.72), 0.3, 0.0, 0.0),
    "black": ((0.02, 0.02, 0.02), 0.5, 0.0, 0.0),
    "bakelite": ((0.05, 0.04, 0.035), 0.3, 0.0, 0.0),
    "red": ((0.55, 0.06, 0.05), 0.5, 0.0, 0.0),
    "white": ((0.80, 0.80, 0.78), 0.6, 0.0, 0.0),
    "bone": ((0.74, 0.70, 0.58), 0.7, 0.0, 0.0),
    "glass": ((0.20, 0.24, 0.26), 0.08, 0.0, 0.0),
    "display": ((0.25, 0.85, 0.35), 0.4, 0.0, 1.5),
    "wax": ((0.86, 0.80, 0.66), 0.5, 0.0, 0.0),
    "fabric": ((0.38, 0.10, 0.09), 0.95, 0.0, 0.0),
    "flame": ((1.00, 0.62, 0.22), 0.5, 0.0, 6.0),
}


def prism(outline, y0, y1, surface):
    """A flat shape: the outline [(x, z), ...] (counter-clockwise seen from -Y) between the
    depths y0 < y1."""
    n = len(outline)
    verts = [(x, y0, z) for x, z in outline] + [(x, y1, z) for x, z in outline]
    faces = [tuple(range(n)), tuple(range(2 * n - 1, n - 1, -1))]
    faces += [(i, (i + 1) % n, n + (i + 1) % n, n + i) for i in range(n)]
    mesh = bpy.data.meshes.new("Prism")
    mesh.from_pydata(verts, [], faces)
    mesh.update()
    obj = bpy.data.objects.new("Prism", mesh)
    bpy.context.scene.collection.objects.link(obj)
    bpy.context.view_layer.objects.active = obj
    return finish(obj, surface, 0)


# ----------------------------------------------------------------------------- builders
# Each returns [(object, file name)]. Blender's axes: -Y is the front, Z up.

def lock():
    """The wheel lock: a wall plate with rails, its shackle (a file of its own, which the
    open lock takes away), and one wheel with its red home face as a second file. The
    wheel's axle is Blender's Z (the game's local y, the axis the lock turns it about); a
    level lays the wheels on their side under a parent. The other five faces carry one to
    five studs, so each sixth of a turn reads differently."""
    plate = [box((0.5, 0.04, 0.3), (0, 0.02, 0), "rusted_metal", 0.006),
             box((0.44, 0.02, 0.04), (0, -0.01, 0.085), "metal", 0.003),
             box((0.44, 0.02, 0.04), (0, -0.01, -0.085), "metal", 0.003)]
    for x in (-0.21, 0.21):
        plate.append(cyl(0.012, 0.02, (x, -0.01, 0.12), "brass", rot=(math.pi / 2, 0, 0),
                         verts=10))
    out = [(prop("LockPlate", plate), "lock_plate")]
    bpy.ops.mesh.primitive_torus_add(major_radius=0.07, minor_radius=0.012,
                                     location=(0, 0.0, 0.2), rotation=(math.pi / 2, 0, 0))
    out.append((prop("LockShackle", [finish(bpy.context.active_object, "metal", 0)]),
                "lock_shackle"))
    r, length = 0.045, 0.08
    apothem = r * math.cos(math.radians(30))
    wheel = [cyl(r, length, (0, 0, 0), "brass", verts=6, rot=(0, 0, math.radians(30)))]
    mark = []
    for face in range(6):
        a = math.radians(-90 + 60 * face)  # face 0 looks along -Y, the front
        cx, cy = math.cos(a) * apothem, math.sin(a) * apothem
        if face == 0:
            mark.append(box((0.04, 0.006, 0.066), (cx, cy, 0), "red", 0.001,
                            rot=(0, 0, a + math.pi / 2)))
            continue
        for stud in range(face):
            z = (stud - (face - 1) / 2) * 0.013
            wheel.append(box((0.008, 0.008, 0.008), (cx, cy, z), "brass", 0.001,
                             rot=(0, 0, a + math.pi / 2)))
    out.append((prop("LockWheel", wheel), "lock_wheel"))
    out.append((prop("LockWheelMark", mark), "lock_wheel_mark"))
    return out


def keypad():
    """A wall telephone: its case with the handset, the display window (a file of its own,
    to glow), and one key. The key's origin is its centre; it is the same front and back,
    so a level may face it either way (the keypad presses a key along its local -Z)."""
    case = [box((0.3, 0.06, 0.52), (0, 0.03, -0.04), "bakelite", 0.012),
            box((0.22, 0.01, 0.07), (0, -0.003, 0.13), "bakelite", 0.002),
            box((0.06, 0.05, 0.26), (-0.19, 0.0, 0.0), "bakelite", 0.02),  # the handset
            cyl(0.035, 0.04, (-0.19, -0.02, 0.14), "bakelite", rot=(math.pi / 2, 0, 0)),
            cyl(0.035, 0.04, (-0.19, -0.02, -0.14), "bakelite", rot=(math.pi / 2, 0, 0)),
            box((0.25, 0.008, 0.3), (0, -0.002, -0.115), "bakelite", 0.003)]
    out = [(prop("KeypadCase", case), "keypad_case")]
    out.append((prop("KeypadDisplay", [box((0.2, 0.012, 0.045), (0, -0.004, 0.13), "display",
                                           0.001)]), "keypad_display"))
    out.append((prop("KeypadKey", [box((0.06, 0.02, 0.055), (0, 0, 0), "ivory", 0.005)]),
                "keypad_key"))
    # Each key's character, raised 1.6 mm, centred on its own origin: a level puts it on
    # the key's face.
    for key in "1234567890*#":
        bpy.ops.object.text_add(location=(0, 0, 0), rotation=(math.pi / 2, 0, 0))
        text = bpy.context.active_object
        text.data.body = key
        text.data.size = 0.036
        text.data.extrude = 0.0008
        text.data.align_x = "CENTER"
        text.data.align_y = "CENTER"
        bpy.ops.object.convert(target="MESH")
        label = finish(bpy.context.active_object, "black", 0)
        name = {"*": "star", "#": "hash"}.get(key, key)
        out.append((prop("KeypadLabel" + name, [label]), "keypad_label_" + name))
    return out


def piano():
    """A wall harmonium with seven wide keys (C to B), each a file of its own with its origin
    at the key's centre, so the player can press each one at arm's length."""
    case = [box((0.86, 0.3, 0.06), (0, 0.1, -0.06), "dark_wood", 0.008),
            box((0.86, 0.06, 0.42), (0, 0.22, 0.18), "dark_wood", 0.008),
            box((0.04, 0.3, 0.14), (-0.41, 0.1, 0.0), "dark_wood", 0.006),
            box((0.04, 0.3, 0.14), (0.41, 0.1, 0.0), "dark_wood", 0.006),
            box((0.7, 0.01, 0.16), (0, 0.185, 0.22), "dark_wood", 0.002)]
    for x in (-0.3, 0.3):
        case.append(cyl(0.02, 0.01, (x, 0.18, 0.33), "dark_wood", rot=(math.pi / 2, 0, 0)))
    out = [(prop("HarmoniumCase", case), "harmonium_case")]
    out.append((prop("HarmoniumKey", [box((0.1, 0.22, 0.03), (0, 0, 0), "ivory", 0.004)]),
                "harmonium_key"))
    return out


def frames():
    """The swap puzzle: a board with four recesses, the brass emblems below them (a file of
    their own) that say which tile belongs where, and the four tiles, each a plain tile and
    its raised red emblem (disc, bar, cross, ring) as two files with the tile's centre as
    origin."""
    board = [box((0.9, 0.04, 0.36), (0, 0.02, 0), "dark_wood", 0.008)]
    signs = []
    for i in range(4):
        x = -0.3 + 0.2 * i
        board.append(box((0.17, 0.01, 0.17), (x, -0.002, 0.03), "dark_wood", 0.002))
        signs += emblem(i, (x, -0.005, -0.125), 0.03, "brass")
    out = [(prop("FrameBoard", board), "frame_board"),
           (prop("FrameSigns", signs), "frame_signs"),
           (prop("FramePiece", [box((0.15, 0.02, 0.15), (0, 0, 0), "ivory", 0.004)]),
            "frame_piece")]
    for i in range(4):
        out.append((prop("FrameEmblem%d" % i, emblem(i, (0, -0.012, 0), 0.07, "red")),
                    "frame_emblem_%d" % i))
    return out


def emblem(i, at, size, surface):
    x, y, z = at
    if i == 0:
        return [cyl(size * 0.5, 0.008, at, surface, rot=(math.pi / 2, 0, 0), verts=20)]
    if i == 1:
        return [box((size * 1.1, 0.008, size * 0.3), at, surface, 0)]
    if i == 2:
        return [box((size, 0.008, size * 0.25), at, surface, 0),
                box((size * 0.25, 0.008, size), at, surface, 0)]
    bpy.ops.mesh.primitive_torus_add(major_radius=size * 0.4, minor_radius=size * 0.1,
                                     location=(x, y, z), rotation=(math.pi / 2, 0, 0))
    return [finish(bpy.context.active_object, surface, 0)]


def shelf():
    """The choice puzzle: a shelf of two pedestals and the objects that can stand on them (a
    skull, a candle, a cup, a bottle). Each object's origin is on its base."""
    shelf_parts = [box((0.8, 0.28, 0.04), (0, 0, -0.02), "planks", 0.006),
                   box((0.8, 0.03, 0.5), (0, 0.13, 0.25), "planks", 0.006)]
    for x in (-0.2, 0.2):
        shelf_parts.append(cyl(0.07, 0.03, (x, -0.02, 0.015), "planks"))
    out = [(prop("Shelf", shelf_parts), "shelf")]
    skull = [ball(0.055, (0, 0, 0.07), "bone", scale=(0.85, 1.0, 0.95)),
             box((0.06, 0.05, 0.03), (0, -0.025, 0.02), "bone", 0.01)]
    out.append((prop("Skull", skull), "shelf_skull"))
    out.append((prop("SkullEyes", [ball(0.014, (-0.02, -0.045, 0.075), "black"),
                                   ball(0.014, (0.02, -0.045, 0.075), "black")]),
                "shelf_skull_eyes"))
    candle = [cyl(0.025, 0.14, (0, 0, 0.07), "wax"), cyl(0.045, 0.01, (0, 0, 0.005), "wax")]
    out.append((prop("Candle", candle), "shelf_candle"))
    out.append((prop("CandleFlame", [ball(0.012, (0, 0, 0.158), "flame", scale=(0.6, 0.6, 1.4))]),
                "shelf_candle_flame"))
    cup = [cyl(0.035, 0.08, (0, 0, 0.04), "metal", verts=20),
           cyl(0.02, 0.01, (0, 0, 0.005), "metal")]
    out.append((prop("Cup", cup), "shelf_cup"))
    bottle = [cyl(0.03, 0.11, (0, 0, 0.055), "glass", verts=16),
              cyl(0.012, 0.05, (0, 0, 0.13), "glass", verts=12),
              cyl(0.013, 0.015, (0, 0, 0.16), "glass", verts=12)]
    out.append((prop("Bottle", bottle), "shelf_bottle"))
    return out


def dials():
    """The rotation puzzle: a board with three round seats, the brass notches above them (a
    file of their own), and the tile that turns on a seat with its red arrow (a second
    file), pointing up at rest. The tile turns about its centre, its local Z."""
    board = [box((0.8, 0.04, 0.34), (0, 0.02, 0), "dark_wood", 0.008)]
    notches = []
    for x in (-0.25, 0, 0.25):
        board.append(cyl(0.09, 0.01, (x, -0.003, 0), "dark_wood", rot=(math.pi / 2, 0, 0)))
        notches.append(box((0.024, 0.014, 0.034), (x, -0.004, 0.117), "brass", 0.002))
    out = [(prop("DialBoard", board), "dial_board"), (prop("DialNotches", notches), "dial_notches")]
    out.append((prop("DialTile", [cyl(0.08, 0.02, (0, 0, 0), "ivory", rot=(math.pi / 2, 0, 0),
                                      verts=32)]), "dial_tile"))
    arrow = [box((0.018, 0.01, 0.08), (0, -0.012, -0.02), "red", 0),
             prism([(-0.032, 0.02), (0.032, 0.02), (0, 0.07)], -0.017, -0.007, "red")]
    out.append((prop("DialArrow", arrow), "dial_arrow"))
    return out


def levers():
    """The counter: a plate with three slots, and one pull handle with its red grip (two
    files, the origin at the handle's hinge)."""
    plate = [box((0.6, 0.03, 0.3), (0, 0.015, 0), "rusted_metal", 0.005)]
    for x in (-0.18, 0, 0.18):
        plate.append(box((0.06, 0.02, 0.16), (x, -0.005, 0), "rusted_metal", 0.003))
    out = [(prop("LeverPlate", plate), "lever_plate")]
    handle = [box((0.02, 0.02, 0.12), (0, -0.03, -0.05), "metal", 0.004),
              cyl(0.01, 0.04, (0, -0.01, 0), "metal", rot=(0, math.pi / 2, 0))]
    out.append((prop("LeverHandle", handle), "lever_handle"))
    out.append((prop("LeverGrip", [cyl(0.02, 0.075, (0, -0.06, -0.11), "red",
                                       rot=(0, math.pi / 2, 0))]), "lever_grip"))
    return out


BUILDERS = {
    "lock": lock,
    "keypad": keypad,
    "piano": piano,
    "frames": frames,
    "shelf": shelf,
    "dials": dials,
    "levers": levers,
}


modelkit.configure(label="puzzles", noun="model", out=OUT, surfaces=SURFACES, box_bevel=0.003,
                   ball_segments=16, half_turn=True, preview_from=(-0.35, 1.0, 0.35))
modelkit.main(BUILDERS)
