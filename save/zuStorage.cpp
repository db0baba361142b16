/*
 * Builds all four storage units on the first access to any of them and hands out references into
 * that one shared object. reset() destroys it, so references obtained earlier must not be used
 * afterwards.
 */
#include "save/zuStorage.h"

#include <memory>

namespace {

struct Units {
    StorageUnit settings{"settings", true};
    StorageUnit statistics{"statistics", true};
    StorageUnit persistent{"persistent", true};
    StorageUnit temporary{"temporary", false};
};

// A function-local static is constructed at the first call, whichever code asks first.
std::unique_ptr<Units>& holder() {
    static std::unique_ptr<Units> units;
    return units;
}

Units& units() {
    auto& u = holder();
    if (!u) u = std::make_unique<Units>();
    return *u;
}

}  // namespace

StorageUnit& zuStorage::settings() {
    return units().settings;
}
StorageUnit& zuStorage::statistics() {
    return units().statistics;
}
StorageUnit& zuStorage::persistent() {
    return units().persistent;
}
StorageUnit& zuStorage::temporary() {
    return units().temporary;
}
void zuStorage::reset() {
    holder().reset();
}
