#!/usr/bin/env python3
"""Writes data/scenes/puzzle_rooms.json: a corridor of small rooms, one per puzzle.

Eight rooms in a row along +Z, each 4 m deep: the wheel lock, the telephone keypad, the
harmonium, the three levers, the swap frames, the shelf, the dials and the workbench. Each
room's puzzle hangs on its north wall left of the doorway, and a hint shows as the player
walks in. Solving it lights the room's green lamp, chimes, and swings the locked door to the
next room open. The workbench at the end builds a trap from the two parts lying on it.

Each puzzle is one function that returns its objects around a mount point, so another
level can copy a puzzle whole: `wheel_lock("Lock", [x, y, z], "LockSolved")` and so on; the
last argument names the object the puzzle switches on when solved. Everything faces -Z
(the player stands south of it); put the objects under a parent turned about y to face
another way.

The same geometry drives the scripted run in tests/fixtures/puzzles/: with --input this
script also writes tests/fixtures/puzzles/puzzle_rooms.input (every room solved by taps
through the player's aim, for --seed 4) and lock_seed6.input (the lock room for --seed 6).

Run from the repository root: scripts/levels/make_puzzle_rooms.py [--input]
"""
import json
import math
import pathlib
import sys

ROOT = pathlib.Path(__file__).resolve().parents[2]

ROOM_DEPTH = 4.0
ROOM_X0, ROOM_X1 = -1.8, 1.8
ROOM_HEIGHT = 2.8
DOOR_X = 0.9       # the doorways' centre line, which the player walks along
MOUNT_X = -0.4     # the puzzles' centre line on the north walls
STOP_BACK = 1.3    # how far south of a north wall the player stops
START_Z = 0.4      # the player's start in the first room


def box(name, pos, size, material, collider=True):
    comps = [{"type": "MeshRenderer", "mesh": "cube",
              "material": {"asset": f"materials/{material}"}}]
    if collider:
        comps.append({"type": "BoxCollider"})
    return {"name": name, "position": pos, "scale": size, "components": comps}


def model(name, file, pos=(0, 0, 0), rotation=None, material="metal", components=(),
          parts=(), **extra):
    """An object drawn by one of data/models/puzzles/ (or props/ with a 'props/' prefix).
    A file is drawn with one material, so the parts of other colours are `parts`:
    (name, file, material) children at the same point, moving with it, or
    (name, file, material, position, rotation) children placed so."""
    path = file if "/" in file else f"puzzles/{file}"
    obj = {"name": name, "position": list(pos),
           "components": [{"type": "MeshRenderer", "mesh": {"asset": f"models/{path}"},
                           "material": {"asset": f"materials/{material}"}}, *components]}
    if rotation:
        obj["rotation"] = list(rotation)
    if parts:
        obj["children"] = [model(p[0], p[1], *p[3:], material=p[2]) for p in parts]
    obj.update(extra)
    return obj


def lamp(name, pos, color, intensity, rng, active=True):
    obj = {"name": name, "position": pos,
           "components": [{"type": "Light", "lightType": "point", "color": color,
                           "intensity": intensity, "range": rng}]}
    if not active:
        obj["active"] = False
    return obj


def signal(number, receiver, size, center=(0, 0, 0)):
    return [{"type": "BoxCollider", "size": list(size), "center": list(center)},
            {"type": "ObjectSendSignal", "m_Numer": number,
             "m_ObjectReceiver": {"object": receiver}}]


def audio(name):
    return {"asset": f"audio/{name}"}


# ----------------------------------------------------------------------------- the puzzles
# Each returns (objects, buttons): the scene entries, and the world position of every
# button by a label, for the scripted run.

def wheel_lock(name, at, solved, wheels=3):
    """Three brass wheels on a plate. A click turns its wheel a sixth; the lock opens when
    every red face looks at the player again, and takes its shackle off. The open lock
    switches its own object off, so the plate and the wheels are a sibling, `<name>Body`."""
    spacing = 0.13
    # The lock reads a wheel's local Euler y, so each wheel turns only about its own y and
    # the axle's parent lays them on their side (its local y is the world's -x).
    axle = {"name": "Axle", "position": [0, 0, -0.05], "rotation": [0, 0, 90], "children": []}
    buttons = {}
    for i in range(wheels):
        x = (i - (wheels - 1) / 2) * spacing
        axle["children"].append(model(f"Wheel{i}", "lock_wheel", (0, -x, 0), material="brass",
                                      components=signal(i, name, (0.1, 0.085, 0.1)),
                                      parts=[("Mark", "lock_wheel_mark", "puzzle_red")]))
        buttons[f"wheel{i}"] = [at[0] + x, at[1], at[2] - 0.05]
    body = {"name": f"{name}Body", "position": list(at), "children": [
        model("Plate", "lock_plate", material="metal"),
        model("Shackle", "lock_shackle", material="metal"), axle]}
    lock = {"name": name, "position": list(at), "components": [
        {"type": "QuestLocker",
         "m_Items": [{"object": f"{name}Body/Axle/Wheel{i}"} for i in range(wheels)],
         "m_ActivateObject": {"object": solved},
         "m_DeActivateObject": {"object": f"{name}Body/Shackle"},
         "m_ClickSound": audio("puzzle_wheel_click"), "m_OpenSound": audio("puzzle_lock_open")}]}
    return [lock, body], buttons


