#!/usr/bin/env python3
"""Writes the race content as data: the player's car "cars/car0", the exhaust flame "sprites/muzzle_flash",
the weather emitters and the two race scenes "lvl_son2" (suburb, day, rain) and "lvl_son3" (desert,
night, light snow) with their traffic and the race screen, plus "practice" and "practice_desert"
(each road without traffic, run by the reduced race controller).

Units: the car is about 12 wide and 35 long; lanes are 20 apart at X = -30, -10, 10, 30; the road runs
along +Z. Run: python3 tools/contentgen/race.py (textures.py draws the textures it names).
"""
import json
import math
import os
import random
import sys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from common import SOURCE_ASSETS, write_json as write  # noqa: E402
LANES = [-30.0, -10.0, 10.0, 30.0]
PIECE = 200.0          # length of one road piece
PIECES_PER_SET = 6     # the chain reaches about 1000 units past the camera
PASS = 130.0           # how far the camera is past a piece's centre before it is recycled


def r(v):
    return [round(x, 3) for x in v]


def part(mesh, pos, scale, mat=0, rot=(0, 0, 0)):
    p = {"mesh": mesh, "position": r(pos), "scale": r(scale), "material": mat}
    if any(rot):
        p["rotation"] = r(rot)
    return p


def mat(name, color="#ffffff", **kw):
    m = {"name": name, "color": color}
    m.update(kw)
    return m


def renderer(materials, parts):
    return {"type": "MeshRenderer", "materials": materials, "parts": parts}


def obj(name, pos=(0, 0, 0), comps=None, children=None, **kw):
    o = {"name": name}
    if any(pos):
        o["position"] = r(pos)
    o.update(kw)
    if comps:
        o["components"] = comps
    if children:
        o["children"] = children
    return o


# --- The player's car ---------------------------------------------------------------------------------

def wheel(name, diameter, width):
    mats = [mat("tyre", "#141414", specular=0.05), mat("tyre_band", "#f2c200", specular=0.2),
            mat("rim", "#c3c8cf", specular=0.9, shininess=64), mat("rim_dark", "#2a2c30")]
    half = width / 2
    parts = [
        part("cylinder", (0, 0, 0), (diameter, half, diameter), 0, (0, 0, 90)),
        part("cylinder", (0, 0, 0), (diameter * 0.76, half + 0.02, diameter * 0.76), 1, (0, 0, 90)),
        part("cylinder", (0, 0, 0), (diameter * 0.62, half + 0.04, diameter * 0.62), 2, (0, 0, 90)),
        part("box", (0, 0, 0), (width + 0.1, 0.3, diameter * 0.56), 3),
        part("box", (0, 0, 0), (width + 0.1, diameter * 0.56, 0.3), 3),
    ]
    return obj(name, comps=[renderer(mats, parts)])


def running_lights():
    """Lamps that glow with the scene, apart from the bodywork: the rain light's halo, and the low beam's
    pool on the road ahead (the flash's own light objects stay off until flashed)."""
    mats = [mat("tail_glow", "#ff3520", texture="traffic/textures/glow.png", blend="Additive", unlit=True, glow=True),
            mat("low_beam", "#8a826e", texture="textures/env/headlight_beam.png", blend="Additive", unlit=True,
                glow=True, glowGrows=False)]
    return obj("running_lights", comps=[renderer(mats, [
        part("quad", (0, 2.4, -17.4), (3.4, 2.6, 1), 0),   # the rain light's halo
        part("plane", (0, 0.07, 40), (1.3, 1, 4.4), 1),    # low beam on the road (planes are 10 across)
    ])])


