#!/usr/bin/env python3
"""Writes the front end as data: the start scene "start", the studio's logo scene "brevant", the main
menu "menu" and the garage "carselect_new" (the same dialogs around a different first screen), the
developers' frame-rate prefab "ui/developer_aids", and the menus' own pictures (the game's emblem, the
studio's mark, the studio backdrop and a few icons).

The livery and location pictures of the dialogs are rendered from the game itself by studio.py.

Run: python3 tools/contentgen/menus.py. Output is deterministic.
"""
import math
import os
import sys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from png import hexcol, mix, smoothstep  # noqa: E402

from common import write_json as write, write_texture as out_png  # noqa: E402
LIVERIES = 5

# Colours of the front end, shared with the race screen.
NAVY = "#0b1422"
PANEL = "#14213a"
PANEL_EDGE = "#2a3d63"
YELLOW = "#ffc400"
GREEN, GREEN_RIM = "#2fb05a", "#1d7a3c"
BLUE, BLUE_RIM = "#2d7ff9", "#1b55ad"
GREY, GREY_RIM = "#4a5a78", "#2c3850"
RED, RED_RIM = "#e5484d", "#9c2328"
ORANGE, ORANGE_RIM = "#f59f1b", "#a86708"
SHADOW = "#00000099"


# --- Pictures -----------------------------------------------------------------------------------------

def raster(size, fn, samples=3):
    """fn(x, y) -> rgba in 0..255 over the unit square (y up); supersampled for smooth edges."""
    w, h = size
    px = []
    for j in range(h):
        for i in range(w):
            acc = [0.0, 0.0, 0.0, 0.0]
            for sy in range(samples):
                for sx in range(samples):
                    x = (i + (sx + 0.5) / samples) / w
                    y = 1.0 - (j + (sy + 0.5) / samples) / h
                    c = fn(x, y)
                    a = c[3] / 255.0
                    acc[0] += c[0] * a
                    acc[1] += c[1] * a
                    acc[2] += c[2] * a
                    acc[3] += a
            n = samples * samples
            a = acc[3] / n
            if a > 0:
                px.append((acc[0] / acc[3], acc[1] / acc[3], acc[2] / acc[3], a * 255))
            else:
                px.append((0, 0, 0, 0))
    return px


def over(top, bottom):
    a = top[3] / 255.0
    if a <= 0:
        return bottom
    b = bottom[3] / 255.0
    oa = a + b * (1 - a)
    if oa <= 0:
        return (0, 0, 0, 0)
    return tuple((top[k] * a + bottom[k] * b * (1 - a)) / oa for k in range(3)) + (oa * 255,)


def in_poly(x, y, pts):
    inside = False
    n = len(pts)
    for k in range(n):
        x1, y1 = pts[k]
        x2, y2 = pts[(k + 1) % n]
        if (y1 > y) != (y2 > y) and x < (x2 - x1) * (y - y1) / (y2 - y1) + x1:
            inside = not inside
    return inside


def emblem():
    """The game's emblem: a shield-shaped badge with a chevron road rushing to a vanishing point, a
    yellow speed stripe and the V of the name."""
    gold, gold_dark = hexcol(YELLOW), hexcol("#c98a00")
    navy, blue = hexcol("#0f1d3a"), hexcol("#2d7ff9")
    white = hexcol("#ffffff")
    shield = [(0.5, 0.02), (0.9, 0.3), (0.92, 0.86), (0.5, 0.98), (0.08, 0.86), (0.1, 0.3)]
    inner = [(0.5, 0.09), (0.84, 0.33), (0.855, 0.82), (0.5, 0.915), (0.145, 0.82), (0.16, 0.33)]

    def fn(x, y):
        c = (0, 0, 0, 0)
        if in_poly(x, y, shield):
            c = mix(gold_dark, gold, y)
        if in_poly(x, y, inner):
            c = mix(navy, blue, smoothstep(0.1, 1.0, y) * 0.8)
            # The road: a trapezoid narrowing towards the top, with dashed centre lines.
            half = 0.05 + (0.8 - y) * 0.42
            if 0.1 < y < 0.8 and abs(x - 0.5) < half:
                c = mix(hexcol("#26324a"), hexcol("#3d4b66"), y)
                lane = (x - 0.5) / half
                for edge in (-1.0, 1.0):
                    if abs(lane - edge) < 0.06:
                        c = white
                dash = (math.sqrt(max(0.0, 0.8 - y)) * 9.0) % 1.0
                if abs(lane) < 0.05 and dash < 0.5:
                    c = gold
            # The V: two strokes meeting at the bottom, in white with a gold edge.
            for side in (-1, 1):
                x0, y0, x1, y1 = 0.5, 0.2, 0.5 + side * 0.27, 0.78
                t = ((x - x0) * (x1 - x0) + (y - y0) * (y1 - y0)) / ((x1 - x0) ** 2 + (y1 - y0) ** 2)
                if 0 <= t <= 1.05:
                    d = math.hypot(x - (x0 + t * (x1 - x0)), y - (y0 + t * (y1 - y0)))
                    width = 0.035 + 0.04 * t
                    if d < width + 0.02:
                        c = gold
                    if d < width:
                        c = white
        return c

    # 512 pixels: the desktop icons (tools/icongen) are made from this picture, up to 512 pixels.
    out_png("textures/ui/logo_emblem.png", 512, 512, raster((512, 512), fn))


def studio_mark():
    """The studio's mark: a faceted gem in three tones."""
    tones = [hexcol("#7de3ff"), hexcol("#2fa4e7"), hexcol("#1b5fb8"), hexcol("#0e3a7a")]
    top = [(0.2, 0.62), (0.35, 0.82), (0.65, 0.82), (0.8, 0.62)]

    def fn(x, y):
        if in_poly(x, y, top):
            if x < 0.42:
                return tones[0]
            if x < 0.58:
                return tones[1]
            return tones[0]
        if in_poly(x, y, [(0.2, 0.62), (0.8, 0.62), (0.5, 0.14)]):
            if x < 0.5 - (0.62 - y) * 0.3:
                return tones[1]
            if x > 0.5 + (0.62 - y) * 0.3:
                return tones[3]
            return tones[2]
        return (0, 0, 0, 0)

    out_png("textures/ui/studio_mark.png", 192, 192, raster((192, 192), fn))


