#!/usr/bin/env python3
"""Writes data/scenes/house.json: the house, the game's whole level.

A house of 12 x 10 m over a cellar, a ground floor, a first floor and an attic, with a
walled yard to the south. One straight stair joins each storey to the next: the cellar
stair and the attic stair stand on the east side of the hall (x 2.65..3.85), the main
stair on its west wall (x 0.15..1.35), all climbing north. The front door leads from the
hall into the yard.

    x: 0 .. 4 hall / landing          4 .. 12 the rooms (south half, north half)
    z: 0 south wall (the yard beyond) .. 10 north wall

Each room or area is one function that returns its objects; the shared helpers below
(walls with openings, floors with stairwells, stairs, doors, lamps, props) are what a new
room is built from. The managers and the HUD are copied from the opening level
(data/scenes/slice.json) so that both levels share one interface; only the level's own
references are changed.

The script also writes the house's materials (data/materials/house_*.json), the textured
surfaces of data/textures/surfaces tinted for each storey.

Run from the repository root: scripts/levels/make_house.py
"""
import copy
import json
import math
import pathlib

from house_texts import AFTER, TEXTS

ROOT = pathlib.Path(__file__).resolve().parents[2]
SCENE = "scenes/house.json"

T = 0.2  # walls and floors, metres
CELLAR, GROUND, FIRST, ATTIC, ROOF = -3.0, 0.0, 3.2, 6.4, 9.0
DOOR_W, DOOR_H = 1.0, 2.1
STEP_RISE, STEP_RUN = 0.2, 0.3

# Name: (surface, tint, tiling per metre is the mesh's own, roughness)
MATERIALS = {
    "house_plaster": ("plaster", [0.78, 0.74, 0.66, 1], 0.9),
    "house_plaster_dark": ("plaster", [0.42, 0.40, 0.37, 1], 0.95),
    "house_wallpaper": ("wallpaper", [0.72, 0.68, 0.62, 1], 0.85),
    "house_planks": ("planks", [0.66, 0.55, 0.45, 1], 0.8),
    "house_stone": ("stone", [0.62, 0.62, 0.64, 1], 0.95),
    "house_brick": ("brick", [0.70, 0.62, 0.58, 1], 0.9),
    "house_concrete": ("concrete", [0.55, 0.56, 0.58, 1], 0.95),
    "house_metal": ("rusted_metal", [0.70, 0.66, 0.62, 1], 0.7),
    "house_fabric": ("fabric", [0.55, 0.45, 0.42, 1], 0.95),
}


def write_materials():
    for name, (surface, tint, roughness) in MATERIALS.items():
        base = f"textures/surfaces/{surface}"
        material = {"shader": "Standard", "colors": {"_Color": tint},
                    "floats": {"_Roughness": roughness},
                    "textures": {"_MainTex": f"{base}_albedo", "_BumpMap": f"{base}_normal",
                                 "_ORMMap": f"{base}_orm"}}
        (ROOT / f"data/materials/{name}.json").write_text(json.dumps(material) + "\n")


LANGUAGES = ["en", "fr", "de", "pt", "ru", "es", "tr"]


def write_texts():
    """Puts the house's texts into every language table, each after the last key of its
    kind (a table's other keys keep their order)."""
    for lang in LANGUAGES:
        path = ROOT / f"data/Resources/Localization/{lang}.json"
        table = json.loads(path.read_text())
        for key in TEXTS:
            table.pop(key, None)
        out = {}
        for key, text in table.items():
            out[key] = text
            for prefix, after in AFTER.items():
                if key == after:
                    for new in TEXTS:
                        if new.startswith(prefix):
                            out[new] = TEXTS[new][lang]
        missing = set(TEXTS) - set(out)
        if missing:
            raise SystemExit(f"{path}: no place for {sorted(missing)}")
        path.write_text(json.dumps(out, ensure_ascii=False, indent=2) + "\n")


# ---------------------------------------------------------------------------------------
# Shared helpers


def r3(v):
    return [round(c, 4) for c in v]


def box(name, center, size, material, collider=True, layer=None):
    comps = [{"type": "MeshRenderer", "mesh": "cube",
              "material": {"asset": f"materials/{material}"}}]
    if collider:
        comps.append({"type": "BoxCollider"})
    out = {"name": name, "position": r3(center), "scale": r3(size), "components": comps}
    if layer:
        out["layer"] = layer
    return out


def group(name, children, **extra):
    out = {"name": name, "children": children}
    out.update(extra)
    return out


def wall(name, axis, a0, a1, at, y0, height, material, openings=(), thickness=T):
    """A wall along `axis` ('x' or 'z') from a0 to a1, centred on the line `at` of the other
    axis, from y0 up `height`. Each opening is (a_from, a_to, bottom, top) above y0: a
    doorway has bottom 0, a window a sill. Pieces are named <name>_<n> so the map plan sees
    them as walls; the pieces above an opening start high and the plan leaves them out."""
    pieces = []
    cursor = a0
    for o0, o1, bottom, top in sorted(openings):
        if o0 > cursor:
            pieces.append((cursor, o0, 0, height))
        if bottom > 0:
            pieces.append((o0, o1, 0, bottom))
        if top < height:
            pieces.append((o0, o1, top, height))
        cursor = o1
    if cursor < a1:
        pieces.append((cursor, a1, 0, height))
    out = []
    for i, (p0, p1, b, t) in enumerate(pieces):
        mid, length, cy = (p0 + p1) / 2, p1 - p0, y0 + (b + t) / 2
        if axis == "x":
            out.append(box(f"{name}_{i}", [mid, cy, at], [length, t - b, thickness], material))
        else:
            out.append(box(f"{name}_{i}", [at, cy, mid], [thickness, t - b, length], material))
    return out


