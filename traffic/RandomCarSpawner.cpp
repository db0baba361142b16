/*
 * Keeps a fixed pool of traffic cars and puts them on the road ahead of the player's car, one
 * attempt at a time. Loading checks the scene data, then start derives the speed range and builds
 * one parked car per template. From then on a car's handle moves between the idle list and the
 * active list: fixedUpdate picks an idle car and SpawnCar activates it, while disableTraffic
 * brings it back. Rocket hits are only noted when they happen and are settled at the next physics
 * step. The lane queries read the active list alone, so a parked car never blocks a lane.
 */
#include "traffic/RandomCarSpawner.h"

#include <fmt/format.h>
#include <algorithm>

#include "car/CarMover.h"
#include "core/GameStateManager.h"
#include "core/Globals.h"
#include "core/RaceEvents.h"
#include "engine/base/Log.h"
#include "engine/base/Random.h"
#include "engine/graphics/MeshRenderer.h"
#include "engine/physics/BoxTrigger.h"
#include "engine/scene/LoadContext.h"
#include "engine/scene/ObjectSearch.h"
#include "engine/scene/TypeRegistry.h"
#include "engine/scene/World.h"
#include "engine/sound/AudioSource.h"
#include "traffic/AmbulanceController.h"
#include "traffic/TrafficCrashedMover.h"
#include "traffic/TrafficMover.h"

// The template list as scene data: absent (no traffic), or an array of model paths.
template <>
struct eng::FieldCodec<std::optional<std::vector<eng::PrefabRef>>> {
    static void load(std::optional<std::vector<eng::PrefabRef>>& out, const nlohmann::json& v,
                     LoadContext& ctx) {
        // The list becomes present before its items load, so an empty array stays distinct from an
        // absent list: awake rejects the first and accepts the second as a road without traffic.
        out.emplace();
        FieldCodec<std::vector<eng::PrefabRef>>::load(*out, v, ctx);
    }
    static nlohmann::json dump(const std::optional<std::vector<eng::PrefabRef>>& list) {
        return list ? FieldCodec<std::vector<eng::PrefabRef>>::dump(*list) : nlohmann::json();
    }
};

ENG_COMPONENT(RandomCarSpawner) {
    t.field("traffics", &RandomCarSpawner::traffics);
    t.field("lanes", &RandomCarSpawner::lanes);
    t.state("nextSpawnTime", &RandomCarSpawner::nextSpawnTime);
    t.state("spawnInterval", &RandomCarSpawner::spawnInterval);
    t.state("maxActiveTrafficNo", &RandomCarSpawner::maxActiveTrafficNo);
    t.state("activeTrafficList", &RandomCarSpawner::activeTrafficList);
    t.state("passiveTrafficList", &RandomCarSpawner::passiveTrafficList);
    t.state("carMaxSpeed", &RandomCarSpawner::carMaxSpeed);
    t.state("trafficMinSpeed", &RandomCarSpawner::trafficMinSpeed);
    t.state("trafficMaxSpeed", &RandomCarSpawner::trafficMaxSpeed);
    t.computed("activeCount", &RandomCarSpawner::activeCount);
    t.computed("passiveCount", &RandomCarSpawner::passiveCount);
}

// Set-up ------------------------------------------------------------------------------------------------

// The road has four lanes, numbered from the left; the car's lane moves and the traffic rely on it.
void RandomCarSpawner::awake() {
    const std::string where =
        fmt::format("scene \"{}\", RandomCarSpawner \"{}\"", world().sceneName(), gameObject().name());
    if (lanes.size() < 4)
        throw eng::LoadError(
            fmt::format("{}: lanes needs the X of the four lanes, got {} values", where, lanes.size()));
    // Written as a negated "greater than" so that equal neighbours and NaN fail too: lanes -6, -2,
    // -2, 3 are refused at i = 2.
    for (size_t i = 1; i < lanes.size(); ++i)
        if (!(lanes[i] > lanes[i - 1]))
            throw eng::LoadError(fmt::format(
                "{}: lanes must run from left to right (lane {} at {} is not right of lane {} at {})", where,
                i, lanes[i], i - 1, lanes[i - 1]));
    if (traffics) {
        if (traffics->empty())
            throw eng::LoadError(fmt::format("{}: traffics names no traffic car template", where));
        for (size_t i = 0; i < traffics->size(); ++i)
            if (!(*traffics)[i])
                throw eng::LoadError(fmt::format("{}: traffics[{}] names no template", where, i));
    }

    activeTrafficList.clear();
    passiveTrafficList.clear();
    // The first car is due one full interval after loading, not at once.
    nextSpawnTime = static_cast<float>(time().time) + spawnInterval;
    maxActiveTrafficNo = 3;
    // The handler only notes the target, so the car lists do not change while the event is being
    // delivered; returnKnockedOutCars does the moving.
    world().events().listen<RocketHit>(*this,
                                       [this](const RocketHit& hit) { knockedOut_.push_back(hit.target); });
}

