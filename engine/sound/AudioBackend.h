#pragma once
// The sound output: sources that play clips, plus a pool of voices for overlapping one-shots.
//
// The base class keeps every source's settings and play state and applies the rules that both backends
// share (clamping, play / pause / stop, one-shot voice stealing); a backend only mirrors them onto its
// device through the hooks below. NullAudioBackend has no device and runs the clock itself from
// update(dt), so headless runs and tests read exactly what a player would hear; OpenAlAudioBackend plays
// through OpenAL and asks the device where playback is.
//
// Sources are ids with a generation: a destroyed source's id reads as invalid and every call on it is
// ignored (getters return defaults), so a component that outlives its source cannot crash the game.
// Nothing here allocates on the per-frame path (setters, play, one-shots of uploaded clips, update).
#include <array>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/base/SlotPool.h"
#include "engine/sound/AudioClip.h"

namespace eng {

struct AudioSourceId {
    uint32_t index = 0;
    uint32_t generation = 0;  // 0 never names a source
    explicit operator bool() const { return generation != 0; }
    bool operator==(const AudioSourceId&) const = default;
};

class AudioBackend {
public:
    static constexpr int kOneShotVoices = 16;  // one-shots sounding at once over all sources
    static constexpr float kMinPitch = 0.01f;  // pitch is a playback-rate factor; 1 is the clip as made
    static constexpr float kMaxPitch = 8.0f;

    virtual ~AudioBackend() = default;
    AudioBackend(const AudioBackend&) = delete;
    AudioBackend& operator=(const AudioBackend&) = delete;

    virtual std::string_view name() const = 0;  // "null" or "openal", for the log
    // Whether the backend plays the clips' samples; one that does not gets clips of their shape alone.
    virtual bool needsSamples() const { return true; }

    // --- sources (create and destroy at load time, not per frame) ---
    AudioSourceId createSource();          // enabled, volume 1, pitch 1, no loop, no clip, stopped
    void destroySource(AudioSourceId id);  // silences it and its one-shots
    bool isValid(AudioSourceId id) const;

    // --- settings ---
    void setClip(AudioSourceId id, ClipPtr clip);    // a different clip stops the source's own playback
    void setVolume(AudioSourceId id, float volume);  // clamped to 0..1; scales its one-shots too
    void setPitch(AudioSourceId id, float pitch);    // clamped to kMinPitch..kMaxPitch; one-shots too
    void setLoop(AudioSourceId id, bool loop);
    // A disabled source is silent: disabling stops it and its one-shots, and play / one-shots are
    // ignored until it is enabled again (enabling does not start it).
    void setEnabled(AudioSourceId id, bool enabled);

    // --- playback ---
    // Starts the clip; resumes where it was if paused; restarts from 0 if already playing. A stopped
    // source starts at its time position (0 unless setTime moved it). Needs a clip and enabled.
    // Paused one-shots of the source resume too, with or without a clip.
    void play(AudioSourceId id);
    void pause(AudioSourceId id);  // holds the clip and the source's one-shots where they are
    void stop(AudioSourceId id);   // ends the clip and the source's one-shots; time back to 0
    // Plays a clip once on a free voice, over whatever the source plays; it follows the source's volume
    // (times volumeScale, clamped 0..1), pitch, pause and stop. With every voice busy the oldest one-shot
    // is cut off.
    void playOneShot(AudioSourceId id, const ClipPtr& clip, float volumeScale = 1.0f);
    void setTime(AudioSourceId id, double seconds);  // position in the clip, clamped to its length

    // --- state ---
    const ClipPtr& clip(AudioSourceId id) const;
    float volume(AudioSourceId id) const;
    float pitch(AudioSourceId id) const;
    bool loop(AudioSourceId id) const;
    bool enabled(AudioSourceId id) const;
    bool isPlaying(AudioSourceId id) const;  // the source's own clip is sounding (not paused)
    bool isPaused(AudioSourceId id) const;
    double time(AudioSourceId id) const;  // seconds into the clip
    int oneShotsPlaying(AudioSourceId id) const;
    uint32_t oneShotsPlayed(AudioSourceId id) const;  // count of playOneShot calls that sounded
    const ClipPtr& lastOneShot(AudioSourceId id) const;
    float lastOneShotScale(AudioSourceId id) const;

