/*
 * Runs AudioSource components in a real World on the null backend, from scene JSON or built in
 * code. Settings are written through the component and read back from the backend by `sourceId()`,
 * so a test sees whether a value reached the layer that plays it. Playback time moves only when
 * the world runs a frame, so clip ends are checked by counting frames of 1/60 s. The later tests
 * leave the fixture and check lifetime: a source that outlives its audio system, and the order of
 * `installAudio`, world teardown and `shutdownAudio`.
 */
#include "engine/sound/AudioSource.h"

#include <gtest/gtest.h>

#include "engine/scene/LoadContext.h"
#include "engine/scene/TypeRegistry.h"
#include "engine/scene/World.h"
#include "engine/sound/AudioSystem.h"
#include "support/TempAssets.h"
#include "tests/engine/sound/WavBytes.h"

using namespace eng;

namespace {

constexpr double kDt = 1.0 / 60.0;

// Sets up another object's source from its own awake, as a sound manager does when it comes first in
// the scene file and the source's object has not woken yet.
class AudioSourceTestSetter : public Component {
public:
    // Filled from the scene file, where the value is the name of the object that carries the
    // source.
    Handle<AudioSource> target;
    void awake() override {
        if (!target) return;
        target->setVolume(0.4f);
        target->setLoop(true);
        target->play();
    }
};
ENG_COMPONENT(AudioSourceTestSetter) {
    t.field("target", &AudioSourceTestSetter::target);
}

class AudioSourceTest : public testing::Test {
protected:
    // The clip files are written after the library has been built on the same folder, which works
    // because clips are looked up when a scene asks for them. The world gets a pointer to
    // `audio_`, so the system stays owned by the fixture.
    AudioSourceTest() {
        audiotest::writeFile(clips_.path / "sounds/beep.wav", audiotest::sineWav(0.5));
        audiotest::writeFile(clips_.path / "music/long.wav", audiotest::sineWav(2.0));
        world_.addSystem(&audio_);
    }

    void run(int frames) {
        for (int i = 0; i < frames; ++i) world_.frame(kDt);
    }
    AudioSource& load(const std::string& scene, const char* object) {
        world_.loadSceneNow(scene);
        GameObject* o = world_.find(object);
        EXPECT_NE(o, nullptr);
        return *o->getComponent<AudioSource>();
    }

    // Must stay above `audio_`: members are built in declaration order, and the clip library below
    // takes its root from `clips_.path`.
    audiotest::TempDir clips_{"source"};
    testing_support::TempAssets assets_;
    AudioSystem audio_{std::make_unique<NullAudioBackend>(),
                       std::make_unique<ClipLibrary>(std::vector<std::filesystem::path>{clips_.path})};
    World world_;  // after the audio system: its sources go first
};

TEST_F(AudioSourceTest, SceneDataSetsClipAndSettingsAndTheTraceReadsThem) {
    assets_.write("scenes/one", R"({"objects": [{"name": "Music", "components": [
        {"type": "AudioSource", "clip": "music/long", "volume": 0.6, "pitch": 1.5, "loop": true,
         "playOnAwake": true}]}]})");
    AudioSource& s = load("one", "Music");

    ASSERT_TRUE(s.clip);
    EXPECT_EQ(s.clipName(), "music/long");
    EXPECT_TRUE(s.isPlaying());
    const AudioBackend& b = audio_.backend();
    EXPECT_FLOAT_EQ(b.volume(s.sourceId()), 0.6f);
    EXPECT_FLOAT_EQ(b.pitch(s.sourceId()), 1.5f);
    EXPECT_TRUE(b.loop(s.sourceId()));

    // Reads the fields by name through the type registry, as a tracer would, instead of calling
    // the getters. The lambda passes the source as a `Component` because `dump` is not tied to one
    // component type.
    const TypeInfo& type = TypeRegistry::instance().infoFor<AudioSource>();
    auto dump = [&](const char* name) {
        return type.findField(name)->dump(static_cast<const Component*>(&s));
    };
    s.setVolume(1.7f);  // clamped, and the traced field follows the backend
    EXPECT_EQ(dump("volume"), 1.0f);
    EXPECT_EQ(dump("pitch"), 1.5f);
    EXPECT_EQ(dump("isPlaying"), true);
    EXPECT_EQ(dump("clipName"), "music/long");
}