def door_gap(a, width=DOOR_W, height=DOOR_H):
    """An opening for a door whose near jamb is at a."""
    return (a, a + width, 0, height)


def window_gap(a, width=1.0, sill=1.0, top=2.1):
    return (a, a + width, sill, top)


def floor(name, x0, x1, z0, z1, top, material, holes=()):
    """A floor slab whose upper face is at `top`, with rectangular stairwells cut out
    (x0, x1, z0, z1). The slab is split into strips along x between the holes' edges."""
    xs = sorted({x0, x1, *[h[0] for h in holes], *[h[1] for h in holes]})
    out = []
    n = 0
    for xa, xb in zip(xs, xs[1:]):
        if xb <= x0 or xa >= x1:
            continue
        cuts = sorted((h[2], h[3]) for h in holes if h[0] <= xa and h[1] >= xb)
        cursor = z0
        spans = []
        for c0, c1 in cuts:
            if c0 > cursor:
                spans.append((cursor, c0))
            cursor = max(cursor, c1)
        if cursor < z1:
            spans.append((cursor, z1))
        for za, zb in spans:
            out.append(box(f"{name}Floor_{n}", [(xa + xb) / 2, top - T / 2, (za + zb) / 2],
                           [xb - xa, T, zb - za], material))
            n += 1
    return out


def stairs(name, x0, x1, z_start, y_start, y_end, material):
    """A straight stair climbing north (+z) from z_start: solid steps of STEP_RISE, each
    STEP_RUN deep, so a player walks up (the step height is under the player's 0.35 m)."""
    steps = round((y_end - y_start) / STEP_RISE)
    out = []
    for i in range(steps):
        top = y_start + (i + 1) * (y_end - y_start) / steps
        z = z_start + i * STEP_RUN
        out.append(box(f"{name}Step_{i:02d}", [(x0 + x1) / 2, (y_start + top) / 2, z + STEP_RUN / 2],
                       [x1 - x0, top - y_start, STEP_RUN], material))
    return out


def rail(name, axis, a0, a1, at, y0, material="house_planks"):
    """A waist-high balustrade round a stairwell."""
    return wall(name, axis, a0, a1, at, y0, 1.0, material, thickness=0.08)


def lamp(name, pos, color=(1.0, 0.7, 0.42, 1), intensity=3.0, rng=7.0, bulb=True):
    """A point light with a bulb on its wire hanging from the ceiling above it."""
    out = {"name": name, "position": r3(pos),
           "components": [{"type": "Light", "lightType": "point", "color": list(color),
                           "intensity": intensity, "range": rng}]}
    if bulb:
        out["children"] = [
            {"name": "Wire", "position": [0, 1.0, 0], "components": [
                {"type": "MeshRenderer", "mesh": {"asset": "models/props/bulb_wire"},
                 "material": {"asset": "materials/metal"}}]},
            {"name": "Glass", "position": [0, 1.0, 0], "components": [
                {"type": "MeshRenderer", "mesh": {"asset": "models/props/bulb_glass"},
                 "material": {"asset": "materials/bulb"}}]}]
    return out


def spot(name, pos, rotation, color=(0.6, 0.68, 0.85, 1), intensity=2.0, rng=14.0, angle=60):
    return {"name": name, "position": r3(pos), "rotation": r3(rotation),
            "components": [{"type": "Light", "lightType": "spot", "color": list(color),
                            "intensity": intensity, "range": rng, "spotAngle": angle}]}


def prop(name, model, pos, yaw=0, material=None, collider=None):
    """A prop from data/models/props, in the textured materials its file names unless
    `material` is given; `collider` (center, size) in its own frame."""
    renderer = {"type": "MeshRenderer", "mesh": {"asset": f"models/props/{model}"}}
    if material:
        renderer["material"] = {"asset": f"materials/{material}"}
    comps = [renderer]
    if collider:
        comps.append({"type": "BoxCollider", "center": collider[0], "size": collider[1]})
    return {"name": name, "position": r3(pos), "rotation": [0, yaw, 0], "components": comps}


def item(name, record, text, pos, model, yaw=0, **events):
    """An item to pick up: its prop, and a collider larger than it that reaches up to the
    eye of a player standing at it, so it is easy to aim at."""
    return {"name": name, "position": r3(pos), "rotation": [0, yaw, 0], "components": [
        {"type": "MeshRenderer", "mesh": {"asset": f"models/props/{model}"},
         "material": {"asset": "materials/brass"}},
        {"type": "BoxCollider", "center": [0, 0.25, 0], "size": [0.5, 0.6, 0.5]},
        {"type": "ObjectItem", "m_Item": {"asset": f"ItemData/{record}"}, "m_GetItemText": text,
         **events}]}


def note(name, texts, pos, yaw=0):
    """A note lying on a surface, read as dialog lines; the first read pays its points."""
    return {"name": name, "position": r3(pos), "rotation": [0, yaw, 0], "components": [
        {"type": "MeshRenderer", "mesh": {"asset": "models/props/item_note"},
         "material": {"asset": "materials/paper"}},
        {"type": "BoxCollider", "center": [0, 0.2, 0], "size": [0.5, 0.5, 0.5]},
        {"type": "ObjectView", "m_Text": texts, "m_IsDialog": True,
         "m_WorkOffline": {"asset": "materials/paper_read"}}]}


