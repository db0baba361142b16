#pragma once
// The gameplay recorder the race screen may ask to record and replay a race. The game does not record:
// every request is answered with nothing, and recording reports itself unsupported.
#include "engine/scene/Component.h"

class EveryplayManager : public eng::Component {
public:
    bool IsRecordingSupported() const { return false; }
    bool IsRecording() const { return false; }

    void StartRecording() {}
    void StopRecording() {}
    void PauseRecording() {}
    void ResumeRecording() {}
    void PlayLastRecording() {}

    void awake() override;
};
