#include "engine/core/Random.h"

namespace eng {

namespace {

uint64_t splitmix64(uint64_t& x) {
    uint64_t z = (x += 0x9e3779b97f4a7c15ull);
    z = (z ^ (z >> 30)) * 0xbf58476d1ce4e5b9ull;
    z = (z ^ (z >> 27)) * 0x94d049bb133111ebull;
    return z ^ (z >> 31);
}

constexpr uint64_t rotl(uint64_t x, int k) {
    return (x << k) | (x >> (64 - k));
}

}  // namespace

void Random::seed(uint64_t seed) {
    // splitmix64 spreads any seed (0 included) over the state, so it is never all zero.
    for (uint64_t& word : s_) word = splitmix64(seed);
}

void Random::restore(const State& state) {
    if (state == State{}) {
        seed(0);
        return;
    }
    for (std::size_t i = 0; i < 4; ++i) s_[i] = state[i];
}

uint64_t Random::next() {
    const uint64_t result = rotl(s_[1] * 5, 7) * 9;
    const uint64_t t = s_[1] << 17;
    s_[2] ^= s_[0];
    s_[3] ^= s_[1];
    s_[1] ^= s_[2];
    s_[0] ^= s_[3];
    s_[2] ^= t;
    s_[3] = rotl(s_[3], 45);
    return result;
}

int Random::range(int lo, int hiExclusive) {
    if (hiExclusive <= lo) return lo;
    // The span fits in 32 bits (at most 2^32 - 1). Lemire's multiply-and-reject keeps every value
    // equally likely without a division per draw.
    const uint64_t span = static_cast<uint64_t>(static_cast<int64_t>(hiExclusive) - lo);
    uint64_t m = (next() >> 32) * span;
    uint32_t low = static_cast<uint32_t>(m);
    if (low < span) {
        const uint32_t threshold = static_cast<uint32_t>((uint64_t{1} << 32) % span);
        while (low < threshold) {
            m = (next() >> 32) * span;
            low = static_cast<uint32_t>(m);
        }
    }
    return static_cast<int>(static_cast<int64_t>(lo) + static_cast<int64_t>(m >> 32));
}

float Random::value() {
    // 24 bits divided by the largest 24-bit number, so both 0 and 1 occur.
    return static_cast<float>(next() >> 40) / 16777215.0f;
}

float Random::range(float lo, float hi) {
    // Weighted sum rather than lo + (hi - lo) * v: it cannot overflow and hits both ends exactly.
    const float v = value();
    float r = lo * (1 - v) + hi * v;
    // Rounding may still step just outside in between; the range is closed, so pull it back.
    float a = lo < hi ? lo : hi, b = lo < hi ? hi : lo;
    return r < a ? a : (r > b ? b : r);
}

Random& Random::shared() {
    static Random instance;
    return instance;
}

Random& Random::presentation() {
    static Random instance(~uint64_t{1});
    return instance;
}

void Random::seedAll(uint64_t seed) {
    shared().seed(seed);
    presentation().seed(~seed);  // another start for splitmix64, far from the first
}

}  // namespace eng
