#pragma once
// Owns the traffic of a race and answers where the road's lanes lie. One object named
// "RandomCarSpawner" per race scene. At start it makes one pool car from each template and parks them
// all far behind the road's start; while the race runs it places idle cars 475 to 699 units ahead of
// the player in free lanes, at most three (four from 40 s) at a time. The pool never grows: cars move
// between the active and the idle list. It also answers which car is next ahead in a lane.
//
// Trigger layers: the player's car body is on kPlayerLayer (or the default layer 1), traffic volumes on
// kTrafficLayer, rockets on kRocketLayer. Traffic volumes report contacts with the player's body and
// rockets only, so the parked pool cars, all standing in one spot, never touch each other.
#include <optional>
#include <string>
#include <vector>

#include "engine/scene/Assets.h"
#include "engine/scene/Component.h"
#include "road/LaneSource.h"
#include "traffic/TrafficMover.h"  // the queries hand out traffic cars

class CarMover;

class RandomCarSpawner : public LaneSource {
public:
    static constexpr int kPlayerLayer = 2;
    static constexpr int kTrafficLayer = 4;
    static constexpr int kRocketLayer = 8;

    // Scene data: entry i is the template of pool car i. A spawner given no list at all only serves the
    // lanes (a scene without traffic); a list that is given must name at least one template.
    std::optional<std::vector<eng::PrefabRef>> traffics;
    std::vector<float> lanes;        // scene data: world X of lanes 0 (leftmost) to 3
    float nextSpawnTime = 0;         // game seconds before which no car is placed
    float spawnInterval = 0.7f;      // seconds; 0.1 once three cars have been on the road
    eng::Handle<CarMover> carMover;  // the player's car (tag "body")
    int maxActiveTrafficNo = 3;      // 4 from 40 s after the scene started
    std::vector<eng::Handle<TrafficMover>> activeTrafficList;   // on the road, in placing order
    std::vector<eng::Handle<TrafficMover>> passiveTrafficList;  // idle, in the order they became idle
    float carMaxSpeed = 0;                                      // the player car's top speed, read at start
    float trafficMinSpeed = 0, trafficMaxSpeed = 0;             // range of a placed car's speed

    const std::vector<float>& getLanes() const override { return lanes; }
    // The nearest car in the lane whose body reaches into the window from `from` beyond our front (or,
    // for a negative `from`, beyond our rear) to `to` beyond our front; null when there is none.
    TrafficMover* getTrafficAhead(int laneNo, float ourPosZ, float frontLength, float backLength, float from,
                                  float to) const override;
    // That car's speed, or -1 when there is none.
    float getTrafficSpeedAheadV2(int laneNo, float ourPosZ, float frontLength, float backLength, float from,
                                 float to) const;
    void disableTraffic(TrafficMover& tm);
    // Whether ourTrafficMover could stand at checkPosZ in the lane with 5 units to spare from every car
    // there.
    bool isAreaEmpty(int laneNo, float checkPosZ, const TrafficMover& ourTrafficMover) const;
    void SpawnCar(TrafficMover& traffic, int laneNo, float speed, int randomZAhead);
    void initTraffic();
    eng::Sequence warmUpGraphics();
    eng::Sequence difficultyManager();

    int activeCount() const { return static_cast<int>(activeTrafficList.size()); }
    int passiveCount() const { return static_cast<int>(passiveTrafficList.size()); }

    void awake() override;
    void start() override;
    void fixedUpdate() override;

private:
    void checkTemplate(const std::string& path, eng::GameObject& car) const;
    void returnKnockedOutCars();

    std::vector<eng::Handle<eng::GameObject>> knockedOut_;  // switched off by rockets, to take back
};