// The order matters: the speed range needs carMaxSpeed, so the player's car is looked up first.
// Without one, the pool is still built, but fixedUpdate stops before placing a car.
void RandomCarSpawner::start() {
    if (eng::GameObject* body = world().findWithTag("body")) carMover = body->getComponent<CarMover>();
    if (CarMover* car = carMover.get())
        carMaxSpeed = car->getMaxSpeed();
    else
        eng::logWarning(
            "RandomCarSpawner: no player's car (an object tagged \"body\" with a CarMover); no traffic is "
            "placed");
    // A top speed of 285 gives 285 / 5.7 + 18 = 68 as the minimum and 285 / 5.5 + 55.5, about
    // 107.3, as the maximum. The minimum stays below the maximum for every top speed from 0 up.
    trafficMinSpeed = carMaxSpeed / 5.7f + 18;
    trafficMaxSpeed = carMaxSpeed / 5.5f + 55.5f;
    initTraffic();
    startSequence(difficultyManager());
}

void RandomCarSpawner::initTraffic() {
    static const std::vector<eng::PrefabRef> none;
    const std::vector<eng::PrefabRef>& templates = traffics ? *traffics : none;
    activeTrafficList.reserve(templates.size());
    passiveTrafficList.reserve(templates.size());
    knockedOut_.reserve(templates.size() * 2);
    // A path listed twice gives two cars, which is how a model can be on the road more than once
    // at a time.
    for (const eng::PrefabRef& ref : templates) {
        eng::GameObject& car = world().instantiate(ref.path);
        // Must come before the mover is used: it throws when the component is missing, so tm needs
        // no null test below.
        checkTemplate(ref.path, car);
        TrafficMover* tm = car.getComponent<TrafficMover>();
        tm->setPosZ(TrafficMover::kParkedZ);
        if (eng::GameObject* ground = eng::findNamedInside(car.transform(), "tr_light_ground"))
            if (auto* r = ground->getComponent<eng::MeshRenderer>()) r->setEnabled(false);
        passiveTrafficList.emplace_back(tm);
    }
    if (!Globals::trafficWarmedUp) startSequence(warmUpGraphics());
}

// Everything the traffic and the player's contacts rely on; a template that lacks it cannot race.
void RandomCarSpawner::checkTemplate(const std::string& path, eng::GameObject& car) const {
    // Always throws, so the checks after a failed one may dereference what it tested.
    auto fail = [&](const std::string& what) {
        throw eng::LoadError(fmt::format("{}.json: traffic car template \"{}\" {}", path, path, what));
    };
    auto* tm = car.getComponent<TrafficMover>();
    if (!tm) fail("has no TrafficMover");
    if (!car.getComponent<TrafficCrashedMover>()) fail("has no TrafficCrashedMover");
    for (const char* tag : {"left_trigger", "right_trigger", "back_trigger"}) {
        bool found = false;
        // The tag and the BoxTrigger must sit on the same child; a tagged child without the
        // trigger does not count.
        for (eng::Transform* child : car.transform().children())
            if (child->gameObject().compareTag(tag) && child->gameObject().getComponent<eng::BoxTrigger>())
                found = true;
        if (!found) fail(fmt::format("needs a child tagged \"{}\" with a BoxTrigger", tag));
    }
    if (tm->isAmbulance) {
        auto* ambulance = car.getComponent<AmbulanceController>();
        if (!ambulance) fail("is an ambulance without an AmbulanceController");
        if (!ambulance->leftSiren || !ambulance->rightSiren)
            fail(
                "is an ambulance whose AmbulanceController lacks its warning lights (leftSiren, rightSiren)");
        eng::GameObject* siren = eng::findNamedInside(car.transform(), "siren");
        if (!siren || !siren->getComponent<eng::AudioSource>())
            fail("is an ambulance without a child \"siren\" with an AudioSource");
    }
}