KEYPAD = ["123", "456", "789", "*0#"]


def keypad(name, at, solved, code):
    """A wall telephone with twelve keys; the last six keys show on its display, and the six
    of `code` light the room. A key sinks along its local -Z, so the keys are turned to face
    into the wall."""
    children = [model("Case", "keypad_case", material="puzzle_bakelite",
                      parts=[("Display", "keypad_display", "puzzle_display")])]
    buttons, records = {}, []
    for row, keys in enumerate(KEYPAD):
        for col, key in enumerate(keys):
            label = {"*": "Star", "#": "Hash"}.get(key, key)
            x, y = (col - 1) * 0.075, -0.01 - 0.07 * row
            path = f"{name}/Key{label}"
            # The key is turned to face the wall; its label, turned back, sits on its face.
            mark = ("Label", "keypad_label_" + {"*": "star", "#": "hash"}.get(key, key),
                    "puzzle_bakelite", (0, 0, 0.0105), (0, 180, 0))
            children.append(model(f"Key{label}", "keypad_key", (x, y, -0.012), rotation=(0, 180, 0),
                                  material="puzzle_ivory", parts=[mark], components=[
                {"type": "BoxCollider", "size": [0.06, 0.055, 0.02]},
                {"type": "ObjectInvokeEvent", "EnterEvents": [
                    {"object": name, "component": "QuestPhone", "call": "MoveButton",
                     "arg": {"object": path}}]}]))
            tone = audio("puzzle_key_" + {"*": "star", "#": "hash"}.get(key, key))
            records.append({"key": key, "button": {"object": path}, "tone": tone})
            buttons["key" + key] = [at[0] + x, at[1] + y, at[2] - 0.012]
    phone = {"name": name, "position": list(at), "components": [
        {"type": "QuestPhone", "m_Buttons": records,
         "m_Codes": [{"code": code, "message": "", "activate": {"object": solved}}]}],
        "children": children}
    return [phone], buttons


NOTES = "CDEFGAB"


def harmonium(name, at, solved, melody="CEGEFE"):
    """Seven wide keys, C to B; the last six notes played show as a hint, and `melody`
    completes it. The solved piano switches its own object off, so the case and the keys
    are a sibling, `<name>Body`."""
    children = [model("Case", "harmonium_case", material="puzzle_dark_wood")]
    buttons = {}
    for i, note in enumerate(NOTES):
        x = (i - 3) * 0.11
        children.append(model(f"Key{note}", "harmonium_key", (x, 0, -0.02), material="puzzle_ivory",
                              components=signal(i, name, (0.1, 0.04, 0.22))))
        buttons["note" + note] = [at[0] + x, at[1] + 0.01, at[2] - 0.02]
    piano = {"name": name, "position": list(at), "components": [
        {"type": "QuestPiano", "m_CompleteCode": melody, "m_CompleteText": "",
         "m_ActivateObject": {"object": solved},
         "m_SoundCode": [audio("puzzle_note_" + n.lower()) for n in NOTES]}]}
    return [piano, {"name": f"{name}Body", "position": list(at), "children": children}], buttons


def levers(name, at, solved, count=3):
    """Three pull handles counting to `count`: any three pulls open the way. The counter
    too switches itself off when done, so the handles are a sibling, `<name>Body`."""
    children = [model("Plate", "lever_plate", material="metal")]
    buttons = {}
    for i in range(3):
        x = (i - 1) * 0.18
        children.append(model(f"Handle{i}", "lever_handle", (x, 0.06, 0), material="metal",
                              components=signal(i, name, (0.09, 0.16, 0.1), (0, -0.07, -0.06)),
                              parts=[("Grip", "lever_grip", "puzzle_red")]))
        buttons[f"lever{i}"] = [at[0] + x, at[1] - 0.03, at[2] - 0.08]
    queue = {"name": name, "position": list(at), "components": [
        {"type": "QuestQueue", "m_CountSuccessSignal": count, "m_CompleteText": "",
         "m_ActivateObject": {"object": solved}}]}
    return [queue, {"name": f"{name}Body", "position": list(at), "children": children}], buttons


