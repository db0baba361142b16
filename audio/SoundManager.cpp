/*
 * Turns race events and direct calls into changes on a set of audio sources, each reached through
 * a handle that may be empty. On waking, the manager subscribes to the events, loads the saved
 * volumes and starts the music that fits the scene. One-shots go through playOneShotFrom, which
 * picks a clip, and most fades go through tweenVolume, which can pause or stop the source at the
 * end. Two class-wide volumes, multiplied by a factor per source, give the target levels. The
 * engine calls act on one of two sources, chosen by Globals::accelerating, which playCarEngine
 * sets for the length of the start sound.
 */
#include "audio/SoundManager.h"

#include <algorithm>
#include <string>

#include "core/GameStateManager.h"
#include "core/Globals.h"
#include "core/RaceEvents.h"
#include "engine/base/Log.h"
#include "engine/base/Random.h"
#include "engine/scene/TypeRegistry.h"
#include "engine/scene/World.h"
#include "engine/sound/AudioSystem.h"
#include "save/SaveGameManager.h"

float SoundManager::soundVolume = 1;
float SoundManager::musicVolume = 1;

namespace {

constexpr float FIRST_RUN_VOLUME = 0.75f;
constexpr float IDLE_ENGINE_DIVISOR = 2.3f;  // the idle engine before the start, against the start sound
constexpr float IDLE_ENGINE_PITCH = 0.75f;
// How long playCarEngine waits before the engine loop takes over; the wait uses this number, not
// the length of the clip.
constexpr double START_SOUND_SECONDS = 13.5;
constexpr float ENGINE_FADE_IN_SECONDS = 1.5f;
constexpr float RACE_MUSIC_FADE_IN_SECONDS = 1.5f;
constexpr float CRASH_FADE_SECONDS = 0.8f;  // the car's engine and horn after a crash
constexpr int RACE_TRACKS = 3;              // "music/1" to "music/3"
// Pitch steps of the engine loop per speed step: bigger until the pitch reaches 1.1, then smaller.
constexpr float PITCH_STEP_LOW = 0.025f;
constexpr float PITCH_STEP_HIGH = 0.01f;
constexpr float PITCH_STEP_CHANGE = 1.1f;
// Steps of 0.025 from 1 land on 1.1 only within float rounding; this keeps the fourth step the last big one.
constexpr float PITCH_EPSILON = 1e-4f;

// Indexed by Required, so the order here must follow that enum exactly; a new entry goes into both
// at the same place.
const char* const REQUIRED_NAMES[] = {"audioCarHorn", "audioCarEngine", "audioCarAccel",    "audioCrash",
                                      "audioHits",    "audioSkid",      "audioTrafficPass", "audioBackFire",
                                      "audioBlowOff", "audioThunder"};

// Decides which music startUp begins: a scene not named here counts as a race scene and gets a
// race track, if it has a source for one.
bool isMenuScene(const std::string& name) {
    return name == "menu" || name == "carselect_new" || name == "gamemode";
}

// Saved volumes are meant to be 0..1; anything else (a hand-edited or damaged save) is brought into range.
float savedVolume(float v) {
    // Written as v >= 0 so that NaN, which fails every comparison, also ends up as 0. Thus 1.4
    // gives 1 and -0.2 gives 0.
    return v >= 0 ? std::min(v, 1.0f) : 0.0f;
}

// A clip that cannot be loaded is logged and comes back empty; the callers pass that on to setClip
// without a further check.
eng::ClipPtr clipAt(const std::string& path) {
    std::string error;
    eng::ClipPtr clip = eng::AudioSystem::activeClips().get(path, &error);
    if (!clip) eng::logError("SoundManager: {}", error);
    return clip;
}

}  // namespace

// Start-up ---------------------------------------------------------------------------------------------

void SoundManager::awake() {
    listenToTheRace();
    startUp();
}