def backdrop():
    """The menu studio's back wall: a deep blue gradient with soft light beams and a floor glow."""
    w, h = 256, 128
    px = []
    for j in range(h):
        for i in range(w):
            x, y = i / (w - 1), 1 - j / (h - 1)
            c = mix(hexcol("#05070f"), hexcol("#17244a"), smoothstep(0.0, 0.9, y))
            glow = math.exp(-((x - 0.5) ** 2) / 0.08 - ((y - 0.35) ** 2) / 0.05)
            c = mix(c, hexcol("#3a5fbf"), glow * 0.55)
            for bx in (0.2, 0.5, 0.8):
                beam = math.exp(-((x - bx - (y - 1) * 0.15) ** 2) / 0.002) * smoothstep(0.2, 1.0, y)
                c = mix(c, hexcol("#6f8fe6"), beam * 0.25)
            px.append(c)
    out_png("textures/env/studio_backdrop.png", w, h, px)


def icon(rel, fn, size=96):
    out_png(rel, size, size, raster((size, size), fn))


def icons():
    white = hexcol("#ffffff")

    def seg(x, y, ax, ay, bx, by, r):
        t = ((x - ax) * (bx - ax) + (y - ay) * (by - ay)) / ((bx - ax) ** 2 + (by - ay) ** 2)
        t = max(0.0, min(1.0, t))
        return math.hypot(x - (ax + t * (bx - ax)), y - (ay + t * (by - ay))) < r

    def lock(x, y):
        body = 0.2 < x < 0.8 and 0.12 < y < 0.56
        ring = 0.17 < math.hypot(x - 0.5, y - 0.56) < 0.26 and y > 0.56
        legs = (0.24 < x < 0.33 or 0.67 < x < 0.76) and 0.5 < y < 0.6
        hole = math.hypot(x - 0.5, y - 0.38) < 0.07 or (abs(x - 0.5) < 0.03 and 0.22 < y < 0.38)
        return white if (body or ring or legs) and not hole else (0, 0, 0, 0)

    def close(x, y):
        return white if seg(x, y, 0.22, 0.22, 0.78, 0.78, 0.085) or seg(x, y, 0.22, 0.78, 0.78, 0.22, 0.085) \
            else (0, 0, 0, 0)

    def power(x, y):
        r = math.hypot(x - 0.5, y - 0.46)
        ang = math.degrees(math.atan2(x - 0.5, y - 0.46))
        ring = 0.24 < r < 0.33 and abs(ang) > 35
        stem = seg(x, y, 0.5, 0.5, 0.5, 0.86, 0.05)
        return white if ring or stem else (0, 0, 0, 0)

    def user(x, y):
        head = math.hypot(x - 0.5, y - 0.66) < 0.17
        body = math.hypot((x - 0.5) / 1.25, y - 0.16) < 0.3 and y > 0.14
        return white if head or body else (0, 0, 0, 0)

    def grid(x, y):
        for cx in (0.3, 0.7):
            for cy in (0.3, 0.7):
                if abs(x - cx) < 0.15 and abs(y - cy) < 0.15:
                    return white
        return (0, 0, 0, 0)

    def doc(x, y):
        page = 0.24 < x < 0.76 and 0.12 < y < 0.88 and not (x > 0.6 and y > 0.72 and (x - 0.6) > (0.88 - y) * -1 + 0.16)
        lines = any(abs(y - ly) < 0.025 and 0.32 < x < 0.68 for ly in (0.3, 0.42, 0.54, 0.66))
        return white if page and not lines else (0, 0, 0, 0)

    def replay(x, y):
        # A play mark inside an arrow going round: the race again from its start.
        r = math.hypot(x - 0.5, y - 0.5)
        ang = math.degrees(math.atan2(y - 0.5, x - 0.5))  # 0 at the right, counter-clockwise
        ring = 0.3 < r < 0.39 and not (60 < ang < 115)
        head = in_poly(x, y, [(0.36, 0.93), (0.56, 0.81), (0.34, 0.69)])
        play = in_poly(x, y, [(0.42, 0.36), (0.42, 0.64), (0.65, 0.5)])
        return white if ring or head or play else (0, 0, 0, 0)

    for name, fn in (("lock", lock), ("close", close), ("power", power), ("user", user), ("grid", grid),
                     ("document", doc), ("replay", replay)):
        icon("textures/ui/icon_%s.png" % name, fn)


def cross_fallback():
    """The exit dialog's picture when there is nothing to promote: the studio's mark over its colours."""
    def fn(x, y):
        c = mix(hexcol("#0e3a7a"), hexcol("#2fa4e7"), smoothstep(0.0, 1.0, y * 0.7 + x * 0.3))
        stripe = (x * 3 + y * 2) % 1.0
        if stripe < 0.08:
            c = mix(c, hexcol("#7de3ff"), 0.35)
        return c
    out_png("textures/ui/cross_fallback.png", 240, 150, raster((240, 150), fn, samples=1))


# --- UI building blocks -------------------------------------------------------------------------------

def node(name, pos=None, comps=None, children=None, active=None):
    o = {"name": name}
    if active is not None:
        o["active"] = active
    if pos is not None and any(pos):
        o["position"] = [pos[0], pos[1], 0]
    if comps:
        o["components"] = comps
    if children:
        o["children"] = children
    return o


