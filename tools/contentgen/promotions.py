#!/usr/bin/env python3
"""Draws the promotion pictures of the maker's (made-up) other games for the local ad service.

Writes tools/adservice/media/*.png (what the stand-in server hands out) and the built-in picture under
assets/textures/cross/ (shipped with the game for the entry it never downloads). Standard library only;
the output is the same on every run, so running it again rewrites identical files.

    python3 tools/contentgen/promotions.py
"""
import math
import os
import sys

HERE = os.path.dirname(os.path.abspath(__file__))
sys.path.insert(0, HERE)
from png import hexcol, mix, write_rgba  # noqa: E402

from common import AD_MEDIA, ASSETS, OUT  # noqa: E402

# A 5 x 7 pixel font, enough for the titles and badges.
FONT = {
    "A": ["01110", "10001", "10001", "11111", "10001", "10001", "10001"],
    "B": ["11110", "10001", "10001", "11110", "10001", "10001", "11110"],
    "C": ["01111", "10000", "10000", "10000", "10000", "10000", "01111"],
    "D": ["11110", "10001", "10001", "10001", "10001", "10001", "11110"],
    "E": ["11111", "10000", "10000", "11110", "10000", "10000", "11111"],
    "F": ["11111", "10000", "10000", "11110", "10000", "10000", "10000"],
    "G": ["01111", "10000", "10000", "10011", "10001", "10001", "01111"],
    "H": ["10001", "10001", "10001", "11111", "10001", "10001", "10001"],
    "I": ["11111", "00100", "00100", "00100", "00100", "00100", "11111"],
    "J": ["00111", "00010", "00010", "00010", "00010", "10010", "01100"],
    "K": ["10001", "10010", "10100", "11000", "10100", "10010", "10001"],
    "L": ["10000", "10000", "10000", "10000", "10000", "10000", "11111"],
    "M": ["10001", "11011", "10101", "10101", "10001", "10001", "10001"],
    "N": ["10001", "11001", "10101", "10011", "10001", "10001", "10001"],
    "O": ["01110", "10001", "10001", "10001", "10001", "10001", "01110"],
    "P": ["11110", "10001", "10001", "11110", "10000", "10000", "10000"],
    "Q": ["01110", "10001", "10001", "10001", "10101", "10010", "01101"],
    "R": ["11110", "10001", "10001", "11110", "10100", "10010", "10001"],
    "S": ["01111", "10000", "10000", "01110", "00001", "00001", "11110"],
    "T": ["11111", "00100", "00100", "00100", "00100", "00100", "00100"],
    "U": ["10001", "10001", "10001", "10001", "10001", "10001", "01110"],
    "V": ["10001", "10001", "10001", "10001", "10001", "01010", "00100"],
    "W": ["10001", "10001", "10001", "10101", "10101", "10101", "01010"],
    "X": ["10001", "10001", "01010", "00100", "01010", "10001", "10001"],
    "Y": ["10001", "10001", "01010", "00100", "00100", "00100", "00100"],
    "Z": ["11111", "00001", "00010", "00100", "01000", "10000", "11111"],
    "0": ["01110", "10001", "10011", "10101", "11001", "10001", "01110"],
    "1": ["00100", "01100", "00100", "00100", "00100", "00100", "01110"],
    "2": ["01110", "10001", "00001", "00010", "00100", "01000", "11111"],
    "3": ["11110", "00001", "00001", "01110", "00001", "00001", "11110"],
    "!": ["00100", "00100", "00100", "00100", "00100", "00000", "00100"],
    "-": ["00000", "00000", "00000", "11111", "00000", "00000", "00000"],
    " ": ["00000"] * 7,
}