// The sounds of what happens in the race, heard in the frame's event pass.
void SoundManager::listenToTheRace() {
    eng::EventChannel& events = world().events();
    events.listen<CarPassed>(*this, [this](const CarPassed&) { playTrafficPass(); });
    events.listen<LightContact>(*this, [this](const LightContact&) { playRandomHit(); });
    events.listen<RoadEdgeHit>(*this, [this](const RoadEdgeHit&) { playRandomHit(); });
    // The crash sound starts at once while the engine and horn fade beneath it; siren, rain and
    // music carry on.
    events.listen<Crash>(*this, [this](const Crash& c) {
        playCrashAudio(c.mySpeed - c.trafficSpeed);
        fadeOutCarSounds(CRASH_FADE_SECONDS);
    });
    events.listen<SpeedUp>(*this, [this](const SpeedUp&) { increaseCarEnginePitch(); });
}

void SoundManager::startUp() {
    // The first run writes its defaults to the save and then reads them back below, so both cases
    // take the same path.
    if (!SaveGameManager::getPlayedOnce()) {
        SaveGameManager::saveMusicVolume(FIRST_RUN_VOLUME);
        SaveGameManager::saveSoundVolume(FIRST_RUN_VOLUME);
        SaveGameManager::savePlayedOnce(true);
    }
    // Both volumes must be loaded before setSoundVolume runs, because the blow-off level is
    // computed from musicVolume as well.
    musicVolume = savedVolume(SaveGameManager::getMusicVolume());
    soundVolume = savedVolume(SaveGameManager::getSoundVolume());
    setSoundVolume(soundVolume);
    setMusicVolume(musicVolume);

    if (!isMenuScene(world().sceneName())) {
        startInGameMusic();
        return;
    }
    // The object is looked up by name, so this string and the one given to createObject below must
    // stay the same.
    if (eng::GameObject* menuMusic = world().find("MenuMusic")) {
        // Left playing by the previous menu scene.
        audioSourceMainMenuMusic = menuMusic->getComponent<eng::AudioSource>();
        return;
    }
    eng::GameObject& menuMusic = world().createObject("MenuMusic");
    // Persistence lets the object outlive the scene change, so going from one menu scene to
    // another does not restart the tune.
    menuMusic.setPersistent(true);
    auto* source = menuMusic.addComponent<eng::AudioSource>();
    audioSourceMainMenuMusic = source;
    source->setClip(clipAt("music/menu1"));
    source->setLoop(true);
    // Repeated on purpose: the call further up ran before this source existed. With both volumes
    // at 0.75 the menu music gets 0.75 * 0.75 = 0.5625.
    setMusicVolume(musicVolume);
    startMenuMusic();
}

// Volumes ----------------------------------------------------------------------------------------------

void SoundManager::setSoundVolume(float volume) {
    // Neither clamps nor saves the value; startUp does the clamping for saved volumes. At volume
    // 0.75, music 0.75 and base engine volume 1, the engine gets 0.75 * 0.85 = 0.6375, the siren
    // 0.75 * 1.28 = 0.96 and the blow-off 0.75 * (0.12 + 0.12) = 0.18.
    soundVolume = volume;
    const float engine = volume * baseEngineVolume * ENGINE_VOLUME_KATYASISI;
    // Empty handles are passed over silently here; a missing source is reported by required() when
    // something tries to use it.
    auto set = [](const eng::Handle<eng::AudioSource>& h, float v) {
        if (eng::AudioSource* s = h.get()) s->setVolume(v);
    };
    set(audioAmbulanceSiren, volume * SIREN_VOLUME_KATSAYISI);
    set(audioCarHorn, volume * HORN_VOLUME_KATYASISI);
    set(audioCarEngine, engine);
    set(audioCarAccel, engine);
    set(audioCrash, volume);
    set(audioTrafficPass, volume);
    set(audioRain, volume);
    set(audioHits, volume * 0.7f);
    set(audioSkid, volume * 0.9f);
    set(audioBackFire, volume * 0.5f);
    // The blow-off follows the music volume of this moment; a later music change leaves it.
    set(audioBlowOff, volume * (musicVolume * 0.16f + 0.12f));
    set(audioThunder, volume * THUNDER_VOLUME_KATSAYISI);
}