def car_body_renderer():
    mats = [
        mat("car_chasis", "#ffffff", texture="textures/cars/livery0_chasis.png", specular=0.6, shininess=48),
        mat("car_fwing", "#ffffff", texture="textures/cars/livery0_fwing.png", specular=0.4),
        mat("carbon", "#1e2024", specular=0.35, shininess=40),
        mat("black", "#0a0a0c", specular=0.1),
        mat("helmet", "#f6c20f", specular=0.9, shininess=80),
        mat("metal", "#8d949c", specular=0.8, shininess=64),
        mat("taillight", "#ff2a1a", emissive=[0.9, 0.08, 0.05], unlit=True),
        mat("visor", "#16202c", specular=1.0, shininess=96),
    ]
    C, W, K, B, H, M, T, V = range(8)
    p = [
        part("box", (0, 0.75, -2), (8.6, 0.35, 25), K),                    # floor
        part("box", (0, 2.1, 1.5), (3.4, 2.4, 15), C),                     # tub
        part("box", (0, 1.75, 12.5), (2.2, 1.4, 9), C, (4, 0, 0)),         # nose
        part("box", (0, 1.3, 16.8), (1.6, 0.9, 1.8), C),                   # nose tip
        part("box", (0, 0.55, 15.9), (12.4, 0.22, 2.6), W),                # front wing
        part("box", (0, 0.95, 15.2), (11.6, 0.18, 1.4), W, (-14, 0, 0)),   # front flap
        part("box", (-6.2, 0.9, 15.8), (0.2, 1.3, 3.0), W),                # end plates
        part("box", (6.2, 0.9, 15.8), (0.2, 1.3, 3.0), W),
        part("box", (-2.9, 1.85, -1.5), (2.4, 1.9, 9.5), C),               # side pods
        part("box", (2.9, 1.85, -1.5), (2.4, 1.9, 9.5), C),
        part("box", (-2.9, 2.0, 3.3), (2.2, 1.5, 0.3), B),                 # pod intakes
        part("box", (2.9, 2.0, 3.3), (2.2, 1.5, 0.3), B),
        part("box", (0, 3.2, -7), (2.6, 2.2, 10), C),                      # engine cover
        part("wedge", (0, 3.1, -13.5), (2.6, 1.8, 4), C, (0, 180, 0)),
        part("box", (0, 4.1, -2.4), (1.5, 1.6, 2.0), C),                   # air box
        part("box", (0, 4.4, -1.38), (1.1, 0.8, 0.1), B),
        part("box", (0, 4.6, -8.5), (0.2, 1.6, 7), C),                     # fin
        part("box", (0, 3.35, 2.0), (2.0, 0.3, 4.2), B),                   # cockpit rim
        part("sphere", (0, 4.25, 1.4), (1.6, 1.65, 1.8), H),               # helmet
        part("box", (0, 4.35, 2.25), (1.3, 0.38, 0.12), V),                 # visor
        part("box", (0, 4.05, 4.0), (0.25, 1.1, 0.25), M),                 # halo
        part("box", (-1.05, 4.65, 2.1), (0.25, 0.25, 3.6), M),
        part("box", (1.05, 4.65, 2.1), (0.25, 0.25, 3.6), M),
        part("box", (0, 4.65, 3.9), (2.35, 0.25, 0.25), M),
        part("box", (-2.3, 3.8, 4.5), (0.9, 0.5, 0.2), C),                 # mirrors
        part("box", (2.3, 3.8, 4.5), (0.9, 0.5, 0.2), C),
        part("box", (0, 5.4, -15.6), (6.8, 0.35, 2.4), K),                 # rear wing
        part("box", (0, 6.1, -16.4), (6.8, 0.25, 1.3), W, (20, 0, 0)),
        part("box", (-3.5, 5.0, -15.8), (0.25, 3.2, 3.6), C),
        part("box", (3.5, 5.0, -15.8), (0.25, 3.2, 3.6), C),
        part("box", (0, 3.9, -15.0), (0.4, 3.0, 0.8), K),                  # wing pillar
        part("box", (0, 1.2, -15.6), (6.0, 1.0, 2.5), K),                  # diffuser
        part("box", (0, 2.4, -16.6), (0.8, 0.6, 1.2), K),                  # crash structure
        part("box", (0, 2.4, -17.22), (0.6, 0.35, 0.1), T),                # rain light
        part("box", (0, 2.3, 9.5), (9.4, 0.2, 0.3), K),                    # wishbones
        part("box", (0, 1.7, 9.8), (9.4, 0.2, 0.3), K),
        part("box", (0, 2.4, -12.5), (8.6, 0.2, 0.3), K),
        part("box", (0, 1.8, -12.2), (8.6, 0.2, 0.3), K),
        part("cylinder", (-0.5, 2.8, -16.9), (0.55, 0.5, 0.55), M, (90, 0, 0)),  # exhausts
        part("cylinder", (0.5, 2.8, -16.9), (0.55, 0.5, 0.55), M, (90, 0, 0)),
    ]
    return renderer(mats, p)


def lamp(name, pos, flare_name):
    glow = mat("brake", "#ff2010", emissive=[1.0, 0.1, 0.05], unlit=True)
    flare = mat("flare", "#ff3020", blend="Additive", unlit=True)
    return obj(name, pos, comps=[renderer([glow], [part("box", (0, 0, 0), (0.35, 0.7, 0.12))])],
               children=[obj(flare_name, (0, -pos[1] + 0.05, -3), comps=[renderer([flare], [part("plane", (0, 0, 0), (0.12, 1, 0.6))])])])


