#pragma once
// One promoted game as the menus show it: the main cross dialog's picture, an exit picture or the icon.
#include <memory>
#include <string>

#include "engine/render/RenderHandles.h"
#include "engine/scene/Handle.h"

class CrossPromoManager;

class CrossObject {
public:
    std::string adId;            // empty for exit and icon objects
    std::string name;            // the promoted app's name
    std::string link;            // its store page
    int adDelay = 0;             // minutes before the next display (main objects)
    eng::TextureHandle texture;  // empty: no picture

    eng::TextureHandle GetTexture() const { return texture; }
    void SetTexture(eng::TextureHandle tex) { texture = tex; }
    // Records one display of this object with its manager (counts, the next allowed time, the day
    // window, the "display_cross" event) and returns its picture.
    eng::TextureHandle GetTextureAndIncreaseDisplayCount();

    eng::Handle<CrossPromoManager> manager;  // the manager that made it
};
