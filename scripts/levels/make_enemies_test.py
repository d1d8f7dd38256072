#!/usr/bin/env python3
"""Writes data/scenes/enemies_test.json: the test level for the enemies.

A start room with the player, facing a shelf with a trap on it: picked up, the trap goes
into the inventory and the trap button (T, or the pad's right stick) sets it at the
player's hands, the way the game places traps. North of the start room a corridor with a
door and a mob at home behind it; south of it an arena whose threshold wakes the boss,
with a furnace grate between the boss and the threshold that burns enemies. The two ending
lights show which ending list the boss's death chose.

Run from the repository root: scripts/levels/make_enemies_test.py
"""
import json
import pathlib

ROOT = pathlib.Path(__file__).resolve().parents[2]


def box(name, pos, size, material, collider=True):
    comps = [{"type": "MeshRenderer", "mesh": "cube", "material": {"asset": f"materials/{material}"}}]
    if collider:
        comps.append({"type": "BoxCollider"})
    return {"name": name, "position": pos, "scale": size, "components": comps}


def lamp(name, pos, color, intensity, rng):
    return {"name": name, "position": pos,
            "components": [{"type": "Light", "lightType": "point", "color": color,
                            "intensity": intensity, "range": rng}]}


def room(prefix, x0, x1, z0, z1, height, openings, floor="floor_boards", wall="plaster"):
    """Floor, ceiling and walls of a box room. `openings` maps a side ('n' or 's') to None
    (no wall: another room's wall closes it) or to (width, height) of a centred doorway,
    with a lintel above it."""
    t = 0.3
    cx, cz, w, d = (x0 + x1) / 2, (z0 + z1) / 2, x1 - x0, z1 - z0
    out = [box(f"{prefix}Floor", [cx, -t / 2, cz], [w, t, d], floor),
           box(f"{prefix}Ceiling", [cx, height + t / 2, cz], [w, t, d], "plaster_dark")]
    for side, z in (("n", z1 + t / 2), ("s", z0 - t / 2)):
        if side in openings and openings[side] is None:
            continue
        gap, gap_height = openings.get(side, (0, 0))
        if gap == 0:
            out.append(box(f"{prefix}Wall_{side}", [cx, height / 2, z], [w + 2 * t, height, t], wall))
            continue
        part = (w + 2 * t - gap) / 2
        out.append(box(f"{prefix}Wall_{side}L", [x0 - t + part / 2, height / 2, z], [part, height, t], wall))
        out.append(box(f"{prefix}Wall_{side}R", [x1 + t - part / 2, height / 2, z], [part, height, t], wall))
        out.append(box(f"{prefix}Lintel_{side}", [cx, (gap_height + height) / 2, z],
                       [gap, height - gap_height, t], wall))
        # The doorway's floor, under the wall's thickness.
        out.append(box(f"{prefix}Sill_{side}", [cx, -t / 2, z], [gap, t, t], floor))
    out.append(box(f"{prefix}Wall_w", [x0 - t / 2, height / 2, cz], [t, height, d], wall))
    out.append(box(f"{prefix}Wall_e", [x1 + t / 2, height / 2, cz], [t, height, d], wall))
    return out


def door(name, pos):
    return {"name": name, "position": pos,
            "components": [
                {"type": "BoxCollider", "center": [-0.5, 1.05, 0], "size": [1.0, 2.1, 0.08]},
                {"type": "ObjectDoor", "m_openDoorAngle": [0, 95, 0], "m_Speed": 2.5,
                 "m_handle": {"object": f"{name}/Handle"},
                 "m_audioOpenDoor": {"asset": "audio/door_open"},
                 "m_audioCloseDoor": {"asset": "audio/door_close"},
                 "m_audioHit": {"asset": "audio/door_hit"}}],
            "children": [
                {"name": "Panel", "position": [-0.5, 1.05, 0], "scale": [0.98, 2.08, 0.06],
                 "components": [{"type": "MeshRenderer", "mesh": "cube", "material": {"asset": "materials/wood_door"}}]},
                {"name": "Handle", "position": [-0.85, 1.0, -0.06]}]}


def rect(min_anchor, max_anchor, pos, size, pivot=(0.5, 0.5)):
    return {"type": "RectTransform", "anchorMin": list(min_anchor), "anchorMax": list(max_anchor),
            "pivot": list(pivot), "anchoredPosition": list(pos), "sizeDelta": list(size)}


def trap_hud():
    """The trap button, shown while a trap is carried, with its count and key badge."""
    text = {"type": "Text", "text": "0", "fontSize": 22, "alignment": "middleCenter",
            "color": [1, 1, 1, 1]}
    badge = {"type": "Image", "sprite": {"asset": "textures/ui/badge"}, "raycastTarget": False}
    button = {"name": "Trap", "active": False, "components": [
        rect((0, 0), (0, 0), (80, 520), (100, 100)),
        {"type": "Image", "sprite": {"asset": "textures/items/trp"}},
        {"type": "UIButton", "UIActive": [0.7, 0.85, 1, 1], "m_KeyName": "Trap"}],
        "children": [
            {"name": "CountBadge",
             "components": [rect((1, 0), (1, 0), (-10, 10), (38, 38)), badge]},
            {"name": "Count", "components": [rect((1, 0), (1, 0), (-10, 10), (38, 38)), text]},
            {"name": "Key", "components": [rect((1, 1), (1, 1), (10, 10), (40, 40), (1, 1)), badge,
                                           {"type": "UIKeyHint", "m_KeyName": "Trap"}],
             "children": [{"name": "Label", "components": [
                 rect((0, 0), (1, 1), (0, 0), (0, 0)), dict(text, text="T")]}]}]}
    return {"name": "TrapHUD", "components": [
        {"type": "Canvas", "referenceResolution": [1280, 720], "matchWidthOrHeight": 0.5,
         "sortingOrder": 5}, rect((0, 0), (1, 1), (0, 0), (0, 0))], "children": [button]}


