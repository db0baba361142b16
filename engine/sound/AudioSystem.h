#pragma once
// The platform's audio service: owns the backend and the clip library, and moves the backend's clock
// once per frame with real time (sound does not slow down when the game's clock does).
//
// The program calls installAudio(world, headless) once, before the first scene loads (GameSetup's
// setUpAudio), and shutdownAudio() after the world is gone. Audio sources reach the installed system
// through AudioSystem::current(); when none is installed (tests, tools) they fall back to a silent
// backend of their own, so every call still works and its state can be read back.
#include <cstdint>
#include <memory>

#include "engine/scene/World.h"
#include "engine/sound/AudioBackend.h"
#include "engine/sound/ClipLibrary.h"

namespace eng {

class AudioSystem final : public WorldSystem {
public:
    // Becomes the current system until it is destroyed or another one is made. Without a library it
    // makes one over the default asset roots.
    explicit AudioSystem(std::unique_ptr<AudioBackend> backend, std::unique_ptr<ClipLibrary> clips = nullptr);
    ~AudioSystem() override;
    AudioSystem(const AudioSystem&) = delete;
    AudioSystem& operator=(const AudioSystem&) = delete;

    AudioBackend& backend() { return *backend_; }
    ClipLibrary& clips() { return *clips_; }
    uint64_t serial() const { return serial_; }

    void afterUpdate(World& world) override;  // backend update with the frame's real seconds

    static AudioSystem* current();
    // The current system's backend and library, or the silent fallback's when none is installed.
    static AudioBackend& activeBackend();
    static ClipLibrary& activeClips();
    static uint64_t activeSerial();
    // The backend with this serial if it still exists, else null (a source made on a backend that has
    // since been torn down must not touch it).
    static AudioBackend* backendWithSerial(uint64_t serial);

private:
    std::unique_ptr<AudioBackend> backend_;
    std::unique_ptr<ClipLibrary> clips_;
    uint64_t serial_;
};

// Makes the run's audio system (the null backend when headless or when no device opens, OpenAL
// otherwise), adds it to the world and suspends the device while the app is in the background.
// A second call replaces the first system.
void installAudio(World& world, bool headless);
// Tears the installed system down; call it after the world that used it is gone.
void shutdownAudio();

}  // namespace eng
