#pragma once
// The OpenAL Soft backend: one AL source per game source, kOneShotVoices AL sources for one-shots and
// one AL buffer per clip (uploaded on first use, kept while the backend lives). Sounds are 2D: every AL
// source sits on the listener.
#include <memory>
#include <span>
#include <string>
#include <unordered_map>
#include <vector>

#include "engine/sound/AudioBackend.h"

struct ALCdevice_struct;
struct ALCcontext_struct;

namespace eng {

class OpenAlAudioBackend final : public AudioBackend {
public:
    // The default output device; null with the reason in why when it cannot be opened.
    static std::unique_ptr<OpenAlAudioBackend> openDefault(std::string* why = nullptr);
    // A device that plays into memory (renderLoopback), for tests and offline checks.
    static std::unique_ptr<OpenAlAudioBackend> openLoopback(int sampleRate, std::string* why = nullptr);
    ~OpenAlAudioBackend() override;

    std::string_view name() const override { return "openal"; }
    void prepare(const ClipPtr& clip) override;
    void setSuspended(bool suspended) override;
    void update(double dt) override;

    // Loopback devices only: mixes the next frames into out (interleaved stereo 16-bit).
    void renderLoopback(std::span<int16_t> out);
    size_t bufferCount() const { return buffers_.size(); }

protected:
    void onSourceCreated(uint32_t index) override;
    void onSourceDestroyed(uint32_t index) override;
    void onSourceChanged(uint32_t index) override;
    void onSourceStarted(uint32_t index) override;
    void onSourceResumed(uint32_t index) override;
    void onSourcePaused(uint32_t index) override;
    void onSourceStopped(uint32_t index) override;
    void onSourceSeeked(uint32_t index) override;
    void onVoiceStarted(int voice) override;
    void onVoiceChanged(int voice) override;
    void onVoicePaused(int voice) override;
    void onVoiceResumed(int voice) override;
    void onVoiceStopped(int voice) override;
    void onMasterVolumeChanged() override;
    double deviceTime(uint32_t index) const override;

private:
    OpenAlAudioBackend(ALCdevice_struct* device, ALCcontext_struct* context, bool loopback);
    bool makeVoices(std::string* why);
    void makeCurrent() const;
    unsigned bufferFor(const ClipPtr& clip);

    ALCdevice_struct* device_;
    ALCcontext_struct* context_;
    bool loopback_;
    std::vector<unsigned> alSources_;  // per game source index; 0 when AL gave none
    std::array<unsigned, kOneShotVoices> alVoices_{};
    std::unordered_map<uint64_t, unsigned> buffers_;  // clip id (never reused) -> AL buffer
};

}  // namespace eng