def swap_frames(name, at, solved, pieces=4):
    """Four tiles to put over their brass emblems: a click on a slot picks its tile up, the
    next click puts it down there, taking up the tile that was on it."""
    children = [model("Board", "frame_board", material="puzzle_dark_wood",
                      parts=[("Signs", "frame_signs", "brass")])]
    buttons = {}
    for i in range(pieces):
        x = -0.3 + 0.2 * i
        children.append({"name": f"Slot{i}", "position": [x, 0.03, -0.012],
                         "components": signal(i, name, (0.17, 0.17, 0.03))})
        buttons[f"slot{i}"] = [at[0] + x, at[1] + 0.03, at[2] - 0.012]
    for i in range(pieces):
        children.append(model(f"Piece{i}", "frame_piece", (-0.3 + 0.2 * i, 0.03, -0.012),
                              material="puzzle_ivory",
                              parts=[("Emblem", f"frame_emblem_{i}", "puzzle_red")]))
    frames = {"name": name, "position": list(at), "components": [
        {"type": "QuestPuzzle",
         "m_Items": [{"object": f"{name}/Piece{i}"} for i in range(pieces)],
         "m_Triggers": [{"object": f"{name}/Slot{i}"} for i in range(pieces)],
         "m_ClickSound": audio("puzzle_piece"), "m_ActivateObject": {"object": solved}}],
        "children": children}
    return [frames], buttons


SHELF_POOL = ["Cup", "Bottle", "Skull", "Candle"]
SHELF_LOOKS = {"Cup": ("metal", []), "Bottle": ("window_glass", []),
               "Skull": ("paper", [("Eyes", "shelf_skull_eyes", "puzzle_bakelite")]),
               "Candle": ("wax", [("Flame", "shelf_candle_flame", "candle")])}
SHELF_ANSWER = ["Skull", "Candle"]


def shelf(name, at, solved):
    """Two pedestals on a shelf; a click puts the next object from the pool on a pedestal.
    The skull belongs on the left one and the candle on the right. The puzzle clears its
    pedestals when solved, so `solved` holds the two objects standing there."""
    pool = {"name": "Pool", "position": [0, -0.3, 0.05],
            "children": [model(n, "shelf_" + n.lower(), material=SHELF_LOOKS[n][0],
                               parts=SHELF_LOOKS[n][1], active=False) for n in SHELF_POOL]}
    children = [model("Board", "shelf", material="wood"), pool]
    buttons = {}
    for i, x in enumerate((-0.2, 0.2)):
        children.append({"name": f"Slot{i}", "position": [x, 0.03, -0.02],
                         "components": signal(i, name, (0.16, 0.2, 0.16), (0, 0.09, 0))})
        buttons[f"pedestal{i}"] = [at[0] + x, at[1] + 0.1, at[2] - 0.02]
    selection = {"name": name, "position": list(at), "components": [
        {"type": "QuestSelection", "m_Pool": {"object": f"{name}/Pool"},
         "m_Triggers": [{"object": f"{name}/Slot{i}"} for i in range(2)],
         "m_Answer": SHELF_ANSWER, "m_ClickSound": audio("puzzle_piece"),
         "m_ActivateObject": {"object": solved}}],
        "children": children}
    shown = [model(f"{n}Shown", "shelf_" + n.lower(), (at[0] + x, at[1] + 0.03, at[2] - 0.02),
                   material=SHELF_LOOKS[n][0], parts=SHELF_LOOKS[n][1])
             for n, x in zip(SHELF_ANSWER, (-0.2, 0.2))]
    return [selection], buttons, shown


def dials(name, at, solved, count=3):
    """Three round tiles, each turned a quarter about its centre per click, to point their
    arrows up at the brass notches. The buttons are separate objects: the puzzle switches
    them off when solved, and the tiles stay."""
    children = [model("Board", "dial_board", material="puzzle_dark_wood",
                      parts=[("Notches", "dial_notches", "brass")])]
    buttons = {}
    for i in range(count):
        x = (i - 1) * 0.25
        children.append(model(f"Dial{i}", "dial_tile", (x, 0, -0.015), material="puzzle_ivory",
                              parts=[("Arrow", "dial_arrow", "puzzle_red")]))
        children.append({"name": f"Button{i}", "position": [x, 0, -0.02],
                         "components": signal(i, name, (0.16, 0.16, 0.03))})
        buttons[f"dial{i}"] = [at[0] + x, at[1], at[2] - 0.02]
    rotation = {"name": name, "position": list(at), "components": [
        {"type": "QuestRotation", "m_Direction": "Z", "m_RotationType": "R90",
         "m_Items": [{"object": f"{name}/Dial{i}"} for i in range(count)],
         "m_Triggers": [{"object": f"{name}/Button{i}"} for i in range(count)],
         "m_ClickSound": audio("puzzle_tile_turn"), "m_ActivateObject": {"object": solved}}],
        "children": children}
    return [rotation], buttons


