#!/usr/bin/env python3
"""Writes the traffic content as data: the traffic car templates "traffic/<name>", their textures, the
rocket "RocketPrefab" and the explosions "effects/crash_explosion" and "effects/rocket_explosion".

Units: the player's car is about 12 wide and 35 long; lanes are 20 apart. A car's origin is on the road
under its middle, its nose towards +Z; frontLength and backLength reach to its bumpers. The chase camera
sits high behind the player, so backs and roofs are what the player sees most.

Every template carries what the traffic code expects (and the spawner checks at start):
  TrafficMover, TrafficCrashedMover (off), three trigger volumes tagged "left_trigger",
  "right_trigger", "back_trigger" on the traffic layer; "signal_left", "signal_right" (SignalBlinker,
  lamp off, child "signal_mirror"); "stop_left", "stop_right" with their "left_flare_mirror" /
  "right_flare_mirror"; "left_flare", "right_flare"; "shadow"; "tr_light_ground". The ambulance adds an
  AmbulanceController with its two warning lights and a child "siren" with the siren sound.

Run: python3 tools/contentgen/traffic.py (or tools/contentgen/generate.py, which runs every generator)
"""
import math

from common import write_json as write, write_texture
from png import hashed_noise as noise, smoothstep as smooth

DEFAULT_LAYER, PLAYER_LAYER, TRAFFIC_LAYER, ROCKET_LAYER = 1, 2, 4, 8  # RandomCarSpawner.h


def r(v):
    return [round(float(x), 3) for x in v]


def part(mesh, pos, scale, mat=0, rot=(0, 0, 0)):
    p = {"mesh": mesh, "position": r(pos), "scale": r(scale), "material": mat}
    if any(rot):
        p["rotation"] = r(rot)
    return p


def mat(name, color="#ffffff", **kw):
    m = {"name": name, "color": color}
    m.update(kw)
    return m


def renderer(materials, parts, enabled=True):
    c = {"type": "MeshRenderer", "materials": materials, "parts": parts}
    if not enabled:
        c["enabled"] = False
    return c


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


# --- Textures --------------------------------------------------------------------------------------------

def write_png(rel, width, height, pixel):
    """pixel(x, y) -> (r, g, b, a) floats in 0..1, rows from the top."""
    write_texture(rel, width, height,
                  [tuple(c * 255 for c in pixel(x, y)) for y in range(height) for x in range(width)])


def textures():
    # A soft round glow: white, fading out to the edge (lamp halos, flares, the warning lights).
    def glow(x, y):
        d = math.hypot((x + 0.5) / 32 - 1, (y + 0.5) / 32 - 1)
        a = max(0.0, 1 - d) ** 2.2
        return (1, 1, 1, a)
    write_png("traffic/textures/glow.png", 64, 64, glow)

    # The pool of light a car's headlights throw on the road ahead: brightest near the car (bottom).
    def pool(x, y):
        u, v = (x + 0.5) / 64 * 2 - 1, 1 - (y + 0.5) / 128
        width = 0.35 + 0.65 * v
        a = max(0.0, 1 - abs(u) / width) ** 1.5 * smooth(1.0, 0.15, v) * smooth(0.0, 0.08, v)
        return (1, 0.96, 0.86, a)
    write_png("traffic/textures/light_pool.png", 64, 128, pool)

    # Fireball flip-book, 4 x 4 frames of 64 px, drawn additively: a white-hot ball that swells, turns
    # orange and red and burns out from the middle (the smoke is the particles' job).
    size, grid = 64, 4

    def fire(x, y):
        col, row = x // size, y // size
        frame = row * grid + col
        t = frame / (grid * grid - 1)
        px, py = (x % size + 0.5) / size * 2 - 1, (y % size + 0.5) / size * 2 - 1
        radius = 0.4 + 0.55 * smooth(0, 0.5, t)
        n = noise(px * 3.5 + frame * 0.7, py * 3.5 - frame * 1.3, 7) * 0.6 + noise(px * 9, py * 9, 11) * 0.4
        d = math.hypot(px, py * 1.1) / radius + (n - 0.5) * (0.4 + 0.5 * t)
        body = smooth(1.0, 0.55, d)
        hole = smooth(0.15, 0.75, d) if t > 0.45 else 1.0          # it burns out from the middle
        heat = max(0.0, 1.0 - t) ** 0.8 * smooth(1.1, 0.0, d)
        rgb = (1.0, 0.35 + 0.6 * heat, 0.08 + 0.75 * heat ** 2)
        a = body * hole * (1 - smooth(0.55, 1.0, t)) * (0.55 + 0.45 * n)
        return (rgb[0], rgb[1], rgb[2], a)
    write_png("effects/fireball_sheet.png", size * grid, size * grid, fire)

    # A puff of smoke for the particles.
    def puff(x, y):
        px, py = (x + 0.5) / 32 - 1, (y + 0.5) / 32 - 1
        d = math.hypot(px, py) + (noise(px * 4, py * 4, 3) - 0.5) * 0.5
        return (1, 1, 1, smooth(1.0, 0.25, d) * 0.9)
    write_png("effects/smoke.png", 64, 64, puff)

    # A torn shard of bodywork and carbon for the crash's debris: a jagged dark piece with a lit edge.
    corners = [0.46, 0.22, 0.4, 0.3, 0.47, 0.18, 0.36]

    def shard(x, y):
        u, v = (x + 0.5) / 32, (y + 0.5) / 32
        a = math.atan2(0.5 - v, u - 0.5)
        d = math.hypot(u - 0.5, v - 0.5)
        k = (a + math.pi) / (2 * math.pi) * len(corners)
        i, t = int(k) % len(corners), k - int(k)
        edge = corners[i] * (1 - t) + corners[(i + 1) % len(corners)] * t
        if d > edge:
            return (0, 0, 0, 0)
        rim = smooth(edge - 0.09, edge - 0.02, d)
        dark, lit, red = (0.17, 0.18, 0.21), (0.73, 0.75, 0.78), (0.55, 0.11, 0.11)
        rgb = [dark[c] + (lit[c] - dark[c]) * rim * 0.8 for c in range(3)]
        if v < 0.45:
            rgb = [rgb[c] + (red[c] - rgb[c]) * 0.35 * (1 - rim) for c in range(3)]
        return (rgb[0], rgb[1], rgb[2], 1 - smooth(edge - 0.015, edge, d))
    write_png("effects/debris.png", 32, 32, shard)


