"""Builds the game's two creatures as skinned, animated glTF files.

    blender -b -P scripts/models/characters.py            # writes data/models/*.glb
    blender -b -P scripts/models/characters.py -- --preview DIR   # also renders poses

The monster is a gaunt, hunched figure with long arms and fingers and a narrow skull; the
boss is a heavier body with four arms, each a mesh of its own so that the game can hide it
when it falls, plus a loose copy of each arm (static, in its rest pose) for the physical
piece that drops. Every shape is a skin-modifier skeleton (points with radii joined by
edges) smoothed by subdivision; each body part is weighted only to the bones of its own
chain, so a hand never follows a thigh. Clips are keyed poses, exported as one glTF
animation each, named as the animator controllers use them.

Blender's axes: the creatures face -Y with their left on +X; the glTF exporter turns that
into glTF's +Z forward, Y up.
"""
import math
import os
import sys

import bpy
from mathutils import Vector

HERE = os.path.dirname(os.path.abspath(__file__))
OUT = os.path.normpath(os.path.join(HERE, "..", "..", "data", "models"))
FPS = 30


# ----------------------------------------------------------------------------- scene

def reset_scene():
    bpy.ops.wm.read_factory_settings(use_empty=True)
    scene = bpy.context.scene
    scene.render.fps = FPS
    return scene


def material(name, colour, roughness=0.8, emission=None, strength=0.0):
    mat = bpy.data.materials.new(name)
    mat.use_nodes = True
    bsdf = mat.node_tree.nodes["Principled BSDF"]
    bsdf.inputs["Base Color"].default_value = (*colour, 1.0)
    bsdf.inputs["Roughness"].default_value = roughness
    bsdf.inputs["Metallic"].default_value = 0.0
    if emission is not None:
        bsdf.inputs["Emission"].default_value = (*emission, 1.0)
        bsdf.inputs["Emission Strength"].default_value = strength
    return mat


# ----------------------------------------------------------------------------- skeleton

class Rig:
    """An armature built from (name, head, tail, parent) rows."""

    def __init__(self, name, bones):
        arm = bpy.data.armatures.new(name + "Armature")
        self.obj = bpy.data.objects.new(name, arm)
        bpy.context.scene.collection.objects.link(self.obj)
        bpy.context.view_layer.objects.active = self.obj
        bpy.ops.object.mode_set(mode="EDIT")
        self.segments = {}
        for bone_name, head, tail, parent in bones:
            eb = arm.edit_bones.new(bone_name)
            eb.head = Vector(head)
            eb.tail = Vector(tail)
            direction = (eb.tail - eb.head).normalized()
            # Z towards the front keeps +X rotation "tip moves forward" on every limb;
            # bones that point forward (feet) take Z up instead.
            if abs(direction.y) > 0.7:
                eb.align_roll(Vector((0, 0, 1)))
            else:
                eb.align_roll(Vector((0, -1, 0)))
            if parent:
                eb.parent = arm.edit_bones[parent]
                eb.use_connect = False
            self.segments[bone_name] = (Vector(head), Vector(tail))
        bpy.ops.object.mode_set(mode="OBJECT")
        for pb in self.obj.pose.bones:
            pb.rotation_mode = "XYZ"

    def bind(self, mesh_obj):
        mod = mesh_obj.modifiers.new("Armature", "ARMATURE")
        mod.object = self.obj
        mesh_obj.parent = self.obj


def segment_distance(p, a, b):
    ab = b - a
    t = max(0.0, min(1.0, (p - a).dot(ab) / max(ab.length_squared, 1e-9)))
    return (a + ab * t - p).length


def skin_part(name, points, edges, rig, bones, mat, subdivisions=1):
    """A mesh from a skin skeleton, weighted to the listed bones by distance."""
    mesh = bpy.data.meshes.new(name + "Skeleton")
    mesh.from_pydata([p[0] for p in points], edges, [])
    obj = bpy.data.objects.new(name, mesh)
    bpy.context.scene.collection.objects.link(obj)
    skin = obj.modifiers.new("Skin", "SKIN")
    skin.use_smooth_shade = True
    for v, (_, radius) in zip(mesh.skin_vertices[0].data, points):
        r = radius if isinstance(radius, tuple) else (radius, radius)
        v.radius = r
    mesh.skin_vertices[0].data[0].use_root = True
    sub = obj.modifiers.new("Smooth", "SUBSURF")
    sub.levels = subdivisions
    sub.render_levels = subdivisions
    depsgraph = bpy.context.evaluated_depsgraph_get()
    solid = bpy.data.meshes.new_from_object(obj.evaluated_get(depsgraph))
    solid.name = name
    bpy.data.objects.remove(obj)
    bpy.data.meshes.remove(mesh)
    part = bpy.data.objects.new(name, solid)
    bpy.context.scene.collection.objects.link(part)
    solid.materials.append(mat)
    for poly in solid.polygons:
        poly.use_smooth = True
    weight_to_bones(part, rig, bones)
    return part


def weight_to_bones(obj, rig, bones):
    groups = {b: obj.vertex_groups.new(name=b) for b in bones}
    for v in obj.data.vertices:
        dists = sorted((segment_distance(v.co, *rig.segments[b]), b) for b in bones)
        nearest = dists[:3]
        raw = [(1.0 / max(d, 0.004) ** 4, b) for d, b in nearest]
        total = sum(w for w, _ in raw)
        for w, b in raw:
            if w / total > 0.02:
                groups[b].add([v.index], w / total, "REPLACE")


