/*
 * Runs a SoundCheck component from a small JSON scene against a silent audio backend, in steps of
 * 1/60 s. The tests read what the speaker plays and which lines reach the log sink.
 */
#include "audio/SoundCheck.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/base/Log.h"
#include "engine/scene/World.h"
#include "engine/sound/AudioSystem.h"
#include "support/TempAssets.h"

namespace {

constexpr double kDt = 1.0 / 60.0;

class SoundCheckTest : public testing::Test {
protected:
    SoundCheckTest() {
        world_.addSystem(&audio_);
        // The sink captures this fixture, so the destructor has to take it out again.
        eng::setLogSink([this](eng::LogLevel, std::string_view line) { lines_.emplace_back(line); });
    }
    ~SoundCheckTest() override { eng::setLogSink({}); }
    void run(double seconds) {
        // The added 0.5 rounds to the nearest frame: 0.2 s gives 12 even if the division lands
        // just below.
        for (int i = 0, n = static_cast<int>(seconds / kDt + 0.5); i < n; ++i) world_.frame(kDt);
    }

    std::vector<std::string> lines_;
    testing_support::TempAssets assets_;
    eng::AudioSystem audio_{std::make_unique<eng::NullAudioBackend>()};
    eng::World world_;
};

TEST_F(SoundCheckTest, PlaysEachClipInTurnNamingItThenStartsOver) {
    assets_.write("scenes/check", R"({"objects": [{"name": "Check",
        "components": [{"type": "SoundCheck", "speaker": "Check/Speaker", "maxSeconds": 0.5, "gapSeconds": 0.1,
                        "clips": ["sounds/hit1", "sounds/horn"]}],
        "children": [{"name": "Speaker", "components": [{"type": "AudioSource"}]}]}]})");
    world_.loadSceneNow("check");
    auto* speaker = world_.find("Check/Speaker")->getComponent<eng::AudioSource>();
    // Timeline: hit1 until 0.45 s, gap until 0.55, horn until 1.05, gap until 1.15, then hit1
    // again. The looks at 0.2, 0.7 and 1.3 s fall well inside these spans.
    run(0.2);
    EXPECT_TRUE(speaker->isPlaying());
    EXPECT_EQ(speaker->clipName(), "sounds/hit1");
    run(0.5);  // hit1 (0.45 s) and the gap are over
    EXPECT_EQ(speaker->clipName(), "sounds/horn");
    EXPECT_TRUE(speaker->isPlaying());
    run(0.6);  // the horn is cut at 0.5 s
    EXPECT_EQ(speaker->clipName(), "sounds/hit1");

    std::vector<std::string> names;
    for (const auto& l : lines_)
        if (l.rfind("sound check", 0) == 0) names.push_back(l);
    ASSERT_EQ(names.size(), 4u);
    EXPECT_EQ(names[0], "sound check 1/2: sounds/hit1 (0.45 s)");
    // Names the clip's full length, although maxSeconds cuts it at 0.5 s.
    EXPECT_EQ(names[1], "sound check 2/2: sounds/horn (0.75 s)");
    EXPECT_EQ(names[2], "sound check: all 2 sounds played, starting again");
    EXPECT_EQ(names[3], "sound check 1/2: sounds/hit1 (0.45 s)");
}

TEST_F(SoundCheckTest, TheListeningSceneNamesOnlySoundsThatExist) {
    world_.loadSceneNow("sound_check");  // throws, naming the clip, if one is missing
    run(0.1);
    EXPECT_TRUE(world_.find("SoundCheck/Speaker")->getComponent<eng::AudioSource>()->isPlaying());
}

}  // namespace