GLOW_TEX = "traffic/textures/glow.png"
POOL_TEX = "traffic/textures/light_pool.png"

# --- Car parts ---------------------------------------------------------------------------------------------

BLACK_TRIM = "#18191c"


def car_materials(paint):
    return [
        mat("paint", paint, specular=0.75, shininess=70),           # 0
        mat("glass", "#17212d", specular=1.0, shininess=96),        # 1
        mat("trim", BLACK_TRIM, specular=0.12),                     # 2
        mat("chrome", "#c9cdd3", specular=0.95, shininess=80),      # 3
        mat("tyre", "#131313", specular=0.05),                      # 4
        mat("rim", "#a3a8b0", specular=0.8, shininess=60),          # 5
        mat("head", "#fff7df", emissive=[1.0, 0.95, 0.82], unlit=True),   # 6
        mat("tail", "#b3160d", emissive=[0.62, 0.04, 0.02], unlit=True),  # 7
        mat("plate", "#e9e7dc", specular=0.3),                      # 8
        mat("tail_glow", "#ff3520", texture=GLOW_TEX, blend="Additive", unlit=True, fog=True, glow=True),  # 9
        mat("head_glow", "#fff0cc", texture=GLOW_TEX, blend="Additive", unlit=True, fog=True, glow=True),  # 10
        mat("amber", "#e8902a", emissive=[0.45, 0.22, 0.02], unlit=True),  # 11: unlit indicator lenses
    ]


PAINT, GLASS, TRIM, CHROME, TYRE, RIM, HEAD, TAIL, PLATE, TAIL_GLOW, HEAD_GLOW, AMBER = range(12)


def wheels(xs, zs, d, w):
    p = []
    for x in xs:
        for z in zs:
            p.append(part("cylinder", (x, d / 2, z), (d, w / 2, d), TYRE, (0, 0, 90)))
            side = 1 if x > 0 else -1
            p.append(part("cylinder", (x + side * 0.05, d / 2, z), (d * 0.6, w / 2, d * 0.6), RIM, (0, 0, 90)))
    return p


def rear_face(w, z, y_lamp, lamp_w=2.2, lamp_h=0.9, lamp_x=None, plate_y=None, bumper_y=None):
    """Tail lamps with their halos, a number plate and a bumper across the back at z (negative)."""
    lx = lamp_x if lamp_x is not None else w / 2 - lamp_w / 2 - 0.35
    p = []
    for s in (-1, 1):
        p.append(part("box", (s * lx, y_lamp, z - 0.03), (lamp_w, lamp_h, 0.12), TAIL))
        p.append(part("quad", (s * lx, y_lamp, z - 0.12), (lamp_w * 2.2, lamp_h * 3.2, 1), TAIL_GLOW))
    p.append(part("box", (0, plate_y if plate_y is not None else y_lamp - 0.6, z - 0.04), (2.6, 0.9, 0.08), PLATE))
    p.append(part("box", (0, bumper_y if bumper_y is not None else 1.7, z - 0.2), (w + 0.2, 1.1, 0.5), TRIM))
    return p


def front_face(w, z, y_lamp, lamp_w=2.4, lamp_h=0.85, lamp_x=None, grille=True):
    lx = lamp_x if lamp_x is not None else w / 2 - lamp_w / 2 - 0.35
    p = []
    for s in (-1, 1):
        p.append(part("box", (s * lx, y_lamp, z + 0.03), (lamp_w, lamp_h, 0.12), HEAD))
        p.append(part("quad", (s * lx, y_lamp, z + 0.14), (lamp_w * 2.0, lamp_h * 3.0, 1), HEAD_GLOW, (0, 180, 0)))
    if grille:
        p.append(part("box", (0, y_lamp - 0.2, z + 0.02), (w * 0.36, 1.0, 0.1), TRIM))
    p.append(part("box", (0, 1.7, z + 0.2), (w + 0.2, 1.1, 0.5), TRIM))
    return p


def mirrors(w, y, z):
    return [part("box", (s * (w / 2 + 0.45), y, z), (0.9, 0.6, 0.35), PAINT) for s in (-1, 1)]


def stop_lamp(name, x, y, z, lw, lh, mirror_name):
    """A brake light: a bright lens over the tail lamp and its halo; off until the car brakes."""
    lens = mat("brake", "#ff2414", emissive=[1.0, 0.12, 0.05], unlit=True)
    halo = mat("brake_glow", "#ff2a18", texture=GLOW_TEX, blend="Additive", unlit=True, glow=True)
    flare = mat("flare", "#ff3020", texture=GLOW_TEX, blend="Additive", unlit=True)
    return obj(name, (x, y, z), comps=[renderer([lens, halo], [
        part("box", (0, 0, -0.05), (lw * 0.92, lh * 0.92, 0.1), 0),
        part("quad", (0, 0, -0.2), (lw * 3.4, lh * 5.0, 1), 1)])],
        children=[obj(mirror_name, (0, -y + 0.06, -3.5),
                      comps=[renderer([flare], [part("plane", (0, 0, 0), (lw * 1.2, 1, 5))])])])


def signal_lamp(name, side, w, front_z, rear_z, y_front, y_rear):
    """A turn signal: amber lamps at the front and rear corner of one side, blinking together."""
    lamp = mat("signal", "#ffb21f", emissive=[1.0, 0.62, 0.06], unlit=True)
    halo = mat("signal_glow", "#ffa21a", texture=GLOW_TEX, blend="Additive", unlit=True, glow=True)
    flare = mat("signal_flare", "#ffa21a", texture=GLOW_TEX, blend="Additive", unlit=True)
    x = side * (w / 2 - 0.45)
    parts = [
        part("box", (x, y_rear, rear_z - 0.06), (0.9, 0.7, 0.12), 0),
        part("quad", (x, y_rear, rear_z - 0.22), (3.2, 3.2, 1), 1),
        part("box", (x, y_front, front_z + 0.06), (0.9, 0.6, 0.12), 0),
        part("quad", (x, y_front, front_z + 0.22), (3.0, 3.0, 1), 1, (0, 180, 0)),
        part("box", (side * (w / 2 + 0.02), y_front - 0.2, front_z - 3.0), (0.1, 0.35, 0.8), 0),
    ]
    return obj(name, comps=[renderer([lamp, halo], parts, enabled=False), {"type": "SignalBlinker"}],
               children=[obj("signal_mirror", (x, 0.06, rear_z - 3),
                             comps=[renderer([flare], [part("plane", (0, 0, 0), (1.2, 1, 4))])])])


