#include "engine/app/FramePace.h"

#include <algorithm>

#include "engine/graphics/ScenePace.h"
#include "engine/platform/Device.h"
#include "engine/scene/World.h"

namespace eng {

int FramePace::fullRate() {
    const int target = Device::targetFrameRate() > 0 ? Device::targetFrameRate() : 0;
    const int cap = Device::frameRateCap();
    if (cap <= 0) return target;
    return target > 0 ? std::min(target, cap) : cap;
}

int FramePace::rate(const World& world, double now) {
    const int full = fullRate();
    if (Device::showingReplay()) return 0;
    if (world.sceneName() != scene_) {
        scene_ = world.sceneName();
        pace_ = world.findComponent<ScenePace>(true);
        lastActive_ = now;
    }
    // const World gives no access to the services; they are only read here.
    World& w = const_cast<World&>(world);
    // In a frozen world only what runs on real time moves (a tween on game time waits with it).
    const bool frozen = world.time().timeScale < 0.01f;
    const size_t tweens = frozen ? w.tweens().activeOnRealTime() : w.tweens().active();
    if (w.input().active() || tweens > 0 || w.sequences().steppingEveryFrame() > 0 ||
        world.sceneChangePending())
        lastActive_ = now;
    if (now - lastActive_ < settleSeconds) return full;
    auto slower = [full](int r) { return full > 0 ? std::min(full, r) : r; };
    if (frozen) return slower(idleRate);
    if (const ScenePace* pace = pace_.get(); pace && pace->restingRate > 0) return slower(pace->restingRate);
    return full;
}

}  // namespace eng
