/*
 * Decides which audio backend and clip library the program uses at the moment. Constructing an
 * AudioSystem makes it the current one; while there is none, the static accessors turn to a silent
 * fallback built on first use. Each system and the fallback carry their own serial, by which a
 * caller can find out whether a backend it used earlier is still there.
 */
#include "engine/audio/AudioSystem.h"

#include <utility>

namespace eng {

namespace {

AudioSystem* gCurrent = nullptr;
uint64_t gNextSerial = 1;

// Used by sources made while no system is installed: silent, never updated, never torn down.
struct Fallback {
    NullAudioBackend backend;
    ClipLibrary clips;
    uint64_t serial = gNextSerial++;
    Fallback() { clips.setDecodeSamples(backend.needsSamples()); }
};

Fallback& fallback() {
    static Fallback f;
    return f;
}

std::unique_ptr<AudioSystem>& installed() {
    static std::unique_ptr<AudioSystem> system;
    return system;
}

}  // namespace

AudioSystem::AudioSystem(std::unique_ptr<AudioBackend> backend, std::unique_ptr<ClipLibrary> clips)
    : backend_(backend ? std::move(backend) : std::make_unique<NullAudioBackend>()),
      clips_(clips ? std::move(clips) : std::make_unique<ClipLibrary>()),
      serial_(gNextSerial++) {
    if (!clips) clips_->setDecodeSamples(backend_->needsSamples());
    gCurrent = this;
}

AudioSystem::~AudioSystem() {
    if (gCurrent == this) gCurrent = nullptr;
}

void AudioSystem::afterUpdate(World& world) {
    backend_->update(world.time().unscaledDeltaTime);
}

AudioSystem* AudioSystem::current() {
    return gCurrent;
}

AudioBackend& AudioSystem::activeBackend() {
    return gCurrent ? gCurrent->backend() : fallback().backend;
}

ClipLibrary& AudioSystem::activeClips() {
    return gCurrent ? gCurrent->clips() : fallback().clips;
}

uint64_t AudioSystem::activeSerial() {
    return gCurrent ? gCurrent->serial_ : fallback().serial;
}

// Gives null for the serial of a replaced system, so a caller that keeps serials instead of
// pointers cannot reach a destroyed backend. 0 can stand for no backend because gNextSerial starts
// at 1.
AudioBackend* AudioSystem::backendWithSerial(uint64_t serial) {
    if (serial == 0) return nullptr;
    if (gCurrent && gCurrent->serial_ == serial) return gCurrent->backend_.get();
    Fallback& f = fallback();
    return f.serial == serial ? &f.backend : nullptr;
}

void installAudio(World& world, bool headless) {
    auto& system = installed();
    if (system) {
        // Taken out of the world before it is destroyed, so that the world keeps no pointer to a
        // dead system.
        world.removeSystem(system.get());
        system.reset();
    }
    system = std::make_unique<AudioSystem>(createAudioBackend(headless));
    world.addSystem(system.get());
    // The device stops mixing while the app is in the background; the program's own handler (the
    // preference flush) still runs first.
    world.onApplicationPause = [previous = std::move(world.onApplicationPause)](bool paused) {
        if (previous) previous(paused);
        // Looked up at the time of the call, so the handler leaves audio alone once no system is
        // current.
        if (AudioSystem* s = AudioSystem::current()) s->backend().setSuspended(paused);
    };
}

void shutdownAudio() {
    installed().reset();
}

}  // namespace eng