def sphere(name, centre, radius, mat, rig, bone):
    bpy.ops.mesh.primitive_uv_sphere_add(segments=12, ring_count=8, radius=radius,
                                         location=centre)
    obj = bpy.context.active_object
    obj.name = name
    obj.data.materials.append(mat)
    bpy.ops.object.transform_apply(location=True, rotation=True, scale=True)
    weight_to_bones(obj, rig, [bone])
    return obj


def cone(name, base, tip, radius, mat, rig, bone):
    """A tooth or a spike from base to tip."""
    base, tip = Vector(base), Vector(tip)
    axis = tip - base
    bpy.ops.mesh.primitive_cone_add(vertices=6, radius1=radius, radius2=0.0,
                                    depth=axis.length, location=(base + tip) / 2)
    obj = bpy.context.active_object
    obj.name = name
    obj.rotation_mode = "QUATERNION"
    obj.rotation_quaternion = Vector((0, 0, 1)).rotation_difference(axis.normalized())
    obj.data.materials.append(mat)
    bpy.ops.object.transform_apply(location=True, rotation=True, scale=True)
    weight_to_bones(obj, rig, [bone])
    return obj


def ribs(prefix, rig, mat, centre_y, heights, half_widths, depths, thickness):
    """Arcs round the front and sides of the chest: a starved body shows its ribs."""
    parts = []
    for i, (z, w, depth) in enumerate(zip(heights, half_widths, depths)):
        pts = []
        for k in range(9):
            a = math.radians(-110 + 220 * k / 8)
            pts.append((Vector((w * math.sin(a), centre_y - depth * math.cos(a), z - 0.02 * abs(math.sin(a)))),
                        thickness))
        edges = [(k, k + 1) for k in range(len(pts) - 1)]
        parts.append(skin_part("%sRib%d" % (prefix, i), pts, edges, rig, ["Spine", "Chest"], mat, 1))
    return parts


def spine_ridge(prefix, rig, mat, points, radius):
    parts = []
    for i, (co, bone) in enumerate(points):
        bpy.ops.mesh.primitive_uv_sphere_add(segments=8, ring_count=6, radius=radius, location=co)
        obj = bpy.context.active_object
        obj.name = "%sVertebra%d" % (prefix, i)
        obj.scale = (1.0, 0.8, 0.7)
        obj.data.materials.append(mat)
        bpy.ops.object.transform_apply(location=True, rotation=True, scale=True)
        weight_to_bones(obj, rig, [bone])
        parts.append(obj)
    return parts


def teeth(prefix, rig, mat, upper, lower):
    """upper/lower: [(base, tip)] on the skull and on the jaw."""
    parts = [cone("%sToothU%d" % (prefix, i), b, t, 0.007, mat, rig, "Head") for i, (b, t) in enumerate(upper)]
    parts += [cone("%sToothL%d" % (prefix, i), b, t, 0.006, mat, rig, "Jaw") for i, (b, t) in enumerate(lower)]
    return parts


def out(side, degrees):
    """A sideways swing of a limb away from the body (positive) or across it (negative)."""
    return degrees if side == "L" else -degrees


def join(objs, name):
    for o in bpy.context.scene.objects:
        o.select_set(False)
    for o in objs:
        o.select_set(True)
    bpy.context.view_layer.objects.active = objs[0]
    bpy.ops.object.join()
    joined = bpy.context.active_object
    joined.name = name
    joined.data.name = name
    return joined


def limb_points(chain, radii, extra=()):
    """Points along a polyline with radii, and the edges between consecutive points."""
    pts = [(Vector(c), r) for c, r in zip(chain, radii)]
    edges = [(i, i + 1) for i in range(len(pts) - 1)]
    return pts, edges


def finger_fan(wrist, hand_tip, side, count, length, spread, radius, droop=0.0):
    """Fingers from the hand's end: separate skin chains joined at the hand tip."""
    pts = [(Vector(wrist), radius * 2.6), (Vector(hand_tip), radius * 2.2)]
    edges = [(0, 1)]
    base = Vector(hand_tip)
    axis = (Vector(hand_tip) - Vector(wrist)).normalized()
    for i in range(count):
        offset = (i - (count - 1) / 2) * spread
        direction = (axis + Vector((side * 0.15 + offset * 0.6, -offset * 0.9, -droop))).normalized()
        prev = 1
        for k in range(1, 4):
            p = base + direction * (length * k / 3) + Vector((0, -0.02 * k * k, 0))
            pts.append((p, radius * (1.0 - 0.25 * k)))
            edges.append((prev, len(pts) - 1))
            prev = len(pts) - 1
    return pts, edges


# ----------------------------------------------------------------------------- clips

def key_pose(rig, frame, pose, root_offset=(0.0, 0.0, 0.0)):
    # The root's offset is in the root bone's own axes: y runs up the spine (a drop is
    # negative y), z runs front to back.
    for pb in rig.obj.pose.bones:
        deg = pose.get(pb.name, (0.0, 0.0, 0.0))
        pb.rotation_euler = tuple(math.radians(a) for a in deg)
        pb.keyframe_insert("rotation_euler", frame=frame)
        if pb.parent is None:
            pb.location = root_offset
            pb.keyframe_insert("location", frame=frame)