def door(path, hinge, yaw=0, key=None, open_angle=95, locked_text="door_locked"):
    """A door hung at `hinge` (its leaf spans +x of its own frame, before `yaw`): the hinge
    object carries the door and its collider, the leaf and frame are props. `path` is where
    it stands in the scene ("Cellar/Door_Cellar")."""
    name = path.rsplit("/", 1)[-1]
    comp = {"type": "ObjectDoor", "m_openDoorAngle": [0, yaw + open_angle, 0], "m_Speed": 2.5,
            "m_handle": {"object": f"{path}/Handle"},
            "m_audioOpenDoor": {"asset": "audio/door_open"},
            "m_audioCloseDoor": {"asset": "audio/door_close"},
            "m_audioHit": {"asset": "audio/door_hit"}}
    if key:
        comp.update({"m_Key": {"asset": f"ItemData/{key}"}, "m_LockedText": locked_text,
                     "m_UnLockedText": "door_unlocked",
                     "m_audioLockDoor": {"asset": "audio/door_locked"},
                     "m_audioUnLockDoor": {"asset": "audio/door_unlock"}})
    return {"name": name, "position": r3(hinge), "rotation": [0, yaw, 0],
            "components": [
                {"type": "BoxCollider", "center": [0.5, 1.05, 0], "size": [1.0, 2.1, 0.08]},
                comp],
            "children": [
                # The leaf and frame models span -x in the game's axes: turned about the
                # hinge, they span +x like the collider.
                {"name": "Leaf", "rotation": [0, 180, 0], "components": [
                    {"type": "MeshRenderer", "mesh": {"asset": "models/props/door_leaf"},
                     "material": {"asset": "materials/wood_door"}}]},
                {"name": "Handle", "position": [0.85, 1.0, -0.06]}]}


def turn(offset, yaw):
    """A local offset (x, y, z) turned by a yaw in degrees (positive turns +z towards +x)."""
    a = math.radians(yaw)
    x, y, z = offset
    return [x * math.cos(a) + z * math.sin(a), y, -x * math.sin(a) + z * math.cos(a)]


def locker(path, pos, yaw, key, contents):
    """A metal locker facing -z before `yaw`, its door locked by `key` (None: shut, not
    locked), with `contents` (objects placed in its own frame) inside."""
    name = path.rsplit("/", 1)[-1]
    hinge = [p + o for p, o in zip(pos, turn([-0.25, 1.005, -0.26], yaw))]
    door_obj = door(f"{path}Door", hinge, yaw=yaw, key=key, open_angle=100)
    door_obj["components"][0] = {"type": "BoxCollider", "center": [0.25, 0, 0],
                                 "size": [0.5, 1.84, 0.04]}
    door_obj["children"][0]["components"][0]["mesh"] = {"asset": "models/props/locker_door"}
    door_obj["children"][0]["components"][0]["material"] = {"asset": "materials/metal"}
    door_obj["children"][1]["position"] = [0.44, 0, -0.03]
    body = prop(name, "locker_body", pos, yaw=yaw)
    # The sides and back collide, so the door is the only way in.
    body["children"] = [
        box("SideL", [-0.24, 1.0, 0], [0.02, 1.9, 0.5], "metal"),
        box("SideR", [0.24, 1.0, 0], [0.02, 1.9, 0.5], "metal"),
        box("Back", [0, 1.0, 0.24], [0.5, 1.9, 0.02], "metal")] + contents
    for child in body["children"][:3]:
        child["components"] = child["components"][1:]
    return [body, door_obj]


def frame(name, hinge, yaw=0):
    return {"name": name, "position": r3(hinge), "rotation": [0, yaw + 180, 0], "components": [
        {"type": "MeshRenderer", "mesh": {"asset": "models/props/door_frame"},
         "material": {"asset": "materials/wood"}}]}


def volume(name, center, size, *components, active=True):
    out = {"name": name, "layer": "Ignore Raycast", "position": r3(center),
           "components": [{"type": "BoxCollider", "size": r3(size), "isTrigger": True},
                          *components]}
    if not active:
        out["active"] = False
    return out


# ---------------------------------------------------------------------------------------
# The storeys. Each returns its objects; the outer walls of every storey come from
# `shell`, the rooms add their partitions, furniture and lamps.

CELLAR_STAIR = (2.65, 3.85, 3.5)  # x0, x1, z of the first step
MAIN_STAIR = (0.15, 1.35, 3.0)
ATTIC_STAIR = (2.65, 3.85, 3.0)


def stair_hole(stair, y_from, y_to):
    x0, x1, z = stair
    run = round((y_to - y_from) / STEP_RISE) * STEP_RUN
    return (x0 - 0.05, x1 + 0.05, z - 0.1, z + run + 0.1)


def shell(prefix, y0, y1, material, south=(), north=(), west=(), east=()):
    """The four outer walls of a storey from y0 up to y1, the underside of the slab above
    (walls and slabs never share a face: the depth test could not tell them apart)."""
    h = y1 - y0
    return (wall(f"{prefix}WallS", "x", -T / 2, 12 + T / 2, -T / 2, y0, h, material, south)
            + wall(f"{prefix}WallN", "x", -T / 2, 12 + T / 2, 10 + T / 2, y0, h, material, north)
            + wall(f"{prefix}WallW", "z", 0, 10, -T / 2, y0, h, material, west)
            + wall(f"{prefix}WallE", "z", 0, 10, 12 + T / 2, y0, h, material, east))