    // The listener's gain over everything, clamped to 0..1.
    void setMasterVolume(float volume);
    float masterVolume() const { return masterVolume_; }

    // Ducking: while something plays over the game (a full-screen video), every source but the ones
    // exempted is turned down by this gain (clamped to 0..1; 1 is no ducking). It multiplies the
    // sources' own volumes, so fades running meanwhile keep their values and nothing is lost after.
    void setDuck(float gain);
    float duck() const { return duck_; }
    void setDuckExempt(AudioSourceId id, bool exempt);  // the source that plays over the game
    bool duckExempt(AudioSourceId id) const;
    // What the source sounds at: its volume times the duck unless it is exempt (before the master).
    float outputVolume(AudioSourceId id) const;

    // While the app is in the background: the device stops mixing and every source holds where it is.
    virtual void setSuspended(bool suspended) { (void)suspended; }

    // Uploads a clip ahead of use so the first play does no work. Optional.
    virtual void prepare(const ClipPtr& clip) { (void)clip; }

    // Once per frame with real (unscaled) seconds: sound does not slow down when the game's clock does.
    virtual void update(double dt) = 0;

protected:
    AudioBackend() = default;

    struct Source {
        ClipPtr clip;
        ClipPtr lastOneShot;
        float volume = 1;
        float pitch = 1;
        float lastOneShotScale = 0;
        double time = 0;
        uint32_t oneShotsPlayed = 0;
        bool loop = false;
        bool enabled = true;
        bool playing = false;  // started and not ended or stopped (also while paused)
        bool paused = false;
        bool duckExempt = false;
    };
    struct Voice {
        ClipPtr clip;
        uint32_t source = 0;  // owner's index
        float scale = 1;
        double time = 0;       // seconds into the clip (the null backend's clock)
        uint64_t started = 0;  // order of starting, for stealing the oldest
        bool active = false;
        bool paused = false;
    };

    // Device hooks, called after the state has changed.
    virtual void onSourceCreated(uint32_t index) { (void)index; }
    virtual void onSourceDestroyed(uint32_t index) { (void)index; }
    virtual void onSourceChanged(uint32_t index) { (void)index; }  // clip, volume, pitch or loop
    virtual void onSourceStarted(uint32_t index) { (void)index; }  // from Source::time
    virtual void onSourceResumed(uint32_t index) { (void)index; }
    virtual void onSourcePaused(uint32_t index) { (void)index; }
    virtual void onSourceStopped(uint32_t index) { (void)index; }
    virtual void onSourceSeeked(uint32_t index) { (void)index; }
    virtual void onVoiceStarted(int voice) { (void)voice; }
    virtual void onVoiceChanged(int voice) { (void)voice; }  // owner's volume or pitch
    virtual void onVoicePaused(int voice) { (void)voice; }
    virtual void onVoiceResumed(int voice) { (void)voice; }
    virtual void onVoiceStopped(int voice) { (void)voice; }
    virtual void onMasterVolumeChanged() {}
    virtual double deviceTime(uint32_t index) const { return sources_.at(index).time; }

    // For update(): the device or the clock says a clip has ended by itself.
    void endSource(uint32_t index);
    void endVoice(int voice);

    Source* find(AudioSourceId id);
    const Source* find(AudioSourceId id) const;

    SlotPool<Source, AudioSourceId> sources_;  // a free slot holds Source{}
    std::array<Voice, kOneShotVoices> voices_{};
    uint64_t voiceSerial_ = 0;
    float masterVolume_ = 1;
    float duck_ = 1;

    float outputVolumeOf(const Source& s) const { return s.duckExempt ? s.volume : s.volume * duck_; }

private:
    void stopVoicesOf(uint32_t index);
};

// Plays nothing; keeps the state and runs playback time from update(dt).
class NullAudioBackend final : public AudioBackend {
public:
    std::string_view name() const override { return "null"; }
    bool needsSamples() const override { return false; }
    void update(double dt) override;
};

// Opens the default OpenAL output; null if there is none, with the reason in why (if given).
std::unique_ptr<AudioBackend> openOpenAlBackend(std::string* why = nullptr);

// The backend the game runs on: the null one when headless or when no device opens (one log line).
std::unique_ptr<AudioBackend> createAudioBackend(bool headless);

}  // namespace eng