def make_clip(rig, name, keys, cyclic=False):
    """keys: [(seconds, pose dict, root offset)] -> an action on its own NLA track."""
    obj = rig.obj
    obj.animation_data_create()
    action = bpy.data.actions.new(name)
    obj.animation_data.action = action
    for t, pose, root in keys:
        key_pose(rig, round(t * FPS) + 1, pose, root)
    if cyclic:
        for fc in action.fcurves:
            fc.modifiers.new("CYCLES")
            # The exporter samples the keys; the cycle is closed by the repeated first key.
    track = obj.animation_data.nla_tracks.new()
    track.name = name
    start = int(action.frame_range[0])
    track.strips.new(name, start, action)
    track.mute = True
    obj.animation_data.action = None
    return action


def mix(*poses):
    out = {}
    for pose in poses:
        for bone, rot in pose.items():
            base = out.get(bone, (0.0, 0.0, 0.0))
            out[bone] = tuple(a + b for a, b in zip(base, rot))
    return out


def export(path, objects, animations=True):
    for o in bpy.context.scene.objects:
        o.select_set(o in objects)
    os.makedirs(os.path.dirname(path), exist_ok=True)
    bpy.ops.export_scene.gltf(
        filepath=path,
        export_format="GLB",
        use_selection=True,
        export_yup=True,
        export_apply=False,
        export_skins=True,
        export_animations=animations,
        export_nla_strips=True,
        export_force_sampling=True,
        export_frame_step=1,
        export_def_bones=False,
        export_optimize_animation_size=False,
        export_materials="EXPORT",
        export_colors=False,
        export_cameras=False,
        export_lights=False,
    )
    print("characters: wrote", os.path.relpath(path, os.path.join(HERE, "..", "..")))


# ----------------------------------------------------------------------------- the monster

# Heights in metres; the monster stands 2.05 m, hunched.
MONSTER_BONES = [
    ("Hips", (0, 0, 1.00), (0, 0, 1.12), None),
    ("Spine", (0, 0, 1.12), (0, 0.02, 1.32), "Hips"),
    ("Chest", (0, 0.02, 1.32), (0, 0.04, 1.58), "Spine"),
    ("Neck", (0, 0.04, 1.58), (0, 0.0, 1.72), "Chest"),
    ("Head", (0, 0.0, 1.72), (0, -0.04, 1.96), "Neck"),
    ("Jaw", (0, -0.02, 1.76), (0, -0.13, 1.70), "Head"),
]
for side, sx in (("L", 1), ("R", -1)):
    MONSTER_BONES += [
        ("Shoulder." + side, (0.05 * sx, 0.04, 1.54), (0.20 * sx, 0.05, 1.55), "Chest"),
        ("UpperArm." + side, (0.22 * sx, 0.05, 1.54), (0.30 * sx, 0.03, 1.16), "Shoulder." + side),
        ("Forearm." + side, (0.30 * sx, 0.03, 1.16), (0.34 * sx, -0.02, 0.76), "UpperArm." + side),
        ("Hand." + side, (0.34 * sx, -0.02, 0.76), (0.35 * sx, -0.03, 0.64), "Forearm." + side),
        ("Fingers." + side, (0.35 * sx, -0.03, 0.64), (0.36 * sx, -0.05, 0.42), "Hand." + side),
        ("Thigh." + side, (0.11 * sx, 0, 1.00), (0.13 * sx, -0.02, 0.54), "Hips"),
        ("Shin." + side, (0.13 * sx, -0.02, 0.54), (0.14 * sx, 0.03, 0.08), "Thigh." + side),
        ("Foot." + side, (0.14 * sx, 0.03, 0.08), (0.15 * sx, -0.16, 0.02), "Shin." + side),
    ]