// Sets whichever of the two music sources exist. The blow-off is not touched, although its level
// depends on musicVolume.
void SoundManager::setMusicVolume(float volume) {
    musicVolume = volume;
    if (eng::AudioSource* s = audioSourceMainMenuMusic.get())
        s->setVolume(volume * MENU_MUSIC_VOLUME_KATSAYISI);
    if (eng::AudioSource* s = audioSourceInGameMusic.get()) s->setVolume(volume * MUSIC_VOLUME_KATSAYISI);
}

// Music ------------------------------------------------------------------------------------------------

void SoundManager::startMenuMusic() {
    // The isPlaying test keeps a second call from restarting the tune.
    eng::AudioSource* s = audioSourceMainMenuMusic.get();
    if (s && !s->isPlaying()) s->play();
}

void SoundManager::startInGameMusic() {
    eng::AudioSource* s = audioSourceInGameMusic.get();
    // A track already playing is left alone, so repeated calls neither change the track nor
    // restart the fade.
    if (!s || s->isPlaying()) return;
    int track;
    // Draws again until the track differs from the last one. The upper bound is exclusive, so the
    // draw gives 1 to 3; after track 2 it ends with 1 or 3. RACE_TRACKS must stay at 2 or more, or
    // the loop could run forever.
    do {
        track = eng::Random::presentation().range(1, RACE_TRACKS + 1);
    } while (track == GameStateManager::lastPlayedMusicNo);
    s->setClip(clipAt("music/" + std::to_string(track)));
    GameStateManager::lastPlayedMusicNo = track;
    // There is no play() here because fadein starts the source itself, after setting it to
    // silence.
    startSequence(fadein(musicVolume * MUSIC_VOLUME_KATSAYISI, RACE_MUSIC_FADE_IN_SECONDS, s));
}

// Adds deltaTime / fadeTime each frame, so the duration depends on the target: with fadeTime 1.5,
// a target of 0.75 is reached after about 1.125 seconds. A fadeTime of 0 or less jumps straight to
// the target.
eng::Sequence SoundManager::fadein(float fadeToVolume, float fadeTime, eng::Handle<eng::AudioSource> aud) {
    if (!aud) co_return;
    // A source never goes above 1, so a higher target would never be reached.
    const float target = std::min(fadeToVolume, 1.0f);
    aud->setVolume(0);
    aud->play();
    // The handle is resolved again every frame, since the source can disappear between two frames;
    // the sequence then simply ends.
    while (eng::AudioSource* s = aud.get()) {
        const float v = s->getVolume();
        if (!(v < target)) break;
        s->setVolume(fadeTime > 0 ? std::min(v + s->time().deltaTime / fadeTime, target) : target);
        co_await eng::nextFrame();
    }
}

// Falls from the present volume at the same kind of rate: from 0.5 with fadeTime 2 it takes about
// one second. The whole object goes at the end, so it should hold nothing that is still needed.
eng::Sequence SoundManager::fadeoutAndDestroy(float fadeTime, eng::Handle<eng::AudioSource> aud) {
    while (eng::AudioSource* s = aud.get()) {
        const float v = s->getVolume();
        if (!(v > 0)) break;
        s->setVolume(fadeTime > 0 ? v - s->time().deltaTime / fadeTime : 0.0f);
        co_await eng::nextFrame();
    }
    // Looked up once more because the loop also ends when the source has vanished, and then there
    // is nothing left to destroy.
    if (eng::AudioSource* s = aud.get()) {
        s->stop();
        s->world().destroy(s->gameObject());
    }
}

// Ends in a pause, not a stop, and does nothing in a scene without race music.
void SoundManager::fadeOutMusic(float time) {
    if (eng::AudioSource* s = audioSourceInGameMusic.get())
        tweenVolume(*s, 0, time, &SoundManager::pauseMusic, true);
}

