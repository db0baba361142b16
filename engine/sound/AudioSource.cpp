/*
 * Ties a scene component to one source on the active audio backend. Calls that change something go
 * through source(), which makes the backend source from the component's fields when there is no
 * live one; queries and onDisable go through liveBackend(), which never makes one. The backend's
 * serial is stored beside the id, so a replaced backend is noticed at the next call. After
 * release() no source is made again.
 */
#include "engine/sound/AudioSource.h"

#include "engine/scene/GameObject.h"
#include "engine/scene/LoadContext.h"
#include "engine/scene/TypeRegistry.h"
#include "engine/sound/AudioSystem.h"

namespace eng {

// The clip is fetched before out is touched, so path and clip are set together.
void FieldCodec<ClipRef>::load(ClipRef& out, const nlohmann::json& v, LoadContext& ctx) {
    if (v.is_null()) {
        out = ClipRef{};
        return;
    }
    if (!v.is_string()) ctx.fail(std::string("expected a sound clip path, got ") + jsonKindName(v));
    std::string path = v.get<std::string>();
    std::string error;
    ClipPtr clip = AudioSystem::activeClips().get(path, &error);
    if (!clip) ctx.fail(error);
    out.path = std::move(path);
    out.clip = std::move(clip);
}

AudioSource::~AudioSource() {
    release();
}

// An id means something only on the backend that gave it out, so the serial is looked up first and
// the id is then checked on that backend.
AudioBackend* AudioSource::liveBackend() const {
    if (released_ || !id_) return nullptr;
    AudioBackend* b = AudioSystem::backendWithSerial(backendSerial_);
    return b && b->isValid(id_) ? b : nullptr;
}

AudioBackend* AudioSource::source() {
    if (released_) return nullptr;
    if (AudioBackend* b = liveBackend()) return b;
    // First use, or the backend it was made on is gone: make it from the fields.
    AudioBackend& b = AudioSystem::activeBackend();
    // Id and serial are stored together, then the fields are applied. Playback is not restarted: a
    // source remade after a backend change waits for the next play.
    id_ = b.createSource();
    backendSerial_ = AudioSystem::activeSerial();
    b.setClip(id_, clip.clip);
    b.setVolume(id_, volume);
    b.setPitch(id_, pitch);
    b.setLoop(id_, loop);
    b.setDuckExempt(id_, ignoreDucking);
    b.setEnabled(id_, isActiveAndEnabled());
    // Read back because the backend may limit the values, and the fields must show what it really
    // uses.
    volume = b.volume(id_);
    pitch = b.pitch(id_);
    return &b;
}

// Runs from both onDestroy and the destructor. The second call finds no live source and does
// nothing more.
void AudioSource::release() {
    if (AudioBackend* b = liveBackend()) b->destroySource(id_);
    id_ = {};
    released_ = true;
}

void AudioSource::play() {
    if (AudioBackend* b = source()) {
        b->setEnabled(id_, isActiveAndEnabled());  // also before this component has woken
        b->play(id_);
    }
}

void AudioSource::pause() {
    if (AudioBackend* b = source()) b->pause(id_);
}

void AudioSource::stop() {
    if (AudioBackend* b = source()) b->stop(id_);
}

void AudioSource::playOneShot(const ClipPtr& oneShot, float volumeScale) {
    if (AudioBackend* b = source()) {
        b->setEnabled(id_, isActiveAndEnabled());
        b->playOneShot(id_, oneShot, volumeScale);
    }
}

// The fields are set before source(), so a source made by this very call already starts with the
// new clip.
void AudioSource::setClip(const ClipPtr& c) {
    clip.clip = c;
    clip.path = c ? c->name() : std::string();
    if (AudioBackend* b = source()) b->setClip(id_, c);
}

// The field takes the value the backend reports, not v itself. After release() the call changes
// nothing.
void AudioSource::setVolume(float v) {
    if (AudioBackend* b = source()) {
        b->setVolume(id_, v);
        volume = b->volume(id_);
    }
}

void AudioSource::setPitch(float p) {
    if (AudioBackend* b = source()) {
        b->setPitch(id_, p);
        pitch = b->pitch(id_);
    }
}

void AudioSource::setLoop(bool l) {
    loop = l;
    if (AudioBackend* b = source()) b->setLoop(id_, l);
}

// Without a live source the answer is false; asking does not create one.
bool AudioSource::isPlaying() const {
    const AudioBackend* b = liveBackend();
    return b && b->isPlaying(id_);
}

bool AudioSource::isPaused() const {
    const AudioBackend* b = liveBackend();
    return b && b->isPaused(id_);
}

uint32_t AudioSource::oneShotsPlayed() const {
    const AudioBackend* b = liveBackend();
    return b ? b->oneShotsPlayed(id_) : 0;
}

ClipPtr AudioSource::lastOneShot() const {
    const AudioBackend* b = liveBackend();
    return b ? b->lastOneShot(id_) : nullptr;
}

void AudioSource::awake() {
    source();
}

void AudioSource::onEnable() {
    AudioBackend* b = source();
    if (!b) return;
    b->setEnabled(id_, true);
    // The isPlaying test keeps a sound started by an earlier play() from being restarted when the
    // component is enabled.
    if (playOnAwake && clip && !b->isPlaying(id_)) b->play(id_);
}

void AudioSource::onDisable() {
    if (AudioBackend* b = liveBackend()) b->setEnabled(id_, false);
}

void AudioSource::onDestroy() {
    release();
}

// Fields are bound as plain members, not through the setters; source() hands their values to the
// backend when it makes the source.
ENG_COMPONENT(AudioSource) {
    t.field("clip", &AudioSource::clip);
    t.field("volume", &AudioSource::volume);
    t.field("pitch", &AudioSource::pitch);
    t.field("loop", &AudioSource::loop);
    t.field("playOnAwake", &AudioSource::playOnAwake);
    t.field("ignoreDucking", &AudioSource::ignoreDucking);
    t.computed("isPlaying", &AudioSource::isPlaying);
    t.computed("clipName", &AudioSource::clipName);
}

}  // namespace eng
