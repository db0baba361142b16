/*
 * Fills and fades a full-screen list that shows either the stored scores or the achievements,
 * depending on kind. awake() finds the model's objects by name and builds rows_, so it must have
 * run before open(), which writes the texts from the services' store. update() then drives the
 * fade in, and after closePressed() the fade out, at whose end the object is destroyed. The
 * contents are written once per open() and do not follow later changes in the store.
 */
#include "services/GameServicesScreen.h"

#include <fmt/format.h>

#include "engine/scene/LoadContext.h"
#include "engine/scene/ObjectSearch.h"
#include "engine/scene/TypeRegistry.h"
#include "engine/scene/World.h"
#include "engine/ui/UILabel.h"
#include "engine/ui/UIPanel.h"
#include "engine/ui/UISprite.h"
#include "frontend/LocalizeAtlas.h"
#include "services/DesktopGameServices.h"
#include "services/GPGSManager.h"

ENG_COMPONENT(GameServicesScreen) {
    t.field("kind", &GameServicesScreen::kind);
    t.field("fadeTime", &GameServicesScreen::fadeTime);
    t.computed("rowsShown", &GameServicesScreen::rowsShown);
    t.operation("closePressed", &GameServicesScreen::closePressed);
}

namespace {

const glm::vec4 kRowColour{0.11f, 0.2f, 0.34f, 0.92f};
const glm::vec4 kRowNewest{0.55f, 0.42f, 0.05f, 0.95f};  // the score just posted
const glm::vec4 kUnlockedIcon{1.0f, 0.77f, 0.0f, 1.0f};
const glm::vec4 kRowUnlocked{0.16f, 0.3f, 0.25f, 0.95f};

// Looks only below this screen's own root, so objects of the same name elsewhere in the scene are
// not picked up.
eng::GameObject* child(eng::Transform& root, const std::string& name) {
    return eng::findNamedInside(root, name);
}

// Passes a null object through as a null component, so callers have one result to check.
template <class T>
T* componentOf(eng::GameObject* o) {
    return o ? o->getComponent<T>() : nullptr;
}

// "2026-12-24T10:15:02" as the screens show it: "2026-12-24 10:15".
std::string shownDate(const std::string& stored) {
    // Sixteen characters keep the date, the separator and hours and minutes, cutting the seconds.
    // A shorter string, even an empty one, comes back whole, and the size test keeps index 10 in
    // range.
    std::string s = stored.substr(0, 16);
    if (s.size() > 10 && s[10] == 'T') s[10] = ' ';
    return s;
}

// A null label is skipped, which matters for player_ and summary_: awake() insists on their
// objects but not on a label component. The key is emptied along with setting the text, so the
// label is left with the literal text only.
void setText(eng::UILabel* label, std::string text) {
    if (!label) return;
    label->key.clear();
    label->text = std::move(text);
}

}  // namespace

void GameServicesScreen::awake() {
    eng::Transform& root = transform();
    // Turns a missing object into a LoadError naming both the screen and the object, so a wrong
    // model fails in awake() and not later through a null pointer.
    auto required = [&](const std::string& name) -> eng::GameObject& {
        eng::GameObject* o = child(root, name);
        if (!o)
            throw eng::LoadError(
                fmt::format("{}: the services screen has no \"{}\"", gameObject().name(), name));
        return *o;
    };
    panel_ = componentOf<eng::UIPanel>(&required("Services_Panel"));
    if (!panel_)
        throw eng::LoadError(fmt::format("{}: \"Services_Panel\" needs a UIPanel", gameObject().name()));
    // Invisible from the start, so nothing flashes up at full strength before update() raises the
    // alpha.
    panel_->alpha = 0;
    player_ = componentOf<eng::UILabel>(&required("Services_Player"));
    // kind has to hold its final value by now: it decides which objects are required and how many
    // rows are built.
    const bool board = kind == GameServicesScreenKind::Leaderboard;
    if (board)
        empty_ = &required("Services_Empty");
    else
        summary_ = componentOf<eng::UILabel>(&required("Services_Summary"));
    // The model must supply this many rows, numbered from 1. For the second leaderboard row the
    // loop asks for "Services_Row_2", then "Services_Row_2_Place", "Services_Row_2_Score" and
    // "Services_Row_2_Date".
    const size_t count = board ? LocalGameServicesStore::MAX_SCORES : GPGSManager::ACHIEVEMENT_SCORES.size();
    static const char* const kBoardCells[] = {"Place", "Score", "Date"};
    static const char* const kAchievementCells[] = {"Name", "Goal", "State"};
    for (size_t i = 0; i < count; ++i) {
        const std::string name = fmt::format("Services_Row_{}", i + 1);
        Row row;
        row.object = &required(name);
        // The background sprite is optional; both fill methods test it before colouring.
        row.back = row.object->getComponent<eng::UISprite>();
        for (size_t c = 0; c < 3; ++c) {
            const std::string cell = name + "_" + (board ? kBoardCells[c] : kAchievementCells[c]);
            row.text[c] = componentOf<eng::UILabel>(&required(cell));
            if (!row.text[c])
                throw eng::LoadError(fmt::format("{}: \"{}\" needs a label", gameObject().name(), cell));
        }
        if (!board) {
            row.trophy = &required(name + "_Trophy");
            row.lock = &required(name + "_Lock");
        }
        rows_.push_back(row);
    }
}