void SoundManager::fadeInMusic(float time) {
    if (eng::AudioSource* s = audioSourceInGameMusic.get())
        tweenVolume(*s, musicVolume * MUSIC_VOLUME_KATSAYISI, time, &SoundManager::resumeMusic, true);
}

void SoundManager::stopMusic() {
    if (eng::AudioSource* s = audioSourceInGameMusic.get()) s->stop();
}

void SoundManager::pauseMusic() {
    if (eng::AudioSource* s = audioSourceInGameMusic.get()) s->pause();
}

void SoundManager::resumeMusic() {
    if (eng::AudioSource* s = audioSourceInGameMusic.get()) s->play();
}

// One-shots --------------------------------------------------------------------------------------------

// A fault of the scene data: said once, then the sound is skipped.
void SoundManager::warnOnce(uint32_t bit, const char* what, const char* name) {
    // Each fault has its own bit, so a missing source is logged once per manager and not at every
    // horn press or hit.
    if (warned_ & bit) return;
    warned_ |= bit;
    eng::logError("SoundManager on \"{}\": {} {} in the scene data; those sounds are skipped",
                  gameObject().name(), what, name);
}

// Callers must test the result for null. Source faults use the bits 0 to 9, one for each value of
// Required.
eng::AudioSource* SoundManager::required(const eng::Handle<eng::AudioSource>& source, Required which) {
    if (eng::AudioSource* s = source.get()) return s;
    warnOnce(1u << which, "no source", REQUIRED_NAMES[which]);
    return nullptr;
}

// Shared path of all one-shots: find the source, limit the choice to the clips that exist, draw
// one and play it. A missing source or an empty list is reported once and skipped.
void SoundManager::playOneShotFrom(const eng::Handle<eng::AudioSource>& source, Required which,
                                   const std::vector<eng::ClipRef>& clips, int choices) {
    eng::AudioSource* s = required(source, which);
    if (!s) return;
    // Capping at the list size keeps the index valid: the launch skid asks for 2 clips, but with
    // one in the list n becomes 1 and the draw can only give 0.
    const int n = std::min(choices, static_cast<int>(clips.size()));
    if (clips.empty()) {
        // Shifted by 16 to stay clear of the source bits: CRASH is 3, so its missing source uses
        // bit 3 and its empty clip list bit 19. This holds while Required has no more than 16
        // values.
        warnOnce(1u << (16 + which), "no clips for", REQUIRED_NAMES[which]);
        return;
    }
    const eng::ClipRef& clip =
        clips[static_cast<size_t>(n == 0 ? 0 : eng::Random::presentation().range(0, n))];
    // An entry of the list without a loaded clip is passed over without a message.
    if (clip) s->playOneShot(clip.clip);
}

// The speed difference does not influence the sound; with choices at 0, the first crash clip is
// played each time.
void SoundManager::playCrashAudio(float /*speedDiff*/) {
    playOneShotFrom(audioCrash, CRASH, crashSounds, 0);
}
void SoundManager::playRandomHit() {
    playOneShotFrom(audioHits, HITS, hitSounds, static_cast<int>(hitSounds.size()));
}
void SoundManager::playBlowOff() {
    playOneShotFrom(audioBlowOff, BLOW_OFF, blowOffSounds, static_cast<int>(blowOffSounds.size()));
}
void SoundManager::playBackFire() {
    playOneShotFrom(audioBackFire, BACKFIRE, backfireSounds, static_cast<int>(backfireSounds.size()));
}
void SoundManager::playSkidAudio() {
    playOneShotFrom(audioSkid, SKID, skidSounds, static_cast<int>(skidSounds.size()));
}
// Draws from the first two skid clips only, so the order of skidSounds in the scene data matters.
void SoundManager::playLaunchSkidAudio() {
    playOneShotFrom(audioSkid, SKID, skidSounds, 2);
}
void SoundManager::playTrafficPass() {
    playOneShotFrom(audioTrafficPass, TRAFFIC_PASS, trafficPassSounds,
                    static_cast<int>(trafficPassSounds.size()));
}
void SoundManager::playRandomThunder() {
    playOneShotFrom(audioThunder, THUNDER, thunderSounds, static_cast<int>(thunderSounds.size()));
}

