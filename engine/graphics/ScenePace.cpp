/*
 * Makes restingRate a named field, so scene data can set it.
 */
#include "engine/graphics/ScenePace.h"

#include "engine/scene/TypeRegistry.h"

namespace eng {

ENG_COMPONENT(ScenePace) {
    t.field("restingRate", &ScenePace::restingRate);
}

}  // namespace eng
