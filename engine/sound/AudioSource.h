#pragma once
// A sound-playing component: a clip with volume, pitch and loop on one backend source. With the null
// backend (headless, or no audio device) every call still works and the state can be read back.
#include <string>

#include "engine/scene/Component.h"
#include "engine/scene/FieldCodec.h"
#include "engine/sound/AudioBackend.h"

namespace eng {

// A clip named by its resource path ("sounds/horn", "music/1"); scene data that names a missing clip
// is a load error naming it.
struct ClipRef {
    std::string path;
    ClipPtr clip;
    explicit operator bool() const { return clip != nullptr; }
};

// Scene data writes a clip as its resource path (null for none); it is loaded through the audio
// system's clip library while the file is read.
template <>
struct FieldCodec<ClipRef> {
    static void load(ClipRef& out, const nlohmann::json& v, LoadContext& ctx);
    static nlohmann::json dump(const ClipRef& c) {
        return c.path.empty() ? nlohmann::json() : nlohmann::json(c.path);
    }
};

class AudioSource : public Component {
public:
    // Scene data. At run time change them through the setters below, which keep these fields equal to
    // what the backend plays (the trace reads them).
    ClipRef clip;
    float volume = 1;  // 0..1
    float pitch = 1;   // playback-rate factor, 1 is the clip as made
    bool loop = false;
    bool playOnAwake = false;    // starts whenever the source becomes enabled in an active object
    bool ignoreDucking = false;  // plays at full volume while the backend ducks the others

    ~AudioSource() override;

    void play();  // resumes if paused, restarts if playing; ignored while disabled or without a clip
    void pause();
    void stop();
    void playOneShot(const ClipPtr& clip, float volumeScale = 1.0f);
    void setClip(const ClipPtr& clip);  // a different clip stops what the source was playing
    void setVolume(float v);            // clamped to 0..1
    void setPitch(float p);             // clamped to the backend's range
    void setLoop(bool l);
    float getVolume() const { return volume; }
    float getPitch() const { return pitch; }
    bool isPlaying() const;
    bool isPaused() const;
    const std::string& clipName() const { return clip.path; }
    uint32_t oneShotsPlayed() const;
    ClipPtr lastOneShot() const;

    // The component's enabled flag silences the source: disabling it (or deactivating its object) stops
    // it, and play is ignored until it is enabled again.
    void onEnable() override;
    void onDisable() override;
    void awake() override;
    void onDestroy() override;

    AudioSourceId sourceId() const { return id_; }

private:
    // The backend this component's source lives on, made on first use (a manager may set a source up
    // before the source's own object has woken); null once destroyed.
    AudioBackend* source();
    AudioBackend* liveBackend() const;
    void release();

    AudioSourceId id_;
    uint64_t backendSerial_ = 0;
    bool released_ = false;
};

}  // namespace eng
