#pragma once
// A flip-book: steps the texture offset of its object's material through a grid of frames at a fixed
// rate, row by row from the top, then hides itself (and may be replayed) or removes its object.
// The material's texture scale (one frame's share of the sheet) is set in the material itself.
#include "engine/scene/Component.h"

namespace eng {
class MeshRenderer;
}

class SpriteManager : public eng::Component {
public:
    int row = 1, column = 1;  // frame rows and columns of the sheet
    float fps = 30;           // frames per second
    bool destroyable = true;  // at the end: remove the object (true) or only hide it

    float frameDelay = 0;        // seconds per frame
    double nextFrameTime = 0;    // game-clock time of the next frame step
    float curX = 0, curY = 0;    // texture offset: x grows along a row, y falls from row to row
    float hDist = 1, vDist = 1;  // offset step of one frame and of one row
    bool playing = false;

    void Play();
    eng::Sequence WaitAndDestroy();

    void awake() override;
    void start() override;
    void update() override;

private:
    void applyOffset();
    void show(bool visible);
    eng::Handle<eng::MeshRenderer> renderer_;
};