def sprite(w, h, color, depth, texture=None, shape="Rounded", radius=None, **kw):
    s = {"type": "UISprite", "width": w, "height": h, "color": color, "depth": depth}
    if texture:
        s["texture"] = texture
    else:
        s["shape"] = shape
        if shape == "Rounded":
            s["cornerRadius"] = radius if radius is not None else min(w, h) * 0.22
    s.update(kw)
    return s


def label(w, h, size, depth, key=None, text=None, color="#ffffff", bold=True, wrap=False, shadow=True, **kw):
    l = {"type": "UILabel", "width": w, "height": h, "fontSize": size, "color": color, "depth": depth,
         "bold": bold}
    if key:
        l["key"] = key
    if text is not None:
        l["text"] = text
    if shadow:
        l["shadowOffset"] = [0, -2]
        l["shadowColor"] = SHADOW
    l["maxWidth"] = w if wrap else w
    l.update(kw)
    return l


# Groups laid out for a 16:9 screen: on a narrower one they shrink about their corner, so the logo and
# the services buttons never meet in the middle of a 4:3 screen.
WIDE = 1.7778


def anchor(side, offset=(0, 0), stretch=None, shrink_below=None):
    a = {"type": "UIAnchor", "side": side, "offset": list(offset)}
    if stretch:
        a["stretch"] = stretch
    if shrink_below:
        a["shrinkBelowAspect"] = shrink_below
    return a


def click(target, op):
    return [{"target": target, "operation": op}]


def button(name, pos, w, h, color, rim, depth, target, op, key=None, icon_tex=None, font=None,
           extra=None, anchor_to=None, children=None, icon_size=None):
    """A raised button: face, darker rim below it, optional icon on the left and a label."""
    comps = [sprite(w, h, color, depth + 1), {"type": "UIButton", "pressScale": 0.93,
                                               "onClick": click(target, op)}]
    if anchor_to:
        comps.append(anchor_to)
    kids = [node(name + "_Rim", (0, -6), [sprite(w, h, rim, depth)])]
    font = font or round(min(h * 0.4, 40))
    if icon_tex and key:
        comps.append({"type": "UIMirror"})  # the icon stands after the label in Arabic
        isz = icon_size or round(h * 0.5)
        kids.append(node(name + "_Icon", (-w / 2 + isz / 2 + 22, 0),
                         [sprite(isz, isz, "#ffffff", depth + 2, texture=icon_tex)]))
        lw = w - isz - 52
        kids.append(node(name + "_Label", (isz / 2 + 8, 0),
                         [label(lw, h, font, depth + 2, key=key, maxWidth=lw)]))
    elif icon_tex:
        isz = icon_size or round(h * 0.56)
        kids.append(node(name + "_Icon", None, [sprite(isz, isz, "#ffffff", depth + 2, texture=icon_tex)]))
    elif key:
        kids.append(node(name + "_Label", None, [label(w - 24, h, font, depth + 2, key=key, maxWidth=w - 24)]))
    if children:
        kids += children
    o = node(name, pos, comps, kids)
    if extra:
        o.update(extra)
    return o


def round_button(name, pos, size, color, rim, depth, target, op, icon_tex, anchor_to=None):
    comps = [sprite(size, size, color, depth + 1, shape="Circle"),
             {"type": "UIButton", "pressScale": 0.9, "onClick": click(target, op)}]
    if anchor_to:
        comps.append(anchor_to)
    return node(name, pos, comps, [
        node(name + "_Rim", (0, -5), [sprite(size, size, rim, depth, shape="Circle")]),
        node(name + "_Icon", None, [sprite(size * 0.56, size * 0.56, "#ffffff", depth + 2, texture=icon_tex)]),
    ])


def dim(name, depth, alpha="d9"):
    """A full-screen dark cover that takes every touch below a dialog."""
    return node(name, None, [sprite(100, 100, "#05080f" + alpha, depth, shape="Rect"),
                             anchor("Center", stretch="Both"), {"type": "UITouchBlocker"}])


def card(name, pos, w, h, depth, children=None, color=PANEL, edge=PANEL_EDGE):
    return node(name, pos, [sprite(w, h, color, depth, radius=28)],
                [node(name + "_Edge", None, [sprite(w + 8, h + 8, edge, depth - 1, radius=32)])] + (children or []))


def dialog(name, depth, children, alpha="d9"):
    """A dialog panel: hidden and transparent until MManager fades it in."""
    # Rows of cards and buttons run from the right in Arabic.
    return node(name, None, [{"type": "UIPanel", "alpha": 0}, {"type": "UIMirror"}],
                [dim(name + "_Dim", depth, alpha)] + children, active=False)


def title(name, pos, key, depth, size=52, w=900):
    return node(name, pos, [label(w, size * 1.5, size, depth, key=key, color=YELLOW,
                                  shadowOffset=[0, -3])])


# --- The menu scenes ----------------------------------------------------------------------------------

UI = "MenuUI"
MM = "MManager"


def livery_textures():
    return {"chasisTextures": ["textures/cars/livery%d_chasis.png" % n for n in range(LIVERIES)],
            "wingTextures": ["textures/cars/livery%d_fwing.png" % n for n in range(LIVERIES)]}


def look_euler(pos, target):
    dx, dy, dz = (target[k] - pos[k] for k in range(3))
    d = math.sqrt(dx * dx + dy * dy + dz * dz)
    yaw = math.degrees(math.atan2(dx, dz))
    pitch = math.degrees(math.asin(-dy / d))
    return [round(pitch, 3), round(yaw, 3), 0]