def monster_mesh(rig, skin, eyes):
    parts = []
    # Torso and skull in one chain: wide hips, a waist that is nearly spine, ribs, a thin
    # neck and a long skull with a hanging jaw.
    torso = [
        ((0, 0, 0.98), (0.13, 0.09)), ((0, 0, 1.12), (0.10, 0.07)), ((0, 0.02, 1.24), (0.08, 0.065)),
        ((0, 0.03, 1.36), (0.13, 0.09)), ((0, 0.04, 1.48), (0.16, 0.10)), ((0, 0.04, 1.56), (0.13, 0.08)),
        ((0, 0.03, 1.64), (0.035, 0.035)), ((0, 0.0, 1.72), (0.045, 0.05)), ((0, -0.02, 1.80), (0.085, 0.10)),
        ((0, -0.01, 1.90), (0.08, 0.11)), ((0, 0.03, 1.97), (0.05, 0.07)),
    ]
    pts = [(Vector(c), r) for c, r in torso]
    edges = [(i, i + 1) for i in range(len(pts) - 1)]
    # The jaw hangs from under the skull.
    pts += [(Vector((0, -0.06, 1.74)), (0.05, 0.04)), (Vector((0, -0.13, 1.69)), (0.035, 0.02))]
    edges += [(7, len(pts) - 2), (len(pts) - 2, len(pts) - 1)]
    parts.append(skin_part("MonsterTorso", pts, edges, rig,
                           ["Hips", "Spine", "Chest", "Neck", "Head", "Jaw"], skin))
    for side, sx in (("L", 1), ("R", -1)):
        arm_chain = [(0.06 * sx, 0.04, 1.54), (0.21 * sx, 0.05, 1.55), (0.30 * sx, 0.03, 1.16),
                     (0.34 * sx, -0.02, 0.76), (0.35 * sx, -0.03, 0.66)]
        pts, edges = limb_points(arm_chain, [0.06, 0.055, 0.035, 0.028, 0.03])
        parts.append(skin_part("MonsterArm." + side, pts, edges, rig,
                               ["Chest", "Shoulder." + side, "UpperArm." + side,
                                "Forearm." + side, "Hand." + side], skin))
        pts, edges = finger_fan((0.34 * sx, -0.02, 0.74), (0.35 * sx, -0.03, 0.63), sx, 4, 0.22,
                                0.035, 0.011, droop=0.2)
        parts.append(skin_part("MonsterFingers." + side, pts, edges, rig,
                               ["Hand." + side, "Fingers." + side], skin))
        leg_chain = [(0.10 * sx, 0, 1.00), (0.13 * sx, -0.02, 0.54), (0.14 * sx, 0.03, 0.08),
                     (0.15 * sx, -0.17, 0.02)]
        pts, edges = limb_points(leg_chain, [0.075, 0.045, 0.035, (0.035, 0.018)])
        parts.append(skin_part("MonsterLeg." + side, pts, edges, rig,
                               ["Hips", "Thigh." + side, "Shin." + side, "Foot." + side], skin))
        parts.append(sphere("MonsterEye." + side, (0.035 * sx, -0.105, 1.86), 0.014, eyes, rig, "Head"))
    bone = material("MonsterBone", (0.62, 0.58, 0.46), roughness=0.5)
    parts += ribs("Monster", rig, skin, 0.03, [1.31, 1.38, 1.45],
                  [0.098, 0.124, 0.145], [0.068, 0.082, 0.090], 0.008)
    parts += spine_ridge("Monster", rig, skin,
                         [((0, 0.060 + 0.004 * k, 1.16 + 0.055 * k), "Spine" if k < 3 else "Chest")
                          for k in range(7)], 0.018)
    upper = [((x, -0.105, 1.765), (x * 1.1, -0.112, 1.725)) for x in (-0.035, -0.018, 0.0, 0.018, 0.035)]
    lower = [((x, -0.125, 1.690), (x * 1.1, -0.128, 1.725)) for x in (-0.03, -0.01, 0.01, 0.03)]
    parts += teeth("Monster", rig, bone, upper, lower)
    body = join(parts, "MonsterBody")
    rig.bind(body)
    return body


HUNCH = {"Spine": (24, 0, 0), "Chest": (20, 0, 0), "Neck": (8, 0, 0), "Head": (-40, 0, 0),
         "Shoulder.L": (0, 0, out("L", -8)), "Shoulder.R": (0, 0, out("R", -8)),
         "UpperArm.L": (14, 0, out("L", 6)), "UpperArm.R": (14, 0, out("R", 6)),
         "Forearm.L": (14, 0, 0), "Forearm.R": (14, 0, 0), "Thigh.L": (12, 0, 0),
         "Thigh.R": (12, 0, 0), "Shin.L": (-20, 0, 0), "Shin.R": (-20, 0, 0),
         "Foot.L": (8, 0, 0), "Foot.R": (8, 0, 0)}
CROUCH_DROP = -0.06


def walk_keys(period, stride, arm_swing, bob, extra=None):
    keys = []
    steps = 8
    for i in range(steps + 1):
        phase = 2 * math.pi * i / steps
        s = math.sin(phase)
        lift_l = max(0.0, math.sin(phase + math.pi / 2))
        lift_r = max(0.0, -math.sin(phase + math.pi / 2))
        pose = {
            "Thigh.L": (stride * s, 0, 0), "Thigh.R": (-stride * s, 0, 0),
            "Shin.L": (-30 * lift_l, 0, 0), "Shin.R": (-30 * lift_r, 0, 0),
            "UpperArm.L": (-arm_swing * s, 0, 0), "UpperArm.R": (arm_swing * s, 0, 0),
            "Forearm.L": (6 + 6 * s, 0, 0), "Forearm.R": (6 - 6 * s, 0, 0),
            "Spine": (0, 4 * s, 0), "Hips": (0, -5 * s, 0),
        }
        if extra:
            pose = mix(pose, extra(phase))
        root = (0.0, 0.0, CROUCH_DROP - bob * abs(math.cos(phase)))
        keys.append((period * i / steps, mix(HUNCH, pose), root))
    return keys


