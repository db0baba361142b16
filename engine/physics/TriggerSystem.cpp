#include "engine/physics/TriggerSystem.h"

#include <algorithm>
#include <cmath>

#include "engine/scene/World.h"

namespace eng {
namespace {

enum class Phase { Enter, Stay, Exit };

void deliver(BoxTrigger* self, BoxTrigger* other, Phase phase) {
    if (!self || !other) return;
    GameObject& obj = self->gameObject();
    if (!obj.activeInHierarchy()) return;
    const auto& comps = obj.components();
    const size_t count = comps.size();
    for (size_t i = 0; i < count && i < comps.size(); ++i) {
        Component* c = comps[i].get();
        if (!c->isActiveAndEnabled()) continue;
        Handle<BoxTrigger> otherAlive(other);
        switch (phase) {
            case Phase::Enter:
                c->onTriggerEnter(*other);
                break;
            case Phase::Stay:
                c->onTriggerStay(*other);
                break;
            case Phase::Exit:
                c->onTriggerExit(*other);
                break;
        }
        if (!otherAlive) return;  // the handler destroyed the other volume
    }
}

void deliverPair(const Handle<BoxTrigger>& a, const Handle<BoxTrigger>& b, Phase phase) {
    deliver(a.get(), b.get(), phase);
    deliver(b.get(), a.get(), phase);
}

}  // namespace

// Volumes i < j of this step, in the order they were gathered.
void TriggerSystem::test(size_t i, size_t j) {
    BoxTrigger* a = volumes_[i];
    BoxTrigger* b = volumes_[j];
    if (!(a->layer & b->mask) || !(b->layer & a->mask)) return;
    if (&a->gameObject() == &b->gameObject()) return;
    ++pairsTested_;
    if (!BoxTrigger::overlaps(boxes_[i], boxes_[j])) return;
    if (a->slot() > b->slot()) std::swap(a, b);
    current_.push_back({a, b, (uint64_t(a->slot()) << 32) | b->slot()});
}

void TriggerSystem::step(World& world) {
    volumes_.clear();
    boxes_.clear();
    bool finite = true;
    for (BoxTrigger* t : world.triggers())
        if (t && t->isActiveAndEnabled()) {
            volumes_.push_back(t);
            boxes_.push_back(t->worldBox());
            finite =
                finite && std::isfinite(boxes_.back().aabbMin.z) && std::isfinite(boxes_.back().aabbMax.z);
        }
    current_.clear();
    pairsTested_ = 0;
    if (finite) {
        // Sort and sweep: a volume meets only those that start along Z before it ends. Which pairs are
        // found does not depend on the order they are found in: the list is sorted by key below.
        order_.clear();
        for (uint32_t i = 0; i < volumes_.size(); ++i) order_.push_back(i);
        std::sort(order_.begin(), order_.end(),
                  [&](uint32_t x, uint32_t y) { return boxes_[x].aabbMin.z < boxes_[y].aabbMin.z; });
        for (size_t k = 0; k < order_.size(); ++k) {
            const uint32_t i = order_[k];
            const float end = boxes_[i].aabbMax.z;
            for (size_t l = k + 1; l < order_.size() && boxes_[order_[l]].aabbMin.z <= end; ++l)
                test(std::min(i, order_[l]), std::max(i, order_[l]));
        }
    } else {
        // A box gone to infinity or NaN (a broken placement) has no place in the sweep: test every pair.
        for (size_t i = 0; i < volumes_.size(); ++i)
            for (size_t j = i + 1; j < volumes_.size(); ++j) test(i, j);
    }
    std::sort(current_.begin(), current_.end());

    // previous_ and current_ are both sorted by key: walk them together.
    size_t i = 0, j = 0;
    for (; j < current_.size(); ++j) {
        while (i < previous_.size() && previous_[i].key < current_[j].key) ++i;
        bool stays = i < previous_.size() && previous_[i].key == current_[j].key &&
                     previous_[i].a == current_[j].a && previous_[i].b == current_[j].b;
        if (!stays) deliverPair(current_[j].a, current_[j].b, Phase::Enter);
    }
    i = 0;
    for (j = 0; j < current_.size(); ++j) {
        while (i < previous_.size() && previous_[i].key < current_[j].key) ++i;
        bool stays = i < previous_.size() && previous_[i].key == current_[j].key &&
                     previous_[i].a == current_[j].a && previous_[i].b == current_[j].b;
        if (stays) deliverPair(current_[j].a, current_[j].b, Phase::Stay);
    }
    j = 0;
    for (i = 0; i < previous_.size(); ++i) {
        while (j < current_.size() && current_[j].key < previous_[i].key) ++j;
        bool still = j < current_.size() && current_[j].key == previous_[i].key &&
                     previous_[i].a == current_[j].a && previous_[i].b == current_[j].b;
        if (!still) deliverPair(previous_[i].a, previous_[i].b, Phase::Exit);
    }
    std::swap(previous_, current_);
}

}  // namespace eng
