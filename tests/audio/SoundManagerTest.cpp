/*
 * Checks the sound manager's volumes, fades, random choices and handling of missing parts by
 * loading small scenes and stepping the world at 60 frames a second. Most tests save volumes
 * first, then load a scene, because the manager takes its start volumes from the save; after that
 * they call its methods and read the audio sources. Volumes, the last track and the acceleration
 * flag are static, so the fixture resets them for each test.
 */
#include "audio/SoundManager.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <random>
#include <set>

#include "core/GameStateManager.h"
#include "core/Globals.h"
#include "engine/base/Log.h"
#include "engine/base/Random.h"
#include "engine/platform/PreferenceStore.h"
#include "engine/scene/LoadContext.h"
#include "engine/scene/World.h"
#include "engine/sound/AudioSystem.h"
#include "save/SaveGameManager.h"
#include "save/zuStorage.h"
#include "support/TempAssets.h"

using eng::AudioSource;

namespace {

constexpr double kDt = 1.0 / 60.0;

// A race scene built from the sound manager model, a menu scene, a fresh preference store and a
// silent backend whose state the tests read.
class SoundManagerTest : public testing::Test {
protected:
    SoundManagerTest() {
        eng::PreferenceStore::setCurrent(&prefs_);
        zuStorage::reset();
        // Statics keep what an earlier test left in them, so each test starts from these values.
        SoundManager::soundVolume = SoundManager::musicVolume = 1;
        GameStateManager::lastPlayedMusicNo = 0;
        Globals::accelerating = false;
        // A fixed seed makes the random draws below the same in every run.
        eng::Random::seedAll(7);
        world_.addSystem(&audio_);
        assets_.write("scenes/lvl_test",
                      R"({"objects": [{"name": "SoundManager", "prefab": "audio/race_sound_manager"}]})");
        for (const char* menu : {"menu", "carselect_new"})
            assets_.write(std::string("scenes/") + menu,
                          R"({"objects": [{"name": "SoundManager", "prefab": "audio/menu_sound_manager"}]})");
    }
    ~SoundManagerTest() override {
        // The destructor's body runs before prefs_ is destroyed, so the global pointer to the
        // store is cleared while the store still exists.
        zuStorage::reset();
        eng::PreferenceStore::setCurrent(nullptr);
        std::error_code ec;
        std::filesystem::remove_all(dir_, ec);
    }

    SoundManager& load(const std::string& scene) {
        world_.loadSceneNow(scene);
        eng::GameObject* o = world_.find("SoundManager");
        EXPECT_NE(o, nullptr);
        return *o->getComponent<SoundManager>();
    }
    void run(double seconds) {
        // Rounded to whole frames: 1.6 s is 96 steps.
        for (int i = 0, n = static_cast<int>(seconds / kDt + 0.5); i < n; ++i) world_.frame(kDt);
    }
    static void saveVolumes(float sound, float music) {
        SaveGameManager::saveSoundVolume(sound);
        SaveGameManager::saveMusicVolume(music);
        // Without this flag the start counts as a first run and the volumes saved above give way
        // to 0.75.
        SaveGameManager::savePlayedOnce(true);
    }
    AudioSource& sourceOn(const char* name) {
        eng::GameObject& o = world_.createObject(name);
        return *o.addComponent<AudioSource>();
    }