def cellar():
    """Where the player wakes: a stone room under the rooms, a stair lobby under the hall."""
    y = CELLAR
    hole = stair_hole(CELLAR_STAIR, CELLAR, GROUND)
    objs = floor("Cellar", 0, 12, 0, 10, y, "house_stone")
    objs += shell("Cellar", y, GROUND - T, "house_stone")
    objs += wall("CellarWallMid", "z", 0, 10, 4, y, GROUND - T - y, "house_stone",
                 [door_gap(1.0)])
    objs += stairs("CellarStair", CELLAR_STAIR[0], CELLAR_STAIR[1], CELLAR_STAIR[2], y, GROUND,
                   "house_planks")
    objs += [
        # Locked from both sides; its key waits on the shelves by the barrels.
        door("Cellar/Door_Cellar", [4.0, y, 1.0], yaw=270, key="k0", open_angle=-95),
        item("Key_Cellar", "k0", "get_key", [7.0, y + 1.05, 9.35], "key", yaw=180),
        note("Note_Cellar", ["note_002", "note_003"], [7.5, y + 0.78, 6.0]),
        prop("Bed", "bed", [10.6, y, 1.6], yaw=90,
             collider=([0, 0.25, 0], [0.9, 0.5, 2.0])),
        prop("Barrel_0", "barrel", [11.3, y, 8.9], collider=([0, 0.45, 0], [0.6, 0.9, 0.6])),
        prop("Barrel_1", "barrel", [10.5, y, 9.2], yaw=40, collider=([0, 0.45, 0], [0.6, 0.9, 0.6])),
        prop("Shelves", "shelves", [7.0, y, 9.6], yaw=180, collider=([0, 0.9, 0], [1.2, 1.8, 0.4])),
        prop("Table", "table", [7.5, y, 6.0], collider=([0, 0.38, 0], [1.2, 0.76, 0.7])),
        prop("Chair", "chair", [7.5, y, 5.2], yaw=10, collider=([0, 0.45, 0], [0.45, 0.9, 0.45])),
        prop("Pipe_0", "pipe_straight", [5.0, y + 2.5, 9.8], yaw=90),
        prop("Pipe_1", "pipe_valve", [4.3, y + 1.2, 9.8]),
        lamp("Lamp_Bed", [9.5, GROUND - T - 0.6, 2.5], intensity=2.2, rng=6),
        lamp("Lamp_Store", [7.0, GROUND - T - 0.6, 7.5], color=(0.75, 0.8, 1.0, 1), intensity=1.5,
             rng=6),
        lamp("Lamp_StairFoot", [2.0, GROUND - T - 0.6, 1.0], intensity=1.6, rng=6),
    ]
    return [group("Cellar", objs)]


def ground():
    """The hall with the front door and both stairs' ends, the kitchen and the parlour."""
    y, top = GROUND, FIRST
    hole = stair_hole(CELLAR_STAIR, CELLAR, GROUND)
    objs = floor("Ground", 0, 12, 0, 10, y, "house_planks", [hole])
    objs += shell("Ground", y, top - T, "house_plaster",
                  south=[door_gap(1.5), window_gap(6.0, 1.2), door_gap(9.0)],
                  north=[window_gap(6.0, 1.2), window_gap(9.5, 1.2)],
                  east=[window_gap(2.0, 1.2), window_gap(7.0, 1.2)])
    objs += wall("GroundWallMid", "z", 0, 10, 4, y, top - T - y, "house_plaster",
                 [door_gap(1.5), door_gap(8.7)])
    objs += wall("GroundWallRooms", "x", 4 + T / 2, 12, 5, y, top - T - y, "house_wallpaper",
                 [door_gap(10.0)])
    objs += stairs("MainStair", MAIN_STAIR[0], MAIN_STAIR[1], MAIN_STAIR[2], y, top,
                   "house_planks")
    # The balustrade round the cellar's stairwell: open at its north end, where the stair
    # comes up.
    objs += rail("CellarRailW", "z", hole[2], hole[3], hole[0] - 0.04, y)
    objs += rail("CellarRailS", "x", hole[0] - 0.08, hole[1], hole[2] - 0.04, y)
    objs += [
        door("Ground/Door_Kitchen", [4.0, y, 1.5], yaw=270, key="k3", open_angle=95),
        door("Ground/Door_Parlour", [4.0, y, 8.7], yaw=270, open_angle=95),
        item("FirstAid_Kitchen", "fa", "get_first_aid", [8.0, y + 0.78, 2.5], "item_first_aid"),
        item("Powder_Kitchen", "pw", "get_powder", [11.5, y + 1.8, 3.5], "item_powder"),
        prop("KitchenTable", "table", [8.0, y, 2.5], collider=([0, 0.38, 0], [1.2, 0.76, 0.7])),
        prop("KitchenChair", "chair", [8.0, y, 1.7], yaw=-20,
             collider=([0, 0.45, 0], [0.45, 0.9, 0.45])),
        prop("KitchenCabinet", "cabinet_body", [11.5, y, 3.5], yaw=-90,
             collider=([0, 0.9, 0], [1.0, 1.8, 0.5])),
        prop("ParlourPiano", "piano_body", [8.0, y, 9.4], yaw=180,
             collider=([0, 0.6, 0], [1.5, 1.2, 0.6])),
        item("Key_Locker", "k2", "get_key_2", [8.3, y + 1.2, 9.5], "key"),
        # The kitchen's key was dropped by the chair; the bedroom's lies in the kitchen.
        item("Key_Kitchen", "k3", "get_key_3", [6.4, y + 0.45, 7.2], "key"),
        item("Key_Bedroom", "k4", "get_key_4", [8.5, y + 0.78, 2.9], "key"),
        prop("ParlourChair", "chair", [6.0, y, 7.5], yaw=120,
             collider=([0, 0.45, 0], [0.45, 0.9, 0.45])),
        prop("ParlourMirror", "mirror", [11.85, y + 1.5, 7.5], yaw=-90),
        prop("HallTelephone", "telephone", [3.7, y + 0.9, 9.6], yaw=180),
        frame("FrontDoorFrame", [1.5, y, 0]),
        # The way out, and its key is in the attic.
        door("Ground/Door_Front", [1.5, y, 0], key="k1", locked_text="door_locked"),
        lamp("Lamp_Hall", [2.0, top - T - 0.6, 1.5], intensity=2.0, rng=7),
        lamp("Lamp_HallNorth", [2.0, top - T - 0.6, 9.0], intensity=1.6, rng=6),
        lamp("Lamp_Kitchen", [8.0, top - T - 0.6, 2.5], intensity=2.4, rng=7),
        lamp("Lamp_Parlour", [8.0, top - T - 0.6, 7.5], color=(1.0, 0.55, 0.35, 1), intensity=1.8,
             rng=7),
    ]
    return [group("Ground", objs)]