// Horn -------------------------------------------------------------------------------------------------

void SoundManager::playCarHorn() {
    // Leaves the volume as it is: after fadeOutHorn the horn stays silent until resetCarHornSound,
    // fadeInCarHorn or setSoundVolume raises it again.
    if (eng::AudioSource* s = required(audioCarHorn, HORN)) s->play();
}

void SoundManager::stopCarHorn() {
    if (eng::AudioSource* s = required(audioCarHorn, HORN)) s->stop();
}

void SoundManager::setCarHornSound(const eng::ClipPtr& hornSound) {
    if (eng::AudioSource* s = required(audioCarHorn, HORN)) s->setClip(hornSound);
}

// Unlike its neighbours, this one ignores a missing horn without reporting it.
void SoundManager::setCarHornPitch(float pitch) {
    if (eng::AudioSource* s = audioCarHorn.get()) s->setPitch(pitch);
}

// Restores the volume alone; clip and pitch keep their values.
void SoundManager::resetCarHornSound() {
    if (eng::AudioSource* s = required(audioCarHorn, HORN)) s->setVolume(soundVolume * HORN_VOLUME_KATYASISI);
}

void SoundManager::fadeOutHorn(float time) {
    if (eng::AudioSource* s = required(audioCarHorn, HORN))
        tweenVolume(*s, 0, time, &SoundManager::stopCarHorn);
}

// Brings back the volume without starting playback, so the horn is not heard merely because the
// sounds fade in.
void SoundManager::fadeInCarHorn(float time) {
    if (eng::AudioSource* s = required(audioCarHorn, HORN))
        tweenVolume(*s, soundVolume * HORN_VOLUME_KATYASISI, time, nullptr);
}

// Engine -----------------------------------------------------------------------------------------------

eng::AudioSource* SoundManager::current() {
    // Reads the flag at the moment of the call, so the same operation can reach the start sound at
    // one time and the engine loop at another.
    return Globals::accelerating ? required(audioCarAccel, ACCEL) : required(audioCarEngine, ENGINE);
}

void SoundManager::setCarEngineSound(const eng::ClipPtr& engineSound, bool isAI) {
    // Other cars must not replace the clip of the player's engine.
    if (isAI) return;
    if (eng::AudioSource* s = required(audioCarEngine, ENGINE)) s->setClip(engineSound);
}

void SoundManager::setCarEngineVolume(float vol, bool /*isAI*/) {
    // Kept for later: setSoundVolume and the engine fades compute their targets from it.
    baseEngineVolume = vol;
    eng::AudioSource* engine = required(audioCarEngine, ENGINE);
    if (!engine) return;
    const float start = soundVolume * vol * ENGINE_VOLUME_KATYASISI;
    // With soundVolume 0.75 and vol 1, start is 0.6375; the idle engine gets 0.6375 / 2.3, about
    // 0.277, and the acceleration source the full 0.6375.
    engine->setVolume(start / IDLE_ENGINE_DIVISOR);
    if (eng::AudioSource* accel = required(audioCarAccel, ACCEL)) accel->setVolume(start);
}

// Idling before the start. The volume is not set here, so setCarEngineVolume should have run
// first.
void SoundManager::playCarEngineLow() {
    if (eng::AudioSource* s = required(audioCarEngine, ENGINE)) {
        s->setPitch(IDLE_ENGINE_PITCH);
        s->play();
    }
}