def studio_world(car_offset, distance, height=13.0, yaw=-32.0):
    """The 3D garage behind the menus: the turning car on a lit turntable before a back wall. The camera
    looks past the car by `car_offset` units (positive: the car sits right of the screen's centre)."""
    target = (0.0, 3.5, 0.0)
    rad = math.radians(yaw)
    cam = (target[0] + math.sin(rad) * distance, height, target[2] - math.cos(rad) * distance)
    # Aim to the left of the car by the offset, across the line of sight.
    right = (math.cos(rad), 0.0, math.sin(rad))
    aim = (target[0] - right[0] * car_offset, target[1], target[2] - right[2] * car_offset)
    floor_mats = [{"name": "floor", "color": "#080c18", "specular": 0.35, "shininess": 24},
                  {"name": "ring", "color": "#2d7ff9", "emissive": [0.18, 0.5, 1.0], "unlit": True},
                  {"name": "table", "color": "#1c2640", "specular": 0.7, "shininess": 64}]
    return [
        {"name": "Main Camera", "tag": "MainCamera", "position": [round(v, 3) for v in cam],
         "rotation": look_euler(cam, aim),
         "components": [{"type": "Camera", "fieldOfView": 30, "nearPlane": 1, "farPlane": 600}]},
        {"name": "RenderSettings", "components": [{"type": "RenderSettings", "skyColor": [0.02, 0.03, 0.06],
                                                   "ambientColor": [0.42, 0.45, 0.55], "fog": False}]},
        {"name": "Sun", "rotation": [40, -50, 0], "components": [
            {"type": "Light", "kind": "Directional", "color": [1.0, 0.97, 0.92], "intensity": 1.05}]},
        {"name": "Rim_Light", "position": [30, 20, 30], "components": [
            {"type": "Light", "kind": "Point", "color": [0.45, 0.65, 1.0], "intensity": 1.6, "range": 80}]},
        {"name": "Fill_Light", "position": [-30, 12, -25], "components": [
            {"type": "Light", "kind": "Point", "color": [1.0, 0.8, 0.55], "intensity": 0.8, "range": 70}]},
        {"name": "Studio_Floor", "components": [{"type": "MeshRenderer", "materials": floor_mats, "parts": [
            {"mesh": "box", "position": [0, -0.6, 0], "scale": [400, 1, 400], "material": 0},
            {"mesh": "cylinder", "position": [0, -0.05, 0], "scale": [50, 0.1, 50], "material": 1},
            {"mesh": "cylinder", "position": [0, 0.0, 0], "scale": [48, 0.2, 48], "material": 2}]}]},
        {"name": "Studio_Wall", "position": [round(-math.sin(rad) * 160, 3), 40, round(math.cos(rad) * 160, 3)],
         "rotation": [0, round(-yaw, 3), 0],
         "components": [{"type": "MeshRenderer", "materials": [
             {"name": "wall", "color": "#ffffff", "texture": "textures/env/studio_backdrop.png", "unlit": True,
              "fog": False}],
             "parts": [{"mesh": "box", "scale": [520, 130, 1], "material": 0}]}]},
        {"name": "Turntable", "components": [dict({"type": "CarPreview", "turnSpeed": 22}, **livery_textures())]},
    ]


def sound_manager():
    return {"name": "SoundManager", "prefab": "audio/menu_sound_manager"}


def developer_aids():
    return {"name": "DeveloperAids", "prefab": "ui/developer_aids"}


def agreement_panel():
    base = 400
    return node("Agreement_Panel", None, None, [
        dim("Agreement_Dim", base, "e6"),
        card("Agreement_Card", (0, 0), 820, 520, base + 2, [
            node("Agreement_Emblem", (0, 200), [sprite(96, 96, "#ffffff", base + 4, texture="textures/ui/logo_emblem.png")]),
            title("Agreement_Title", (0, 120), "label_agreement_title", base + 4, size=44, w=760),
            node("Agreement_Text", (0, 20), [label(740, 130, 28, base + 4, key="label_agreement_text",
                                                   bold=False, wrap=True)]),
            button("Button_Terms", (-190, -95), 340, 72, GREY, GREY_RIM, base + 4, MM, "termsOfServicePressed",
                   key="label_terms_of_service", icon_tex="textures/ui/icon_document.png", font=24),
            button("Button_Privacy", (190, -95), 340, 72, GREY, GREY_RIM, base + 4, MM, "privacyPolicyPressed",
                   key="label_privacy_policy", icon_tex="textures/ui/icon_document.png", font=24),
            button("Button_Agree", (0, -195), 420, 96, GREEN, GREEN_RIM, base + 4, MM, "AgreeStartPressed",
                   key="label_agree", icon_tex="textures/ui/icon_check.png", font=38),
        ]),
    ], active=False)


def exit_dialog():
    base = 500
    return dialog("Dialog_Exit", base, [
        card("Exit_Card", (0, 0), 760, 520, base + 2, [
            node("Exit_Question", (0, 200), [label(700, 70, 38, base + 4, key="label_quit_question", wrap=True)]),
            node("Exit_Promo_Caption", (0, 140), [label(600, 40, 24, base + 4, key="label_try_our_games",
                                                        color="#9fb3d9", bold=False)]),
            node("Exit_Ad_1", (0, 10), [sprite(320, 200, "#ffffff", base + 5, texture="textures/ui/cross_fallback.png"),
                                        {"type": "UIButton", "pressScale": 0.96,
                                         "onClick": click(MM, "exitCross1Pressed")}],
                 [node("Exit_Ad_1_Frame", None, [sprite(332, 212, "#ffffff", base + 4, radius=14)]),
                  node("Exit_Ad_1_Mark", (0, 8), [sprite(110, 110, "#ffffff", base + 6,
                                                         texture="textures/ui/studio_mark.png")]),
                  node("Exit_Ad_1_Label", (0, -72), [label(300, 40, 24, base + 6, key="label_more_games")])]),
            node("Exit_Ad_2", (175, 10), [sprite(320, 200, "#ffffff", base + 5,
                                                 texture="textures/ui/cross_fallback.png"),
                                          {"type": "UIButton", "pressScale": 0.96,
                                           "onClick": click(MM, "exitCross2Pressed")}],
                 [node("Exit_Ad_2_Frame", None, [sprite(332, 212, "#ffffff", base + 4, radius=14)])],
                 active=False),
            button("Button_Exit_No", (-170, -185), 300, 96, GREEN, GREEN_RIM, base + 4, MM, "exitNoPressed",
                   key="label_no", font=38),
            button("Button_Exit_Yes", (170, -185), 300, 96, RED, RED_RIM, base + 4, MM, "exitYesPressed",
                   key="label_yes", icon_tex="textures/ui/icon_power.png", font=38),
        ]),
    ])


