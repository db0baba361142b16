#!/usr/bin/env python3
"""Writes the race's small textures (liveries, road, scenery, sky, flames) as PNGs under assets/.

Run from anywhere: python3 tools/contentgen/textures.py. Output is deterministic (seeded noise), so running it
again only rewrites identical files.
"""
import math
import os
import random
import sys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from png import Fractal, hexcol, image, mix, shade, smoothstep  # noqa: E402

from common import write_texture as out  # noqa: E402


# --- Liveries -----------------------------------------------------------------------------------------
# Each livery: a chassis texture (a base colour with a central stripe running nose to tail and a band
# low on the sides) and a front-wing texture (the wing's own colour with tips and a leading edge).
LIVERIES = [
    # base, stripe, pinstripe, wing, wing tip
    ("#d7141a", "#ffffff", "#111111", "#f4f4f4", "#d7141a"),   # 0 scarlet
    ("#0d2f7a", "#ff8a00", "#ffffff", "#ff8a00", "#0d2f7a"),   # 1 ocean and orange
    ("#141414", "#39ff14", "#39ff14", "#39ff14", "#141414"),   # 2 black and neon green
    ("#ffd200", "#111111", "#ffffff", "#111111", "#ffd200"),   # 3 sunburst yellow
    ("#c7ccd1", "#00a19b", "#0a3d62", "#00a19b", "#c7ccd1"),   # 4 silver and teal
]


def livery_chassis(n):
    base, stripe, pin, _, _ = [hexcol(c) for c in LIVERIES[n]]
    grain = Fractal(100 + n, 4, 3)

    def px(u, v, x, y):
        d = abs(u - 0.5)
        c = base
        if n == 2:  # chevrons pointing forward
            chev = (v + abs(u - 0.5) * 1.2) * 4 % 1.0
            if chev < 0.18:
                c = stripe
        elif n == 3:  # a checker band across the middle
            if 0.38 < v < 0.62 and (int(u * 8) + int(v * 8)) % 2 == 0:
                c = stripe
            elif d < 0.07:
                c = stripe
        elif n == 4:  # a diagonal sweep
            if 0.0 < (u - v * 0.8 + 0.4) % 1.0 < 0.16:
                c = stripe
        else:  # a central racing stripe with pinstripes
            if d < 0.11:
                c = stripe
            elif d < 0.14:
                c = pin
        if v > 0.86:  # a darker band low on the sides (the bottom of each face)
            c = shade(c, 0.55)
        g = 0.94 + 0.12 * grain.value(u, v)
        return shade(c, g)

    return px


def livery_wing(n):
    _, stripe, _, wing, tip = [hexcol(c) for c in LIVERIES[n]]

    def px(u, v, x, y):
        c = wing
        if u < 0.16 or u > 0.84:
            c = tip
        if v < 0.12:
            c = shade(c, 0.7)  # leading edge
        if 0.45 < v < 0.55 and 0.2 < u < 0.8:
            c = mix(c, stripe, 0.5)
        return c

    return px


# --- Road ---------------------------------------------------------------------------------------------

def asphalt(seed, base, speck):
    f = Fractal(seed, 4, 5)
    rnd = random.Random(seed)
    specks = {(rnd.randrange(128), rnd.randrange(128)) for _ in range(500)}

    def px(u, v, x, y):
        n = f.value(u, v)
        c = shade(base, 0.82 + 0.32 * n)
        if (x, y) in specks:
            c = mix(c, speck, 0.6)
        return c

    return px


def gravel(seed, base):
    f = Fractal(seed, 8, 4)

    def px(u, v, x, y):
        n = f.value(u, v)
        return shade(base, 0.7 + 0.5 * n)

    return px


def curb(u, v, x, y):
    # Red and white blocks along the road (V runs along it).
    return hexcol("#c8102e") if int(v * 4) % 2 == 0 else hexcol("#f2f2f2")


def sidewalk(u, v, x, y):
    f = sidewalk.noise
    c = shade(hexcol("#c9c4b8"), 0.9 + 0.15 * f.value(u, v))
    if (x % 64) < 2 or (y % 64) < 2:
        c = shade(c, 0.75)
    return c


sidewalk.noise = Fractal(7, 8, 3)


# --- Scenery ------------------------------------------------------------------------------------------