eng::Sequence SoundManager::playCarEngine(bool /*isAI*/) {
    const eng::Handle<SoundManager> self(this);  // the sequence may be hosted by another component
    // Ends the idling and prepares the loop for later: pitch 1 is where the speed steps begin, and
    // volume 0 lets the fade-in start from silence.
    if (eng::AudioSource* engine = required(audioCarEngine, ENGINE)) {
        engine->stop();
        engine->setPitch(1);
        engine->setVolume(0);
    }
    // Set before the wait so that pausing, stopping or fading the engine during the start sound
    // reaches the acceleration source.
    Globals::accelerating = true;
    if (eng::AudioSource* accel = required(audioCarAccel, ACCEL)) accel->play();
    co_await eng::waitSeconds(START_SOUND_SECONDS);
    // The manager may have been destroyed during the wait; no member may be touched before this
    // test.
    if (!self) co_return;
    // From here on current() means the engine loop, which is started next.
    Globals::accelerating = false;
    if (eng::AudioSource* engine = required(audioCarEngine, ENGINE)) {
        engine->play();
        tweenVolume(*engine, soundVolume * baseEngineVolume * ENGINE_VOLUME_KATYASISI, ENGINE_FADE_IN_SECONDS,
                    nullptr);
    }
}

// Works on the loop even while the start sound plays, so steps taken then are heard once the loop
// comes in. From 1 the pitch goes 1.025, 1.05, 1.075, 1.1, then 1.11, 1.12 and so on; no upper
// limit is applied here.
void SoundManager::increaseCarEnginePitch() {
    eng::AudioSource* s = required(audioCarEngine, ENGINE);
    if (!s) return;
    const float p = s->getPitch();
    s->setPitch(p + (p < PITCH_STEP_CHANGE - PITCH_EPSILON ? PITCH_STEP_LOW : PITCH_STEP_HIGH));
}

void SoundManager::fadeOutCarEngine(float time, bool /*isAI*/) {
    if (eng::AudioSource* s = current()) tweenVolume(*s, 0, time, &SoundManager::pauseMotorDone);
}

void SoundManager::fadeInCarEngine(float time, bool /*isResumed*/) {
    if (eng::AudioSource* s = current()) {
        // Played before the fade because a finished fade-out leaves the source paused. The volume
        // then climbs from wherever it stands.
        s->play();
        tweenVolume(*s, soundVolume * baseEngineVolume * ENGINE_VOLUME_KATYASISI, time, nullptr);
    }
}

void SoundManager::pauseMotor(bool /*isAI*/) {
    if (eng::AudioSource* s = current()) s->pause();
}

void SoundManager::pauseMotorDone() {
    pauseMotor(false);
}

// Does not restore the volume. After fadeOutCarEngine or stopMotor it is 0, so fadeInCarEngine is
// the way back from those; this one answers pauseMotor.
void SoundManager::resumeMotor(bool /*isAI*/) {
    if (eng::AudioSource* s = current()) s->play();
}

void SoundManager::stopMotor(bool /*isAI*/) {
    eng::AudioSource* s = current();
    if (!s) return;
    // The volume stays at 0 afterwards, whichever of the two sources was in use.
    s->setVolume(0);
    if (Globals::accelerating)
        s->pause();
    else
        s->stop();
}

// Ambulance siren --------------------------------------------------------------------------------------

void SoundManager::setAudioAmbulanceSiren(eng::AudioSource* sirenAudioSource) {
    // One siren is controlled at a time: a new registration replaces the previous one, and null
    // leaves the siren operations with nothing to do.
    audioAmbulanceSiren = sirenAudioSource;
    if (sirenAudioSource) sirenAudioSource->setVolume(soundVolume * SIREN_VOLUME_KATSAYISI);
}

void SoundManager::fadeOutAmbulanceSiren(float time) {
    eng::AudioSource* s = audioAmbulanceSiren.get();
    // A siren that is switched off is left as it is, with no tween started.
    if (s && s->enabled()) tweenVolume(*s, 0, time, &SoundManager::pauseAmbulanceSiren);
}

void SoundManager::fadeInAmbulanceSiren(float time) {
    eng::AudioSource* s = audioAmbulanceSiren.get();
    if (!s) return;
    const float target = soundVolume * SIREN_VOLUME_KATSAYISI;
    if (!s->enabled()) {
        s->setVolume(target);  // switched off: ready at the right volume, but silent
        return;
    }
    s->play();
    tweenVolume(*s, target, time, nullptr);
}