def main():
    objects = [
        {"name": "GlobalManager", "components": [{"type": "GlobalManager"}]},
        {"name": "Manager", "components": [
            {"type": "LocalizationManager"},
            {"type": "InventorySystem", "m_PollTraps": [{"object": "Trap"}],
             "m_UITrap": {"object": "TrapHUD/Trap"},
             "m_UICountTrap": {"object": "TrapHUD/Trap/Count"},
             "m_TextFirstUseOfTrap": "first_use_of_trap"},
            {"type": "GameManager", "m_KeyboardControl": True,
             "m_MouseLook": {"object": "Player/HUD/SafeArea/LookPad"},
             "UIInteraction": {"object": "Player/HUD/SafeArea/Interaction"}}]},
        {"name": "Lighting", "components": [
            {"type": "SceneLighting", "ambientLight": [0.08, 0.08, 0.09, 1], "fog": True,
             "fogColor": [0.03, 0.035, 0.045, 1], "fogMode": "exponential", "fogDensity": 0.08}]},
    ]
    # Start room, corridor to the north (the mob's), arena to the south (the boss's).
    objects += room("Start", -2, 2, -2, 2, 3, {"n": (1.5, 2.4), "s": None})
    objects += room("Corridor", -0.75, 0.75, 2.3, 14, 2.6, {"s": None}, wall="stone")
    objects += room("Arena", -5, 5, -14, -2.3, 4, {"n": (3, 2.8)}, floor="stone",
                    wall="stone_cold")
    objects += [
        lamp("StartLamp", [0, 2.7, 0], [1, 0.85, 0.65, 1], 1.2, 7),
        lamp("CorridorLamp", [0, 2.3, 9], [0.8, 0.85, 1, 1], 0.8, 7),
        lamp("ArenaLamp", [0, 3.6, -10], [1, 0.5, 0.35, 1], 1.4, 12),
        door("Door_Corridor", [0.5, 0, 3.4]),
        # Home behind the door, near enough to hear the player at the start (d² = 27 < 30).
        {"template": "templates/mob", "name": "Mob", "position": [0, 0, 5.2], "rotation": [0, 180, 0],
         "components": [{"type": "Mob", "m_RespawnTimeSec": 6}]},
        # The inventory's one trap, set by the trap button at the player's hands.
        {"template": "templates/trap", "name": "Trap", "active": False},
        # A shelf on the start room's west wall at eye height, with a trap to pick up.
        box("Shelf", [-1.8, 1.4, 0], [0.4, 0.05, 0.8], "wood"),
        {"name": "TrapKit", "position": [-1.75, 1.425, 0], "components": [
            {"type": "BoxCollider", "center": [0, 0.2, 0], "size": [0.5, 0.4, 0.5]},
            {"type": "ObjectItem", "m_Item": {"asset": "ItemData/trp"},
             "m_GetItemText": "get_trap"}],
         "children": [
             {"name": "Base", "position": [0, 0.05, 0], "scale": [0.45, 0.1, 0.45],
              "components": [{"type": "MeshRenderer", "mesh": "cube",
                              "material": {"asset": "materials/metal"}}]},
             {"name": "Plate", "position": [0, 0.115, 0], "scale": [0.36, 0.03, 0.36],
              "components": [{"type": "MeshRenderer", "mesh": "cube",
                              "material": {"asset": "materials/trap_armed"}}]}]},
        # The arena's threshold wakes the boss once.
        {"name": "ArenaThreshold", "position": [0, 1, -2.8],
         "components": [{"type": "BoxCollider", "isTrigger": True, "size": [3, 2, 0.6]},
                        {"type": "TriggerActivator", "m_ActivateObject": {"object": "Boss"}}]},
        # The furnace grate burns enemies that cross it.
        {"name": "Furnace", "position": [0, 0, -5.5],
         "components": [{"type": "BoxCollider", "isTrigger": True, "center": [0, 1, 0], "size": [6, 2, 3]},
                        {"type": "TriggerEnemyDamage", "damage": 40, "damagefreq": 1}],
         "children": [box("Grate", [0, 0.02, 0], [6, 0.04, 3], "trap_explosion", collider=False),
                      lamp("Glow", [0, 0.5, 0], [1, 0.4, 0.1, 1], 1.5, 4)]},
        # Killing the mob scores 5: below the boss's threshold of 10 the first list lights
        # the red light, at 10 or more the second the white one.
        {"template": "templates/boss", "name": "Boss", "position": [0, 0, -11], "active": False,
         "components": [{"type": "Boss", "m_GameMaxScore": 10,
                         "EnterEvents_1": [{"object": "Ending_1", "call": "SetActive", "arg": True}],
                         "EnterEvents_2": [{"object": "Ending_2", "call": "SetActive", "arg": True}]}]},
        {"name": "Ending_1", "active": False, "position": [0, 3.5, -8],
         "components": [{"type": "Light", "lightType": "point", "color": [0.6, 0.1, 0.1, 1], "intensity": 2, "range": 14}]},
        {"name": "Ending_2", "active": False, "position": [0, 3.5, -8],
         "components": [{"type": "Light", "lightType": "point", "color": [0.9, 0.9, 1, 1], "intensity": 2, "range": 14}]},
        {"template": "templates/player", "name": "Player", "position": [0, 0, 0],
         "rotation": [0, -90, 0]},
        trap_hud(),
    ]
    text = json.dumps({"objects": objects}, indent=1) + "\n"
    (ROOT / "data/scenes/enemies_test.json").write_text(text)


if __name__ == "__main__":
    main()