def monster_clips(rig):
    still = (0.0, 0.0, CROUCH_DROP)

    def breathing(period, extra_at):
        keys = []
        for i in range(5):
            t = period * i / 4
            b = math.sin(2 * math.pi * i / 4)
            pose = mix(HUNCH, {"Chest": (3 * b, 0, 0), "Shoulder.L": (0, 0, 2 * b),
                               "Shoulder.R": (0, 0, -2 * b), "Jaw": (6 + 6 * b, 0, 0)},
                       extra_at(i))
            keys.append((t, pose, still))
        return keys

    make_clip(rig, "Idle0", breathing(3.0, lambda i: {}), cyclic=True)
    make_clip(rig, "Idle1", breathing(2.4, lambda i: {
        "Head": (0, 0, (0, 28, 0, -4, 0)[i]), "Neck": (0, (0, 10, 22, 6, 0)[i], 0)}), cyclic=True)
    make_clip(rig, "Idle2", breathing(4.0, lambda i: {
        "Neck": (0, 0, (0, 35, 0, -35, 0)[i]), "Head": (0, 0, (0, 15, 0, -15, 0)[i])}), cyclic=True)
    make_clip(rig, "Idle3", breathing(2.0, lambda i: {
        "Fingers.R": ((0, 40, -10, 35, 0)[i], 0, 0), "Forearm.R": ((0, 25, 10, 25, 0)[i], 0, 0),
        "Head": (0, 0, (0, -12, 10, -8, 0)[i])}), cyclic=True)
    make_clip(rig, "Walk", walk_keys(1.1, 24, 18, 0.04), cyclic=True)
    make_clip(rig, "Wander", walk_keys(1.8, 14, 8, 0.02, extra=lambda ph: {
        "Neck": (0, math.degrees(0.35 * math.sin(ph * 0.5)), 0),
        "Head": (-8, 0, 0)}), cyclic=True)
    reach = mix(HUNCH, {"UpperArm.L": (150, 0, out("L", 15)), "UpperArm.R": (150, 0, out("R", 15)),
                        "Forearm.L": (30, 0, 0), "Forearm.R": (30, 0, 0),
                        "Spine": (-10, 0, 0), "Neck": (-10, 0, 0), "Jaw": (30, 0, 0)})
    slash = mix(HUNCH, {"UpperArm.L": (60, 0, out("L", -25)), "UpperArm.R": (60, 0, out("R", -25)),
                        "Forearm.L": (10, 0, 0), "Forearm.R": (10, 0, 0),
                        "Fingers.L": (40, 0, 0), "Fingers.R": (40, 0, 0),
                        "Spine": (30, 0, 0), "Chest": (15, 0, 0), "Jaw": (25, 0, 0)})
    make_clip(rig, "Attack", [(0.0, HUNCH, still), (0.35, reach, (0, 0.04, CROUCH_DROP)),
                              (0.55, slash, (0, -0.12, CROUCH_DROP - 0.05)),
                              (1.0, HUNCH, still)])
    knock_up = mix(HUNCH, {"UpperArm.R": (110, 0, 0), "Forearm.R": (70, 0, 0),
                           "Head": (10, 0, 0)})
    knock_hit = mix(HUNCH, {"UpperArm.R": (85, 0, 0), "Forearm.R": (20, 0, 0),
                            "Fingers.R": (60, 0, 0), "Head": (10, 0, 0)})
    make_clip(rig, "Knock", [(0.0, HUNCH, still)] + [
        (0.15 + 0.3 * k + dt, pose, still) for k in range(3)
        for dt, pose in ((0.0, knock_up), (0.15, knock_hit))] + [(1.2, HUNCH, still)])
    recoil = mix(HUNCH, {"Spine": (-25, 0, 0), "Chest": (-10, 0, 0), "Neck": (-15, 0, 12),
                         "Head": (-20, 0, 0), "UpperArm.L": (20, 0, out("L", 35)),
                         "UpperArm.R": (20, 0, out("R", 35)), "Jaw": (35, 0, 0)})
    make_clip(rig, "Hurt", [(0.0, HUNCH, still), (0.12, recoil, (0, 0.08, CROUCH_DROP)),
                            (0.5, HUNCH, still)])
    buckle = mix(HUNCH, {"Thigh.L": (70, 0, 0), "Thigh.R": (60, 0, 0), "Shin.L": (-110, 0, 0),
                         "Shin.R": (-100, 0, 0), "Spine": (20, 0, 0), "Head": (25, 0, 0),
                         "UpperArm.L": (-20, 0, 15), "UpperArm.R": (-10, 0, -20)})
    lying = {"Hips": (-85, 0, 0), "Thigh.L": (8, 0, 0), "Thigh.R": (-4, 0, 6),
             "Shin.L": (-10, 0, 0), "Shin.R": (-25, 0, 0), "Neck": (10, 0, 30),
             "Head": (0, 0, 15), "UpperArm.L": (160, 0, -30), "UpperArm.R": (120, 0, 40),
             "Forearm.L": (10, 0, 0), "Forearm.R": (40, 0, 0), "Jaw": (30, 0, 0)}
    make_clip(rig, "Death", [(0.0, HUNCH, still), (0.2, recoil, (0, 0.05, CROUCH_DROP)),
                             (0.8, buckle, (0, 0, -0.45)), (1.5, lying, (0, -0.75, -0.88)),
                             (2.0, lying, (0, -0.75, -0.9))])
    crouch = mix(HUNCH, {"Thigh.L": (45, 0, 0), "Thigh.R": (45, 0, 0), "Shin.L": (-80, 0, 0),
                         "Shin.R": (-80, 0, 0), "Spine": (15, 0, 0),
                         "UpperArm.L": (-30, 0, 0), "UpperArm.R": (-30, 0, 0)})
    leap = mix(HUNCH, {"Thigh.L": (50, 0, 0), "Thigh.R": (20, 0, 0), "Shin.L": (-70, 0, 0),
                       "Shin.R": (-30, 0, 0), "UpperArm.L": (90, 0, -20),
                       "UpperArm.R": (90, 0, 20)})
    make_clip(rig, "Jump", [(0.0, HUNCH, still), (0.25, crouch, (0, 0, -0.30)),
                            (0.5, leap, (0, -0.1, 0.35)), (0.8, crouch, (0, -0.2, -0.25)),
                            (1.0, HUNCH, still)])