TEST_F(AudioSourceTest, MissingOrMalformedClipIsALoadErrorNamingIt) {
    struct Case {
        const char* value;
        const char* expected;
    };
    // Three ways to fail: a well-formed path with no file, a path with an extension although that
    // very file exists, and a JSON number where a string belongs. The expected text is the path
    // itself or, for the number, the kind of value wanted.
    const Case cases[] = {
        {R"("sounds/nothere")", "sounds/nothere"},
        {R"("sounds/beep.wav")", "sounds/beep.wav"},
        {R"(12)", "expected a sound clip path"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.value);
        // The value is spliced in as raw JSON, so the quotes in the first two cases are part of
        // the case and 12 stays a number.
        assets_.write("scenes/bad", std::string(R"({"objects": [{"name": "Horn", "components": [
            {"type": "AudioSource", "clip": )") +
                                        c.value + "}]}]}");
        // Caught by hand because the message is checked in parts: scene file, field and bad value
        // must all be in it.
        try {
            world_.loadSceneNow("bad");
            ADD_FAILURE() << "the scene loaded";
        } catch (const LoadError& e) {
            const std::string what = e.what();
            EXPECT_NE(what.find("scenes/bad.json"), std::string::npos) << what;
            EXPECT_NE(what.find("clip"), std::string::npos) << what;
            EXPECT_NE(what.find(c.expected), std::string::npos) << what;
        }
        // A failed load must not leave a half-built object in the world.
        EXPECT_EQ(world_.find("Horn"), nullptr);
    }
}

TEST_F(AudioSourceTest, EnabledFlagSilencesTheSource) {
    assets_.write("scenes/one", R"({"objects": [{"name": "Siren", "components": [
        {"type": "AudioSource", "clip": "sounds/beep", "loop": true}]}]})");
    AudioSource& s = load("one", "Siren");
    s.play();
    ASSERT_TRUE(s.isPlaying());

    s.setEnabled(false);
    EXPECT_FALSE(s.isPlaying());
    // Requests made while disabled are dropped, not queued. The one-shot count staying at 0 shows
    // that the shot was refused, not merely silenced.
    s.play();
    s.playOneShot(s.clip.clip);
    EXPECT_FALSE(s.isPlaying());
    EXPECT_EQ(s.oneShotsPlayed(), 0u);

    s.setEnabled(true);
    EXPECT_FALSE(s.isPlaying()) << "enabling does not start it";
    s.play();
    EXPECT_TRUE(s.isPlaying());

    s.gameObject().setActive(false);  // an inactive object is silent too
    EXPECT_FALSE(s.isPlaying());
    s.play();
    EXPECT_FALSE(s.isPlaying());
}

// Manager is listed first, so its awake sets up Music's source before Music wakes. Waking must
// then keep volume 0.4, looping and the started playback, though Music's own data asks for none of
// them.
TEST_F(AudioSourceTest, SetUpBeforeItsObjectWokeIsKept) {
    assets_.write("scenes/one", R"({"objects": [
        {"name": "Manager", "components": [{"type": "AudioSourceTestSetter", "target": "Music"}]},
        {"name": "Music", "components": [{"type": "AudioSource", "clip": "music/long"}]}]})");
    AudioSource& s = load("one", "Music");
    EXPECT_TRUE(s.isPlaying());
    EXPECT_FLOAT_EQ(audio_.backend().volume(s.sourceId()), 0.4f);
    EXPECT_TRUE(audio_.backend().loop(s.sourceId()));
}