void GameServicesScreen::open(DesktopGameServices& services) {
    services_ = &services;
    shown_ = 0;
    setText(player_, LocalizeAtlas::getLabel("label_signed_in_as", {services.playerName()}));
    if (kind == GameServicesScreenKind::Leaderboard)
        fillLeaderboard();
    else
        fillAchievements();
}

void GameServicesScreen::fillLeaderboard() {
    const auto& scores = services_->store().scores();
    // With 3 stored scores, rows 1 to 3 are filled and the rest are switched off, so unused rows
    // keep no visible placeholder text.
    rowsShown_ = static_cast<int>(std::min(scores.size(), rows_.size()));
    for (size_t i = 0; i < rows_.size(); ++i) {
        Row& row = rows_[i];
        const bool used = i < scores.size();
        row.object->setActive(used);
        if (!used) continue;
        setText(row.text[0], fmt::format("{}", i + 1));
        setText(row.text[1], fmt::format("{}", scores[i].score));
        setText(row.text[2], shownDate(scores[i].date));
        // lastRank() is compared with i + 1, so it counts from 1: a rank of 1 marks the row at
        // index 0. The other rows are set back to the plain colour.
        if (row.back) row.back->color = services_->lastRank() == i + 1 ? kRowNewest : kRowColour;
    }
    empty_->setActive(scores.empty());
}

void GameServicesScreen::fillAchievements() {
    const auto& achievements = services_->store().achievements();
    int unlocked = 0;
    // Locked achievements are listed too, so the count is the full number of rows.
    rowsShown_ = static_cast<int>(rows_.size());
    for (size_t i = 0; i < rows_.size(); ++i) {
        Row& row = rows_[i];
        // Row, stored achievement, score threshold and label number all share the index i.
        // Changing the order of one list means changing the others, or a row would show another
        // achievement's goal.
        const LocalGameServicesStore::Achievement& a = achievements[i];
        unlocked += a.unlocked ? 1 : 0;
        setText(row.text[0], LocalizeAtlas::getLabel(fmt::format("label_achievement_{}", i + 1)));
        setText(row.text[1],
                LocalizeAtlas::getLabel("label_achievement_goal",
                                        {fmt::format("{}", GPGSManager::ACHIEVEMENT_SCORES[i])}));
        setText(row.text[2], a.unlocked
                                 ? LocalizeAtlas::getLabel("label_achievement_unlocked", {shownDate(a.date)})
                                 : LocalizeAtlas::getLabel("label_locked"));
        row.trophy->setActive(a.unlocked);
        row.lock->setActive(!a.unlocked);
        if (row.back) row.back->color = a.unlocked ? kRowUnlocked : kRowColour;
        if (row.text[2]) row.text[2]->color = a.unlocked ? kUnlockedIcon : glm::vec4(0.7f, 0.75f, 0.82f, 1);
    }
    setText(summary_,
            LocalizeAtlas::getLabel("label_achievements_progress",
                                    {fmt::format("{}", unlocked), fmt::format("{}", rows_.size())}));
}

void GameServicesScreen::closePressed() {
    // A second press during the fade is ignored; otherwise it would restart the timer and delay
    // the removal.
    if (closing_) return;
    closing_ = true;
    closingFor_ = 0;
}

void GameServicesScreen::update() {
    // Unscaled time keeps the fade running at its normal speed when the game's time scale is
    // changed or zero.
    const float dt = time().unscaledDeltaTime;
    if (closing_) {
        closingFor_ += dt;
        // With fadeTime 0.2 and 0.05 s elapsed the alpha is 0.75. A fadeTime of zero skips the
        // division and the screen is destroyed in this same update.
        panel_->alpha = fadeTime > 0 ? std::max(0.0f, 1 - closingFor_ / fadeTime) : 0.0f;
        if (closingFor_ >= fadeTime) world().destroy(gameObject());
        return;
    }
    shown_ += dt;
    panel_->alpha = fadeTime > 0 ? std::min(1.0f, shown_ / fadeTime) : 1.0f;
}