def car0():
    front_d, front_w, rear_d, rear_w = 4.2, 1.9, 4.4, 2.5
    fx, rx, fz, rz = 5.25, 4.95, 9.5, -12.5
    body_x = LANES[1]
    smoke = {"type": "ParticleEmitter", "playOnAwake": False, "texture": "textures/env/smoke_puff.png",
             "settings": {"maxParticles": 48, "emissionRate": 45, "lifetimeMin": 0.5, "lifetimeMax": 0.9,
                          "velocityMin": [-4, 2, -12], "velocityMax": [4, 6, -4], "sizeStart": 2.5, "sizeEnd": 9,
                          "colorStart": [0.85, 0.85, 0.85, 0.55], "colorEnd": [0.9, 0.9, 0.9, 0.0],
                          "drag": 1.5, "space": "World"}}
    skid_mat = mat("skid", "#0c0c0c", blend="Transparent", specular=0.0)
    skid_mat["color"] = [0.04, 0.04, 0.05, 0.42]

    def rear(name, wheel_name, x, skid_name, smoke_name):
        return obj(name, (body_x + x, rear_d / 2, rz), children=[
            wheel(wheel_name, rear_d, rear_w),
            # Grows backwards along its local X (turned to face -Z) while the car skids; 0.4 long at
            # scale 1, so it stretches at the car's pace.
            obj(skid_name, (0, -rear_d / 2 + 0.04, 0), rotation=[0, 90, 0], active=False,
                comps=[renderer([skid_mat], [part("box", (0.2, 0, 0), (0.4, 0.02, rear_w * 0.6))])]),
            obj(smoke_name, (0, -rear_d / 2 + 0.5, -1), comps=[smoke]),
        ])

    beam = mat("beam", "#ffffff", texture="textures/env/headlight_beam.png", blend="Additive", unlit=True)
    far_beam = mat("far_beam", "#bfc8ff", texture="textures/env/headlight_beam.png", blend="Additive", unlit=True)
    body = obj("body", (body_x, 0, 0), tag="body", comps=[
        car_body_renderer(),
        # Keys and gamepads, before the car so that they reach it in the same frame.
        {"type": "DesktopControls"},
        {"type": "CarMover", "powerConstant": 1, "hasBlowOff": True, "extraCameraDistance": 0,
         "defaultOneEgiklik": 0, "engineSound": "sounds/engine", "hornSound": "sounds/horn", "engineVolume": 0.5,
         "hornPitch": 1, "carWidth": 6.2, "frontLength": 17.2, "speedFactor": 3.23,
         "lightGround": "./full_body/body/light_ground"},
        {"type": "SkidManager"},
        # Contacts with traffic: the body's volume (its width and length) on the player's trigger layer,
        # reporting the traffic's layer; the detector; the wreck.
        {"type": "BoxTrigger", "center": [0, 3, -0.2], "size": [12.4, 6, 34.8], "layer": 2, "mask": 4},
        {"type": "CarCollisionDetector", "explosion": "effects/crash_explosion"},
        {"type": "CarCrashedMover", "enabled": False},
    ], children=[
        obj("front_left_dummy", (-fx, front_d / 2, fz)),
        obj("front_right_dummy", (fx, front_d / 2, fz)),
        obj("rear_left_dummy", (-rx, rear_d / 2, rz)),
        obj("rear_right_dummy", (rx, rear_d / 2, rz)),
        obj("shadow_dummy"),
        running_lights(),
        lamp("stop_left", (-3.5, 4.6, -17.65), "left_flare_mirror"),
        lamp("stop_right", (3.5, 4.6, -17.65), "right_flare_mirror"),
        lamp("stop_middle", (0, 2.95, -17.3), "middle_flare_mirror"),
        obj("muzzle_flash_dummy", (-0.5, 2.8, -17.6)),
        obj("muzzle_flash_dummy_second", (0.5, 2.8, -17.6)),
        obj("Spotlight", (0, 2.4, 17.5), rotation=[6, 0, 0],
            comps=[{"type": "Light", "kind": "Spot", "color": [1.0, 0.95, 0.85], "intensity": 2.5, "range": 380,
                    "spotAngle": 38}]),
        obj("light_ground", (0, 0.06, 48), comps=[renderer([beam], [part("plane", (0, 0, 0), (3.2, 1, 6.4))])]),
        obj("far_lights", (0, 0.08, 170), comps=[renderer([far_beam], [part("plane", (0, 0, 0), (6, 1, 20))])]),
        obj("light_ground_dummy", (0, 0, 30)),
        obj("rocket_dummy", (0, 3.0, 19)),
        obj("left_flare_mirror", (-3.5, 0.05, -21), comps=[renderer([mat("flare", "#ff3020", blend="Additive", unlit=True)], [part("plane", (0, 0, 0), (0.12, 1, 0.6))])]),
        obj("right_flare_mirror", (3.5, 0.05, -21), comps=[renderer([mat("flare", "#ff3020", blend="Additive", unlit=True)], [part("plane", (0, 0, 0), (0.12, 1, 0.6))])]),
    ])
    full_body = obj("full_body", tag="full_body", children=[
        body,
        obj("front_left", (body_x - fx, front_d / 2, fz), children=[wheel("wheel_FL", front_d, front_w)]),
        obj("front_right", (body_x + fx, front_d / 2, fz), children=[wheel("wheel_FR", front_d, front_w)]),
        rear("rear_left", "wheel_RL", -rx, "skid_left", "particle_skid_smoke_left"),
        rear("rear_right", "wheel_RR", rx, "skid_right", "particle_skid_smoke_right"),
    ])
    shadow = obj("shadow_car", (body_x, 0, 0), comps=[{"type": "BlobShadowRenderer", "size": [14.5, 38], "opacity": 0.6}])
    write("cars/car0", {"object": obj("car0", comment="The player's open-wheel race car.",
                                      children=[full_body, shadow])})


