#pragma once
// A picture built into the game for one promotion entry, by the entry's id (scene data).
#include <string>

#include "engine/graphics/GraphicsTypes.h"

struct IdTexturePair {
    std::string adId;
    eng::TextureRef adTexture;  // "textures/cross/harbor_main.png"
};