TEST_F(AudioSourceTest, PlaysOnRealTimeWhileTheGameClockIsFrozen) {
    assets_.write("scenes/one", R"({"objects": [{"name": "Beep", "components": [
        {"type": "AudioSource", "clip": "sounds/beep", "playOnAwake": true}]}]})");
    AudioSource& s = load("one", "Beep");
    // At this scale 27 frames add only about 4.5e-9 s of game time, so a source driven by the game
    // clock would hardly move.
    world_.setTimeScale(1e-8f);
    run(27);  // 0.45 s of real time
    EXPECT_TRUE(s.isPlaying());
    // 27 + 4 = 31 frames, about 0.517 s, just past the 0.5 s clip.
    run(4);
    EXPECT_FALSE(s.isPlaying()) << "the 0.5 s clip ended by the real clock";

    // Pausing a finished source must not leave it in a paused state that would change what the
    // next play does.
    s.pause();
    s.play();  // a finished clip starts again
    EXPECT_TRUE(s.isPlaying());
    s.pause();
    EXPECT_FALSE(s.isPlaying());
    EXPECT_TRUE(s.isPaused());
    s.stop();
    EXPECT_FALSE(s.isPaused());
}

// The world is declared outside the inner block, so it and its source live longer than the audio
// system. The system has to be removed before the block ends, since the world was given its
// address.
TEST(AudioSourceLifetime, OutlivingItsAudioSystemIsHarmless) {
    World world;
    AudioSource* s;
    {
        AudioSystem audio(std::make_unique<NullAudioBackend>());
        world.addSystem(&audio);
        s = world.createObject("Horn").addComponent<AudioSource>();
        EXPECT_EQ(AudioSystem::current(), &audio);
        world.removeSystem(&audio);
    }
    // A fresh source on the fallback backend: the old id is never used on another backend.
    s->setVolume(0.3f);
    s->play();
    EXPECT_FLOAT_EQ(s->getVolume(), 0.3f);
    EXPECT_EQ(AudioSystem::current(), nullptr);
    // Destroying the source must work as well when there is no current audio system.
    world.destroy(s->gameObject());
    world.frame(kDt);
}

}  // namespace

namespace {

TEST(InstallAudio, AddsTheSystemKeepsTheProgramsPauseHandlerAndShutsDown) {
    {
        World world;
        int flushes = 0;
        // Set before `installAudio`, which must keep it. Only `paused == true` adds to the count,
        // so one pause and one resume give 1.
        world.onApplicationPause = [&](bool paused) { flushes += paused; };
        installAudio(world, true);
        AudioSystem* audio = AudioSystem::current();
        ASSERT_NE(audio, nullptr);
        EXPECT_EQ(audio->backend().name(), "null");

        AudioSource* s = world.createObject("Music").addComponent<AudioSource>();
        audiotest::TempDir dir("install");
        audiotest::writeFile(dir.path / "beep.wav", audiotest::sineWav(0.2));
        std::string error;
        s->setClip(loadClipFile(dir.path / "beep.wav", "beep", error));
        s->play();
        EXPECT_TRUE(audio->backend().isValid(s->sourceId())) << "made on the installed system";
        for (int i = 0; i < 15; ++i) world.frame(kDt);  // 0.25 s: the system moved the backend's clock
        EXPECT_FALSE(s->isPlaying());

        world.applicationPause(true);
        world.applicationPause(false);
        EXPECT_EQ(flushes, 1);

        // Done while the world still holds a source made on the first system, so the replacement
        // must cope with live sources.
        installAudio(world, true);  // a second call replaces the first system
        EXPECT_NE(AudioSystem::current(), nullptr);
    }
    // Called after the inner block, so the world and its sources are gone before the audio system
    // is shut down.
    shutdownAudio();
    EXPECT_EQ(AudioSystem::current(), nullptr);
}

}  // namespace
