#pragma once
// The scripted player of the race benchmarks: drives a race as a player would, so that what is measured
// is racing (traffic overtaken and knocked out, lane changes, rockets, flashes), never a parked car or
// the frozen crash screen. The player's contacts with traffic are off, so the race never ends; the car
// drives through the cars it would have hit, everything else plays as usual.
//
// Every frame, before World::frame, call step(frame) with the frame's number (0 = the first after load):
//   every 1.5 s   a lane change, sweeping from the leftmost lane to the rightmost and back (keys 1 / 2)
//   every 4 s     a rocket (key R)
//   every 2.5 s   the headlight flash held for 0.5 s (the race screen's flash button; the practice roads
//                 have no race screen, so no flash there)
#include "car/CarCollisionDetector.h"
#include "engine/scene/World.h"

namespace bench {

class RacePilot {
public:
    static constexpr int kLaneEvery = 90;  // frames of 1/60 s
    static constexpr int kRocketEvery = 240;
    static constexpr int kFlashEvery = 150;
    static constexpr int kFlashHold = 30;
    static constexpr const char* kFlashButton = "Button_Selektor";

    explicit RacePilot(eng::World& world) : world_(world) { hasFlash_ = world.find(kFlashButton) != nullptr; }

    bool flashes() const { return hasFlash_; }

    void step(long long frame) {
        eng::Input& in = world_.input();
        // The car is made when the scene loads and its contact detector wakes with it: switch it off
        // once the car is there (and again should a continue ever switch it back on).
        if (frame % 30 == 0) {
            if (!detector_) detector_ = world_.findComponent<CarCollisionDetector>();
            if (CarCollisionDetector* d = detector_.get(); d && d->enabled()) d->setEnabled(false);
        }
        if (frame % kLaneEvery == 0) {
            lane_ += direction_;
            if (lane_ <= 0 || lane_ >= 3) direction_ = -direction_;
            lastLaneKey_ = direction_ > 0 ? eng::Key::Num2 : eng::Key::Num1;
            in.push({eng::InputEvent::Type::KeyDown, lastLaneKey_});
        } else if (frame % kLaneEvery == 1) {
            in.push({eng::InputEvent::Type::KeyUp, lastLaneKey_});
        }
        if (frame % kRocketEvery == 45) in.push({eng::InputEvent::Type::KeyDown, eng::Key::R});
        if (frame % kRocketEvery == 46) in.push({eng::InputEvent::Type::KeyUp, eng::Key::R});
        // The flash button shows once the countdown is over.
        if (hasFlash_ && frame % kFlashEvery == 20) {
            flashing_ = world_.find(kFlashButton) != nullptr;
            if (flashing_) pushWidget("press");
        }
        if (flashing_ && frame % kFlashEvery == 20 + kFlashHold) {
            pushWidget("release");
            flashing_ = false;
        }
    }

private:
    void pushWidget(const char* action) {
        eng::InputEvent e{eng::InputEvent::Type::Widget};
        e.widget = kFlashButton;
        e.action = action;
        world_.input().push(std::move(e));
    }

    eng::World& world_;
    eng::Handle<CarCollisionDetector> detector_;
    bool hasFlash_ = false;
    bool flashing_ = false;
    int lane_ = 1;
    int direction_ = 1;
    eng::Key lastLaneKey_ = eng::Key::Num2;
};

}  // namespace bench
