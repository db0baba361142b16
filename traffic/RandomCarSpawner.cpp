#include "traffic/RandomCarSpawner.h"

#include <fmt/format.h>

#include "engine/scene/LoadContext.h"
#include "engine/scene/TypeRegistry.h"
#include "engine/scene/World.h"

ENG_COMPONENT(RandomCarSpawner) { t.field("lanes", &RandomCarSpawner::lanes); }

// The road has four lanes, numbered from the left; the car's lane moves and the traffic rely on it.
void RandomCarSpawner::awake() {
    const std::string where = fmt::format("scene \"{}\", RandomCarSpawner \"{}\"", world().sceneName(), gameObject().name());
    if (lanes.size() < 4)
        throw eng::LoadError(fmt::format("{}: lanes needs the X of the four lanes, got {} values", where, lanes.size()));
    for (size_t i = 1; i < lanes.size(); ++i)
        if (!(lanes[i] > lanes[i - 1]))
            throw eng::LoadError(fmt::format("{}: lanes must run from left to right (lane {} at {} is not right of lane {} at {})",
                                             where, i, lanes[i], i - 1, lanes[i - 1]));
}
