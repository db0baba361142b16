#pragma once
// Finishing a clip: loudness (ITU BS.1770 style, K-weighted, gated), a look-ahead peak limiter, peak
// normalising, and the 16-bit WAV writer. Loops are treated as circular throughout, so finishing never
// adds a click at the seam.
#include <cstdio>
#include <string>

#include "tools/soundgen/Dsp.h"

namespace soundgen {

// Integrated loudness in LUFS of a mono buffer.
inline double loudness(const Buffer& in) {
    // K-weighting for any sample rate (pre-filter shelf, then the RLB high-pass).
    Biquad shelf, rlb;
    {
        const double f0 = 1681.974450955533, G = 3.999843853973347, Q = 0.7071752369554196;
        const double K = std::tan(kPi * f0 / kRate), Vh = std::pow(10.0, G / 20.0),
                     Vb = std::pow(Vh, 0.4996667741545416);
        const double a0 = 1.0 + K / Q + K * K;
        shelf = {(Vh + Vb * K / Q + K * K) / a0, 2.0 * (K * K - Vh) / a0, (Vh - Vb * K / Q + K * K) / a0,
                 2.0 * (K * K - 1.0) / a0, (1.0 - K / Q + K * K) / a0};
    }
    {
        const double f0 = 38.13547087602444, Q = 0.5003270373238773, K = std::tan(kPi * f0 / kRate);
        const double a0 = 1.0 + K / Q + K * K;
        rlb = {1.0, -2.0, 1.0, 2.0 * (K * K - 1.0) / a0, (1.0 - K / Q + K * K) / a0};
    }
    std::vector<double> sq(in.size());
    for (size_t i = 0; i < in.size(); ++i) {
        const double y = rlb(shelf(in[i]));
        sq[i] = y * y;
    }
    const size_t block = samplesFor(0.4), hop = samplesFor(0.1);
    std::vector<double> blocks;
    for (size_t s = 0; s + block <= sq.size(); s += hop) {
        double sum = 0;
        for (size_t i = s; i < s + block; ++i) sum += sq[i];
        blocks.push_back(sum / static_cast<double>(block));
    }
    auto gatedMean = [&](double thresholdLufs) {
        double sum = 0;
        int n = 0;
        for (double b : blocks)
            if (-0.691 + 10 * std::log10(b + 1e-20) > thresholdLufs) sum += b, ++n;
        return n ? sum / n : 1e-20;
    };
    const double absolute = gatedMean(-70);
    const double relative = -0.691 + 10 * std::log10(absolute) - 10;
    return -0.691 + 10 * std::log10(gatedMean(relative));
}

// Brings peaks under ceiling (linear) with gain that starts to fall 'look' seconds before a peak and
// recovers as smoothly: a running minimum of the needed gain, then a box average of the same width, which
// can never let a peak through.
inline void limit(Buffer& b, double ceiling, double look = 0.004, bool circular = false) {
    const size_t n = b.size(), w = std::max<size_t>(2, samplesFor(look));
    if (n == 0) return;
    auto at = [&](size_t i, std::ptrdiff_t off) -> size_t {
        const std::ptrdiff_t j = static_cast<std::ptrdiff_t>(i) + off;
        if (circular)
            return static_cast<size_t>(
                ((j % static_cast<std::ptrdiff_t>(n)) + static_cast<std::ptrdiff_t>(n)) %
                static_cast<std::ptrdiff_t>(n));
        return static_cast<size_t>(std::clamp<std::ptrdiff_t>(j, 0, static_cast<std::ptrdiff_t>(n) - 1));
    };
    std::vector<double> need(n), hold(n);
    for (size_t i = 0; i < n; ++i)
        need[i] = std::min(1.0, ceiling / std::max(1e-9, static_cast<double>(std::abs(b[i]))));
    // Forward-looking minimum over [i, i + w] with a monotonic queue.
    std::vector<double> ext(n + w);
    for (size_t k = 0; k < n + w; ++k) ext[k] = need[circular ? k % n : std::min(k, n - 1)];
    std::vector<size_t> dq;
    dq.reserve(n + w);
    size_t head = 0;
    for (size_t k = 0; k < n + w; ++k) {
        while (dq.size() > head && ext[dq.back()] >= ext[k]) dq.pop_back();
        dq.push_back(k);
        if (k < w) continue;
        const size_t i = k - w;
        while (dq[head] < i) ++head;
        hold[i] = ext[dq[head]];
    }
    // Box average over [i - w, i].
    double sum = 0;
    for (size_t k = 0; k <= w; ++k) sum += hold[at(0, -static_cast<std::ptrdiff_t>(k))];
    for (size_t i = 0; i < n; ++i) {
        if (i > 0) sum += hold[i] - hold[at(i, -static_cast<std::ptrdiff_t>(w) - 1)];
        b[i] = static_cast<float>(b[i] * (sum / static_cast<double>(w + 1)));
    }
}

inline void normalizePeak(Buffer& b, double db) {
    const double p = peakOf(b);
    if (p > 0) scale(b, dbToGain(db) / p);
}

// Effects: peak at -1 dBFS. Music: about -14 LUFS with peaks held under -1 dBFS.
inline void masterEffect(Buffer& b, double peakDb = -1.0) {
    normalizePeak(b, peakDb);
}
inline void masterMusic(Buffer& b, double lufs = -14.0) {
    for (int round = 0; round < 3; ++round) {
        scale(b, dbToGain(lufs - loudness(b)));
        limit(b, dbToGain(-1.2), 0.004, true);
    }
    if (peakOf(b) > dbToGain(-1.0)) normalizePeak(b, -1.0);
}

// Folds everything past 'length' onto the start: the tail of a loop's end rings into its beginning.
inline void foldTail(Buffer& b, size_t length) {
    for (size_t i = length; i < b.size(); ++i) b[i % length] += b[i];
    b.resize(length);
}

inline bool writeWav(const std::string& path, const Buffer& b) {
    FILE* f = std::fopen(path.c_str(), "wb");
    if (!f) return false;
    const uint32_t dataBytes = static_cast<uint32_t>(b.size() * 2);
    auto u32 = [&](uint32_t v) {
        const unsigned char c[4] = {static_cast<unsigned char>(v), static_cast<unsigned char>(v >> 8),
                                    static_cast<unsigned char>(v >> 16), static_cast<unsigned char>(v >> 24)};
        std::fwrite(c, 1, 4, f);
    };
    auto u16 = [&](uint16_t v) {
        const unsigned char c[2] = {static_cast<unsigned char>(v), static_cast<unsigned char>(v >> 8)};
        std::fwrite(c, 1, 2, f);
    };
    std::fwrite("RIFF", 1, 4, f);
    u32(36 + dataBytes);
    std::fwrite("WAVEfmt ", 1, 8, f);
    u32(16);
    u16(1);
    u16(1);
    u32(kRate);
    u32(kRate * 2);
    u16(2);
    u16(16);
    std::fwrite("data", 1, 4, f);
    u32(dataBytes);
    std::vector<int16_t> pcm(b.size());
    for (size_t i = 0; i < b.size(); ++i)
        pcm[i] =
            static_cast<int16_t>(std::lround(std::clamp(static_cast<double>(b[i]), -1.0, 1.0) * 32767.0));
    std::fwrite(pcm.data(), 2, pcm.size(), f);  // the generator runs on little-endian machines
    return std::fclose(f) == 0;
}

}  // namespace soundgen