def workbench(name, at, wave):
    """The workbench on the floor at `at` (its front edge facing -Z), with a trap part and
    powder lying on it, a pool of two traps and the build bar in the HUD. Each build calls
    the next object under `wave`."""
    x, y, z = at
    # The props' files face +Z in our axes: the bench is turned to show the player its front.
    bench = model(name, "props/workbench", at, rotation=(0, 180, 0), material="wood", components=[
        {"type": "BoxCollider", "size": [1.8, 0.9, 0.75], "center": [0, 0.45, 0]},
        {"type": "QuestWorkbench", "m_Items": [{"asset": "ItemData/ptp"}, {"asset": "ItemData/pw"}],
         "m_PollObjects": [{"object": f"{name}Traps/Trap0"}, {"object": f"{name}Traps/Trap1"}],
         "m_TrapPoint": {"object": f"{name}/Point"},
         "m_ProgressBar": {"object": f"{name}Bar/Bar", "component": "Slider"},
         "m_MonsterWaves": [{"object": f"{wave}/Wave0"}, {"object": f"{wave}/Wave1"}],
         "m_Not": audio("door_locked")}])
    bench["children"] = [{"name": "Point", "position": [-0.4, 0.93, 0.05]}]
    parts = [
        model(f"{name}PartTrap", "props/item_transformer_part", (x - 0.55, y + 0.92, z - 0.15),
              material="metal", components=[
                  {"type": "BoxCollider", "size": [0.2, 0.14, 0.2], "center": [0, 0.05, 0]},
                  {"type": "ObjectItem", "m_Item": {"asset": "ItemData/ptp"},
                   "m_GetItemText": "get_part_trap",
                   "m_DeActivateObject": {"object": f"{name}PartTrap"}}]),
        model(f"{name}PartPowder", "props/item_powder", (x - 0.2, y + 0.92, z - 0.15),
              material="paper", components=[
                  {"type": "BoxCollider", "size": [0.2, 0.14, 0.2], "center": [0, 0.05, 0]},
                  {"type": "ObjectItem", "m_Item": {"asset": "ItemData/pw"},
                   "m_GetItemText": "get_powder",
                   "m_DeActivateObject": {"object": f"{name}PartPowder"}}])]
    traps = {"name": f"{name}Traps", "children": [
        model(f"Trap{i}", "props/item_trap", material="metal", active=False, components=[
            {"type": "EventsOnEnable", "m_Sound": audio("puzzle_bench_build")}]) for i in range(2)]}
    bar = {"name": f"{name}Bar", "components": [
        {"type": "Canvas", "referenceResolution": [1280, 720], "matchWidthOrHeight": 0.5,
         "sortingOrder": 5}],
        "children": [{"name": "Bar", "active": False, "components": [
            {"type": "RectTransform", "anchorMin": [0.5, 0], "anchorMax": [0.5, 0],
             "pivot": [0.5, 0], "anchoredPosition": [0, 170], "sizeDelta": [360, 22]},
            {"type": "Image", "color": [0.1, 0.1, 0.1, 0.85]},
            {"type": "Slider", "interactable": False,
             "fillRect": {"object": f"{name}Bar/Bar/Fill", "component": "RectTransform"}}],
            "children": [{"name": "Fill", "components": [
                {"type": "RectTransform", "anchorMin": [0, 0], "anchorMax": [1, 1],
                 "pivot": [0.5, 0.5], "sizeDelta": [-6, -6]},
                {"type": "Image", "color": [0.35, 0.85, 0.4, 1], "raycastTarget": False}]}]}]}
    buttons = {"part_trap": [x - 0.55, y + 0.97, z - 0.15],
               "part_powder": [x - 0.2, y + 0.97, z - 0.15], "bench": [x + 0.5, y + 0.9, z - 0.2]}
    return [bench, traps, bar] + parts, buttons


# ----------------------------------------------------------------------------- the rooms

def walls(prefix, z0, z1, door, first):
    """Floor, ceiling and walls of one room; the north wall has a doorway at DOOR_X when
    `door`. The south wall is the previous room's north wall, which stands inside this
    room's first 0.3 m; the first room has its own."""
    t, h = 0.3, ROOM_HEIGHT
    if not first:
        z0 += t
    cx, w, d, cz = (ROOM_X0 + ROOM_X1) / 2, ROOM_X1 - ROOM_X0, z1 - z0, (z0 + z1) / 2
    out = []
    if first:
        out.append(box(f"{prefix}Wall_s", [cx, h / 2, z0 - t / 2], [w + 2 * t, h, t], "plaster"))
    out += [box(f"{prefix}Floor", [cx, -t / 2, cz], [w, t, d], "floor_boards"),
           box(f"{prefix}Ceiling", [cx, h + t / 2, cz], [w, t, d], "plaster_dark"),
           box(f"{prefix}Wall_w", [ROOM_X0 - t / 2, h / 2, cz], [t, h, d], "plaster"),
           box(f"{prefix}Wall_e", [ROOM_X1 + t / 2, h / 2, cz], [t, h, d], "plaster")]
    zn = z1 + t / 2
    if not door:
        out.append(box(f"{prefix}Wall_n", [cx, h / 2, zn], [w + 2 * t, h, t], "plaster"))
        return out
    gap, gap_h = 1.1, 2.2
    left = (DOOR_X - gap / 2) - (ROOM_X0 - t)
    right = (ROOM_X1 + t) - (DOOR_X + gap / 2)
    out += [box(f"{prefix}Wall_nL", [ROOM_X0 - t + left / 2, h / 2, zn], [left, h, t], "plaster"),
            box(f"{prefix}Wall_nR", [ROOM_X1 + t - right / 2, h / 2, zn], [right, h, t], "plaster"),
            box(f"{prefix}Lintel_n", [DOOR_X, (gap_h + h) / 2, zn], [gap, h - gap_h, t], "plaster"),
            box(f"{prefix}Sill_n", [DOOR_X, -t / 2, zn], [gap, t, t], "floor_boards")]
    return out