def build_monster():
    reset_scene()
    skin = material("MonsterSkin", (0.40, 0.39, 0.33), roughness=0.7)
    eyes = material("MonsterEyes", (0.9, 0.86, 0.7), roughness=0.2,
                    emission=(1.0, 0.92, 0.7), strength=2.0)
    rig = Rig("Monster", MONSTER_BONES)
    body = monster_mesh(rig, skin, eyes)
    monster_clips(rig)
    export(os.path.join(OUT, "monster.glb"), [rig.obj, body])
    return rig, [body]


# ----------------------------------------------------------------------------- the boss

BOSS_BONES = [
    ("Hips", (0, 0, 1.25), (0, 0, 1.45), None),
    ("Spine", (0, 0, 1.45), (0, 0.04, 1.80), "Hips"),
    ("Chest", (0, 0.04, 1.80), (0, 0.06, 2.25), "Spine"),
    ("Neck", (0, 0.06, 2.25), (0, 0.0, 2.40), "Chest"),
    ("Head", (0, 0.0, 2.40), (0, -0.05, 2.70), "Neck"),
    ("Jaw", (0, -0.03, 2.46), (0, -0.2, 2.38), "Head"),
]
BOSS_ARMS = {  # name: (side sign, shoulder height, length scale)
    "LeftArm1": (1, 2.16, 1.0), "RightArm1": (-1, 2.16, 1.0),
    "LeftArm2": (1, 1.82, 0.8), "RightArm2": (-1, 1.82, 0.8),
}
for arm, (sx, h, k) in BOSS_ARMS.items():
    BOSS_BONES += [
        (arm + ".Upper", (0.26 * sx, 0.05, h), (0.42 * sx, 0.02, h - 0.55 * k), "Chest"),
        (arm + ".Lower", (0.42 * sx, 0.02, h - 0.55 * k), (0.48 * sx, -0.08, h - 1.05 * k),
         arm + ".Upper"),
        (arm + ".Hand", (0.48 * sx, -0.08, h - 1.05 * k), (0.50 * sx, -0.12, h - 1.35 * k),
         arm + ".Lower"),
    ]
for side, sx in (("L", 1), ("R", -1)):
    BOSS_BONES += [
        ("Thigh." + side, (0.17 * sx, 0, 1.25), (0.20 * sx, -0.03, 0.66), "Hips"),
        ("Shin." + side, (0.20 * sx, -0.03, 0.66), (0.21 * sx, 0.04, 0.10), "Thigh." + side),
        ("Foot." + side, (0.21 * sx, 0.04, 0.10), (0.22 * sx, -0.22, 0.03), "Shin." + side),
    ]


def boss_arm_points(arm):
    sx, h, k = BOSS_ARMS[arm]
    chain = [(0.16 * sx, 0.05, h + 0.02), (0.28 * sx, 0.05, h), (0.42 * sx, 0.02, h - 0.55 * k),
             (0.48 * sx, -0.08, h - 1.05 * k), (0.50 * sx, -0.12, h - 1.18 * k)]
    pts, edges = limb_points(chain, [0.10 * k, 0.10 * k, 0.065 * k, 0.05 * k, 0.06 * k])
    hand, hand_edges = finger_fan(chain[3], chain[4], sx, 3, 0.28 * k, 0.05, 0.018 * k + 0.004,
                                  droop=0.15)
    offset = len(pts)
    pts += hand
    edges += [(a + offset, b + offset) for a, b in hand_edges]
    edges.append((len(chain) - 1, offset))
    return pts, edges


def boss_body(rig, skin, scar, eyes):
    torso = [
        ((0, 0, 1.22), (0.20, 0.15)), ((0, 0, 1.45), (0.17, 0.13)), ((0, 0.03, 1.65), (0.19, 0.14)),
        ((0, 0.05, 1.85), (0.26, 0.17)), ((0, 0.06, 2.05), (0.30, 0.19)), ((0, 0.06, 2.20), (0.22, 0.15)),
        ((0, 0.05, 2.30), (0.08, 0.08)), ((0, 0.0, 2.42), (0.085, 0.09)), ((0, -0.03, 2.52), (0.13, 0.15)),
        ((0, -0.01, 2.64), (0.12, 0.15)), ((0, 0.03, 2.72), (0.07, 0.09)),
    ]
    pts = [(Vector(c), r) for c, r in torso]
    edges = [(i, i + 1) for i in range(len(pts) - 1)]
    pts += [(Vector((0, -0.09, 2.45)), (0.08, 0.05)), (Vector((0, -0.2, 2.38)), (0.06, 0.03))]
    edges += [(7, len(pts) - 2), (len(pts) - 2, len(pts) - 1)]
    parts = [skin_part("BossTorso", pts, edges, rig,
                       ["Hips", "Spine", "Chest", "Neck", "Head", "Jaw"], skin)]
    for side, sx in (("L", 1), ("R", -1)):
        leg = [(0.16 * sx, 0, 1.25), (0.20 * sx, -0.03, 0.66), (0.21 * sx, 0.04, 0.10),
               (0.22 * sx, -0.23, 0.03)]
        lp, le = limb_points(leg, [0.12, 0.075, 0.06, (0.06, 0.03)])
        parts.append(skin_part("BossLeg." + side, lp, le, rig,
                               ["Hips", "Thigh." + side, "Shin." + side, "Foot." + side], skin))
        parts.append(sphere("BossEye." + side, (0.05 * sx, -0.16, 2.56), 0.02, eyes, rig, "Head"))
    # Stumps at the four shoulders: what stays when an arm is gone.
    for arm, (sx, h, k) in BOSS_ARMS.items():
        parts.append(sphere("BossStump." + arm, (0.25 * sx, 0.05, h), 0.085 * k, scar, rig, "Chest"))
    bone = material("BossBone", (0.58, 0.52, 0.40), roughness=0.5)
    parts += ribs("Boss", rig, skin, 0.05, [1.72, 1.82, 1.92, 2.02],
                  [0.20, 0.24, 0.27, 0.29], [0.135, 0.155, 0.17, 0.18], 0.013)
    # Bone spikes along the back instead of a smooth spine.
    for k in range(6):
        z = 1.55 + 0.13 * k
        base = (0, 0.12 + 0.02 * min(k, 3), z)
        parts.append(cone("BossSpike%d" % k, base, (0, base[1] + 0.10 + 0.02 * (k % 2), z + 0.06),
                          0.03, bone, rig, "Spine" if z < 1.8 else "Chest"))
    upper = [((x, -0.17, 2.47), (x * 1.1, -0.18, 2.41)) for x in (-0.06, -0.03, 0.0, 0.03, 0.06)]
    lower = [((x, -0.19, 2.385), (x * 1.1, -0.195, 2.43)) for x in (-0.05, -0.017, 0.017, 0.05)]
    parts += teeth("Boss", rig, bone, upper, lower)
    body = join(parts, "BossBody")
    rig.bind(body)
    return body


