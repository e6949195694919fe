# Renders the path tracer's references for tests/gl/PathTracerReferenceTest.cpp with
# Blender's Cycles: each case's glTF scene under its HDR environment, seen by its
# camera, on a transparent film, with no tone mapping (the "Standard" view: a clamp and
# the sRGB curve). The test writes the scenes and the list of cases when it runs:
#
#   build-tests/tests/gl_PathTracerReferenceTest   (in build-tests/tests/root)
#   blender -b --factory-startup -t 4 -P tests/reference/render.py -- \
#       build-tests/tests/root/reference-scenes tests/reference [CASE...]
#
# Needs Debian's blender, blender-data (the environments) and python3-numpy (for the
# glTF importer). The environment is placed as Khronos places an equirectangular
# image: its centre column faces glTF's +X and its top row +Y, seen unmirrored from
# inside; a rotation turns it about +Y, counter-clockwise seen from above. Blender is
# Z-up (glTF's (x, y, z) is its (x, -z, y)) and places the image alike (centre on +X,
# three quarters of the width on its -Y, glTF's +Z), so the environment is turned by
# turning its lookup direction the other way about Blender's Z.

import math
import os
import sys

import numpy as np

# Blender 3.4's glTF importer still uses numpy.bool, which newer numpy no longer has.
np.bool = bool

import bpy
import mathutils

SAMPLES = 1024


def clear_scene():
    bpy.ops.wm.read_factory_settings(use_empty=True)


def set_world(path, rotation_degrees):
    world = bpy.data.worlds.new("environment")
    bpy.context.scene.world = world
    world.use_nodes = True
    nodes = world.node_tree.nodes
    links = world.node_tree.links
    nodes.clear()
    coordinate = nodes.new("ShaderNodeTexCoord")
    mapping = nodes.new("ShaderNodeMapping")
    mapping.vector_type = "POINT"
    mapping.inputs["Rotation"].default_value = (0.0, 0.0, math.radians(-rotation_degrees))
    image = nodes.new("ShaderNodeTexEnvironment")
    image.image = bpy.data.images.load(path)
    image.interpolation = "Linear"
    background = nodes.new("ShaderNodeBackground")
    background.inputs["Strength"].default_value = 1.0
    output = nodes.new("ShaderNodeOutputWorld")
    links.new(coordinate.outputs["Generated"], mapping.inputs["Vector"])
    links.new(mapping.outputs["Vector"], image.inputs["Vector"])
    links.new(image.outputs["Color"], background.inputs["Color"])
    links.new(background.outputs["Background"], output.inputs["Surface"])


def set_camera(position, fov_degrees):
    # glTF's Y-up coordinates in Blender's Z-up ones.
    location = mathutils.Vector((position[0], -position[2], position[1]))
    data = bpy.data.cameras.new("camera")
    data.sensor_fit = "VERTICAL"
    data.angle_y = math.radians(fov_degrees)
    data.clip_start = 0.1
    data.clip_end = 100.0
    camera = bpy.data.objects.new("camera", data)
    bpy.context.scene.collection.objects.link(camera)
    camera.location = location
    camera.rotation_euler = (-location).to_track_quat("-Z", "Y").to_euler()
    bpy.context.scene.camera = camera


def isolate_objects():
    # Each object is seen by the camera alone: no reflection, shadow or light of one on
    # another, as a renderer that lights each surface by the environment alone draws them.
    for obj in bpy.context.scene.objects:
        if obj.type == "MESH":
            obj.visible_diffuse = False
            obj.visible_glossy = False
            obj.visible_transmission = False
            obj.visible_volume_scatter = False
            obj.visible_shadow = False


def feed(tree, source, target):
    # Gives `target` what drives `source`: its link, or else its value.
    if source.is_linked:
        tree.links.new(source.links[0].from_socket, target)
    else:
        target.default_value = source.default_value


