/*
 * Signs the local player in through a worker and, while signed in, passes scores and finished
 * achievements to the local store. The worker looks up the profile name, and the answer publishes
 * it before the signed-in flag and the caller's callback. The two show methods share openScreen,
 * which keeps a handle to the latest screen; the back key, signing out and the next opening all
 * close it through that handle. tick must be called regularly for sign-ins to be answered.
 */
#include "services/DesktopGameServices.h"

#include <pwd.h>
#include <unistd.h>

#include <cstdlib>
#include <memory>

#include "engine/core/Log.h"
#include "engine/scene/World.h"
#include "save/DateConversion.h"
#include "services/GameServicesScreen.h"

namespace {

// Printable, at most 40 characters: the name is drawn on the services' screens.
std::string displayName(std::string_view raw) {
    std::string out;
    for (char c : raw) {
        // The cast matters where char is signed: the bytes of an accented letter would be
        // negative, compare below 0x20 and be dropped as control characters.
        if (static_cast<unsigned char>(c) < 0x20 || c == 0x7f) continue;
        out += c;
        if (out.size() >= 40) break;
    }
    // Do not leave half of a multi-byte character at the end.
    while (!out.empty() && (static_cast<unsigned char>(out.back()) & 0xc0) == 0x80) out.pop_back();
    if (!out.empty() && (static_cast<unsigned char>(out.back()) & 0x80)) out.pop_back();
    while (!out.empty() && out.back() == ' ') out.pop_back();
    return out;
}

}  // namespace

DesktopGameServices::DesktopGameServices(eng::World& world, std::filesystem::path folder,
                                         std::string leaderboardId,
                                         const std::array<std::string, 5>& achievementIds, bool offline)
    : world_(world),
      leaderboardId_(std::move(leaderboardId)),
      offline_(offline),
      store_(std::move(folder), achievementIds) {}

DesktopGameServices::~DesktopGameServices() {
    // An open screen keeps a reference to these services from open, so it is detached before they
    // go.
    if (GameServicesScreen* s = screen_.get()) s->detach();
}

std::string DesktopGameServices::localProfileName() {
    std::string name;
    // sysconf gives -1 when the system names no limit; 16384 bytes are used then.
    long size = ::sysconf(_SC_GETPW_R_SIZE_MAX);
    std::string buffer(static_cast<size_t>(size > 0 ? size : 16384), '\0');
    struct passwd entry {};
    struct passwd* found = nullptr;
    // This runs on the worker, so it uses the re-entrant lookup, which writes into the local
    // buffer rather than storage shared between threads. A result of 0 with a null found means
    // there is no such account, and the USER variable is tried next.
    if (::getpwuid_r(::getuid(), &entry, buffer.data(), buffer.size(), &found) == 0 && found) {
        std::string_view gecos = found->pw_gecos ? found->pw_gecos : "";
        // The field may hold more parts after commas: "Full Name,Room 4" gives "Full Name".
        // Without a comma, find returns npos and substr keeps the whole text.
        name = displayName(gecos.substr(0, gecos.find(',')));
        if (name.empty()) name = displayName(found->pw_name ? found->pw_name : "");
    }
    if (name.empty())
        if (const char* user = std::getenv("USER")) name = displayName(user);
    return name.empty() ? std::string("Player") : name;
}

void DesktopGameServices::setDefaultLeaderboard(std::string_view leaderboardId) {
    // A mismatch is only logged and the kept identifier stays, so reportScore will refuse scores
    // sent to the other one.
    if (leaderboardId != leaderboardId_)
        eng::logWarning(
            "Game services (desktop): the game asks for leaderboard \"{}\", the services keep \"{}\"",
            leaderboardId, leaderboardId_);
}

void DesktopGameServices::signIn(std::function<void(bool success)> done) {
    auto name = std::make_shared<std::string>();
    // The setting is taken when sign-in is asked for; setOffline affects later requests, not one
    // already waiting.
    const bool offline = offline_;
    auto work = [name, offline] {
        if (!offline) *name = localProfileName();
    };
    // The answer runs on the worker while the game thread waits for it in tick(), so what it writes is
    // read there only afterwards.
    auto answer = [this, name, offline, log = debugLog_, done = std::move(done)] {
        if (!offline) {
            // The name is written before the atomic flag, so code that sees signedIn_ true also
            // sees the name.
            playerName_ = *name;
            signedIn_ = true;
        }
        if (log)
            eng::logInfo("Game services (desktop): sign-in {}",
                         offline ? "failed: the services are offline" : "as " + *name);
        // Called last, so the callback already finds isSignedIn up to date.
        if (done) done(!offline);
    };
    worker_.post(world_.time().realTime + SIGN_IN_SECONDS, std::move(work), std::move(answer));
}

void DesktopGameServices::signOut() {
    signedIn_ = false;
    if (GameServicesScreen* s = screen_.get()) s->closePressed();
}

void DesktopGameServices::reportScore(int64_t score, std::string_view leaderboardId) {
    // A score reported while signed out is dropped, not kept for a later sign-in, and lastRank_
    // keeps its earlier value.
    if (!signedIn_) return;
    if (leaderboardId != leaderboardId_) {
        eng::logWarning("Game services (desktop): no leaderboard \"{}\"; score {} not posted", leaderboardId,
                        score);
        return;
    }
    lastRank_ = store_.postScore(score, DateTime::nowLocal());
    if (debugLog_) eng::logInfo("Game services (desktop): score {} posted, place {}", score, lastRank_);
}

void DesktopGameServices::reportProgress(std::string_view achievementId, double percent) {
    // Partial progress is not stored: 99.9 is ignored, 100 unlocks.
    if (!signedIn_ || percent < 100.0) return;
    if (store_.unlock(achievementId, DateTime::nowLocal()) && debugLog_)
        eng::logInfo("Game services (desktop): achievement {} unlocked", achievementId);
}

void DesktopGameServices::showLeaderboardUI() {
    openScreen(LEADERBOARD_MODEL);
}

void DesktopGameServices::showAchievementsUI() {
    openScreen(ACHIEVEMENTS_MODEL);
}

void DesktopGameServices::openScreen(const char* model) {
    // The earlier screen is told to close before the handle moves to the new one, because after
    // that nothing here could reach it.
    if (GameServicesScreen* open = screen_.get()) open->closePressed();
    eng::GameObject& object = world_.instantiate(model);
    object.setPersistent(true);  // the services' screens are their own, over whatever scene is up
    GameServicesScreen* s = object.getComponent<GameServicesScreen>();
    if (!s) {
        world_.destroy(object);
        eng::logError("Game services (desktop): {} has no GameServicesScreen", model);
        return;
    }
    // The handle is set before open, so screen() can already find the new screen while it opens.
    screen_ = s;
    s->open(*this);
}

void DesktopGameServices::tick(double realNow) {
    worker_.tick(realNow);
}

bool DesktopGameServices::takeBackKey() {
    GameServicesScreen* s = screen_.get();
    // A screen already closing leaves the key alone, so a second press can go to what lies beneath
    // it.
    if (!s || s->closing()) return false;
    s->closePressed();
    return true;
}

GameServicesScreen* DesktopGameServices::screen() const {
    GameServicesScreen* s = screen_.get();
    return s && !s->closing() ? s : nullptr;
}
