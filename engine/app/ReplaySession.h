#pragma once
// Records every race into a replay and shows replays again, for the runner and the game.
//
// Recording. When a scene the game calls a race is about to be built, the session notes where the race
// starts (the clocks and the fixed steps' debt, both random sources, the input state, every class-wide
// field) and from then on, before every frame, that frame's time and the input queued for it. Nothing is
// allocated or written per frame: the frames go to a buffer reserved when the race starts. When the race
// scene is left (or the program ends) the replay is written to the data folder's "replays" folder as
// race-YYYYMMDD-HHMMSS-NN.replay; the last `keepLast` races are kept, and the one with the best score is
// kept as best.replay besides.
//
// Showing. A replay starts from its recorded state: at the same build point of its scene the session
// puts every class-wide field back (but those the viewer keeps: volumes, comfort settings), the clocks,
// the random sources and the input; then the recorded frames run with their recorded times and input.
// While it runs the game saves into a scratch copy of the preference store, addresses are not opened and
// scores are not posted (Device::showingReplay), so that watching a race neither pays its cash again nor
// repeats what it did outside.
//
// The game asks for a replay of the race on screen with watch() (the results screen's "watch replay"):
// the recording ends with the frame that asked, and that race is shown from its start, ending on the very
// screen where the player asked (a shown race ignores watch(), so the last frame changes nothing there).
// The runner shows a file with `--replay FILE`.
#include <cstdint>
#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "engine/app/ReplayFile.h"
#include "engine/scene/World.h"

namespace eng {

class PreferenceStore;

struct ReplayConfig {
    // The game's version and build; a replay recorded by any other is refused. Empty: nothing recorded.
    std::string version;
    // Which scenes are races: each one's time in the scene becomes one replay.
    std::function<bool(const std::string& scene)> isRace;
    // The race's score when it ends (read when the replay is written): the best replay is kept by it.
    std::function<double()> score;
    // Class-wide fields a replay leaves as the viewer has them: "Type.field", or "Type" for all of its.
    std::vector<std::string> keepLive;
    // Called after the preference store in use was replaced (a replay starts or ends): the game drops
    // what it read from the old one.
    std::function<void()> storeReplaced;
    // What else of the game's a race starts from (the desktop services' settings), kept in the header
    // and put back with the class-wide fields.
    std::function<nlohmann::json(World&)> saveState;
    std::function<void(World&, const nlohmann::json&)> restoreState;
    size_t keepLast = 5;         // race replays kept besides the best one
    size_t maxBytes = 2u << 20;  // the frames of one race; a longer race is not kept (about 3 hours)
};

class ReplaySession final : public WorldSystem {
public:
    ReplaySession(World& world, ReplayConfig config, uint64_t runSeed);
    ~ReplaySession() override;
    ReplaySession(const ReplaySession&) = delete;
    ReplaySession& operator=(const ReplaySession&) = delete;
    static ReplaySession* current();  // the running game's, or null

    // For the game -------------------------------------------------------------------------------------
    // A replay of the race on screen can be shown (it is being recorded, or is itself a replay).
    bool canWatch() const { return (recording_ && !overflowed_) || showing_ || (onScreen_ && lastRecorded_); }
    // Shows the race on screen again from its start, after this frame. Ignored while one is shown.
    void watch();
    bool showing() const { return showing_; }

    // For the runner -----------------------------------------------------------------------------------
    // Before a live frame: its time and the input queued for it.
    void recordFrame(double step);
    bool takeWatchRequest();
    // Ends the race being recorded and keeps its file. The replay stays in memory for watching.
    void finishRecording();
    // The replay recorded last in this run (after finishRecording), or null.
    const Replay* lastRecorded() const { return lastRecorded_.get(); }
    // Arms a replay: its start state is put back when its scene is built; the caller then loads it
    // (replay.header["scene"]). Throws LoadError when the start state does not fit this game.
    void beginShowing(const Replay& replay);
    // Before a shown frame: its recorded time, and its input pushed into the world. False at the end.
    bool nextShownFrame(double& step);
    // After the last shown frame: puts the player's store back. False, with `error`, when the race ended
    // otherwise than when it was recorded.
    bool endShowing(std::string& error);
    // The file the race being recorded will be written to (empty when none), and the last one written.
    const std::filesystem::path& fileInProgress() const { return file_; }
    const std::filesystem::path& lastFile() const { return lastFile_; }
    // What a crash writes of the race in progress (the crash log reads these; no allocation).
    bool recording() const { return recording_ && !overflowed_; }
    const std::vector<uint8_t>& startBytes() const { return start_; }
    const ReplayFrameWriter& frames() const { return frames_; }

    void sceneBuilding(World& world, const std::string& name) override;

private:
    nlohmann::json startState() const;
    void restoreStartState(const nlohmann::json& header);
    uint64_t endState() const;
    bool keptLive(const std::string& name) const;
    std::filesystem::path newFileName() const;
    void keepFiles(const std::filesystem::path& written, double score);

    World& world_;
    ReplayConfig config_;
    uint64_t runSeed_;
    std::filesystem::path folder_;

    // Recording
    bool recording_ = false;
    bool overflowed_ = false;
    bool watchRequested_ = false;
    std::vector<uint8_t> start_;  // magic, format and header of the race in progress
    ReplayFrameWriter frames_;
    std::filesystem::path file_;
    std::filesystem::path lastFile_;
    std::unique_ptr<Replay> lastRecorded_;
    bool onScreen_ = false;  // lastRecorded_ is the race still on screen (shown, or watched and back)

    // Showing
    bool armed_ = false;
    bool showing_ = false;
    std::unique_ptr<Replay> shown_;
    std::unique_ptr<ReplayFrameReader> reader_;
    std::optional<uint64_t> shownEnd_;  // the end state when the shown race left its scene
    std::vector<InputEvent> events_;
    ReplayScreen screen_;
    PreferenceStore* playerStore_ = nullptr;
    std::unique_ptr<PreferenceStore> scratchStore_;
};

}  // namespace eng
