"""What the model scripts share, run inside Blender: a fresh scene, materials named after
their surface, bevelled primitives, parts joined into one model with box-projected texture
coordinates, the glTF export, preview pictures and the command line.

A script sets its surface table and output folder with configure(), builds its models from
box(), cyl(), ball() and prop(), and hands its builders to main().
"""
import math
import os
import sys

import bpy
from mathutils import Vector

# Set by configure(): surface name -> (base colour, roughness, metalness, emission).
SURFACES = {}
_settings = {}


def configure(label, noun, out, surfaces, box_bevel, ball_segments, half_turn,
              preview_from):
    """label names the script in its output lines, noun one of its models; half_turn turns
    each model half a turn about Z at export; preview_from is the preview camera's side."""
    SURFACES.clear()
    SURFACES.update(surfaces)
    _settings.update(label=label, noun=noun, out=out, box_bevel=box_bevel,
                     ball_segments=ball_segments, half_turn=half_turn,
                     preview_from=preview_from)


def reset():
    bpy.ops.wm.read_factory_settings(use_empty=True)


def mat(name):
    if name in bpy.data.materials:
        return bpy.data.materials[name]
    colour, rough, metal, emission = SURFACES[name]
    m = bpy.data.materials.new(name)
    m.use_nodes = True
    bsdf = m.node_tree.nodes["Principled BSDF"]
    bsdf.inputs["Base Color"].default_value = (*colour, 1.0)
    bsdf.inputs["Roughness"].default_value = rough
    bsdf.inputs["Metallic"].default_value = metal
    if emission:
        bsdf.inputs["Emission"].default_value = (*colour, 1.0)
        bsdf.inputs["Emission Strength"].default_value = emission
    return m


def finish(obj, surface, bevel):
    obj.data.materials.append(mat(surface))
    if bevel > 0:
        mod = obj.modifiers.new("Bevel", "BEVEL")
        mod.width = bevel
        mod.segments = 2
        mod.limit_method = "ANGLE"
    return obj


def box(size, at, surface, bevel=None, rot=(0, 0, 0)):
    """size (x, y, z) in metres, at = centre."""
    bpy.ops.mesh.primitive_cube_add(size=1.0, location=at, rotation=rot)
    obj = bpy.context.active_object
    obj.scale = size
    bpy.ops.object.transform_apply(location=False, rotation=False, scale=True)
    return finish(obj, surface, _settings["box_bevel"] if bevel is None else bevel)


def cyl(radius, depth, at, surface, rot=(0, 0, 0), verts=24, bevel=0.0, radius2=None):
    if radius2 is None:
        bpy.ops.mesh.primitive_cylinder_add(vertices=verts, radius=radius, depth=depth,
                                            location=at, rotation=rot)
    else:
        bpy.ops.mesh.primitive_cone_add(vertices=verts, radius1=radius, radius2=radius2,
                                        depth=depth, location=at, rotation=rot)
    return finish(bpy.context.active_object, surface, bevel)


def ball(radius, at, surface, scale=(1, 1, 1), segments=None):
    segments = segments or _settings["ball_segments"]
    bpy.ops.mesh.primitive_uv_sphere_add(segments=segments, ring_count=segments // 2,
                                         radius=radius, location=at)
    obj = bpy.context.active_object
    obj.scale = scale
    bpy.ops.object.transform_apply(location=False, rotation=False, scale=True)
    bpy.ops.object.shade_smooth()
    return finish(obj, surface, 0)


def prop(name, parts, pivot=(0, 0, 0)):
    """Joins parts into one object named name, its origin at pivot, with box-projected UVs."""
    for o in bpy.context.scene.objects:
        o.select_set(False)
    for p in parts:
        bpy.context.view_layer.objects.active = p
        for m in list(p.modifiers):
            bpy.ops.object.modifier_apply(modifier=m.name)
    for p in parts:
        p.select_set(True)
    bpy.context.view_layer.objects.active = parts[0]
    if len(parts) > 1:
        bpy.ops.object.join()
    obj = bpy.context.active_object
    obj.name = name
    obj.data.name = name
    bpy.ops.object.transform_apply(location=True, rotation=True, scale=True)
    for v in obj.data.vertices:
        v.co -= Vector(pivot)
        if _settings["half_turn"]:
            # Half a turn about Z: the game reads glTF with x negated, so Blender's -Y front
            # would face the game's +Z; turned, it faces -Z, towards a player south of it.
            v.co.x, v.co.y = -v.co.x, -v.co.y
    bpy.ops.object.mode_set(mode="EDIT")
    bpy.ops.mesh.select_all(action="SELECT")
    bpy.ops.uv.cube_project(cube_size=1.0, correct_aspect=False, scale_to_bounds=False)
    bpy.ops.object.mode_set(mode="OBJECT")
    return obj


def export(obj, file_name):
    for o in bpy.context.scene.objects:
        o.select_set(o == obj)
    out = _settings["out"]
    os.makedirs(out, exist_ok=True)
    bpy.ops.export_scene.gltf(filepath=os.path.join(out, file_name + ".glb"),
                              export_format="GLB", use_selection=True, export_yup=True,
                              export_apply=True, export_materials="EXPORT",
                              export_animations=False, export_skins=False,
                              export_cameras=False, export_lights=False)
    print(_settings["label"] + ": wrote", file_name)


def preview(directory, made):
    """A Cycles picture of each model alone, framed by its size, for a person to look at."""
    scene = bpy.context.scene
    scene.render.engine = "CYCLES"
    scene.cycles.samples = 12
    scene.cycles.use_denoising = False
    scene.render.resolution_x, scene.render.resolution_y = 256, 256
    world = bpy.data.worlds.new("Dim")
    world.color = (0.06, 0.06, 0.065)
    scene.world = world
    cam = bpy.data.objects.new("Cam", bpy.data.cameras.new("Cam"))
    scene.collection.objects.link(cam)
    scene.camera = cam
    key = bpy.data.objects.new("Key", bpy.data.lights.new("Key", "SUN"))
    key.data.energy = 2.5
    key.rotation_euler = (math.radians(50), math.radians(10), math.radians(-35))
    scene.collection.objects.link(key)
    os.makedirs(directory, exist_ok=True)
    for obj, file_name in made:
        for other, _ in made:
            other.hide_render = other is not obj
        corners = [obj.matrix_world @ Vector(c) for c in obj.bound_box]
        centre = sum(corners, Vector()) / 8
        radius = max((c - centre).length for c in corners)
        direction = Vector(_settings["preview_from"]).normalized()
        cam.location = centre + direction * radius * 3.2
        cam.rotation_euler = (-direction).to_track_quat("-Z", "Y").to_euler()
        cam.data.clip_start = radius * 0.05
        scene.render.filepath = os.path.join(directory, file_name + ".png")
        bpy.ops.render.render(write_still=True)


def main(builders):
    """Builds and exports what the command line asks for (--only a,b; --preview DIR)."""
    argv = sys.argv[sys.argv.index("--") + 1:] if "--" in sys.argv else []
    only = argv[argv.index("--only") + 1].split(",") if "--only" in argv else list(builders)
    shot = argv[argv.index("--preview") + 1] if "--preview" in argv else None
    unknown = [n for n in only if n not in builders]
    if unknown:
        raise SystemExit("%s: unknown %s %s (known: %s)"
                         % (_settings["label"], _settings["noun"], unknown, ", ".join(builders)))
    reset()
    made = []
    for name in only:
        made += builders[name]()
    for obj, file_name in made:
        export(obj, file_name)
    if shot:
        preview(shot, made)
