/*
 * Registers WowCounter as a component with an empty field list.
 */
#include "traffic/TrafficTestWorld.h"

#include "engine/scene/TypeRegistry.h"

namespace traffic_test {
ENG_COMPONENT(WowCounter) {}
}  // namespace traffic_test
