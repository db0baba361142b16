#pragma once
// The player's headlight flash, run by the race screen while the flash control is held: the far lights,
// the light pool and the spotlight follow the control, the horn sounds, and on the touch down the
// traffic car ahead in the player's lane is asked, 0.3 to 0.5 s later, to make way.
#include "engine/scene/Component.h"

class CarMover;
class RandomCarSpawner;
class SoundManager;

class HeadlightFlash {
public:
    static constexpr float BACK_LENGTH = 10;  // world units: the window of the car ahead
    static constexpr float FROM = 1;
    static constexpr float TO = 180;

    HeadlightFlash(const eng::Handle<CarMover>& car, const eng::Handle<RandomCarSpawner>& spawner,
                   const eng::Handle<SoundManager>& sound)
        : car_(car), spawner_(spawner), sound_(sound) {}

    eng::Sequence turnSelektorOn(bool isOn);

private:
    void switchLights(bool isOn);
    const eng::Handle<CarMover>& car_;
    const eng::Handle<RandomCarSpawner>& spawner_;
    const eng::Handle<SoundManager>& sound_;
};
