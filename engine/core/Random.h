#pragma once
// The game's random numbers: our own generator (xoshiro256**, seeded through splitmix64), so a seed
// gives the same draws on every platform and compiler. No std:: distributions are involved.
#include <array>
#include <cstdint>

namespace eng {

class Random {
public:
    explicit Random(uint64_t seed = 1) { this->seed(seed); }
    void seed(uint64_t seed);  // restarts the sequence; the same seed gives the same draws

    int range(int lo, int hiExclusive);  // whole numbers lo .. hiExclusive - 1, uniform; lo when hi <= lo
    float range(float lo, float hi);     // uniform over the closed range [lo, hi] (or [hi, lo])
    float value();                       // uniform over [0, 1], both ends included
    uint64_t next();                     // the raw 64-bit output

    // The generator's whole state, so that a replay can start a race where the recording started it.
    using State = std::array<uint64_t, 4>;
    State state() const { return {s_[0], s_[1], s_[2], s_[3]}; }
    void restore(const State& state);  // an all-zero state (which would stick at zero) seeds 0 instead

    // Two sources, so that what is only seen or heard never changes what happens:
    // the simulation's (traffic, the player's car and anything else that moves the race), seeded from the
    // program's --seed at start,
    static Random& shared();
    // and the presentation's (camera shake, the choice of sound clips and music, thunder timing, the
    // parked cars at night), which nothing of the simulation reads.
    static Random& presentation();
    // Both from one seed: the simulation's with the seed itself, the presentation's with one derived
    // from it.
    static void seedAll(uint64_t seed);

private:
    uint64_t s_[4];
};

}  // namespace eng
