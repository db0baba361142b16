// The race car, the traffic and the weather.
#include <functional>

#include "tools/soundgen/Clips.h"
#include "tools/soundgen/Master.h"

namespace soundgen {

namespace {

// ---------------------------------------------------------------- engine

// Firing frequency of the engine loop at pitch 1: 240 samples per firing, so the loop holds whole cycles.
constexpr int kEnginePeriod = 240;
constexpr double kEngineHz = static_cast<double>(kRate) / kEnginePeriod;  // 183.75 Hz

// Makes the engine tone one sample at a time, as an exhaust pulse plus a noise burst for each
// firing, shaped by fixed resonances. With fixedPeriod the firing is worked out from the sample
// index, so a loop stays exactly on its grid; without it phase adds up, so hz may change at any
// sample. Call next() with n rising by one.
struct EngineVoice {
    uint64_t seed;
    size_t randomCycles = 0;  // > 0: per-cycle variation repeats after this many firings (for the loop)
    Buffer noise;             // combustion noise, read cyclically
    Svf body1, body2, body3, noiseBand, tone;
    OnePole dc, top;
    double phase = 0;
    uint64_t cycle = 0;
    double amp = 1, width = 0.3;

    explicit EngineVoice(uint64_t s, size_t noiseLength) : seed(s) {
        Rng r(s);
        noise.resize(noiseLength);
        for (float& v : noise) v = static_cast<float>(r.bip());
        dc.setCutoff(30);
        top.setCutoff(9000);
    }

    void newCycle(double load) {
        // Each firing seeds its own generator from its number, so with randomCycles at 735, firing
        // 735 draws the same values as firing 0.
        const uint64_t c = randomCycles ? cycle % randomCycles : cycle;
        Rng r(seed * 7919 + c);
        // Eight cylinders that never fire quite alike: the fixed imbalance gives the low growl.
        static constexpr double kCylinder[8] = {1.0, 0.82, 0.94, 0.77, 0.97, 0.85, 0.9, 0.8};
        amp = kCylinder[cycle % 8] * (1.0 + 0.15 * r.gauss());
        // More throttle gives a shorter, sharper pulse: about 0.30 of the cycle at load 0 and 0.13
        // at load 1. The random part is at most 0.03, so width stays above zero, and next()
        // divides by it.
        width = 0.3 - 0.17 * load + 0.03 * r.bip();
    }

