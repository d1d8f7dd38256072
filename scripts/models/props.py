"""Builds the level's furniture, fittings and item models as glTF files in data/models/props/.

    blender -b -t 1 -P scripts/models/props.py                        # every prop
    blender -b -t 1 -P scripts/models/props.py -- --only door,crate   # some of them
    blender -b -t 1 -P scripts/models/props.py -- --preview out/props   # a picture each

Props are built from bevelled boxes, cylinders and spheres in metres. Each glTF material is
named after the surface it should wear (planks, rusted_metal, fabric, ... as in
docs/textures.md) and carries a base colour close to it, so a renderer that maps names to
surfaces and one that only reads colours both show something sensible. Texture coordinates
are box-projected at one repeat per metre, so planks keep their width on a large wardrobe
and a small box alike. Parts that move in the game (door leaves, cabinet doors, piano keys,
keypad buttons, the bulb on its wire) are files of their own with the origin at their
pivot: the hinge line, the key's back edge, the point the wire hangs from.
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
OUT = os.path.normpath(os.path.join(HERE, "..", "..", "data", "models", "props"))

# Surface name -> (base colour, roughness, metalness, emission strength).
SURFACES = {
    "planks": ((0.30, 0.20, 0.12), 0.75, 0.0, 0.0),
    "dark_wood": ((0.16, 0.10, 0.06), 0.6, 0.0, 0.0),
    "painted_wood": ((0.45, 0.47, 0.42), 0.7, 0.0, 0.0),
    "rusted_metal": ((0.32, 0.22, 0.16), 0.8, 0.5, 0.0),
    "metal": ((0.45, 0.46, 0.48), 0.45, 0.6, 0.0),
    "brass": ((0.62, 0.46, 0.20), 0.35, 1.0, 0.0),
    "fabric": ((0.38, 0.10, 0.09), 0.95, 0.0, 0.0),
    "linen": ((0.62, 0.60, 0.54), 0.95, 0.0, 0.0),
    "paper": ((0.72, 0.67, 0.55), 0.9, 0.0, 0.0),
    "glass": ((0.20, 0.24, 0.26), 0.08, 0.0, 0.0),
    "mirror": ((0.80, 0.82, 0.84), 0.05, 1.0, 0.0),
    "wax": ((0.86, 0.80, 0.66), 0.5, 0.0, 0.0),
    "flame": ((1.00, 0.62, 0.22), 0.5, 0.0, 6.0),
    "bulb": ((1.00, 0.86, 0.60), 0.2, 0.0, 4.0),
    "black": ((0.02, 0.02, 0.02), 0.5, 0.0, 0.0),
    "ivory": ((0.85, 0.82, 0.72), 0.3, 0.0, 0.0),
    "bakelite": ((0.05, 0.04, 0.035), 0.3, 0.0, 0.0),
    "red": ((0.55, 0.06, 0.05), 0.5, 0.0, 0.0),
    "white": ((0.80, 0.80, 0.78), 0.6, 0.0, 0.0),
    "copper": ((0.55, 0.28, 0.14), 0.35, 1.0, 0.0),
    "powder": ((0.70, 0.68, 0.62), 0.95, 0.0, 0.0),
    "rubber": ((0.05, 0.05, 0.05), 0.9, 0.0, 0.0),
}


def torus(major, minor, at, surface, rot=(0, 0, 0)):
    bpy.ops.mesh.primitive_torus_add(major_radius=major, minor_radius=minor, location=at,
                                     rotation=rot, major_segments=32, minor_segments=10)
    bpy.ops.object.shade_smooth()
    return finish(bpy.context.active_object, surface, 0)


# ----------------------------------------------------------------------------- builders
# Each returns [(object, file name)]. Blender's axes: -Y is the prop's front, Z up.

def door():
    w, h, t = 0.98, 2.05, 0.045
    parts = [box((w, t, h), (w / 2, 0, h / 2), "painted_wood", 0.006)]
    for z0, z1 in ((0.12, 0.95), (1.08, 1.93)):  # two raised panels each side
        for y in (-t / 2 - 0.004, t / 2 + 0.004):
            parts.append(box((w - 0.24, 0.01, z1 - z0), (w / 2, y, (z0 + z1) / 2),
                             "painted_wood", 0.01))
    hx = w - 0.08
    for y in (-1, 1):
        parts.append(cyl(0.03, 0.012, (hx, y * (t / 2 + 0.006), 1.0), "brass",
                         rot=(math.pi / 2, 0, 0)))
        parts.append(box((0.12, 0.018, 0.018), (hx - 0.05, y * (t / 2 + 0.035), 1.0), "brass",
                         0.006))
        parts.append(cyl(0.009, 0.03, (hx, y * (t / 2 + 0.02), 1.0), "brass",
                         rot=(math.pi / 2, 0, 0)))
    parts.append(box((0.02, 0.008, 0.05), (hx, -t / 2 - 0.006, 0.9), "black", 0))  # keyhole
    leaf = prop("DoorLeaf", parts)  # hinge line at x = 0
    fw, fd = 0.08, 0.12
    frame = [box((fw, fd, h + fw), (-fw / 2, 0, (h + fw) / 2), "dark_wood", 0.004),
             box((fw, fd, h + fw), (w + fw / 2, 0, (h + fw) / 2), "dark_wood", 0.004),
             box((w + 2 * fw, fd, fw), (w / 2, 0, h + fw / 2), "dark_wood", 0.004)]
    for z in (0.25, h - 0.25):
        frame.append(cyl(0.012, 0.1, (0.0, -t / 2, z), "brass"))
    frame = prop("DoorFrame", frame)
    return [(leaf, "door_leaf"), (frame, "door_frame")]


def bed():
    parts = []
    for x in (-0.45, 0.45):
        for y, hgt in ((-1.0, 0.55), (1.0, 1.0)):
            parts.append(cyl(0.025, hgt, (x, y, hgt / 2), "rusted_metal", verts=12))
    for y, z0, z1 in ((-1.0, 0.2, 0.55), (1.0, 0.2, 1.0)):
        parts.append(cyl(0.015, 0.9, (0, y, z1 - 0.03), "rusted_metal",
                         rot=(0, math.pi / 2, 0), verts=10))
        for k in range(6):
            parts.append(cyl(0.008, z1 - z0, (-0.375 + 0.15 * k, y, (z0 + z1) / 2),
                             "rusted_metal", verts=8))
    for x in (-0.45, 0.45):
        parts.append(box((0.03, 2.0, 0.05), (x, 0, 0.3), "rusted_metal", 0.003))
    parts.append(box((0.86, 1.92, 0.16), (0, 0, 0.4), "linen", 0.04))
    parts.append(box((0.55, 0.35, 0.1), (0, 0.72, 0.53), "linen", 0.04))
    parts.append(box((0.88, 1.2, 0.03), (0, -0.3, 0.49), "fabric", 0.01))
    return [(prop("Bed", parts), "bed")]


def cabinet():
    w, d, h = 0.9, 0.45, 1.8
    t = 0.022
    body = [box((t, d, h), (-w / 2 + t / 2, 0, h / 2), "dark_wood"),
            box((t, d, h), (w / 2 - t / 2, 0, h / 2), "dark_wood"),
            box((w, d, t), (0, 0, t / 2 + 0.08), "dark_wood"),
            box((w + 0.04, d + 0.03, 0.04), (0, -0.01, h + 0.02), "dark_wood", 0.008),
            box((w, t, h), (0, d / 2 - t / 2, h / 2), "dark_wood"),
            box((w - 2 * t, d - 0.04, t), (0, 0.01, 0.9), "dark_wood"),
            box((w, 0.02, 0.08), (0, -d / 2 + 0.03, 0.04), "dark_wood")]
    out = [(prop("CabinetBody", body), "cabinet_body")]
    dw = w / 2 - 0.005
    for side, sx in (("left", -1), ("right", 1)):
        # The hinge is on the outer edge: the door spans from x = 0 inwards.
        inward = -sx
        door = [box((dw, 0.022, h - 0.1), (inward * dw / 2, 0, (h - 0.1) / 2), "dark_wood"),
                box((dw - 0.12, 0.01, h - 0.4), (inward * dw / 2, -0.014, (h - 0.1) / 2),
                    "dark_wood", 0.006),
                ball(0.016, (inward * (dw - 0.04), -0.03, (h - 0.1) / 2), "brass")]
        out.append((prop("CabinetDoor" + side.title(), door), "cabinet_door_" + side))
    return out


def table():
    parts = [box((1.4, 0.8, 0.04), (0, 0, 0.76), "planks", 0.006)]
    for x in (-0.62, 0.62):
        for y in (-0.32, 0.32):
            parts.append(box((0.06, 0.06, 0.74), (x, y, 0.37), "dark_wood", 0.004))
    parts += [box((1.24, 0.025, 0.1), (0, -0.33, 0.69), "dark_wood"),
              box((1.24, 0.025, 0.1), (0, 0.33, 0.69), "dark_wood"),
              box((0.025, 0.6, 0.1), (-0.63, 0, 0.69), "dark_wood"),
              box((0.025, 0.6, 0.1), (0.63, 0, 0.69), "dark_wood")]
    return [(prop("Table", parts), "table")]


def chair():
    parts = [box((0.44, 0.42, 0.035), (0, 0, 0.45), "dark_wood", 0.005)]
    for x in (-0.19, 0.19):
        parts.append(box((0.035, 0.035, 0.45), (x, -0.18, 0.225), "dark_wood", 0.003))
        parts.append(box((0.035, 0.035, 0.95), (x, 0.18, 0.475), "dark_wood", 0.003))
    for z in (0.6, 0.72, 0.84):
        parts.append(box((0.36, 0.02, 0.05), (0, 0.18, z), "dark_wood", 0.003))
    parts.append(box((0.36, 0.02, 0.02), (0, -0.18, 0.15), "dark_wood"))
    return [(prop("Chair", parts), "chair")]


def shelves():
    w, d, h = 1.0, 0.35, 1.9
    parts = [box((0.025, d, h), (-w / 2, 0, h / 2), "planks"),
             box((0.025, d, h), (w / 2, 0, h / 2), "planks"),
             box((w, 0.01, h), (0, d / 2, h / 2), "planks", 0)]
    for k in range(5):
        parts.append(box((w - 0.025, d, 0.022), (0, 0, 0.06 + k * 0.44), "planks"))
    return [(prop("Shelves", parts), "shelves")]


def crate():
    s = 0.8
    parts = [box((s - 0.02, s - 0.02, s - 0.02), (0, 0, s / 2), "planks", 0.003)]
    for axis in range(3):
        for a in (-1, 1):
            for b in (-1, 1):
                size = [0.06, 0.06, 0.06]
                size[axis] = s
                at = [0.0, 0.0, s / 2]
                others = [i for i in range(3) if i != axis]
                at[others[0]] += a * (s / 2 - 0.03)
                at[others[1]] += b * (s / 2 - 0.03)
                parts.append(box(tuple(size), tuple(at), "dark_wood", 0.005))
    for y in (-1, 1):  # a diagonal brace on the two faces the player sees most
        parts.append(box((s * 1.2, 0.02, 0.07), (0, y * (s / 2 + 0.005), s / 2), "dark_wood",
                         0.004, rot=(0, math.radians(45), 0)))
    return [(prop("Crate", parts), "crate")]


def barrel():
    bpy.ops.mesh.primitive_cylinder_add(vertices=28, radius=0.3, depth=0.9,
                                        location=(0, 0, 0.45))
    body = bpy.context.active_object
    bpy.ops.object.mode_set(mode="EDIT")
    bpy.ops.mesh.select_all(action="SELECT")
    bpy.ops.mesh.subdivide(number_cuts=6)
    bpy.ops.object.mode_set(mode="OBJECT")
    for v in body.data.vertices:  # the bulge of staves
        z = (v.co.z) / 0.45
        k = 1.0 + 0.12 * (1 - z * z)
        v.co.x *= k
        v.co.y *= k
    bpy.ops.object.shade_smooth()
    finish(body, "planks", 0)
    parts = [body]
    for z, r in ((0.08, 0.305), (0.3, 0.34), (0.6, 0.34), (0.82, 0.305)):
        parts.append(torus(r, 0.012, (0, 0, z), "rusted_metal"))
    return [(prop("Barrel", parts), "barrel")]


def candle():
    parts = [cyl(0.07, 0.015, (0, 0, 0.0075), "brass", verts=20),
             cyl(0.02, 0.025, (0, 0, 0.027), "brass", verts=16),
             cyl(0.016, 0.16, (0, 0, 0.12), "wax", verts=16),
             cyl(0.002, 0.012, (0, 0, 0.205), "black", verts=6)]
    for k in range(4):  # drips down the side
        a = k * 1.7
        parts.append(ball(0.006, (0.016 * math.cos(a), 0.016 * math.sin(a), 0.17 - 0.03 * k),
                          "wax", scale=(1, 1, 2.5), segments=8))
    flame = [ball(0.008, (0, 0, 0.222), "flame", scale=(1, 1, 2.2), segments=10)]
    return [(prop("Candle", parts), "candle"), (prop("CandleFlame", flame, (0, 0, 0.222)),
                                                 "candle_flame")]


def bulb_on_wire():
    length = 1.0  # from the ceiling rose to the socket; the origin is the ceiling point
    parts = [cyl(0.05, 0.02, (0, 0, -0.01), "bakelite", verts=20),
             cyl(0.003, length, (0, 0, -length / 2), "black", verts=6),
             cyl(0.02, 0.05, (0, 0, -length - 0.02), "bakelite", verts=16),
             cyl(0.014, 0.02, (0, 0, -length - 0.055), "brass", verts=16)]
    glass = [ball(0.035, (0, 0, -length - 0.095), "bulb", scale=(1, 1, 1.3))]
    return [(prop("BulbWire", parts), "bulb_wire"), (prop("BulbGlass", glass), "bulb_glass")]


def pipes():
    straight = [cyl(0.05, 2.0, (0, 0, 1.0), "rusted_metal", verts=20)]
    for z in (0.02, 1.98):
        straight.append(cyl(0.075, 0.03, (0, 0, z), "rusted_metal", verts=20))
        for k in range(6):
            a = k * math.pi / 3
            straight.append(cyl(0.008, 0.04, (0.062 * math.cos(a), 0.062 * math.sin(a), z),
                                "metal", verts=6))
    elbow = [torus(0.15, 0.05, (0.15, 0, 0), "rusted_metal", rot=(math.pi / 2, 0, 0))]
    # Keep a quarter of the ring: delete what lies outside x<=0.15, z>=0.
    ring = elbow[0]
    bpy.context.view_layer.objects.active = ring
    bpy.ops.object.transform_apply(location=True, rotation=True, scale=True)
    bpy.ops.object.mode_set(mode="EDIT")
    bpy.ops.mesh.select_all(action="DESELECT")
    bpy.ops.object.mode_set(mode="OBJECT")
    for v in ring.data.vertices:
        v.select = v.co.x > 0.151 or v.co.z < -0.001
    bpy.ops.object.mode_set(mode="EDIT")
    bpy.ops.mesh.delete(type="VERT")
    bpy.ops.object.mode_set(mode="OBJECT")
    valve = [cyl(0.05, 0.3, (0, 0, 0), "rusted_metal", rot=(0, math.pi / 2, 0)),
             cyl(0.07, 0.12, (0, 0, 0), "rusted_metal", rot=(0, math.pi / 2, 0)),
             cyl(0.015, 0.15, (0, 0, 0.1), "metal"),
             torus(0.09, 0.012, (0, 0, 0.18), "red")]
    for k in range(3):
        valve.append(box((0.17, 0.012, 0.012), (0, 0, 0.18), "red", 0,
                         rot=(0, 0, k * math.pi / 3)))
    return [(prop("Pipe", straight), "pipe_straight"), (prop("PipeElbow", elbow), "pipe_elbow"),
            (prop("PipeValve", valve), "pipe_valve")]


def workbench():
    parts = [box((1.8, 0.75, 0.08), (0, 0, 0.88), "planks", 0.008)]
    for x in (-0.82, 0.82):
        for y in (-0.3, 0.3):
            parts.append(box((0.09, 0.09, 0.84), (x, y, 0.42), "dark_wood", 0.004))
    parts.append(box((1.7, 0.65, 0.03), (0, 0, 0.2), "planks"))
    parts.append(box((1.8, 0.03, 0.9), (0, 0.36, 1.37), "planks"))  # pegboard
    for k in range(7):
        parts.append(cyl(0.008, 0.08, (-0.7 + 0.23 * k, 0.31, 1.55), "metal",
                         rot=(math.pi / 2, 0, 0), verts=8))
    # A vice on the front left corner.
    parts += [box((0.16, 0.2, 0.1), (-0.7, -0.3, 0.97), "rusted_metal", 0.01),
              box((0.16, 0.04, 0.12), (-0.7, -0.42, 0.98), "rusted_metal", 0.008),
              cyl(0.01, 0.3, (-0.7, -0.45, 0.96), "metal", rot=(0, math.pi / 2, 0), verts=8)]
    # Tools on the bench: a hammer and a wrench.
    parts += [box((0.3, 0.025, 0.025), (0.3, -0.1, 0.935), "dark_wood", 0.004),
              box((0.03, 0.1, 0.035), (0.45, -0.1, 0.94), "metal", 0.004),
              box((0.25, 0.03, 0.01), (0.6, 0.1, 0.925), "metal", 0.003)]
    return [(prop("Workbench", parts), "workbench")]


def piano():
    w, d, h = 1.5, 0.6, 1.25
    body = [box((w, 0.35, h), (0, 0.12, h / 2), "dark_wood", 0.01),
            box((w, d, 0.1), (0, 0, 0.72), "dark_wood", 0.006),
            box((0.06, d, 0.75), (-w / 2 + 0.03, 0, 0.375), "dark_wood", 0.006),
            box((0.06, d, 0.75), (w / 2 - 0.03, 0, 0.375), "dark_wood", 0.006),
            box((w - 0.12, 0.02, 0.3), (0, -0.06, 0.95), "dark_wood", 0.004),
            box((w + 0.04, 0.4, 0.03), (0, 0.12, h + 0.015), "dark_wood", 0.006)]
    for x in (-0.3, 0.3):  # candle arms
        body.append(cyl(0.02, 0.01, (x, -0.06, 1.0), "brass"))
    out = [(prop("PianoBody", body), "piano_body")]
    # Keys pivot at their back edge (y = 0), so a press tips the front down.
    out.append((prop("PianoKeyWhite", [box((0.022, 0.15, 0.02), (0, -0.075, 0.01), "ivory",
                                            0.002)]), "piano_key_white"))
    out.append((prop("PianoKeyBlack", [box((0.012, 0.09, 0.03), (0, -0.045, 0.015), "black",
                                            0.002)]), "piano_key_black"))
    return out


def telephone():
    base = [box((0.2, 0.22, 0.07), (0, 0, 0.035), "bakelite", 0.02),
            box((0.16, 0.14, 0.03), (0, -0.01, 0.08), "bakelite", 0.012, rot=(0.35, 0, 0)),
            box((0.07, 0.045, 0.01), (0, -0.05, 0.1), "white", 0.003, rot=(0.35, 0, 0))]
    for x in (-0.07, 0.07):
        base.append(box((0.02, 0.05, 0.06), (x, 0.06, 0.1), "bakelite", 0.006))
    handset = [box((0.2, 0.045, 0.03), (0, 0, 0), "bakelite", 0.012),
               cyl(0.03, 0.03, (-0.1, 0, -0.01), "bakelite"),
               cyl(0.03, 0.03, (0.1, 0, -0.01), "bakelite")]
    button = [box((0.022, 0.022, 0.012), (0, 0, 0.006), "ivory", 0.003)]
    return [(prop("Telephone", base), "telephone"),
            (prop("TelephoneHandset", handset), "telephone_handset"),
            (prop("TelephoneButton", button), "telephone_button")]


def locker():
    w, d, h = 0.5, 0.5, 1.85
    body = [box((0.015, d, h), (-w / 2, 0, h / 2 + 0.08), "metal", 0.003),
            box((0.015, d, h), (w / 2, 0, h / 2 + 0.08), "metal", 0.003),
            box((w, d, 0.015), (0, 0, h + 0.08), "metal", 0.003),
            box((w, d, 0.015), (0, 0, 0.08), "metal", 0.003),
            box((w, 0.015, h), (0, d / 2, h / 2 + 0.08), "metal", 0.003)]
    for x in (-0.2, 0.2):  # casters
        for y in (-0.2, 0.2):
            body.append(box((0.03, 0.03, 0.04), (x, y, 0.06), "metal", 0.003))
            body.append(cyl(0.03, 0.02, (x, y, 0.03), "rubber", rot=(0, math.pi / 2, 0)))
    out = [(prop("LockerBody", body), "locker_body")]
    door = [box((w - 0.01, 0.015, h - 0.01), (w / 2 - 0.005, 0, 0), "metal", 0.003)]
    for k in range(5):  # vents
        door.append(box((0.25, 0.008, 0.012), (w / 2, -0.01, 0.7 - 0.03 * k), "black", 0))
    door.append(box((0.025, 0.03, 0.12), (w - 0.06, -0.02, 0.0), "metal", 0.004))
    out.append((prop("LockerDoor", door), "locker_door"))  # hinge at x = 0, centre height
    return out


def mirror():
    frame = [box((0.6, 0.04, 0.05), (0, 0, 0.875), "brass", 0.01),
             box((0.6, 0.04, 0.05), (0, 0, 0.025), "brass", 0.01),
             box((0.05, 0.04, 0.9), (-0.275, 0, 0.45), "brass", 0.01),
             box((0.05, 0.04, 0.9), (0.275, 0, 0.45), "brass", 0.01),
             box((0.5, 0.01, 0.8), (0, 0.005, 0.45), "mirror", 0)]
    return [(prop("Mirror", frame, (0, 0, 0.45)), "mirror")]


def key():
    parts = [torus(0.012, 0.003, (0, 0, 0), "brass", rot=(math.pi / 2, 0, 0)),
             cyl(0.0025, 0.06, (0.042, 0, 0), "brass", rot=(0, math.pi / 2, 0), verts=10),
             box((0.008, 0.003, 0.012), (0.066, 0, -0.006), "brass", 0),
             box((0.005, 0.003, 0.008), (0.058, 0, -0.004), "brass", 0)]
    return [(prop("Key", parts), "key")]


def trap_jaw(side, radius=0.14, tilt=math.radians(35)):
    """A half ring standing on the trap's base, leaning out to one side, teeth inwards."""
    ring = torus(radius, 0.008, (0, 0, 0), "rusted_metal", rot=(math.pi / 2, 0, 0))
    bpy.context.view_layer.objects.active = ring
    bpy.ops.object.transform_apply(location=True, rotation=True, scale=True)
    bpy.ops.object.mode_set(mode="EDIT")
    bpy.ops.mesh.select_all(action="DESELECT")
    bpy.ops.object.mode_set(mode="OBJECT")
    for v in ring.data.vertices:
        v.select = v.co.z < -0.002
    bpy.ops.object.mode_set(mode="EDIT")
    bpy.ops.mesh.delete(type="VERT")
    bpy.ops.object.mode_set(mode="OBJECT")
    parts = [ring]
    for k in range(1, 10):
        a = math.pi * k / 10
        out = Vector((math.cos(a), 0, math.sin(a)))
        tooth = cyl(0.008, 0.03, tuple(out * (radius - 0.015)), "metal", verts=5, radius2=0.0)
        tooth.rotation_mode = "QUATERNION"
        tooth.rotation_quaternion = Vector((0, 0, 1)).rotation_difference(-out)
        parts.append(tooth)
    for o in bpy.context.scene.objects:
        o.select_set(o in parts)
    bpy.context.view_layer.objects.active = ring
    bpy.ops.object.join()
    jaw = bpy.context.active_object
    jaw.rotation_euler = (side * tilt, 0, 0)
    jaw.location = (0, 0, 0.012)
    bpy.ops.object.transform_apply(location=True, rotation=True, scale=True)
    return jaw