def use_gltf_brdf():
    # glTF's BRDF in Cycles' terms: a mix by metallic of a dielectric and a metal. The
    # metal is GGX with the base colour's Fresnel. The dielectric is a Lambertian base
    # under a 4 % GGX layer, the base weighted by 1 - F(V.H), H halfway between the eye
    # and the light; for the light a Lambertian surface gathers, V.H stays large enough
    # that F keeps within a few percent of 0.04, so the weight is 0.96. Blender 3.4's
    # Principled BSDF alone would give its diffuse a retro-reflection and keep it whole
    # under the layer, which glTF's BRDF does not. Multiple scattering between
    # microfacets is kept, as the engine gives that energy back.
    for material in bpy.data.materials:
        if not material.node_tree:
            continue
        tree = material.node_tree
        for principled in [n for n in tree.nodes if n.type == "BSDF_PRINCIPLED"]:
            output = principled.outputs["BSDF"].links[0].to_socket
            metal = tree.nodes.new("ShaderNodeBsdfPrincipled")
            layer = tree.nodes.new("ShaderNodeBsdfPrincipled")
            for node in (metal, layer):
                node.distribution = "MULTI_GGX"
                node.inputs["Specular"].default_value = 0.5
                node.inputs["Specular Tint"].default_value = 0.0
                node.inputs["Sheen"].default_value = 0.0
                node.inputs["Clearcoat"].default_value = 0.0
                feed(tree, principled.inputs["Roughness"], node.inputs["Roughness"])
            feed(tree, principled.inputs["Base Color"], metal.inputs["Base Color"])
            metal.inputs["Metallic"].default_value = 1.0
            layer.inputs["Base Color"].default_value = (0.0, 0.0, 0.0, 1.0)
            layer.inputs["Metallic"].default_value = 0.0
            diffuse = tree.nodes.new("ShaderNodeBsdfDiffuse")
            diffuse.inputs["Roughness"].default_value = 0.0
            feed(tree, principled.inputs["Base Color"], diffuse.inputs["Color"])
            nothing = tree.nodes.new("ShaderNodeEmission")
            nothing.inputs["Strength"].default_value = 0.0
            base = tree.nodes.new("ShaderNodeMixShader")
            base.inputs[0].default_value = 0.04
            tree.links.new(diffuse.outputs["BSDF"], base.inputs[1])
            tree.links.new(nothing.outputs["Emission"], base.inputs[2])
            dielectric = tree.nodes.new("ShaderNodeAddShader")
            tree.links.new(base.outputs["Shader"], dielectric.inputs[0])
            tree.links.new(layer.outputs["BSDF"], dielectric.inputs[1])
            mix = tree.nodes.new("ShaderNodeMixShader")
            feed(tree, principled.inputs["Metallic"], mix.inputs[0])
            tree.links.new(dielectric.outputs["Shader"], mix.inputs[1])
            tree.links.new(metal.outputs["BSDF"], mix.inputs[2])
            tree.links.new(mix.outputs["Shader"], output)
            tree.nodes.remove(principled)


def set_render(size, output):
    scene = bpy.context.scene
    scene.render.engine = "CYCLES"
    scene.cycles.device = "CPU"
    scene.cycles.samples = SAMPLES
    scene.cycles.use_denoising = False
    scene.cycles.seed = 1
    scene.render.threads_mode = "FIXED"
    scene.render.threads = 4
    scene.render.resolution_x = size
    scene.render.resolution_y = size
    scene.render.resolution_percentage = 100
    scene.render.film_transparent = True
    scene.view_settings.view_transform = "Standard"
    scene.view_settings.look = "None"
    scene.view_settings.exposure = 0.0
    scene.view_settings.gamma = 1.0
    scene.render.image_settings.file_format = "PNG"
    scene.render.image_settings.color_mode = "RGBA"
    scene.render.image_settings.color_depth = "8"
    scene.render.filepath = output


def render_case(scenes, references, fields):
    name, scene_file, world, rotation, x, y, z, fov, size, isolated = fields
    clear_scene()
    bpy.ops.import_scene.gltf(filepath=os.path.join(scenes, scene_file))
    use_gltf_brdf()
    if isolated == "isolated":
        isolate_objects()
    set_world(world, float(rotation))
    set_camera((float(x), float(y), float(z)), float(fov))
    set_render(int(size), os.path.abspath(os.path.join(references, name + ".png")))
    bpy.ops.render.render(write_still=True)


def main():
    arguments = sys.argv[sys.argv.index("--") + 1:]
    scenes, references = arguments[0], arguments[1]
    wanted = set(arguments[2:])
    with open(os.path.join(scenes, "cases.txt")) as cases:
        for line in cases:
            fields = line.split()
            if fields and (not wanted or fields[0] in wanted):
                render_case(scenes, references, fields)


main()
