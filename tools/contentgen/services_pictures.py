"""The pictures of the desktop services: the rewarded video's advert for "Harbour Run" (sky, sun,
harbour skyline, sea, waves, the two speedboats, a buoy, the game's icon) and the share notice's camera
icon (the menus' generator, menus.py, draws the padlock, close and player icons used here). Deterministic: the same source writes the same files."""
import math
import os
import random
import sys

HERE = os.path.dirname(os.path.abspath(__file__))
sys.path.insert(0, HERE)
from png import Fractal, hexcol, mix, smoothstep  # noqa: E402
from canvas import Canvas  # noqa: E402

from common import write_texture as out  # noqa: E402


def gradient(stops, t):
    """stops: [(t, colour)] ascending."""
    for (ta, ca), (tb, cb) in zip(stops, stops[1:]):
        if t <= tb:
            return mix(ca, cb, (t - ta) / (tb - ta) if tb > ta else 1)
    return stops[-1][1]


# --- The advert's harbour ------------------------------------------------------------------------------

SKY = [(0.0, hexcol("#1f2260")), (0.45, hexcol("#7b3a8c")), (0.75, hexcol("#e0607a")),
       (0.92, hexcol("#ff9f5a")), (1.0, hexcol("#ffd27a"))]
SILHOUETTE = hexcol("#3b1f4f")
SILHOUETTE_FAR = hexcol("#6a3a6e")


def sky():
    w, h = 4, 256
    return w, h, [gradient(SKY, y / (h - 1)) for y in range(h) for _ in range(w)]


def sun():
    size = 256
    px = []
    for y in range(size):
        for x in range(size):
            d = math.hypot(x + 0.5 - size / 2, y + 0.5 - size / 2) / (size / 2)
            core = 1 - smoothstep(0.40, 0.44, d)
            glow = (1 - smoothstep(0.2, 1.0, d)) ** 2
            c = mix(hexcol("#ffb060"), hexcol("#fff4c8"), core)
            px.append((c[0], c[1], c[2], 255 * max(core, glow * 0.55)))
    return size, size, px


