#include "engine/scene/Handle.h"

namespace eng {

SlotTable& SlotTable::instance() {
    static SlotTable table;
    return table;
}

uint32_t SlotTable::acquire(Trackable* target, uint32_t& generation) {
    uint32_t index;
    if (!free_.empty()) {
        index = free_.back();
        free_.pop_back();
    } else {
        index = static_cast<uint32_t>(slots_.size());
        slots_.emplace_back();
    }
    slots_[index].target = target;
    generation = slots_[index].generation;
    return index;
}

void SlotTable::release(uint32_t index) {
    Slot& s = slots_[index];
    s.target = nullptr;
    if (++s.generation == 0) s.generation = 1;  // 0 is reserved for the empty handle
    free_.push_back(index);
}

}  // namespace eng
