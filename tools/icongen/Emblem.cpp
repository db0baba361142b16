#include "tools/icongen/Emblem.h"

#include <algorithm>
#include <cmath>

namespace icongen {
namespace {

struct Colour {
    double r = 0, g = 0, b = 0, a = 0;
};

Colour hex(uint32_t rgb, double a = 1.0) {
    return {((rgb >> 16) & 0xff) / 255.0, ((rgb >> 8) & 0xff) / 255.0, (rgb & 0xff) / 255.0, a};
}

Colour mix(Colour x, Colour y, double t) {
    t = std::clamp(t, 0.0, 1.0);
    return {x.r + (y.r - x.r) * t, x.g + (y.g - x.g) * t, x.b + (y.b - x.b) * t, x.a + (y.a - x.a) * t};
}

// `top` painted over `under` by its alpha.
Colour over(Colour under, Colour top) {
    Colour c = mix(under, top, top.a);
    c.a = under.a + top.a * (1 - under.a);
    return c;
}

// Signed distance to a rounded box centred at (cx, cy) with half sizes (hx, hy) and corner radius r.
double roundBox(double u, double v, double cx, double cy, double hx, double hy, double r) {
    const double qx = std::abs(u - cx) - hx + r, qy = std::abs(v - cy) - hy + r;
    const double outside = std::hypot(std::max(qx, 0.0), std::max(qy, 0.0));
    return outside + std::min(std::max(qx, qy), 0.0) - r;
}

bool inBox(double u, double v, double x0, double y0, double x1, double y1, double r = 0) {
    return roundBox(u, v, (x0 + x1) / 2, (y0 + y1) / 2, (x1 - x0) / 2, (y1 - y0) / 2, r) <= 0;
}

bool inDisc(double u, double v, double cx, double cy, double rx, double ry) {
    const double dx = (u - cx) / rx, dy = (v - cy) / ry;
    return dx * dx + dy * dy <= 1;
}

// A trapezoid symmetric about u = 0.5: half width `topHalf` at y0, `bottomHalf` at y1.
bool inTrapezoid(double u, double v, double y0, double y1, double topHalf, double bottomHalf) {
    if (v < y0 || v > y1) return false;
    const double t = (v - y0) / (y1 - y0);
    return std::abs(u - 0.5) <= topHalf + (bottomHalf - topHalf) * t;
}

constexpr double kHorizon = 0.54;

Colour sky(double v) {
    const double t = v / kHorizon;
    return t < 0.6 ? mix(hex(0x1b1f5c), hex(0x8e2b86), t / 0.6)
                   : mix(hex(0x8e2b86), hex(0xff7a45), (t - 0.6) / 0.4);
}

// The low sun, cut by widening gaps towards the horizon.
bool inSun(double u, double v, Colour& out) {
    constexpr double radius = 0.25;
    if (v > kHorizon || !inDisc(u, v, 0.5, kHorizon, radius, radius)) return false;
    const double above = kHorizon - v;
    constexpr double gapAt[] = {0.022, 0.06, 0.1};
    constexpr double gapHalf[] = {0.011, 0.008, 0.005};
    for (int i = 0; i < 3; ++i)
        if (std::abs(above - gapAt[i]) < gapHalf[i]) return false;
    out = mix(hex(0xff5f6d), hex(0xffd84d), above / radius);
    return true;
}

Colour ground(double u, double v) {
    const double t = (v - kHorizon) / (1 - kHorizon);
    Colour c = mix(hex(0x1a0f33), hex(0x2a1548), t);
    const double half = 0.012 + 0.64 * t;  // the road, widening towards the viewer
    const double offset = std::abs(u - 0.5);
    if (offset > half) return c;
    c = mix(hex(0x30304a), hex(0x45455f), t);
    const double line = 0.003 + 0.03 * t;
    if (offset > half - line) return hex(0xf4f1ea);  // the road's edges
    // Three dashed lines part the four lanes; the dashes shorten with distance.
    const double depth = 1.0 / (v - kHorizon + 1e-6);
    const bool dash = std::fmod(depth * 0.4, 1.0) < 0.5;
    for (double lane : {-0.5, 0.0, 0.5})
        if (dash && std::abs(u - 0.5 - lane * half) < line * 0.45) return hex(0xf4f1ea);
    return c;
}

// The player's car seen from behind, on the near lanes.
void car(double u, double v, Colour& c) {
    if (inDisc(u, v, 0.5, 0.925, 0.26, 0.03)) c = over(c, hex(0x000000, 0.45));
    const Colour tyre = hex(0x15151c), red = hex(0xe3262f), darkRed = hex(0xa8141d), wing = hex(0xf4f4f4);
    if (inBox(u, v, 0.255, 0.76, 0.37, 0.93, 0.028) || inBox(u, v, 0.63, 0.76, 0.745, 0.93, 0.028)) c = tyre;
    if (inBox(u, v, 0.36, 0.81, 0.64, 0.83)) c = hex(0x202028);   // the rear suspension
    if (inDisc(u, v, 0.5, 0.645, 0.04, 0.04)) c = hex(0xffd23f);  // the driver's helmet
    if (inTrapezoid(u, v, 0.66, 0.77, 0.022, 0.085)) c = mix(darkRed, red, (v - 0.66) / 0.11);
    if (inBox(u, v, 0.4, 0.74, 0.6, 0.9, 0.03)) c = red;
    if (inBox(u, v, 0.415, 0.885, 0.585, 0.915, 0.01)) c = hex(0x1c1c22);   // the diffuser
    if (inBox(u, v, 0.482, 0.855, 0.518, 0.878, 0.004)) c = hex(0xffb0a8);  // the rain light
    if (inBox(u, v, 0.27, 0.69, 0.73, 0.728, 0.006)) c = wing;
    if (inBox(u, v, 0.262, 0.665, 0.295, 0.78, 0.006) || inBox(u, v, 0.705, 0.665, 0.738, 0.78, 0.006))
        c = hex(0x1d1d26);  // the wing's end plates
}

Colour emblemAt(double u, double v) {
    if (roundBox(u, v, 0.5, 0.5, 0.47, 0.47, 0.2) > 0) return {};
    Colour c = v < kHorizon ? sky(v) : ground(u, v);
    Colour sun;
    if (inSun(u, v, sun)) c = sun;
    car(u, v, c);
    return c;
}

uint8_t byte(double x) {
    return static_cast<uint8_t>(std::lround(std::clamp(x, 0.0, 1.0) * 255));
}

}  // namespace

std::vector<uint8_t> drawEmblem(int size) {
    std::vector<uint8_t> pixels(static_cast<size_t>(size) * size * 4);
    // Small icons take more samples a pixel, so thin lines fade instead of breaking up.
    const int n = size <= 48 ? 8 : 4;
    for (int y = 0; y < size; ++y)
        for (int x = 0; x < size; ++x) {
            double r = 0, g = 0, b = 0, a = 0;  // premultiplied sums
            for (int sy = 0; sy < n; ++sy)
                for (int sx = 0; sx < n; ++sx) {
                    const Colour c = emblemAt((x + (sx + 0.5) / n) / size, (y + (sy + 0.5) / n) / size);
                    r += c.r * c.a, g += c.g * c.a, b += c.b * c.a, a += c.a;
                }
            uint8_t* p = &pixels[(static_cast<size_t>(y) * size + x) * 4];
            p[0] = byte(a > 0 ? r / a : 0);
            p[1] = byte(a > 0 ? g / a : 0);
            p[2] = byte(a > 0 ? b / a : 0);
            p[3] = byte(a / (n * n));
        }
    return pixels;
}

}  // namespace icongen