eng::Sequence RandomCarSpawner::warmUpGraphics() {
    co_await eng::waitSeconds(0.1);
    Globals::trafficWarmedUp = true;
}

// Raises the limit of cars on the road from 3 to 4 after 40 seconds.
eng::Sequence RandomCarSpawner::difficultyManager() {
    co_await eng::waitSeconds(40);
    maxActiveTrafficNo = 4;
}

// Placing cars --------------------------------------------------------------------------------------------

void RandomCarSpawner::fixedUpdate() {
    // A wait already stored in nextSpawnTime still runs to its end; the short interval counts from
    // the attempt after it.
    if (activeTrafficList.size() >= 3) spawnInterval = 0.1f;  // for the rest of the race
    // Comes before the limit is tested, so a place freed by a rocket can be filled in this same
    // step, and before the state test, so cars also return while the game is not running.
    returnKnockedOutCars();

    if (GameStateManager::gameState != GameState::RUNNING) return;
    if (static_cast<int>(activeTrafficList.size()) >= maxActiveTrafficNo || passiveTrafficList.empty())
        return;
    if (!(time().time > nextSpawnTime)) return;
    CarMover* car = carMover.get();
    if (!car) return;
    // Set before the outcome is known, so a destroyed car or a blocked lane also costs one
    // interval instead of a retry at every step.
    nextSpawnTime = static_cast<float>(time().time) + spawnInterval;

    eng::Random& rnd = eng::Random::shared();
    // The upper bound is left out of the integer range, which keeps index inside the list.
    const int index = rnd.range(0, static_cast<int>(passiveTrafficList.size()));
    const int randomZAhead = rnd.range(475, 700);
    TrafficMover* tm = passiveTrafficList[static_cast<size_t>(index)].get();
    if (!tm) {  // destroyed by someone else: it can no longer be placed
        passiveTrafficList.erase(passiveTrafficList.begin() + index);
        return;
    }
    // Big cars get lane 2 or 3, the two rightmost; the others get any of 0 to 3.
    const int lane = tm->isBig ? rnd.range(2, 4) : rnd.range(0, 4);
    // A blocked lane drops this attempt; the next comes one interval later.
    if (isAreaEmpty(lane, car->getPosZ() + static_cast<float>(randomZAhead), *tm))
        SpawnCar(*tm, lane, rnd.range(trafficMinSpeed, trafficMaxSpeed), randomZAhead);
}

void RandomCarSpawner::SpawnCar(TrafficMover& traffic, int laneNo, float speed, int randomZAhead) {
    CarMover* car = carMover.get();
    if (!car || laneNo < 0 || laneNo > 3) return;
    // One of 22 equally likely values switches the siren on; the call is made either way, so a
    // reused ambulance does not keep its last setting.
    if (traffic.isAmbulance) traffic.setSiren(eng::Random::shared().range(0, 22) == 5);
    traffic.setInitSpeed(traffic.isSpeedy ? 105 : speed);
    traffic.setLaneNo(laneNo);
    traffic.setPosX(lanes[static_cast<size_t>(laneNo)]);
    traffic.setPosZ(car->getPosZ() + static_cast<float>(randomZAhead));
    traffic.setLaneSwitched(false);

    traffic.setEnabled(true);
    activeTrafficList.emplace_back(&traffic);
    // Erased by handle value. The reference names the car itself, not a list entry, so it stays
    // valid while both lists change.
    std::erase(passiveTrafficList, eng::Handle<TrafficMover>(&traffic));

    traffic.setDirection(1);
    traffic.setShadowPosOneWay();
    traffic.setCanSwitchLane(5);  // no lane changes unless the player flashes it
}

