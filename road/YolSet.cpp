/*
 * Registers the road set's piece list as a scene data field.
 */
#include "road/YolSet.h"

#include "engine/scene/TypeRegistry.h"

ENG_COMPONENT(YolSet) {
    t.field("yolParcalari", &YolSet::yolParcalari);
}