def first():
    """The landing, the bedroom and the study."""
    y, top = FIRST, ATTIC
    hole = stair_hole(MAIN_STAIR, GROUND, FIRST)
    objs = floor("First", 0, 12, 0, 10, y, "house_planks", [hole])
    objs += shell("First", y, top - T, "house_plaster",
                  south=[window_gap(2.0, 1.0), window_gap(7.5, 1.2)],
                  north=[window_gap(7.5, 1.2)], east=[window_gap(4.4, 1.2)])
    objs += wall("FirstWallMid", "z", 0, 10, 4, y, top - T - y, "house_wallpaper",
                 [door_gap(1.0), door_gap(8.7)])
    objs += wall("FirstWallRooms", "x", 4 + T / 2, 12, 5, y, top - T - y, "house_wallpaper")
    objs += stairs("AtticStair", ATTIC_STAIR[0], ATTIC_STAIR[1], ATTIC_STAIR[2], y, top,
                   "house_planks")
    objs += rail("MainRailE", "z", hole[2], hole[3], hole[1] + 0.04, y)
    objs += rail("MainRailS", "x", hole[0], hole[1] + 0.08, hole[2] - 0.04, y)
    objs += [
        # The study is its room: a closed door it knocks on while it wanders, and opens
        # when it gives chase.
        door("First/Door_Study", [4.0, y, 8.7], yaw=270, open_angle=95),
        door("First/Door_Bedroom", [4.0, y, 1.0], yaw=270, key="k4", open_angle=95),
        {"template": "templates/mob", "name": "Mob_Study", "position": [9.5, y, 7.0],
         "rotation": [0, 270, 0], "components": [{"type": "Mob", "m_RespawnTimeSec": 60,
                                                  "m_Score": 5}]},
        # Armed from the start in the study's doorway: what comes out after the player
        # steps into it.
        {"template": "templates/trap", "name": "Trap_Study", "position": [4.7, y, 9.2],
         "active": True},
        item("Shield", "shd", "get_shield", [10.8, y + 0.5, 2.2], "item_shield"),
        item("Steroids", "str", "get_steroids", [6.0, y + 1.8, 4.5], "item_steroids"),
        item("TrapPart", "ptp", "get_part_trap", [8.5, y + 0.78, 7.5], "item_transformer_part"),
        *locker("First/Locker_Bedroom", [11.65, y, 3.8], 90, "k2",
                 [item("FirstAid_Locker", "fa", "get_first_aid", [0, 0.9, 0], "item_first_aid")]),
        prop("BedroomBed", "bed", [10.8, y, 2.2], yaw=90,
             collider=([0, 0.25, 0], [0.9, 0.5, 2.0])),
        prop("BedroomCabinet", "cabinet_body", [6.0, y, 4.5], yaw=180,
             collider=([0, 0.9, 0], [1.0, 1.8, 0.5])),
        prop("StudyTable", "table", [8.5, y, 7.5], collider=([0, 0.38, 0], [1.2, 0.76, 0.7])),
        prop("StudyChair", "chair", [8.5, y, 6.8], collider=([0, 0.45, 0], [0.45, 0.9, 0.45])),
        prop("StudyShelves", "shelves", [11.6, y, 8.0], yaw=-90,
             collider=([0, 0.9, 0], [1.2, 1.8, 0.4])),
        lamp("Lamp_Landing", [2.0, top - T - 0.6, 9.0], intensity=1.6, rng=7),
        lamp("Lamp_LandingSouth", [2.0, top - T - 0.6, 1.5], color=(0.8, 0.85, 1.0, 1),
             intensity=1.2, rng=6),
        lamp("Lamp_Bedroom", [8.0, top - T - 0.6, 2.5], intensity=1.8, rng=7),
        lamp("Lamp_Study", [8.5, top - T - 0.6, 7.5], color=(1.0, 0.8, 0.55, 1), intensity=2.0, rng=7),
    ]
    return [group("First", objs)]


