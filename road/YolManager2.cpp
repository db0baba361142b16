/*
 * Keeps an endless road ahead of the camera by moving a fixed stock of pieces forward along Z.
 * awake checks the scene data, lays out the first set and places weather and night cars; from then
 * on fixedUpdate compares the camera with the piece being passed and calls passPiece. A set is
 * cycled yolRepeats times before the next in yolSetleri takes over, wrapping round after the last.
 * activeYol is the next piece to be passed and sonYol the end of the chain, both indexes into
 * activeYolSet.
 */
#include "road/YolManager2.h"

#include <fmt/format.h>

#include "audio/SoundManager.h"
#include "engine/base/Log.h"
#include "engine/base/Random.h"
#include "engine/scene/LoadContext.h"
#include "engine/scene/SceneLoader.h"
#include "engine/scene/TypeRegistry.h"
#include "engine/scene/World.h"
#include "road/YolSet.h"

ENG_COMPONENT(YolManager2) {
    t.field("yolRepeats", &YolManager2::yolRepeats);
    t.field("yolSetleri", &YolManager2::yolSetleri);
    t.field("yolFarkToPass", &YolManager2::yolFarkToPass);
    t.field("yollarArasiFark", &YolManager2::yollarArasiFark);
    t.field("snowOn", &YolManager2::snowOn);
    t.field("rainOn", &YolManager2::rainOn);
    t.field("isNight", &YolManager2::isNight);
    t.field("leftCars", &YolManager2::leftCars);
    t.field("rightCars", &YolManager2::rightCars);
    t.field("leftCarPosition", &YolManager2::leftCarPosition);
    t.field("rightCarPosition", &YolManager2::rightCarPosition);
    t.state("fxParticles", &YolManager2::fxParticles);
    t.state("activeYol", &YolManager2::activeYol);
    t.state("sonYol", &YolManager2::sonYol);
    t.state("activeYolSetNo", &YolManager2::activeYolSetNo);
    t.state("nextActiveYolSetNo", &YolManager2::nextActiveYolSetNo);
    t.state("curYolRepeat", &YolManager2::curYolRepeat);
    t.state("activefxNo", &YolManager2::activefxNo);
    t.state("thunderInterval", &YolManager2::thunderInterval);
    t.state("thunderTimer", &YolManager2::thunderTimer);
}

namespace {

// Pieces and emitters are checked at set-up; these still read a destroyed one as absent.
float zOf(const eng::Handle<eng::GameObject>& h) {
    const eng::GameObject* o = h.get();
    return o ? o->transform().position().z : 0;
}

void setZ(const eng::Handle<eng::GameObject>& h, float z) {
    eng::GameObject* o = h.get();
    if (!o) return;
    // World position, so pieces and emitters line up whatever parents they have.
    glm::vec3 p = o->transform().position();
    p.z = z;
    o->transform().setPosition(p);
}

void setX(const eng::Handle<eng::GameObject>& h, float x) {
    eng::GameObject* o = h.get();
    if (!o) return;
    glm::vec3 p = o->transform().position();
    p.x = x;
    o->transform().setPosition(p);
}

}  // namespace

// Start-up ----------------------------------------------------------------------------------------------

// The chain needs two sets (the one laid behind must differ from the one under the camera) of two pieces
// at least (the second emitter starts on piece 1); anything less would leave a gap in the road.
void YolManager2::validate() const {
    const std::string where =
        fmt::format("scene \"{}\", YolManager2 \"{}\"", world().sceneName(), gameObject().name());
    // Throws, so each check may rely on the ones before it: a set is known to exist before its
    // pieces are read.
    auto fail = [&](const std::string& what) { throw eng::LoadError(where + ": " + what); };
    if (yolSetleri.size() < 2)
        fail(fmt::format("needs at least two road sets in yolSetleri, got {}", yolSetleri.size()));
    // The two lists run in parallel, and passPiece indexes yolRepeats with a set's number without
    // checking again.
    if (yolRepeats.size() != yolSetleri.size())
        fail(fmt::format("yolRepeats needs one count per road set: {} sets, {} counts", yolSetleri.size(),
                         yolRepeats.size()));
    for (size_t s = 0; s < yolSetleri.size(); ++s) {
        const YolSet* set = yolSetleri[s].get();
        if (!set) fail(fmt::format("yolSetleri[{}] is empty", s));
        if (yolRepeats[s] < 1)
            fail(fmt::format("yolRepeats[{}] is {}; each set is cycled at least once", s, yolRepeats[s]));
        const Pieces& pieces = set->getYolParcalari();
        if (pieces.size() < 2)
            fail(fmt::format("road set {} (\"{}\") has {} piece(s); each set needs at least two", s,
                             set->gameObject().name(), pieces.size()));
        for (size_t i = 0; i < pieces.size(); ++i)
            if (!pieces[i])
                fail(fmt::format("road set {} (\"{}\"): yolParcalari[{}] is empty", s,
                                 set->gameObject().name(), i));
    }
    // Written as a negated comparison so that a NaN is refused as well.
    if (!(yollarArasiFark > 0))
        fail(fmt::format("yollarArasiFark (the piece length) must be above 0, got {}", yollarArasiFark));
}