    // One sample; hz is the firing frequency, load 0 (coasting) .. 1 (full throttle).
    double next(size_t n, double hz, double load, bool fixedPeriod) {
        if (fixedPeriod) {
            const uint64_t c = n / kEnginePeriod;
            // cycle already starts at 0, so n == 0 is tested to give the first firing its own amp
            // and width.
            if (c != cycle || n == 0) {
                cycle = c;
                newCycle(load);
            }
            phase = static_cast<double>(n % kEnginePeriod) / kEnginePeriod;
        } else {
            phase += hz / kRate;
            if (phase >= 1) {
                phase -= 1;
                ++cycle;
                newCycle(load);
            }
        }
        // Exhaust pulse: a half sine at the start of each firing cycle.
        const double pulse = phase < width ? amp * std::sin(kPi * phase / width) : 0.0;
        // The noise is loudest as the cylinder fires and falls to e^-5, under 1 percent, by the
        // end of the cycle; coasting keeps a quarter of it. Reading by n makes it repeat with the
        // buffer's length.
        const double burst = noise[n % noise.size()] * amp * std::exp(-phase * 5.0) * (0.25 + 0.75 * load);
        double x = 0.9 * tone.lp(pulse, 1400 + 1600 * load, 0.9);
        x += 0.5 * body1.bp(pulse, 330, 1.8);
        x += 0.5 * body2.bp(pulse, 880, 3.5);
        x += (0.3 + 0.35 * load) * body3.bp(pulse, 2100, 2.0);
        x += 0.6 * noiseBand.bp(burst, 2600, 0.7);
        const double drive = 1.6 + 1.8 * load;
        // Dividing by tanh(drive) keeps an input of 1 at 1, so more load adds distortion and lifts
        // quiet parts without raising that level.
        x = std::tanh(drive * x) / std::tanh(drive);
        return top.lp(dc.hp(x));
    }
};

Buffer engineLoop() {
    // A whole number of firings, 735 x 240 = 176400 samples; the noise is given the same length so
    // both come round together.
    const size_t length = 735 * kEnginePeriod;  // 4.0 s
    EngineVoice v(11, length);
    v.randomCycles = 735;
    Buffer out(length);
    // Two laps: filters settle in the first, the second repeats exactly and is kept.
    for (size_t n = 0; n < 2 * length; ++n) {
        const double t = static_cast<double>(n % length) / static_cast<double>(length);
        // Three and seven whole turns in each lap, so the level has the same value at both ends of
        // the loop.
        const double wander = 1.0 + 0.05 * std::sin(kTwoPi * 3 * t) + 0.03 * std::sin(kTwoPi * 7 * t + 1.0);
        const double y = v.next(n, kEngineHz, 0.7, true) * wander;
        if (n >= length) out[n - length] = static_cast<float>(y);
    }
    masterEffect(out, -1.5);
    return out;
}

// Launch and run up through the gears to the cruising note the engine loop holds (pitch 1 at 13.5 s).
Buffer engineAccel() {
    const double length = 15.0;
    struct Gear {
        double start, end, fromHz, toHz;
    };
    static constexpr Gear kGears[] = {
        {0.0, 0.35, 138, 138},         // idle before the clutch bites
        {0.35, 2.6, 138, 262},         // first
        {2.75, 5.4, 178, 262},         // second
        {5.55, 8.7, 186, 258},         // third
        {8.85, 12.6, 188, 236},        // fourth
        {12.6, 13.5, 236, kEngineHz},  // easing to the cruising note, then holding it
    };
    auto hzAt = [&](double t) {
        // Finds the first gear that has not ended by t. If it has not started either, t is in a
        // shift and the pitch slides between the two: at 2.675 s, halfway from 2.6 to 2.75, it is
        // 220 Hz, midway from 262 to 178. The first gear starts at 0, so g - 1 is valid there.
        for (size_t g = 0; g < std::size(kGears); ++g) {
            const Gear& gear = kGears[g];
            if (t < gear.end || g + 1 == std::size(kGears)) {
                if (t < gear.start) {  // the shift: revs fall to the next gear's start
                    const Gear& prev = kGears[g - 1];
                    return prev.toHz + (gear.fromHz - prev.toHz) * smoothstep(prev.end, gear.start, t);
                }
                const double u = std::clamp((t - gear.start) / (gear.end - gear.start), 0.0, 1.0);
                // The pull is strong at first and eases off: halfway through first gear the shape
                // is 0.67 and the pitch 221 Hz. The last entry uses smoothstep instead, so it
                // arrives at the steady note without a kink; past 13.5 s u stays at 1 and holds
                // it.
                const double shape =
                    g == std::size(kGears) - 1 ? smoothstep(0, 1, u) : 1 - std::pow(1 - u, 1.6);
                return gear.fromHz + (gear.toHz - gear.fromHz) * shape;
            }
        }
        return kEngineHz;
    };
    auto loadAt = [&](double t) {
        double load = t < 0.35 ? 0.25 : 1.0;
        // The three upshifts, after first, second and third. The lift runs from 0.02 s before the
        // old gear ends to 0.05 s after the new one starts, so the first is 2.58 to 2.80 s.
        for (size_t g = 2; g < 5; ++g)
            if (t > kGears[g - 1].end - 0.02 && t < kGears[g].start + 0.05) load = 0.35;  // throttle lifted
        // Settles at 0.7, the load engineLoop runs at, as the pitch settles at its firing rate.
        if (t > 12.6) load = 1.0 - 0.3 * smoothstep(12.6, 13.5, t);
        return load;
    };
    const size_t n = samplesFor(length);
    EngineVoice v(23, samplesFor(1.0));
    OnePole loadSmooth;
    loadSmooth.setCutoff(25);
    Buffer out(n);
    for (size_t i = 0; i < n; ++i) {
        const double t = static_cast<double>(i) / kRate;
        const double load = loadSmooth.lp(loadAt(t));
        const double gain = (0.55 + 0.45 * load) * (t < 0.35 ? 0.6 : 1.0) *
                            (t > 13.5 ? 1.0 - smoothstep(13.5, 15.0, t) : 1.0);
        out[i] = static_cast<float>(v.next(i, hzAt(t), load, false) * gain);
    }
    // Exhaust crackle on each lift.
    Rng r(5);
    for (size_t g = 2; g < 5; ++g) {
        for (int k = 0; k < 3; ++k) {
            const double at = kGears[g - 1].end + r.range(0.0, 0.12);
            Svf f;
            Buffer pop(samplesFor(0.05));
            for (size_t i = 0; i < pop.size(); ++i)
                pop[i] = static_cast<float>(f.lp(r.bip(), 1800, 0.8) *
                                            expDecay(static_cast<double>(i) / kRate, 0.008));
            addAt(out, samplesFor(at), pop, r.range(1.0, 2.0));
        }
    }
    masterEffect(out, -1.5);
    return out;
}

// ---------------------------------------------------------------- horn

Buffer horn() {
    // The 0.13 s after the gate is about five release constants, so the horn has all but died away
    // at the end of the clip.
    const double length = 0.75, gate = 0.62;
    Buffer out(samplesFor(length));
    Osc o[4];
    Svf diaphragm, body;
    OnePole dc;
    dc.setCutoff(80);
    // The pairs beat 2.5 and 2.8 times a second.
    const double freqs[4] = {404, 406.5, 508, 510.8};  // two horns, each a slightly beating pair
    for (size_t i = 0; i < out.size(); ++i) {
        const double t = static_cast<double>(i) / kRate;
        double x = 0;
        for (int k = 0; k < 4; ++k) x += o[k].pulse(freqs[k], 0.42) * (k < 2 ? 0.5 : 0.45);
        x = 0.6 * body.lp(x, 3200, 0.7) + 0.6 * diaphragm.bp(x, 2300, 3.0);
        x = std::tanh(2.2 * x);
        // The envelope comes after the tanh, so the horn keeps its rasp while it fades; the
        // high-pass takes out the offset that a pulse width of 0.42 brings.
        out[i] = static_cast<float>(dc.hp(x) * adsr(t, gate, 0.012, 0.2, 0.85, 0.025));
    }
    masterEffect(out);
    return out;
}

// ---------------------------------------------------------------- impacts

// A struck metal part: inharmonic modes with their own decays.
Buffer metalStrike(Rng& r, double baseHz, double tau, double seconds, double brightness) {
    static constexpr double kRatios[] = {1.0, 1.59, 2.14, 2.65, 3.17, 4.11, 5.4, 6.9};
    Buffer out(samplesFor(seconds));
    for (size_t m = 0; m < std::size(kRatios); ++m) {
        const double hz = baseHz * kRatios[m] * r.range(0.97, 1.03);
        // Leaves out a mode too near half the sample rate, past which it would fold down to a
        // false pitch. It also skips that mode's three later draws from r, so the sounds made
        // after it change.
        if (hz > kRate * 0.45) continue;
        const double amp = std::pow(brightness, static_cast<double>(m)) * r.range(0.5, 1.0);
        const double modeTau = tau * r.range(0.5, 1.2) / (1.0 + 0.25 * static_cast<double>(m));
        const double ph = r.uni() * kTwoPi;
        for (size_t i = 0; i < out.size(); ++i) {
            const double t = static_cast<double>(i) / kRate;
            out[i] += static_cast<float>(amp * std::sin(kTwoPi * hz * t + ph) * std::exp(-t / modeTau));
        }
    }
    // The strike itself: a short click
    Svf f;
    for (size_t i = 0; i < std::min(out.size(), samplesFor(0.006)); ++i)
        out[i] += static_cast<float>(f.bp(r.bip(), baseHz * 4, 1.0) *
                                     (1 - static_cast<double>(i) / samplesFor(0.006)));
    return out;
}

// A body thump: a falling sine with a noise knock on top.
Buffer thump(Rng& r, double fromHz, double toHz, double tau, double seconds) {
    Buffer out(samplesFor(seconds));
    Osc o;
    Svf knock;
    for (size_t i = 0; i < out.size(); ++i) {
        const double t = static_cast<double>(i) / kRate;
        // The pitch covers 63 percent of its fall in the first 30 ms: going from 160 to 42 Hz it
        // is at 85 by then. Osc adds up phase, so the slide has no jumps.
        const double hz = toHz + (fromHz - toHz) * std::exp(-t / 0.03);
        double x = o.sine(hz) * expDecay(t, tau);
        x += 0.6 * knock.lp(r.bip(), 1200, 0.7) * expDecay(t, 0.02);
        out[i] = static_cast<float>(x);
    }
    return out;
}

Buffer noiseBurst(Rng& r, double seconds, double tau, double lowHz, double highHz, double attack = 0.002) {
    Buffer out(samplesFor(seconds));
    Svf lo, hi;
    for (size_t i = 0; i < out.size(); ++i) {
        const double t = static_cast<double>(i) / kRate;
        const double env = std::min(1.0, t / attack) * expDecay(t - attack, tau);
        out[i] = static_cast<float>(hi.hp(lo.lp(r.bip(), highHz), lowHz) * env);
    }
    return out;
}

Buffer glassTinkle(Rng& r) {
    Buffer out(samplesFor(0.12));
    const double hz = r.range(2600, 8500), tau = r.range(0.012, 0.05);
    // Its highest possible value, 8500 x 2.2 = 18700 Hz, stays below half the sample rate.
    const double hz2 = hz * r.range(1.3, 2.2);
    for (size_t i = 0; i < out.size(); ++i) {
        const double t = static_cast<double>(i) / kRate;
        out[i] = static_cast<float>((std::sin(kTwoPi * hz * t) + 0.5 * std::sin(kTwoPi * hz2 * t)) *
                                    expDecay(t, tau));
    }
    return out;
}

Buffer crash() {
    // The layers draw from this one generator in turn, so adding, removing or moving a layer
    // changes the random parts of those after it.
    Rng r(101);
    Buffer out(samplesFor(2.6));
    addAt(out, 0, thump(r, 160, 42, 0.22, 0.8), 1.0);
    addAt(out, 0, noiseBurst(r, 0.9, 0.16, 60, 3500), 0.9);
    addAt(out, samplesFor(0.01), noiseBurst(r, 0.6, 0.09, 2500, 12000), 0.35);
    // Panels and parts hitting each other, loud first, then bouncing
    const double strikes[][3] = {{0.0, 420, 1.0},  {0.04, 610, 0.8}, {0.16, 330, 0.7}, {0.31, 760, 0.5},
                                 {0.52, 520, 0.4}, {0.8, 880, 0.28}, {1.15, 450, 0.2}};
    // Each row is the start in seconds, the base pitch and the loudness. The last strike runs from
    // 1.15 to 2.55 s and so still fits the clip.
    for (const auto& s : strikes)
        addAt(out, samplesFor(s[0]), metalStrike(r, s[1], 0.45, 1.4, 0.7), 0.22 * s[2]);
    // Glass: a shatter and a shower of pieces
    addAt(out, samplesFor(0.03), noiseBurst(r, 0.5, 0.07, 4500, 16000), 0.3);
    for (int k = 0; k < 70; ++k) {
        // The power crowds the pieces towards the start: a draw of 0.5 lands at 0.47 s, not 0.79.
        // Later ones are quieter, and the level factor stays positive since at is below 1.54.
        const double at = 0.04 + std::pow(r.uni(), 1.8) * 1.5;
        addAt(out, samplesFor(at), glassTinkle(r), 0.09 * r.range(0.3, 1.0) * (1.2 - at / 1.6));
    }
    // Scraping along the road
    {
        Svf band;
        SmoothNoise wob(7, 18);
        // The envelope is zero at both ends of this range, so the scrape starts and stops without
        // a step.
        for (size_t i = samplesFor(0.15); i < samplesFor(1.6); ++i) {
            const double t = static_cast<double>(i) / kRate;
            const double env = smoothstep(0.15, 0.3, t) * (1 - smoothstep(0.6, 1.6, t));
            out[i] += static_cast<float>(0.25 * band.bp(r.bip(), 1700 + 500 * wob.next(), 2.0) * env *
                                         (0.6 + 0.4 * wob.next()));
        }
    }
    // Small debris settling
    for (int k = 0; k < 9; ++k) {
        const double at = r.range(0.5, 2.0);
        addAt(out, samplesFor(at), metalStrike(r, r.range(900, 2400), 0.06, 0.25, 0.6), 0.06 * (2.2 - at));
    }
    // reverb returns 0.6 s more than it was given; only the part that fits the clip is mixed in.
    // The fade comes after, so it closes the ringing too.
    const Buffer wet = reverb(out, 0.45, 0.4, 0.6);
    for (size_t i = 0; i < out.size(); ++i) out[i] += 0.35f * wet[i];
    fadeOut(out, 0.3);
    masterEffect(out);
    return out;
}

Buffer hit(uint64_t seed, double metalHz, double thumpHz, double seconds) {
    Rng r(seed);
    Buffer out(samplesFor(seconds));
    addAt(out, 0, thump(r, thumpHz * 2.2, thumpHz, 0.09, seconds), 1.0);
    addAt(out, 0, noiseBurst(r, 0.2, 0.035, 200, 5000), 0.6);
    addAt(out, samplesFor(0.003), metalStrike(r, metalHz, 0.16, seconds, 0.65), 0.3);
    fadeOut(out, 0.05);
    masterEffect(out);
    return out;
}
Buffer hit1() {
    return hit(201, 380, 70, 0.45);
}
Buffer hit2() {
    return hit(202, 560, 90, 0.4);
}
Buffer hit3() {
    return hit(203, 290, 58, 0.55);
}

// ---------------------------------------------------------------- tyres

Buffer skid(uint64_t seed, double seconds, double baseHz, double sweep) {
    Rng r(seed);
    Buffer out(samplesFor(seconds));
    Osc squeal, harm;
    Svf band, scrub, air;
    SmoothNoise jitter(seed + 1, 40), wander(seed + 2, 3), level(seed + 3, 12);
    for (size_t i = 0; i < out.size(); ++i) {
        const double t = static_cast<double>(i) / kRate;
        // Runs from 0 to 1, so sweep is the whole change across the clip, centred on baseHz: -0.08
        // takes 1050 Hz from 1092 down to 1008.
        const double u = t / seconds;
        // Stick-slip: the squeal's pitch shivers quickly and drifts slowly.
        const double hz = baseHz * (1 + sweep * (u - 0.5)) + 55 * jitter.next() + 40 * wander.next();
        const double amp = 0.75 + 0.25 * level.next();
        double x =
            0.6 * squeal.sine(hz) + 0.18 * harm.sine(hz * 2.01) * (0.5 + 0.5 * std::sin(kTwoPi * 7 * t));
        x += 0.5 * band.bp(r.bip(), hz, 12.0);
        x *= amp;
        x += 0.25 * scrub.lp(r.bip(), 2500, 0.7);  // rubber scrubbing the tarmac
        x += 0.08 * air.hp(r.bip(), 6000);
        const double env = smoothstep(0, 0.06, t) * (1 - smoothstep(seconds - 0.35, seconds, t));
        out[i] = static_cast<float>(std::tanh(1.5 * x) * env);
    }
    masterEffect(out);
    return out;
}
Buffer skid1() {
    return skid(301, 1.2, 1050, -0.08);
}
Buffer skid2() {
    return skid(302, 1.7, 1320, 0.12);
}

// ---------------------------------------------------------------- turbo and exhaust

Buffer blowOff() {
    Rng r(401);
    const double seconds = 0.8;
    Buffer out(samplesFor(seconds));
    Svf band, hiss;
    Osc whistle;
    for (size_t i = 0; i < out.size(); ++i) {
        const double t = static_cast<double>(i) / kRate;
        const double env = std::min(1.0, t / 0.006) * expDecay(t, 0.17);
        const double centre = 2000 + 2800 * std::exp(-t / 0.15);
        double x = band.bp(r.bip(), centre, 1.4) + 0.4 * hiss.hp(r.bip(), 5000);
        // The turbo winding down under the hiss
        x += 0.12 * whistle.sine(2400 + 2600 * std::exp(-t / 0.3)) * expDecay(t, 0.35);
        // A flutter of 15 percent, 38 times a second. env applies to the whistle too, on top of
        // its own decay, so it dies away sooner than its 0.35 s constant suggests.
        out[i] = static_cast<float>(x * env * (1 + 0.15 * std::sin(kTwoPi * 38 * t)));
    }
    fadeOut(out, 0.1);
    masterEffect(out);
    return out;
}

Buffer backfire() {
    Rng r(501);
    Buffer out(samplesFor(0.7));
    addAt(out, 0, thump(r, 180, 48, 0.07, 0.4), 1.0);
    addAt(out, 0, noiseBurst(r, 0.25, 0.025, 80, 4000, 0.0008), 1.2);
    const double pops[][2] = {{0.07, 0.45}, {0.13, 0.3}, {0.19, 0.35}, {0.3, 0.18}, {0.36, 0.12}};
    for (const auto& p : pops) {
        addAt(out, samplesFor(p[0]), noiseBurst(r, 0.06, 0.008, 150, 3000, 0.0005), p[1]);
        addAt(out, samplesFor(p[0]), thump(r, 140, 60, 0.02, 0.06), p[1] * 0.6);
    }
    // Squashing comes before the reverb, so the overlapping bangs are pressed together while the
    // room's tail stays undistorted.
    for (float& v : out) v = static_cast<float>(std::tanh(2.0 * v));
    const Buffer wet = reverb(out, 0.2, 0.5, 0.3);
    for (size_t i = 0; i < out.size(); ++i) out[i] += 0.25f * wet[i];
    fadeOut(out, 0.1);
    masterEffect(out);
    return out;
}

// ---------------------------------------------------------------- traffic

// A car going past: road and wind noise swelling to the moment it passes, the tone falling as it goes.
Buffer trafficPass(uint64_t seed, double seconds, double passAt, double width, double toneHz) {
    Rng r(seed);
    Buffer out(samplesFor(seconds));
    Svf wind, road;
    Osc engine, tyre;
    for (size_t i = 0; i < out.size(); ++i) {
        const double t = static_cast<double>(i) / kRate;
        // Distance from the passing moment in units of width: near is 1 at passAt and 0.5 one
        // width away. A larger width makes a slower pass.
        const double d = (t - passAt) / width;
        const double near = 1.0 / (1.0 + d * d);                 // loudness over distance
        const double doppler = 1.0 - 0.07 * std::tanh(2.5 * d);  // higher coming, lower going
        double x = wind.bp(r.bip(), (900 + 1600 * near) * doppler, 0.9);
        x += 0.5 * road.lp(r.bip(), 500 * doppler, 0.7);
        x += 0.25 * engine.saw(toneHz * doppler) * near;
        x += 0.08 * tyre.sine(toneHz * 3.3 * doppler) * near;
        // The tones already carry one factor of near, so they swell later and fade sooner than the
        // wind and road noise.
        out[i] = static_cast<float>(x * std::pow(near, 1.2));
    }
    // The curve never reaches zero: pass1 begins at about 5.5 percent, so both ends need a fade.
    fadeIn(out, 0.05);
    fadeOut(out, 0.15);
    masterEffect(out, -2.0);
    return out;
}
Buffer pass1() {
    return trafficPass(601, 1.4, 0.7, 0.22, 110);
}
Buffer pass2() {
    return trafficPass(602, 1.8, 0.85, 0.32, 82);
}

// ---------------------------------------------------------------- weather

Buffer thunder(uint64_t seed, double seconds, bool close) {
    Rng r(seed);
    Buffer out(samplesFor(seconds));
    // The rumble: brown noise, rolling in several swells
    {
        Svf lp1, lp2, mid;
        SmoothNoise texture(seed + 5, 9);
        double brown = 0;
        struct Roll {
            double at, len, amp;
        };
        std::vector<Roll> rolls;
        const int count = close ? 7 : 9;
        for (int k = 0; k < count; ++k)
            rolls.push_back(
                {r.range(close ? 0.05 : 0.2, seconds * 0.6), r.range(0.8, 2.5), r.range(0.4, 1.0)});
        for (size_t i = 0; i < out.size(); ++i) {
            const double t = static_cast<double>(i) / kRate;
            // The 0.995 leak lets old values fade, which keeps the sum within 10 either way
            // instead of drifting off.
            brown = 0.995 * brown + 0.05 * r.bip();
            double env = 0;
            for (const Roll& roll : rolls) env += roll.amp * bump(t - roll.at, roll.len);
            // Swells may overlap and add up beyond 1; this fades the second half to zero,
            // including a swell that would outlast the clip.
            env *= 1.0 - smoothstep(seconds * 0.5, seconds, t);
            // The rumble darkens as it rolls: the close one starts at 260 Hz and sinks towards
            // 156.
            const double cutoff = (close ? 260 : 150) * (0.6 + 0.4 * std::exp(-t / 2.0));
            // The low body, and a rolling mid band that still carries on a phone's small speaker
            const double body = lp2.lp(lp1.lp(brown, cutoff, 0.6), cutoff * 1.5, 0.6) * 4.0;
            const double roll = mid.bp(r.bip(), close ? 520 : 380, 0.8) * (0.55 + 0.45 * texture.next());
            out[i] = static_cast<float>((body + (close ? 0.16 : 0.1) * roll) * env);
        }
    }
    if (close) {  // the crack: a tearing burst of crackles before the roll
        Buffer crack(samplesFor(1.2));
        Svf hp;
        double t0 = 0.0;
        for (int k = 0; k < 60; ++k) {
            // Gaps average 5 ms, so the 60 crackles take about 0.3 s, and at most 0.54 s of the
            // 1.2.
            t0 += r.range(0.001, 0.009);
            const size_t at = samplesFor(t0);
            const double amp = r.range(0.3, 1.0) * std::exp(-t0 / 0.35);
            for (size_t i = 0; i < samplesFor(0.01) && at + i < crack.size(); ++i)
                crack[at + i] +=
                    static_cast<float>(amp * r.bip() * expDecay(static_cast<double>(i) / kRate, 0.002));
        }
        for (size_t i = 0; i < crack.size(); ++i) {
            const double t = static_cast<double>(i) / kRate;
            crack[i] = static_cast<float>(hp.hp(crack[i] + 0.3 * r.bip() * expDecay(t, 0.2), 300));
        }
        // Sets the crack's peak to half that of the rumble, measured before the two are mixed; the
        // tiny floor avoids a division by zero.
        addAt(out, samplesFor(0.04), crack, 0.5 * peakOf(out) / std::max(1e-9, peakOf(crack)));
    }
    const Buffer wet = reverb(out, 0.85, 0.6, 1.0);
    for (size_t i = 0; i < out.size(); ++i) out[i] += 0.5f * wet[i];
    fadeIn(out, 0.01);
    fadeOut(out, 0.8);
    masterEffect(out);
    return out;
}
Buffer thunder1() {
    return thunder(701, 6.0, true);
}
Buffer thunder2() {
    return thunder(702, 7.5, false);
}

// Hi-lo two-tone siren. Each tone lasts half a second and holds whole cycles, so the one-second pattern
// repeats exactly; four of them make the loop.
Buffer siren() {
    const size_t period = samplesFor(1.0), length = 4 * period;
    const double hi = 960, lo = 770;
    Buffer out(length);
    Svf horn, cut;
    OnePole dc;
    dc.setCutoff(150);
    double phase = 0;
    // The first lap lets horn and cut settle and is thrown away. One second holds 865 cycles, the
    // mean of 960 and 770, because the glides cancel out, so the second lap starts at the same
    // phase as the first.
    for (size_t n = 0; n < 2 * length; ++n) {
        const size_t k = n % period;
        // A 12 ms glide at each change; the glides are symmetric, so each half still holds whole cycles.
        const double u = static_cast<double>(k) / static_cast<double>(period), g = 0.012;
        auto down = [&](double x) { return smoothstep(1 - g, 1 + g, x); };
        // The glide back to the high tone is centred on the period's end, so half of it falls in
        // the next one; the u + 1 term adds that half. At u = 0 and u = 1 alike low is 0.5, and
        // the pitch runs on without a step.
        const double low = smoothstep(0.5 - g, 0.5 + g, u) - down(u) + (1 - down(u + 1));  // 1 while low
        const double hz = hi + (lo - hi) * low;
        phase += hz / kRate;
        phase -= std::floor(phase);
        double x = phase < 0.35 ? 1.0 : -0.6;  // a hard-driven speaker
        x = 0.7 * horn.bp(x, 1450, 1.6) + 0.35 * cut.lp(x, 3500, 0.7);
        x = std::tanh(1.8 * x);
        if (n >= length) out[n - length] = static_cast<float>(dc.hp(x));
    }
    masterEffect(out, -1.5);
    return out;
}

Buffer rain() {
    const size_t length = samplesFor(8.0);
    Buffer base(length), out(length);
    Rng r(801);
    for (float& v : base) v = static_cast<float>(r.bip());
    // The wash: filtered noise, run twice round so the filters are settled and the loop closes
    Svf wash, low, high;
    for (size_t n = 0; n < 2 * length; ++n) {
        const size_t k = n % length;
        const double t = static_cast<double>(k) / kRate;
        // Two and five whole turns in the 8 s, so the swell meets itself at the seam.
        const double swell =
            1.0 + 0.12 * std::sin(kTwoPi * t / 8.0 * 2) + 0.06 * std::sin(kTwoPi * t / 8.0 * 5 + 2);
        const double x = base[k];
        const double y = 0.5 * wash.bp(x, 2400, 0.5) + 0.35 * low.lp(x, 380, 0.6) + 0.12 * high.hp(x, 7000);
        if (n >= length) out[k] = static_cast<float>(y * swell);
    }
    // Drops: ticks on hard surfaces and bubbles in puddles, wrapped round the seam
    for (int k = 0; k < 2600; ++k) {
        Buffer drop(samplesFor(0.03));
        const double hz = r.range(1800, 7000), tau = r.range(0.002, 0.006);
        for (size_t i = 0; i < drop.size(); ++i) {
            const double t = static_cast<double>(i) / kRate;
            drop[i] = static_cast<float>(std::sin(kTwoPi * hz * t) * expDecay(t, tau));
        }
        // uni() is below 1, so a drop starts inside the clip, and wrapping carries one that starts
        // in the last 0.03 s round to the beginning.
        addAt(out, static_cast<size_t>(r.uni() * static_cast<double>(length)), drop, 0.05 * r.range(0.2, 1.0),
              true);
    }
    for (int k = 0; k < 140; ++k) {
        Buffer bubble(samplesFor(0.06));
        const double hz = r.range(700, 1600), tau = r.range(0.008, 0.02);
        double ph = 0;
        for (size_t i = 0; i < bubble.size(); ++i) {
            const double t = static_cast<double>(i) / kRate;
            // The phase is summed because the pitch moves; by 0.06 s it is 15 percent higher.
            ph += hz * (1 + 2.5 * t) / kRate;  // a bubble's note rises as it closes
            bubble[i] =
                static_cast<float>(std::sin(kTwoPi * ph) * expDecay(t, tau) * std::min(1.0, t / 0.001));
        }
        addAt(out, static_cast<size_t>(r.uni() * static_cast<double>(length)), bubble,
              0.12 * r.range(0.3, 1.0), true);
    }
    normalizePeak(out, -3.0);
    return out;
}

// ---------------------------------------------------------------- interface

Buffer click() {
    Rng r(901);
    Buffer out(samplesFor(0.05));
    Svf band;
    for (size_t i = 0; i < out.size(); ++i) {
        const double t = static_cast<double>(i) / kRate;
        const double x = 0.6 * band.bp(r.bip(), 3200, 2.0) * expDecay(t, 0.003) +
                         0.5 * std::sin(kTwoPi * 1900 * t) * expDecay(t, 0.009);
        out[i] = static_cast<float>(x);
    }
    fadeOut(out, 0.01);
    masterEffect(out, -3.0);
    return out;
}

Buffer beep(double hz, double seconds, double gate) {
    Buffer out(samplesFor(seconds));
    Osc a, b;
    Svf soft;
    for (size_t i = 0; i < out.size(); ++i) {
        const double t = static_cast<double>(i) / kRate;
        // The square wave has only odd harmonics, so a cut-off at three times the pitch sits on
        // the first overtone and softens the rest.
        double x = 0.6 * a.sine(hz) + 0.4 * soft.lp(b.pulse(hz, 0.5), hz * 3, 0.7);
        out[i] = static_cast<float>(x * adsr(t, gate, 0.004, 0.08, 0.8, 0.04));
    }
    masterEffect(out, -3.0);
    return out;
}
Buffer countdownBeep() {
    return beep(880, 0.35, 0.2);
}
Buffer countdownGo() {
    return beep(1760, 0.8, 0.55);
}

}  // namespace

// make takes no arguments, so sounds with settings are listed through small wrappers such as hit1.
// Set the loop flag only for a maker that builds its clip to repeat, as engineLoop, siren and rain
// do.
std::vector<ClipDef> effectClips() {
    return {
        {"sounds/engine", true, engineLoop},
        {"sounds/engine_accel", false, engineAccel},
        {"sounds/horn", false, horn},
        {"sounds/crash", false, crash},
        {"sounds/hit1", false, hit1},
        {"sounds/hit2", false, hit2},
        {"sounds/hit3", false, hit3},
        {"sounds/skid1", false, skid1},
        {"sounds/skid2", false, skid2},
        {"sounds/blowoff", false, blowOff},
        {"sounds/backfire", false, backfire},
        {"sounds/pass1", false, pass1},
        {"sounds/pass2", false, pass2},
        {"sounds/thunder1", false, thunder1},
        {"sounds/thunder2", false, thunder2},
        {"sounds/siren", true, siren},
        {"sounds/rain", true, rain},
        {"sounds/click", false, click},
        {"sounds/countdown", false, countdownBeep},
        {"sounds/countdown_go", false, countdownGo},
    };
}

}  // namespace soundgen