def trigger(name, center, size):
    # Contacts with the player's body (its own layer, or the default one) and rockets; never with traffic.
    return obj(name, center, tag=name, comps=[{"type": "BoxTrigger", "size": r(size), "layer": TRAFFIC_LAYER,
                                               "mask": DEFAULT_LAYER | PLAYER_LAYER | ROCKET_LAYER}])


def standard_children(w, front, back, lamp_y_rear, lamp_y_front, tail_lamp=(2.2, 0.9), tail_x=None, height=6,
                      extra=()):
    """The named children every traffic car has, fitted to its size and lamp positions."""
    lw, lh = tail_lamp
    lx = tail_x if tail_x is not None else w / 2 - lw / 2 - 0.35
    flare = mat("flare", "#ff3020", texture=GLOW_TEX, blend="Additive", unlit=True, glow=True)
    beam = mat("light_pool", "#fff2d0", texture=POOL_TEX, blend="Additive", unlit=True, glow=True, glowGrows=False)
    length = front + back
    trig_h = max(5.0, height * 0.8)
    # The side volumes lie just outside the body, beyond the player's box (6.2 either side of the car, and
    # up to 1.5 off the lane's centre after a lane move) when the player is in the same lane: driving
    # through a car knocked out from behind touches only the rear volume, while a lane change into a car
    # alongside meets a side volume.
    side_in = max(w / 2 + 0.5, 8.0)
    kids = [
        trigger("left_trigger", (-(side_in + 0.8), trig_h / 2, (front - back + 3.0) / 2), (1.6, trig_h, length - 3.0)),
        trigger("right_trigger", (side_in + 0.8, trig_h / 2, (front - back + 3.0) / 2), (1.6, trig_h, length - 3.0)),
        trigger("back_trigger", (0, trig_h / 2, -back + 1.1), (w - 1.2, trig_h, 2.8)),
        signal_lamp("signal_left", -1, w, front, -back, lamp_y_front, lamp_y_rear),
        signal_lamp("signal_right", 1, w, front, -back, lamp_y_front, lamp_y_rear),
        stop_lamp("stop_left", -lx, lamp_y_rear, -back, lw, lh, "left_flare_mirror"),
        stop_lamp("stop_right", lx, lamp_y_rear, -back, lw, lh, "right_flare_mirror"),
        obj("left_flare", (-lx, lamp_y_rear, -back - 0.4),
            comps=[renderer([flare], [part("quad", (0, 0, 0), (lw * 4, lh * 6, 1))])]),
        obj("right_flare", (lx, lamp_y_rear, -back - 0.4),
            comps=[renderer([flare], [part("quad", (0, 0, 0), (lw * 4, lh * 6, 1))])]),
        obj("shadow", (0, 0, (front - back) / 2),
            comps=[{"type": "BlobShadowRenderer", "size": r((w + 2.0, length + 3.0)), "opacity": 0.55}]),
        # The pool of the headlights on the road ahead (a plane is 10 across).
        obj("tr_light_ground", (0, 0.07, front + 26),
            comps=[renderer([beam], [part("plane", (0, 0, 0), (w * 0.15, 1, 4.8))])]),
    ]
    kids.extend(extra)
    return kids


def big_rear(w, z, top, bottom, materials):
    """Parts lighting a big vehicle's back at z: a row of amber clearance lamps and red corner markers
    under the roof edge with their halos, red-and-white tape low down, and a soft wash of light over the
    doors. Adds its materials to `materials`; returns the parts."""
    first = len(materials)
    materials += [mat("clearance", "#ffb21f", emissive=[1.0, 0.6, 0.08], unlit=True),
                  mat("marker", "#ff2414", emissive=[0.95, 0.1, 0.05], unlit=True),
                  mat("tape_red", "#e0301e", emissive=[0.35, 0.04, 0.02], specular=0.6),
                  mat("tape_white", "#f4f1ea", emissive=[0.3, 0.3, 0.28], specular=0.6),
                  mat("lamp_glow", "#ffa21a", texture=GLOW_TEX, blend="Additive", unlit=True, glow=True),
                  mat("marker_glow", "#ff2a18", texture=GLOW_TEX, blend="Additive", unlit=True, glow=True),
                  mat("wash", "#4a4438", texture=GLOW_TEX, blend="Additive", unlit=True, glow=True, glowGrows=False)]
    amber, red, tape_red, tape_white, amber_glow, red_glow, wash = range(first, first + 7)
    p = []
    for i in range(5):
        x = (i - 2) * (w - 3.0) / 4
        p.append(part("box", (x * 0.55, top - 0.6, z - 0.05), (0.7, 0.45, 0.1), amber))
        p.append(part("quad", (x * 0.55, top - 0.6, z - 0.2), (2.0, 1.6, 1), amber_glow))
    for s in (-1, 1):
        p.append(part("box", (s * (w / 2 - 0.5), top - 0.6, z - 0.05), (0.6, 0.9, 0.1), red))
        p.append(part("quad", (s * (w / 2 - 0.5), top - 0.6, z - 0.2), (2.2, 2.6, 1), red_glow))
    for k in range(8):
        x = -w / 2 + 0.9 + k * (w - 1.8) / 7
        p.append(part("box", (x, bottom, z - 0.06), ((w - 1.8) / 8, 0.55, 0.06), tape_red if k % 2 else tape_white))
    p.append(part("quad", (0, (top + bottom) / 2, z - 0.1), (w * 0.95, (top - bottom) * 0.95, 1), wash))
    return p


def traffic_car(name, comment, paint, w, front, back, height, body_parts, lamps, flags=None, extra_children=(),
                extra_components=(), materials=None):
    mats = materials or car_materials(paint)
    mover = {"type": "TrafficMover", "frontLength": front, "backLength": back}
    mover.update(flags or {})
    comps = [renderer(mats, body_parts), mover, {"type": "TrafficCrashedMover", "enabled": False}]
    comps.extend(extra_components)
    kids = standard_children(w, front, back, lamps["rear_y"], lamps["front_y"], lamps.get("tail", (2.2, 0.9)),
                             lamps.get("tail_x"), height, extra_children)
    write(f"traffic/{name}", {"object": obj(name, comment=comment, comps=comps, children=kids)})