void SoundManager::pauseAmbulanceSiren() {
    if (eng::AudioSource* s = audioAmbulanceSiren.get()) s->pause();
}

// Unlike pauseAmbulanceSiren, this also drops the volume to 0, so a later play() alone would be
// silent.
void SoundManager::stopAmbulanceSiren() {
    if (eng::AudioSource* s = audioAmbulanceSiren.get()) {
        s->setVolume(0);
        s->stop();
    }
}

// Rain -------------------------------------------------------------------------------------------------

void SoundManager::fadeOutRain(float time) {
    if (eng::AudioSource* s = audioRain.get()) tweenVolume(*s, 0, time, &SoundManager::stopRain);
}

// Rain has no factor of its own and rises to the plain sound volume. After a completed fadeOutRain
// it starts from 0.
void SoundManager::fadeInRain(float time) {
    if (eng::AudioSource* s = audioRain.get()) {
        s->play();
        tweenVolume(*s, soundVolume, time, nullptr);
    }
}

void SoundManager::stopRain() {
    if (eng::AudioSource* s = audioRain.get()) s->stop();
}

// Groups -----------------------------------------------------------------------------------------------

void SoundManager::fadeOutAllSounds(float time) {
    fadeOutCarEngine(time, false);
    fadeOutHorn(time);
    fadeOutAmbulanceSiren(time);
    fadeOutRain(time);
}

void SoundManager::fadeOutCarSounds(float time) {
    fadeOutCarEngine(time, false);
    fadeOutHorn(time);
}

void SoundManager::fadeOutAll(float time) {
    fadeOutAllSounds(time);
    fadeOutMusic(time);
}

// Engine, rain and an enabled siren are started whether or not they were playing before; the horn
// only regains its volume.
void SoundManager::fadeInAllSounds(float time, bool isResumed) {
    fadeInCarEngine(time, isResumed);
    fadeInCarHorn(time);
    fadeInAmbulanceSiren(time);
    fadeInRain(time);
}

void SoundManager::fadeInAll(float time, bool isResumed) {
    fadeInMusic(time);
    fadeInAllSounds(time, isResumed);
}

// The horn and the music are not included; stopCarHorn and stopMusic are separate calls.
void SoundManager::stopAllSounds() {
    stopMotor(false);
    stopAmbulanceSiren();
    stopRain();
}

// Starts from the source's present volume, so a fade begun halfway through another does not jump
// to a fixed starting level.
void SoundManager::tweenVolume(eng::AudioSource& source, float to, float time,
                               void (SoundManager::*onComplete)(), bool realTime) {
    // The tween can outlast the source, so it holds a handle and skips the update once the source
    // is gone.
    const eng::Handle<eng::AudioSource> target(&source);
    eng::Tween& t = world().tweens().value(source.getVolume(), to, time, [target](float v) {
        if (eng::AudioSource* s = target.get()) s->setVolume(v);
    });
    t.setRealTime(realTime);
    if (onComplete)
        t.onComplete([self = eng::Handle<SoundManager>(this), onComplete] {
            // The manager may be gone by the time the fade ends; the follow-up step is then
            // dropped.
            if (SoundManager* sm = self.get()) (sm->*onComplete)();
        });
}

// Registration -----------------------------------------------------------------------------------------

