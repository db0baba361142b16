// The sounds the build generates: every clip the game asks for is there, decodes, has the length and
// level it was made for, and every loop closes without a click.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>

#include "engine/sound/ClipLibrary.h"

namespace {

struct Expected {
    const char* path;
    double seconds;
    bool loop;
    double peakDb;  // the level the generator aims the peak at
};

constexpr Expected kClips[] = {
    {"music/menu1", 38.4, true, -1.0},
    {"music/1", 45.0, true, -1.0},
    {"music/2", 54.857, true, -1.0},
    {"music/3", 43.636, true, -1.0},
    {"ads/harbour_run", 6.0, false, -1.0},
    {"sounds/engine", 4.0, true, -1.5},
    {"sounds/engine_accel", 15.0, false, -1.5},
    {"sounds/horn", 0.75, false, -1.0},
    {"sounds/crash", 2.6, false, -1.0},
    {"sounds/hit1", 0.45, false, -1.0},
    {"sounds/hit2", 0.4, false, -1.0},
    {"sounds/hit3", 0.55, false, -1.0},
    {"sounds/skid1", 1.2, false, -1.0},
    {"sounds/skid2", 1.7, false, -1.0},
    {"sounds/blowoff", 0.8, false, -1.0},
    {"sounds/backfire", 0.7, false, -1.0},
    {"sounds/pass1", 1.4, false, -2.0},
    {"sounds/pass2", 1.8, false, -2.0},
    {"sounds/thunder1", 6.0, false, -1.0},
    {"sounds/thunder2", 7.5, false, -1.0},
    {"sounds/siren", 4.0, true, -1.5},
    {"sounds/rain", 8.0, true, -3.0},
    {"sounds/click", 0.05, false, -3.0},
    {"sounds/countdown", 0.35, false, -3.0},
    {"sounds/countdown_go", 0.8, false, -3.0},
};

double peakDb(const eng::AudioClip& clip) {
    int peak = 1;
    for (int16_t v : clip.samples()) peak = std::max(peak, std::abs(static_cast<int>(v)));
    return 20 * std::log10(peak / 32767.0);
}

// The jump from the last sample back to the first, against the largest jump near either end: a click
// at the seam stands out above what the sound itself does there.
void expectSeamless(const eng::AudioClip& clip) {
    const auto& s = clip.samples();
    const size_t n = s.size();
    int local = 0;
    for (size_t i = 1; i < 300; ++i) {
        local = std::max(local, std::abs(s[i] - s[i - 1]));
        local = std::max(local, std::abs(s[n - i] - s[n - i - 1]));
    }
    EXPECT_LE(std::abs(s[0] - s[n - 1]), local) << clip.name();
}

TEST(GeneratedSounds, EveryClipLoadsWithItsLengthLevelAndSeam) {
    eng::ClipLibrary library;
    for (const Expected& e : kClips) {
        SCOPED_TRACE(e.path);
        std::string error;
        const eng::ClipPtr clip = library.get(e.path, &error);
        ASSERT_TRUE(clip) << error;
        EXPECT_EQ(clip->channels(), 1);
        EXPECT_EQ(clip->sampleRate(), 44100);
        EXPECT_NEAR(clip->length(), e.seconds, 0.01);
        EXPECT_LE(peakDb(*clip), e.peakDb + 0.05);  // never clipped
        // Lossy coding moves a noisy sound's peak; the generator keeps it from passing the mark and within
        // about half a decibel below it (music: loudness sets the level).
        EXPECT_GE(peakDb(*clip), e.peakDb - (e.loop && e.path[0] == 'm' ? 4.0 : 0.6));
        if (e.loop) expectSeamless(*clip);
    }
}

}  // namespace