# --- The cars ----------------------------------------------------------------------------------------------

def saloon(name, comment, paint, roof_sign=False):
    w, front, back = 10.8, 13.2, 13.0
    p = [
        part("box", (0, 2.95, 0), (w, 2.7, front + back - 0.4), PAINT),            # lower body
        part("box", (0, 4.35, 8.2), (w - 0.2, 0.3, 9.0), PAINT),                   # bonnet
        part("box", (0, 4.35, -10.0), (w - 0.2, 0.4, 5.6), PAINT),                 # boot lid
        part("box", (0, 5.75, -1.4), (w - 1.4, 2.5, 8.0), GLASS),                  # side windows
        part("wedge", (0, 5.75, 3.9), (w - 1.4, 2.5, 2.7), GLASS),                 # windscreen
        part("wedge", (0, 5.75, -6.6), (w - 1.4, 2.5, 2.5), GLASS, (0, 180, 0)),   # rear window
        part("box", (0, 7.1, -1.4), (w - 1.3, 0.3, 8.2), PAINT),                   # roof
        part("box", (-(w / 2 - 0.7), 5.75, -1.4), (0.25, 2.5, 0.6), PAINT),        # B pillars
        part("box", (w / 2 - 0.7, 5.75, -1.4), (0.25, 2.5, 0.6), PAINT),
        part("box", (0, 2.35, 0), (w + 0.1, 0.5, 16), TRIM),                       # side rubbing strips
    ]
    p += wheels((-4.95, 4.95), (8.3, -8.3), 3.9, 1.6)
    p += rear_face(w, -back, 3.75)
    p += front_face(w, front, 3.6)
    p += mirrors(w, 5.0, 4.0)
    extra = []
    if roof_sign:
        sign = [mat("sign", "#fffbe8", emissive=[0.9, 0.85, 0.55], unlit=True), mat("sign_base", BLACK_TRIM)]
        extra.append(obj("roof_sign", (0, 7.25, -1.6), comps=[renderer(sign, [
            part("box", (0, 0.55, 0), (3.4, 1.0, 1.1), 0), part("box", (0, 0.03, 0), (3.6, 0.12, 1.3), 1)])]))
        p.append(part("box", (0, 2.95, 0.5), (w + 0.06, 0.7, 15), TRIM))           # chequer band stand-in
    traffic_car(name, comment, paint, w, front, back, 7.3, p, {"rear_y": 3.75, "front_y": 3.6},
                extra_children=extra)


def hatchback():
    w, front, back = 10.2, 10.8, 10.0
    p = [
        part("box", (0, 2.95, 0.4), (w, 2.7, front + back - 1.2), PAINT),
        part("box", (0, 4.35, 7.0), (w - 0.2, 0.3, 6.4), PAINT),
        part("box", (0, 5.8, -2.4), (w - 1.2, 2.7, 9.6), GLASS),
        part("wedge", (0, 5.8, 3.3), (w - 1.2, 2.7, 2.4), GLASS),
        part("box", (0, 4.6, -9.75), (w - 0.3, 2.9, 0.5), PAINT),                  # tailgate
        part("box", (0, 6.0, -9.85), (w - 1.6, 1.7, 0.2), GLASS),                  # tailgate window
        part("box", (0, 7.25, -2.6), (w - 1.1, 0.3, 9.6), PAINT),
        part("box", (0, 7.6, -7.4), (w - 2.4, 0.3, 1.0), TRIM),                    # roof spoiler
        part("box", (0, 2.35, 0), (w + 0.1, 0.5, 12), TRIM),
    ]
    p += wheels((-4.7, 4.7), (6.8, -6.4), 3.6, 1.5)
    p += rear_face(w, -back, 3.9, lamp_w=1.6, lamp_h=1.6, lamp_x=w / 2 - 1.2)
    p += front_face(w, front, 3.6, lamp_w=2.1)
    p += mirrors(w, 5.0, 3.2)
    traffic_car("hatchback", "A small red hatchback.", "#b3261e", w, front, back, 7.6, p,
                {"rear_y": 3.9, "front_y": 3.6, "tail": (1.6, 1.6), "tail_x": w / 2 - 1.2})


def van():
    w, front, back = 11.4, 14.0, 14.4
    p = [
        part("box", (0, 6.4, -2.0), (w, 9.6, 24.2), PAINT),                        # box body
        part("box", (0, 3.4, 11.0), (w, 3.8, 6.0), PAINT),                         # nose
        part("wedge", (0, 7.1, 9.0), (w - 0.2, 3.7, 3.0), GLASS),                  # windscreen
        part("box", (-(w / 2 + 0.01), 7.4, 8.2), (0.05, 2.4, 2.6), GLASS),         # cab side windows
        part("box", (w / 2 + 0.01, 7.4, 8.2), (0.05, 2.4, 2.6), GLASS),
        part("box", (0, 1.9, -2.0), (w + 0.1, 0.7, 24.4), TRIM),                   # sill
        part("box", (0.0, 6.4, -14.17), (0.12, 8.8, 0.06), TRIM),                  # rear door split
        part("box", (-2.5, 8.6, -14.18), (3.6, 2.6, 0.06), GLASS),                 # rear windows
        part("box", (2.5, 8.6, -14.18), (3.6, 2.6, 0.06), GLASS),
        part("box", (0, 11.25, -2.0), (w - 1.0, 0.15, 22), TRIM),                  # roof rails
        part("box", (0, 6.8, -2.0), (w + 0.05, 1.2, 18), mat_index_stripe := 12),  # company stripe
    ]
    p += wheels((-5.1, 5.1), (9.0, -9.5), 4.0, 1.7)
    p += rear_face(w, -back, 3.6, lamp_w=1.2, lamp_h=2.4, lamp_x=w / 2 - 0.9, plate_y=2.6)
    p += front_face(w, front, 3.9, lamp_w=2.2)
    p += mirrors(w, 7.2, 9.2)
    mats = car_materials("#f1f1ee") + [mat("stripe", "#2a64b8", specular=0.5)]
    assert mat_index_stripe == len(mats) - 1
    traffic_car("van", "A white delivery van with a blue stripe.", "#f1f1ee", w, front, back, 11.4, p,
                {"rear_y": 3.6, "front_y": 3.9, "tail": (1.2, 2.4), "tail_x": w / 2 - 0.9}, materials=mats)