def attic():
    """One long room under the roof, reached by the attic stair."""
    y, top = ATTIC, ROOF
    hole = stair_hole(ATTIC_STAIR, FIRST, ATTIC)
    objs = floor("Attic", 0, 12, 0, 10, y, "house_planks", [hole])
    objs += [box("Roof", [6, top + T / 2, 5], [12 + 2 * T, T, 10 + 2 * T], "house_planks")]
    objs += shell("Attic", y, top, "house_planks", east=[window_gap(4.4, 1.2, 0.9, 1.8)])
    objs += rail("AtticRailW", "z", hole[2], hole[3], hole[0] - 0.04, y)
    objs += rail("AtticRailS", "x", hole[0] - 0.08, hole[1] + 0.08, hole[2] - 0.04, y)
    objs += rail("AtticRailE", "z", hole[2], hole[3], hole[1] + 0.04, y)
    objs += [
        prop("AtticCrate_0", "crate", [10.5, y, 8.5], yaw=15, collider=([0, 0.3, 0], [0.6, 0.6, 0.6])),
        prop("AtticCrate_1", "crate", [11.2, y, 7.6], yaw=-10, collider=([0, 0.3, 0], [0.6, 0.6, 0.6])),
        prop("AtticBarrel", "barrel", [6.5, y, 9.3], collider=([0, 0.45, 0], [0.6, 0.9, 0.6])),
        prop("AtticMirror", "mirror", [11.85, y + 1.3, 2.5], yaw=-90),
        # What he took from the others, and the front door's key among it.
        item("Key_Front", "k1", "get_key_1", [6.5, y + 0.95, 9.3], "key",
             m_ActivateObject={"object": "Tasks/Green/Leave"},
             m_DeActivateObject={"object": "Tasks/Green/GetOut"}),
        note("Note_Attic", ["note_004"], [10.5, y + 0.62, 8.5]),
        lamp("Lamp_Attic", [7.0, top - 0.6, 6.0], color=(0.9, 0.75, 0.6, 1), intensity=1.8, rng=8),
        lamp("Lamp_AtticStair", [3.25, top - 0.6, 8.8], intensity=1.0, rng=5),
    ]
    return [group("Attic", objs)]


def yard():
    """The walled yard south of the house: the front door opens onto it."""
    x0, x1, z0, z1 = -10, 22, -18, 0
    # The ground stops at the house's outer face.
    objs = [box("YardFloor", [(x0 + x1) / 2, -0.1, (z0 + z1 - T) / 2], [x1 - x0, 0.2, z1 - T - z0],
                "house_concrete")]
    h = 2.6
    objs += wall("YardWallS", "x", x0 - T, x1 + T, z0 - T / 2, 0, h, "house_brick")
    objs += wall("YardWallW", "z", z0, z1, x0 - T / 2, 0, h, "house_brick")
    objs += wall("YardWallE", "z", z0, z1, x1 + T / 2, 0, h, "house_brick")
    objs += wall("YardWallNW", "x", x0 - T, -T, z1 + T / 2, 0, h, "house_brick")
    objs += wall("YardWallNE", "x", 12 + T, x1 + T, z1 + T / 2, 0, h, "house_brick")
    # The house's front above the ground floor seen from the yard: its walls are the
    # storeys' own; the porch light hangs over the front door.
    objs += [
        prop("YardBarrel", "barrel", [-8.5, 0, -1.5], collider=([0, 0.45, 0], [0.6, 0.9, 0.6])),
        prop("YardCrate", "crate", [20.5, 0, -16.5], yaw=30, collider=([0, 0.3, 0], [0.6, 0.6, 0.6])),
        spot("Light_Porch", [2.0, 2.8, -0.6], [60, 0, 0], color=(1.0, 0.78, 0.5, 1), intensity=2.5,
             rng=10, angle=90),
        spot("Light_Moon", [6.0, 14.0, -14.0], [70, 0, 0], intensity=1.6, rng=30, angle=110),
        lamp("Lamp_YardEast", [18.0, 2.4, -8.0], color=(0.55, 0.62, 0.8, 1), intensity=1.4,
             rng=9, bulb=False),
    ]
    return [group("Yard", objs)]


# ---------------------------------------------------------------------------------------
# The story: waking in the cellar, the key to the cellar door, the way up, the attic where
# the front door's key lies and something stands at the far end, and the yard where the
# thing that kept the house comes out of the fog and burns on the old grate.

BOSS_HOME = [2.0, 0.0, -11.0]
MAX_SCORE = 110  # the two door keys pay 50 each, the mob 5, each note 5: both notes and the mob


def call(obj, component, method, arg=None):
    out = {"object": obj, "component": component, "call": method}
    if arg is not None:
        out["arg"] = arg
    return out


def activate(obj, on=True):
    return {"object": obj, "call": "SetActive", "arg": on}


def script():
    return [group("Script", [
        # Waking: the two first lines once the eyes have opened.
        {"name": "Waking", "components": [
            {"type": "TimerOnEnable", "m_TimeSeconds": 1.2,
             "m_ActivateObject": {"object": "Triggers/Waking"}}]},
        # The attic: a shape at the far end, gone when the camera gets there.
        {"name": "AtticFigure", "active": False, "position": [7.0, ATTIC, 1.2],
         "rotation": [0, 0, 0],
         "components": [
             {"type": "Animation", "clip": "Idle0", "playAutomatically": True, "clips": [
                 {"name": "Idle0", "model": "models/monster", "clip": "Idle0",
                  "wrapMode": "loop"}]},
             {"type": "EventsOnEnable", "m_Sound": {"asset": "audio/creature_growl_1"}},
             {"type": "TimerOnEnable", "m_TimeSeconds": 1.5, "m_DeactivateSelf": True}],
         "children": [
             {"name": "Body", "components": [
                 {"type": "SkinnedMeshRenderer", "model": {"asset": "models/monster"},
                  "part": "MonsterBody.MonsterSkin", "material": {"asset": "materials/mob_skin"}}],
              "children": [
                  {"name": "Eyes", "components": [
                      {"type": "SkinnedMeshRenderer", "model": {"asset": "models/monster"},
                       "part": "MonsterBody.MonsterEyes",
                       "material": {"asset": "materials/mob_eyes"}}]}]}]},
        {"name": "AtticFigurePoint", "position": [7.0, ATTIC + 1.5, 1.2]},
        # Cold light on the gable wall behind it, so it stands out black against the boards.
        lamp("AtticGableLight", [7.0, ATTIC + 1.6, 0.45], (0.55, 0.62, 0.85, 1), 1.6, 3.5,
             bulb=False),
        # The landing: the bulbs die as the player comes up the main stair.
        {"name": "BlackOut", "active": False, "components": [
            {"type": "TimerOnEnable", "m_TimeSeconds": 0.3,
             "m_ActivateObject": {"object": "Script/BlackOut/Fade"}}],
         "children": [{"name": "Fade", "active": False, "components": [
             {"type": "EventsOnEnable", "m_Sound": {"asset": "audio/blackout"},
              "EnterEvents": [call("Player", "PlayerController", "SetColorDark", True)]}]}]},
        # The yard: the breath in the fog, and the thing wakes.
        {"name": "YardWakes", "active": False, "position": BOSS_HOME, "components": [
            {"type": "EventsOnEnable", "m_DialogText": "start_text9",
             "m_Sound": {"asset": "audio/boss_roar"}, "m_ActivateObject": {"object": "Boss"}}]},
    ])]


