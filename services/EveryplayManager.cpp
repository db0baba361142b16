/*
 * Registers the recorder's requests and its support flag under names that can be looked up at run
 * time, and logs that recording is unavailable when the first instance awakes.
 */
#include "services/EveryplayManager.h"

#include "engine/base/Log.h"
#include "engine/scene/TypeRegistry.h"

ENG_COMPONENT(EveryplayManager) {
    t.operation("StartRecording", &EveryplayManager::StartRecording);
    t.operation("StopRecording", &EveryplayManager::StopRecording);
    t.operation("PauseRecording", &EveryplayManager::PauseRecording);
    t.operation("ResumeRecording", &EveryplayManager::ResumeRecording);
    t.operation("PlayLastRecording", &EveryplayManager::PlayLastRecording);
    // Registered as computed, so the value comes from calling IsRecordingSupported() and there is
    // no stored field to keep in step.
    t.computed("recordingSupported", &EveryplayManager::IsRecordingSupported);
}

void EveryplayManager::awake() {
    static bool told = false;  // once per program run, not every race
    if (!told) eng::logInfo("EveryplayManager: recording is not supported");
    told = true;
}