def cross_dialog():
    base = 300
    return dialog("Dialog_Cross_Main", base, [
        node("Cross_Ad", (0, 10), [sprite(880, 500, "#ffffff", base + 3, texture="textures/ui/cross_fallback.png"),
                                   {"type": "UIButton", "pressScale": 0.97, "onClick": click(MM, "CrossMainPressed")}],
             [node("Cross_Ad_Frame", None, [sprite(896, 516, "#ffffff", base + 2, radius=18)])]),
        round_button("Button_Cross_Close", (440, 250), 84, RED, RED_RIM, base + 6, MM, "CrossMainClosePressed",
                     "textures/ui/icon_close.png"),
    ])


def toggle(name, pos, path, target, op, depth, size=64, value=True):
    """An on/off switch: a navy box with a tick that shows while it is on."""
    return node(name, pos, [sprite(size, size, NAVY, depth, radius=14),
                            {"type": "UIToggle", "value": value, "checkmark": "%s/%s/%s_Check" % (path, name, name),
                             "onValueChanged": click(target, op)}],
                [node(name + "_Check", None, [sprite(size * 0.75, size * 0.75, GREEN, depth + 1,
                                                     texture="textures/ui/icon_check.png")])])


def comfort_rows(path, base, top, step, label_x, label_w, control_x, font):
    """The comfort settings (ComfortOptionsPanel): camera shake, colour-safe race screen, larger race
    text, battery saver. `path` is the panel object's path; rows go down from `top`."""
    rows = [node("Label_Camera_Shake", (label_x, top), [label(label_w, 50, font, base + 5, key="label_camera_shake",
                                                             alignment="Left", pivot=[0, 0.5], maxWidth=label_w)]),
            button("Button_Camera_Shake", (control_x, top), 260, 60, BLUE, BLUE_RIM, base + 4, path,
                   "CameraShakePressed", children=[node("Label_Shake_Value", None, [
                       label(240, 60, font - 4, base + 7, key="label_shake_full", maxWidth=240)])])]
    for i, (name, key, op) in enumerate((("Colour_Safe", "label_colour_safe_hud", "ColourSafeToggleChanged"),
                                         ("Large_Text", "label_large_hud_text", "LargeTextToggleChanged"),
                                         ("Battery_Saver", "label_battery_saver", "BatterySaverToggleChanged"))):
        y = top - step * (i + 1)
        rows.append(node("Label_" + name, (label_x, y), [label(label_w + 160, 50, font, base + 5, key=key,
                                                               alignment="Left", pivot=[0, 0.5],
                                                               maxWidth=label_w + 160)]))
        rows.append(toggle("Toggle_" + name, (control_x + 98, y), path, path, op, base + 5, size=56, value=False))
    return rows


def options_dialog():
    base = 200
    s = "%s/Dialog_Options/Options_Card/OptionsSliderManager" % UI
    c = "%s/Dialog_Options/Options_Card/ComfortOptionsPanel" % UI

    def row(name, y, key, toggle_op, slider_op):
        return [
            node("Label_" + name, (-300, y), [label(200, 50, 32, base + 5, key=key, alignment="Left",
                                                    pivot=[0, 0.5], maxWidth=200)]),
            toggle("Toggle_" + name, (-60, y), s, s, toggle_op, base + 5, size=56),
            node("Slider_" + name, (160, y), [sprite(300, 26, NAVY, base + 5, radius=13),
                                              {"type": "UISlider", "value": 1,
                                               "foreground": "%s/Slider_%s/Slider_%s_Foreground" % (s, name, name),
                                               "thumb": "%s/Slider_%s/Slider_%s_Thumb" % (s, name, name),
                                               "onValueChanged": click(s, slider_op)}],
                 [node("Slider_%s_Foreground" % name, None, [sprite(300, 26, YELLOW, base + 6, radius=13)]),
                  node("Slider_%s_Thumb" % name, None, [sprite(52, 52, "#ffffff", base + 7, shape="Circle")],
                       [node("Slider_%s_Thumb_Dot" % name, None, [sprite(20, 20, YELLOW, base + 8, shape="Circle")])])]),
        ]

    # The usage-statistics switch: AnalyticsToggle keeps it and the platform's analytics in step.
    usage = "%s/Dialog_Options/Options_Card/Toggle_Usage" % UI
    return dialog("Dialog_Options", base, [
        card("Options_Card", (0, 0), 760, 730, base + 2, [
            node("Options_Icon", (-180, 315), [sprite(56, 56, "#ffffff", base + 4, texture="textures/ui/icon_gear.png")]),
            title("Options_Title", (0, 315), "label_options", base + 4, size=46, w=290),
            node("OptionsSliderManager", None, [{"type": "OptionsSliderManager"}],
                 row("Sound", 242, "label_sound", "SfxToggleChanged", "SoundSliderChanged") +
                 row("Music", 172, "label_music", "MusicToggleChanged", "MusicSliderChanged")),
            node("Options_Rule", (0, 130), [sprite(640, 3, PANEL_EDGE, base + 4, shape="Rect")]),
            node("ComfortOptionsPanel", None, [{"type": "ComfortOptionsPanel"}],
                 comfort_rows(c, base, 88, 66, -300, 330, 180, 30)),
            node("Label_Usage", (-300, -176), [label(490, 50, 30, base + 5, key="label_usage_statistics",
                                                     alignment="Left", pivot=[0, 0.5], maxWidth=490)]),
            node("Toggle_Usage", (278, -176), [sprite(56, 56, NAVY, base + 5, radius=14),
                                               {"type": "UIToggle", "value": True,
                                                "checkmark": usage + "/Toggle_Usage_Check"},
                                               {"type": "AnalyticsToggle"}],
                 [node("Toggle_Usage_Check", None, [sprite(42, 42, GREEN, base + 6,
                                                           texture="textures/ui/icon_check.png")])]),
            button("Button_Options_OK", (0, -290), 300, 86, GREEN, GREEN_RIM, base + 4, MM, "optionsBackPressed",
                   key="label_ok", icon_tex="textures/ui/icon_check.png", font=36),
        ]),
    ])


