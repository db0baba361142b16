/*
 * Drives the null backend directly, with no world or component above it. A source is named by an
 * id, and its state changes through calls with that id, while time passes only in `update`, so
 * each test chooses its own clock steps. Besides a source's own clip there are one-shots, which
 * come from a voice pool shared by the sources yet follow the pitch, pause and stop of the source
 * that started them. Steps of 0.25 s are used where sums should be exact, since that value has no
 * rounding error in binary.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "engine/sound/AudioBackend.h"

namespace {

using eng::AudioBackend;
using eng::AudioSourceId;

// A silent clip of the given length at 1 kHz, so lengths are exact in frames.
eng::ClipPtr clipOf(double seconds, const char* name = "clip") {
    // One channel of zero samples, so 0.5 s is 500 frames. The cast drops any part of a frame.
    return std::make_shared<eng::AudioClip>(name, 1, 1000,
                                            std::vector<int16_t>(static_cast<size_t>(seconds * 1000)));
}

class NullBackend : public testing::Test {
protected:
    // Runs the clock in frames of dt, like the game loop.
    void run(double seconds, double dt = 1.0 / 60) {
        // Rounds to whole frames, so 0.45 s at 1/60 gives 27 updates even if the division lands
        // slightly below 27.
        for (long n = std::lround(seconds / dt); n > 0; --n) audio_.update(dt);
    }

    // Comes before `src_`, which is created from it during construction.
    eng::NullAudioBackend audio_;
    AudioSourceId src_ = audio_.createSource();
    eng::ClipPtr twoSeconds_ = clipOf(2.0, "two");
};

TEST_F(NullBackend, NewSourceDefaultsAndStaleIdsAreIgnored) {
    EXPECT_TRUE(audio_.isValid(src_));
    EXPECT_EQ(audio_.volume(src_), 1.0f);
    EXPECT_EQ(audio_.pitch(src_), 1.0f);
    EXPECT_FALSE(audio_.loop(src_));
    EXPECT_TRUE(audio_.enabled(src_));
    EXPECT_FALSE(audio_.clip(src_));
    EXPECT_FALSE(audio_.isPlaying(src_));

    // The source is given a clip and started before it is destroyed, so anything left in the slot
    // would show up in the source that reuses it.
    audio_.setClip(src_, twoSeconds_);
    audio_.play(src_);
    audio_.destroySource(src_);
    EXPECT_FALSE(audio_.isValid(src_));
    const AudioSourceId reused = audio_.createSource();  // same slot, new generation
    EXPECT_EQ(reused.index, src_.index);
    EXPECT_NE(reused, src_);
    audio_.setVolume(src_, 0.2f);  // through the stale id: must not reach the new source
    audio_.play(src_);
    EXPECT_EQ(audio_.volume(reused), 1.0f);
    EXPECT_FALSE(audio_.isPlaying(reused));
    EXPECT_FALSE(audio_.clip(reused));
    // A default id names no source, and asking about it is answered with false.
    EXPECT_FALSE(audio_.isPlaying(AudioSourceId{}));
}

TEST_F(NullBackend, VolumePitchAndMasterAreClamped) {
    struct Case {
        float in, volume, pitch;
    };
    // One input goes to all three setters, whose limits differ: 1.3 becomes volume 1 but stays 1.3
    // as a pitch. NaN needs its own rule, because comparisons with it are false and a plain clamp
    // would let it through; it becomes volume 0 and pitch 1.
    for (const Case& c :
         {Case{-1, 0, AudioBackend::kMinPitch}, Case{0, 0, AudioBackend::kMinPitch}, Case{0.5f, 0.5f, 0.5f},
          Case{1.3f, 1, 1.3f}, Case{20, 1, AudioBackend::kMaxPitch}, Case{NAN, 0, 1}}) {
        audio_.setVolume(src_, c.in);
        audio_.setPitch(src_, c.in);
        audio_.setMasterVolume(c.in);
        EXPECT_EQ(audio_.volume(src_), c.volume) << c.in;
        EXPECT_EQ(audio_.pitch(src_), c.pitch) << c.in;
        EXPECT_EQ(audio_.masterVolume(), c.volume) << c.in;
    }
}

TEST_F(NullBackend, DuckingTurnsDownAllButTheExemptSourcesAndKeepsTheirOwnVolumes) {
    const AudioSourceId video = audio_.createSource();
    audio_.setDuckExempt(video, true);
    audio_.setVolume(src_, 0.8f);
    audio_.setDuck(0.25f);
    // 0.8 × 0.25 = 0.2 for the ducked source, while the exempt one keeps its full 1.0. The duck is
    // applied on output and not stored in the source's volume, so releasing it needs no restore
    // step.
    EXPECT_FLOAT_EQ(audio_.outputVolume(src_), 0.2f);
    EXPECT_FLOAT_EQ(audio_.outputVolume(video), 1.0f);
    audio_.setVolume(src_, 0.4f);  // a fade while ducked moves the source's own volume
    EXPECT_FLOAT_EQ(audio_.volume(src_), 0.4f);
    EXPECT_FLOAT_EQ(audio_.outputVolume(src_), 0.1f);
    audio_.setDuck(1);
    EXPECT_FLOAT_EQ(audio_.outputVolume(src_), 0.4f);
    // Below the range the duck is held at 0.
    audio_.setDuck(-3);
    EXPECT_EQ(audio_.duck(), 0.0f);
    // An id without a source has output volume 0, unlike the 1.0 a new source starts with.
    EXPECT_EQ(audio_.outputVolume(AudioSourceId{}), 0.0f);
}

TEST_F(NullBackend, PlayRunsTheClockUntilTheClipEnds) {
    audio_.play(src_);  // no clip: nothing to play
    EXPECT_FALSE(audio_.isPlaying(src_));

    audio_.setClip(src_, twoSeconds_);
    audio_.play(src_);
    EXPECT_TRUE(audio_.isPlaying(src_));
    run(1.5);
    EXPECT_NEAR(audio_.time(src_), 1.5, 1e-6);
    // Reaches 1.95 s, still inside the clip; the next 0.1 s passes its end at 2.0 s. A clip that
    // ends by itself is rewound to 0 and counts as stopped, not paused.
    run(0.45);
    EXPECT_TRUE(audio_.isPlaying(src_));
    run(0.1);
    EXPECT_FALSE(audio_.isPlaying(src_));
    EXPECT_FALSE(audio_.isPaused(src_));
    EXPECT_EQ(audio_.time(src_), 0.0);
}

TEST_F(NullBackend, PitchScalesPlaybackSpeed) {
    audio_.setClip(src_, twoSeconds_);
    audio_.setPitch(src_, 2.0f);
    audio_.play(src_);
    run(0.5);
    // 0.5 s of clock at pitch 2 is 1.0 s of clip: `time` is a position in the clip, not elapsed
    // time.
    EXPECT_NEAR(audio_.time(src_), 1.0, 1e-6);
    run(0.55);
    EXPECT_FALSE(audio_.isPlaying(src_));  // two seconds of clip in just over one
}

TEST_F(NullBackend, LoopWrapsAround) {
    audio_.setClip(src_, twoSeconds_);
    audio_.setLoop(src_, true);
    audio_.play(src_);
    run(5.0, 0.25);
    EXPECT_TRUE(audio_.isPlaying(src_));
    // 5.0 s in a 2.0 s clip is two full passes plus 1.0 s.
    EXPECT_NEAR(audio_.time(src_), 1.0, 1e-6);
    audio_.setLoop(src_, false);  // the current pass now ends the clip
    // The remaining 1.0 s lands exactly on the clip's end, so reaching the end is enough to stop
    // and it need not be passed.
    run(1.0, 0.25);
    EXPECT_FALSE(audio_.isPlaying(src_));
}

TEST_F(NullBackend, PauseHoldsPlayResumesOrRestartsStopRewinds) {
    audio_.setClip(src_, twoSeconds_);
    audio_.pause(src_);  // pausing a stopped source does nothing
    EXPECT_FALSE(audio_.isPaused(src_));

    audio_.play(src_);
    run(0.5, 0.25);
    audio_.pause(src_);
    EXPECT_TRUE(audio_.isPaused(src_));
    EXPECT_FALSE(audio_.isPlaying(src_));
    run(10.0, 0.25);  // paused: no time passes and the clip does not end
    EXPECT_NEAR(audio_.time(src_), 0.5, 1e-6);

    audio_.play(src_);  // resumes
    EXPECT_TRUE(audio_.isPlaying(src_));
    EXPECT_FALSE(audio_.isPaused(src_));
    run(0.5, 0.25);
    EXPECT_NEAR(audio_.time(src_), 1.0, 1e-6);

    audio_.play(src_);  // already playing: from the start
    EXPECT_EQ(audio_.time(src_), 0.0);
    run(0.25, 0.25);

    audio_.pause(src_);
    audio_.stop(src_);  // stop also clears a pause
    EXPECT_FALSE(audio_.isPlaying(src_));
    EXPECT_FALSE(audio_.isPaused(src_));
    EXPECT_EQ(audio_.time(src_), 0.0);

    // The position must survive until play: 1.5 + 0.25 = 1.75. Only a play on an already playing
    // source goes back to the start.
    audio_.setTime(src_, 1.5);  // a stopped source starts where it is put
    audio_.play(src_);
    run(0.25, 0.25);
    EXPECT_NEAR(audio_.time(src_), 1.75, 1e-6);
    // A position past the end is held at the clip's length, 2.0 s.
    audio_.setTime(src_, 99);
    EXPECT_EQ(audio_.time(src_), 2.0);
}

TEST_F(NullBackend, ChangingTheClipStopsTheSource) {
    audio_.setClip(src_, twoSeconds_);
    audio_.play(src_);
    run(0.5, 0.25);
    // Sameness is by clip pointer, so setting a clip again every frame would not interrupt it.
    audio_.setClip(src_, twoSeconds_);  // the same clip: keeps going
    EXPECT_TRUE(audio_.isPlaying(src_));
    audio_.setClip(src_, clipOf(1.0));
    EXPECT_FALSE(audio_.isPlaying(src_));
    EXPECT_EQ(audio_.time(src_), 0.0);
}

TEST_F(NullBackend, DisabledSourceStaysSilent) {
    audio_.setClip(src_, twoSeconds_);
    audio_.play(src_);
    // Both kinds of sound are running when the source is disabled, and both must be cut.
    audio_.playOneShot(src_, twoSeconds_);
    audio_.setEnabled(src_, false);
    EXPECT_FALSE(audio_.enabled(src_));
    EXPECT_FALSE(audio_.isPlaying(src_));
    EXPECT_EQ(audio_.oneShotsPlaying(src_), 0);

    audio_.play(src_);
    audio_.playOneShot(src_, twoSeconds_);
    EXPECT_FALSE(audio_.isPlaying(src_));
    EXPECT_EQ(audio_.oneShotsPlayed(src_), 1u);  // only the one before disabling

    audio_.setEnabled(src_, true);  // enabling does not start it
    EXPECT_FALSE(audio_.isPlaying(src_));
    audio_.play(src_);
    EXPECT_TRUE(audio_.isPlaying(src_));
}

TEST_F(NullBackend, OneShotsOverlapAndEndOnTheirOwn) {
    const auto hit = clipOf(0.5, "hit");
    const auto crash = clipOf(1.0, "crash");
    audio_.setClip(src_, twoSeconds_);
    audio_.play(src_);
    // The hit runs from 0 to 0.5 s and the crash from 0.25 to 1.25 s. The checks below fall at
    // 0.25, 0.75 and 1.25 s, so two, then one, then none are playing.
    audio_.playOneShot(src_, hit, 0.5f);
    run(0.25, 0.25);
    audio_.playOneShot(src_, crash, 3.0f);
    EXPECT_EQ(audio_.oneShotsPlaying(src_), 2);
    EXPECT_EQ(audio_.oneShotsPlayed(src_), 2u);
    EXPECT_EQ(audio_.lastOneShot(src_), crash);
    EXPECT_EQ(audio_.lastOneShotScale(src_), 1.0f);  // clamped
    EXPECT_TRUE(audio_.isPlaying(src_));             // one-shots leave the source's own clip alone

    run(0.5, 0.25);
    EXPECT_EQ(audio_.oneShotsPlaying(src_), 1);  // the hit is over
    run(0.5, 0.25);
    EXPECT_EQ(audio_.oneShotsPlaying(src_), 0);
    // This is a running total: it does not drop when a shot ends, and a null clip does not add to
    // it.
    EXPECT_EQ(audio_.oneShotsPlayed(src_), 2u);
    audio_.playOneShot(src_, nullptr);
    EXPECT_EQ(audio_.oneShotsPlayed(src_), 2u);
}

TEST_F(NullBackend, OneShotsFollowTheirSourcesPitchPauseAndStop) {
    const auto hit = clipOf(1.0, "hit");
    audio_.setPitch(src_, 2.0f);
    audio_.playOneShot(src_, hit);
    // A 1.0 s hit at pitch 2 lasts 0.5 s of clock. Half of it plays here, the 5 s pause must add
    // nothing, and the last 0.25 s after resuming ends it.
    run(0.25, 0.25);
    audio_.pause(src_);
    run(5.0, 0.25);
    EXPECT_EQ(audio_.oneShotsPlaying(src_), 1);  // held by the pause
    audio_.play(src_);                           // no clip of its own, but the one-shots resume
    run(0.25, 0.25);
    EXPECT_EQ(audio_.oneShotsPlaying(src_), 0);  // 0.5 s at double speed

    audio_.playOneShot(src_, hit);
    const AudioSourceId other = audio_.createSource();
    audio_.playOneShot(other, hit);
    audio_.stop(src_);
    EXPECT_EQ(audio_.oneShotsPlaying(src_), 0);
    EXPECT_EQ(audio_.oneShotsPlaying(other), 1);  // another source's one-shots go on
    // Destroying a source takes its one-shots along, so no voice goes on playing for an id that is
    // gone.
    audio_.destroySource(other);
    EXPECT_EQ(audio_.oneShotsPlaying(other), 0);
}

TEST_F(NullBackend, FullVoicePoolCutsTheOldestOneShot) {
    const auto hit = clipOf(1.0, "hit");
    const AudioSourceId other = audio_.createSource();
    audio_.playOneShot(other, hit);  // the oldest
    // Moves the clock so that the first shot is older than those that follow.
    audio_.update(0.1);
    // Starts at 1 because the other source already holds a voice. The pool is then exactly full
    // and nothing has been cut yet.
    for (int i = 1; i < AudioBackend::kOneShotVoices; ++i) audio_.playOneShot(src_, hit);
    EXPECT_EQ(audio_.oneShotsPlaying(other), 1);
    audio_.playOneShot(src_, hit);
    EXPECT_EQ(audio_.oneShotsPlaying(other), 0);
    EXPECT_EQ(audio_.oneShotsPlaying(src_), AudioBackend::kOneShotVoices);
    audio_.playOneShot(src_, hit);  // now one of its own is the oldest
    EXPECT_EQ(audio_.oneShotsPlaying(src_), AudioBackend::kOneShotVoices);
    // kOneShotVoices - 1 shots from the loop plus two more. Shots that cut an older one still
    // count in full.
    EXPECT_EQ(audio_.oneShotsPlayed(src_), static_cast<uint32_t>(AudioBackend::kOneShotVoices + 1));
}

TEST(AudioBackendFactory, HeadlessGetsTheNullBackend) {
    // The argument asks for headless mode, which must give a backend on machines with no sound
    // device.
    const auto backend = eng::createAudioBackend(true);
    ASSERT_TRUE(backend);
    EXPECT_EQ(backend->name(), "null");
}

}  // namespace