def exit_door(name, z1):
    """The locked door to the next room; the room's solved object swings it open."""
    hinge = [DOOR_X - 0.5, 0, z1 + 0.15]
    return {"name": name, "position": hinge, "components": [
        {"type": "BoxCollider", "center": [0.5, 1.05, 0], "size": [1.0, 2.1, 0.08]},
        {"type": "ObjectDoor", "m_openDoorAngle": [0, -100, 0], "m_Speed": 2.5,
         "m_Key": {"asset": "ItemData/k10"}, "m_LockedText": "door_locked",
         "m_audioOpenDoor": audio("door_open"), "m_audioCloseDoor": audio("door_close"),
         "m_audioLockDoor": audio("door_locked")}],
        # The leaf's file spans -x from the hinge in our axes: turned, it fills the doorway.
        "children": [model("Leaf", "props/door_leaf", rotation=(0, 180, 0), material="wood_door")]}


def solved_object(name, z1, door, extra=()):
    """Off until the puzzle is solved: a green lamp over the puzzle, the chime, and the door."""
    comps = [{"type": "EventsOnEnable", "m_Sound": audio("puzzle_solved")}]
    if door:
        comps[0]["EnterEvents"] = [{"object": door, "component": "ObjectDoor", "call": "Open"}]
    return {"name": name, "active": False, "components": comps,
            "children": [lamp("Lamp", [MOUNT_X, 2.4, z1 - 0.8], [0.3, 1, 0.4, 1], 0.9, 4), *extra]}


def hint_volume(name, z0, key):
    """Shows the room's hint once as the player steps in, for the few seconds of the walk up
    to the puzzle (the hint sits low on the screen, where the puzzle is)."""
    return {"name": name, "position": [DOOR_X, 1, z0 + 1.0], "components": [
        {"type": "BoxCollider", "isTrigger": True, "size": [1.2, 2, 0.6]},
        {"type": "TriggerActivator", "m_IsOnceActivator": True, "EnterEvents": [
            {"object": "Manager", "component": "GameManager", "call": "EventShowHintText",
             "arg": key}]}]}


PHONE_CODE = "417295"

# Rooms in order: (prefix, hint key, puzzle height on the wall).
ROOMS = [("Lock", "puzzle_hint_lock", 1.55), ("Phone", "puzzle_hint_phone", 1.6),
         ("Piano", "puzzle_hint_piano", 1.3), ("Levers", "puzzle_hint_levers", 1.5),
         ("Frames", "puzzle_hint_frames", 1.55), ("Shelf", "puzzle_hint_shelf", 1.25),
         ("Dials", "puzzle_hint_dials", 1.55), ("Bench", "puzzle_hint_bench", 0.0)]


def room_puzzle(prefix, at, solved):
    """The puzzle of a room: (objects, buttons, objects shown when solved)."""
    if prefix == "Lock":
        return (*wheel_lock("Lock", at, solved), [])
    if prefix == "Phone":
        return (*keypad("Phone", at, solved, PHONE_CODE), [])
    if prefix == "Piano":
        return (*harmonium("Piano", at, solved), [])
    if prefix == "Levers":
        return (*levers("Levers", at, solved), [])
    if prefix == "Frames":
        return (*swap_frames("Frames", at, solved), [])
    if prefix == "Shelf":
        return shelf("Shelf", at, solved)
    if prefix == "Dials":
        return (*dials("Dials", at, solved), [])
    return (*workbench("Workbench", at, "BenchWaves"), [])


