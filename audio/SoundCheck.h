#pragma once
// The listening scene's player: plays every clip of its list once, in turn, with a log line naming
// each, then starts over. For checking the game's sounds by ear ("sound_check" scene).
#include <vector>

#include "engine/scene/Component.h"
#include "engine/scene/Sequence.h"
#include "engine/sound/AudioSource.h"

class SoundCheck : public eng::Component {
public:
    eng::Handle<eng::AudioSource> speaker;  // scene data: the source every clip plays on
    std::vector<eng::ClipRef> clips;        // scene data: in the order they are heard
    float maxSeconds = 8;                   // seconds: long music loops are cut off after this
    float gapSeconds = 0.5f;                // seconds of silence between two clips
    int curClipNo = -1;                     // the clip now playing (for the trace)
    int rounds = 0;                         // times the whole list has been played

    void start() override;

private:
    eng::Sequence playAll();
};
