#!/usr/bin/env python3
"""Writes a content folder for renderer stress runs: the shipped content plus
a scene "Forest" of low-poly trees on a plain, seen from a camera above.

    tools/make_stress_scene.py OUT_DIR [TREES]     (default 3000 trees)
    xvfb-run -a -s "-screen 0 1280x720x24" build/release/hollowfen \\
        --content OUT_DIR --scene Forest --bench-frames 600

Every tree is the same two meshes with the same two materials, so the whole
forest is a handful of instanced draws.
"""
import json
import os
import random
import shutil
import sys


def tree(x, z, s):
    def part(name, y, filter_fields, color):
        return {"name": name, "position": [0, y, 0], "components": [
            dict({"type": "MeshFilter"}, **filter_fields),
            {"type": "MeshRenderer", "materials": [{"color": color}]}]}
    return {"name": "Tree", "position": [x, 0, z], "scale": [s, s, s], "children": [
        part("Trunk", 1, {"primitive": "Cylinder", "radius": 0.25, "height": 2, "segments": 8}, [0.45, 0.3, 0.18, 1]),
        part("Crown", 3, {"primitive": "Cone", "radius": 1.4, "height": 3, "segments": 8}, [0.2, 0.5, 0.22, 1])]}


def main():
    if len(sys.argv) < 2:
        sys.exit(__doc__)
    out = sys.argv[1]
    trees = int(sys.argv[2]) if len(sys.argv) > 2 else 3000
    root = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))
    shutil.copytree(os.path.join(root, "content"), out, dirs_exist_ok=True)
    rng = random.Random(3)
    side = 2.8
    half = int((trees / 0.6) ** 0.5 / 2) + 1
    objects = [
        {"name": "Managers", "components": [{"type": "TheData"}, {"type": "TheGame"}]},
        {"name": "Camera", "position": [0, 9, -16], "rotation": [28, 0, 0],
         "components": [{"type": "Camera", "is_main": True, "background_color": [0.55, 0.72, 0.9, 1]}]},
        {"name": "Ground", "components": [{"type": "MeshFilter", "primitive": "Plane", "size": [400, 1, 400]},
                                          {"type": "MeshRenderer", "materials": [{"color": [0.45, 0.68, 0.3, 1]}]}]},
    ]
    placed = 0
    while placed < trees:
        i, j = rng.randint(-half, half), rng.randint(-half, half)
        if i * i + j * j < 9:
            continue
        objects.append(tree(i * side + rng.uniform(-1, 1), j * side + rng.uniform(-1, 1), rng.uniform(0.7, 1.3)))
        placed += 1
    scene = {"objects": objects, "lighting": {
        "ambient_intensity": 1, "ambient_color": [0.45, 0.5, 0.58, 1], "light_intensity": 1,
        "light_color": [1, 0.96, 0.88, 1], "light_rotation": [50, -30, 0], "shadow_strength": 0.8}}
    os.makedirs(os.path.join(out, "Scenes"), exist_ok=True)
    with open(os.path.join(out, "Scenes", "Forest.json"), "w") as f:
        json.dump(scene, f)
    print(f"{out}/Scenes/Forest.json: {trees} trees")


if __name__ == "__main__":
    main()
