/*
 * Mirrors the source and voice state inherited from AudioBackend into OpenAL objects. The on...
 * hooks push each change of that state to the device, while update() goes the other way and ends
 * the sources and voices that the device has finished playing. Starting a sound fetches its AL
 * buffer through bufferFor(), which uploads the clip on first use. AL calls act on whichever
 * context is current, so methods call makeCurrent() before they touch AL objects. An AL name of 0
 * means "none" throughout, for sources and buffers alike.
 */
#include "engine/sound/OpenAlAudioBackend.h"

#include <AL/al.h>
#include <AL/alc.h>
#include <AL/alext.h>

#include <algorithm>

#include "engine/base/Log.h"

namespace eng {

namespace {

std::string alcErrorText(ALCdevice* device) {
    // Reading the error also clears it, and it belongs to the device, so callers must fetch this
    // text before they close the device.
    const ALCenum e = alcGetError(device);
    const ALCchar* text = e == ALC_NO_ERROR ? nullptr : alcGetString(device, e);
    return text ? text : "unknown error";
}

void setReason(std::string* why, std::string text) {
    if (why) *why = std::move(text);
}

}  // namespace

std::unique_ptr<AudioBackend> openOpenAlBackend(std::string* why) {
    return OpenAlAudioBackend::openDefault(why);
}

std::unique_ptr<OpenAlAudioBackend> OpenAlAudioBackend::openDefault(std::string* why) {
    ALCdevice* device = alcOpenDevice(nullptr);
    if (!device) {
        setReason(why, "no OpenAL output device");
        return nullptr;
    }
    ALCcontext* context = alcCreateContext(device, nullptr);
    if (!context) {
        setReason(why, "cannot create an OpenAL context: " + alcErrorText(device));
        alcCloseDevice(device);
        return nullptr;
    }
    // From here the backend owns device and context: if makeVoices() fails, its destructor
    // releases both, so the early return needs no cleanup of its own.
    std::unique_ptr<OpenAlAudioBackend> backend(new OpenAlAudioBackend(device, context, false));
    if (!backend->makeVoices(why)) return nullptr;
    const ALCchar* deviceName = alcGetString(device, ALC_DEVICE_SPECIFIER);
    logInfo("audio: OpenAL on '{}'", deviceName ? deviceName : "?");
    return backend;
}

std::unique_ptr<OpenAlAudioBackend> OpenAlAudioBackend::openLoopback(int sampleRate, std::string* why) {
    if (!alcIsExtensionPresent(nullptr, "ALC_SOFT_loopback")) {
        setReason(why, "OpenAL has no loopback devices");
        return nullptr;
    }
    // Extension functions are not linked directly; they are looked up by name and may come back
    // null, which ends in the same error as a device that fails to open.
    auto openLoopbackDevice = reinterpret_cast<LPALCLOOPBACKOPENDEVICESOFT>(
        alcGetProcAddress(nullptr, "alcLoopbackOpenDeviceSOFT"));
    ALCdevice* device = openLoopbackDevice ? openLoopbackDevice(nullptr) : nullptr;
    if (!device) {
        setReason(why, "cannot open an OpenAL loopback device");
        return nullptr;
    }
    // Key and value pairs closed by a 0. Stereo and 16-bit must match what renderLoopback()
    // assumes about its output span.
    const ALCint attributes[] = {ALC_FORMAT_CHANNELS_SOFT,
                                 ALC_STEREO_SOFT,
                                 ALC_FORMAT_TYPE_SOFT,
                                 ALC_SHORT_SOFT,
                                 ALC_FREQUENCY,
                                 sampleRate,
                                 0};
    ALCcontext* context = alcCreateContext(device, attributes);
    if (!context) {
        setReason(why, "cannot create an OpenAL loopback context: " + alcErrorText(device));
        alcCloseDevice(device);
        return nullptr;
    }
    std::unique_ptr<OpenAlAudioBackend> backend(new OpenAlAudioBackend(device, context, true));
    if (!backend->makeVoices(why)) return nullptr;
    return backend;
}

OpenAlAudioBackend::OpenAlAudioBackend(ALCdevice* device, ALCcontext* context, bool loopback)
    : device_(device), context_(context), loopback_(loopback) {}

bool OpenAlAudioBackend::makeVoices(std::string* why) {
    makeCurrent();
    // Drops any stale error, so that the check below reports on alGenSources alone.
    alGetError();
    alGenSources(kOneShotVoices, alVoices_.data());
    if (alGetError() != AL_NO_ERROR) {
        // The destructor deletes every nonzero voice, so after a failure the array must hold only
        // zeros.
        alVoices_.fill(0);
        setReason(why, "OpenAL refused the one-shot voices");
        return false;
    }
    for (unsigned s : alVoices_) {
        // A position relative to the listener, at zero, keeps mono clips free of panning and
        // distance loss.
        alSourcei(s, AL_SOURCE_RELATIVE, AL_TRUE);
        alSource3f(s, AL_POSITION, 0, 0, 0);
    }
    return true;
}

// The order matters: AL refuses to delete a buffer that is still attached to a source, so sources
// and voices go first. The context is then made non-current before it is destroyed, and the device
// closes last.
OpenAlAudioBackend::~OpenAlAudioBackend() {
    makeCurrent();
    for (unsigned s : alSources_)
        if (s) alDeleteSources(1, &s);
    for (unsigned s : alVoices_)
        if (s) alDeleteSources(1, &s);
    for (const auto& [id, buffer] : buffers_) alDeleteBuffers(1, &buffer);
    alcMakeContextCurrent(nullptr);
    alcDestroyContext(context_);
    alcCloseDevice(device_);
}

void OpenAlAudioBackend::makeCurrent() const {
    // Another backend in the same process may have made its own context current since the last
    // call.
    if (alcGetCurrentContext() != context_) alcMakeContextCurrent(context_);
}

// Returns the clip's AL buffer, or 0 for a null clip or one that could not be uploaded. The first
// call for a clip may read and decode its file, which makes it far slower than later calls.
unsigned OpenAlAudioBackend::bufferFor(const ClipPtr& clip) {
    if (!clip) return 0;
    if (auto it = buffers_.find(clip->id()); it != buffers_.end()) return it->second;
    makeCurrent();
    alGetError();
    ALuint buffer = 0;
    alGenBuffers(1, &buffer);
    // A clip another backend has uploaded and released (or one made for the null backend) is read again.
    ClipPtr source = clip;
    if (!clip->hasSamples() && !clip->file().empty()) {
        std::string error;
        source = loadClipFile(clip->file(), clip->name(), error);
        if (!source) logError("audio: {}", error);
    }
    // Stands in when the file could not be read again, so that case ends in the empty-samples
    // failure below.
    const std::vector<int16_t> none;
    const std::vector<int16_t>& samples = source ? source->samples() : none;
    const ALenum format = clip->channels() == 2 ? AL_FORMAT_STEREO16 : AL_FORMAT_MONO16;
    // ALsizei is a signed 32-bit type, so the byte count is capped before the cast to keep it from
    // turning negative.
    const auto bytes = static_cast<ALsizei>(std::min<size_t>(samples.size() * sizeof(int16_t), 0x7fffffff));
    alBufferData(buffer, format, samples.data(), bytes, clip->sampleRate());
    // An empty clip counts as a failure even when AL accepts it. On success only a clip with a
    // file gives up its samples; one built in memory has nowhere to reload them from.
    if (alGetError() != AL_NO_ERROR || samples.empty()) {
        logError("audio: OpenAL could not take clip '{}'", clip->name());
        if (buffer) alDeleteBuffers(1, &buffer);
        buffer = 0;
    } else if (!clip->file().empty()) {
        // OpenAL holds its own copy now; ours would be a second one. It can be read from the file again.
        clip->releaseSamples();
    }
    buffers_.emplace(clip->id(), buffer);  // a failed upload stays 0 and is not retried every play
    return buffer;
}

void OpenAlAudioBackend::prepare(const ClipPtr& clip) {
    // The returned buffer is not needed here; the call is made for the upload, so that the first
    // play does not pay for it.
    bufferFor(clip);
}

void OpenAlAudioBackend::setSuspended(bool suspended) {
    // A loopback device advances only when renderLoopback() is called, so it needs no pausing.
    // Without the extension the call has no effect.
    if (loopback_ || !alcIsExtensionPresent(device_, "ALC_SOFT_pause_device")) return;
    using DeviceCall = void(ALC_APIENTRY*)(ALCdevice*);
    const char* name = suspended ? "alcDevicePauseSOFT" : "alcDeviceResumeSOFT";
    if (auto call = reinterpret_cast<DeviceCall>(alcGetProcAddress(device_, name))) call(device_);
}

void OpenAlAudioBackend::update(double) {
    makeCurrent();
    // Clips that ended on the device end in the state too; nothing else changes per frame.
    for (uint32_t i = 0; i < sources_.slotCount(); ++i) {
        const Source& s = sources_.at(i);
        // Paused sources report AL_PAUSED and looping ones do not stop by themselves, so neither
        // ends here. A source whose clip failed to upload plays buffer 0, which AL stops at once,
        // so it ends on the next update.
        if (!sources_.alive(i) || !s.playing || s.paused || !alSources_[i]) continue;
        ALint state = AL_STOPPED;
        alGetSourcei(alSources_[i], AL_SOURCE_STATE, &state);
        if (state == AL_STOPPED) endSource(i);
    }
    for (int v = 0; v < kOneShotVoices; ++v) {
        if (!voices_[v].active || voices_[v].paused) continue;
        ALint state = AL_STOPPED;
        alGetSourcei(alVoices_[v], AL_SOURCE_STATE, &state);
        if (state == AL_STOPPED) {
            // Detaching the buffer leaves the idle voice with no hold on the finished clip.
            alSourcei(alVoices_[v], AL_BUFFER, 0);
            endVoice(v);
        }
    }
}

void OpenAlAudioBackend::renderLoopback(std::span<int16_t> out) {
    if (!loopback_) return;
    makeCurrent();
    auto render =
        reinterpret_cast<LPALCRENDERSAMPLESSOFT>(alcGetProcAddress(device_, "alcRenderSamplesSOFT"));
    // The device counts frames, not samples: a span of 960 values is 480 stereo frames.
    if (render) render(device_, out.data(), static_cast<ALCsizei>(out.size() / 2));
}

void OpenAlAudioBackend::onSourceCreated(uint32_t index) {
    makeCurrent();
    // The array runs parallel to the source slots and only grows. With two entries, index 4 makes
    // it five long, and the new ones start at 0.
    if (alSources_.size() <= index) alSources_.resize(index + 1, 0);
    alGetError();
    ALuint s = 0;
    alGenSources(1, &s);
    if (alGetError() != AL_NO_ERROR) {
        logError("audio: OpenAL has no more sources; source {} stays silent", index);
        // Creation still succeeds for the game; the other hooks test for 0 and skip the device.
        s = 0;
    } else {
        alSourcei(s, AL_SOURCE_RELATIVE, AL_TRUE);
        alSource3f(s, AL_POSITION, 0, 0, 0);
    }
    alSources_[index] = s;
}

void OpenAlAudioBackend::onSourceDestroyed(uint32_t index) {
    makeCurrent();
    if (ALuint s = alSources_[index]) {
        alSourceStop(s);
        alDeleteSources(1, &s);
    }
    // Clears the name so that the destructor cannot delete it a second time.
    alSources_[index] = 0;
}

void OpenAlAudioBackend::onSourceChanged(uint32_t index) {
    const ALuint s = alSources_[index];
    if (!s) return;
    makeCurrent();
    const Source& src = sources_.at(index);
    alSourcef(s, AL_GAIN, outputVolumeOf(src));
    alSourcef(s, AL_PITCH, src.pitch);
    alSourcei(s, AL_LOOPING, src.loop ? AL_TRUE : AL_FALSE);
}

void OpenAlAudioBackend::onSourceStarted(uint32_t index) {
    const ALuint s = alSources_[index];
    if (!s) return;
    makeCurrent();
    const Source& src = sources_.at(index);
    // AL rejects a new buffer on a source that is playing or paused, so the stop must come first.
    // It also makes the play below start from the beginning, which is why an offset is sent only
    // for a time above 0. Volume, pitch and looping are not set here; they arrive through
    // onSourceChanged().
    alSourceStop(s);
    alSourcei(s, AL_BUFFER, static_cast<ALint>(bufferFor(src.clip)));
    alSourcePlay(s);
    if (src.time > 0) alSourcef(s, AL_SEC_OFFSET, static_cast<float>(src.time));
}

void OpenAlAudioBackend::onSourceResumed(uint32_t index) {
    makeCurrent();
    // Playing a paused AL source continues from where it was paused, so neither buffer nor offset
    // is sent again.
    if (const ALuint s = alSources_[index]) alSourcePlay(s);
}

void OpenAlAudioBackend::onSourcePaused(uint32_t index) {
    makeCurrent();
    if (const ALuint s = alSources_[index]) alSourcePause(s);
}

void OpenAlAudioBackend::onSourceStopped(uint32_t index) {
    makeCurrent();
    if (const ALuint s = alSources_[index]) alSourceStop(s);
}

void OpenAlAudioBackend::onSourceSeeked(uint32_t index) {
    const ALuint s = alSources_[index];
    const Source& src = sources_.at(index);
    // While the source is not playing the new time stays in its state, and onSourceStarted() sends
    // it with the next start. A paused source does get the offset now.
    if (!s || !src.playing) return;
    makeCurrent();
    alSourcef(s, AL_SEC_OFFSET, static_cast<float>(src.time));
}

void OpenAlAudioBackend::onVoiceStarted(int voice) {
    makeCurrent();
    const ALuint s = alVoices_[voice];
    alSourceStop(s);
    alSourcei(s, AL_BUFFER, static_cast<ALint>(bufferFor(voices_[voice].clip)));
    // A voice is reused and still carries the gain and pitch of its last sound, so they are
    // replaced before playing begins.
    onVoiceChanged(voice);
    alSourcePlay(s);
}

void OpenAlAudioBackend::onVoiceChanged(int voice) {
    makeCurrent();
    const Voice& v = voices_[voice];
    const Source& owner = sources_.at(v.source);
    // A one-shot follows its owner's volume and pitch: an owner output of 0.5 with a scale of 0.4
    // gives a gain of 0.2.
    alSourcef(alVoices_[voice], AL_GAIN, outputVolumeOf(owner) * v.scale);
    alSourcef(alVoices_[voice], AL_PITCH, owner.pitch);
}

void OpenAlAudioBackend::onVoicePaused(int voice) {
    makeCurrent();
    alSourcePause(alVoices_[voice]);
}

void OpenAlAudioBackend::onVoiceResumed(int voice) {
    makeCurrent();
    alSourcePlay(alVoices_[voice]);
}

void OpenAlAudioBackend::onVoiceStopped(int voice) {
    makeCurrent();
    alSourceStop(alVoices_[voice]);
    alSourcei(alVoices_[voice], AL_BUFFER, 0);
}

void OpenAlAudioBackend::onMasterVolumeChanged() {
    makeCurrent();
    // The listener's gain applies to the whole context, so one call covers sources and voices
    // without touching each.
    alListenerf(AL_GAIN, masterVolume_);
}

double OpenAlAudioBackend::deviceTime(uint32_t index) const {
    const Source& src = sources_.at(index);
    const ALuint s = alSources_[index];
    // Only a running source has a device position ahead of the stored one; otherwise the state's
    // own time is the answer.
    if (!s || !src.playing || src.paused) return src.time;
    makeCurrent();
    ALfloat seconds = 0;
    alGetSourcef(s, AL_SEC_OFFSET, &seconds);
    return seconds;
}

}  // namespace eng
