#include "engine/physics/TriggerSystem.h"

#include <algorithm>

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
            case Phase::Enter: c->onTriggerEnter(*other); break;
            case Phase::Stay: c->onTriggerStay(*other); break;
            case Phase::Exit: c->onTriggerExit(*other); break;
        }
        if (!otherAlive) return;  // the handler destroyed the other volume
    }
}

void deliverPair(const Handle<BoxTrigger>& a, const Handle<BoxTrigger>& b, Phase phase) {
    deliver(a.get(), b.get(), phase);
    deliver(b.get(), a.get(), phase);
}

}  // namespace

void TriggerSystem::step(World& world) {
    volumes_.clear();
    boxes_.clear();
    for (BoxTrigger* t : world.triggers())
        if (t && t->isActiveAndEnabled()) {
            volumes_.push_back(t);
            boxes_.push_back(t->worldBox());
        }
    current_.clear();
    for (size_t i = 0; i < volumes_.size(); ++i)
        for (size_t j = i + 1; j < volumes_.size(); ++j) {
            BoxTrigger* a = volumes_[i];
            BoxTrigger* b = volumes_[j];
            if (!(a->layer & b->mask) || !(b->layer & a->mask)) continue;
            if (&a->gameObject() == &b->gameObject()) continue;
            if (!BoxTrigger::overlaps(boxes_[i], boxes_[j])) continue;
            if (a->slot() > b->slot()) std::swap(a, b);
            current_.push_back({a, b, (uint64_t(a->slot()) << 32) | b->slot()});
        }
    std::sort(current_.begin(), current_.end());

    // previous_ and current_ are both sorted by key: walk them together.
    size_t i = 0, j = 0;
    for (; j < current_.size(); ++j) {
        while (i < previous_.size() && previous_[i].key < current_[j].key) ++i;
        bool stays = i < previous_.size() && previous_[i].key == current_[j].key && previous_[i].a == current_[j].a &&
                     previous_[i].b == current_[j].b;
        if (!stays) deliverPair(current_[j].a, current_[j].b, Phase::Enter);
    }
    i = 0;
    for (j = 0; j < current_.size(); ++j) {
        while (i < previous_.size() && previous_[i].key < current_[j].key) ++i;
        bool stays = i < previous_.size() && previous_[i].key == current_[j].key && previous_[i].a == current_[j].a &&
                     previous_[i].b == current_[j].b;
        if (stays) deliverPair(current_[j].a, current_[j].b, Phase::Stay);
    }
    j = 0;
    for (i = 0; i < previous_.size(); ++i) {
        while (j < current_.size() && current_[j].key < previous_[i].key) ++j;
        bool still = j < current_.size() && current_[j].key == previous_[i].key && previous_[i].a == current_[j].a &&
                     previous_[i].b == current_[j].b;
        if (!still) deliverPair(previous_[i].a, previous_[i].b, Phase::Exit);
    }
    std::swap(previous_, current_);
}

}  // namespace eng