def build():
    objects = [
        {"name": "GlobalManager", "components": [{"type": "GlobalManager"}]},
        {"name": "Manager", "components": [
            {"type": "LocalizationManager"},
            {"type": "InventorySystem", "m_ItemStack": {"object": "GameHUD/Items"},
             "m_ItemPrefab": {"asset": "templates/inventory_icon"}},
            {"type": "GameManager", "m_HintText": {"object": "GameHUD/Hint"},
             "m_UIInventory": {"object": "GameHUD/Items"},
             "m_MouseLook": {"object": "Player/HUD/SafeArea/LookPad"},
             "UIInteraction": {"object": "Player/HUD/SafeArea/Interaction"}}]},
        # The hints (the rooms', the keypad's display, the harmonium's notes) and the parts
        # carried, as in the house's HUD.
        {"name": "GameHUD", "components": [
            {"type": "Canvas", "referenceResolution": [1280, 720], "matchWidthOrHeight": 0.5,
             "sortingOrder": 10}],
         "children": [
            {"name": "Hint", "components": [
                {"type": "RectTransform", "anchorMin": [0.5, 0], "anchorMax": [0.5, 0],
                 "pivot": [0.5, 0], "anchoredPosition": [0, 244], "sizeDelta": [960, 64]},
                {"type": "Text", "fontSize": 26, "color": [0.93, 0.9, 0.82, 0],
                 "alignment": "middleCenter"}]},
            {"name": "Items", "components": [
                {"type": "RectTransform", "anchorMin": [0, 1], "anchorMax": [0, 1], "pivot": [0, 1],
                 "anchoredPosition": [24, -76], "sizeDelta": [640, 56]},
                {"type": "HorizontalLayoutGroup", "spacing": 8}]}]},
        {"name": "Lighting", "components": [
            {"type": "SceneLighting", "ambientLight": [0.1, 0.1, 0.11, 1], "fog": True,
             "fogColor": [0.03, 0.035, 0.045, 1], "fogMode": "exponential", "fogDensity": 0.06}]},
    ]
    buttons = {}
    for k, (prefix, hint, height) in enumerate(ROOMS):
        z0, z1 = k * ROOM_DEPTH, (k + 1) * ROOM_DEPTH
        last = k == len(ROOMS) - 1
        objects += walls(prefix, z0, z1, door=not last, first=k == 0)
        objects.append(lamp(f"{prefix}Lamp", [0.3, 2.5, z0 + 1.6], [1, 0.85, 0.65, 1], 1.0, 6))
        objects.append(hint_volume(f"{prefix}Hint", z0, hint))
        door = None if last else f"{prefix}Door"
        if door:
            objects.append(exit_door(door, z1))
        if last:
            at = [DOOR_X, 0, z1 - 0.45]
        else:
            at = [MOUNT_X, height, z1 - 0.02]
        solved = f"{prefix}Solved"
        puzzle, room_buttons, shown = room_puzzle(prefix, at, solved)
        objects += puzzle
        if last:
            objects.append({"name": "BenchWaves", "children": [
                {"name": f"Wave{i}", "active": False, "children": [
                    lamp("Warning", [ROOM_X1 - 0.3, 2.4, z0 + 0.5], [1, 0.15, 0.1, 1], 1.2, 4)]}
                for i in range(2)]})
        else:
            objects.append(solved_object(solved, z1, door, shown))
        buttons[prefix] = room_buttons
    objects.append({"template": "templates/player", "name": "Player",
                    "position": [DOOR_X, 0, START_Z], "rotation": [0, 0, 0]})
    return {"objects": objects}, buttons


# ----------------------------------------------------------------------------- the scripted run

SCREEN_W, SCREEN_H = 1280, 720
VFOV = 65.0
EYE = 1.75  # the camera above the floor: the head's 1.7 m and the body's 5 cm skin
DEG_PER_PIXEL = (800 / 1280) * 1.1 * 0.3  # the look pad's turn per pixel of drag
WALK_SPEED = 3.0
FRAME_RATE = 60

# What the seeded generator gives at the start, seen in a --dump-state of each seed: the
# wheels' sixths (clockwise about their axle), the frames' shuffle (the piece on each slot)
# and the dials' quarter turns. A change to what draws from the generator before them
# changes these; the scripted run then fails on the lock and they need reading again.
# Read them with: hollowmere --headless --seconds 0.3 --seed N --scene scenes/puzzle_rooms.json
# --dump-state FILE, then scripts/levels/make_puzzle_rooms.py --starts FILE. (Seed 1 happens
# to shuffle the frames into their solved order, so the run uses seed 4.)
MAIN_SEED, OTHER_SEED = 4, 6
SEEDED_STARTS = {
    MAIN_SEED: {"wheels": [3, 2, 1], "frames": [2, 3, 1, 0], "dials": [1, 0, 2]},
    OTHER_SEED: {"wheels": [2, 1, 3]},
}


def euler_matrix(e):
    """The engine's Euler angles (degrees) as a rotation matrix: z, then x, then y."""
    def rx(a):
        c, s = math.cos(a), math.sin(a)
        return [[1, 0, 0], [0, c, -s], [0, s, c]]

    def ry(a):
        c, s = math.cos(a), math.sin(a)
        return [[c, 0, s], [0, 1, 0], [-s, 0, c]]

    def rz(a):
        c, s = math.cos(a), math.sin(a)
        return [[c, -s, 0], [s, c, 0], [0, 0, 1]]

    x, y, z = (math.radians(v) for v in e)
    return mul(mul(ry(y), rx(x)), rz(z))


def mul(a, b):
    return [[sum(a[i][k] * b[k][j] for k in range(3)) for j in range(3)] for i in range(3)]