def grass(u, v, x, y):
    n = grass.noise.value(u, v)
    m = grass.fine.value(u, v)
    c = mix(hexcol("#3f8f2a"), hexcol("#6cbf3a"), n)
    return shade(c, 0.85 + 0.25 * m)


grass.noise = Fractal(11, 2, 4)
grass.fine = Fractal(12, 16, 2)


def sand(u, v, x, y):
    n = sand.noise.value(u, v)
    ripple = 0.5 + 0.5 * math.sin((v * 10 + n * 1.5) * 2 * math.pi)
    c = mix(hexcol("#c9955a"), hexcol("#e7bf7e"), n)
    return shade(c, 0.9 + 0.12 * ripple)


sand.noise = Fractal(21, 4, 4)


def siding(colour):
    base = hexcol(colour)

    def px(u, v, x, y):
        c = base
        if y % 16 >= 14:
            c = shade(c, 0.8)
        return shade(c, 0.96 + 0.06 * siding.noise.value(u, v))

    return px


siding.noise = Fractal(31, 8, 2)


def roof(colour):
    base = hexcol(colour)

    def px(u, v, x, y):
        row = y // 12
        off = 8 if row % 2 else 0
        c = base
        if y % 12 >= 10 or (x + off) % 16 == 0:
            c = shade(c, 0.7)
        return shade(c, 0.9 + 0.15 * roof.noise.value(u, v))

    return px


roof.noise = Fractal(41, 8, 2)


def window(u, v, x, y):
    frame = u < 0.08 or u > 0.92 or v < 0.08 or v > 0.92 or abs(u - 0.5) < 0.03 or abs(v - 0.5) < 0.03
    if frame:
        return hexcol("#f5f5f0")
    sky = mix(hexcol("#9fd2f0"), hexcol("#3c6e91"), v)
    if abs((u - v) % 0.5 - 0.15) < 0.04:
        sky = mix(sky, hexcol("#ffffff"), 0.5)  # a reflection
    return sky


def leaves(seed, dark, light):
    f = Fractal(seed, 4, 4)

    def px(u, v, x, y):
        return mix(hexcol(dark), hexcol(light), f.value(u, v) * 1.3 - 0.15)

    return px


def bark(u, v, x, y):
    n = bark.noise.value(u * 4 % 1.0, v)
    return mix(hexcol("#4a3221"), hexcol("#7a5638"), n)


bark.noise = Fractal(51, 4, 3)


def rock(u, v, x, y):
    n = rock.noise.value(u, v)
    c = mix(hexcol("#7a4b33"), hexcol("#b9835a"), n)
    if abs((v * 6 + n) % 1.0 - 0.5) < 0.04:
        c = shade(c, 0.7)  # strata
    return c


rock.noise = Fractal(61, 4, 4)


def cactus(u, v, x, y):
    rib = 0.5 + 0.5 * math.cos(u * 8 * 2 * math.pi)
    c = mix(hexcol("#2f6b3a"), hexcol("#5c9e4e"), rib)
    if rib > 0.96 and (y % 8) == 0:
        c = hexcol("#e8e0c0")  # spines
    return c


def light_pool(u, v, x, y):
    d = math.hypot(u - 0.5, v - 0.5) * 2
    a = (1 - smoothstep(0.0, 1.0, d)) ** 1.6
    return (255, 236, 190, 255 * a)


def headlight_beam(u, v, x, y):
    # A cone of light on the road, bright at the bottom (the lamp), fading ahead and to the sides.
    along = 1 - v
    half = 0.12 + 0.38 * along
    across = abs(u - 0.5) / half
    a = (1 - smoothstep(0.6, 1.0, across)) * (1 - smoothstep(0.2, 1.0, along)) * smoothstep(0.0, 0.08, along)
    return (255, 240, 200, 255 * a)


# --- Skies (backdrops behind the fog) -----------------------------------------------------------------
# Only a narrow band of sky shows over the fogged end of the road: the top half of each texture is sky,
# the far hills or mesas start at about 0.62 and melt into the fog colour at the bottom.

def suburb_skyline(c, u, v, near, far, fog, clear):
    """The suburb's far hills and tree line over the sky colour c, in two greens, melting into the fog
    down to `clear`; the same skyline by day and under rain."""
    hill = 0.66 - 0.05 * sky_day.hills.value(u, 0.5) - 0.02 * math.sin(u * 2 * math.pi * 5)
    trees = hill - 0.025 * sky_day.tree.value(u * 4 % 1.0, 0.3)
    if v > trees:
        green = mix(hexcol(near), hexcol(far), sky_day.hills.value(u * 3 % 1.0, v))
        c = mix(green, fog, smoothstep(trees, clear, v))
    return c