def boss_clips(rig):
    stance = {"Spine": (22, 0, 0), "Chest": (16, 0, 0), "Neck": (10, 0, 0), "Head": (-38, 0, 0),
              "Thigh.L": (8, 0, 4), "Thigh.R": (8, 0, -4), "Shin.L": (-14, 0, 0),
              "Shin.R": (-14, 0, 0), "Foot.L": (6, 0, 0), "Foot.R": (6, 0, 0),
              "LeftArm1.Upper": (20, 0, out("L", 14)), "RightArm1.Upper": (20, 0, out("R", 14)),
              "LeftArm2.Upper": (35, 0, out("L", 8)), "RightArm2.Upper": (35, 0, out("R", 8)),
              "LeftArm1.Lower": (20, 0, 0), "RightArm1.Lower": (20, 0, 0),
              "LeftArm2.Lower": (35, 0, 0), "RightArm2.Lower": (35, 0, 0)}
    still = (0.0, 0.0, -0.04)
    keys = []
    for i in range(5):
        b = math.sin(2 * math.pi * i / 4)
        keys.append((3.0 * i / 4, mix(stance, {"Chest": (3 * b, 0, 0), "Jaw": (8 + 8 * b, 0, 0),
                                               "Head": (0, 0, 6 * b)}), still))
    make_clip(rig, "Idle", keys, cyclic=True)
    keys = []
    for i in range(9):
        ph = 2 * math.pi * i / 8
        s = math.sin(ph)
        lift_l = max(0.0, math.sin(ph + math.pi / 2))
        lift_r = max(0.0, -math.sin(ph + math.pi / 2))
        pose = {"Thigh.L": (20 * s, 0, 0), "Thigh.R": (-20 * s, 0, 0),
                "Shin.L": (-35 * lift_l, 0, 0), "Shin.R": (-35 * lift_r, 0, 0),
                "LeftArm1.Upper": (-14 * s, 0, 0), "RightArm1.Upper": (14 * s, 0, 0),
                "LeftArm2.Upper": (12 * s, 0, 0), "RightArm2.Upper": (-12 * s, 0, 0),
                "Chest": (0, 0, 6 * s), "Hips": (0, 0, -4 * s)}
        keys.append((1.5 * i / 8, mix(stance, pose), (0, 0, -0.04 - 0.05 * abs(math.cos(ph)))))
    make_clip(rig, "Walk", keys, cyclic=True)
    raise_all = mix(stance, {"LeftArm1.Upper": (140, 0, out("L", 10)),
                             "RightArm1.Upper": (140, 0, out("R", 10)),
                             "LeftArm2.Upper": (90, 0, out("L", 25)),
                             "RightArm2.Upper": (90, 0, out("R", 25)),
                             "Spine": (-15, 0, 0), "Jaw": (35, 0, 0)})
    smash = mix(stance, {"LeftArm1.Upper": (50, 0, out("L", -20)),
                         "RightArm1.Upper": (50, 0, out("R", -20)),
                         "LeftArm2.Upper": (40, 0, out("L", -15)),
                         "RightArm2.Upper": (40, 0, out("R", -15)),
                         "Spine": (35, 0, 0), "Chest": (12, 0, 0), "Jaw": (25, 0, 0)})
    make_clip(rig, "Attack", [(0.0, stance, still), (0.45, raise_all, (0, 0.05, -0.02)),
                              (0.7, smash, (0, -0.15, -0.15)), (1.3, stance, still)])
    flinch = mix(stance, {"Spine": (-20, 0, 0), "Neck": (-20, 0, 15), "Head": (-15, 0, 0),
                          "LeftArm1.Upper": (30, 0, out("L", 40)),
                          "RightArm1.Upper": (30, 0, out("R", 40)),
                          "Jaw": (40, 0, 0)})
    make_clip(rig, "Hurt", [(0.0, stance, still), (0.15, flinch, (0, 0.1, -0.04)),
                            (1.0, stance, still)])
    kneel = mix(stance, {"Thigh.L": (80, 0, 0), "Thigh.R": (70, 0, 0), "Shin.L": (-120, 0, 0),
                         "Shin.R": (-110, 0, 0), "Spine": (30, 0, 0), "Head": (30, 0, 0)})
    down = {"Hips": (-80, 0, 0), "Thigh.L": (10, 0, 0), "Shin.L": (-20, 0, 0),
            "Neck": (15, 0, 35), "LeftArm1.Upper": (150, 0, -40),
            "RightArm1.Upper": (140, 0, 40), "LeftArm2.Upper": (90, 0, -50),
            "RightArm2.Upper": (80, 0, 50), "Jaw": (35, 0, 0)}
    make_clip(rig, "Death", [(0.0, stance, still), (0.3, flinch, (0, 0.08, -0.04)),
                             (1.2, kneel, (0, 0, -0.6)), (2.2, down, (0, -0.95, -1.12)),
                             (2.8, down, (0, -0.95, -1.15))])


