/*
 * Runs one sequence from start(): it blanks the view, waits for the promotion manager, then
 * fetches the main, exit and icon objects and puts them on screen. If the wait runs out, it shows
 * a status text and keeps waiting without a limit, so a late answer still fills the view. The
 * fetched objects stay in main_, exits_ and icon_, which the press handlers and the summary read;
 * before the fetch these are empty and a press does nothing.
 */
#include "services/CrossPromoCheck.h"

#include <nlohmann/json.hpp>

#include "engine/base/Log.h"
#include "engine/net/AppServices.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/TypeRegistry.h"
#include "services/CrossPromoManager.h"

ENG_COMPONENT(CrossPromoCheck) {
    t.field("mainPicture", &CrossPromoCheck::mainPicture);
    t.field("mainName", &CrossPromoCheck::mainName);
    t.field("exitPicture1", &CrossPromoCheck::exitPicture1);
    t.field("exitPicture2", &CrossPromoCheck::exitPicture2);
    t.field("exitName1", &CrossPromoCheck::exitName1);
    t.field("exitName2", &CrossPromoCheck::exitName2);
    t.field("iconPicture", &CrossPromoCheck::iconPicture);
    t.field("iconName", &CrossPromoCheck::iconName);
    t.field("status", &CrossPromoCheck::status);
    t.field("waitSeconds", &CrossPromoCheck::waitSeconds);
    t.operation("mainPressed", &CrossPromoCheck::mainPressed);
    t.operation("exit1Pressed", &CrossPromoCheck::exit1Pressed);
    t.operation("exit2Pressed", &CrossPromoCheck::exit2Pressed);
    t.operation("iconPressed", &CrossPromoCheck::iconPressed);
}

void CrossPromoCheck::start() {
    // Blanking all four places first keeps the scene's own pictures and names from showing as if
    // they were promotions.
    put(mainPicture.get(), mainName.get(), nullptr);
    put(exitPicture1.get(), exitName1.get(), nullptr);
    put(exitPicture2.get(), exitName2.get(), nullptr);
    put(iconPicture.get(), iconName.get(), nullptr);
    if (eng::UILabel* s = status.get()) s->text = "Asking the promotion service...";
    startSequence(show());
}

eng::Sequence CrossPromoCheck::show() {
    CrossPromoManager::Instance(world());  // found in the scene, or made here
    const double until = time().realTime + waitSeconds;
    // Either condition ends the wait, so readiness has to be tested again below. With waitSeconds
    // 4 and a start at real time 10, the wait ends at 14 at the latest.
    co_await eng::waitUntil(
        [this, until] { return CrossPromoManager::IsInitialized() || time().realTime >= until; });
    eng::AppServices* services = eng::AppServices::current();
    const std::string address = services ? services->settings().remoteConfigUrl : std::string();
    if (!CrossPromoManager::IsInitialized()) {
        // As the menu would after its wait: nothing to show. A late answer still shows below.
        shown_ = true;
        if (eng::UILabel* s = status.get())
            s->text = address.empty() ? "No promotion service: set VORLANA_REMOTE_CONFIG_URL (see the README)"
                                      : "No promotions from " + address + " yet (offline, or still loading)";
        co_await eng::waitUntil([] { return CrossPromoManager::IsInitialized(); });
    }
    // Asked for again after the waits rather than keeping a pointer across them.
    CrossPromoManager* manager = CrossPromoManager::Instance(world());
    shown_ = true;
    main_ = manager->GetMainCrossObject();
    exits_ = manager->GetExitCrossObjects();
    icon_ = manager->GetIconCrossObject();
    // The returned picture is dropped on purpose: put() reads it through GetTexture(), which does
    // not count, so this run records exactly one display.
    if (main_) main_->GetTextureAndIncreaseDisplayCount();  // a display, as the menu's dialog counts it
    put(mainPicture.get(), mainName.get(), main_);
    // The view has two exit places. Further exit objects stay in exits_ and appear in the log
    // count and the summary, but not on screen.
    put(exitPicture1.get(), exitName1.get(), exits_.size() > 0 ? exits_[0] : nullptr);
    put(exitPicture2.get(), exitName2.get(), exits_.size() > 1 ? exits_[1] : nullptr);
    put(iconPicture.get(), iconName.get(), icon_);
    if (eng::UILabel* s = status.get())
        s->text = "Promotions from " + address + (main_ ? "" : " - no main picture due now (delay or count)");
    eng::logInfo("Cross check: main {}, {} exit pictures, icon {}", main_ ? main_->adId : "none",
                 exits_.size(), icon_ ? icon_->name : "none");
}

// Fills one place, or empties it when cross is null. The picture and the name are handled
// separately, so the scene may leave out either.
void CrossPromoCheck::put(eng::UISprite* picture, eng::UILabel* name,
                          const std::shared_ptr<CrossObject>& cross) {
    if (picture) {
        picture->setTexture(cross ? cross->GetTexture() : eng::TextureHandle{});
        // Depends on the object and not on its texture: a promotion without a picture keeps its
        // place active.
        picture->gameObject().setActive(cross != nullptr);
    }
    if (name) name->text = cross ? cross->name : std::string();
}

void CrossPromoCheck::mainPressed() {
    if (!main_) return;
    // Going through the manager also sends the click event. When the manager holds no main link,
    // the link kept in main_ is opened without that event.
    if (CrossPromoManager* m = CrossPromoManager::Instance(world()); m && !m->GetMainCrossLink().empty())
        m->MainCrossClicked();
    else
        CrossPromoManager::OpenLink(main_->link);
}

void CrossPromoCheck::exit1Pressed() {
    if (!exits_.empty()) CrossPromoManager::OpenLink(exits_[0]->link);
}

void CrossPromoCheck::exit2Pressed() {
    if (exits_.size() > 1) CrossPromoManager::OpenLink(exits_[1]->link);
}

void CrossPromoCheck::iconPressed() {
    if (icon_) CrossPromoManager::OpenLink(icon_->link);
}

// "shown" also becomes true when the wait runs out, so read it together with "ready".
// "mainPicture" tells whether the main object has a texture, which "main" alone does not.
void CrossPromoCheck::summarize(nlohmann::json& summary) const {
    nlohmann::json exits = nlohmann::json::array();
    for (const auto& e : exits_) exits.push_back(e->name);
    summary["crossCheck"] = {{"shown", shown_},
                             {"ready", CrossPromoManager::IsInitialized()},
                             {"main", main_ ? main_->adId : ""},
                             {"mainPicture", main_ && main_->GetTexture()},
                             {"exits", exits},
                             {"icon", icon_ ? icon_->name : ""}};
}