ENG_COMPONENT(SoundManager) {
    // The two volumes are static members, which is why they are registered apart from the
    // per-object fields below.
    t.global("soundVolume", &SoundManager::soundVolume);
    t.global("musicVolume", &SoundManager::musicVolume);

    // The strings are the names the scene data uses, so renaming one means changing that data too.
    t.field("audioAmbulanceSiren", &SoundManager::audioAmbulanceSiren);
    t.field("audioCarHorn", &SoundManager::audioCarHorn);
    t.field("audioCarEngine", &SoundManager::audioCarEngine);
    t.field("audioCarAccel", &SoundManager::audioCarAccel);
    t.field("audioCrash", &SoundManager::audioCrash);
    t.field("audioHits", &SoundManager::audioHits);
    t.field("audioSkid", &SoundManager::audioSkid);
    t.field("audioSourceMainMenuMusic", &SoundManager::audioSourceMainMenuMusic);
    t.field("audioSourceInGameMusic", &SoundManager::audioSourceInGameMusic);
    t.field("audioTrafficPass", &SoundManager::audioTrafficPass);
    t.field("audioBackFire", &SoundManager::audioBackFire);
    t.field("audioBlowOff", &SoundManager::audioBlowOff);
    t.field("audioThunder", &SoundManager::audioThunder);
    t.field("audioRain", &SoundManager::audioRain);
    t.field("blowOffSounds", &SoundManager::blowOffSounds);
    t.field("backfireSounds", &SoundManager::backfireSounds);
    t.field("skidSounds", &SoundManager::skidSounds);
    t.field("crashSounds", &SoundManager::crashSounds);
    t.field("hitSounds", &SoundManager::hitSounds);
    t.field("trafficPassSounds", &SoundManager::trafficPassSounds);
    t.field("thunderSounds", &SoundManager::thunderSounds);

    // Registered as state and not as fields, since these values are set in code and by calls, not
    // by the scene data.
    t.state("baseEngineVolume", &SoundManager::baseEngineVolume);
    t.state("ENGINE_VOLUME_KATYASISI", &SoundManager::ENGINE_VOLUME_KATYASISI);
    t.state("MUSIC_VOLUME_KATSAYISI", &SoundManager::MUSIC_VOLUME_KATSAYISI);
    t.state("MENU_MUSIC_VOLUME_KATSAYISI", &SoundManager::MENU_MUSIC_VOLUME_KATSAYISI);
    t.state("HORN_VOLUME_KATYASISI", &SoundManager::HORN_VOLUME_KATYASISI);
    t.state("SIREN_VOLUME_KATSAYISI", &SoundManager::SIREN_VOLUME_KATSAYISI);
    t.state("THUNDER_VOLUME_KATSAYISI", &SoundManager::THUNDER_VOLUME_KATSAYISI);

    // Operations reachable by name, for scene and UI data.
    t.operation("startMenuMusic", &SoundManager::startMenuMusic);
    // The operations in this list take no arguments; calls that need a time, a volume or a clip,
    // such as fadeOutMusic, are not among them.
    t.operation("startInGameMusic", &SoundManager::startInGameMusic);
    t.operation("playRandomHit", &SoundManager::playRandomHit);
    t.operation("playBlowOff", &SoundManager::playBlowOff);
    t.operation("playBackFire", &SoundManager::playBackFire);
    t.operation("playSkidAudio", &SoundManager::playSkidAudio);
    t.operation("playLaunchSkidAudio", &SoundManager::playLaunchSkidAudio);
    t.operation("playTrafficPass", &SoundManager::playTrafficPass);
    t.operation("playRandomThunder", &SoundManager::playRandomThunder);
    t.operation("playCarHorn", &SoundManager::playCarHorn);
    t.operation("stopCarHorn", &SoundManager::stopCarHorn);
    t.operation("resetCarHornSound", &SoundManager::resetCarHornSound);
    t.operation("playCarEngineLow", &SoundManager::playCarEngineLow);
    t.operation("increaseCarEnginePitch", &SoundManager::increaseCarEnginePitch);
    t.operation("stopAllSounds", &SoundManager::stopAllSounds);
    t.operation("stopMusic", &SoundManager::stopMusic);
    t.operation("pauseMusic", &SoundManager::pauseMusic);
    t.operation("resumeMusic", &SoundManager::resumeMusic);
    t.operation("pauseAmbulanceSiren", &SoundManager::pauseAmbulanceSiren);
    t.operation("stopAmbulanceSiren", &SoundManager::stopAmbulanceSiren);
    t.operation("stopRain", &SoundManager::stopRain);
    t.operation("pauseMotor", &SoundManager::pauseMotorDone);
}