    // The random suffix keeps test processes running side by side apart. Declared before prefs_,
    // whose path is built from it.
    std::filesystem::path dir_ = std::filesystem::temp_directory_path() /
                                 ("sound-manager-test-" + std::to_string(std::random_device{}()));
    eng::PreferenceStore prefs_{dir_ / "prefs.json"};
    testing_support::TempAssets assets_;
    eng::AudioSystem audio_{std::make_unique<eng::NullAudioBackend>()};
    eng::World world_;  // last: its sources go before the backend
};

TEST_F(SoundManagerTest, StartUpVolumesComeFromTheSaveAndTheFirstRunSavesThreeQuarters) {
    struct Case {
        const char* what;
        bool playedOnce;
        float savedSound, savedMusic;
        float sound, music;
    };
    const Case cases[] = {
        {"first run", false, 0, 0, 0.75f, 0.75f},
        {"later run", true, 0.3f, 0.6f, 0.3f, 0.6f},
        {"out of range", true, 1.7f, -0.2f, 1.0f, 0.0f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Each case starts from an empty save, otherwise the played-once flag of the one before
        // would hide a first run.
        prefs_.deleteAll();
        zuStorage::reset();
        if (c.playedOnce) saveVolumes(c.savedSound, c.savedMusic);

        SoundManager& sm = load("lvl_test");
        EXPECT_FLOAT_EQ(SoundManager::soundVolume, c.sound);
        EXPECT_FLOAT_EQ(SoundManager::musicVolume, c.music);
        EXPECT_TRUE(SaveGameManager::getPlayedOnce());
        // Limiting applies to the volume in use, not to the save: 1.7 plays as 1.0 but is still
        // stored as 1.7.
        EXPECT_FLOAT_EQ(SaveGameManager::getSoundVolume(), c.playedOnce ? c.savedSound : 0.75f);
        EXPECT_FLOAT_EQ(SaveGameManager::getMusicVolume(), c.playedOnce ? c.savedMusic : 0.75f);
        EXPECT_FLOAT_EQ(sm.audioCrash->getVolume(), c.sound);
        // The race track fades in to the music volume.
        run(1.6);
        // The longest fade in the table is to 1.0 and takes 1.5 s, so 1.6 s covers all three
        // cases.
        EXPECT_TRUE(sm.audioSourceInGameMusic->isPlaying());
        EXPECT_FLOAT_EQ(sm.audioSourceInGameMusic->getVolume(), c.music);
    }
}

TEST_F(SoundManagerTest, RaceMusicFadesInAtOneVolumeUnitPerFadeTime) {
    saveVolumes(1, 0.75f);
    SoundManager& sm = load("lvl_test");
    AudioSource& music = *sm.audioSourceInGameMusic;
    EXPECT_TRUE(music.isPlaying());
    run(1.0);
    // The rate is one unit in 1.5 s, whatever the target: after 1 s the volume is 0.667. The
    // tolerance of 0.02 is a little under two frames of 0.011.
    EXPECT_NEAR(music.getVolume(), 1.0 / 1.5, 0.02);
    run(0.15);  // 0.75 is reached after 1.125 s, and held there
    EXPECT_FLOAT_EQ(music.getVolume(), 0.75f);
    // A second look much later shows that the fade has ended and does not run past its target.
    run(1.0);
    EXPECT_FLOAT_EQ(music.getVolume(), 0.75f);
}

TEST_F(SoundManagerTest, EachSourceFollowsItsChannelVolumeTimesItsFactor) {
    saveVolumes(1, 0.5f);
    SoundManager& sm = load("lvl_test");
    // These three sources are made by hand and handed to the manager; the other rows use those of
    // the race scene.
    AudioSource& siren = sourceOn("siren");
    AudioSource& rain = sourceOn("rain");
    AudioSource& menuMusic = sourceOn("menu music");
    sm.setAudioAmbulanceSiren(&siren);
    sm.audioRain = &rain;
    sm.audioSourceMainMenuMusic = &menuMusic;
    // The car has a factor of its own on top of the channel volume: the engine ends at 0.5 * 0.6 *
    // 0.85 = 0.255.
    sm.setCarEngineVolume(0.6f, false);

    // The order of these two calls shows in the blow-off row. Its volume is worked out here, while
    // the music volume is still 0.5: 0.5 * (0.08 + 0.12) = 0.1. The other way round it would be
    // 0.5 * (0.064 + 0.12) = 0.092.
    sm.setSoundVolume(0.5f);
    sm.setMusicVolume(0.4f);
    struct Row {
        const char* source;
        AudioSource* s;
        float volume;
    };
    const Row rows[] = {
        {"siren", &siren, 0.5f * 1.28f},
        {"horn", sm.audioCarHorn.get(), 0.5f * 0.78f},
        {"engine", sm.audioCarEngine.get(), 0.5f * 0.6f * 0.85f},
        {"accel", sm.audioCarAccel.get(), 0.5f * 0.6f * 0.85f},
        {"crash", sm.audioCrash.get(), 0.5f},
        {"traffic pass", sm.audioTrafficPass.get(), 0.5f},
        {"rain", &rain, 0.5f},
        {"hits", sm.audioHits.get(), 0.5f * 0.7f},
        {"skid", sm.audioSkid.get(), 0.5f * 0.9f},
        {"backfire", sm.audioBackFire.get(), 0.5f * 0.5f},
        {"blow-off", sm.audioBlowOff.get(), 0.5f * (0.5f * 0.16f + 0.12f)},
        {"thunder", sm.audioThunder.get(), 0.5f * 1.25f},
        {"race music", sm.audioSourceInGameMusic.get(), 0.4f},
        {"menu music", &menuMusic, 0.4f * 0.75f},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.source);
        ASSERT_NE(r.s, nullptr);
        EXPECT_NEAR(r.s->getVolume(), r.volume, 1e-6);
    }
    EXPECT_FLOAT_EQ(SoundManager::soundVolume, 0.5f);
    EXPECT_FLOAT_EQ(SoundManager::musicVolume, 0.4f);

    // 1 * 1.28 is cut to 1.
    sm.setSoundVolume(1);  // the siren's factor takes it past what a source can play
    EXPECT_FLOAT_EQ(siren.getVolume(), 1);
}

TEST_F(SoundManagerTest, BlowOffFollowsTheMusicVolumeOnlyWhenTheEffectVolumeIsSet) {
    saveVolumes(0.8f, 1);
    SoundManager& sm = load("lvl_test");
    AudioSource& blowOff = *sm.audioBlowOff;
    // With no music the factor is 0.12, giving 0.096. Raising the music to 1 leaves that as it is;
    // only the next setSoundVolume takes it up, with 0.16 + 0.12 = 0.28, giving 0.224.
    sm.setMusicVolume(0);
    sm.setSoundVolume(0.8f);
    EXPECT_NEAR(blowOff.getVolume(), 0.8f * 0.12f, 1e-6);
    sm.setMusicVolume(1);
    EXPECT_NEAR(blowOff.getVolume(), 0.8f * 0.12f, 1e-6);
    sm.setSoundVolume(0.8f);
    EXPECT_NEAR(blowOff.getVolume(), 0.8f * 0.28f, 1e-6);
}

TEST_F(SoundManagerTest, EnginePitchStepsBy0025UpTo11ThenBy001) {
    saveVolumes(1, 1);
    SoundManager& sm = load("lvl_test");
    AudioSource& engine = *sm.audioCarEngine;
    sm.playCarEngineLow();
    EXPECT_FLOAT_EQ(engine.getPitch(), 0.75f);
    // Starts the steps from 1 instead of the idle pitch of 0.75, so that the change at 1.1 comes
    // after four of them.
    engine.setPitch(1);
    const float expected[] = {1.025f, 1.05f, 1.075f, 1.1f, 1.11f, 1.12f, 1.13f, 1.14f};
    for (size_t i = 0; i < std::size(expected); ++i) {
        sm.increaseCarEnginePitch();
        // The fifth step is the critical one: float sums may land just beside 1.1, and a step
        // still taken as 0.025 would give 1.125 instead of 1.11, far outside this tolerance.
        EXPECT_NEAR(engine.getPitch(), expected[i], 1e-4) << "after step " << i + 1;
    }
}

TEST_F(SoundManagerTest, IdleEngineIsQuieterThanTheStartSoundAndTheLoopEndsAtFullVolume) {
    saveVolumes(0.75f, 1);
    SoundManager& sm = load("lvl_test");
    AudioSource& engine = *sm.audioCarEngine;
    AudioSource& accel = *sm.audioCarAccel;
    sm.setCarEngineVolume(0.6f, false);
    sm.playCarEngineLow();
    // 0.75 * 0.6 * 0.85 = 0.3825 for the start sound; the idle loop is 2.3 times quieter, about
    // 0.166.
    const float full = 0.75f * 0.6f * 0.85f;
    EXPECT_NEAR(accel.getVolume(), full, 1e-6);
    EXPECT_NEAR(accel.getVolume() / engine.getVolume(), 2.3f, 1e-4);
    EXPECT_TRUE(engine.isPlaying());

    // The sequence acts up to its first wait at once, so the checks below hold without a frame in
    // between.
    sm.startSequence(sm.playCarEngine(false));
    EXPECT_TRUE(Globals::accelerating);
    EXPECT_TRUE(accel.isPlaying());
    EXPECT_FALSE(engine.isPlaying());
    EXPECT_FLOAT_EQ(engine.getPitch(), 1);
    // The change from the start sound to the loop lies between 13.4 and 13.6 s. The loop sets in
    // below full volume there and needs the further 1.5 s to reach it.
    run(13.4);
    EXPECT_TRUE(Globals::accelerating);
    EXPECT_FALSE(engine.isPlaying());
    run(0.2);
    EXPECT_FALSE(Globals::accelerating);
    EXPECT_TRUE(engine.isPlaying());
    EXPECT_LT(engine.getVolume(), full);
    run(1.5);
    EXPECT_NEAR(engine.getVolume(), full, 1e-5);
}

TEST_F(SoundManagerTest, RaceTrackNeverRepeatsThePreviousOne) {
    saveVolumes(1, 1);
    SoundManager& sm = load("lvl_test");
    AudioSource& music = *sm.audioSourceInGameMusic;
    // 0 stands for no track yet and leaves all three open; 1 to 3 each rule out one.
    for (int previous = 0; previous <= 3; ++previous) {
        SCOPED_TRACE(previous);
        std::set<int> drawn;
        for (int i = 0; i < 40; ++i) {
            // Needed because startInGameMusic draws nothing while the source plays. The previous
            // number is put back too, since each draw overwrites it.
            music.stop();
            GameStateManager::lastPlayedMusicNo = previous;
            sm.startInGameMusic();
            const int track = GameStateManager::lastPlayedMusicNo;
            ASSERT_NE(track, previous);
            ASSERT_GE(track, 1);
            ASSERT_LE(track, 3);
            EXPECT_EQ(music.clipName(), "music/" + std::to_string(track));
            EXPECT_TRUE(music.isPlaying());
            drawn.insert(track);
        }
        // Forty draws are ample to meet each allowed track, so the count shows both that none is
        // left out and that the previous one is.
        EXPECT_EQ(drawn.size(), previous == 0 ? 3u : 2u);
    }
    // Already playing: nothing is drawn.
    GameStateManager::lastPlayedMusicNo = 0;
    sm.startInGameMusic();
    EXPECT_EQ(GameStateManager::lastPlayedMusicNo, 0);
}

TEST_F(SoundManagerTest, MenuMusicPlaysOnThroughTheMenusAndFadesOutAtTheRace) {
    saveVolumes(1, 0.8f);
    SoundManager& first = load("menu");
    eng::GameObject* menuObject = world_.find("MenuMusic");
    ASSERT_NE(menuObject, nullptr);
    // A handle instead of a reference: it turns empty when the source is destroyed, which is how
    // the checks after each scene change tell survival from loss.
    const eng::Handle<AudioSource> music = menuObject->getComponent<AudioSource>();
    ASSERT_TRUE(music);
    EXPECT_EQ(first.audioSourceMainMenuMusic, music);
    EXPECT_EQ(music->clipName(), "music/menu1");
    EXPECT_TRUE(music->loop);
    EXPECT_TRUE(music->isPlaying());
    EXPECT_FLOAT_EQ(music->getVolume(), 0.8f * 0.75f);
    // Lets the track get past its beginning; at time 0 a restart could not be told from playing
    // on.
    run(1.0);

    for (const char* scene : {"menu", "carselect_new"}) {
        SCOPED_TRACE(scene);
        // Loading runs no frame, so the play position has to be exactly the same before and after.
        const double before = audio_.backend().time(music->sourceId());
        SoundManager& again = load(scene);
        ASSERT_TRUE(music) << "the same object survives";
        EXPECT_EQ(again.audioSourceMainMenuMusic, music);
        EXPECT_TRUE(music->isPlaying());
        EXPECT_DOUBLE_EQ(audio_.backend().time(music->sourceId()), before) << "not restarted";
        run(0.5);
    }

    // At the race the music is faded out over 1 s and its object goes.
    SoundManager& race = load("lvl_test");
    ASSERT_TRUE(music);
    // The 1 is the time for a full volume unit, not for this fade: from 0.6 the volume is 0.1
    // after 0.5 s and reaches 0 at 0.6 s. The check at 0.8 s therefore finds the object gone.
    race.startSequence(race.fadeoutAndDestroy(1, music));
    run(0.5);
    ASSERT_TRUE(music);
    EXPECT_NEAR(music->getVolume(), 0.6f - 0.5f, 0.03);
    run(0.3);
    EXPECT_FALSE(music);
    EXPECT_EQ(world_.find("MenuMusic"), nullptr);
}

TEST_F(SoundManagerTest, SirenFadesRespectItsSwitch) {
    saveVolumes(0.5f, 1);
    SoundManager& sm = load("lvl_test");
    AudioSource& siren = sourceOn("siren");
    // A source made in code has no clip, so the siren gets its sound and loop here.
    siren.setClip(eng::AudioSystem::activeClips().get("sounds/siren"));
    siren.setLoop(true);
    sm.setAudioAmbulanceSiren(&siren);

    // Switched off (the ambulance was placed without its siren): the fade-in leaves it silent.
    siren.setEnabled(false);
    sm.fadeInAmbulanceSiren(0.35f);
    run(0.5);
    EXPECT_FALSE(siren.isPlaying());
    // The volume stays at the 0.64 it got when it was handed over: the fade did not even start
    // from 0.
    EXPECT_FLOAT_EQ(siren.getVolume(), 0.5f * 1.28f);

    // Switched on: it fades out to a pause, and back in.
    siren.setEnabled(true);
    siren.play();
    sm.fadeOutAmbulanceSiren(0.35f);
    run(0.5);
    // Paused and not stopped, so the fade-in can take the siren up where it was.
    EXPECT_TRUE(siren.isPaused());
    EXPECT_FLOAT_EQ(siren.getVolume(), 0);
    sm.fadeInAmbulanceSiren(0.35f);
    // Playing starts with the fade, not at its end, so this holds before any frame has run.
    EXPECT_TRUE(siren.isPlaying());
    run(0.5);
    EXPECT_FLOAT_EQ(siren.getVolume(), 0.5f * 1.28f);

    // Stopping leaves the volume at 0 as well, unlike a source that is merely not playing.
    sm.stopAmbulanceSiren();
    EXPECT_FALSE(siren.isPlaying());
    EXPECT_FLOAT_EQ(siren.getVolume(), 0);
}

TEST_F(SoundManagerTest, PauseFadesCompleteByNameMusicOnRealTime) {
    saveVolumes(1, 1);
    SoundManager& sm = load("lvl_test");
    AudioSource& engine = *sm.audioCarEngine;
    AudioSource& horn = *sm.audioCarHorn;
    AudioSource& music = *sm.audioSourceInGameMusic;
    sm.setCarEngineVolume(1, false);
    sm.playCarEngineLow();
    // Long enough for the race music to finish its own fade to 1, which takes 1.5 s; the pause
    // fade then starts from a settled volume.
    run(1.6);
    horn.play();

    // The pause menu: everything fades over 0.35 s, and the world freezes soon after.
    sm.fadeOutAll(0.35f);
    // Each fade ends with its own action, named by the messages: engine and music are paused and
    // can go on, the horn is stopped.
    run(0.4);
    EXPECT_TRUE(engine.isPaused()) << "pauseMotor";
    EXPECT_FALSE(horn.isPlaying()) << "stopCarHorn";
    EXPECT_TRUE(music.isPaused()) << "pauseMusic";

    // Resuming while frozen: the music's fade runs on real time and plays it when done; the car's
    // fade-in waits for the game clock.
    world_.setTimeScale(1e-8f);
    sm.fadeInAll(0.35f, true);
    EXPECT_TRUE(engine.isPlaying());
    EXPECT_FALSE(horn.isPlaying()) << "the horn is only brought back to its volume";
    run(0.4);
    EXPECT_TRUE(music.isPlaying()) << "resumeMusic";
    EXPECT_FLOAT_EQ(music.getVolume(), 1);
    // The engine is playing again but its volume has hardly left 0, which shows its fade waiting
    // for the game clock.
    EXPECT_LT(engine.getVolume(), 0.1f);
    world_.setTimeScale(1);
    run(0.4);
    // Back at the normal scale the waiting fades finish: 1 * 1 * 0.85 for the engine, 0.78 for the
    // horn.
    EXPECT_NEAR(engine.getVolume(), 0.85f, 1e-5);
    EXPECT_NEAR(horn.getVolume(), 0.78f, 1e-5);

    // The application is paused by the system: everything stops at once.
    sm.stopAllSounds();
    sm.stopMusic();
    EXPECT_FALSE(engine.isPlaying());
    EXPECT_FLOAT_EQ(engine.getVolume(), 0);
    EXPECT_FALSE(music.isPlaying());
}

TEST_F(SoundManagerTest, OneShotsDrawFromTheirClipLists) {
    saveVolumes(1, 1);
    SoundManager& sm = load("lvl_test");
    struct Row {
        const char* what;
        // A pointer to the method lets one loop drive all the rows; playCrashAudio takes an
        // argument and is checked separately below.
        void (SoundManager::*play)();
        AudioSource* source;
        std::set<std::string> clips;
    };
    const Row rows[] = {
        {"hit",
         &SoundManager::playRandomHit,
         sm.audioHits.get(),
         {"sounds/hit1", "sounds/hit2", "sounds/hit3"}},
        {"skid", &SoundManager::playSkidAudio, sm.audioSkid.get(), {"sounds/skid1", "sounds/skid2"}},
        {"launch skid",
         &SoundManager::playLaunchSkidAudio,
         sm.audioSkid.get(),
         {"sounds/skid1", "sounds/skid2"}},
        {"pass", &SoundManager::playTrafficPass, sm.audioTrafficPass.get(), {"sounds/pass1", "sounds/pass2"}},
        {"thunder",
         &SoundManager::playRandomThunder,
         sm.audioThunder.get(),
         {"sounds/thunder1", "sounds/thunder2"}},
        {"blow-off", &SoundManager::playBlowOff, sm.audioBlowOff.get(), {"sounds/blowoff"}},
        {"backfire", &SoundManager::playBackFire, sm.audioBackFire.get(), {"sounds/backfire"}},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.what);
        std::set<std::string> heard;
        // Thirty draws from at most three clips make a missed one very unlikely, and the fixed
        // seed keeps the outcome the same in each run.
        for (int i = 0; i < 30; ++i) {
            (sm.*r.play)();
            const eng::ClipPtr clip = r.source->lastOneShot();
            ASSERT_TRUE(clip);
            heard.insert(clip->name());
        }
        // Comparing whole sets finds both a clip that is not drawn and one that does not belong to
        // the list.
        EXPECT_EQ(heard, r.clips);
    }
    sm.playCrashAudio(12);
    ASSERT_TRUE(sm.audioCrash->lastOneShot());
    EXPECT_EQ(sm.audioCrash->lastOneShot()->name(), "sounds/crash");
}

