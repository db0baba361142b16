/*
 * Registers the static flags of Globals with the type registry, each under its own name; the
 * variables themselves are defined in the header.
 */
#include "core/Globals.h"

#include "engine/scene/TypeRegistry.h"

ENG_CLASS(Globals) {
    t.global("selectedCar", &Globals::selectedCar);
    t.global("hasCar1", &Globals::hasCar1);
    t.global("hasCar2", &Globals::hasCar2);
    t.global("hasCar3", &Globals::hasCar3);
    t.global("hasCar4", &Globals::hasCar4);
    t.global("reachedMaxSpeed", &Globals::reachedMaxSpeed);
    t.global("accelerating", &Globals::accelerating);
    t.global("trafficWarmedUp", &Globals::trafficWarmedUp);
}