def pickup(name, comment, paint):
    w, front, back = 11.4, 15.0, 14.6
    p = [
        part("box", (0, 3.7, 0.2), (w, 3.2, front + back - 0.6), PAINT),           # body
        part("box", (0, 5.35, 10.4), (w - 0.2, 0.3, 8.6), PAINT),                  # bonnet
        part("box", (0, 7.4, 2.2), (w - 0.8, 3.2, 6.6), GLASS),                    # cab glass
        part("wedge", (0, 7.4, 6.3), (w - 0.8, 3.2, 1.8), GLASS),
        part("box", (0, 9.1, 2.2), (w - 0.7, 0.3, 6.8), PAINT),                    # cab roof
        part("box", (0, 7.4, -1.15), (w - 0.7, 3.2, 0.3), PAINT),                  # cab back
        part("box", (0, 5.4, -7.0), (w - 1.0, 0.25, 14.0), TRIM),                  # bed floor
        part("box", (-(w / 2 - 0.2), 6.2, -7.0), (0.4, 1.6, 14.6), PAINT),         # bed sides
        part("box", (w / 2 - 0.2, 6.2, -7.0), (0.4, 1.6, 14.6), PAINT),
        part("box", (0, 6.2, -14.2), (w, 1.6, 0.4), PAINT),                        # tailgate
        part("box", (0, 9.3, 2.2), (w - 2.0, 0.25, 0.4), TRIM),                    # roof bar
        part("box", (0, 5.9, -4.5), (4.5, 1.0, 3.0), mat_toolbox := 12),           # load: a toolbox
        part("box", (0, 2.3, 0.2), (w + 0.1, 0.6, 20), TRIM),
    ]
    p += wheels((-5.1, 5.1), (10.0, -9.2), 4.6, 1.9)
    p += rear_face(w, -back, 5.0, lamp_w=1.0, lamp_h=2.2, lamp_x=w / 2 - 0.7, plate_y=3.4, bumper_y=2.3)
    p += front_face(w, front, 4.6, lamp_w=2.4)
    p += mirrors(w, 7.0, 5.6)
    mats = car_materials(paint) + [mat("toolbox", "#8c8f93", specular=0.9)]
    assert mat_toolbox == len(mats) - 1
    traffic_car(name, comment, paint, w, front, back, 9.4, p,
                {"rear_y": 5.0, "front_y": 4.6, "tail": (1.0, 2.2), "tail_x": w / 2 - 0.7}, materials=mats)


def truck():
    w, front, back = 14.2, 35.0, 35.0
    cab_z = 27.5
    p = [
        # Cab: square and tall, with a sun visor and a wind deflector up to the trailer's height.
        part("box", (0, 9.2, cab_z), (w - 0.4, 12.4, 12.5), 12),
        part("box", (0, 11.4, cab_z + 6.27), (w - 1.6, 4.2, 0.1), GLASS),
        part("box", (0, 13.9, cab_z + 6.4), (w - 1.0, 0.6, 0.9), 12),
        part("wedge", (0, 17.2, cab_z - 0.5), (w - 0.6, 4.4, 10.5), 12),
        part("box", (0, 3.2, cab_z + 6.2), (w - 0.2, 2.2, 0.8), TRIM),            # bumper
        part("box", (0, 6.6, cab_z + 6.3), (w * 0.55, 3.6, 0.2), CHROME),          # grille
        # Trailer: a long box van on its chassis.
        part("box", (0, 12.4, -7.5), (w, 18.6, 54.5), 13),
        part("box", (0, 2.4, -7.0), (w - 3.0, 1.0, 56), TRIM),                     # chassis
        part("box", (-(w / 2 + 0.03), 12.4, -7.5), (0.05, 4.0, 48), 14),           # side band
        part("box", (w / 2 + 0.03, 12.4, -7.5), (0.05, 4.0, 48), 14),
        part("box", (0, 21.8, -7.5), (w + 0.1, 0.25, 54.6), TRIM),                 # roof edge
        part("box", (0, 12.4, -34.8), (0.2, 18.0, 0.12), TRIM),                    # rear door split
        part("box", (-3.5, 12.4, -34.82), (0.3, 16.0, 0.1), CHROME),               # door bars
        part("box", (3.5, 12.4, -34.82), (0.3, 16.0, 0.1), CHROME),
        part("box", (0, 2.2, -34.4), (w - 1.0, 0.6, 0.5), TRIM),                   # under-run bar
        part("box", (0, 3.3, -34.0), (w - 1.0, 0.3, 0.3), 15),                     # hazard stripes stand-in
    ]
    p += wheels((-5.9, 5.9), (cab_z + 2.0, 8.0), 5.4, 2.4)
    p += wheels((-5.9, 5.9), (-22.0, -28.5), 5.4, 2.4)
    for s in (-1, 1):   # mud flaps
        p.append(part("box", (s * 5.9, 2.2, -31.8), (2.4, 2.8, 0.15), TRIM))
    p += rear_face(w, -back, 4.0, lamp_w=2.6, lamp_h=1.0, lamp_x=w / 2 - 1.8, plate_y=3.0, bumper_y=2.2)
    p += front_face(w, front, 4.2, lamp_w=2.6, grille=False)
    for s in (-1, 1):
        p.append(part("box", (s * (w / 2 + 0.8), 11.0, cab_z + 4.5), (0.4, 3.4, 0.9), TRIM))  # big mirrors
    mats = car_materials("#c42c22") + [mat("cab", "#1d4f91", specular=0.7, shininess=60),
                                       mat("trailer", "#e6e4de", specular=0.35),
                                       mat("band", "#1d4f91", specular=0.5),
                                       mat("reflector", "#d83a1c", emissive=[0.25, 0.03, 0.0])]
    p += big_rear(w, -34.8, 21.6, 5.6, mats)
    traffic_car("truck", "A big lorry: a blue cab pulling a long white box trailer. Keeps to lanes 2 and 3.",
                "#1d4f91", w, front, back, 22, p,
                {"rear_y": 4.0, "front_y": 4.2, "tail": (2.6, 1.0), "tail_x": w / 2 - 1.8},
                flags={"isBig": True}, materials=mats)