def cars_dialog():
    base = 100
    w, h, gap = 184, 300, 14
    cards = []
    for n in range(LIVERIES):
        x = (n - 2) * (w + gap)
        kids = [
            node("Car_%d_Picture" % n, (0, 38), [sprite(w - 16, 138, "#ffffff", base + 5,
                                                       texture="textures/ui/livery%d.png" % n, shape="Rect")]),
            node("Car_%d_Number" % n, (-w / 2 + 24, h / 2 - 26), [
                sprite(36, 36, YELLOW, base + 6, shape="Circle")],
                [node("Car_%d_Number_Text" % n, None, [label(36, 36, 22, base + 7, text=str(n + 1),
                                                              color=NAVY, shadow=False)])]),
            node("Car_%d_Select" % n, (0, -96), [sprite(w - 28, 64, GREEN, base + 5, radius=16)],
                 [node("Car_%d_Select_Label" % n, None, [label(w - 40, 64, 26, base + 6, key="label_select",
                                                              maxWidth=w - 40)])]),
        ]
        if n > 0:
            # The whole locked card asks for the video; the orange button shows it, and its tint.
            button_path = "%s/Dialog_Cars/Car_%d/Watch_Car_%d/Watch_Car_%d_Button" % (UI, n, n, n)
            watch = node("Watch_Car_%d" % n, None, [
                {"type": "UIWidget", "width": w, "height": h, "depth": base + 8},
                {"type": "UIButton", "pressScale": 0.96, "tintTarget": button_path,
                 "onClick": click(MM, "watchVideoForCar%dPressed" % n)},
            ], [
                node("Watch_Car_%d_Shade" % n, (0, 38), [sprite(w - 16, 138, "#05080fb0", base + 8, shape="Rect")]),
                node("Watch_Car_%d_Lock" % n, (0, 48), [sprite(56, 56, "#ffffff", base + 9,
                                                              texture="textures/ui/icon_lock.png")]),
                node("Watch_Car_%d_Locked" % n, (0, 0), [label(w - 24, 34, 22, base + 9, key="label_locked")]),
                node("Watch_Car_%d_Backing" % n, (0, -96), [sprite(w - 20, 72, PANEL, base + 8, radius=18)]),
                node("Watch_Car_%d_Button" % n, (0, -96), [sprite(w - 28, 64, ORANGE, base + 9, radius=16)],
                     [node("Watch_Car_%d_Icon" % n, (-(w - 28) / 2 + 22, 0),
                           [sprite(28, 28, "#ffffff", base + 10, texture="textures/ui/icon_video.png")]),
                      node("Watch_Car_%d_Label" % n, (20, 0), [label(w - 84, 64, 20, base + 10,
                                                                     key="label_watch_video", maxWidth=w - 84)])]),
            ])
            kids.append(watch)
        cards.append(node("Car_%d" % n, (x, -20), [
            sprite(w, h, PANEL, base + 3, radius=24),
            {"type": "UIButton", "pressScale": 0.95, "onClick": click(MM, "car%dPressed" % n)}],
            [node("Car_%d_Edge" % n, None, [sprite(w + 8, h + 8, PANEL_EDGE, base + 2, radius=28)])] + kids))
    return dialog("Dialog_Cars", base, [
        title("Cars_Title", (0, 250), "label_choose_car", base + 4),
        node("Cars_Hint", (0, 196), [label(900, 40, 26, base + 4, key="label_unlock_by_video", color="#9fb3d9",
                                           bold=False)]),
        round_button("Button_Cars_Close", (0, 0), 84, RED, RED_RIM, base + 6, MM, "carsClosePressed",
                     "textures/ui/icon_close.png", anchor_to=anchor("TopRight", (-70, -70))),
    ] + cards)


def levels_dialog():
    base = 100
    w, h = 440, 400

    def level(name, x, op, key, picture, color, rim):
        return node(name, (x, -30), [sprite(w, h, PANEL, base + 3, radius=28),
                                     {"type": "UIButton", "pressScale": 0.95, "onClick": click(MM, op)}], [
            node(name + "_Edge", None, [sprite(w + 8, h + 8, PANEL_EDGE, base + 2, radius=32)]),
            node(name + "_Picture", (0, 52), [sprite(w - 24, 250, "#ffffff", base + 5, texture=picture,
                                                     shape="Rect")]),
            node(name + "_Go", (0, -136), [sprite(w - 40, 84, color, base + 5, radius=20)],
                 [node(name + "_Go_Rim", (0, -6), [sprite(w - 40, 84, rim, base + 4, radius=20)]),
                  node(name + "_Go_Icon", (-(w - 40) / 2 + 44, 0), [sprite(46, 46, "#ffffff", base + 6,
                                                                         texture="textures/ui/icon_play.png")]),
                  node(name + "_Go_Label", (24, 0), [label(w - 150, 84, 38, base + 6, key=key,
                                                           maxWidth=w - 150)])]),
        ])

    return dialog("Dialog_Levels", base, [
        title("Levels_Title", (0, 250), "label_choose_location", base + 4),
        level("Level_1", -240, "level1Pressed", "label_suburb", "textures/ui/location_suburb.png", GREEN, GREEN_RIM),
        level("Level_2", 240, "level2Pressed", "label_desert", "textures/ui/location_desert.png", ORANGE, ORANGE_RIM),
        round_button("Button_Levels_Close", (0, 0), 84, RED, RED_RIM, base + 6, MM, "levelClosePressed",
                     "textures/ui/icon_close.png", anchor_to=anchor("TopRight", (-70, -70))),
    ])


