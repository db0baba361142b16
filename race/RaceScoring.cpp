/*
 * Keeps the race's running score and speed and shows them. playWow() adds points and launches one
 * of four floating texts, which moveWow() then raises and fades frame by frame. clearWowOverlaps()
 * pushes colliding texts upwards and records the push in wowLift_, from which each moveWow()
 * extends its own target. fixedStep() follows the car's speed and refreshes the labels at
 * intervals, while speedUpManager() accelerates the car on a timer and starts the blinking notice.
 */
#include "race/RaceScoring.h"

#include <fmt/format.h>
#include <algorithm>
#include <cmath>

#include "car/CarMover.h"
#include "core/GameStateManager.h"
#include "engine/scene/World.h"
#include "engine/ui/UILabel.h"
#include "race/HUDObjects.h"

namespace {

// Rewrites a label only when its text changes; no allocation once the label has held a text this long.
void setText(eng::UILabel& label, std::string_view text) {
    if (label.text != text) label.text.assign(text.data(), text.size());
}

}  // namespace

void RaceScoring::resetRaceFigures() {
    score_ = 0;
    std::fill(std::begin(wowLift_), std::end(wowLift_), 0.0f);
    curWowTextNo = 0;
    canUpdateGUITextsTimer = 0;
    canUpdateGUITexts = false;
    // Parks texts left on screen from an earlier run.
    for (const auto& label : ui_.wowTexts)
        if (eng::UILabel* l = label.get()) wowFinished(l, l->gameObject());
}

void RaceScoring::playWow(float posX, float /*carSpeed*/) {
    const int points = GameStateManager::scoreMultiplier;
    const int i = selectEmptyWowText();
    eng::UILabel* label = ui_.wowTexts[static_cast<size_t>(i)].get();
    if (label) {
        char text[16];
        // Formats into a stack buffer, cutting off anything past its size, so that scoring does
        // not allocate a string for each text.
        const auto end = fmt::format_to_n(text, sizeof text, "+{}", points).out;
        animateWow(label, nullptr, label->gameObject(), posX * 5 + 60, WOW_START_Y,
                   std::string_view(text, static_cast<size_t>(end - text)), yellowColorWow);
    }
    // Outside the label test: the points count even when there is no text to show them.
    score_ += static_cast<float>(points);
}

int RaceScoring::selectEmptyWowText() {
    // Takes the labels in turn, 0, 1, 2, 3, then 0 again, without looking at whether one is still
    // rising. wowTexts must therefore hold at least four entries.
    const int i = curWowTextNo % 4;
    ++curWowTextNo;
    return i;
}

void RaceScoring::animateWow(eng::UILabel* wowLabel, eng::UIWidget* wowWidget, eng::GameObject& wowTransform,
                             float posX, float startPosY, std::string_view wowText,
                             const glm::vec4& newColor) {
    if (wowLabel) {
        setText(*wowLabel, wowText);
        wowLabel->color = newColor;
        wowLabel->alpha = 1;  // the fade works on alpha, so the colour's texture is not redrawn each frame
    } else if (wowWidget) {
        wowWidget->alpha = 1;
    }
    eng::Transform& t = wowTransform.transform();
    t.setLocalPosition({posX, startPosY, t.localPosition().z});
    host_.startSequence(moveWow(&wowTransform, wowWidget, wowLabel, WOW_RISE, WOW_SPEED));
    // A label that is not among the wowTexts, or none at all, gives -1 and stays out of the
    // overlap handling.
    if (const int i = wowIndex(wowLabel); i >= 0) clearWowOverlaps(i);
}

int RaceScoring::wowIndex(const eng::UILabel* label) const {
    for (size_t i = 0; i < ui_.wowTexts.size(); ++i)
        if (label && ui_.wowTexts[i].get() == label) return static_cast<int>(i);
    return -1;
}

void RaceScoring::clearWowOverlaps(int first) {
    struct Text {
        eng::UILabel* label;
        int index;
        float x, y, halfWidth, height;
    };
    // Room for four, so wowTexts must not hold more than that.
    Text texts[4];
    int count = 0;
    for (size_t i = 0; i < ui_.wowTexts.size(); ++i) {
        eng::UILabel* l = ui_.wowTexts[i].get();
        if (!l) continue;
        const glm::vec3 p = l->gameObject().transform().localPosition();
        // Parked texts are not on screen and must not push the others.
        if (p.x >= PARKED_X) continue;
        // The drawn size once drawn; headless, what the font size gives ("+10" is about 1.7 sizes wide).
        const glm::vec2 size =
            l->textSize().x > 0
                ? l->textSize()
                : glm::vec2(0.55f * l->fontSize * static_cast<float>(l->text.size()), l->fontSize);
        texts[count++] = {l, static_cast<int>(i), p.x, p.y, size.x * 0.5f, l->fontSize * WOW_GAP};
    }
    // From the lowest up, the text just started first among equals: each one clears those below it.
    std::sort(texts, texts + count,
              [first](const Text& a, const Text& b) { return a.y != b.y ? a.y < b.y : a.index == first; });
    // Texts before j already have their final height, so one pass is enough. With half widths of
    // 20 and x positions 30 apart, two texts overlap since 30 < 40; if they are at y 100 and 110
    // with height 30, the upper one moves to 130 and its lift grows by 20.
    for (int j = 1; j < count; ++j) {
        float y = texts[j].y;
        for (int i = 0; i < j; ++i)
            if (std::abs(texts[i].x - texts[j].x) < texts[i].halfWidth + texts[j].halfWidth)
                y = std::max(y, texts[i].y + std::max(texts[i].height, texts[j].height));
        if (y == texts[j].y) continue;
        // Accumulated, not overwritten, so a moveWow() that last saw an older value can work out
        // how far its text was pushed since.
        wowLift_[texts[j].index] += y - texts[j].y;
        texts[j].y = y;
        eng::Transform& t = texts[j].label->gameObject().transform();
        const glm::vec3 p = t.localPosition();
        t.setLocalPosition({p.x, y, p.z});
    }
}

