#pragma once
// Finds overlapping trigger volumes after each fixed step and delivers enter, stay and exit. Volumes are
// swept along the road (Z): only those whose extents along it meet are tested box against box.
#include <cstdint>
#include <vector>

#include "engine/physics/BoxTrigger.h"

namespace eng {

class World;

class TriggerSystem {
public:
    // Room for a busy race up front, so the lists do not grow in the middle of one.
    TriggerSystem() {
        volumes_.reserve(256);
        boxes_.reserve(256);
        order_.reserve(256);
        current_.reserve(64);
        previous_.reserve(64);
    }
    void step(World& world);
    // How many volume pairs the last step tested box against box (the sweep's work, for benchmarks).
    size_t pairsTested() const { return pairsTested_; }
    void clear() { previous_.clear(); }
    size_t contacts() const { return previous_.size(); }

private:
    struct Pair {
        Handle<BoxTrigger> a, b;
        uint64_t key;
        bool operator<(const Pair& o) const { return key < o.key; }
    };
    std::vector<BoxTrigger*> volumes_;
    std::vector<BoxTrigger::WorldBox> boxes_;
    std::vector<uint32_t> order_;  // volumes by the near end of their box along Z
    std::vector<Pair> current_, previous_;
    size_t pairsTested_ = 0;
    void test(size_t i, size_t j);
};

}  // namespace eng
