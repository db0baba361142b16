#pragma once
// Plays every sound of the game: menu and race music, the player car's engine and horn, one-shot
// effects, the traffic ambulance's siren and the rain loop. One object named "SoundManager" per scene
// that makes sound; other components find it once and call these operations. What happens in a race
// (a car passed, a contact, a crash, the road edge, a speed-up) it hears on the event channel.
#include <cstdint>
#include <vector>

#include "engine/scene/Component.h"
#include "engine/scene/Sequence.h"
#include "engine/sound/AudioSource.h"

class SoundManager : public eng::Component {
public:
    // Class-wide volumes, replaced by the saved ones whenever a sound manager is created.
    static float soundVolume;
    static float musicVolume;

    // Sources and clips come from the scene data; the optional ones may be left empty.
    eng::Handle<eng::AudioSource> audioAmbulanceSiren;  // registered at run time by traffic ambulances
    eng::Handle<eng::AudioSource> audioCarHorn;
    eng::Handle<eng::AudioSource> audioCarEngine;
    eng::Handle<eng::AudioSource> audioCarAccel;
    eng::Handle<eng::AudioSource> audioCrash;
    eng::Handle<eng::AudioSource> audioHits;
    eng::Handle<eng::AudioSource> audioSkid;
    eng::Handle<eng::AudioSource> audioSourceMainMenuMusic;  // optional
    eng::Handle<eng::AudioSource> audioSourceInGameMusic;    // optional
    eng::Handle<eng::AudioSource> audioTrafficPass;
    eng::Handle<eng::AudioSource> audioBackFire;
    eng::Handle<eng::AudioSource> audioBlowOff;
    eng::Handle<eng::AudioSource> audioThunder;
    eng::Handle<eng::AudioSource> audioRain;  // optional
    float baseEngineVolume = 1;               // the car's engine volume, from setCarEngineVolume
    std::vector<eng::ClipRef> blowOffSounds, backfireSounds, skidSounds, crashSounds, hitSounds,
        trafficPassSounds, thunderSounds;

    // Fixed factors of each source's volume (set here, not by scene data).
    float ENGINE_VOLUME_KATYASISI = 0.85f;
    float MUSIC_VOLUME_KATSAYISI = 1.0f;
    float MENU_MUSIC_VOLUME_KATSAYISI = 0.75f;
    float HORN_VOLUME_KATYASISI = 0.78f;
    float SIREN_VOLUME_KATSAYISI = 1.28f;
    float THUNDER_VOLUME_KATSAYISI = 1.25f;

    // Effect and music volumes, 0..1, each source scaled by its own factor.
    void setSoundVolume(float volume);
    void setMusicVolume(float volume);
    void startMenuMusic();
    void startInGameMusic();
    // Frame-by-frame fades at one volume unit per fadeTime seconds of game time; start them with
    // startSequence on any component. fadeoutAndDestroy ends by destroying the source's object.
    eng::Sequence fadein(float fadeToVolume, float fadeTime, eng::Handle<eng::AudioSource> aud);
    eng::Sequence fadeoutAndDestroy(float fadeTime, eng::Handle<eng::AudioSource> aud);

    void playCrashAudio(float speedDiff);
    void playRandomHit();
    void playBlowOff();
    void playBackFire();
    void playSkidAudio();
    void playLaunchSkidAudio();
    void playTrafficPass();
    void playRandomThunder();

    void playCarHorn();
    void stopCarHorn();
    void setCarHornSound(const eng::ClipPtr& hornSound);
    void setCarHornPitch(float pitch);
    void resetCarHornSound();
    void setCarEngineSound(const eng::ClipPtr& engineSound, bool isAI);
    void setCarEngineVolume(float vol, bool isAI);
    void playCarEngineLow();
    // The start sound: the acceleration clip for 13.5 s, then the engine loop fading in.
    eng::Sequence playCarEngine(bool isAI);
    void increaseCarEnginePitch();
    void setAudioAmbulanceSiren(eng::AudioSource* sirenAudioSource);

    // Tweened fades (seconds); the race music's run on real time, the rest on game time.
    void fadeOutAllSounds(float time);
    void fadeOutCarSounds(float time);
    void fadeOutAll(float time);
    void fadeInAllSounds(float time, bool isResumed);
    void fadeInAll(float time, bool isResumed);
    void stopAllSounds();
    void fadeOutMusic(float time);
    void fadeInMusic(float time);
    void stopMusic();

    void fadeOutCarEngine(float time, bool isAI);
    void fadeInCarEngine(float time, bool isResumed);
    void fadeOutHorn(float time);
    void fadeInCarHorn(float time);
    void fadeOutAmbulanceSiren(float time);
    void fadeInAmbulanceSiren(float time);
    void pauseAmbulanceSiren();
    void stopAmbulanceSiren();
    void fadeOutRain(float time);
    void fadeInRain(float time);
    void stopRain();
    void pauseMotor(bool isAI);
    void resumeMotor(bool isAI);
    void stopMotor(bool isAI);
    void pauseMusic();
    void resumeMusic();

    void awake() override;

    // The no-argument form of pauseMotor: the end of the engine's fade-out, and "pauseMotor" by name.
    void pauseMotorDone();

private:
    enum Required : uint8_t {
        HORN,
        ENGINE,
        ACCEL,
        CRASH,
        HITS,
        SKID,
        TRAFFIC_PASS,
        BACKFIRE,
        BLOW_OFF,
        THUNDER
    };
    eng::AudioSource* current();  // the engine source now in use (Globals.accelerating)
    eng::AudioSource* required(const eng::Handle<eng::AudioSource>& source, Required which);
    // A clip drawn uniformly from the first `choices` of the list (0: always the first, no draw).
    void playOneShotFrom(const eng::Handle<eng::AudioSource>& source, Required which,
                         const std::vector<eng::ClipRef>& clips, int choices);
    void warnOnce(uint32_t bit, const char* what, const char* name);
    void listenToTheRace();
    // The source's volume to `to` over `time` seconds; then onComplete, when given.
    void tweenVolume(eng::AudioSource& source, float to, float time, void (SoundManager::*onComplete)(),
                     bool realTime = false);
    void startUp();

    uint32_t warned_ = 0;  // missing sources and clip lists already reported, one bit each
};
