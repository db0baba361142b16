"""A small anti-aliased vector canvas for the services' pictures: polygons, circles and rectangles filled
by scanlines at several samples per pixel, composited over what is there (straight RGBA out)."""
import math


class Canvas:
    def __init__(self, width, height, samples=4):
        self.w, self.h, self.s = width, height, samples
        # Premultiplied RGBA, floats 0..1, rows from the top.
        self.px = [[0.0, 0.0, 0.0, 0.0] for _ in range(width * height)]

    # --- filling -------------------------------------------------------------------------------------
    def _coverage(self, spans_for_row, y0, y1):
        """spans_for_row(sample_y) -> list of (x0, x1) in pixels; returns {pixel index: coverage}."""
        s = self.s
        cov = {}
        for py in range(max(0, int(math.floor(y0))), min(self.h, int(math.ceil(y1)) + 1)):
            for sy in range(s):
                y = py + (sy + 0.5) / s
                for x0, x1 in spans_for_row(y):
                    # Samples at x = px + (sx + 0.5) / s inside [x0, x1).
                    a = max(0, int(math.ceil(x0 * s - 0.5)))
                    b = min(self.w * s, int(math.ceil(x1 * s - 0.5)))
                    for k in range(a, b):
                        i = py * self.w + k // s
                        cov[i] = cov.get(i, 0) + 1
        n = float(s * s)
        return {i: c / n for i, c in cov.items()}

    def _paint(self, cov, color):
        r, g, b, a = [c / 255.0 for c in color]
        for i, c in cov.items():
            k = a * min(c, 1.0)
            p = self.px[i]
            p[0] = r * k + p[0] * (1 - k)
            p[1] = g * k + p[1] * (1 - k)
            p[2] = b * k + p[2] * (1 - k)
            p[3] = k + p[3] * (1 - k)

    def polygon(self, points, color):
        pts = list(points)
        ys = [p[1] for p in pts]
        edges = list(zip(pts, pts[1:] + pts[:1]))

        def spans(y):
            xs = []
            for (xa, ya), (xb, yb) in edges:
                if (ya <= y < yb) or (yb <= y < ya):
                    xs.append(xa + (y - ya) * (xb - xa) / (yb - ya))
            xs.sort()
            return [(xs[i], xs[i + 1]) for i in range(0, len(xs) - 1, 2)]

        self._paint(self._coverage(spans, min(ys), max(ys)), color)

    def ellipse(self, cx, cy, rx, ry, color):
        def spans(y):
            d = (y - cy) / ry
            if abs(d) >= 1:
                return []
            half = rx * math.sqrt(1 - d * d)
            return [(cx - half, cx + half)]

        self._paint(self._coverage(spans, cy - ry, cy + ry), color)

    def circle(self, cx, cy, r, color):
        self.ellipse(cx, cy, r, r, color)

    def rect(self, x0, y0, x1, y1, color):
        self.polygon([(x0, y0), (x1, y0), (x1, y1), (x0, y1)], color)

    def rounded_rect(self, x0, y0, x1, y1, radius, color, steps=10):
        pts = []
        for cx, cy, start in ((x1 - radius, y0 + radius, -90), (x1 - radius, y1 - radius, 0),
                              (x0 + radius, y1 - radius, 90), (x0 + radius, y0 + radius, 180)):
            for k in range(steps + 1):
                t = math.radians(start + 90 * k / steps)
                pts.append((cx + radius * math.cos(t), cy + radius * math.sin(t)))
        self.polygon(pts, color)

    def line(self, xa, ya, xb, yb, width, color):
        dx, dy = xb - xa, yb - ya
        n = math.hypot(dx, dy) or 1.0
        ox, oy = -dy / n * width / 2, dx / n * width / 2
        self.polygon([(xa + ox, ya + oy), (xb + ox, yb + oy), (xb - ox, yb - oy), (xa - ox, ya - oy)], color)

    # --- per pixel -----------------------------------------------------------------------------------
    def shade(self, fn):
        """fn(x, y, (r, g, b, a) straight 0..255) -> new straight colour, for every pixel."""
        for y in range(self.h):
            for x in range(self.w):
                p = self.px[y * self.w + x]
                a = p[3]
                straight = (p[0] / a * 255, p[1] / a * 255, p[2] / a * 255, a * 255) if a > 0 else (0, 0, 0, 0)
                r, g, b, na = fn(x, y, straight)
                k = na / 255.0
                p[0], p[1], p[2], p[3] = r / 255.0 * k, g / 255.0 * k, b / 255.0 * k, k

    def pixels(self):
        """Straight RGBA tuples 0..255, rows from the top, as png.write_png takes them."""
        out = []
        for p in self.px:
            a = p[3]
            if a <= 0:
                out.append((0, 0, 0, 0))
            else:
                out.append((p[0] / a * 255, p[1] / a * 255, p[2] / a * 255, a * 255))
        return out