def muzzle_flash():
    m = mat("flame", "#ffffff", texture="sprites/muzzle_flash_sheet.png", textureScale=[0.25, 0.25],
            textureOffset=[0, 0.75], blend="Additive", unlit=True)
    write("sprites/muzzle_flash", {"object": obj("muzzle_flash", comment="Exhaust flame flip-book, 4 x 4 frames.", comps=[
        renderer([m], [part("quad", (0, 0, -1.2), (3.2, 3.2, 1))]),
        {"type": "SpriteManager", "row": 4, "column": 4, "fps": 40, "destroyable": False},
    ])})


def weather():
    rain = {"type": "ParticleEmitter", "settings": {
        "maxParticles": 1400, "emissionRate": 3800, "lifetimeMin": 0.3, "lifetimeMax": 0.36,
        "velocityMin": [-3, -155, -6], "velocityMax": [3, -140, -2], "sizeStart": 0.22, "sizeEnd": 0.22,
        "colorStart": [0.78, 0.84, 0.95, 0.55], "colorEnd": [0.78, 0.84, 0.95, 0.35], "shape": "Box",
        "shapeSize": [220, 2, 220], "space": "World", "stretch": 0.028}}
    write("particles/my_rain", {"object": obj("my_rain", rotation=[0, 0, 4], comps=[rain],
                                              comment="Rain over one road piece; slanted a little by the wind.")})
    # The desert's weather: sand blown across the road by the wind, low and in streaks, from the emitter
    # the game knows as its snow.
    sand = {"type": "ParticleEmitter", "settings": {
        "maxParticles": 800, "emissionRate": 300, "lifetimeMin": 2.0, "lifetimeMax": 2.6,
        "velocityMin": [34, -5, -8], "velocityMax": [52, 1, -2], "sizeStart": 0.5, "sizeEnd": 0.8,
        "colorStart": [0.9, 0.76, 0.55, 0.45], "colorEnd": [0.82, 0.68, 0.5, 0.0], "shape": "Box",
        "shapeSize": [240, 22, 220], "space": "World", "stretch": 0.14}}
    # The emitter is placed 47 above the road; the sand blows in the lowest 20 or so.
    write("particles/snow_low_2", {"object": obj("snow_low_2", comment="Sand blowing across one road piece, low over "
                                                 "the desert.", children=[obj("sand", (0, -36, 0), comps=[sand])])})


# --- Road pieces --------------------------------------------------------------------------------------

def dashes(x, material, count=8, length=12.0, width=0.9):
    period = PIECE / count
    return [part("box", (x, 0.02, -PIECE / 2 + period * k + length / 2), (width, 0.04, length), material)
            for k in range(count)]


def road_surface(desert):
    asphalt = "textures/road/asphalt_desert.png" if desert else "textures/road/asphalt.png"
    mats = [mat("asphalt", "#ffffff", texture=asphalt, textureScale=[3, 7], specular=0.08, wet=1),
            mat("line", "#f4f4f0" if not desert else "#efe9d6", specular=0.1, wet=0.5)]
    half = 46 if not desert else 44
    p = [part("box", (0, -0.1, 0), (half * 2, 0.2, PIECE), 0),
         part("box", (-40, 0.02, 0), (1.2, 0.04, PIECE), 1),
         part("box", (40, 0.02, 0), (1.2, 0.04, PIECE), 1)]
    for x in (-20, 0, 20):
        p += dashes(x, 1)
    return renderer(mats, p)


def suburb_verges():
    mats = [mat("curb", "#ffffff", texture="textures/road/curb.png", textureScale=[1, 12]),
            mat("sidewalk", "#ffffff", texture="textures/road/sidewalk.png", textureScale=[1, 20], specular=0.05),
            mat("grass", "#ffffff", texture="textures/env/grass.png", textureScale=[14, 5], specular=0.0),
            mat("hedge", "#ffffff", texture="textures/env/leaves.png", textureScale=[1, 20], specular=0.0)]
    p = []
    for s in (-1, 1):
        p += [part("box", (s * 46.75, 0.3, 0), (1.5, 0.6, PIECE), 0),
              part("box", (s * 52.5, 0.25, 0), (10, 0.5, PIECE), 1),
              part("box", (s * 327.5, -0.1, 0), (550, 0.2, PIECE), 2),
              part("box", (s * 59.5, 1.6, 0), (3, 3.2, PIECE - 4), 3)]
    return renderer(mats, p)


