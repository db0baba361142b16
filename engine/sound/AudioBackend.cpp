/*
 * Applies each request to the stored Source and Voice records first and then calls a hook, so a
 * device backend only has to copy state that is already settled. Ids are checked through find, and
 * a stale one makes the call a no-op or yields a default. One-shots sit in a fixed array and know
 * their owner only by slot index, so changes to a source's volume, pitch or duck exemption also
 * walk the voices it owns. Natural endings go through endSource and endVoice, which the null
 * backend calls from its own clock.
 */
#include "engine/sound/AudioBackend.h"

#include <algorithm>
#include <cmath>

#include "engine/base/Log.h"

namespace eng {

namespace {

// The getters that return a reference need an object that outlives the call when the id is stale.
const ClipPtr kNoClip;

// NaN fails v == v and becomes 0; std::clamp alone would let it through. For example, 1.7 gives 1
// and -0.2 gives 0.
float clampUnit(float v) {
    return v == v ? std::clamp(v, 0.0f, 1.0f) : 0.0f;
}

}  // namespace

AudioBackend::Source* AudioBackend::find(AudioSourceId id) {
    return sources_.get(id);
}

const AudioBackend::Source* AudioBackend::find(AudioSourceId id) const {
    return sources_.get(id);
}

AudioSourceId AudioBackend::createSource() {
    const AudioSourceId id = sources_.add(Source{});
    onSourceCreated(id.index);
    return id;
}

// Voices carry no generation, so they must end before the slot is freed; otherwise a later source
// in the same slot would own them. The destroy hook runs while the slot still holds the source.
void AudioBackend::destroySource(AudioSourceId id) {
    if (!find(id)) return;
    stopVoicesOf(id.index);
    onSourceDestroyed(id.index);
    sources_.remove(id);
}

bool AudioBackend::isValid(AudioSourceId id) const {
    return find(id) != nullptr;
}

// Setting the clip it already has returns early, so playback carries on undisturbed. A paused
// source still counts as playing and is stopped too. One-shots are left alone, and the new clip
// waits at 0 for play.
void AudioBackend::setClip(AudioSourceId id, ClipPtr clip) {
    Source* s = find(id);
    if (!s || s->clip == clip) return;
    if (s->playing) {
        s->playing = s->paused = false;
        onSourceStopped(id.index);
    }
    s->time = 0;
    s->clip = std::move(clip);
    if (s->clip) prepare(s->clip);
    onSourceChanged(id.index);
}

void AudioBackend::setVolume(AudioSourceId id, float volume) {
    Source* s = find(id);
    if (!s) return;
    s->volume = clampUnit(volume);
    onSourceChanged(id.index);
    for (int v = 0; v < kOneShotVoices; ++v)
        if (voices_[v].active && voices_[v].source == id.index) onVoiceChanged(v);
}

void AudioBackend::setPitch(AudioSourceId id, float pitch) {
    Source* s = find(id);
    if (!s) return;
    s->pitch = pitch == pitch ? std::clamp(pitch, kMinPitch, kMaxPitch) : 1.0f;
    onSourceChanged(id.index);
    for (int v = 0; v < kOneShotVoices; ++v)
        if (voices_[v].active && voices_[v].source == id.index) onVoiceChanged(v);
}

void AudioBackend::setLoop(AudioSourceId id, bool loop) {
    Source* s = find(id);
    if (!s || s->loop == loop) return;
    s->loop = loop;
    onSourceChanged(id.index);
}

void AudioBackend::setEnabled(AudioSourceId id, bool enabled) {
    Source* s = find(id);
    if (!s || s->enabled == enabled) return;
    // Since stop rewinds, a source enabled again later does not continue from where it was cut
    // off.
    if (!enabled) stop(id);
    s->enabled = enabled;
}

void AudioBackend::play(AudioSourceId id) {
    Source* s = find(id);
    if (!s || !s->enabled) return;
    // Done before the clip check, because a source used only for one-shots has no clip and would
    // return below.
    for (int v = 0; v < kOneShotVoices; ++v) {
        Voice& voice = voices_[v];
        if (voice.active && voice.paused && voice.source == id.index) {
            voice.paused = false;
            onVoiceResumed(v);
        }
    }
    if (!s->clip) return;
    if (s->playing && s->paused) {
        s->paused = false;
        onSourceResumed(id.index);
        return;
    }
    if (s->playing) s->time = 0;  // restart
    s->playing = true;
    s->paused = false;
    onSourceStarted(id.index);
}

void AudioBackend::pause(AudioSourceId id) {
    Source* s = find(id);
    if (!s) return;
    if (s->playing && !s->paused) {
        // Read the position before setting the flag: from then on time() reports this stored value
        // instead of asking the device.
        s->time = deviceTime(id.index);
        s->paused = true;
        onSourcePaused(id.index);
    }
    for (int v = 0; v < kOneShotVoices; ++v) {
        Voice& voice = voices_[v];
        if (voice.active && !voice.paused && voice.source == id.index) {
            voice.paused = true;
            onVoicePaused(v);
        }
    }
}

void AudioBackend::stop(AudioSourceId id) {
    Source* s = find(id);
    if (!s) return;
    stopVoicesOf(id.index);
    // True for a paused source as well, so the device hears of it. On a source that is not playing
    // only the position is reset, which discards an earlier setTime.
    const bool wasPlaying = s->playing;
    s->playing = s->paused = false;
    s->time = 0;
    if (wasPlaying) onSourceStopped(id.index);
}

void AudioBackend::playOneShot(AudioSourceId id, const ClipPtr& clip, float volumeScale) {
    Source* s = find(id);
    if (!s || !s->enabled || !clip) return;
    int chosen = -1;
    for (int v = 0; v < kOneShotVoices && chosen < 0; ++v)
        if (!voices_[v].active) chosen = v;
    // Serials only grow, so the smallest is the oldest, whichever source owns it and even if it is
    // paused. With voices 0 to 15 holding serials 1 to 16, the next one-shot takes voice 0 and
    // gets serial 17; the one after takes voice 1.
    if (chosen < 0) {
        chosen = 0;
        for (int v = 1; v < kOneShotVoices; ++v)
            if (voices_[v].started < voices_[chosen].started) chosen = v;
        endVoice(chosen);
        onVoiceStopped(chosen);
    }
    Voice& voice = voices_[chosen];
    voice.clip = clip;
    voice.source = id.index;
    voice.scale = clampUnit(volumeScale);
    voice.time = 0;
    voice.started = ++voiceSerial_;
    voice.active = true;
    voice.paused = false;
    s->oneShotsPlayed++;
    s->lastOneShot = clip;
    s->lastOneShotScale = voice.scale;
    onVoiceStarted(chosen);
}

void AudioBackend::setTime(AudioSourceId id, double seconds) {
    Source* s = find(id);
    if (!s || !s->clip) return;
    const double length = s->clip->length();
    s->time = seconds == seconds ? std::clamp(seconds, 0.0, length) : 0.0;
    // The end of a loop is its start. In a 3 s clip, setTime(5) clamps to 3, then becomes 0 when
    // looping and stays 3 otherwise.
    if (s->time >= length) s->time = s->loop ? 0.0 : length;
    onSourceSeeked(id.index);
}

const ClipPtr& AudioBackend::clip(AudioSourceId id) const {
    const Source* s = find(id);
    return s ? s->clip : kNoClip;
}
float AudioBackend::volume(AudioSourceId id) const {
    const Source* s = find(id);
    return s ? s->volume : 0.0f;
}
float AudioBackend::pitch(AudioSourceId id) const {
    const Source* s = find(id);
    return s ? s->pitch : 1.0f;
}
bool AudioBackend::loop(AudioSourceId id) const {
    const Source* s = find(id);
    return s && s->loop;
}
bool AudioBackend::enabled(AudioSourceId id) const {
    const Source* s = find(id);
    return s && s->enabled;
}
bool AudioBackend::isPlaying(AudioSourceId id) const {
    const Source* s = find(id);
    return s && s->playing && !s->paused;
}
bool AudioBackend::isPaused(AudioSourceId id) const {
    const Source* s = find(id);
    return s && s->paused;
}
double AudioBackend::time(AudioSourceId id) const {
    const Source* s = find(id);
    if (!s) return 0.0;
    return s->playing && !s->paused ? deviceTime(id.index) : s->time;
}
int AudioBackend::oneShotsPlaying(AudioSourceId id) const {
    if (!find(id)) return 0;
    int n = 0;
    // Paused one-shots count too, since they keep their voice.
    for (const Voice& v : voices_) n += v.active && v.source == id.index;
    return n;
}
uint32_t AudioBackend::oneShotsPlayed(AudioSourceId id) const {
    const Source* s = find(id);
    return s ? s->oneShotsPlayed : 0;
}
const ClipPtr& AudioBackend::lastOneShot(AudioSourceId id) const {
    const Source* s = find(id);
    return s ? s->lastOneShot : kNoClip;
}
float AudioBackend::lastOneShotScale(AudioSourceId id) const {
    const Source* s = find(id);
    return s ? s->lastOneShotScale : 0.0f;
}

void AudioBackend::setMasterVolume(float volume) {
    masterVolume_ = clampUnit(volume);
    onMasterVolumeChanged();
}

void AudioBackend::setDuck(float gain) {
    const float g = clampUnit(gain);
    // An unchanged gain costs nothing, so repeating the call does not notify every source again.
    if (g == duck_) return;
    duck_ = g;
    for (uint32_t i = 0; i < sources_.slotCount(); ++i)
        if (sources_.alive(i) && !sources_.at(i).duckExempt) onSourceChanged(i);
    // Looking up the owner by index is valid because destroySource ends a source's voices before
    // its slot goes.
    for (int v = 0; v < kOneShotVoices; ++v)
        if (voices_[v].active && !sources_.at(voices_[v].source).duckExempt) onVoiceChanged(v);
}

void AudioBackend::setDuckExempt(AudioSourceId id, bool exempt) {
    Source* s = find(id);
    if (!s || s->duckExempt == exempt) return;
    s->duckExempt = exempt;
    onSourceChanged(id.index);
    for (int v = 0; v < kOneShotVoices; ++v)
        if (voices_[v].active && voices_[v].source == id.index) onVoiceChanged(v);
}

bool AudioBackend::duckExempt(AudioSourceId id) const {
    const Source* s = find(id);
    return s && s->duckExempt;
}

// With volume 0.5 and duck 0.2 this gives 0.1, or 0.5 if the source is exempt.
float AudioBackend::outputVolume(AudioSourceId id) const {
    const Source* s = find(id);
    return s ? outputVolumeOf(*s) : 0.0f;
}

// Calls no stop hook, as the playback has already run out by itself.
void AudioBackend::endSource(uint32_t index) {
    Source& s = sources_.at(index);
    s.playing = s.paused = false;
    s.time = 0;
}

// Releases the voice's hold on the clip but leaves the old owner index in place, so check active
// before trusting source. Callers that cut a voice short call onVoiceStopped themselves.
void AudioBackend::endVoice(int voice) {
    Voice& v = voices_[voice];
    v.active = v.paused = false;
    v.clip.reset();
}

void AudioBackend::stopVoicesOf(uint32_t index) {
    for (int v = 0; v < kOneShotVoices; ++v) {
        if (voices_[v].active && voices_[v].source == index) {
            endVoice(v);
            onVoiceStopped(v);
        }
    }
}

void NullAudioBackend::update(double dt) {
    // Written this way round so that NaN is rejected along with zero and negative steps.
    if (!(dt > 0)) return;
    for (uint32_t i = 0; i < sources_.slotCount(); ++i) {
        Source& s = sources_.at(i);
        if (!sources_.alive(i) || !s.playing || s.paused) continue;
        // A playing source has a clip: play refuses to start without one, and setClip stops
        // playback before swapping it.
        const double length = s.clip->length();
        s.time += dt * s.pitch;
        if (s.time < length) continue;
        // Keeps the overshoot: a 3 s loop reaching 3.2 continues at 0.2. A zero-length clip ends
        // instead, since fmod by 0 gives NaN.
        if (s.loop && length > 0)
            s.time = std::fmod(s.time, length);
        else
            endSource(i);
    }
    for (int v = 0; v < kOneShotVoices; ++v) {
        Voice& voice = voices_[v];
        if (!voice.active || voice.paused) continue;
        voice.time += dt * sources_.at(voice.source).pitch;
        // One-shots ignore the owner's loop setting and end once their length is reached.
        if (voice.time >= voice.clip->length()) endVoice(v);
    }
}

// A headless run never tries to open a device and logs nothing. Otherwise a failed opening falls
// through to the null backend, so the caller gets a usable object either way.
std::unique_ptr<AudioBackend> createAudioBackend(bool headless) {
    if (!headless) {
        std::string why;
        if (auto backend = openOpenAlBackend(&why)) return backend;
        logWarning("audio: {}; the game runs without sound", why);
    }
    return std::make_unique<NullAudioBackend>();
}

}  // namespace eng