def logo(pos, scale=1.0, anchor_to=None, depth=10):
    """The game's logo: the emblem beside the name and its line."""
    comps = [{"type": "UIWidget", "width": 1, "height": 1}]
    if anchor_to:
        comps.append(anchor_to)
    e = 150 * scale
    return node("Logo", pos, comps, [
        node("Logo_Emblem", (-226 * scale, -4 * scale), [sprite(e, e, "#ffffff", depth, texture="textures/ui/logo_emblem.png")]),
        node("Logo_Name", (60 * scale, 18 * scale), [label(400 * scale, 100 * scale, 78 * scale, depth + 1,
                                                           text="VORLANA", color=YELLOW, outline=3 * scale,
                                                           outlineColor="#7a4d00", shadowOffset=[0, -5 * scale])]),
        node("Logo_Tagline", (60 * scale, -42 * scale), [label(400 * scale, 40 * scale, 26 * scale, depth + 1,
                                                               key="label_tagline", color="#dfe7ff", bold=False)]),
    ])


def services_panel():
    """The game-services buttons, top right."""
    depth = 20
    return node("Panel_GPGS", None, [{"type": "UIWidget", "width": 1, "height": 1},
                                     anchor("TopRight", (-70, -70), shrink_below=WIDE)], [
        round_button("Button_Achievements", (0, 0), 88, ORANGE, ORANGE_RIM, depth, MM, "trophiesPressed",
                     "textures/ui/icon_trophy.png"),
        round_button("Button_Leaderboard", (-108, 0), 88, BLUE, BLUE_RIM, depth, MM, "scoresPressed",
                     "textures/ui/icon_star.png"),
        node("Sign", (-300, 0), None, [
            button("Button_Sign_In", (-20, 0), 290, 80, GREEN, GREEN_RIM, depth, MM, "googleSignInPressed",
                   key="label_sign_in", icon_tex="textures/ui/icon_user.png", font=28),
            button("Button_Sign_Out", (-20, 0), 290, 80, GREY, GREY_RIM, depth, MM, "googleSignOutPressed",
                   key="label_sign_out", icon_tex="textures/ui/icon_user.png", font=28, extra={"active": False}),
        ]),
    ])


def manager(garage):
    d = "%s/" % UI
    w = "%sDialog_Cars/Car_%d/Watch_Car_%d"
    return {"name": MM, "components": [{
        "type": "MManager",
        "garage": garage,
        "confirmExitDialog": d + "Dialog_Exit",
        "optionsDialog": d + "Dialog_Options",
        "levelsDialog": d + "Dialog_Levels",
        "carsDialog": d + "Dialog_Cars",
        "crossMainDialog": d + "Dialog_Cross_Main",
        "agreementPanel": d + "Agreement_Panel",
        "crossAd": d + "Dialog_Cross_Main/Cross_Ad",
        "exitAd1": d + "Dialog_Exit/Exit_Card/Exit_Ad_1",
        "exitAd2": d + "Dialog_Exit/Exit_Card/Exit_Ad_2",
        "googleSignInButton": d + "Main/Panel_GPGS/Sign/Button_Sign_In",
        "googleSignOutButton": d + "Main/Panel_GPGS/Sign/Button_Sign_Out",
        "gpgsPanel": d + "Main/Panel_GPGS",
        "soundSlider": d + "Dialog_Options/Options_Card/OptionsSliderManager/Slider_Sound",
        "musicSlider": d + "Dialog_Options/Options_Card/OptionsSliderManager/Slider_Music",
        "watchCar1Button": w % (d, 1, 1),
        "watchCar2Button": w % (d, 2, 2),
        "watchCar3Button": w % (d, 3, 3),
        "watchCar4Button": w % (d, 4, 4),
    }]}


def main_screen():
    """The main menu's own buttons: logo and Play on the left, the car turning on the right."""
    depth = 10
    left = anchor("Left", (300, 0))
    return node("Main", None, None, [
        logo((0, 0), 1.0, anchor("TopLeft", (300, -110), shrink_below=WIDE), depth),
        node("Main_Buttons", None, [{"type": "UIWidget", "width": 1, "height": 1}, left], [
            button("Button_Play", (0, 10), 420, 120, GREEN, GREEN_RIM, depth, MM, "playPressed",
                   key="label_play", icon_tex="textures/ui/icon_play.png", font=50, icon_size=64),
            button("Button_Options", (0, -118), 420, 88, BLUE, BLUE_RIM, depth, MM, "optionsPressed",
                   key="label_options", icon_tex="textures/ui/icon_gear.png", font=32),
            button("Button_More_Games", (0, -224), 420, 88, GREY, GREY_RIM, depth, MM, "moreAppsPressed",
                   key="label_more_games", icon_tex="textures/ui/icon_grid.png", font=32),
        ]),
        services_panel(),
        round_button("Button_Exit", (0, 0), 80, RED, RED_RIM, depth, MM, "exitPressed",
                     "textures/ui/icon_power.png", anchor_to=anchor("BottomRight", (-66, 66))),
        node("Legal", None, [{"type": "UIWidget", "width": 1, "height": 1}, anchor("Bottom", (0, 34))], [
            node("Link_Terms", (-150, 0), [label(280, 40, 22, depth, key="label_terms_of_service",
                                                 color="#9fb3d9", bold=False),
                                           {"type": "UIButton", "pressScale": 0.95,
                                            "onClick": click(MM, "termsOfServicePressed")}]),
            node("Link_Privacy", (150, 0), [label(280, 40, 22, depth, key="label_privacy_policy",
                                                  color="#9fb3d9", bold=False),
                                            {"type": "UIButton", "pressScale": 0.95,
                                             "onClick": click(MM, "privacyPolicyPressed")}]),
        ]),
    ])