def desert_verges():
    mats = [mat("sand", "#ffffff", texture="textures/env/sand.png", textureScale=[16, 5], specular=0.0),
            mat("shoulder", "#ffffff", texture="textures/road/gravel.png", textureScale=[1, 16], specular=0.0)]
    p = []
    for s in (-1, 1):
        p += [part("box", (s * 47, -0.05, 0), (6, 0.2, PIECE), 1),
              part("box", (s * 325, -0.12, 0), (550, 0.2, PIECE), 0)]
    return renderer(mats, p)


WALLS = ["cream", "blue", "sage", "rose"]


def house(name, x, z, rnd, facing):
    """A house beside the road, its front (door, windows) towards the road; facing is -1 on the right side."""
    w, d, h = rnd.uniform(26, 34), rnd.uniform(22, 28), rnd.uniform(13, 17)
    roof_h = rnd.uniform(7, 10)
    wall = rnd.choice(WALLS)
    roofs = rnd.choice(["roof_red", "roof_slate"])
    mats = [mat("wall", "#ffffff", texture=f"textures/env/siding_{wall}.png", textureScale=[3, 2], specular=0.05),
            mat("roof", "#ffffff", texture=f"textures/env/{roofs}.png", textureScale=[3, 2], specular=0.1),
            mat("window", "#ffffff", texture="textures/env/window.png", specular=0.9, shininess=90),
            mat("door", "#6b3e26", specular=0.2),
            mat("trim", "#f4f1ea", specular=0.1),
            mat("chimney", "#8a4a36")]
    front = facing * (d / 2 + 0.15)  # the face towards the road is at local x = facing * d/2 (d along X)
    p = [part("box", (0, h / 2, 0), (d, h, w), 0),
         part("wedge", (0, h + roof_h / 2, w / 4), (d + 2, roof_h, w / 2 + 1), 1),
         part("wedge", (0, h + roof_h / 2, -w / 4), (d + 2, roof_h, w / 2 + 1), 1, (0, 180, 0)),
         part("box", (0, h + 0.3, 0), (d + 2.2, 0.6, w + 2.2), 4),
         part("box", (front, 4.5, 0), (0.3, 9, 5), 3),
         part("box", (front, 8, -w / 3.2), (0.3, 5.5, 6.5), 2),
         part("box", (front, 8, w / 3.2), (0.3, 5.5, 6.5), 2),
         part("box", (0, h + roof_h * 0.7, w / 3), (2.5, roof_h, 2.5), 5)]
    # The roof ridge runs across the road (along X), so from the chase camera the gables face the road.
    return obj(name, (x, 0, z), comps=[renderer(mats, p)])


def tree(name, x, z, rnd, autumn=False):
    leaf = "textures/env/leaves_autumn.png" if autumn else "textures/env/leaves.png"
    mats = [mat("bark", "#ffffff", texture="textures/env/bark.png"),
            mat("leaves", "#ffffff", texture=leaf, textureScale=[2, 2], specular=0.05)]
    s = rnd.uniform(0.8, 1.3)
    p = [part("cylinder", (0, 5 * s, 0), (1.8 * s, 5 * s, 1.8 * s), 0),
         part("sphere", (0, 15 * s, 0), (15 * s, 13 * s, 15 * s), 1),
         part("sphere", (3 * s, 19 * s, 1.5 * s), (9 * s, 8 * s, 9 * s), 1),
         part("sphere", (-3 * s, 18 * s, -2 * s), (8 * s, 7 * s, 8 * s), 1)]
    return obj(name, (x, 0, z), comps=[renderer(mats, p)])


def street_lamp(name, x, z, side):
    mats = [mat("pole", "#5a5f66", specular=0.5), mat("lamp", "#fff7da", emissive=[0.55, 0.52, 0.42]),
            mat("lamp_glow", "#fff1c8", texture="traffic/textures/glow.png", blend="Additive", unlit=True,
                glow=True)]
    p = [part("cylinder", (0, 11, 0), (0.8, 11, 0.8), 0),
         part("box", (-side * 4, 22, 0), (8, 0.5, 0.7), 0),
         part("box", (-side * 7.5, 21.6, 0), (2.4, 0.6, 1.4), 1),
         part("quad", (-side * 7.5, 21.2, -0.9), (6, 4, 1), 2)]
    return obj(name, (x, 0, z), comps=[renderer(mats, p)])