def skyline():
    """Tileable along x: every shape is drawn at x and again at x - width when it crosses the edge."""
    w, h = 1024, 192
    c = Canvas(w, h, 3)
    rnd = random.Random(7)

    def wrap(draw, x0, x1):
        draw(0)
        if x1 > w:
            draw(-w)
        if x0 < 0:
            draw(w)

    # Far hills, a soft line.
    hills = [(x, h - 70 - 18 * math.sin(x / w * 2 * math.pi * 2) - 10 * math.sin(x / w * 2 * math.pi * 5 + 1))
             for x in range(0, w + 1, 8)]
    c.polygon(hills + [(w, h), (0, h)], SILHOUETTE_FAR)
    # Warehouses with lit windows.
    x = 10
    while x < w - 40:
        bw, bh = rnd.randint(60, 130), rnd.randint(40, 90)
        if 380 < x < 560:  # leave room for the cranes
            x = 560
            continue

        def house(dx, x=x, bw=bw, bh=bh):
            c.rect(x + dx, h - bh, x + dx + bw, h, SILHOUETTE)
            c.polygon([(x + dx - 4, h - bh), (x + dx + bw / 2, h - bh - 14), (x + dx + bw + 4, h - bh)], SILHOUETTE)
            for wy in range(h - bh + 12, h - 10, 16):
                for wx in range(x + 8, x + bw - 10, 18):
                    if rnd.random() < 0.45:
                        c.rect(wx + dx, wy, wx + dx + 8, wy + 7, hexcol("#ffcf6a", 230))

        wrap(house, x, x + bw)
        x += bw + rnd.randint(6, 30)
    # Container stacks on the quay.
    colours = ["#b8443a", "#2f6f8f", "#d08a2a", "#4f7a3a", "#7a4a8a"]
    for i in range(14):
        cx = 400 + (i % 7) * 22
        cy = h - 18 - (i // 7) * 16
        c.rect(cx, cy, cx + 20, cy + 15, hexcol(colours[(i * 3) % 5]))
    # Two gantry cranes.
    for base in (420, 520):
        c.rect(base, h - 120, base + 6, h, SILHOUETTE)
        c.rect(base + 40, h - 120, base + 46, h, SILHOUETTE)
        c.rect(base - 30, h - 128, base + 90, h - 118, SILHOUETTE)
        c.line(base + 3, h - 120, base + 43, h - 80, 3, SILHOUETTE)
        c.line(base + 43, h - 120, base + 3, h - 80, 3, SILHOUETTE)
        c.rect(base + 60, h - 118, base + 62, h - 70, SILHOUETTE)
        c.circle(base + 88, h - 123, 3, hexcol("#ff4040"))
    # The lighthouse on its rock, its lamp lit.
    lx = 860
    c.ellipse(lx, h, 60, 22, SILHOUETTE)
    c.polygon([(lx - 14, h - 20), (lx + 14, h - 20), (lx + 9, h - 140), (lx - 9, h - 140)], hexcol("#f2e6e0"))
    for k in range(3):
        y0 = h - 40 - k * 34
        c.polygon([(lx - 13, y0), (lx + 13, y0), (lx + 12.3, y0 - 14), (lx - 12.3, y0 - 14)], hexcol("#c8323a"))
    c.rect(lx - 12, h - 152, lx + 12, h - 140, SILHOUETTE)
    c.circle(lx, h - 158, 9, hexcol("#fff2a0"))
    c.polygon([(lx - 14, h - 166), (lx + 14, h - 166), (lx, h - 178)], SILHOUETTE)
    # Sailboat masts in the marina.
    for mx in (660, 690, 712, 745, 770):
        c.line(mx, h - 4, mx, h - 70 - (mx % 17), 2, SILHOUETTE)
        c.polygon([(mx - 16, h), (mx + 16, h), (mx + 11, h - 8), (mx - 11, h - 8)], SILHOUETTE)
    return w, h, c.pixels()


def sea():
    w, h = 4, 256
    stops = [(0.0, hexcol("#f3a06e")), (0.12, hexcol("#c0607a")), (0.4, hexcol("#2c5a86")), (1.0, hexcol("#0c2d4a"))]
    return w, h, [gradient(stops, y / (h - 1)) for y in range(h) for _ in range(w)]


def waves(height, body, crest, foam, periods, amplitude, seed, fade_bottom=False):
    """A tileable band of waves: crests along the top, the body below, foam on the crests; with
    fade_bottom the body thins out downwards into the sea behind it."""
    w, h = 512, height
    n = Fractal(seed, 4, 3)
    px = []
    for y in range(h):
        for x in range(w):
            u = x / w
            top = h * 0.35 + amplitude * math.sin(2 * math.pi * periods * u) + amplitude * 0.5 * math.sin(
                2 * math.pi * (periods * 2 + 1) * u + 1.3)
            if y < top - 1.5:
                px.append((0, 0, 0, 0))
                continue
            edge = smoothstep(top - 1.5, top + 1.5, y)
            depth = (y - top) / max(1.0, h - top)
            col = mix(crest, body, smoothstep(0.0, 0.5, depth))
            f = n.value(u, y / h)
            foamy = (1 - smoothstep(0, 6, y - top)) * (0.6 + 0.4 * f)
            col = mix(col, foam, foamy)
            fade = 1 - smoothstep(top + 4, h, y) if fade_bottom else 1
            px.append((col[0], col[1], col[2], col[3] * edge * fade))
    return w, h, px


def speedboat(hull, stripe, trim, helmet):
    """A speedboat side on, bow to the right, riding on its own spray."""
    w, h = 320, 128
    c = Canvas(w, h, 3)
    # Spray and wake along the waterline.
    for k in range(9):
        c.ellipse(40 + k * 12, 106 - k * 0.5, 22 - k, 8, hexcol("#ffffff", 150 - k * 12))
    # Hull: a long wedge, the bow lifted.
    c.polygon([(28, 70), (292, 66), (308, 58), (282, 92), (54, 100), (30, 92)], hexcol(hull))
    c.polygon([(34, 84), (290, 74), (284, 82), (52, 96)], hexcol(stripe))
    c.polygon([(30, 92), (54, 100), (282, 92), (278, 98), (56, 106), (34, 100)], hexcol("#1d1d28"))
    # Deck, windscreen and driver.
    c.polygon([(60, 70), (250, 66), (232, 58), (90, 60)], hexcol(trim))
    c.polygon([(150, 62), (196, 61), (176, 40), (160, 41)], hexcol("#8fd3ff", 220))
    c.circle(132, 46, 13, hexcol(helmet))
    c.rect(122, 44, 142, 50, hexcol("#1d1d28"))
    c.rect(120, 52, 146, 64, hexcol(stripe))
    # Engine at the stern.
    c.rect(18, 58, 36, 80, hexcol("#2a2a36"))
    c.rect(14, 54, 38, 60, hexcol("#3a3a48"))
    # Race number on the hull.
    c.circle(228, 80, 9, hexcol("#ffffff"))
    return w, h, c.pixels()


def buoy():
    w, h = 64, 128
    c = Canvas(w, h, 4)
    c.ellipse(32, 112, 26, 9, hexcol("#ffffff", 110))
    c.polygon([(14, 110), (50, 110), (40, 40), (24, 40)], hexcol("#e23a2f"))
    c.polygon([(19, 82), (45, 82), (42.5, 64), (21.5, 64)], hexcol("#ffffff"))
    c.rect(29, 22, 35, 42, hexcol("#3b1f4f"))
    c.circle(32, 18, 7, hexcol("#ffe070"))
    c.circle(32, 18, 13, hexcol("#ffe070", 70))
    return w, h, c.pixels()


def game_icon():
    """The app icon of Harbour Run: a rounded tile, sunset, the orange boat on a wave."""
    size = 256
    c = Canvas(size, size, 3)
    c.rounded_rect(6, 6, 250, 250, 48, hexcol("#ffffff"))
    c.shade(lambda x, y, p: (*gradient(SKY, min(1, y / 190))[:3], p[3]) if p[3] > 0 else p)
    c.circle(170, 120, 38, hexcol("#fff0b0"))
    wave = [(x, 160 + 10 * math.sin(x / 256 * 2 * math.pi * 1.5)) for x in list(range(6, 251, 6)) + [250]]
    c.polygon(wave + [(250, 236), (240, 250), (16, 250), (6, 236)], hexcol("#1f5f8a"))
    wave2 = [(x, 188 + 8 * math.sin(x / 256 * 2 * math.pi * 2 + 1)) for x in list(range(6, 251, 6)) + [250]]
    c.polygon(wave2 + [(250, 236), (240, 250), (16, 250), (6, 236)], hexcol("#123e60"))
    # A small boat riding the first wave.
    c.polygon([(52, 150), (190, 146), (204, 138), (188, 166), (70, 172), (54, 166)], hexcol("#ff7a1a"))
    c.polygon([(58, 160), (188, 152), (184, 158), (68, 168)], hexcol("#ffffff"))
    c.polygon([(118, 146), (150, 145), (138, 128), (126, 128)], hexcol("#8fd3ff"))
    for k in range(5):
        c.ellipse(48 - k * 6, 170 + k, 14 - k, 6, hexcol("#ffffff", 170 - k * 25))

    # Everything inside the tile's rounded outline only.
    def inside(x, y, x0=6, y0=6, x1=250, y1=250, r=48):
        px, py = x + 0.5, y + 0.5
        cx = min(max(px, x0 + r), x1 - r)
        cy = min(max(py, y0 + r), y1 - r)
        d = math.hypot(px - cx, py - cy)
        return max(0.0, min(1.0, r + 0.5 - d)) if x0 <= px <= x1 and y0 <= py <= y1 else 0.0

    c.shade(lambda x, y, p: (p[0], p[1], p[2], p[3] * inside(x, y)))
    return size, size, c.pixels()


# --- Icons for the services' screens (white on transparent, tinted by the UI) --------------------------

def icon(draw):
    size = 128
    c = Canvas(size, size, 4)
    draw(c)
    return size, size, c.pixels()


WHITE = (255, 255, 255, 255)


def camera(c):
    c.rounded_rect(14, 38, 114, 104, 14, WHITE)
    c.rounded_rect(40, 26, 80, 44, 6, WHITE)
    c.shade(lambda x, y, p: (p[0], p[1], p[2], 0) if 19 < math.hypot(x - 64, y - 72) < 27 or math.hypot(
        x - 64, y - 72) < 12 and False else p)
    c.circle(64, 72, 12, WHITE)


def main():
    out("textures/ads/harbour_sky.png", *sky())
    out("textures/ads/harbour_sun.png", *sun())
    out("textures/ads/harbour_skyline.png", *skyline())
    out("textures/ads/harbour_sea.png", *sea())
    out("textures/ads/harbour_waves_far.png",
        *waves(48, hexcol("#2c5a86", 200), hexcol("#e0887a", 230), hexcol("#ffd8c0", 200), 6, 3.5, 11, True))
    out("textures/ads/harbour_waves_near.png",
        *waves(110, hexcol("#0c2d4a"), hexcol("#2a6f9a"), hexcol("#ffffff"), 4, 7, 12))
    out("textures/ads/boat_player.png", *speedboat("#ff7a1a", "#ffffff", "#f4f4f4", "#ffd400"))
    out("textures/ads/boat_rival.png", *speedboat("#2a6fdb", "#ffe24a", "#e8eef8", "#ffffff"))
    out("textures/ads/buoy.png", *buoy())
    out("textures/ads/harbour_icon.png", *game_icon())
    out("textures/ui/icon_camera.png", *icon(camera))


if __name__ == "__main__":
    main()