def garage_screen():
    """The garage's first screen: the car in the middle, the way on below it and back to the menu."""
    depth = 10
    return node("Main", None, None, [
        node("Garage_Title", None, [label(900, 80, 56, depth, key="label_garage", color=YELLOW,
                                          shadowOffset=[0, -3]), anchor("Top", (0, -70))]),
        node("Garage_Buttons", None, [{"type": "UIWidget", "width": 1, "height": 1}, anchor("Bottom", (0, 95))], [
            button("Button_Choose", (150, 0), 380, 110, GREEN, GREEN_RIM, depth, MM, "playPressed",
                   key="label_play", icon_tex="textures/ui/icon_play.png", font=46, icon_size=60),
            button("Button_Menu", (-250, 0), 300, 96, GREY, GREY_RIM, depth, MM, "menuScenePressed",
                   key="label_main_menu", icon_tex="textures/ui/icon_home.png", font=30),
        ]),
        services_panel(),
        round_button("Button_Exit", (0, 0), 80, RED, RED_RIM, depth, MM, "exitPressed",
                     "textures/ui/icon_power.png", anchor_to=anchor("BottomRight", (-66, 66))),
    ])


def offline_notice():
    """The quiet line an online feature gives once when there is no network (OfflineNotice)."""
    depth = 460
    return node("Offline_Notice", None, [{"type": "UIPanel", "alpha": 1}, {"type": "UIWidget", "width": 1, "height": 1},
                                         anchor("Bottom", (0, 84)), {"type": "OfflineNotice"}], [
        # Between the legal links and the menu's lowest button, two short lines at most.
        node("Offline_Notice_Back", None, [sprite(940, 58, "#0b1422e0", depth, radius=29)]),
        node("Offline_Notice_Text", None, [label(900, 58, 21, depth + 1, key="label_offline_services", bold=False,
                                                 color="#c8d4ee", maxWidth=900, shadow=False)]),
    ], active=False)


def menu_scene(garage):
    ui = node(UI, None, [{"type": "UIRoot"}], [
        garage_screen() if garage else main_screen(),
        cars_dialog(), levels_dialog(), options_dialog(), cross_dialog(), agreement_panel(), exit_dialog(),
        offline_notice(),
    ])
    objects = [{"name": "LocalizeAtlas", "components": [{"type": "LocalizeAtlas"}]}, sound_manager()]
    objects += studio_world(0.0 if garage else 14.0, 78 if garage else 88)
    # Nothing but the turntable moves while the player only looks: a slower picture is enough.
    objects += [ui, manager(garage), developer_aids(),
                {"name": "ScenePace", "components": [{"type": "ScenePace", "restingRate": 20}]}]
    comment = ("The garage the results screen leads to: the car turning in the middle, then the same livery "
               "and location dialogs as the main menu." if garage else
               "The main menu: the logo and Play beside the car turning in the studio, game services, options, "
               "the livery and location dialogs, cross promotion, the terms agreement and the exit dialog.")
    return {"comment": comment, "objects": objects}


def start_scene():
    return {"comment": "The first scene: picks the graphics quality and goes to the studio's logo after 0.4 s.",
            "objects": [
                {"name": "StartAndGoToLogo", "components": [{"type": "StartAndGoToLogo"}]},
                {"name": "ImmersiveMode", "components": [{"type": "ImmersiveModeInitializer"}]},
                node("StartUI", None, [{"type": "UIRoot"}], [
                    node("Backdrop", None, [sprite(100, 100, "#000000", 0, shape="Rect"),
                                            anchor("Center", stretch="Both")])]),
            ]}


def brevant_scene():
    return {"comment": "The studio's logo while the game starts up: InitAndGoToMenu opens the menu after 1.5 to 4 s.",
            "objects": [
                {"name": "LocalizeAtlas", "components": [{"type": "LocalizeAtlas"}]},
                {"name": "InitAndGoToMenu", "components": [{"type": "InitAndGoToMenu"}]},
                {"name": "CrossPromoManager", "prefab": "services/CrossPromoManager"},
                node("LogoUI", None, [{"type": "UIRoot"}], [
                    node("Backdrop", None, [sprite(100, 100, "#ffffff", 0, shape="Rect"),
                                            anchor("Center", stretch="Both")]),
                    node("Studio", None, [{"type": "UIPanel", "alpha": 0},
                                          {"type": "LogoIntro", "fadeTime": 0.6}], [
                        node("Studio_Mark", (0, 70), [sprite(220, 220, "#ffffff", 2, texture="textures/ui/studio_mark.png")]),
                        node("Studio_Name", (0, -95), [label(700, 110, 92, 3, text="BREVANT", color="#0e3a7a",
                                                             shadow=False)]),
                        node("Studio_Line", (0, -160), [sprite(260, 6, "#2fa4e7", 3, radius=3)]),
                    ]),
                ]),
                developer_aids(),
            ]}


def developer_aids_prefab():
    return {"comment": "Developers' aids for any scene: F3 shows the frame rate, F9 saves a numbered screenshot.",
            "object": node("DeveloperAids", None, [{"type": "UIRoot"}, {"type": "TakeScreenshot"},
                                                   {"type": "FrameRateToggle", "label": "./FPS_Label"}], [
                node("FPS_Label", None, [label(200, 40, 26, 900, text="", color="#7CFC00", alignment="Left",
                                               pivot=[0, 0.5]),
                                         {"type": "FrameRate"}, anchor("TopLeft", (16, -24))], active=False),
            ])}


def main():
    emblem()
    studio_mark()
    backdrop()
    icons()
    cross_fallback()
    write("scenes/start", start_scene())
    write("scenes/brevant", brevant_scene())
    write("scenes/menu", menu_scene(False))
    write("scenes/carselect_new", menu_scene(True))
    write("ui/developer_aids", developer_aids_prefab())


if __name__ == "__main__":
    main()
