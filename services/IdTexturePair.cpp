/*
 * Makes both members reachable by name through the engine's type registry.
 */
#include "services/IdTexturePair.h"

#include "engine/scene/TypeRegistry.h"

ENG_STRUCT(IdTexturePair) {
    t.field("adId", &IdTexturePair::adId);
    t.field("adTexture", &IdTexturePair::adTexture);
}
