#include "race/ReplayControls.h"

#include "engine/app/ReplaySession.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/TypeRegistry.h"

ENG_COMPONENT(ReplayControls) {
    t.field("watchButton", &ReplayControls::watchButton);
    t.field("badge", &ReplayControls::badge);
    t.operation("watchReplayPressed", &ReplayControls::watchReplayPressed);
}

// Decided once, the same way while the race is played and while it is shown again, so that the results
// screen is laid out the same in both.
void ReplayControls::start() {
    const eng::ReplaySession* replays = eng::ReplaySession::current();
    if (eng::GameObject* b = watchButton.get()) b->setActive(replays && replays->canWatch());
    if (eng::GameObject* b = badge.get()) b->setActive(replays && replays->showing());
}

void ReplayControls::watchReplayPressed() {
    if (eng::ReplaySession* replays = eng::ReplaySession::current()) replays->watch();
}
