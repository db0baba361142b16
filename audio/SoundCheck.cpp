/*
 * One endless sequence walks the clip list. For each clip it logs, plays without looping, waits
 * for the clip's length or maxSeconds, whichever is shorter, then stops and leaves a gap. start()
 * launches it only with a speaker and a non-empty list, since with no clips the outer loop would
 * spin without ever waiting.
 */
#include "audio/SoundCheck.h"

#include <algorithm>

#include "engine/base/Log.h"
#include "engine/scene/TypeRegistry.h"

void SoundCheck::start() {
    if (!speaker || clips.empty()) {
        eng::logError("SoundCheck on \"{}\": needs a speaker and at least one clip", gameObject().name());
        return;
    }
    startSequence(playAll());
}

eng::Sequence SoundCheck::playAll() {
    for (;;) {
        for (size_t i = 0; i < clips.size(); ++i) {
            eng::AudioSource* s = speaker.get();
            if (!s) co_return;
            const eng::ClipRef& clip = clips[i];
            curClipNo = static_cast<int>(i);
            const double length = clip ? clip.clip->length() : 0.0;
            eng::logInfo("sound check {}/{}: {} ({:.2f} s)", i + 1, clips.size(), clip.path, length);
            s->stop();
            s->setClip(clip.clip);
            s->setLoop(false);
            s->play();
            co_await eng::waitSeconds(std::min(length, static_cast<double>(maxSeconds)));
            // Fetched anew, because the source may have been destroyed during the wait.
            if (eng::AudioSource* after = speaker.get()) after->stop();
            co_await eng::waitSeconds(gapSeconds);
        }
        ++rounds;
        eng::logInfo("sound check: all {} sounds played, starting again", clips.size());
    }
}

ENG_COMPONENT(SoundCheck) {
    t.field("speaker", &SoundCheck::speaker);
    t.field("clips", &SoundCheck::clips);
    t.field("maxSeconds", &SoundCheck::maxSeconds);
    t.field("gapSeconds", &SoundCheck::gapSeconds);
    t.state("curClipNo", &SoundCheck::curClipNo);
    t.state("rounds", &SoundCheck::rounds);
}
