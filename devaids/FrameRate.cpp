/*
 * Averages the frames' rates over an interval and writes the result to a label. start sets the
 * countdown and finds the label; update then passes both to count, which keeps no state of its
 * own.
 */
#include "devaids/FrameRate.h"

#include <fmt/format.h>

#include "engine/scene/GameObject.h"
#include "engine/scene/Time.h"
#include "engine/scene/TypeRegistry.h"
#include "engine/ui/UILabel.h"

ENG_COMPONENT(FrameRate) {
    t.field("updateInterval", &FrameRate::updateInterval);
    t.state("accum", &FrameRate::accum);
    t.state("frames", &FrameRate::frames);
    t.state("timeleft", &FrameRate::timeleft);
}

void FrameRate::start() {
    timeleft = updateInterval;
    fpsText = getComponent<eng::UILabel>();
}

void FrameRate::update() {
    count(accum, frames, timeleft, updateInterval, time().unscaledDeltaTime, time().timeScale, fpsText.get());
}

void FrameRate::count(float& accum, int& frames, float& timeleft, float updateInterval, float frameSeconds,
                      float timeScale, eng::UILabel* label) {
    if (!(frameSeconds > 0)) return;  // no time passed: nothing to weigh
    timeleft -= frameSeconds;
    // A frame of 0.02 s adds 50 at time scale 1 and 25 at 0.5; the text shows the mean of these.
    accum += timeScale / frameSeconds;
    ++frames;
    if (timeleft > 0) return;
    if (label) {
        // Formatted into a buffer and assigned, so the label's text keeps its storage.
        char buffer[32];
        const auto out =
            fmt::format_to_n(buffer, sizeof buffer, "{:.1f} fps", accum / static_cast<float>(frames));
        label->text.assign(buffer, out.out);
    }
    accum = 0;
    frames = 0;
    // Starts again from the full interval: a long frame's overshoot is not carried over.
    timeleft = updateInterval;
}
