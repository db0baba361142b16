/*
 * Moves a material's texture offset one cell at a time by the game clock; after the last cell it
 * hides the renderer and either stops until Play() or destroys the object two seconds later. The
 * offset steps and the frame time are derived in start() from values that awake() has already
 * checked.
 */
#include "car/effects/SpriteManager.h"

#include <fmt/format.h>

#include "engine/graphics/MeshRenderer.h"
#include "engine/scene/LoadContext.h"
#include "engine/scene/TypeRegistry.h"
#include "engine/scene/World.h"

ENG_COMPONENT(SpriteManager) {
    t.field("row", &SpriteManager::row);
    t.field("column", &SpriteManager::column);
    t.field("fps", &SpriteManager::fps);
    t.field("destroyable", &SpriteManager::destroyable);
    t.state("frameDelay", &SpriteManager::frameDelay);
    t.state("nextFrameTime", &SpriteManager::nextFrameTime);
    t.state("curX", &SpriteManager::curX);
    t.state("curY", &SpriteManager::curY);
    t.state("playing", &SpriteManager::playing);
}

void SpriteManager::awake() {
    // These limits keep the divisions in start() valid; written as !(fps > 0), the test also
    // rejects NaN.
    if (row < 1 || column < 1 || !(fps > 0))
        throw eng::LoadError(
            fmt::format("SpriteManager on \"{}\": needs at least one row and column and fps above 0 "
                        "(row {}, column {}, fps {})",
                        gameObject().name(), row, column, fps));
    renderer_ = getComponent<eng::MeshRenderer>();
}

void SpriteManager::start() {
    playing = true;
    frameDelay = 1 / fps;
    curX = 0;
    // The top row has the largest y offset: with 4 rows it starts at 3/4 = 0.75 and falls by 0.25
    // per row to 0.
    curY = static_cast<float>(row - 1) / static_cast<float>(row);
    hDist = 1 / static_cast<float>(column);
    vDist = 1 / static_cast<float>(row);
    applyOffset();
    nextFrameTime = time().time + frameDelay;
}

void SpriteManager::Play() {
    show(true);
    curX = 0;
    curY = static_cast<float>(row - 1) / static_cast<float>(row);
    applyOffset();
    playing = true;
}

// At most one frame per rendered frame: below `fps` frames per second the animation runs slower.
void SpriteManager::update() {
    if (!playing || time().time < nextFrameTime) return;
    nextFrameTime = time().time + frameDelay;
    curX += hDist;
    // With 4 columns curX runs through 0, 0.25, 0.5 and 0.75, and the step to 1 ends the row.
    if (curX >= 1 - 1e-5f) {  // the row is finished (allowing for the sum of float steps)
        if (curY <= 1e-5f) {  // it was the last row
            if (destroyable) {
                startSequence(WaitAndDestroy());
            } else {
                // The steps below still move the offset past the last row, but the renderer is off
                // by then and Play() sets both offsets anew.
                playing = false;
                show(false);
            }
        }
        curY -= vDist;
        curX -= 1;
    }
    applyOffset();
}

eng::Sequence SpriteManager::WaitAndDestroy() {
    show(false);
    co_await eng::waitSeconds(2);
    world().destroy(gameObject());
}

// Only the first material is moved; a renderer without materials is left alone.
void SpriteManager::applyOffset() {
    if (eng::MeshRenderer* r = renderer_.get())
        if (r->materialCount() > 0) r->editMaterial(0).textureOffset = {curX, curY};
}

void SpriteManager::show(bool visible) {
    if (eng::MeshRenderer* r = renderer_.get()) r->setEnabled(visible);
}