def sky_day(u, v, x, y):
    top, horizon, fog = hexcol("#4a9be3"), hexcol("#cde4f2"), hexcol("#d4e8f5")
    c = mix(top, horizon, smoothstep(0.0, 0.62, v))
    cl = sky_day.clouds.value(u, v * 1.3 % 1.0)
    cloud = smoothstep(0.52, 0.7, cl) * (1 - smoothstep(0.45, 0.6, v))
    c = mix(c, mix(hexcol("#ffffff"), hexcol("#dfe8f0"), smoothstep(0.62, 0.8, cl)), cloud * 0.9)
    return suburb_skyline(c, u, v, "#86ad9a", "#9fbfb4", fog, 0.9)


sky_day.clouds = Fractal(71, 4, 5)
sky_day.hills = Fractal(72, 4, 3)
sky_day.tree = Fractal(73, 32, 2)


def sky_rain(u, v, x, y):
    """The suburb under rain: a low, heavy overcast, darker above, brightening towards a grey horizon."""
    top, horizon, fog = hexcol("#5d6773"), hexcol("#a9b3bc"), hexcol("#b4bdc5")
    c = mix(top, horizon, smoothstep(0.0, 0.64, v))
    # Rolls of cloud: darker bellies over lighter gaps, stretched sideways by the wind.
    cl = sky_rain.clouds.value(u, v * 1.6 % 1.0)
    streak = sky_rain.streaks.value(u * 3 % 1.0, v * 0.5)
    c = mix(c, hexcol("#4b545f"), smoothstep(0.45, 0.75, cl) * (1 - smoothstep(0.3, 0.62, v)) * 0.75)
    c = mix(c, hexcol("#c3cbd2"), smoothstep(0.6, 0.85, streak) * smoothstep(0.25, 0.55, v) * 0.35)
    return suburb_skyline(c, u, v, "#7d8c88", "#919e9c", fog, 0.86)


sky_rain.clouds = Fractal(74, 4, 5)
sky_rain.streaks = Fractal(75, 6, 3)


def sky_night(u, v, x, y):
    top, horizon, fog = hexcol("#060b22"), hexcol("#1c2c58"), hexcol("#1f3061")
    c = mix(top, horizon, smoothstep(0.0, 0.62, v))
    rnd = sky_night.stars.get((x, y))
    if rnd and v < 0.58:
        c = mix(c, hexcol("#ffffff"), rnd * (1 - v / 0.58))
    mx, my = 0.62, 0.3
    d = math.hypot((u - mx) * 4.0, v - my)
    if d < 0.06:
        c = mix(hexcol("#f4f1dc"), hexcol("#d4cfb0"), sky_night.moon.value(u * 8 % 1, v * 8 % 1))
    elif d < 0.2:
        c = mix(c, hexcol("#6f80b4"), (1 - (d - 0.06) / 0.14) ** 2 * 0.45)
    mesa = 1.0
    for cx, w, top_v in ((0.08, 0.05, 0.62), (0.27, 0.03, 0.66), (0.43, 0.07, 0.63), (0.7, 0.04, 0.67), (0.88, 0.06, 0.61)):
        slope = 0.015
        if abs(u - cx) < w:
            mesa = min(mesa, top_v)
        elif abs(u - cx) < w + slope:
            mesa = min(mesa, top_v + (0.74 - top_v) * (abs(u - cx) - w) / slope)
    mesa = min(mesa, 0.74 - 0.01 * sky_night.moon.value(u * 6 % 1.0, 0.2))
    if v > mesa:
        c = mix(hexcol("#0d1226"), fog, smoothstep(mesa, 0.95, v))
    return c


def _stars():
    rnd = random.Random(81)
    return {(rnd.randrange(512), rnd.randrange(128)): rnd.uniform(0.4, 1.0) for _ in range(170)}


sky_night.stars = _stars()
sky_night.moon = Fractal(82, 4, 3)


# --- Effects ------------------------------------------------------------------------------------------