class Canvas:
    """RGBA pixels in a flat bytearray, rows from the top, drawn with straight alpha blending."""

    def __init__(self, w, h):
        self.w, self.h = w, h
        self.px = bytearray(w * h * 4)

    def blend(self, x, y, c, a=1.0):
        if x < 0 or y < 0 or x >= self.w or y >= self.h:
            return
        a *= c[3] / 255.0
        if a <= 0:
            return
        i = (y * self.w + x) * 4
        p = self.px
        for k in range(3):
            p[i + k] = int(p[i + k] + (c[k] - p[i + k]) * a + 0.5)
        p[i + 3] = 255

    def gradient(self, stops):
        """Top to bottom through (position, colour) stops."""
        for y in range(self.h):
            t = y / max(self.h - 1, 1)
            for (t0, c0), (t1, c1) in zip(stops, stops[1:]):
                if t0 <= t <= t1:
                    c = mix(c0, c1, (t - t0) / max(t1 - t0, 1e-9))
                    break
            row = bytes((int(c[0]), int(c[1]), int(c[2]), 255)) * self.w
            self.px[y * self.w * 4:(y + 1) * self.w * 4] = row

    def disc(self, cx, cy, r, c, soft=1.5):
        for y in range(int(cy - r - 2), int(cy + r + 3)):
            for x in range(int(cx - r - 2), int(cx + r + 3)):
                d = math.hypot(x + 0.5 - cx, y + 0.5 - cy)
                self.blend(x, y, c, max(0.0, min(1.0, (r - d) / soft + 0.5)))

    def ground(self, height_at, c, top_colour=None):
        """Fills below a skyline: height_at(x) is the ground's top row at column x (may be fractional)."""
        for x in range(self.w):
            top = height_at(x)
            y0 = max(0, int(top))
            for y in range(y0, self.h):
                cc = c if top_colour is None else mix(top_colour, c, (y - top) / 40.0)
                self.blend(x, y, cc, min(1.0, y + 1 - top))

    def rect(self, x0, y0, x1, y1, c, radius=0):
        for y in range(int(y0), int(y1)):
            for x in range(int(x0), int(x1)):
                a = 1.0
                if radius:
                    dx = max(x0 + radius - x - 0.5, 0, x + 0.5 - (x1 - radius))
                    dy = max(y0 + radius - y - 0.5, 0, y + 0.5 - (y1 - radius))
                    a = max(0.0, min(1.0, radius - math.hypot(dx, dy) + 0.5))
                self.blend(x, y, c, a)

    def polygon(self, points, c):
        ys = [p[1] for p in points]
        for y in range(max(0, int(min(ys))), min(self.h, int(max(ys)) + 1)):
            yc = y + 0.5
            xs = []
            for (x0, y0), (x1, y1) in zip(points, points[1:] + points[:1]):
                if (y0 <= yc < y1) or (y1 <= yc < y0):
                    xs.append(x0 + (yc - y0) * (x1 - x0) / (y1 - y0))
            xs.sort()
            for a, b in zip(xs[::2], xs[1::2]):
                for x in range(int(a), int(b) + 1):
                    cover = min(1.0, min(x + 1 - a, b - x))
                    self.blend(x, y, c, max(0.0, cover))

    def text(self, cx, y, s, scale, c, outline=(20, 20, 30, 255), shadow=True):
        """Centred on cx; each font pixel is scale x scale, with an outline and a drop shadow."""
        width = len(s) * 6 * scale - scale
        x0 = int(cx - width / 2)

        def cells():
            for n, ch in enumerate(s):
                for row, bits in enumerate(FONT[ch]):
                    for col, bit in enumerate(bits):
                        if bit == "1":
                            yield x0 + (n * 6 + col) * scale, y + row * scale

        o = max(2, scale // 4)
        if shadow:
            for px, py in cells():
                self.rect(px + o * 2, py + o * 2, px + scale + o * 2, py + scale + o * 2, (0, 0, 0, 110))
        for px, py in cells():
            self.rect(px - o, py - o, px + scale + o, py + scale + o, outline)
        for px, py in cells():
            self.rect(px, py, px + scale, py + scale, c)

    def badge(self, cx, cy, label, scale, fill, text_colour=(255, 255, 255, 255)):
        w = len(label) * 6 * scale + 6 * scale
        h = 7 * scale + 5 * scale
        self.rect(cx - w / 2 + 4, cy - h / 2 + 6, cx + w / 2 + 4, cy + h / 2 + 6, (0, 0, 0, 90), radius=h / 2)
        self.rect(cx - w / 2, cy - h / 2, cx + w / 2, cy + h / 2, fill, radius=h / 2)
        self.text(cx, int(cy - 3.5 * scale), label, scale, text_colour, outline=fill, shadow=False)

    def save(self, path):
        write_rgba(path, self.w, self.h, self.px)
        print("wrote", os.path.relpath(path, OUT))


# --- The games' scenes, drawn at any size (s = height / 576) ------------------------------------------

def harbour(c, s):
    c.gradient([(0, hexcol("#1b6fd1")), (0.55, hexcol("#8fd3ff")), (0.56, hexcol("#0a5aa8")), (1, hexcol("#04264f"))])
    c.disc(c.w * 0.8, 150 * s, 70 * s, hexcol("#ffe27a"))
    for k in range(8):
        y = (330 + k * 30) * s
        c.ground(lambda x, y=y, k=k: y + 6 * s * math.sin(x / (40 * s) + k), hexcol("#0b4f94", 120))
    # A speedboat with its wake.
    bx, by = c.w * 0.42, 390 * s
    c.polygon([(bx - 160 * s, by), (bx + 150 * s, by), (bx + 110 * s, by + 45 * s), (bx - 130 * s, by + 45 * s)],
              hexcol("#f4f4f4"))
    c.polygon([(bx - 150 * s, by + 30 * s), (bx + 125 * s, by + 30 * s), (bx + 110 * s, by + 45 * s),
               (bx - 130 * s, by + 45 * s)], hexcol("#d7141a"))
    c.polygon([(bx - 60 * s, by), (bx + 40 * s, by), (bx + 10 * s, by - 40 * s), (bx - 40 * s, by - 40 * s)],
              hexcol("#1e2a3a"))
    c.polygon([(bx - 170 * s, by + 45 * s), (bx - 420 * s, by + 30 * s), (bx - 420 * s, by + 75 * s)],
              hexcol("#ffffff", 150))


def sky(c, s):
    c.gradient([(0, hexcol("#ff9a5a")), (0.5, hexcol("#ffd6a0")), (1, hexcol("#7fb8ff"))])
    for cx, cy, r in [(0.2, 380, 60), (0.28, 360, 80), (0.36, 385, 55), (0.7, 440, 70), (0.78, 420, 90), (0.86, 450, 60)]:
        c.disc(c.w * cx, cy * s, r * s, hexcol("#ffffff", 220))
    px, py = c.w * 0.56, 300 * s
    c.polygon([(px - 30 * s, py), (px + 10 * s, py), (px - 40 * s, py - 70 * s), (px - 70 * s, py - 70 * s)],
              hexcol("#1d3f8f"))  # the far wing
    c.polygon([(px - 185 * s, py - 62 * s), (px - 160 * s, py - 62 * s), (px - 130 * s, py - 8 * s),
               (px - 175 * s, py - 8 * s)], hexcol("#2b59c3"))  # the tail fin
    c.polygon([(px - 180 * s, py - 12 * s), (px + 140 * s, py - 16 * s), (px + 180 * s, py), (px + 140 * s, py + 16 * s),
               (px - 180 * s, py + 10 * s)], hexcol("#f4f4f4"))
    for k in range(5):
        c.rect(px + (k * 34 - 60) * s, py - 8 * s, px + (k * 34 - 44) * s, py + 2 * s, hexcol("#7fb8ff"), radius=3 * s)
    c.polygon([(px - 20 * s, py + 4 * s), (px + 30 * s, py + 4 * s), (px - 40 * s, py + 105 * s),
               (px - 85 * s, py + 105 * s)], hexcol("#2b59c3"))  # the near wing
    for k in range(3):
        bx = c.w * 0.2 + k * 50 * s
        c.rect(bx, 470 * s + k * 12 * s, bx + 40 * s, 510 * s + k * 12 * s, hexcol("#b5793c"), radius=4 * s)


def canyon(c, s):
    c.gradient([(0, hexcol("#ff6a3d")), (0.45, hexcol("#ffc46b")), (1, hexcol("#ffe9b8"))])
    c.disc(c.w * 0.5, 300 * s, 90 * s, hexcol("#fff1c1"))
    c.ground(lambda x: 300 * s + 60 * s * math.sin(x / (90 * s)) + 30 * s * math.sin(x / (23 * s)), hexcol("#7a2e1c"))
    c.ground(lambda x: 400 * s + 40 * s * math.sin(x / (70 * s) + 2), hexcol("#4a1a10"), hexcol("#a4452a"))
    c.polygon([(c.w * 0.45, 576 * s), (c.w * 0.55, 576 * s), (c.w * 0.51, 420 * s), (c.w * 0.49, 420 * s)],
              hexcol("#2a2a2a"))


def tractors(c, s):
    c.gradient([(0, hexcol("#6ec6ff")), (0.6, hexcol("#d9f1ff")), (1, hexcol("#d9f1ff"))])
    c.ground(lambda x: 330 * s + 30 * s * math.sin(x / (120 * s)), hexcol("#3f8f2a"), hexcol("#8bd05a"))
    tx, ty = c.w * 0.5, 360 * s
    c.rect(tx - 90 * s, ty - 60 * s, tx + 40 * s, ty + 10 * s, hexcol("#e23b2e"), radius=8 * s)
    c.rect(tx - 40 * s, ty - 120 * s, tx + 30 * s, ty - 55 * s, hexcol("#ffd200"), radius=6 * s)
    c.disc(tx - 60 * s, ty + 30 * s, 50 * s, hexcol("#222222"))
    c.disc(tx - 60 * s, ty + 30 * s, 22 * s, hexcol("#ffd200"))
    c.disc(tx + 40 * s, ty + 45 * s, 32 * s, hexcol("#222222"))
    c.disc(tx + 40 * s, ty + 45 * s, 14 * s, hexcol("#ffd200"))


def metro(c, s):
    c.gradient([(0, hexcol("#0b1030")), (0.7, hexcol("#2a1f5c")), (1, hexcol("#3a2a70"))])
    for k in range(30):
        c.disc((k * 97 % c.w), (k * 53 % int(250 * s)) + 10, 2 * s, hexcol("#ffffff", 200))
    x = 0
    k = 0
    while x < c.w:
        w = (60 + (k * 37) % 70) * s
        h = (150 + (k * 71) % 180) * s
        c.rect(x, 460 * s - h, x + w - 6 * s, 460 * s, hexcol("#151a3a"))
        for wy in range(int(460 * s - h + 12 * s), int(450 * s), int(22 * s)):
            for wx in range(int(x + 8 * s), int(x + w - 16 * s), int(18 * s)):
                if (wx * 7 + wy * 3) % 5 < 3:
                    c.rect(wx, wy, wx + 8 * s, wy + 10 * s, hexcol("#ffd76a"))
        x += w
        k += 1
    c.rect(0, 470 * s, c.w, 560 * s, hexcol("#c0c6d8"), radius=0)
    for k in range(4):
        c.rect(c.w * 0.08 + k * 230 * s, 480 * s, c.w * 0.08 + k * 230 * s + 200 * s, 540 * s, hexcol("#e8edf7"), radius=10 * s)


def glacier(c, s):
    c.gradient([(0, hexcol("#9be7ff")), (0.6, hexcol("#e6fbff")), (1, hexcol("#ffffff"))])
    c.polygon([(c.w * 0.1, 420 * s), (c.w * 0.35, 120 * s), (c.w * 0.6, 420 * s)], hexcol("#7fb2d6"))
    c.polygon([(c.w * 0.4, 420 * s), (c.w * 0.7, 80 * s), (c.w * 1.0, 420 * s)], hexcol("#6a9cc4"))
    c.polygon([(c.w * 0.64, 150 * s), (c.w * 0.7, 80 * s), (c.w * 0.76, 150 * s)], hexcol("#ffffff"))
    c.ground(lambda x: 420 * s + 20 * s * math.sin(x / (80 * s)), hexcol("#ffffff"), hexcol("#d6f2ff"))


def bolt(c, s):
    c.gradient([(0, hexcol("#2b0f4f")), (0.6, hexcol("#7b1fa2")), (1, hexcol("#ff4f9a"))])
    c.polygon([(c.w * 0.62, 30 * s), (c.w * 0.5, 260 * s), (c.w * 0.58, 260 * s), (c.w * 0.46, 520 * s),
               (c.w * 0.7, 220 * s), (c.w * 0.61, 220 * s), (c.w * 0.72, 30 * s)], hexcol("#ffe600"))


GAMES = {
    "harbour": ("HARBOUR RUN", harbour, hexcol("#ff8a00")),
    "sky": ("SKY COURIER", sky, hexcol("#2b59c3")),
    "canyon": ("CANYON DRIFT", canyon, hexcol("#d7141a")),
    "tractors": ("TINY TRACTORS", tractors, hexcol("#e23b2e")),
    "metro": ("NIGHT METRO", metro, hexcol("#00a19b")),
    "glacier": ("GLACIER RUN", glacier, hexcol("#1e88e5")),
    "bolt": ("BOLT BIKES", bolt, hexcol("#ff2d6f")),
}


def banner(game, w, h, tagline, badge):
    title, scene, accent = GAMES[game]
    c = Canvas(w, h)
    scene(c, h / 576.0)
    scale = max(3, min(int(w * 0.8 / (len(title) * 6)), int(h * 0.16 / 7)))
    c.text(w / 2, int(h * 0.08), title, scale, (255, 255, 255, 255))
    if tagline:
        c.text(w / 2, int(h * 0.08 + 9 * scale), tagline, max(2, scale // 3), (255, 244, 200, 255))
    if badge:
        c.badge(w / 2, h * 0.84, badge, max(2, scale // 2), accent)
    return c


def icon(game, size):
    title, scene, accent = GAMES[game]
    c = Canvas(size, size)
    scene(c, size / 576.0)
    c.text(size / 2, int(size * 0.4), "".join(w[0] for w in title.split()), size // 18, (255, 255, 255, 255))
    return c


def main():
    media = AD_MEDIA
    banner("harbour", 1024, 576, "RACE THE TIDE", "PLAY FREE").save(os.path.join(media, "harbour_main.png"))
    banner("canyon", 1024, 576, "DRIFT TO THE SUNSET", "GET IT NOW").save(os.path.join(media, "canyon_interstitial.png"))
    banner("tractors", 512, 288, "", "PLAY").save(os.path.join(media, "tractors_exit.png"))
    banner("metro", 512, 288, "", "PLAY").save(os.path.join(media, "metro_exit.png"))
    icon("glacier", 192).save(os.path.join(media, "glacier_icon.png"))
    banner("bolt", 1024, 576, "FULL THROTTLE", "SOON").save(os.path.join(media, "bolt_main.png"))
    # Built into the game: never downloaded.
    banner("sky", 1024, 576, "EVERY PARCEL ON TIME", "PLAY FREE").save(os.path.join(ASSETS, "textures", "cross", "sky_main.png"))


if __name__ == "__main__":
    main()
