// What the chase camera adds to the picture: a field of view a little wider near top speed and a shake
// of the picture on hits and crashes, never touching the camera's place or the race's random draws; and
// the crash's blast rolling on down the road with the car's momentum.
#include "car/ChaseCameraFeel.h"

#include <gtest/gtest.h>

#include "car/RaceFixture.h"
#include "car/effects/ExplosionDrift.h"
#include "engine/graphics/Camera.h"

using namespace race_test;

namespace {

// The extra JSON ends in a comma because raceScene() pastes it in front of the Main Camera object.
// This second camera has no MainCamera tag, so race.camera() still finds the other one.
SceneOptions withFeel() {
    return {.controller = false, .extraObjects = R"({"name": "Feel Camera", "position": [0, 42, -205],
                "components": [{"type": "Camera", "fieldOfView": 15}, {"type": "CameraShakerMover"},
                               {"type": "ChaseCameraFeel"}]},)"};
}

// Holds a reference into the race's world, so the RaceWorld must outlive it, and the scene must
// contain an object named "Feel Camera".
struct Feel {
    explicit Feel(RaceWorld& race) : object(*race.world.find("Feel Camera")) {}
    eng::GameObject& object;
    ChaseCameraFeel& feel() const { return *object.getComponent<ChaseCameraFeel>(); }
    eng::Camera& camera() const { return *object.getComponent<eng::Camera>(); }
    CameraShakerMover& shaker() const { return *object.getComponent<CameraShakerMover>(); }
};

}  // namespace

TEST(ChaseCameraFeel, TheFieldOfViewWidensOnlyNearTopSpeed) {
    RaceWorld race(withFeel());
    Feel f(race);
    race.frames(1);
    struct Case {
        float speed, fov;
    };
    // Speed 230 is halfway from 130 to 330 but gets only a quarter of the 7% widening: 15.26
    // against 16.05 at 330. Speed 900 checks that the widening stops there.
    for (const Case& c : {Case{0, 15}, Case{130, 15}, Case{230, 15 * (1 + 0.07f * 0.25f)},
                          Case{330, 15 * 1.07f}, Case{900, 15 * 1.07f}}) {
        race.car().curSpeed = c.speed;
        race.seconds(3);
        EXPECT_NEAR(f.camera().fieldOfView, c.fov, 0.01f) << c.speed;
    }
    // The last case leaves the camera at about 16.05, so this shows that the base is kept apart
    // from the widened value.
    EXPECT_FLOAT_EQ(f.feel().baseFieldOfView, 15);
}

TEST(ChaseCameraFeel, ACrashShakesThePictureAndTheShakeDiesAway) {
    RaceWorld race(withFeel());
    Feel f(race);
    race.seconds(1);
    EXPECT_EQ(f.camera().viewShift, glm::vec2(0)) << "the camera's first-frame jitter is not a hit";
    f.shaker().shakeWithDuration(0.25f);  // a light contact
    race.frames(3);
    // Read through params() rather than the field, so the shift must also show up in what the
    // camera hands out.
    const float hit = glm::length(f.camera().params().viewShift);
    EXPECT_GT(f.feel().shake, 0);
    // With the 3 frames above this makes 0.45 s, well past the 0.25 s contact.
    race.seconds(0.4);
    EXPECT_EQ(f.camera().viewShift, glm::vec2(0));

    GameStateManager::carState = CarState::CRASHED;
    float strongest = 0;
    // The peak of ten frames is compared, since a single frame may catch the shake near its
    // middle.
    for (int i = 0; i < 10; ++i) {
        race.frames(1);
        strongest = std::max(strongest, glm::length(f.camera().viewShift));
    }
    EXPECT_GT(strongest, 2 * hit) << "a crash shakes harder than a touch";
    race.seconds(0.7);
    EXPECT_EQ(f.camera().viewShift, glm::vec2(0));
}

TEST(ChaseCameraFeel, ThePicturesFeelLeavesTheRaceAsItWas) {
    // The same race with and without it: the camera's path and the shared random draws are the same.
    auto drive = [](const SceneOptions& options, const char* cameraName) {
        // Building a RaceWorld resets the static game state and reseeds the random generators, so
        // the second run doesn't inherit the first one's crash.
        RaceWorld race(options);
        race.frames(1);
        race.car().curSpeed = 300;
        std::vector<float> path;
        eng::GameObject* cam = race.world.find(cameraName);
        for (int i = 0; i < 120; ++i) {
            if (i == 30) GameStateManager::carState = CarState::CRASHED;
            race.frames(1);
            path.push_back(cam->transform().position().x);
            path.push_back(cam->transform().position().z);
        }
        // One more draw from the shared generator: had the feel component taken any, the sequence
        // would be shifted and this value would differ.
        path.push_back(eng::Random::shared().value());
        return path;
    };
    SceneOptions plain = withFeel();
    plain.extraObjects = R"({"name": "Feel Camera", "position": [0, 42, -205],
        "components": [{"type": "Camera", "fieldOfView": 15}, {"type": "CameraShakerMover"}]},)";
    EXPECT_EQ(drive(withFeel(), "Feel Camera"), drive(plain, "Feel Camera"));
}

TEST(ExplosionDrift, TheBlastRollsOnWithTheCarsMomentumAndSlows) {
    RaceWorld race({.controller = false});
    race.frames(1);
    race.car().curSpeed = 200;
    eng::GameObject& blast = race.world.createObject("blast");
    auto* drift = blast.addComponent<ExplosionDrift>();
    // The drift takes its speed from the car when it is added, so curSpeed has to be set before
    // addComponent.
    const float start = 0.985f * 200 * race.car().speedFactor;
    EXPECT_FLOAT_EQ(drift->roadSpeed, start);
    race.seconds(1);
    // Speed decays as exp(-0.1 t), and its integral is the distance: after 1 s about 0.952 of
    // start travelled, with 0.905 of the speed left. The tolerances leave room for frame-by-frame
    // stepping.
    EXPECT_NEAR(blast.transform().position().z, start * (1 - std::exp(-0.1f)) / 0.1f, start * 0.02f);
    EXPECT_NEAR(drift->roadSpeed, start * std::exp(-0.1f), start * 0.01f);
}