def triggers():
    top_of_cellar = [CELLAR_STAIR[0] + 0.6, 1.0, 9.1]
    return [group("Triggers", [
        volume("Waking", [10.0, CELLAR + 1.1, 2.6], [1.6, 2.2, 1.6],
               {"type": "TriggerDialog", "m_Text": ["start_text6", "start_text7"],
                "m_SelfDisable": True}, active=False),
        volume("HallReached", top_of_cellar, [1.4, 2.0, 1.0],
               {"type": "TriggerActivator", "m_ActivateObject": {"object": "Tasks/Green/GetOut"},
                "EnterEvents": [call("GameManager", "GameManager", "SetVisibleMarks")]}),
        volume("SaveHall", top_of_cellar, [1.4, 2.0, 1.2], {"type": "TriggerSave"}),
        volume("LandingDark", [MAIN_STAIR[0] + 0.6, FIRST + 1.0, 8.4], [1.2, 2.0, 0.6],
               {"type": "TriggerActivator", "m_ActivateObject": {"object": "Script/BlackOut"}}),
        volume("LandingLight", [ATTIC_STAIR[0] + 0.6, FIRST + 1.0, 3.3], [1.2, 2.0, 0.6],
               {"type": "TriggerBlackOut", "m_IsBlack": False}),
        volume("AtticScare", [ATTIC_STAIR[0] + 0.6, ATTIC + 1.0, 8.6], [1.4, 2.0, 1.0],
               {"type": "TriggerLookAtPoint", "m_Point": {"object": "Script/AtticFigurePoint"},
                "m_Duration": 3, "m_IsOnceActivator": True,
                "m_ActivateObject": {"object": "Script/AtticFigure"},
                "EnterEvents": [call("GameManager", "GameManager", "EventShowHintText",
                                     "start_text8")]}),
        volume("SaveAttic", [ATTIC_STAIR[0] + 0.6, ATTIC + 1.0, 9.4], [1.4, 2.0, 0.6],
               {"type": "TriggerSave"}),
        # A step past the porch light and the yard wakes.
        volume("YardThreshold", [2.0, 1.0, -2.8], [3.0, 2.0, 0.6],
               {"type": "TriggerActivator", "m_ActivateObject": {"object": "Script/YardWakes"},
                "m_DeActivateObject": {"object": "Tasks/Green/Leave"}}),
    ])]


def tasks():
    return [
        {"name": "Tasks", "children": [
            {"name": "Gray"}, {"name": "Red"},
            {"name": "Green", "children": [
                {"name": "GetOut", "active": False, "components": [
                    {"type": "TaskPointer", "m_Target": {"object": "Markers/FrontDoor"},
                     "TaskDescription": "task002_0"}]},
                {"name": "Leave", "active": False, "components": [
                    {"type": "TaskPointer", "m_Target": {"object": "Markers/FrontDoor"},
                     "TaskDescription": "task002_1"}]}]}]},
        {"name": "Markers", "children": [
            {"name": "FrontDoor", "active": False, "position": [2.0, 2.3, 0.3],
             "scale": [0.18, 0.18, 0.18], "components": [
                 {"type": "MeshRenderer", "mesh": "sphere",
                  "material": {"asset": "materials/marker_task"}}]},
            ]},
    ]


def boss_fight():
    """The yard's far end: the boss sleeps in the fog; the old grate between it and the
    door burns what crosses it. Its death chooses the ending by the score."""
    return [
        {"template": "templates/boss", "name": "Boss", "position": BOSS_HOME, "active": False,
         "components": [{"type": "Boss", "m_GameMaxScore": MAX_SCORE,
                         "EnterEvents_1": [activate("Progress/Ending_1")],
                         "EnterEvents_2": [activate("Progress/Ending_2")]}]},
        {"name": "Grate", "position": [2.0, 0, -5.5],
         "components": [{"type": "BoxCollider", "isTrigger": True, "center": [0, 1, 0],
                         "size": [6, 2, 3]},
                        {"type": "TriggerEnemyDamage", "damage": 40, "damagefreq": 1}],
         "children": [box("Bars", [0, 0.02, 0], [6, 0.04, 3], "trap_explosion", collider=False),
                      lamp("Glow", [0, 0.5, 0], (1, 0.4, 0.1, 1), 1.5, 4, bulb=False)]},
    ]


def progress():
    def ending(n):
        return {"name": f"Ending_{n}", "active": False, "components": [
            {"type": "EventTimer", "m_Delay": 1.5, "m_OnTime": [
                call("Player", "PlayerController", "ActiveOff"),
                activate("GameHUD/MenuButton", False), activate(f"EndHUD_{n}")]}]}
    return [group("Progress", [ending(1), ending(2)])]