def suburb_piece(name, set_no, i, z):
    rnd = random.Random(1000 * set_no + i)
    kids = [obj("road", comps=[road_surface(False)]), obj("verges", comps=[suburb_verges()])]
    if set_no == 0:
        # A street of houses with front-yard trees.
        for s in (-1, 1):
            for k, hz in enumerate((-55, 45)):
                kids.append(house(f"house_{'l' if s < 0 else 'r'}{k}", s * rnd.uniform(100, 115), hz + rnd.uniform(-8, 8),
                                  rnd, -s))
            for k in range(3):
                kids.append(tree(f"tree_{'l' if s < 0 else 'r'}{k}", s * rnd.uniform(70, 82), -80 + k * 70 + rnd.uniform(-10, 10), rnd))
            kids.append(street_lamp(f"lamp_{'l' if s < 0 else 'r'}", s * 55, rnd.uniform(-90, 90), s))
    else:
        # A park: clumps of trees and an autumn copse, with the odd house further back.
        for s in (-1, 1):
            for k in range(7):
                kids.append(tree(f"tree_{'l' if s < 0 else 'r'}{k}", s * rnd.uniform(68, 160), -95 + k * 30 + rnd.uniform(-8, 8),
                                 rnd, autumn=rnd.random() < 0.35))
            if rnd.random() < 0.5:
                kids.append(house(f"house_{'l' if s < 0 else 'r'}", s * rnd.uniform(190, 210), rnd.uniform(-60, 60), rnd, -s))
            kids.append(street_lamp(f"lamp_{'l' if s < 0 else 'r'}", s * 55, rnd.uniform(-90, 90), s))
    return obj(name, (0, 0, z), children=kids)


# --- Desert -------------------------------------------------------------------------------------------

def rock_cluster(name, x, z, rnd):
    mats = [mat("rock", "#ffffff", texture="textures/env/rock.png", textureScale=[2, 2], specular=0.05)]
    p = []
    for k in range(rnd.randint(2, 4)):
        s = rnd.uniform(5, 16)
        p.append(part("sphere", (rnd.uniform(-10, 10), s * 0.3, rnd.uniform(-10, 10)),
                      (s * rnd.uniform(1.0, 1.6), s * rnd.uniform(0.6, 1.0), s * rnd.uniform(1.0, 1.5)), 0,
                      (rnd.uniform(-10, 10), rnd.uniform(0, 360), rnd.uniform(-10, 10))))
    return obj(name, (x, 0, z), comps=[renderer(mats, p)])


def cactus(name, x, z, rnd):
    mats = [mat("cactus", "#ffffff", texture="textures/env/cactus.png", specular=0.1)]
    h = rnd.uniform(14, 22)
    p = [part("cylinder", (0, h / 2, 0), (2.6, h / 2, 2.6), 0), part("sphere", (0, h, 0), (2.6, 2.6, 2.6), 0)]
    for side in (-1, 1):
        if rnd.random() < 0.8:
            ah = rnd.uniform(0.35, 0.6) * h
            up = rnd.uniform(4, 7)
            p += [part("cylinder", (side * 2.4, ah, 0), (1.8, 1.6, 1.8), 0, (0, 0, 90)),
                  part("cylinder", (side * 3.8, ah + up / 2, 0), (1.8, up / 2, 1.8), 0),
                  part("sphere", (side * 3.8, ah + up, 0), (1.8, 1.8, 1.8), 0)]
    return obj(name, (x, 0, z), comps=[renderer(mats, p)])


def desert_lamp(name, x, z, side):
    """A tall road lamp with a sodium light and its pool of light on the road."""
    mats = [mat("pole", "#4a4e55", specular=0.4), mat("lamp", "#ffc36b", emissive=[1.0, 0.7, 0.35], unlit=True),
            mat("pool", "#ffb060", texture="textures/env/light_pool.png", blend="Additive", unlit=True),
            mat("lamp_glow", "#ffb45a", texture="traffic/textures/glow.png", blend="Additive", unlit=True,
                glow=True)]
    p = [part("cylinder", (0, 12, 0), (0.9, 12, 0.9), 0),
         part("box", (-side * 5, 24, 0), (10, 0.5, 0.8), 0),
         part("box", (-side * 9.5, 23.5, 0), (3, 0.6, 1.6), 1),
         part("plane", (-side * 14, 0.05 - 0, 0), (5.0, 1, 5.0), 2),
         part("quad", (-side * 9.5, 23.0, -1.0), (7, 4.5, 1), 3)]
    light = obj("lamp_light", (-side * 9.5, 22, 0), comps=[{"type": "Light", "kind": "Point", "color": [1.0, 0.72, 0.4],
                                                           "intensity": 2.2, "range": 70}])
    return obj(name, (x, 0, z), comps=[renderer(mats, p)], children=[light])


def telegraph_pole(name, x, z):
    mats = [mat("wood", "#5b4330", specular=0.05)]
    p = [part("cylinder", (0, 14, 0), (1.0, 14, 1.0), 0), part("box", (0, 25, 0), (0.6, 0.6, 9), 0)]
    return obj(name, (x, 0, z), comps=[renderer(mats, p)])


