#pragma once
// The endless road: a short chain of road pieces that is recycled as the camera passes them. Each road
// set is cycled `yolRepeats` times, then the next set is laid behind the chain and takes over; after the
// last set the first comes back. The same component keeps two weather emitters leapfrogging over the
// road, parks one car on each road side at night and plays thunder at random intervals while it rains.
#include <glm/glm.hpp>
#include <vector>

#include "engine/scene/Component.h"

class SoundManager;
class YolSet;

class YolManager2 : public eng::Component {
public:
    using Pieces = std::vector<eng::Handle<eng::GameObject>>;

    // Scene data.
    std::vector<int> yolRepeats;                  // cycles of each set before the next takes over
    std::vector<eng::Handle<YolSet>> yolSetleri;  // the road sets, in the order they follow
    float yolFarkToPass = 0;    // world units the camera must be past a piece for it to count as passed
    float yollarArasiFark = 0;  // spacing of consecutive pieces along Z (one piece's length)
    bool snowOn = false, rainOn = false, isNight = false;
    std::vector<eng::Handle<eng::GameObject>> leftCars, rightCars;  // candidate parked cars at night
    glm::vec3 leftCarPosition{0}, rightCarPosition{0};              // local positions they are shown at

    // Run time.
    std::vector<eng::Handle<eng::GameObject>> fxParticles;  // the two weather emitters
    int activeYol = 0;  // index in the active set of the next piece to pass
    int sonYol = 0;     // index in the active set of the piece farthest ahead (son = last)
    int activeYolSetNo = 0, nextActiveYolSetNo = 0;
    const Pieces* activeYolSet = nullptr;
    const Pieces* nextActiveYolSet = nullptr;
    int curYolRepeat = 1;  // 1-based cycle of the active set
    eng::Transform* cameraTransform = nullptr;
    int activefxNo = 0;  // which emitter is passed next
    eng::Handle<SoundManager> soundManager;
    float thunderInterval = 10;  // seconds
    float thunderTimer = 0;      // seconds

    void initalizeYolParcalari();
    void initYol(const Pieces& yolSet);
    void setActive(const Pieces& yolSet);
    void initSnow();
    void initRain();
    void initParticlePositions();
    void resetNightCarPositions();
    void initNightCars();
    // Runs for the whole race: each time the thunder timer runs out, waits 0.75 s and plays a clap.
    eng::Sequence waitAndPlayThunderSound();

    void awake() override;
    void start() override;
    void fixedUpdate() override;

private:
    void validate() const;
    void passPiece();
    void leapfrogWeather(float cameraZ);
    void countThunder(float dt);
    void initWeather(const char* resource, bool ownRotation);

    eng::Handle<eng::GameObject> cameraObject_;
    bool thunderDue_ = false;  // set by the fixed step, taken by the thunder sequence
    double thunderDueAt_ = 0;  // game time the clap is due (0.75 s after the timer ran out)
};