def items():
    out = []
    part = [cyl(0.03, 0.06, (0, 0, 0.03), "metal", verts=6),
            cyl(0.035, 0.04, (0, 0, 0.03), "copper", verts=24),
            box((0.08, 0.02, 0.012), (0, 0, 0.066), "bakelite", 0.003)]
    for x in (-0.025, 0.025):
        part.append(cyl(0.004, 0.02, (x, 0, 0.075), "brass", verts=8))
    out.append((prop("TransformerPart", part), "item_transformer_part"))
    jar = [cyl(0.035, 0.08, (0, 0, 0.04), "glass", verts=20),
           cyl(0.03, 0.06, (0, 0, 0.035), "powder", verts=20),
           cyl(0.037, 0.015, (0, 0, 0.087), "rusted_metal", verts=20)]
    out.append((prop("PowderJar", jar), "item_powder"))
    kit = [box((0.22, 0.08, 0.15), (0, 0, 0.075), "white", 0.01),
           box((0.06, 0.005, 0.018), (0, -0.041, 0.085), "red", 0),
           box((0.018, 0.005, 0.06), (0, -0.041, 0.085), "red", 0),
           box((0.06, 0.02, 0.01), (0, 0, 0.155), "bakelite", 0.003)]
    out.append((prop("FirstAidKit", kit), "item_first_aid"))
    amulet = [torus(0.03, 0.006, (0, 0, 0), "brass", rot=(math.pi / 2, 0, 0)),
              cyl(0.022, 0.006, (0, 0, 0), "red", rot=(math.pi / 2, 0, 0), verts=6),
              torus(0.008, 0.002, (0, 0, 0.038), "brass", rot=(math.pi / 2, 0, 0))]
    out.append((prop("Shield", amulet), "item_shield"))
    syringe = [cyl(0.007, 0.08, (0, 0, 0), "glass", rot=(0, math.pi / 2, 0), verts=12),
               cyl(0.005, 0.05, (-0.01, 0, 0), "red", rot=(0, math.pi / 2, 0), verts=12),
               cyl(0.001, 0.03, (0.055, 0, 0), "metal", rot=(0, math.pi / 2, 0), verts=6),
               cyl(0.003, 0.03, (-0.055, 0, 0), "white", rot=(0, math.pi / 2, 0), verts=8),
               box((0.004, 0.03, 0.004), (-0.07, 0, 0), "white", 0)]
    out.append((prop("Steroids", syringe), "item_steroids"))
    trap = [torus(0.14, 0.012, (0, 0, 0.012), "rusted_metal"),
            cyl(0.05, 0.01, (0, 0, 0.005), "rusted_metal"),
            box((0.05, 0.4, 0.01), (0, 0, 0.008), "rusted_metal", 0.002)]
    for side in (-1, 1):  # the two jaws, sprung open, each a toothed half ring
        trap.append(trap_jaw(side))
    trap.append(ball(0.02, (0, 0, 0.02), "metal"))
    out.append((prop("Trap", trap), "item_trap"))
    note = [box((0.21, 0.297, 0.002), (0, 0, 0.001), "paper", 0)]
    out.append((prop("Note", note), "item_note"))
    return out


BUILDERS = {"door": door, "bed": bed, "cabinet": cabinet, "table": table, "chair": chair,
            "shelves": shelves, "crate": crate, "barrel": barrel, "candle": candle,
            "bulb": bulb_on_wire, "pipes": pipes, "workbench": workbench, "piano": piano,
            "telephone": telephone, "locker": locker, "mirror": mirror, "key": key,
            "items": items}


modelkit.configure(label="props", noun="prop", out=OUT, surfaces=SURFACES, box_bevel=0.004,
                   ball_segments=20, half_turn=False, preview_from=(0.55, -1.0, 0.6))
modelkit.main(BUILDERS)
