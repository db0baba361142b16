// The OpenAL backend on a loopback device: real mixing, no sound card needed.
#include "engine/sound/OpenAlAudioBackend.h"

#include <gtest/gtest.h>

#include <cmath>

namespace {

constexpr int kRate = 44100;

eng::ClipPtr sine(double seconds, double hz) {
    std::vector<int16_t> s(static_cast<size_t>(seconds * kRate));
    for (size_t i = 0; i < s.size(); ++i)
        s[i] = static_cast<int16_t>(16000 * std::sin(2 * M_PI * hz * static_cast<double>(i) / kRate));
    return std::make_shared<eng::AudioClip>("sine", 1, kRate, std::move(s));
}

class OpenAlLoopback : public testing::Test {
protected:
    void SetUp() override {
        std::string why;
        audio_ = eng::OpenAlAudioBackend::openLoopback(kRate, &why);
        if (!audio_) GTEST_SKIP() << why;
        src_ = audio_->createSource();
    }

    // Mixes the next stretch and returns its RMS level (0..1), then lets the backend see the device.
    double render(double seconds) {
        buffer_.assign(static_cast<size_t>(seconds * kRate) * 2, 0);
        audio_->renderLoopback(buffer_);
        audio_->update(seconds);
        double sum = 0;
        for (int16_t v : buffer_) sum += static_cast<double>(v) * v;
        return std::sqrt(sum / static_cast<double>(buffer_.size())) / 32768.0;
    }

    std::unique_ptr<eng::OpenAlAudioBackend> audio_;
    eng::AudioSourceId src_;
    std::vector<int16_t> buffer_;
    eng::ClipPtr tone_ = sine(0.3, 440);
};

TEST_F(OpenAlLoopback, PlaysFollowsVolumeAndEnds) {
    EXPECT_LT(render(0.02), 1e-4);  // nothing started yet
    audio_->setClip(src_, tone_);
    audio_->play(src_);
    EXPECT_GT(render(0.1), 0.05);
    EXPECT_NEAR(audio_->time(src_), 0.1, 0.03);

    audio_->setVolume(src_, 0);
    render(0.02);  // the device ramps gain changes over a few milliseconds
    EXPECT_LT(render(0.05), 1e-3);
    audio_->setVolume(src_, 1);
    audio_->setMasterVolume(0);
    render(0.02);
    EXPECT_LT(render(0.05), 1e-3);
    audio_->setMasterVolume(1);

    EXPECT_TRUE(audio_->isPlaying(src_));
    render(0.2);
    EXPECT_FALSE(audio_->isPlaying(src_));  // 0.3 s clip, 0.39 s rendered
    EXPECT_LT(render(0.05), 1e-4);
}

TEST_F(OpenAlLoopback, PauseHoldsAndLoopKeepsGoing) {
    audio_->setClip(src_, tone_);
    audio_->setLoop(src_, true);
    audio_->play(src_);
    render(0.1);
    audio_->pause(src_);
    const double heldAt = audio_->time(src_);
    render(0.02);  // the device fades a pause out over a few milliseconds
    EXPECT_LT(render(0.5), 1e-3);
    EXPECT_TRUE(audio_->isPaused(src_));
    EXPECT_DOUBLE_EQ(audio_->time(src_), heldAt);
    audio_->play(src_);
    EXPECT_GT(render(1.0), 0.05);  // more than three passes of the clip
    EXPECT_TRUE(audio_->isPlaying(src_));
}

TEST_F(OpenAlLoopback, OneShotsSoundTogetherAndFinish) {
    const auto high = sine(0.2, 880);
    audio_->playOneShot(src_, tone_);
    audio_->playOneShot(src_, high, 0.5f);
    EXPECT_EQ(audio_->bufferCount(), 2u);
    EXPECT_GT(render(0.1), 0.05);
    EXPECT_EQ(audio_->oneShotsPlaying(src_), 2);
    render(0.15);
    EXPECT_EQ(audio_->oneShotsPlaying(src_), 1);
    audio_->stop(src_);
    EXPECT_EQ(audio_->oneShotsPlaying(src_), 0);
    render(0.02);
    EXPECT_LT(render(0.05), 1e-4);
    audio_->playOneShot(src_, tone_);
    EXPECT_EQ(audio_->bufferCount(), 2u);  // each clip is uploaded once
}

}  // namespace