def bus():
    w, front, back = 14.0, 32.0, 32.0
    p = [
        part("box", (0, 9.4, 0), (w, 15.0, front + back - 0.4), PAINT),
        part("box", (0, 11.6, 0.5), (w + 0.06, 4.6, 56), GLASS),                   # window band
        part("box", (0, 12.4, 31.85), (w - 1.0, 8.0, 0.1), GLASS),                 # windscreen
        part("box", (0, 11.6, -31.85), (w - 2.4, 4.0, 0.1), GLASS),                # rear window
        part("box", (0, 17.05, 0), (w - 1.0, 0.3, 56), 12),                        # roof
        part("box", (0, 17.6, -8.0), (6.0, 1.1, 9.0), 12),                         # roof air unit
        part("box", (0, 3.0, 0), (w + 0.1, 2.2, front + back - 0.2), 13),          # skirt in the second colour
        part("box", (0, 15.2, 31.9), (w - 2.0, 1.5, 0.1), mat_dest := 14),         # destination sign
        part("box", (0, 7.2, -31.9), (w - 4.0, 3.5, 0.1), TRIM),                   # engine grille
    ]
    p += wheels((-6.0, 6.0), (21.0, -17.0), 5.0, 2.2)
    p += rear_face(w, -back, 5.5, lamp_w=1.4, lamp_h=2.6, lamp_x=w / 2 - 1.0, plate_y=4.0, bumper_y=2.0)
    p += front_face(w, front, 4.4, lamp_w=2.4, grille=False)
    for s in (-1, 1):
        p.append(part("box", (s * (w / 2 + 0.9), 13.0, 30.5), (0.4, 2.6, 0.8), TRIM))
    mats = car_materials("#f2c230") + [mat("roof", "#e9e6de", specular=0.3),
                                       mat("skirt", "#2f6a3c", specular=0.5),
                                       mat("destination", "#ffb84a", emissive=[0.9, 0.55, 0.1], unlit=True)]
    assert mat_dest == len(mats) - 1
    p += big_rear(w, -32.0, 16.8, 4.2, mats)
    traffic_car("bus", "A yellow and green town bus. Keeps to lanes 2 and 3.", "#f2c230", w, front, back, 18, p,
                {"rear_y": 5.5, "front_y": 4.4, "tail": (1.4, 2.6), "tail_x": w / 2 - 1.0},
                flags={"isBig": True}, materials=mats)


def sports():
    w, front, back = 11.2, 12.8, 12.4
    p = [
        part("box", (0, 2.35, 0), (w, 2.1, front + back - 0.4), PAINT),
        part("wedge", (0, 3.75, 8.4), (w - 0.4, 0.9, 8.6), PAINT),                 # long low bonnet
        part("box", (0, 4.5, -1.6), (w - 2.0, 1.9, 6.0), GLASS),
        part("wedge", (0, 4.5, 2.6), (w - 2.0, 1.9, 2.6), GLASS),
        part("wedge", (0, 4.5, -6.0), (w - 2.0, 1.9, 3.0), GLASS, (0, 180, 0)),
        part("box", (0, 5.5, -1.6), (w - 2.0, 0.18, 6.0), PAINT),
        part("box", (0, 3.6, -9.6), (w - 0.4, 0.5, 5.6), PAINT),                   # rear deck
        part("box", (0, 5.0, -11.2), (w - 0.6, 0.25, 1.8), TRIM),                  # wing
        part("box", (-3.6, 4.3, -11.2), (0.3, 1.2, 1.0), TRIM),
        part("box", (3.6, 4.3, -11.2), (0.3, 1.2, 1.0), TRIM),
        part("box", (0, 1.3, -12.3), (w - 2.0, 0.7, 0.5), TRIM),                   # diffuser
        part("cylinder", (-1.6, 1.6, -12.4), (0.8, 0.3, 0.8), CHROME, (90, 0, 0)),  # exhausts
        part("cylinder", (1.6, 1.6, -12.4), (0.8, 0.3, 0.8), CHROME, (90, 0, 0)),
        part("box", (-(w / 2 + 0.02), 2.6, 2.0), (0.05, 0.9, 3.0), TRIM),          # side intakes
        part("box", (w / 2 + 0.02, 2.6, 2.0), (0.05, 0.9, 3.0), TRIM),
    ]
    p += wheels((-5.0, 5.0), (8.0, -7.8), 3.8, 2.0)
    p += rear_face(w, -back, 3.0, lamp_w=2.8, lamp_h=0.55, plate_y=2.3, bumper_y=1.4)
    p += front_face(w, front, 3.0, lamp_w=2.4, lamp_h=0.5, grille=False)
    p += mirrors(w - 1.6, 4.2, 2.0)
    traffic_car("sports", "A fast yellow sports coupe; it always drives at 105.", "#f0b400", w, front, back, 5.8, p,
                {"rear_y": 3.0, "front_y": 3.0, "tail": (2.8, 0.55)}, flags={"isSpeedy": True})