def build_boss():
    reset_scene()
    skin = material("BossSkin", (0.30, 0.27, 0.25), roughness=0.7)
    scar = material("BossWound", (0.22, 0.05, 0.04), roughness=0.4)
    eyes = material("BossEyes", (0.95, 0.7, 0.5), roughness=0.2,
                    emission=(1.0, 0.6, 0.3), strength=2.5)
    rig = Rig("Boss", BOSS_BONES)
    body = boss_body(rig, skin, scar, eyes)
    arms = []
    for arm in BOSS_ARMS:
        pts, edges = boss_arm_points(arm)
        part = skin_part(arm, pts, edges, rig,
                         ["Chest", arm + ".Upper", arm + ".Lower", arm + ".Hand"], skin)
        rig.bind(part)
        arms.append(part)
    boss_clips(rig)
    export(os.path.join(OUT, "boss.glb"), [rig.obj, body] + arms)
    # Loose copies: each arm alone, unskinned, centred on its shoulder so a rigid body
    # placed at the shoulder holds it where it hung.
    for part in arms:
        sx, h, _ = BOSS_ARMS[part.name]
        loose = part.copy()
        loose.data = part.data.copy()
        loose.name = part.name + "Loose"
        loose.data.name = part.name + "Loose"
        loose.modifiers.clear()
        loose.parent = None
        loose.vertex_groups.clear()
        bpy.context.scene.collection.objects.link(loose)
        for v in loose.data.vertices:
            v.co -= Vector((0.26 * sx, 0.05, h))
        export(os.path.join(OUT, "boss_arm_" + part.name.lower() + ".glb"), [loose],
               animations=False)
    return rig, [body] + arms


# ----------------------------------------------------------------------------- preview

def preview(rig, meshes, directory, name, clips):
    """Cycles renders of each clip at a few moments, for a person to look at."""
    scene = bpy.context.scene
    scene.render.engine = "CYCLES"
    scene.cycles.samples = 12
    scene.cycles.device = "CPU"
    scene.cycles.use_denoising = False
    scene.render.resolution_x = 360
    scene.render.resolution_y = 480
    scene.render.film_transparent = False
    world = bpy.data.worlds.new("Dark")
    world.color = (0.02, 0.02, 0.025)
    scene.world = world
    cam = bpy.data.objects.new("Cam", bpy.data.cameras.new("Cam"))
    scene.collection.objects.link(cam)
    height = 1.2 if name == "monster" else 1.5
    cam.location = (3.2, -2.4, height + 0.3)
    cam.rotation_euler = (math.radians(85), 0, math.radians(53))
    scene.camera = cam
    for loc, energy in (((2.0, -2.0, 3.0), 300.0), ((-2.5, 1.0, 2.0), 80.0)):
        light = bpy.data.objects.new("Lamp", bpy.data.lights.new("Lamp", "POINT"))
        light.data.energy = energy
        light.location = loc
        scene.collection.objects.link(light)
    floor = bpy.data.meshes.new("Floor")
    floor.from_pydata([(-3, -3, 0), (3, -3, 0), (3, 3, 0), (-3, 3, 0)], [], [(0, 1, 2, 3)])
    scene.collection.objects.link(bpy.data.objects.new("Floor", floor))
    os.makedirs(directory, exist_ok=True)
    tracks = rig.obj.animation_data.nla_tracks
    for clip, moments in clips:
        for t in tracks:
            t.mute = t.name != clip
        for m in moments:
            scene.frame_set(round(m * FPS) + 1)
            scene.render.filepath = os.path.join(directory, "%s_%s_%.2f.png" % (name, clip, m))
            bpy.ops.render.render(write_still=True)


def main():
    argv = sys.argv[sys.argv.index("--") + 1:] if "--" in sys.argv else []
    shots = argv[argv.index("--preview") + 1] if "--preview" in argv else None
    rig, meshes = build_monster()
    if shots:
        preview(rig, meshes, shots, "monster",
                [("Idle0", [0.0]), ("Walk", [0.3]), ("Attack", [0.35, 0.55]),
                 ("Knock", [0.3]), ("Hurt", [0.12]), ("Death", [2.0]), ("Jump", [0.5])])
    rig, meshes = build_boss()
    if shots:
        preview(rig, meshes, shots, "boss",
                [("Idle", [0.0]), ("Walk", [0.4]), ("Attack", [0.45, 0.7]), ("Hurt", [0.15]),
                 ("Death", [2.8])])


main()