def turns_from(placed, read, axis, step, count):
    """How many steps of `step` degrees about the local `axis` turn `placed` into `read`."""
    for k in range(count):
        e = [0, 0, 0]
        e[axis] = k * step
        want = mul(euler_matrix(placed), euler_matrix(e))
        got = euler_matrix(read)
        if all(abs(want[i][j] - got[i][j]) < 1e-3 for i in range(3) for j in range(3)):
            return k
    raise SystemExit(f"no whole number of {step} deg steps turns {placed} into {read}")


def starts_from_dump(path):
    """The seeded starts of the lock, the frames and the dials in a --dump-state file."""
    objects = {o["path"]: o for o in json.loads(pathlib.Path(path).read_text())["objects"]}
    wheels = [turns_from([0, 0, 90], objects[f"Lock/Wheel{i}"]["rotation"], 1, 60, 6)
              for i in range(3)]
    dials_k = [turns_from([0, 0, 0], objects[f"Dials/Dial{i}"]["rotation"], 2, 90, 4)
               for i in range(3)]
    frames = next(c for c in objects["Frames"]["components"] if c["type"] == "QuestPuzzle")
    return {"wheels": wheels, "frames": frames["fields"]["mas"], "dials": dials_k}


class Script:
    def __init__(self):
        self.t = 1.0  # the hint volumes ignore the scene's first moments
        self.lines = []
        self.yaw = 0.0
        self.eye = [DOOR_X, EYE, START_Z]

    def at(self, dt, text):
        # Events land in the middle of a frame of --frame-time 1/60 s, so a walk of N frames
        # covers exactly N x 5 cm, whatever the rounding of the times.
        self.t = (math.floor((self.t + dt) * FRAME_RATE) + 0.5) / FRAME_RATE
        self.lines.append(f"{self.t:.4f} {text}")

    def hold(self, axis, value, distance):
        frames = round(abs(distance) / (WALK_SPEED / FRAME_RATE))
        self.at(0.0, f"axis {axis} {value}")
        self.t += frames / FRAME_RATE
        self.lines.append(f"{self.t:.4f} axis {axis} 0")
        self.t += 0.8  # the head's bob settles

    def comment(self, text):
        self.lines.append(f"# {text}")

    def walk_to(self, z):
        """Straight ahead along the doorways' line (the player faces +Z)."""
        self.hold("Vertical", 1, z - self.eye[2])
        self.eye[2] = z

    def strafe_to(self, x):
        """Sideways, still facing +Z, to stand square in front of a puzzle."""
        self.hold("Horizontal", 1 if x > self.eye[0] else -1, x - self.eye[0])
        self.eye[0] = x

    def turn(self, degrees):
        pixels = round(degrees / DEG_PER_PIXEL)
        x = 640
        self.at(0.05, f"touch 0 down {x} 360")
        for i in range(1, 5):
            self.at(0.05, f"touch 0 move {640 + round(pixels * i / 4)} 360")
        self.at(0.1, f"touch 0 up {640 + pixels} 360")
        self.yaw += pixels * DEG_PER_PIXEL
        self.t += 0.3

    def face(self, point):
        dx, dz = point[0] - self.eye[0], point[2] - self.eye[2]
        self.turn(math.degrees(math.atan2(dx, dz)) - self.yaw)

    def screen(self, point):
        yaw = math.radians(self.yaw)
        d = [point[i] - self.eye[i] for i in range(3)]
        fwd = d[0] * math.sin(yaw) + d[2] * math.cos(yaw)
        right = d[0] * math.cos(yaw) - d[2] * math.sin(yaw)
        focal = (SCREEN_H / 2) / math.tan(math.radians(VFOV / 2))
        return (SCREEN_W / 2 + focal * right / fwd, SCREEN_H / 2 - focal * d[1] / fwd)

    def tap(self, point, gap=0.4):
        x, y = self.screen(point)
        self.at(gap, f"touch 0 down {x:.0f} {y:.0f}")
        self.at(0.05, f"touch 0 up {x:.0f} {y:.0f}")


def frame_taps(start):
    """The slots to click to put every piece home, from the piece on each slot."""
    mas, hand, taps = list(start), -1, []
    while any(p != i for i, p in enumerate(mas)) or hand != -1:
        if hand == -1:
            slot = next(i for i, p in enumerate(mas) if p != i)
        else:
            slot = hand
        taps.append(slot)
        if hand == -1:
            hand, mas[slot] = mas[slot], -1
        else:
            hand, mas[slot] = mas[slot], hand
    return taps


def shelf_taps():
    """Clicks per pedestal until each holds its answer (the pool cycles in order)."""
    pool, slots, taps = list(SHELF_POOL), [None, None], []
    for i, want in enumerate(SHELF_ANSWER):
        while slots[i] != want:
            if slots[i] is not None:
                pool.append(slots[i])
            slots[i] = pool.pop(0)
            taps.append(i)
    return taps