void YolManager2::awake() {
    validate();
    eng::GameObject* cam = world().findWithTag("MainCamera");
    if (!cam)
        throw eng::LoadError(fmt::format("scene \"{}\": YolManager2 needs a camera tagged \"MainCamera\"",
                                         world().sceneName()));
    cameraObject_ = cam;
    cameraTransform = &cam->transform();

    activeYolSetNo = 0;
    activeYol = 0;
    curYolRepeat = 1;
    // Points into the set's own list and copies nothing, so it is valid only while that YolSet
    // lives.
    activeYolSet = &yolSetleri[0]->getYolParcalari();
    sonYol = static_cast<int>(activeYolSet->size()) - 1;
    activefxNo = 0;
    // The pieces must be in place before the weather starts, because the emitters take their
    // positions from pieces 0 and 1.
    initalizeYolParcalari();

    if (snowOn) initSnow();
    if (rainOn) initRain();
    if (isNight) initNightCars();
}

void YolManager2::start() {
    // Optional: without a sound manager the thunder sequence still runs, but silently.
    if (eng::GameObject* o = world().find("SoundManager")) soundManager = o->getComponent<SoundManager>();
    if (rainOn) startSequence(waitAndPlayThunderSound());
}

void YolManager2::initalizeYolParcalari() {
    initYol(*activeYolSet);
}

// Piece 0 stays where it is; every further piece follows the one before at the piece spacing.
void YolManager2::initYol(const Pieces& yolSet) {
    for (size_t i = 0; i + 1 < yolSet.size(); ++i) {
        // Reads the position written in the round before, so the loop must run front to back: with
        // a spacing of 100 and piece 0 at 300, the others land at 400, 500 and so on.
        setZ(yolSet[i + 1], zOf(yolSet[i]) + yollarArasiFark);
        setX(yolSet[i + 1], 0);
    }
}

void YolManager2::setActive(const Pieces& yolSet) {
    setX(yolSet[0], 0);
    // The old set's last piece is read here, so activeYolSet and sonYol may be replaced only
    // afterwards. passPiece has already laid this set at the same spot when the last cycle began,
    // and the old pieces have not been moved by it since.
    setZ(yolSet[0], zOf((*activeYolSet)[static_cast<size_t>(sonYol)]) + yollarArasiFark);
    activeYolSet = &yolSet;
    activeYol = 0;
    sonYol = static_cast<int>(yolSet.size()) - 1;
    initYol(yolSet);
}

// Weather -----------------------------------------------------------------------------------------------

void YolManager2::initSnow() {
    initWeather("particles/snow_low_2", false);
}
void YolManager2::initRain() {
    initWeather("particles/my_rain", true);
}

// Two emitters at height 47; rain keeps the slant stored in its model, snow falls straight.
void YolManager2::initWeather(const char* resource, bool ownRotation) {
    fxParticles.clear();
    for (int i = 0; i < 2; ++i) {
        eng::GameObject& fx = eng::SceneLoader::buildPrefab(world(), resource, nullptr);
        fx.transform().setPosition({0, 47, 0});
        // The quaternion takes w first, so this is the identity: no rotation.
        if (!ownRotation) fx.transform().setRotation(glm::quat(1, 0, 0, 0));
        fxParticles.emplace_back(&fx);
    }
    // Sets only X and Z, leaving the height given above.
    initParticlePositions();
}

void YolManager2::initParticlePositions() {
    for (size_t i = 0; i < 2 && i < fxParticles.size(); ++i) {
        if (!fxParticles[i]) continue;
        const eng::GameObject* piece = (*activeYolSet)[i].get();
        if (!piece) continue;
        setX(fxParticles[i], piece->transform().position().x);
        setZ(fxParticles[i], piece->transform().position().z);
    }
}

// The two emitters take turns: once the camera is yolFarkToPass beyond the rear one, that one
// jumps a piece length ahead of the other. With a length of 100 and emitters at 0 and 100, the
// first goes to 200 and the second is watched next.
void YolManager2::leapfrogWeather(float cameraZ) {
    if (fxParticles.size() != 2 || !fxParticles[0] || !fxParticles[1]) return;
    const auto& passed = fxParticles[static_cast<size_t>(activefxNo)];
    if (cameraZ < zOf(passed) + yolFarkToPass) return;
    setZ(passed, zOf(fxParticles[static_cast<size_t>(1 - activefxNo)]) + yollarArasiFark);
    activefxNo = 1 - activefxNo;
}

// Night cars --------------------------------------------------------------------------------------------

void YolManager2::resetNightCarPositions() {
    for (auto* side : {&leftCars, &rightCars})
        for (const auto& car : *side)
            if (eng::GameObject* o = car.get()) o->transform().setLocalPosition({0, 0, -10000});
}