def ambulance():
    w, front, back = 12.0, 15.5, 16.0
    p = [
        part("box", (0, 7.2, -3.0), (w, 11.4, 25.8), PAINT),                        # patient box
        part("box", (0, 3.6, 11.6), (w - 0.4, 4.2, 7.6), PAINT),                    # nose
        part("box", (0, 7.6, 9.6), (w - 0.6, 4.6, 3.4), PAINT),                     # cab
        part("wedge", (0, 7.6, 12.1), (w - 0.8, 4.6, 1.8), GLASS),                  # windscreen
        part("box", (0, 7.2, -3.0), (w + 0.06, 1.6, 25.86), 12),                    # red band
        part("box", (0, 5.6, -3.0), (w + 0.06, 0.5, 25.86), 13),                    # yellow band
        part("box", (0, 1.9, 0), (w + 0.1, 0.7, 28), TRIM),
        part("box", (0, 7.3, -15.93), (0.12, 10.0, 0.06), TRIM),                    # rear doors
        part("box", (-2.6, 10.0, -15.94), (3.6, 2.4, 0.06), GLASS),
        part("box", (2.6, 10.0, -15.94), (3.6, 2.4, 0.06), GLASS),
        part("box", (0, 6.2, -15.95), (1.4, 3.6, 0.05), 12),                        # red cross, rear
        part("box", (0, 6.2, -15.95), (3.6, 1.4, 0.05), 12),
        part("box", (0, 13.1, -10.5), (0.9, 0.08, 3.4), 12),                        # ... and on the roof
        part("box", (0, 13.1, -10.5), (3.4, 0.08, 0.9), 12),
        part("box", (0, 13.0, 9.2), (w - 2.4, 0.3, 1.8), TRIM),                     # light bar base
    ]
    p += wheels((-5.2, 5.2), (10.0, -10.5), 4.2, 1.8)
    p += rear_face(w, -back, 3.8, lamp_w=1.2, lamp_h=2.6, lamp_x=w / 2 - 0.9, plate_y=2.8)
    p += front_face(w, front, 3.9, lamp_w=2.2)
    p += mirrors(w, 7.2, 10.4)
    mats = car_materials("#f4f4f0") + [mat("band_red", "#cf1f1f", specular=0.6),
                                       mat("band_yellow", "#f3c517", specular=0.6)]

    # The warning lights sit on the patient box's roof, a bar at its front edge and a lamp at each rear
    # corner, so the chase camera sees them from behind and above. Dark lenses show while they are off.
    roof_y, bar_z, rear_z = 13.3, 9.2, -15.95

    def warning_light(name, x, colour, emissive):
        lens = mat("warning", colour, emissive=emissive, unlit=True)
        halo = mat("warning_glow", colour, texture=GLOW_TEX, blend="Additive", unlit=True)
        return obj(name, (x, roof_y, 0), active=False, comps=[
            renderer([lens, halo], [part("box", (0, 0, bar_z), (3.0, 0.9, 1.4), 0),
                                    part("quad", (0, 0.6, bar_z - 0.2), (9, 6, 1), 1, (90, 0, 0)),
                                    part("quad", (0, 0.1, bar_z - 0.9), (8, 5, 1), 1),
                                    part("box", (x * 0.9, -1.1, rear_z - 0.06), (1.2, 0.8, 0.12), 0),
                                    part("quad", (x * 0.9, -1.1, rear_z - 0.25), (5, 4, 1), 1)]),
            {"type": "Light", "kind": "Point", "color": r(emissive), "intensity": 2.0, "range": 45}])

    def dark_lenses(name, x, colour):
        return obj(name, (x, roof_y, 0), comps=[renderer([mat("lens", colour, specular=0.9)], [
            part("box", (0, 0, bar_z), (2.9, 0.85, 1.35), 0),
            part("box", (x * 0.9, -1.1, rear_z - 0.05), (1.15, 0.75, 0.1), 0)])])

    extra = [
        warning_light("siren_light_left", -2.0, "#ff2a22", [1.0, 0.12, 0.1]),
        warning_light("siren_light_right", 2.0, "#2f6bff", [0.2, 0.4, 1.0]),
        dark_lenses("light_bar_left", -2.0, "#8a1c18"),
        dark_lenses("light_bar_right", 2.0, "#1b2f78"),
        obj("siren", (0, 10, 9.6), comps=[{"type": "AudioSource", "clip": "sounds/siren", "loop": True}]),
    ]
    controller = {"type": "AmbulanceController", "leftSiren": "./siren_light_left",
                  "rightSiren": "./siren_light_right"}
    traffic_car("ambulance", "An ambulance: one in 22 runs with its siren and flashing lights on.", "#f4f4f0",
                w, front, back, 13.5, p, {"rear_y": 3.8, "front_y": 3.9, "tail": (1.2, 2.6), "tail_x": w / 2 - 0.9},
                flags={"isAmbulance": True}, extra_children=extra, extra_components=[controller], materials=mats)


# --- Rocket and explosions -----------------------------------------------------------------------------------