def parked_car(name, colour, side):
    """A parked sedan with its headlights on, shining along the road."""
    mats = [mat("paint", colour, specular=0.7, shininess=60), mat("glass", "#1a2433", specular=1.0, shininess=90),
            mat("tyre", "#141414", specular=0.05),
            mat("head", "#fff6dc", emissive=[1.0, 0.95, 0.8], unlit=True),
            mat("tail", "#ff2a1a", emissive=[0.8, 0.05, 0.02], unlit=True),
            mat("beam", "#fff0c8", texture="textures/env/headlight_beam.png", blend="Additive", unlit=True)]
    p = [part("box", (0, 3.0, 0), (11, 3.4, 26), 0),
         part("box", (0, 6.2, -1.5), (9.6, 3.2, 12), 1),
         part("box", (0, 7.9, -1.5), (9.4, 0.3, 11), 0)]
    for wx in (-5.3, 5.3):
        for wz in (8.5, -8.5):
            p.append(part("cylinder", (wx, 1.9, wz), (3.8, 0.9, 3.8), 2, (0, 0, 90)))
    p += [part("box", (-3.6, 3.6, 13.05), (2.6, 1.0, 0.1), 3), part("box", (3.6, 3.6, 13.05), (2.6, 1.0, 0.1), 3),
          part("box", (-3.8, 3.8, -13.05), (2.4, 0.9, 0.1), 4), part("box", (3.8, 3.8, -13.05), (2.4, 0.9, 0.1), 4),
          part("plane", (0, 0.06, 44), (3.0, 1, 6.0), 5)]
    return obj(name, (0, 0, -10000), comps=[renderer(mats, p)])


def desert_piece(name, set_no, i, z, night_cars=None):
    rnd = random.Random(5000 + 1000 * set_no + i)
    kids = [obj("road", comps=[road_surface(True)]), obj("verges", comps=[desert_verges()])]
    for s in (-1, 1):
        tag = "l" if s < 0 else "r"
        for k in range(3 if set_no == 0 else 5):
            kids.append(cactus(f"cactus_{tag}{k}", s * rnd.uniform(62, 150), rnd.uniform(-95, 95), rnd))
        for k in range(2 if set_no == 0 else 1):
            kids.append(rock_cluster(f"rocks_{tag}{k}", s * rnd.uniform(80, 220), rnd.uniform(-90, 90), rnd))
        if set_no == 1:
            kids.append(telegraph_pole(f"pole_{tag}", s * 70, rnd.uniform(-90, 90)))
    if i % 2 == 0:
        kids.append(desert_lamp("lamp_r", 56, -40, 1))
    else:
        kids.append(desert_lamp("lamp_l", -56, 40, -1))
    if night_cars:
        kids += night_cars
    return obj(name, (0, 0, z), children=kids)


# --- Scenes -------------------------------------------------------------------------------------------

def sound_manager(rain):
    """The race sound manager model; a rainy location spells it out to add its rain loop."""
    if not rain:
        return {"name": "SoundManager", "prefab": "audio/race_sound_manager"}
    with open(os.path.join(SOURCE_ASSETS, "audio", "race_sound_manager.json")) as f:
        model = json.load(f)["object"]
    for c in model["components"]:
        if c["type"] == "SoundManager":
            for k, v in list(c.items()):
                if isinstance(v, str) and v.startswith("./"):
                    c[k] = "SoundManager/" + v[2:]
            c["audioRain"] = "SoundManager/Rain"
    model["children"].append({"name": "Rain", "components": [
        {"type": "AudioSource", "clip": "sounds/rain", "loop": True, "playOnAwake": True, "volume": 0.6}]})
    model["comment"] = "The race sound manager (audio/race_sound_manager) with this location's rain loop."
    return model


# The traffic car templates (assets/traffic) each location's spawner builds its pool from.
SUBURB_TRAFFIC = ["traffic/saloon_blue", "traffic/saloon_silver", "traffic/taxi", "traffic/hatchback", "traffic/van",
                  "traffic/pickup", "traffic/bus", "traffic/sports", "traffic/ambulance"]
DESERT_TRAFFIC = ["traffic/saloon_silver", "traffic/saloon_maroon", "traffic/hatchback", "traffic/pickup_desert",
                  "traffic/van", "traffic/truck", "traffic/sports", "traffic/ambulance"]