def end_cards(end_hud):
    """The slice's end card twice, with the words of each ending."""
    cards = []
    for n, words in ((1, "game_end_002"), (2, "game_end_003")):
        card = copy.deepcopy(end_hud)
        card["name"] = f"EndHUD_{n}"
        for child in card["children"]:
            for comp in child.get("components", []):
                if comp["type"] == "UILocalizedText":
                    comp["m_Key"] = words
        cards.append(card)
    return cards


# Where the eight puzzles go, each an empty anchor until its room function is placed there:
# the puzzle's objects become the anchor's children (their positions local to it).
PUZZLE_PLACES = {
    "WheelLock": ([7.0, CELLAR, 9.3], "the cellar shelves: a padlock of wheels on the store"),
    "Phone": ([3.7, GROUND + 0.9, 9.6], "the hall telephone: a code from the notes"),
    "Piano": ([8.0, GROUND, 9.0], "the parlour piano: the tune written in the study"),
    "Levers": ([11.5, GROUND, 1.0], "the kitchen: the counter of the old range's levers"),
    "Frames": ([11.8, FIRST + 1.4, 7.5], "the study wall: the swapped portraits"),
    "Shelf": ([11.6, FIRST, 8.0], "the study shelves: the choice of what belongs"),
    "Dials": ([11.8, ATTIC + 1.2, 5.0], "the attic gable: the dials of the clock face"),
    "Workbench": ([18.0, 0.0, -14.0], "the yard's shed: traps built in waves"),
}


def puzzle_places():
    return [group("PuzzlePlaces", [{"name": name, "position": r3(pos)}
                                   for name, (pos, _) in PUZZLE_PLACES.items()])]


def route_markers():
    """Places the walk passes through, each a volume that switches on a flag under Visited:
    the dumped state shows which the player reached (the walk test reads them)."""
    places = {
        "Cellar": ([3.0, CELLAR + 1.0, 1.5], [1.6, 2, 2]),
        "Hall": ([2.0, 1.0, 9.0], [2.4, 2, 1.6]),
        "Landing": ([2.0, FIRST + 1.0, 9.0], [2.4, 2, 1.6]),
        "Attic": ([7.0, ATTIC + 1.0, 5.0], [8, 2, 8]),
        "Yard": ([2.0, 1.0, -3.4], [4, 2, 1.0]),
    }
    flags = [{"name": name, "active": False} for name in places]
    volumes = [volume(f"Reach{name}", c, s,
                      {"type": "TriggerActivator", "m_ActivateObject": {"object": f"Visited/{name}"}})
               for name, (c, s) in places.items()]
    return [group("Visited", flags), group("RouteVolumes", volumes)]


# ---------------------------------------------------------------------------------------
# The managers and the HUD, from the opening level.

SHARED = ["GlobalManager", "SaveManager", "GameManager", "Sounds", "GameHUD", "EndHUD",
          "Loader", "Ads", "ScreensHUD", "LoaderHUD"]


def shared_from_slice():
    slice_objects = json.loads((ROOT / "data/scenes/slice.json").read_text())["objects"]
    by_name = {o["name"]: copy.deepcopy(o) for o in slice_objects if o.get("name") in SHARED}
    save = by_name["SaveManager"]["components"][0]
    save.pop("m_Objects", None)
    refs = lambda *paths: [{"object": p} for p in paths]  # noqa: E731
    save["m_Actives"] = refs("Tasks/Green/GetOut", "Tasks/Green/Leave", "Boss")
    save["m_Items"] = refs("Cellar/Key_Cellar", "Attic/Key_Front", "Ground/Key_Locker",
                           "Ground/Key_Kitchen", "Ground/Key_Bedroom",
                           "Ground/FirstAid_Kitchen", "Ground/Powder_Kitchen",
                           "First/Shield", "First/Steroids", "First/TrapPart",
                           "First/Locker_Bedroom/FirstAid_Locker")
    save["m_Notes"] = refs("Cellar/Note_Cellar", "Attic/Note_Attic")
    save["m_Doors"] = refs("Cellar/Door_Cellar", "Ground/Door_Front", "Ground/Door_Kitchen",
                           "Ground/Door_Parlour", "First/Door_Study", "First/Door_Bedroom",
                           "First/Locker_BedroomDoor")
    save["m_Triggers"] = refs("Triggers/HallReached", "Triggers/LandingDark",
                              "Triggers/AtticScare", "Triggers/YardThreshold")
    by_name["Loader"]["components"][0]["sceneName"] = SCENE
    return by_name


def main():
    write_materials()
    write_texts()
    shared = shared_from_slice()
    objects = [shared["GlobalManager"], shared["SaveManager"], shared["GameManager"],
               {"name": "Lighting", "components": [
                   {"type": "SceneLighting", "fog": True, "fogColor": [0.025, 0.03, 0.04, 1],
                    "fogMode": "exponential", "fogDensity": 0.07,
                    "ambientLight": [0.06, 0.06, 0.075, 1]}]},
               {"template": "templates/player", "name": "Player",
                "position": [10.0, CELLAR, 2.6], "rotation": [0, 270, 0]}]
    objects += cellar() + ground() + first() + attic() + yard()
    objects += tasks() + triggers() + script() + boss_fight() + progress()
    objects += puzzle_places() + route_markers()
    objects += [shared[name] for name in SHARED[3:] if name != "EndHUD"]
    objects += end_cards(shared["EndHUD"])
    text = json.dumps({"objects": objects}, indent=1) + "\n"
    (ROOT / "data" / SCENE).write_text(text)


if __name__ == "__main__":
    main()
