#!/usr/bin/env python3
"""Renders the menus' pictures from the game itself: each livery on the real car model
("textures/ui/livery<N>.png") and each location from its race scene ("textures/ui/location_suburb.png",
"textures/ui/location_desert.png").

It writes throw-away studio scenes under assets/scenes/ (removed afterwards), runs the release game
program in a window under a virtual display, and crops and scales the screenshots. Needs a release
build (./play --help builds one) and Xvfb. Run: python3 tools/contentgen/studio.py
"""
import json
import math
import os
import struct
import subprocess
import sys
import tempfile
import zlib

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from png import write_png  # noqa: E402
import menus  # noqa: E402

from common import REPO, ASSETS as OUT_ASSETS, SOURCE_ASSETS as ASSETS  # noqa: E402
CARD_SKY = [0.078, 0.129, 0.227]  # the cards' panel colour, so the picture sits in its card seamlessly


def read_png(path):
    """8-bit RGB or RGBA, not interlaced (what the game's screen capture writes) -> (w, h, rows of RGBA)."""
    data = open(path, "rb").read()
    assert data[:8] == b"\x89PNG\r\n\x1a\n", path
    pos, idat, w = 8, b"", 0
    while pos < len(data):
        n = struct.unpack(">I", data[pos:pos + 4])[0]
        kind = data[pos + 4:pos + 8]
        body = data[pos + 8:pos + 8 + n]
        if kind == b"IHDR":
            w, h, depth, ctype, _, _, interlace = struct.unpack(">IIBBBBB", body)
            assert depth == 8 and ctype in (2, 6) and interlace == 0, (depth, ctype, interlace)
            bpp = 4 if ctype == 6 else 3
        elif kind == b"IDAT":
            idat += body
        pos += 12 + n
    raw = zlib.decompress(idat)
    stride = w * bpp
    rows, prev = [], bytearray(stride)
    for y in range(h):
        f = raw[y * (stride + 1)]
        line = bytearray(raw[y * (stride + 1) + 1:(y + 1) * (stride + 1)])
        for i in range(stride):
            a = line[i - bpp] if i >= bpp else 0
            b = prev[i]
            c = prev[i - bpp] if i >= bpp else 0
            if f == 1:
                line[i] = (line[i] + a) & 255
            elif f == 2:
                line[i] = (line[i] + b) & 255
            elif f == 3:
                line[i] = (line[i] + (a + b) // 2) & 255
            elif f == 4:
                p = a + b - c
                pa, pb, pc = abs(p - a), abs(p - b), abs(p - c)
                line[i] = (line[i] + (a if pa <= pb and pa <= pc else b if pb <= pc else c)) & 255
        rows.append([tuple(line[x * bpp:x * bpp + 3]) + (255,) for x in range(w)])
        prev = line
    return w, h, rows


def crop_scale(rows, box, size):
    """Averages the pixels of box (x0, y0, x1, y1) down to size (w, h)."""
    x0, y0, x1, y1 = box
    ow, oh = size
    sx, sy = (x1 - x0) / ow, (y1 - y0) / oh
    out = []
    for j in range(oh):
        ya, yb = int(y0 + j * sy), max(int(y0 + j * sy) + 1, int(y0 + (j + 1) * sy))
        for i in range(ow):
            xa, xb = int(x0 + i * sx), max(int(x0 + i * sx) + 1, int(x0 + (i + 1) * sx))
            acc, n = [0, 0, 0], 0
            for y in range(ya, yb):
                row = rows[y]
                for x in range(xa, xb):
                    p = row[x]
                    acc[0] += p[0]
                    acc[1] += p[1]
                    acc[2] += p[2]
                    n += 1
            out.append((acc[0] / n, acc[1] / n, acc[2] / n, 255))
    return out


def program():
    """The game program: CONTENTGEN_GAME (the build target "content" names its own build's), else the
    release build's."""
    if os.environ.get("CONTENTGEN_GAME"):
        return os.environ["CONTENTGEN_GAME"]
    with open(os.path.join(REPO, "build", "release", "program-path")) as f:
        return f.read().strip()


def shoot(scene_name, scene, seconds, work):
    path = os.path.join(ASSETS, "scenes", scene_name + ".json")
    with open(path, "w") as f:
        json.dump(scene, f)
    shot = os.path.join(work, scene_name + ".png")
    try:
        subprocess.run(["xvfb-run", "-a", "-s", "-screen 0 1280x720x24", program(), "--scene", scene_name,
                        "--seconds", str(seconds + 0.6), "--screenshot", "%g:%s" % (seconds, shot),
                        "--data-dir", os.path.join(work, "data")], check=True, timeout=120,
                       stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
    finally:
        os.remove(path)
    return read_png(shot)


def livery_scene(n):
    target = (0.0, 2.5, 0.0)
    cam = (42.0, 23.0, 60.0)
    return {"objects": [
        {"name": "Main Camera", "tag": "MainCamera", "position": list(cam),
         "rotation": menus.look_euler(cam, target),
         "components": [{"type": "Camera", "fieldOfView": 30, "nearPlane": 1, "farPlane": 400}]},
        {"name": "RenderSettings", "components": [{"type": "RenderSettings", "skyColor": CARD_SKY,
                                                   "ambientColor": [0.5, 0.52, 0.6], "fog": False}]},
        {"name": "Sun", "rotation": [45, -130, 0], "components": [
            {"type": "Light", "kind": "Directional", "color": [1.0, 0.97, 0.92], "intensity": 1.1}]},
        {"name": "Rim_Light", "position": [-25, 18, -30], "components": [
            {"type": "Light", "kind": "Point", "color": [0.5, 0.7, 1.0], "intensity": 1.4, "range": 80}]},
        {"name": "Turntable", "components": [dict({"type": "CarPreview", "livery": n, "turnSpeed": 0,
                                                   "startAngle": 0}, **menus.livery_textures())]},
    ]}


def location_scene(race_scene):
    with open(os.path.join(ASSETS, "scenes", race_scene + ".json")) as f:
        scene = json.load(f)
    # The race without its screen: the road, the scenery, the car and the traffic as a player sees them.
    scene["objects"] = [o for o in scene["objects"] if o.get("name") not in ("HUD", "DeveloperAids")]
    return scene


def main():
    work = tempfile.mkdtemp(prefix="studio-")
    for n in range(menus.LIVERIES):
        w, h, rows = shoot("_studio_livery", livery_scene(n), 0.8, work)
        # The car fills the middle of the frame; keep the card's aspect (168 x 138), at twice its size.
        cw, ch = 700, 575
        box = ((w - cw) // 2, (h - ch) // 2 + 10, (w + cw) // 2, (h + ch) // 2 + 10)
        out = os.path.join(OUT_ASSETS, "textures", "ui", "livery%d.png" % n)
        write_png(out, 336, 276, crop_scale(rows, box, (336, 276)))
        print("wrote", os.path.relpath(out, OUT_ASSETS))
    for race_scene, name in (("lvl_son2", "suburb"), ("lvl_son3", "desert")):
        w, h, rows = shoot("_studio_location", location_scene(race_scene), 3.0, work)
        # The picture's aspect is the card's (416 x 250).
        ch = h
        cw = int(ch * 416 / 250)
        box = ((w - cw) // 2, 0, (w + cw) // 2, ch)
        out = os.path.join(OUT_ASSETS, "textures", "ui", "location_%s.png" % name)
        write_png(out, 416, 250, crop_scale(rows, box, (416, 250)))
        print("wrote", os.path.relpath(out, OUT_ASSETS))


if __name__ == "__main__":
    main()
