"""The content generators' PNG writer, colour helpers and value noise (standard library only)."""
import math
import os
import random
import struct
import zlib


def write_png(path, width, height, pixels):
    """pixels: flat list of (r, g, b, a) tuples in 0..255, rows from the top."""
    rgba = bytearray()
    for r, g, b, a in pixels[:width * height]:
        rgba += bytes((clamp8(r), clamp8(g), clamp8(b), clamp8(a)))
    write_rgba(path, width, height, rgba)


def write_rgba(path, width, height, rgba):
    """rgba: width * height * 4 bytes, rows from the top. The one PNG encoder of the generators: 8-bit
    RGBA, no filter, zlib level 9, so the same pixels always give the same file."""
    stride = width * 4
    raw = bytearray()
    for y in range(height):
        raw.append(0)  # filter: none
        raw += rgba[y * stride:(y + 1) * stride]

    def chunk(kind, data):
        c = struct.pack(">I", len(data)) + kind + data
        return c + struct.pack(">I", zlib.crc32(kind + data) & 0xFFFFFFFF)

    png = b"\x89PNG\r\n\x1a\n"
    png += chunk(b"IHDR", struct.pack(">IIBBBBB", width, height, 8, 6, 0, 0, 0))
    png += chunk(b"IDAT", zlib.compress(bytes(raw), 9))
    png += chunk(b"IEND", b"")
    os.makedirs(os.path.dirname(os.path.abspath(path)), exist_ok=True)
    with open(path, "wb") as f:
        f.write(png)


def clamp8(v):
    return 0 if v < 0 else 255 if v > 255 else int(v + 0.5)


def hexcol(s, a=255):
    s = s.lstrip("#")
    return (int(s[0:2], 16), int(s[2:4], 16), int(s[4:6], 16), a)


def mix(c1, c2, t):
    t = 0.0 if t < 0 else 1.0 if t > 1 else t
    return tuple(c1[i] + (c2[i] - c1[i]) * t for i in range(4))


def shade(c, f):
    return (c[0] * f, c[1] * f, c[2] * f, c[3])


def smoothstep(a, b, x):
    if b == a:
        return 0.0 if x < a else 1.0
    t = (x - a) / (b - a)
    t = 0.0 if t < 0 else 1.0 if t > 1 else t
    return t * t * (3 - 2 * t)


class Noise:
    """Tileable value noise on a grid of `cells` per side, with octaves."""

    def __init__(self, seed, cells=8):
        rnd = random.Random(seed)
        self.cells = cells
        self.grid = [[rnd.random() for _ in range(cells)] for _ in range(cells)]

    def value(self, u, v):
        n = self.cells
        x, y = u * n, v * n
        x0, y0 = int(math.floor(x)), int(math.floor(y))
        fx, fy = x - x0, y - y0
        fx, fy = fx * fx * (3 - 2 * fx), fy * fy * (3 - 2 * fy)
        g = self.grid
        a = g[y0 % n][x0 % n]
        b = g[y0 % n][(x0 + 1) % n]
        c = g[(y0 + 1) % n][x0 % n]
        d = g[(y0 + 1) % n][(x0 + 1) % n]
        return (a + (b - a) * fx) + ((c + (d - c) * fx) - (a + (b - a) * fx)) * fy


class Fractal:
    def __init__(self, seed, base=4, octaves=4):
        self.layers = [Noise(seed * 31 + i, base << i) for i in range(octaves)]

    def value(self, u, v):
        total, amp, norm = 0.0, 1.0, 0.0
        for layer in self.layers:
            total += layer.value(u, v) * amp
            norm += amp
            amp *= 0.5
        return total / norm


def image(width, height, fn):
    """Calls fn(u, v, x, y) for each pixel; u, v in [0, 1), v = 0 at the top row."""
    return [fn(x / width, y / height, x, y) for y in range(height) for x in range(width)]
