#!/usr/bin/env python3
"""Viewer scenes for the animated characters.

Writes data/scenes/characters_test.json: every clip of the monster in a row and every clip
of the boss behind, each played in a loop by an Animation component on its own copy, under
a lamp, seen from the front. With --clip MODEL:CLIP [--out FILE] it writes one close-up
scene of that clip instead (used for the screenshots of each clip).

    scripts/make-character-scenes.py
    scripts/make-character-scenes.py --clip monster:Attack --out /tmp/attack.json
"""
import argparse
import json
import os

MONSTER = ["Idle0", "Idle1", "Idle2", "Idle3", "Walk", "Wander", "Attack", "Knock", "Hurt",
           "Death", "Jump"]
BOSS = ["Idle", "Walk", "Attack", "Hurt", "Death"]
# The parts as the templates lay them out: the skin with the eyes, wounds and bone below
# it (hidden with it), and the boss's arms beside it.
PARTS = {
    "monster": [("Body", "MonsterBody.MonsterSkin", "mob_skin",
                 [("Eyes", "MonsterBody.MonsterEyes", "mob_eyes"),
                  ("Bone", "MonsterBody.MonsterBone", "mob_bone")])],
    "boss": [("Body", "BossBody.BossSkin", "boss_skin",
              [("Eyes", "BossBody.BossEyes", "boss_eyes"),
               ("Wounds", "BossBody.BossWound", "boss_wound"),
               ("Bone", "BossBody.BossBone", "boss_bone")])]
    + [(arm, arm, "boss_skin", []) for arm in ["LeftArm1", "LeftArm2", "RightArm1", "RightArm2"]],
}


def renderer(model, name, part, material, children=()):
    return {"name": name, "components": [{
        "type": "SkinnedMeshRenderer", "model": {"asset": "models/" + model}, "part": part,
        "material": {"asset": "materials/" + material}}],
        "children": [renderer(model, *c) for c in children]}


def character(model, clip, position, yaw=180):
    """A character playing one clip in a loop, its bones made below it by its renderers."""
    return {
        "name": "%s_%s" % (model, clip),
        "position": position,
        "rotation": [0, yaw, 0],
        "components": [{
            "type": "Animation",
            "clip": clip,
            "clips": [{"name": clip, "model": "models/" + model, "clip": clip,
                       "wrapMode": "loop"}]}],
        "children": [renderer(model, *p) for p in PARTS[model]],
    }


def room(camera, look, objects, extent=14):
    return {"objects": [
        {"name": "Lighting", "components": [{
            "type": "SceneLighting", "ambientLight": [0.3, 0.3, 0.32, 1], "fog": False}]},
        {"name": "Lamp", "position": [0, 3.5, -2.5],
         "components": [{"type": "Light", "lightType": "point", "color": [1, 0.88, 0.72, 1],
                         "intensity": 2.2, "range": 14}]},
        {"name": "Fill", "position": [-3, 2.5, 3],
         "components": [{"type": "Light", "lightType": "point", "color": [0.6, 0.7, 1, 1],
                         "intensity": 0.8, "range": 10}]},
        {"name": "Floor", "position": [0, -0.05, 0], "scale": [extent, 0.1, extent],
         "components": [{"type": "MeshRenderer", "mesh": "cube",
                         "material": {"asset": "materials/floor_boards"}}]},
        {"name": "Camera", "position": camera, "rotation": look,
         "components": [{"type": "Camera", "fieldOfView": 50, "nearClip": 0.05,
                         "farClip": 100, "backgroundColor": [0.09, 0.1, 0.12, 1]}]},
    ] + objects}


def overview():
    objects = []
    for i, clip in enumerate(MONSTER):
        objects.append(character("monster", clip, [(i - (len(MONSTER) - 1) / 2) * 1.1, 0, 0]))
    for i, clip in enumerate(BOSS):
        objects.append(character("boss", clip, [(i - (len(BOSS) - 1) / 2) * 2.2, 0, 3.5]))
    return room([0, 2.2, -9.5], [8, 0, 0], objects)


def close_up(model, clip):
    height = 2.8 if model == "boss" else 2.0
    # A three-quarter view from a little below the head.
    return room([0.0, height * 0.6, -height * 1.5], [8, 0, 0],
                [character(model, clip, [0, 0, 0], yaw=155)])


def main():
    here = os.path.dirname(os.path.abspath(__file__))
    parser = argparse.ArgumentParser(description=__doc__,
                                     formatter_class=argparse.RawDescriptionHelpFormatter)
    parser.add_argument("--clip", help="MODEL:CLIP for a close-up of one clip")
    parser.add_argument("--out", help="where to write the scene")
    args = parser.parse_args()
    if args.clip:
        model, clip = args.clip.split(":")
        scene = close_up(model, clip)
    else:
        scene = overview()
    out = args.out or os.path.join(here, "..", "data", "scenes", "characters_test.json")
    with open(out, "w") as f:
        f.write("{\n  \"objects\": [\n")
        f.write(",\n".join("    " + json.dumps(o) for o in scene["objects"]))
        f.write("\n  ]\n}\n")


if __name__ == "__main__":
    main()
