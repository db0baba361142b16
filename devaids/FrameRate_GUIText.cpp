/*
 * Runs FrameRate's counting on its own accumulators, but registers its label as a field instead of
 * looking it up in start, so the label need not sit on the same object.
 */
#include "devaids/FrameRate_GUIText.h"

#include "devaids/FrameRate.h"
#include "engine/scene/Time.h"
#include "engine/scene/TypeRegistry.h"
#include "engine/ui/UILabel.h"

ENG_COMPONENT(FrameRate_GUIText) {
    t.field("updateInterval", &FrameRate_GUIText::updateInterval);
    t.field("fpsText", &FrameRate_GUIText::fpsText);
    t.state("accum", &FrameRate_GUIText::accum);
    t.state("frames", &FrameRate_GUIText::frames);
    t.state("timeleft", &FrameRate_GUIText::timeleft);
}

void FrameRate_GUIText::start() {
    timeleft = updateInterval;
}

void FrameRate_GUIText::update() {
    FrameRate::count(accum, frames, timeleft, updateInterval, time().unscaledDeltaTime, time().timeScale,
                     fpsText.get());
}
