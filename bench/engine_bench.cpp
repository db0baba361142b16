// The engine's frame loop under load: 1,000 stepping components (ten of them publishing a queued event
// each frame and each fixed step, heard by five listeners, and one event a frame delivered at once: more
// than a race tells) and 200 running timed sequences, headless, 10,000 frames. Prints the time per frame and
// the heap allocations per frame after warm-up. Goal: 0 allocations per frame in steady state and under 50
// microseconds per frame.
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <vector>

#include "bench/AllocationCounter.h"
#include "engine/scene/Component.h"
#include "engine/scene/TypeRegistry.h"
#include "engine/scene/World.h"

namespace {

struct Passed {
    float x;
    int n;
};

// Moves its object along a little circle, as a typical per-frame behaviour would.
class Stepper : public eng::Component {
public:
    float phase = 0;
    bool publishes = false;
    int heard = 0;
    void update() override {
        if (publishes) world().events().publish(Passed{phase, heard});
        phase += time().deltaTime;
        glm::vec3 p = transform().localPosition();
        p.x = std::sin(phase);
        p.z += time().deltaTime * 3.23f;
        transform().setLocalPosition(p);
    }
    void fixedUpdate() override {
        phase += 0.0001f;
        if (publishes) world().events().publish(Passed{phase, 0});
    }
};
ENG_COMPONENT(Stepper) {
    t.state("phase", &Stepper::phase);
}

class Blinker : public eng::Component {
public:
    int ticks = 0;
    eng::Sequence blink(int kind) {
        for (;;) {
            switch (kind % 4) {
                case 0:
                    co_await eng::nextFrame();
                    break;
                case 1:
                    co_await eng::waitSeconds(0.05);
                    break;
                case 2:
                    co_await eng::waitRealSeconds(0.1);
                    break;
                default:
                    co_await eng::nextFixedStep();
                    break;
            }
            ++ticks;
        }
    }
};
ENG_COMPONENT(Blinker) {}

}  // namespace

int main() {
    eng::World world;
    for (int i = 0; i < 1000; ++i) {
        eng::GameObject& o = world.createObject("stepper");
        Stepper* s = o.addComponent<Stepper>();
        s->publishes = i % 100 == 0;
        if (i % 200 == 0)
            world.events().listen<Passed>(*s, [s](const Passed& e) { s->heard += e.n > 0 ? 1 : 0; });
        if (i == 1) world.events().listen<int>(*s, [s](const int& n) { s->heard += n; });
    }
    for (int i = 0; i < 200; ++i) {
        Blinker* b = world.createObject("blinker").addComponent<Blinker>();
        b->startSequence(b->blink(i));
    }
    const double dt = 1.0 / 60.0;
    const int warmUp = 200, frames = 10000;
    for (int i = 0; i < warmUp; ++i) world.frame(dt);

    std::vector<double> times;
    times.reserve(frames);
    const long long before = bench::allocations();
    for (int i = 0; i < frames; ++i) {
        auto t0 = std::chrono::steady_clock::now();
        world.frame(dt);
        world.events().publishNow(i);
        auto t1 = std::chrono::steady_clock::now();
        times.push_back(std::chrono::duration<double, std::micro>(t1 - t0).count());
    }
    const long long allocated = bench::allocations() - before;
    std::sort(times.begin(), times.end());
    double sum = 0;
    for (double t : times) sum += t;
    std::printf("engine_bench: %d frames, 1000 components (10 publishing events), 200 sequences\n", frames);
    std::printf("  time per frame: mean %.2f us, median %.2f us, p99 %.2f us (goal < 50 us)\n", sum / frames,
                times[frames / 2], times[frames * 99 / 100]);
    std::printf("  heap allocations per frame after warm-up: %.3f (goal 0)\n", double(allocated) / frames);
    return 0;
}