def explosion(name, comment, drop, scale, reused=False, crash=False):
    """A fireball flip-book with bursts of sparks and smoke; it removes itself when the flip-book ends,
    or, `reused`, only hides until its owner shows it again (each rocket keeps its own explosion).
    `drop` lowers the visuals below the effect's origin (the crash places it 20 above the road).
    A `crash` throws debris too, with more sparks and a heavier smoke, and rolls on down the road with the
    car's momentum (ExplosionDrift), so the player sees it until the results come up."""
    fire_mat = mat("fireball", "#ffffff", texture="effects/fireball_sheet.png", textureScale=[0.25, 0.25],
                   textureOffset=[0, 0.75], blend="Additive", unlit=True)
    sparks = {"type": "ParticleEmitter", "playOnAwake": False, "burstOnEnable": 70, "settings": {
        "maxParticles": 80, "emissionRate": 0, "lifetimeMin": 0.4, "lifetimeMax": 0.9,
        "velocityMin": [-6, 6, -6], "velocityMax": [6, 24, 14], "radialSpeedMin": 10 * scale, "radialSpeedMax": 34 * scale,
        "gravity": [0, -40, 0], "drag": 1.2, "sizeStart": 0.9 * scale, "sizeEnd": 0.2, "stretch": 0.04,
        "colorStart": [1.0, 0.82, 0.4, 1.0], "colorEnd": [1.0, 0.35, 0.05, 0.0], "blend": "Additive", "space": "Local"}}
    flames = {"type": "ParticleEmitter", "playOnAwake": False, "burstOnEnable": 26, "settings": {
        "maxParticles": 30, "emissionRate": 0, "lifetimeMin": 0.35, "lifetimeMax": 0.7,
        "radialSpeedMin": 4 * scale, "radialSpeedMax": 14 * scale, "velocityMin": [0, 2, 0], "velocityMax": [0, 8, 0],
        "drag": 2.5, "sizeStart": 6 * scale, "sizeEnd": 11 * scale, "shape": "Sphere", "shapeSize": [3 * scale, 3 * scale, 3 * scale],
        "colorStart": [1.0, 0.62, 0.18, 0.9], "colorEnd": [0.9, 0.2, 0.02, 0.0], "blend": "Additive", "space": "Local"}}
    smoke = {"type": "ParticleEmitter", "playOnAwake": False, "burstOnEnable": 22, "texture": "effects/smoke.png",
             "settings": {"maxParticles": 24, "emissionRate": 0, "lifetimeMin": 1.2, "lifetimeMax": 2.2,
                          "velocityMin": [-3, 5, -2], "velocityMax": [3, 12, 6], "radialSpeedMin": 2, "radialSpeedMax": 8 * scale,
                          "drag": 1.0, "sizeStart": 6 * scale, "sizeEnd": 18 * scale, "shape": "Sphere",
                          "shapeSize": [4 * scale, 2 * scale, 4 * scale],
                          "colorStart": [0.2, 0.19, 0.18, 0.8], "colorEnd": [0.35, 0.34, 0.33, 0.0], "space": "Local"}}
    bursts = [obj("sparks", comps=[sparks]), obj("flames", comps=[flames]), obj("smoke", comps=[smoke])]
    root = []
    if crash:
        sparks["burstOnEnable"], sparks["settings"]["maxParticles"] = 90, 100
        smoke["burstOnEnable"] = 30
        smoke["settings"].update({"maxParticles": 32, "velocityMin": [-4, 8, -2], "velocityMax": [4, 18, 6],
                                  "sizeStart": 8.5, "sizeEnd": 26, "colorStart": [0.13, 0.12, 0.12, 0.85],
                                  "colorEnd": [0.3, 0.29, 0.28, 0.0]})
        debris = {"type": "ParticleEmitter", "playOnAwake": False, "burstOnEnable": 34, "texture": "effects/debris.png",
                  "settings": {"maxParticles": 40, "emissionRate": 0, "lifetimeMin": 0.8, "lifetimeMax": 1.5,
                               "velocityMin": [-14, 14, -4], "velocityMax": [14, 34, 26], "radialSpeedMin": 6,
                               "radialSpeedMax": 22, "gravity": [0, -50, 0], "drag": 0.6, "sizeStart": 2.6,
                               "sizeEnd": 1.8, "shape": "Sphere", "shapeSize": [4, 4, 4],
                               "colorStart": [1, 1, 1, 1], "colorEnd": [0.8, 0.8, 0.8, 0.9], "space": "Local"}}
        bursts.append(obj("debris", comps=[debris]))
        root = [{"type": "ExplosionDrift"}]
    base = -drop
    doc = {"object": obj(name.split("/")[-1], comment=comment, comps=root, children=[
        obj("fireball", (0, base + 6 * scale, -1), comps=[
            renderer([fire_mat], [part("quad", (0, 0, 0), (18 * scale, 18 * scale, 1))]),
            {"type": "SpriteManager", "row": 4, "column": 4, "fps": 24, "destroyable": not reused}],
            children=bursts),
    ])}
    write(name, doc)


def rocket():
    mats = [mat("body", "#d9dde2", specular=0.9, shininess=70), mat("nose", "#c8281e", specular=0.7),
            mat("fins", "#2b2e33", specular=0.3),
            mat("flame", "#ffb347", emissive=[1.0, 0.65, 0.2], unlit=True),
            mat("glow", "#ff9a30", texture=GLOW_TEX, blend="Additive", unlit=True)]
    p = [
        part("cylinder", (0, 0, 0), (1.2, 2.4, 1.2), 0, (90, 0, 0)),
        part("cone", (0, 0, 3.0), (1.2, 1.6, 1.2), 1, (90, 0, 0)),
        part("cylinder", (0, 0, -2.3), (1.3, 0.2, 1.3), 2, (90, 0, 0)),
        part("box", (0, 0, -2.0), (3.0, 0.12, 1.2), 2),
        part("box", (0, 0, -2.0), (0.12, 3.0, 1.2), 2),
        part("cone", (0, 0, -3.1), (0.9, 1.4, 0.9), 3, (-90, 0, 0)),
        part("quad", (0, 0, -3.4), (4.5, 4.5, 1), 4),
    ]
    trail = {"type": "ParticleEmitter", "playOnAwake": True, "texture": "effects/smoke.png", "settings": {
        "maxParticles": 60, "emissionRate": 60, "lifetimeMin": 0.4, "lifetimeMax": 0.7,
        "velocityMin": [-1, -1, -6], "velocityMax": [1, 1, -2], "drag": 0.5, "sizeStart": 1.6, "sizeEnd": 5,
        "colorStart": [0.85, 0.83, 0.8, 0.55], "colorEnd": [0.8, 0.8, 0.8, 0.0], "space": "World"}}
    doc = {"object": obj("RocketPrefab", comment="The player's rocket: flies up the road, knocks out the first "
                                                 "traffic car it meets.", comps=[
        renderer(mats, p),
        {"type": "RocketMover", "explosion": "effects/rocket_explosion"},
        # Long enough that a fast rocket cannot pass a car's rear volume between two fixed steps.
        {"type": "BoxTrigger", "center": [0, 0, -6], "size": [1.6, 1.6, 20], "layer": ROCKET_LAYER,
         "mask": TRAFFIC_LAYER},
    ], children=[obj("trail", (0, 0, -3.6), comps=[trail])])}
    write("RocketPrefab", doc)


def main():
    textures()
    saloon("saloon_blue", "A dark blue family saloon.", "#1f3d6e")
    saloon("saloon_silver", "A silver saloon.", "#b9bec4")
    saloon("saloon_maroon", "A maroon saloon.", "#6b1f2a")
    saloon("taxi", "A yellow taxi with its roof sign lit.", "#f2c31b", roof_sign=True)
    hatchback()
    van()
    pickup("pickup", "A green pick-up with a toolbox in the bed.", "#3e5b3a")
    pickup("pickup_desert", "A sun-faded tan pick-up.", "#b59a6a")
    truck()
    bus()
    sports()
    ambulance()
    explosion("effects/crash_explosion", "The player's crash: a fireball with sparks, flames, smoke and flying "
              "debris, carried on down the road with the car's momentum. Created 20 above the road at the car's "
              "nose, so its visuals hang lower.", drop=20 - 4, scale=1.25, crash=True)
    explosion("effects/rocket_explosion", "A rocket's hit: a fireball with sparks and smoke at the volume it hit.",
              drop=0, scale=1.0, reused=True)
    rocket()


if __name__ == "__main__":
    main()
