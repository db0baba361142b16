/*
 * Records a race as a start state plus a stream of frames, and shows it by putting that state back
 * and feeding the same frames to the world. Control enters through sceneBuilding, which first
 * handles an armed or running replay and only then finishes the old recording and perhaps starts a
 * new one. recordFrame adds to the frame buffer until finishRecording writes the file and keeps
 * the replay in memory. For showing, beginShowing must come before the scene is built, then
 * nextShownFrame before each frame, then endShowing. A hash of the final state tells whether the
 * two runs ended alike.
 */
#include "engine/app/ReplaySession.h"

#include <algorithm>
#include <cstring>
#include <ctime>

#include "engine/base/Log.h"
#include "engine/base/Random.h"
#include "engine/platform/Device.h"
#include "engine/platform/PreferenceStore.h"
#include "engine/scene/FieldCodec.h"
#include "engine/scene/LoadContext.h"
#include "engine/scene/TypeRegistry.h"

namespace eng {
namespace {

// Points to the session constructed last. A session's destructor clears it only when it still
// points to that session, so destroying an older one leaves a newer one registered.
ReplaySession* gCurrent = nullptr;

// A value of the header in the type the game keeps it in, checked as a scene's field is: a whole number
// must fit, a float's number must lie in its range; anything else is a LoadError, never a conversion out
// of range.
template <class T>
T read(const nlohmann::json& v, LoadContext& ctx) {
    T out{};
    FieldCodec<T>::load(out, v, ctx);
    return out;
}

// Lists the keys that are set by name, so this list does not depend on the order of the Key enum.
// Index 0 is skipped and is never written.
nlohmann::json keyList(const std::array<bool, static_cast<size_t>(Key::Count)>& keys) {
    nlohmann::json out = nlohmann::json::array();
    for (size_t k = 1; k < keys.size(); ++k)
        if (keys[k]) out.push_back(std::string(keyName(static_cast<Key>(k))));
    return out;
}

// The inverse of keyList. All flags are cleared first, so a key missing from the list ends up
// false whatever the array held before. An unknown name throws instead of being skipped, since a
// dropped key would change the input the race starts from.
void readKeys(const nlohmann::json& list, std::array<bool, static_cast<size_t>(Key::Count)>& keys,
              LoadContext& ctx) {
    keys.fill(false);
    for (const auto& name : list) {
        const std::string text = read<std::string>(name, ctx);
        const Key k = keyFromName(text);
        if (k == Key::None) throw LoadError("an unknown key " + text);
        keys[static_cast<size_t>(k)] = true;
    }
}

// Keeps just the positions that are set: the flags {true, false, true} become [0, 2]. The array's
// length is not stored, so readIndices has to check each position against its own N.
template <size_t N>
nlohmann::json indexList(const std::array<bool, N>& flags) {
    nlohmann::json out = nlohmann::json::array();
    for (size_t i = 0; i < N; ++i)
        if (flags[i]) out.push_back(i);
    return out;
}

// The inverse of indexList. Positions not listed become false, and one at or past N throws before
// it is used as an index: with N = 3, 2 is accepted and 3 is refused.
template <size_t N>
void readIndices(const nlohmann::json& list, std::array<bool, N>& flags, LoadContext& ctx) {
    flags.fill(false);
    for (const auto& i : list) {
        const size_t k = read<size_t>(i, ctx);
        if (k >= N) throw LoadError("a bad gamepad control");
        flags[k] = true;
    }
}

// The random sources a race draws from, in a fixed order: the simulation's, and the presentation's so
// that the camera shake, the sounds and the thunder of a replay are those of the race too.
std::vector<Random*> randomSources() {
    return {&Random::shared(), &Random::presentation()};
}

}  // namespace

ReplaySession::ReplaySession(World& world, ReplayConfig config, uint64_t runSeed)
    : world_(world),
      config_(std::move(config)),
      runSeed_(runSeed),
      folder_(Device::dataFolder() / "replays") {
    world_.addSystem(this);
    gCurrent = this;
}

// The player's store is made current again here, in the body, because scratchStore_ is destroyed
// right after it and the current-store pointer would otherwise be left on a dead object. The
// showing flag is also dropped for a replay that was armed but whose scene was never built.
ReplaySession::~ReplaySession() {
    world_.removeSystem(this);
    if (playerStore_) PreferenceStore::setCurrent(playerStore_);
    if (showing_ || armed_) Device::setShowingReplay(false);
    if (gCurrent == this) gCurrent = nullptr;
}

ReplaySession* ReplaySession::current() {
    return gCurrent;
}

// Only leaves a note; nothing is shown until the runner collects it with takeWatchRequest. A
// request made when canWatch() is false is dropped, not kept for later.
void ReplaySession::watch() {
    if (showing_ || !canWatch()) return;
    watchRequested_ = true;
}

// Reading the request also clears it, so one call of watch() leads to at most one showing.
bool ReplaySession::takeWatchRequest() {
    const bool r = watchRequested_;
    watchRequested_ = false;
    return r;
}

// The start state --------------------------------------------------------------------------------------

bool ReplaySession::keptLive(const std::string& name) const {
    // An entry matches the whole name, or a prefix of it that is followed by a dot. The entry
    // "Sound" therefore covers "Sound.volume" but not "SoundBank.volume", which a plain prefix
    // test would also catch.
    for (const std::string& k : config_.keepLive)
        if (name == k ||
            (name.size() > k.size() && name.compare(0, k.size(), k) == 0 && name[k.size()] == '.'))
            return true;
    return false;
}

// Collects everything restoreStartState reads back, so the two must change together. Touches,
// bindings and the screen are stored as plain arrays whose meaning lies in the order of their
// values: a touch is id, x, y, delta x, delta y, phase. The remaining records use named keys.
nlohmann::json ReplaySession::startState() const {
    const World::Clock c = world_.clock();
    const Input::State in = world_.input().state();
    nlohmann::json touches = nlohmann::json::array();
    for (const Touch& t : in.touches)
        touches.push_back({t.id, t.position.x, t.position.y, t.deltaPosition.x, t.deltaPosition.y,
                           static_cast<int>(t.phase)});
    nlohmann::json pads = nlohmann::json::array();
    for (const Input::Pad& p : in.pads)
        pads.push_back(
            {{"device", p.device}, {"used", p.used}, {"held", indexList(p.held)}, {"axes", p.axes}});
    nlohmann::json actions = nlohmann::json::array();
    for (const ActionMap::Saved& a : world_.input().actions().saved()) {
        nlohmann::json bindings = nlohmann::json::array();
        for (const Binding& b : a.bindings) bindings.push_back({static_cast<int>(b.kind), b.code});
        actions.push_back({{"name", a.name},
                           {"bindings", bindings},
                           {"held", a.held},
                           {"pressed", a.pressed},
                           {"released", a.released}});
    }
    nlohmann::json random = nlohmann::json::array();
    // The sources carry no names in the file; their place in randomSources() is what identifies
    // them.
    for (const Random* r : randomSources()) random.push_back(r->state());
    nlohmann::json globals = nlohmann::json::object();
    // Walks the static fields of all registered types, which belong to no object, hence the null
    // passed to dump. Fields kept live are left out, so the viewer's own settings do not get into
    // the file.
    for (const auto& type : TypeRegistry::instance().all())
        for (const FieldInfo& f : type->statics)
            if (const std::string name = type->name + "." + f.name; !keptLive(name))
                globals[name] = f.dump(nullptr);
    nlohmann::json game = config_.saveState ? config_.saveState(world_) : nlohmann::json::object();
    return {{"game", game},
            {"clock",
             {{"time", c.time.time},
              {"deltaTime", c.time.deltaTime},
              {"realTime", c.time.realTime},
              {"unscaledDeltaTime", c.time.unscaledDeltaTime},
              {"fixedDeltaTime", c.time.fixedDeltaTime},
              {"fixedTime", c.time.fixedTime},
              {"timeScale", c.time.timeScale},
              {"frameCount", c.time.frameCount},
              {"fixedAccumulator", c.fixedAccumulator}}},
            {"random", random},
            {"input",
             {{"held", keyList(in.held)},
              {"down", keyList(in.down)},
              {"up", keyList(in.up)},
              {"touches", touches},
              {"back", in.back},
              {"pads", pads},
              {"padHeld", indexList(in.padHeld)},
              {"padDown", indexList(in.padDown)},
              {"padUp", indexList(in.padUp)},
              {"lastDevice", static_cast<int>(in.lastDevice)},
              {"screen", {in.width, in.height, in.dpi}}}},
            {"actions", actions},
            {"globals", globals}};
}

// Puts back what startState wrote, and throws LoadError for a missing key, a wrong type or a value
// out of range. The clock, input and actions are gathered in locals and applied near the end,
// while the random sources and class-wide fields are written as they are read.
void ReplaySession::restoreStartState(const nlohmann::json& header) {
    try {
        LoadContext ctx(world_, "replay");
        const auto& c = header.at("clock");
        World::Clock clock;
        clock.time.time = read<double>(c.at("time"), ctx);
        clock.time.deltaTime = read<float>(c.at("deltaTime"), ctx);
        clock.time.realTime = read<double>(c.at("realTime"), ctx);
        clock.time.unscaledDeltaTime = read<float>(c.at("unscaledDeltaTime"), ctx);
        clock.time.fixedDeltaTime = read<float>(c.at("fixedDeltaTime"), ctx);
        clock.time.fixedTime = read<double>(c.at("fixedTime"), ctx);
        clock.time.timeScale = read<float>(c.at("timeScale"), ctx);
        clock.time.frameCount = read<uint64_t>(c.at("frameCount"), ctx);
        clock.fixedAccumulator = read<double>(c.at("fixedAccumulator"), ctx);

        const auto& random = header.at("random");
        const std::vector<Random*> sources = randomSources();
        // The count must match exactly, because the states are handed out by position. With a
        // source added or removed, a state could land in the wrong generator.
        if (!random.is_array() || random.size() != sources.size())
            throw LoadError("another set of random sources");
        for (size_t i = 0; i < sources.size(); ++i) {
            const auto& words = random[i];
            if (!words.is_array() || words.size() != 4) throw LoadError("a bad random source");
            Random::State state;
            for (size_t w = 0; w < 4; ++w) state[w] = read<uint64_t>(words[w], ctx);
            sources[i]->restore(state);
        }

        const auto& in = header.at("input");
        Input::State state;
        readKeys(in.at("held"), state.held, ctx);
        readKeys(in.at("down"), state.down, ctx);
        readKeys(in.at("up"), state.up, ctx);
        for (const auto& t : in.at("touches")) {
            Touch touch;
            touch.id = read<int>(t.at(0), ctx);
            touch.position = {read<float>(t.at(1), ctx), read<float>(t.at(2), ctx)};
            touch.deltaPosition = {read<float>(t.at(3), ctx), read<float>(t.at(4), ctx)};
            const int phase = read<int>(t.at(5), ctx);
            // Range-checked before the cast, so the enum never holds a number outside its named
            // phases. The input device below is treated the same way.
            if (phase < 0 || phase > static_cast<int>(TouchPhase::Canceled))
                throw LoadError("a bad touch phase");
            touch.phase = static_cast<TouchPhase>(phase);
            state.touches.push_back(touch);
        }
        state.back = read<bool>(in.at("back"), ctx);
        for (const auto& p : in.at("pads")) {
            Input::Pad pad;
            pad.device = read<int>(p.at("device"), ctx);
            pad.used = read<bool>(p.at("used"), ctx);
            readIndices(p.at("held"), pad.held, ctx);
            const auto& axes = p.at("axes");
            // The axes fill a fixed-size array, so a shorter list would leave some at their
            // defaults and a longer one would lose values. Either is refused.
            if (!axes.is_array() || axes.size() != pad.axes.size()) throw LoadError("a bad gamepad's axes");
            for (size_t a = 0; a < pad.axes.size(); ++a) pad.axes[a] = read<float>(axes[a], ctx);
            state.pads.push_back(pad);
        }
        readIndices(in.at("padHeld"), state.padHeld, ctx);
        readIndices(in.at("padDown"), state.padDown, ctx);
        readIndices(in.at("padUp"), state.padUp, ctx);
        const int device = read<int>(in.at("lastDevice"), ctx);
        if (device < 0 || device > static_cast<int>(InputDevice::Touch))
            throw LoadError("a bad input device");
        state.lastDevice = static_cast<InputDevice>(device);
        std::vector<ActionMap::Saved> actions;
        for (const auto& a : header.at("actions")) {
            ActionMap::Saved saved;
            saved.name = read<std::string>(a.at("name"), ctx);
            for (const auto& b : a.at("bindings")) {
                const int kind = read<int>(b.at(0), ctx);
                const int code = read<int>(b.at(1), ctx);
                const bool key = kind == static_cast<int>(Binding::Kind::Key);
                // The upper bound depends on the kind: a key's code must be below Key::Count, a
                // pad control's below PadControl::Count. Code 0 is refused for both, and so is any
                // kind other than these two. The check comes before the code is narrowed to
                // uint8_t.
                if ((!key && kind != static_cast<int>(Binding::Kind::Pad)) || code <= 0 ||
                    code >= (key ? static_cast<int>(Key::Count) : static_cast<int>(PadControl::Count)))
                    throw LoadError("a bad binding of " + saved.name);
                saved.bindings.push_back({static_cast<Binding::Kind>(kind), static_cast<uint8_t>(code)});
            }
            saved.held = read<bool>(a.at("held"), ctx);
            saved.pressed = read<bool>(a.at("pressed"), ctx);
            saved.released = read<bool>(a.at("released"), ctx);
            actions.push_back(std::move(saved));
        }
        const auto& screen = in.at("screen");
        state.width = read<int>(screen.at(0), ctx);
        state.height = read<int>(screen.at(1), ctx);
        state.dpi = read<float>(screen.at(2), ctx);
        // The shift binds tighter than the comparison, so the limit is 65536: a width of 65536
        // passes and 65537 throws. Zero is accepted for the sides and for the dpi.
        if (state.width < 0 || state.width > 1 << 16 || state.height < 0 || state.height > 1 << 16 ||
            state.dpi < 0)
            throw LoadError("a bad screen");
        // Remembered for nextShownFrame, which uses this screen until a frame brings another one.
        screen_ = {state.width, state.height, state.dpi};

        for (const auto& [name, value] : header.at("globals").items()) {
            // Splits at the first dot, so "CarMover.curSpeed" looks up the type CarMover and its
            // static field curSpeed. A name without a dot gives a null type and ends in the same
            // error as an unknown field.
            const size_t dot = name.find('.');
            const TypeInfo* type =
                dot == std::string::npos ? nullptr : TypeRegistry::instance().find(name.substr(0, dot));
            const FieldInfo* field = type ? type->findStatic(name.substr(dot + 1)) : nullptr;
            if (!field) throw LoadError("no class-wide field " + name + " in this game");
            // A field on the keep-live list stays as the viewer has it even if the file holds a
            // value for it. It must still exist, as the lookup above comes first.
            if (keptLive(name)) continue;
            LoadPath where(ctx, name);
            field->load(nullptr, value, ctx);
        }
        // The game's own restoreState runs last, so it sees the clock, the input and the
        // class-wide fields already put back.
        world_.restoreClock(clock);
        world_.input().restore(state);
        world_.input().actions().restore(actions);
        if (config_.restoreState) config_.restoreState(world_, header.at("game"));
    } catch (const nlohmann::json::exception& e) {
        // JSON errors, such as a missing key, leave as the same LoadError type as failed checks,
        // so a caller has one type to catch. Throwing from this handler does not enter the one
        // below it, so the message is not wrapped twice.
        throw LoadError(std::string("replay: its start does not fit this game (") + e.what() + ")");
    } catch (const LoadError& e) {
        throw LoadError(std::string("replay: its start does not fit this game (") + e.what() + ")");
    }
}

// A fingerprint of where the race ended: every class-wide field but the viewer's own, and the clocks.
uint64_t ReplaySession::endState() const {
    std::string text;
    // The text depends on the order of types and fields in the registry, so two runs can only be
    // compared when both register them in the same order. Fields kept live are left out because a
    // viewer may have other settings than the player had.
    for (const auto& type : TypeRegistry::instance().all())
        for (const FieldInfo& f : type->statics)
            if (const std::string name = type->name + "." + f.name; !keptLive(name))
                text += name + "=" + f.dump(nullptr).dump() + ";";
    const Time& t = world_.time();
    text += fmt::format("t={};rt={};frame={}", t.time, t.realTime, t.frameCount);
    uint64_t h = 14695981039346656037ull;
    // This is 64-bit FNV-1a: each byte is XORed in before the multiplication, which wraps modulo
    // 2^64. Changing the order or a constant would make the end states in existing files mismatch.
    for (unsigned char ch : text) h = (h ^ ch) * 1099511628211ull;
    return h ? h : 1;  // 0 means unknown
}

// Recording --------------------------------------------------------------------------------------------

void ReplaySession::sceneBuilding(World&, const std::string& name) {
    // The armed case comes first because this is the moment the recorded state must go in: the
    // header was also taken just before the scene was built. showing_ is set before the restore,
    // so it stays set if the restore throws, until endShowing clears it.
    if (armed_) {
        armed_ = false;
        showing_ = true;
        restoreStartState(shown_->header);
        return;
    }
    if (showing_) {
        // A shown race leaves its scene only in its last frame, as it did when it was recorded.
        shownEnd_ = endState();
        return;
    }
    // The old race is closed before anything of the new one is noted, since its score and end
    // state are read from the live game.
    if (recording_) finishRecording();
    onScreen_ = false;  // the race recorded last is no longer the one on screen
    // With no version, no isRace callback or a scene that is not a race, nothing is recorded. The
    // tests run in this order, so an empty callback is never called.
    if (config_.version.empty() || !config_.isRace || !config_.isRace(name)) return;

    nlohmann::json header = startState();
    header["version"] = config_.version;
    header["scene"] = name;
    header["seed"] = runSeed_;
    const std::time_t now = std::time(nullptr);
    std::tm local{};
    localtime_r(&now, &local);
    char when[32];
    std::strftime(when, sizeof when, "%Y-%m-%d %H:%M:%S", &local);
    header["recorded"] = when;
    // The header is encoded once, here; finishRecording later writes these bytes unchanged and
    // parses them back for the copy in memory.
    start_ = encodeReplayStart(header);
    frames_.reset(config_.maxBytes);
    std::error_code ec;
    std::filesystem::create_directories(folder_, ec);  // a crash writes here too
    file_ = newFileName();
    recording_ = true;
    overflowed_ = false;
}

// Stores the step, the queued input events and the screen. The first frame that does not fit sets
// overflowed_, which makes later calls return at once, so the warning appears once per race. With
// the default of 2u << 20 bytes the shift by 20 prints 2 MB.
void ReplaySession::recordFrame(double step) {
    if (!recording_ || overflowed_) return;
    const Input& in = world_.input();
    if (frames_.add(step, in.queued(), {in.screenWidth(), in.screenHeight(), in.dpi()})) return;
    overflowed_ = true;
    logWarning("replay: this race is longer than a replay keeps ({} MB of frames); it will not be kept",
               config_.maxBytes >> 20);
}

// Does nothing when no race is being recorded, so it may be called again. The score and the end
// state are taken at the time of the call, which must therefore come before the game moves on.
void ReplaySession::finishRecording() {
    if (!recording_) return;
    recording_ = false;
    // A race that ran over is dropped whole: no file is written, and onScreen_ stays false, so an
    // older lastRecorded_ is not offered as the race on screen.
    if (overflowed_) {
        overflowed_ = false;
        file_.clear();
        return;
    }
    auto replay = std::make_unique<Replay>();
    // The JSON text begins after the first 12 bytes of start_. This offset must stay in step with
    // what encodeReplayStart writes.
    replay->header = nlohmann::json::parse(start_.begin() + 12, start_.end());
    replay->frames = frames_.bytes();
    replay->trailer.frames = frames_.frames();
    replay->trailer.frameBytes = frames_.bytes().size();
    replay->trailer.score = config_.score ? config_.score() : 0;
    replay->trailer.endState = endState();
    std::string error;
    if (writeReplay(file_, start_, replay->frames, replay->trailer, error)) {
        logInfo("replay: the race is kept as {}", file_.string());
        lastFile_ = file_;
        keepFiles(file_, replay->trailer.score);
    } else {
        logError("replay: {}", error);
    }
    // Kept even when writing the file failed, so the race can still be watched from memory.
    lastRecorded_ = std::move(replay);
    onScreen_ = true;
    file_.clear();
}

// Names the file by local time and a two-digit counter, taking the first number from 01 whose file
// does not exist. Two races begun within one second thus get -01 and -02. The zero padding
// matters, as keepFiles relies on names sorting in order. Number 99 is also the fallback when
// every number is taken.
std::filesystem::path ReplaySession::newFileName() const {
    const std::time_t now = std::time(nullptr);
    std::tm local{};
    localtime_r(&now, &local);
    char stamp[32];
    std::strftime(stamp, sizeof stamp, "%Y%m%d-%H%M%S", &local);
    std::error_code ec;
    for (int n = 1; n < 100; ++n) {
        auto file = folder_ / fmt::format("race-{}-{:02}.replay", stamp, n);
        if (!std::filesystem::exists(file, ec)) return file;
    }
    return folder_ / fmt::format("race-{}-99.replay", stamp);
}

// Deletes the oldest race files, then decides whether the new race replaces the best one. The
// error code overloads keep a failing file operation from throwing.
void ReplaySession::keepFiles(const std::filesystem::path& written, double score) {
    std::error_code ec;
    std::vector<std::filesystem::path> races;
    // Names are collected before anything is removed, so the folder does not change while it is
    // being read. The prefix test leaves best.replay out of the count and of the deletion.
    for (const auto& entry : std::filesystem::directory_iterator(folder_, ec)) {
        const std::string name = entry.path().filename().string();
        if (name.starts_with("race-") && name.ends_with(".replay")) races.push_back(entry.path());
    }
    std::sort(races.begin(), races.end());  // the names sort by time
    // The sum on the left avoids an unsigned subtraction that would wrap when there are fewer
    // files than keepLast. With 7 races and keepLast 5, i = 0 and 1 are removed; with 3 races,
    // none.
    for (size_t i = 0; i + config_.keepLast < races.size(); ++i) std::filesystem::remove(races[i], ec);

    // The best race so far; one this version cannot show (or none) gives way to any race.
    const auto best = folder_ / "best.replay";
    std::string error;
    const auto kept = readReplay(best, config_.version, error);
    // On equal scores the older race stays the best. A kept file that was cut short loses its
    // place whatever its score.
    if (kept && !kept->cutShort() && kept->trailer.score >= score) return;
    std::filesystem::copy_file(written, best, std::filesystem::copy_options::overwrite_existing, ec);
    if (ec) logError("replay: cannot keep {} as the best race: {}", written.string(), ec.message());
}

// Showing ----------------------------------------------------------------------------------------------

void ReplaySession::beginShowing(const Replay& replay) {
    // Works on its own copy, so the caller's replay, for instance lastRecorded(), need not outlive
    // the showing. The reader is then made from the copy's frames.
    shown_ = std::make_unique<Replay>(replay);
    reader_ = std::make_unique<ReplayFrameReader>(shown_->frames);
    shownEnd_.reset();
    armed_ = true;
    watchRequested_ = false;
    Device::setShowingReplay(true);
    // What the shown race saves goes to a copy of the player's store, dropped when it ends.
    if (PreferenceStore* store = PreferenceStore::current(); store && !scratchStore_) {
        // Reached only while no scratch store exists. When a replay is armed again before the last
        // one ended, the current store is already the scratch copy, and taking it for the player's
        // would lose the real one.
        playerStore_ = store;
        scratchStore_ = PreferenceStore::scratchCopy(*store);
        PreferenceStore::setCurrent(scratchStore_.get());
        if (config_.storeReplaced) config_.storeReplaced();
    }
}

// Any result other than a frame ends the showing, so the caller sees false for the end of the data
// and for whatever else the reader reports. It also returns false until sceneBuilding has put the
// start state back.
bool ReplaySession::nextShownFrame(double& step) {
    if (!showing_ || !reader_) return false;
    std::optional<ReplayScreen> screen;
    if (reader_->next(step, events_, screen) != ReplayFrameReader::Result::Frame) return false;
    // A frame carries a screen only sometimes; without one the last screen stays in force,
    // beginning with the one from the header. It is set again on every frame, so the input reports
    // the recorded size.
    if (screen) screen_ = *screen;
    Input& in = world_.input();
    in.setScreen(screen_.width, screen_.height, screen_.dpi);
    for (const InputEvent& e : events_) in.push(e);
    return true;
}

bool ReplaySession::endShowing(std::string& error) {
    bool same = true;
    // An end state of 0 in the trailer means unknown, and the race then counts as the same. If the
    // shown race left its scene, the hash noted in sceneBuilding is used; otherwise it is computed
    // now. This must precede storeReplaced below, which may change class-wide fields.
    if (shown_ && shown_->trailer.endState != 0) {
        const uint64_t now = shownEnd_ ? *shownEnd_ : endState();
        same = now == shown_->trailer.endState;
        if (!same) error = "the race went differently from its recording (another end state)";
    }
    showing_ = false;
    armed_ = false;
    shown_.reset();
    reader_.reset();
    Device::setShowingReplay(false);
    if (playerStore_) {
        // The player's store becomes current before the scratch copy is destroyed, and the game is
        // told last, so what it reads again comes from the player's store.
        PreferenceStore::setCurrent(playerStore_);
        playerStore_ = nullptr;
        scratchStore_.reset();
        if (config_.storeReplaced) config_.storeReplaced();
    }
    return same;
}

}  // namespace eng
