#pragma once
// A sound-playing component: a clip with volume, pitch and loop on one backend source. With the null
// backend (headless, or no audio device) every call still works and the state can be read back.
#include <string>

#include "engine/audio/AudioBackend.h"
#include "engine/scene/Component.h"

namespace eng {

// A clip named by its resource path ("sounds/horn", "music/1"); scene data that names a missing clip
// is a load error naming it.
struct ClipRef {
    std::string path;
    ClipPtr clip;
    explicit operator bool() const { return clip != nullptr; }
};

class AudioSource : public Component {
public:
    ClipRef clip;             // scene data
    float volume = 1;         // 0..1
    float pitch = 1;
    bool loop = false;
    bool playOnAwake = false;

    void play();
    void pause();
    void stop();
    void playOneShot(const ClipPtr& clip, float volumeScale = 1.0f);
    void setClip(const ClipPtr& clip);
    void setVolume(float v);
    void setPitch(float p);
    void setLoop(bool l);
    float getVolume() const;
    float getPitch() const;
    bool isPlaying() const;
    bool isPaused() const;

    // The component's enabled flag silences the source (the backend's enabled flag follows it).
    void onEnable() override;
    void onDisable() override;
    void awake() override;
    void onDestroy() override;

    AudioSourceId sourceId() const { return id_; }

private:
    AudioSourceId id_;
};

}  // namespace eng