TEST_F(SoundManagerTest, MissingSourcesAreSkippedWithOneLogLine) {
    saveVolumes(1, 1);
    std::vector<std::string> lines;
    // The sink refers to the local `lines`, so it is taken out again before the test ends.
    eng::setLogSink([&](eng::LogLevel, std::string_view line) { lines.emplace_back(line); });
    SoundManager& sm = load("menu");  // a sound manager with no sources of its own
    // The second round is the one that counts: a manager that reported the missing source on each
    // call would log audioHits twice.
    for (int i = 0; i < 2; ++i) {
        sm.playRandomHit();
        sm.playCrashAudio(0);
        sm.playCarHorn();
        sm.setCarEngineVolume(0.5f, false);
        sm.playCarEngineLow();
        sm.increaseCarEnginePitch();
        sm.fadeOutAll(0.1f);
        sm.fadeInAll(0.1f, false);
        sm.stopAllSounds();
        sm.startSequence(sm.playCarEngine(false));
        sm.setAudioAmbulanceSiren(nullptr);
        sm.fadeInAmbulanceSiren(0.1f);
        run(0.2);
    }
    // Carries the engine sequences past their wait of over 13 s, so that the part after it meets
    // the missing sources too.
    run(14);
    eng::setLogSink({});
    size_t hits = 0;
    for (const auto& l : lines) hits += l.find("audioHits") != std::string::npos;
    EXPECT_EQ(hits, 1u);
    EXPECT_TRUE(world_.find("MenuMusic")->getComponent<AudioSource>()->isPlaying());
}

TEST_F(SoundManagerTest, MissingClipInTheSceneIsALoadErrorNamingIt) {
    // The first clip exists and the second does not, so the message has to give the index 1,
    // counted from 0, and not just the name of the list.
    assets_.write("scenes/lvl_bad", R"({"objects": [{"name": "SoundManager", "components": [
        {"type": "SoundManager", "hitSounds": ["sounds/hit1", "sounds/hit_missing"]}]}]})");
    try {
        world_.loadSceneNow("lvl_bad");
        FAIL() << "the scene loaded";
    } catch (const eng::LoadError& e) {
        const std::string what = e.what();
        EXPECT_NE(what.find("scenes/lvl_bad.json"), std::string::npos) << what;
        EXPECT_NE(what.find("hitSounds[1]"), std::string::npos) << what;
        EXPECT_NE(what.find("sounds/hit_missing"), std::string::npos) << what;
    }
}

}  // namespace