eng::Sequence RaceScoring::moveWow(eng::Handle<eng::GameObject> wowTransform,
                                   eng::Handle<eng::UIWidget> curWowWidget,
                                   eng::Handle<eng::UILabel> curWowText, float amount, float speed) {
    eng::GameObject* o = wowTransform.get();
    if (!o) co_return;
    float target = o->transform().localPosition().y + amount;
    float remaining = amount;
    const int index = wowIndex(curWowText.get());
    float lift = index >= 0 ? wowLift_[index] : 0;
    for (;;) {
        // Resolved again on every pass, because the object may be destroyed while the sequence
        // waits for the next frame.
        o = wowTransform.get();
        if (!o) co_return;
        if (index >= 0 && wowLift_[index] != lift) {  // pushed up by a newer text: rise on from there
            // The push moved the text already; shifting the target equally keeps the distance
            // left. A lift going from 0 to 20 turns a target of 200 into 220. Without this the
            // text would stop rising early.
            target += wowLift_[index] - lift;
            lift = wowLift_[index];
        }
        if (remaining < 10) speed /= 1.02f;
        // Ends 2 units short of the target, so a text that keeps slowing down does not have to
        // creep the last stretch.
        if (remaining < 2) {
            wowFinished(curWowText.get(), *o);
            co_return;
        }
        const float dt = host_.world().time().deltaTime;
        eng::Transform& t = o->transform();
        glm::vec3 p = t.localPosition();
        p.y += speed * dt;
        t.setLocalPosition(p);
        remaining = target - p.y;
        if (eng::UILabel* l = curWowText.get())
            l->alpha -= 0.9f * dt;
        else if (eng::UIWidget* w = curWowWidget.get())
            w->alpha -= 0.9f * dt;
        // A text slowing near its end must not be caught by a faster one below it.
        if (index >= 0) clearWowOverlaps(index);
        co_await eng::nextFrame();
    }
}

void RaceScoring::wowFinished(eng::UILabel* /*curWowText*/, eng::GameObject& wowTransform) {
    eng::Transform& t = wowTransform.transform();
    const glm::vec3 p = t.localPosition();
    // Moved aside instead of deactivated. This exact x is what clearWowOverlaps() tests to tell a
    // parked text from a visible one.
    t.setLocalPosition({PARKED_X, p.y, p.z});
}

void RaceScoring::fixedStep(float dt) {
    canUpdateGUITextsTimer += dt;
    // True for a single step per refresh, as the timer restarts as soon as the limit is passed.
    canUpdateGUITexts = canUpdateGUITextsTimer > GUI_REFRESH;
    if (canUpdateGUITexts) canUpdateGUITextsTimer = 0;
    if (GameStateManager::carState == CarState::CRASHED)
        speed = std::max(0.0f, speed - std::max(CRASH_SPEED_FALL * speed, CRASH_SPEED_FALL_MIN) * dt);
    else if (CarMover* car = car_.get())
        speed = car->getSpeed();
    // The speed above is updated on every step; just the label work is held back.
    if (!canUpdateGUITexts) return;
    char text[24];
    if (eng::UILabel* label = ui_.scoreText.get()) {
        const auto end = fmt::format_to_n(text, sizeof text, "{:.0f}", score_).out;
        setText(*label, std::string_view(text, static_cast<size_t>(end - text)));
    }
    if (eng::UILabel* label = ui_.speedText.get()) {
        // No leading zero: below 0.5 the label is empty.
        const long rounded = std::lround(speed);
        if (rounded == 0) {
            setText(*label, {});
        } else {
            const auto end = fmt::format_to_n(text, sizeof text, "{}", rounded).out;
            setText(*label, std::string_view(text, static_cast<size_t>(end - text)));
        }
    }
}

eng::Sequence RaceScoring::speedUpManager() {
    co_await eng::waitSeconds(FIRST_SPEED_UP_WAIT);
    for (;;) {
        // The first speed-up comes after the initial wait plus one full interval.
        co_await eng::waitSeconds(SPEED_UP_INTERVAL);
        // Started as its own sequence, so the blinking does not delay the next speed-up.
        host_.startSequence(playSpeedUpText());
        if (CarMover* car = car_.get()) car->increaseSpeed(SPEED_UP_AMOUNT);
    }
}

eng::Sequence RaceScoring::playSpeedUpText() {
    const auto raceOver = [] { return GameStateManager::carState == CarState::CRASHED; };
    if (raceOver()) co_return;
    HUDObjects::show(ui_.speedUpText, true);
    float timer = 0;
    int inversions = 0;
    for (;;) {
        co_await eng::nextFrame();
        // Tested right after each wait, so a crash during the notice leads straight to the hide
        // below.
        if (raceOver()) break;
        timer += host_.world().time().deltaTime;
        if (timer > SPEED_UP_BLINK) {
            eng::GameObject* label = ui_.speedUpText.get();
            if (label) label->setActive(!label->activeSelf());
            timer = 0;
            // Counts switches, not full on-off cycles. The label begins visible, so an odd count
            // ends hidden and an even one visible; the final hide covers both.
            if (++inversions == SPEED_UP_BLINKS) break;
        }
    }
    HUDObjects::show(ui_.speedUpText, false);
}