def scene(name, desert, race_screen=True, traffic=True):
    objects = []
    liveries = {"type": "GameStateManager",
                "chasisTextures": [f"textures/cars/livery{n}_chasis.png" for n in range(5)],
                "wingTextures": [f"textures/cars/livery{n}_fwing.png" for n in range(5)]}
    # The game state comes first: its start puts the race into STARTING before the race screen (or the
    # reduced controller of the practice roads) runs it.
    objects.append(obj("GameStateManager", comps=[liveries]))
    if race_screen:
        objects.append({"name": "HUD", "prefab": "ui/race_hud",
                        "comment": "The race screen (HUDManager with its panels, controls and dialogs)."})
        objects.append({"name": "DeveloperAids", "prefab": "ui/developer_aids",
                        "comment": "F3 shows the frame rate, F9 saves a numbered screenshot."})
    else:
        objects.append(obj("HUDManagerNoUI", comps=[{"type": "HUDManagerNoUI"}]))

    # The desert by night; the suburb under rain, so under an overcast sky.
    sky = mat("sky", "#ffffff", texture="textures/env/sky_night.png" if desert else "textures/env/sky_rain.png",
              unlit=True, fog=False)
    objects.append(obj("Main Camera", (0, 32, -205), tag="MainCamera", rotation=[6, 0, 0], comps=[
        {"type": "Camera", "fieldOfView": 15, "nearPlane": 2, "farPlane": 1400},
        {"type": "CameraShakerMover"},
        # The picture's feel: wider near top speed, shaken on hits and crashes.
        {"type": "ChaseCameraFeel"},
    ], children=[obj("sky_backdrop", (0, 123, 1250), rotation=[-6, 0, 0], comps=[
        # Level with the horizon, just above the fogged end of the road (see the sky textures).
        renderer([sky], [part("quad", (0, 0, 0), (1000, 140, 1))])])]))

    if desert:
        # Night: the lamps' halos large and bright.
        objects.append(obj("RenderSettings", comps=[{"type": "RenderSettings", "skyColor": [0.12, 0.19, 0.38],
                                                    "ambientColor": [0.25, 0.3, 0.45], "fog": True,
                                                    "fogColor": [0.12, 0.19, 0.38], "fogStart": 220, "fogEnd": 950,
                                                    "glowScale": 1.8, "glowStrength": 1.6}]))
        objects.append(obj("Moon", rotation=[38, 25, 0], comps=[{"type": "Light", "kind": "Directional",
                                                               "color": [0.66, 0.74, 1.0], "intensity": 0.8}]))
    else:
        # Rain: a grey horizon, a wet road, a weak sun behind the clouds and the lamps' halos faint by day.
        objects.append(obj("RenderSettings", comps=[{"type": "RenderSettings", "skyColor": [0.66, 0.71, 0.76],
                                                    "ambientColor": [0.5, 0.54, 0.6], "fog": True,
                                                    "fogColor": [0.71, 0.74, 0.77], "fogStart": 230, "fogEnd": 920,
                                                    "glowStrength": 0.55, "wetness": 0.8}]))
        objects.append(obj("Sun", rotation=[48, -35, 0], comps=[{"type": "Light", "kind": "Directional",
                                                              "color": [0.88, 0.9, 0.96], "intensity": 0.8}]))

    spawner = {"type": "RandomCarSpawner", "lanes": LANES}
    if traffic:
        spawner["traffics"] = DESERT_TRAFFIC if desert else SUBURB_TRAFFIC
    objects.append(obj("RandomCarSpawner", comps=[spawner]))
    objects.append(sound_manager(rain=not desert))

    sets, pieces_by_set = [], []
    left, right = [], []
    night_cars = None
    if desert:
        colours = ["#b22222", "#2c5f9e", "#d8d8d8"]
        night_cars = [parked_car(f"parked_l{k}", c, -1) for k, c in enumerate(colours)]
        night_cars += [parked_car(f"parked_r{k}", c, 1) for k, c in enumerate(reversed(colours))]
    for s in range(2):
        names = []
        for i in range(PIECES_PER_SET):
            pname = f"yol_{s}_{i}"
            z = i * PIECE if s == 0 else -5000 - i * PIECE
            extra = night_cars if (desert and s == 0 and i == 0) else None
            piece = desert_piece(pname, s, i, z, extra) if desert else suburb_piece(pname, s, i, z)
            objects.append(piece)
            names.append(pname)
        pieces_by_set.append(names)
        objects.append(obj(f"yol_set_{s}", comps=[{"type": "YolSet", "yolParcalari": names}]))
        sets.append(f"yol_set_{s}")
    if desert:
        left = [f"yol_0_0/parked_l{k}" for k in range(3)]
        right = [f"yol_0_0/parked_r{k}" for k in range(3)]

    manager = {"type": "YolManager2", "yolRepeats": [2, 1], "yolSetleri": sets, "yolFarkToPass": PASS,
               "yollarArasiFark": PIECE, "snowOn": desert, "rainOn": not desert, "isNight": desert}
    if desert:
        manager.update({"leftCars": left, "rightCars": right, "leftCarPosition": [-56, 0, 30],
                        "rightCarPosition": [56, 0, -40]})
    objects.append(obj("YolManager2", comps=[manager]))
    objects.append(obj("WarmUpGraphics", comps=[{"type": "WarmUpGraphics", "objects": []}]))

    comment = ("Desert at night: sand, rocks and cacti, road lamps, parked cars, light snow."
               if desert else "Suburb by day: houses, trees and a park, with rain and thunder.")
    write(f"scenes/{name}", {"comment": comment, "objects": objects})


def main():
    car0()
    muzzle_flash()
    weather()
    scene("lvl_son2", False)
    scene("lvl_son3", True)
    scene("practice", False, race_screen=False, traffic=False)  # each location's road on its own
    scene("practice_desert", True, race_screen=False, traffic=False)


if __name__ == "__main__":
    main()