def room_taps(s, prefix, buttons, starts):
    if prefix == "Lock":
        for i, k in enumerate(starts["wheels"]):
            for _ in range((6 - k) % 6):
                s.tap(buttons[f"wheel{i}"])
    elif prefix == "Phone":
        for key in PHONE_CODE:
            s.tap(buttons["key" + key])
    elif prefix == "Piano":
        for note in "CEGEFE":
            s.tap(buttons["note" + note])
    elif prefix == "Levers":
        for i in range(3):
            s.tap(buttons[f"lever{i}"])
    elif prefix == "Frames":
        for slot in frame_taps(starts["frames"]):
            s.tap(buttons[f"slot{slot}"])
    elif prefix == "Shelf":
        for i in shelf_taps():
            s.tap(buttons[f"pedestal{i}"])
    elif prefix == "Dials":
        for i, k in enumerate(starts["dials"]):
            for _ in range((4 - k) % 4):
                s.tap(buttons[f"dial{i}"])


def scripted_run(buttons, seed, rooms, marks=None, first=0):
    """The input script from room `first` (where the player starts) up to room `rooms`, and
    in `marks` each room's moments for pictures: after half its taps, and just after its
    last."""
    s = Script()
    s.eye[2] += first * ROOM_DEPTH + (0.3 if first else 0)
    s.comment(f"Generated by scripts/levels/make_puzzle_rooms.py --input for --seed {seed}:")
    s.comment("the player walks up the rooms and solves each puzzle by taps on its buttons.")
    starts = SEEDED_STARTS[seed]
    for k, (prefix, _, _) in enumerate(ROOMS[:rooms]):
        if k < first:
            continue
        z1 = (k + 1) * ROOM_DEPTH
        s.comment(prefix)
        if prefix == "Bench":
            s.walk_to(z1 - 2.2)  # far enough back to see the parts on the bench
            s.tap(buttons[prefix]["part_trap"])
            s.tap(buttons[prefix]["part_powder"])
            s.tap(buttons[prefix]["bench"])
            if marks is not None:
                marks[prefix] = (s.t + 2.5, s.t + 5.6)  # building, and built
            continue
        s.walk_to(z1 - STOP_BACK)
        s.strafe_to(MOUNT_X)
        line_count = len(s.lines)
        room_taps(s, prefix, buttons[prefix], starts)
        if marks is not None:
            taps = [float(line.split()[0]) for line in s.lines[line_count:] if " down " in line]
            marks[prefix] = (taps[len(taps) // 2] - 0.05, taps[-1] + 0.45)
        s.t += 0.5
        s.strafe_to(DOOR_X)  # meanwhile the door swings open
    return "\n".join(s.lines) + "\n", s.t


def write_shots(folder, scene, buttons):
    """For pictures: each room as its own run, the player starting in it, and the command
    that takes its pictures half-way and solved."""
    folder = pathlib.Path(folder)
    (folder / "scenes").mkdir(parents=True, exist_ok=True)
    for k, (prefix, _, _) in enumerate(ROOMS):
        variant = json.loads(json.dumps(scene))
        player = next(o for o in variant["objects"] if o.get("name") == "Player")
        player["position"][2] += k * ROOM_DEPTH + (0.3 if k else 0)
        name = prefix.lower()
        (folder / "scenes" / f"puzzle_rooms_{name}.json").write_text(json.dumps(variant) + "\n")
        marks = {}
        text, end = scripted_run(buttons, MAIN_SEED, k + 1, marks, first=k)
        (folder / f"{name}.input").write_text(text)
        mid, done = marks[prefix]
        print(f"--seconds {done + 0.1:.2f} --seed {MAIN_SEED}"
              f" --scene scenes/puzzle_rooms_{name}.json --script {folder}/{name}.input"
              f" --screenshot {mid:.2f}:{name}_midway.png"
              f" --screenshot {done:.2f}:{name}_solved.png")


def main():
    if "--shots" in sys.argv:
        scene, buttons = build()
        write_shots(sys.argv[sys.argv.index("--shots") + 1], scene, buttons)
        return
    if "--starts" in sys.argv:
        print(json.dumps(starts_from_dump(sys.argv[sys.argv.index("--starts") + 1])))
        return
    scene, buttons = build()
    (ROOT / "data/scenes/puzzle_rooms.json").write_text(json.dumps(scene, indent=1) + "\n")
    if "--input" in sys.argv:
        out = ROOT / "tests/fixtures/puzzles"
        out.mkdir(parents=True, exist_ok=True)
        marks = {}
        text, end = scripted_run(buttons, MAIN_SEED, len(ROOMS), marks)
        for prefix, (mid, done) in marks.items():
            print(f"{prefix}: half-way at {mid:.2f} s, solved at {done:.2f} s")
        (out / "puzzle_rooms.input").write_text(text)
        text2, end2 = scripted_run(buttons, OTHER_SEED, 1)
        (out / f"lock_seed{OTHER_SEED}.input").write_text(text2)
        print(f"scripted runs end at {end:.1f} s and {end2:.1f} s")


if __name__ == "__main__":
    main()
