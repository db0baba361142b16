/*
 * Turns seconds, pitches and seeds into mono sample streams at one fixed rate. The oscillators,
 * filters and noise sources keep state and move on one sample per call, so each signal needs its
 * own instance, called in time order. The envelopes hold no state: they map a time in seconds to a
 * gain that the caller multiplies in. The buffer functions then work on whole clips: they mix
 * layers, fade the ends and compute a reverb for the caller to add.
 */
#pragma once
// Small DSP kit for the sound generator: seeded noise, band-limited oscillators, filters, envelopes,
// a plate-ish reverb. Everything is deterministic: same seed, same samples, on every machine.
#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>
#include <vector>

namespace soundgen {

constexpr double kPi = 3.14159265358979323846;
constexpr double kTwoPi = 2 * kPi;
// Filters, oscillators and samplesFor all divide or multiply by this, and the engine loop's pitch
// is derived from it, so a new rate shifts that pitch.
constexpr int kRate = 44100;

using Buffer = std::vector<float>;

// Rounds to the nearest sample: 0.006 s is 264.6 samples and gives 265. A negative time would turn
// into a huge count, so callers keep it at zero or above.
inline size_t samplesFor(double seconds) {
    return static_cast<size_t>(std::llround(seconds * kRate));
}
inline double dbToGain(double db) {
    return std::pow(10.0, db / 20.0);
}
inline double midiToHz(double note) {
    return 440.0 * std::pow(2.0, (note - 69.0) / 12.0);
}

// splitmix64: tiny, fast and the same everywhere.
class Rng {
public:
    explicit Rng(uint64_t seed) : state_(seed * 0x9E3779B97F4A7C15ull + 0x632BE59BD9B4E019ull) {}
    uint64_t next() {
        uint64_t z = (state_ += 0x9E3779B97F4A7C15ull);
        z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
        z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
        return z ^ (z >> 31);
    }
    double uni() { return static_cast<double>(next() >> 11) * (1.0 / 9007199254740992.0); }  // [0, 1)
    double range(double a, double b) { return a + (b - a) * uni(); }
    double bip() { return 2.0 * uni() - 1.0; }  // [-1, 1)
    int below(int n) { return static_cast<int>(uni() * n); }
    double gauss() {
        // uni() can return 0, whose logarithm is infinite; the floor limits the result to about
        // 7.4 either way.
        const double u = std::max(uni(), 1e-12);
        return std::sqrt(-2.0 * std::log(u)) * std::cos(kTwoPi * uni());
    }

private:
    uint64_t state_;
};

// --- filters ---

struct OnePole {  // low-pass; hp() is the complement
    // With a at 1 the low-pass hands its input straight through, so setCutoff comes first.
    double a = 1, y = 0;
    void setCutoff(double hz) { a = 1.0 - std::exp(-kTwoPi * hz / kRate); }
    double lp(double x) { return y += a * (x - y); }
    // Also advances the low-pass state, so call lp or hp, not both, for one sample.
    double hp(double x) { return x - lp(x); }
};

// State-variable filter (trapezoidal), cutoff may change every sample.
struct Svf {
    double ic1 = 0, ic2 = 0;
    double lpOut = 0, bpOut = 0, hpOut = 0;
    // tan() runs away at half the sample rate, so hz is held to 19845 at most, and the floor on q
    // keeps k finite. The band-pass peaks at a gain of q: with q 12 a tone at the centre comes out
    // 12 times as strong.
    void process(double x, double hz, double q) {
        hz = std::clamp(hz, 10.0, kRate * 0.45);
        const double g = std::tan(kPi * hz / kRate);
        const double k = 1.0 / std::max(q, 0.05);
        const double a1 = 1.0 / (1.0 + g * (g + k));
        const double v3 = x - ic2;
        const double v1 = a1 * ic1 + g * a1 * v3;
        const double v2 = ic2 + g * v1;
        ic1 = 2 * v1 - ic1;
        ic2 = 2 * v2 - ic2;
        lpOut = v2;
        bpOut = v1;
        hpOut = x - k * v1 - v2;
    }
    double lp(double x, double hz, double q = 0.707) { return process(x, hz, q), lpOut; }
    double bp(double x, double hz, double q) { return process(x, hz, q), bpOut; }
    double hp(double x, double hz, double q = 0.707) { return process(x, hz, q), hpOut; }
};

struct Biquad {
    double b0 = 1, b1 = 0, b2 = 0, a1 = 0, a2 = 0, z1 = 0, z2 = 0;
    double operator()(double x) {
        const double y = b0 * x + z1;
        z1 = b1 * x - a1 * y + z2;
        z2 = b2 * x - a2 * y;
        return y;
    }
    // A is the square root of the wanted gain, hence db / 40: 6 dB gives A 1.41 and a gain of 2.0
    // at hz, while 0 dB makes both halves equal and changes nothing.
    static Biquad peak(double hz, double q, double db) {
        const double A = std::pow(10.0, db / 40.0), w = kTwoPi * hz / kRate, al = std::sin(w) / (2 * q);
        const double a0 = 1 + al / A;
        return {(1 + al * A) / a0, -2 * std::cos(w) / a0, (1 - al * A) / a0, -2 * std::cos(w) / a0,
                (1 - al / A) / a0};
    }
    static Biquad highpass(double hz, double q = 0.707) {
        const double w = kTwoPi * hz / kRate, al = std::sin(w) / (2 * q), c = std::cos(w), a0 = 1 + al;
        return {(1 + c) / 2 / a0, -(1 + c) / a0, (1 + c) / 2 / a0, -2 * c / a0, (1 - al) / a0};
    }
    static Biquad lowpass(double hz, double q = 0.707) {
        const double w = kTwoPi * hz / kRate, al = std::sin(w) / (2 * q), c = std::cos(w), a0 = 1 + al;
        return {(1 - c) / 2 / a0, (1 - c) / a0, (1 - c) / 2 / a0, -2 * c / a0, (1 - al) / a0};
    }
};

// --- oscillators (phase in cycles, 0..1) ---

inline double polyBlep(double t, double dt) {
    // Smooths a jump over one sample each side of the wrap. Just after it the value is -1, which
    // lifts a saw from -1 to 0, the middle of its jump. The two windows must not meet, so dt stays
    // below 0.5.
    if (t < dt) {
        t /= dt;
        return t + t - t * t - 1.0;
    }
    if (t > 1.0 - dt) {
        t = (t - 1.0) / dt;
        return t * t + t + t + 1.0;
    }
    return 0.0;
}

struct Osc {
    double phase = 0;
    double advance(double hz) {
        const double dt = hz / kRate;
        phase += dt;
        phase -= std::floor(phase);
        return dt;
    }
    double sine(double hz) {
        advance(hz);
        return std::sin(kTwoPi * phase);
    }
    double saw(double hz) {
        const double dt = advance(hz);
        return 2.0 * phase - 1.0 - polyBlep(phase, dt);
    }
    double pulse(double hz, double width = 0.5) {
        const double dt = advance(hz);
        // The rising edge is at phase 0 and the falling one at width, so each gets its own
        // correction. The mean is 2 * width - 1: a width of 0.42 leaves an offset of -0.16.
        double v = phase < width ? 1.0 : -1.0;
        v += polyBlep(phase, dt);
        double t2 = phase - width;
        t2 -= std::floor(t2);
        v -= polyBlep(t2, dt);
        return v;
    }
    double triangle(double hz) {
        advance(hz);
        return 1.0 - 4.0 * std::abs(phase - 0.5);
    }
};

// --- envelopes ---

// Attack, decay to sustain, hold until gate ends, release; t and gate in seconds.
inline double adsr(double t, double gate, double a, double d, double s, double r) {
    // d and r are time constants, not lengths. Release starts from the level held at the gate,
    // even when that falls inside the attack, and is cut to 0 after six constants, at e^-6 or 0.25
    // percent of it.
    if (t < 0) return 0;
    auto held = [&](double u) {
        if (u < a) return u / a;
        return s + (1 - s) * std::exp(-(u - a) / std::max(d, 1e-4));
    };
    if (t < gate) return held(t);
    const double rel = t - gate;
    return rel > r * 6 ? 0.0 : held(gate) * std::exp(-rel / std::max(r, 1e-4));
}

inline double expDecay(double t, double tau) {
    return t < 0 ? 0.0 : std::exp(-t / tau);
}
// 0 -> 1 -> 0 bump with a smooth attack over [0, len]
inline double bump(double t, double len) {
    if (t < 0 || t > len) return 0.0;
    return 0.5 - 0.5 * std::cos(kTwoPi * t / len);
}
inline double smoothstep(double e0, double e1, double x) {
    const double t = std::clamp((x - e0) / (e1 - e0), 0.0, 1.0);
    return t * t * (3 - 2 * t);
}

// Noise that wanders smoothly (linear between random points at the given rate), -1..1.
struct SmoothNoise {
    Rng rng;
    double rate, pos = 1, a = 0, b = 0;
    SmoothNoise(uint64_t seed, double hz) : rng(seed), rate(hz) {}
    double next() {
        pos += rate / kRate;
        if (pos >= 1) {
            pos -= std::floor(pos);
            a = b;
            b = rng.bip();
        }
        const double s = pos * pos * (3 - 2 * pos);
        return a + (b - a) * s;
    }
};

// --- buffers ---

inline void addAt(Buffer& out, size_t at, const Buffer& in, double gain = 1.0, bool wrap = false) {
    // out never grows: what passes its end is dropped, or with wrap comes in again at the start,
    // which a loop needs.
    for (size_t i = 0; i < in.size(); ++i) {
        size_t j = at + i;
        if (j >= out.size()) {
            if (!wrap) break;
            j %= out.size();
        }
        out[j] += static_cast<float>(in[i] * gain);
    }
}

inline double peakOf(const Buffer& b) {
    double p = 0;
    for (float v : b) p = std::max(p, static_cast<double>(std::abs(v)));
    return p;
}

inline void scale(Buffer& b, double g) {
    for (float& v : b) v = static_cast<float>(v * g);
}

inline void fadeOut(Buffer& b, double seconds) {
    const size_t n = std::min(b.size(), samplesFor(seconds));
    for (size_t i = 0; i < n; ++i) {
        const double t = static_cast<double>(i) / static_cast<double>(n);
        b[b.size() - n + i] *= static_cast<float>(0.5 + 0.5 * std::cos(kPi * t));
    }
}

inline void fadeIn(Buffer& b, double seconds) {
    const size_t n = std::min(b.size(), samplesFor(seconds));
    for (size_t i = 0; i < n; ++i)
        b[i] *=
            static_cast<float>(0.5 - 0.5 * std::cos(kPi * static_cast<double>(i) / static_cast<double>(n)));
}

// Schroeder-Moorer reverb, mono. Returns only the wet signal, same length as the input plus tail.
inline Buffer reverb(const Buffer& in, double size, double damp, double tailSeconds, bool wrap = false) {
    static constexpr int kCombs[] = {1116, 1188, 1277, 1356, 1422, 1491, 1557, 1617};
    static constexpr int kAllpasses[] = {556, 441, 341, 225};
    const size_t tail = wrap ? 0 : samplesFor(tailSeconds);
    const size_t n = in.size();
    // For loops the input is fed twice and the second pass kept, so the tail of the end rings into the start.
    const size_t passes = wrap ? 2 : 1;
    Buffer out(n + tail, 0.0f);
    struct Comb {
        std::vector<float> buf;
        size_t i = 0;
        double store = 0;
    };
    std::vector<Comb> combs;
    for (int c : kCombs)
        combs.push_back({std::vector<float>(static_cast<size_t>(c * kRate / 44100.0) + 1, 0.0f)});
    std::vector<Comb> aps;
    for (int c : kAllpasses)
        aps.push_back({std::vector<float>(static_cast<size_t>(c * kRate / 44100.0) + 1, 0.0f)});
    // Must stay below 1 or the combs grow without end: size 0.85 gives 0.938, size 1 gives 0.98.
    const double feedback = 0.7 + 0.28 * size;
    for (size_t pass = 0; pass < passes; ++pass) {
        for (size_t k = 0; k < n + tail; ++k) {
            const double x = (k < n ? in[k] : 0.0) * 0.015;
            double acc = 0;
            for (Comb& c : combs) {
                // Reading before writing makes the delay the buffer's full length. The low-pass in
                // the loop takes more treble from each round as damp rises.
                const double y = c.buf[c.i];
                c.store = y * (1 - damp) + c.store * damp;
                c.buf[c.i] = static_cast<float>(x + c.store * feedback);
                c.i = (c.i + 1) % c.buf.size();
                acc += y;
            }
            for (Comb& a : aps) {
                const double b = a.buf[a.i];
                a.buf[a.i] = static_cast<float>(acc + b * 0.5);
                a.i = (a.i + 1) % a.buf.size();
                acc = b - acc;
            }
            if (pass + 1 == passes) out[k] = static_cast<float>(acc);
        }
    }
    return out;
}

}  // namespace soundgen