def flame_sheet(size=64, cols=4, rows=4):
    """A 4 x 4 flip-book of an exhaust flame: a bright core that flares, stretches backwards and fades."""
    w, h = size * cols, size * rows
    noise = Fractal(91, 4, 3)
    pix = [(0, 0, 0, 0)] * (w * h)
    frames = cols * rows
    for f in range(frames):
        fx, fy = (f % cols) * size, (f // cols) * size
        t = f / (frames - 1)
        grow = 0.35 + 0.65 * math.sin(min(t * 1.6, 1.0) * math.pi / 2)
        fade = 1 - smoothstep(0.45, 1.0, t)
        for y in range(size):
            for x in range(size):
                u, v = x / size - 0.5, y / size - 0.5
                r = math.hypot(u * 1.4, v) / (0.5 * grow)
                n = noise.value((x + f * 7) / size % 1.0, (y + f * 13) / size % 1.0)
                core = max(0.0, 1 - r - 0.25 * (n - 0.5))
                if core <= 0:
                    continue
                c = mix(hexcol("#ff3d00"), hexcol("#ffd24a"), core * 1.6)
                c = mix(c, hexcol("#ffffff"), max(0.0, core * 2 - 1.3))
                k = core * fade * 1.4
                pix[(fy + y) * w + fx + x] = (c[0] * min(k, 1), c[1] * min(k, 1), c[2] * min(k, 1), 255 * min(k, 1))
    return w, h, pix


def smoke_puff(u, v, x, y):
    d = math.hypot(u - 0.5, v - 0.5) * 2
    n = smoke_puff.noise.value(u, v)
    a = max(0.0, 1 - d) ** 1.5 * (0.6 + 0.6 * n)
    return (235, 235, 235, 255 * min(a, 1))


smoke_puff.noise = Fractal(95, 4, 3)





def main():
    for n in range(len(LIVERIES)):
        out(f"textures/cars/livery{n}_chasis.png", 64, 64, image(64, 64, livery_chassis(n)))
        out(f"textures/cars/livery{n}_fwing.png", 32, 32, image(32, 32, livery_wing(n)))
    out("textures/road/asphalt.png", 128, 128, image(128, 128, asphalt(1, hexcol("#3b3d42"), hexcol("#9a9a9a"))))
    out("textures/road/asphalt_desert.png", 128, 128, image(128, 128, asphalt(2, hexcol("#45403b"), hexcol("#b0a290"))))
    out("textures/road/gravel.png", 64, 64, image(64, 64, gravel(3, hexcol("#8c8475"))))
    out("textures/road/curb.png", 16, 64, image(16, 64, curb))
    out("textures/road/sidewalk.png", 128, 128, image(128, 128, sidewalk))
    out("textures/env/grass.png", 128, 128, image(128, 128, grass))
    out("textures/env/sand.png", 128, 128, image(128, 128, sand))
    for name, colour in (("cream", "#efe2c0"), ("blue", "#9bb8d3"), ("sage", "#b5c7a0"), ("rose", "#e6b8a8")):
        out(f"textures/env/siding_{name}.png", 64, 64, image(64, 64, siding(colour)))
    out("textures/env/roof_red.png", 64, 64, image(64, 64, roof("#a2452f")))
    out("textures/env/roof_slate.png", 64, 64, image(64, 64, roof("#4f5560")))
    out("textures/env/window.png", 32, 32, image(32, 32, window))
    out("textures/env/leaves.png", 64, 64, image(64, 64, leaves(101, "#2e6b1f", "#6fae3a")))
    out("textures/env/leaves_autumn.png", 64, 64, image(64, 64, leaves(102, "#8a4f16", "#e0a030")))
    out("textures/env/bark.png", 32, 64, image(32, 64, bark))
    out("textures/env/rock.png", 64, 64, image(64, 64, rock))
    out("textures/env/cactus.png", 32, 64, image(32, 64, cactus))
    out("textures/env/light_pool.png", 64, 64, image(64, 64, light_pool))
    out("textures/env/headlight_beam.png", 64, 64, image(64, 64, headlight_beam))
    out("textures/env/sky_day.png", 512, 128, image(512, 128, sky_day))
    out("textures/env/sky_night.png", 512, 128, image(512, 128, sky_night))
    out("textures/env/sky_rain.png", 512, 128, image(512, 128, sky_rain))
    out("textures/env/smoke_puff.png", 32, 32, image(32, 32, smoke_puff))
    w, h, pix = flame_sheet()
    out("sprites/muzzle_flash_sheet.png", w, h, pix)


if __name__ == "__main__":
    main()