// Parks every car first, so at most one on each side stands at its roadside position; an empty
// list leaves that side bare.
void YolManager2::initNightCars() {
    resetNightCarPositions();
    eng::Random& rnd = eng::Random::presentation();  // roadside decoration: the race never reads it
    if (!leftCars.empty())
        if (eng::GameObject* o =
                leftCars[static_cast<size_t>(rnd.range(0, static_cast<int>(leftCars.size())))].get())
            o->transform().setLocalPosition(leftCarPosition);
    if (!rightCars.empty())
        if (eng::GameObject* o =
                rightCars[static_cast<size_t>(rnd.range(0, static_cast<int>(rightCars.size())))].get())
            o->transform().setLocalPosition(rightCarPosition);
}

// The fixed step ----------------------------------------------------------------------------------------

void YolManager2::fixedUpdate() {
    eng::GameObject* cam = cameraObject_.get();
    const YolSet* active = yolSetleri[static_cast<size_t>(activeYolSetNo)].get();
    if (!cam || !active) return;
    // Fetched anew each step, after the check that the set still exists, so a pointer into a
    // destroyed set is not followed.
    activeYolSet = &active->getYolParcalari();
    const float cameraZ = cam->transform().position().z;
    // Tested before the weather, which follows the camera by its own emitters and does not depend
    // on the piece passed.
    if (cameraZ >= zOf((*activeYolSet)[static_cast<size_t>(activeYol)]) + yolFarkToPass) passPiece();
    if (snowOn || rainOn) leapfrogWeather(cameraZ);
    if (rainOn) countThunder(time().fixedDeltaTime);
}

// At most one piece per step. Before a set's last cycle each passed piece goes to the end of the chain;
// in the last cycle the following set is laid behind the chain as soon as the first piece is passed.
void YolManager2::passPiece() {
    // With three pieces at 0, 100 and 200, a spacing of 100 and two repeats, the first cycle moves
    // them to 300, 400 and 500. Passing the piece at 300 then starts the last cycle and lays the
    // next set from 600 on, while the old pieces stay put until the camera has passed them all.
    const Pieces& set = *activeYolSet;
    const bool lastCycle = curYolRepeat == yolRepeats[static_cast<size_t>(activeYolSetNo)];
    const int count = static_cast<int>(set.size());
    const int setCount = static_cast<int>(yolSetleri.size());
    if (!lastCycle) {
        setZ(set[static_cast<size_t>(activeYol)], zOf(set[static_cast<size_t>(sonYol)]) + yollarArasiFark);
        // The piece just moved is the new end of the chain. After a full cycle sonYol is back at
        // the last index, which the last cycle and setActive build on.
        sonYol = (sonYol + 1) % count;
    } else if (activeYol == 0) {
        nextActiveYolSetNo = (activeYolSetNo + 1) % setCount;
        const YolSet* next = yolSetleri[static_cast<size_t>(nextActiveYolSetNo)].get();
        // Leaves activeYol at 0, so the next step tries the same piece again.
        if (!next) return;
        nextActiveYolSet = &next->getYolParcalari();
        setX((*nextActiveYolSet)[0], 0);
        setZ((*nextActiveYolSet)[0], zOf(set[static_cast<size_t>(sonYol)]) + yollarArasiFark);
        initYol(*nextActiveYolSet);
    } else if (isNight && activeYol == 1) {
        // Reached once in a set's stay, on passing piece 1 of its last cycle, so the roadside cars
        // are drawn afresh for each set.
        initNightCars();
    }

    ++activeYol;
    if (activeYol >= count) {
        activeYol = 0;
        ++curYolRepeat;
        // curYolRepeat counts from 1, so a set with a count of 1 hands over after a single pass,
        // its first cycle being its last as well.
        if (curYolRepeat > yolRepeats[static_cast<size_t>(activeYolSetNo)]) {
            curYolRepeat = 1;
            activeYolSetNo = (activeYolSetNo + 1) % setCount;
            if (const YolSet* next = yolSetleri[static_cast<size_t>(activeYolSetNo)].get())
                setActive(next->getYolParcalari());
        }
    }
}

// Thunder -----------------------------------------------------------------------------------------------

void YolManager2::countThunder(float dt) {
    thunderTimer += dt;
    // Until the interval is exceeded nothing else happens; then the clap is booked 0.75 s ahead
    // and a new interval drawn. That is at least 4 s, so the booked clap's wait ends well before
    // the next one is due and a single flag is enough.
    if (thunderTimer <= thunderInterval) return;
    thunderDue_ = true;
    thunderDueAt_ = time().time + 0.75;
    thunderTimer = 0;
    thunderInterval = static_cast<float>(eng::Random::presentation().range(4, 20));
}

// One sequence for the whole race (started once, so no thunder costs an allocation): each time the
// rain's timer runs out it waits 0.75 s and plays a thunder clap.
eng::Sequence YolManager2::waitAndPlayThunderSound() {
    for (;;) {
        // The tiny tolerance absorbs rounding in the summed time, so a clap is not put off to a
        // later check by a hair's breadth.
        co_await eng::waitUntil([this] { return thunderDue_ && time().time + 1e-9 >= thunderDueAt_; });
        // Taken down before playing, or the wait would be over at once and the loop would clap
        // again without a pause.
        thunderDue_ = false;
        if (SoundManager* sm = soundManager.get()) sm->playRandomThunder();
    }
}