// Joining the idle list depends on being found in the active one, so calling this twice for a car
// cannot list it twice.
void RandomCarSpawner::disableTraffic(TrafficMover& tm) {
    const eng::Handle<TrafficMover> h(&tm);
    auto it = std::find(activeTrafficList.begin(), activeTrafficList.end(), h);
    if (it == activeTrafficList.end()) return;  // not on the road: nothing to move
    activeTrafficList.erase(it);
    passiveTrafficList.push_back(h);
}

// A rocket switches the car's object off and leaves the car to the pool (RocketHit). Left so, it would
// hold its place in the active list for ever; it is switched on again, reset (parked) and so returned to
// the idle list, in the order the road held them.
void RandomCarSpawner::returnKnockedOutCars() {
    std::erase_if(activeTrafficList,
                  [](const eng::Handle<TrafficMover>& h) { return !h; });  // destroyed meanwhile
    if (knockedOut_.empty()) return;
    // The index stands still after a hit because removal shifts the next car into its place: with
    // A, B, C and B hit at 1, C is looked at next, also at 1.
    for (size_t i = 0; i < activeTrafficList.size();) {
        TrafficMover* tm = activeTrafficList[i].get();
        // Both conditions are needed: a car that is switched off without a noted hit stays in the
        // list, as does a noted one that is active again.
        const bool hit = tm && !tm->gameObject().activeSelf() &&
                         std::find(knockedOut_.begin(), knockedOut_.end(),
                                   eng::Handle<eng::GameObject>(&tm->gameObject())) != knockedOut_.end();
        if (!hit) {
            ++i;
            continue;
        }
        tm->returnAfterKnockOut();
        disableTraffic(*tm);  // in case its behaviour was already off
    }
    knockedOut_.clear();
}

// Lane queries ---------------------------------------------------------------------------------------------

TrafficMover* RandomCarSpawner::getTrafficAhead(int laneNo, float ourPosZ, float frontLength,
                                                float backLength, float from, float to) const {
    // A negative from is measured back from our rear, otherwise from our front. At z 100 with
    // front 2, back 3 and to 20, from 0 gives the window 102 to 122, and from -5 gives 92 to 122.
    const float windowStart = (from >= 0 ? ourPosZ + frontLength : ourPosZ - backLength) + from;
    const float windowEnd = ourPosZ + frontLength + to;
    float best = -1;
    TrafficMover* found = nullptr;
    for (const auto& h : activeTrafficList) {
        const TrafficMover* c = h.get();
        if (!c || c->getLaneNo() != laneNo) continue;
        const float z = c->getPosZ();
        const float rear = z - c->getBackLength();
        // Partial overlap is enough: a car counts as soon as its nose reaches the window's start
        // or its rear lies within the end.
        if (z + c->getFrontLength() < windowStart || rear > windowEnd) continue;
        // Nearest is judged by the rear bumper, so a long car can win over a short one whose
        // centre is closer.
        if (best == -1 || rear < best) {
            best = rear;
            found = h.get();
        }
    }
    // A nearest rear at a negative z reads as no car, like an empty window.
    return best < 0 ? nullptr : found;
}

// Returns -1 for an empty window, so callers must test for it before using the result as a speed.
float RandomCarSpawner::getTrafficSpeedAheadV2(int laneNo, float ourPosZ, float frontLength, float backLength,
                                               float from, float to) const {
    const TrafficMover* c = getTrafficAhead(laneNo, ourPosZ, frontLength, backLength, from, to);
    return c ? c->getSpeed() : -1;
}

// The asking car is not skipped, so one already on the active list would find itself when asking
// about its own spot.
bool RandomCarSpawner::isAreaEmpty(int laneNo, float checkPosZ, const TrafficMover& ourTrafficMover) const {
    const float f = ourTrafficMover.getFrontLength();
    const float b = ourTrafficMover.getBackLength();
    for (const auto& h : activeTrafficList) {
        const TrafficMover* c = h.get();
        if (!c || c->getLaneNo() != laneNo) continue;
        const float z = c->getPosZ();
        // Keeps a gap of more than 5 between bumpers. With front 2 and back 3 on both cars and the
        // other at 600, the new one needs a z above 610 or below 590.
        const bool wellAhead = checkPosZ - b > z + c->getFrontLength() + 5;
        const bool wellBehind = checkPosZ + f < z - c->getBackLength() - 5;
        if (!wellAhead && !wellBehind) return false;
    }
    return true;
}
