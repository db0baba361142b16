/*
 * Plays a scripted advert by computing the whole picture from the seconds elapsed. awake finds the
 * model's parts, ducks the sound and poses the first frame; update then advances the clock,
 * latches `finished`, reveals the close button and calls animate. Closing restores sound and world
 * drawing before it reports the result to the network, and onDestroy does the same restoring for a
 * player removed without a close. Apart from the countdown and the close button, the animation
 * times are fixed numbers that do not follow `duration`.
 */
#include "services/RewardedVideoPlayer.h"

#include <fmt/format.h>

#include <cmath>

#include "engine/graphics/GraphicsSystem.h"
#include "engine/scene/LoadContext.h"
#include "engine/scene/ObjectSearch.h"
#include "engine/scene/TypeRegistry.h"
#include "engine/scene/World.h"
#include "engine/sound/AudioSystem.h"
#include "engine/ui/UILabel.h"
#include "engine/ui/UIPanel.h"
#include "engine/ui/UISprite.h"
#include "services/DesktopAdNetwork.h"

ENG_COMPONENT(RewardedVideoPlayer) {
    t.field("duration", &RewardedVideoPlayer::duration);
    t.field("closableAfter", &RewardedVideoPlayer::closableAfter);
    t.field("duckVolume", &RewardedVideoPlayer::duckVolume);
    t.state("elapsed", &RewardedVideoPlayer::elapsed);
    t.state("finished", &RewardedVideoPlayer::finished);
    t.operation("closePressed", &RewardedVideoPlayer::closePressed);
}

namespace {

constexpr float kPi = 3.14159265f;
// UI units: width of one tile of the scrolling layers. Two side by side, moving left and wrapping
// round, cover any screen up to 1840 units wide (2.4 : 1).
constexpr float kTile = 1840;

float clamp01(float x) {
    return x < 0 ? 0 : x > 1 ? 1 : x;
}
float smooth(float x) {
    x = clamp01(x);
    return x * x * (3 - 2 * x);
}
// Overshoots a little before it settles at 1: the title's pop.
float backOut(float x) {
    x = clamp01(x);
    // Sets the overshoot: with 1.9 the curve peaks near 1.12 at x = 0.56, then falls back to 1.
    const float c = 1.9f;
    const float y = x - 1;
    return 1 + (c + 1) * y * y * y + c * y * y;
}
// The centre of tile i (0 or 1) of a layer scrolling left at `speed` UI units a second.
float tileX(int i, float speed, float t) {
    // At speed 230 and t = 10 the layer has moved 2300, which wraps to 460: tile 0 is at -460 and
    // tile 1 at 1380, still one tile apart.
    return static_cast<float>(i) * kTile - std::fmod(speed * t, kTile);
}
void place(eng::GameObject& o, float x, float y) {
    glm::vec3 p = o.transform().localPosition();
    p.x = x;
    p.y = y;
    o.transform().setLocalPosition(p);
}
void setX(eng::GameObject& o, float x) {
    glm::vec3 p = o.transform().localPosition();
    p.x = x;
    o.transform().setLocalPosition(p);
}

}  // namespace

// Returns a reference and throws when the object or its component is missing, so a faulty model
// fails in awake and the later code needs no null checks. The message tells the two cases apart.
template <class T>
T& RewardedVideoPlayer::part(const char* name) {
    eng::GameObject* o = eng::findNamedInside(transform(), name);
    T* found = nullptr;
    if constexpr (std::is_same_v<T, eng::GameObject>)
        found = o;
    else if (o)
        found = o->getComponent<T>();
    if (!found)
        throw eng::LoadError(fmt::format("{}: the rewarded video has no \"{}\"{}", gameObject().name(), name,
                                         o ? " with the component it needs" : ""));
    return *found;
}

void RewardedVideoPlayer::awake() {
    boat_ = &part("Video_Boat");
    rival_ = &part("Video_Rival");
    title_ = &part("Video_Title");
    titleWidget_ = &part<eng::UIWidget>("Video_Title");
    sun_ = &part("Video_Sun");
    tagline_ = &part<eng::UIWidget>("Video_Tagline");
    for (int i = 0; i < 2; ++i) {
        const char* ab = i == 0 ? "A" : "B";
        skyline_[i] = &part(fmt::format("Video_Skyline_{}", ab).c_str());
        farWaves_[i] = &part(fmt::format("Video_Waves_Far_{}", ab).c_str());
        nearWaves_[i] = &part(fmt::format("Video_Waves_Near_{}", ab).c_str());
    }
    for (int i = 0; i < 3; ++i) buoys_[i] = &part(fmt::format("Video_Buoy_{}", i + 1).c_str());
    for (int i = 0; i < kSpray; ++i)
        spray_[i] = &part<eng::UIWidget>(fmt::format("Video_Spray_{}", i + 1).c_str());
    endCard_ = &part<eng::UIPanel>("Video_End_Card");
    endIcon_ = &part("Video_End_Icon");
    timer_ = &part("Video_Timer");
    timerBar_ = &part<eng::UISprite>("Video_Timer_Bar");
    timerLabel_ = &part<eng::UILabel>("Video_Timer_Label");
    timerDone_ = &part("Video_Reward_Done");
    closeButton_ = &part("Button_Video_Close");
    closeWidget_ = &part<eng::UIWidget>("Button_Video_Close");
    closeButton_->setActive(false);
    timerDone_->setActive(false);
    // Sound and world drawing are changed only after every part was found, so a lookup that throws
    // leaves both alone.
    eng::AudioSystem::activeBackend().setDuck(duckVolume);
    coverWorld(true);
    animate(0);
}

void RewardedVideoPlayer::update() {
    if (closed_) return;
    elapsed += time().unscaledDeltaTime;
    // `finished` is latched here and later handed to the network, so it decides whether closing
    // pays out.
    if (!finished && elapsed >= duration) finished = true;
    if (closable() && !closeButton_->activeSelf()) closeButton_->setActive(true);
    animate(elapsed);
}

void RewardedVideoPlayer::closePressed() {
    if (closed_ || !closable()) return;
    // Set before anything else, so a second press cannot report the close twice.
    closed_ = true;
    eng::AudioSystem::activeBackend().setDuck(1);
    coverWorld(false);
    if (DesktopAdNetwork* n = network_) {
        // Cleared before the call, so that onDestroy finds no network and does not also report
        // playerGone.
        network_ = nullptr;
        n->videoClosed(finished);
    } else {
        world().destroy(gameObject());
    }
}

void RewardedVideoPlayer::onDestroy() {
    // After a normal close these two calls just repeat the same settings.
    eng::AudioSystem::activeBackend().setDuck(1);
    coverWorld(false);
    if (DesktopAdNetwork* n = network_) n->playerGone();
    network_ = nullptr;
}

// The video fills the screen with opaque layers: the world under it need not be drawn meanwhile.
void RewardedVideoPlayer::coverWorld(bool covered) {
    if (eng::GraphicsSystem* g = eng::GraphicsSystem::current()) g->setWorldCovered(covered);
}

void RewardedVideoPlayer::animate(float t) {
    // The harbour scrolls by in three layers; the near waves pass over the boats' hulls.
    for (int i = 0; i < 2; ++i) {
        // The speeds 24, 90 and 230 make nearer layers pass faster, which gives the scene depth.
        setX(*skyline_[i], tileX(i, 24, t));
        setX(*farWaves_[i], tileX(i, 90, t));
        setX(*nearWaves_[i], tileX(i, 230, t));
    }
    const float sunPulse = 1 + 0.04f * std::sin(2 * kPi * 0.5f * t);
    sun_->transform().setLocalScale({sunPulse, sunPulse, 1});
    for (int i = 0; i < 3; ++i) {
        // Three buoys 620 apart repeat every 1860 units. fmod keeps the sign, so negative results
        // are shifted up: at t = 3 the first buoy has -200, becomes 1660 and is placed at 730.
        const float x = std::fmod(700 + i * 620 - 300 * t, 1860.0f);
        place(*buoys_[i], (x < 0 ? x + 1860 : x) - 930, -150 + 5 * std::sin(2 * kPi * 1.1f * t + i * 1.7f));
    }

    // The rival holds its line; the player's boat comes from behind and takes it at about 2.8 s.
    const float bob = std::sin(2 * kPi * 1.6f * t);
    // Runs from -760 to 420 in 4.4 s and then stays, while the rival moves on at a steady 90 units
    // a second.
    const float boatX = -760 + 1180 * smooth(t / 4.4f);
    place(*boat_, boatX, -214 + 7 * bob);
    boat_->transform().setLocalEulerAngles({0, 0, 3.5f * std::sin(2 * kPi * 1.6f * t + 0.7f)});
    place(*rival_, -240 + 90 * t, -168 + 5 * std::sin(2 * kPi * 1.3f * t + 1));
    for (int i = 0; i < kSpray; ++i) {
        const float life = 0.5f;
        // The dots share a 0.5 s life, staggered by 0.0625 s, so the spray never starts all at
        // once. At t = 1 the third dot has age 0.125 and sits 150.5 units behind boatX.
        const float age = std::fmod(t + i * life / kSpray, life);
        eng::UIWidget& dot = *spray_[i];
        place(dot.gameObject(), boatX - 118 - 260 * age, -226 + 7 * bob + 90 * age - 260 * age * age);
        const float s = 0.5f + 1.6f * age;
        dot.gameObject().transform().setLocalScale({s, s, 1});
        // Hidden for the first 0.2 s; afterwards each dot fades to nothing by the end of its life,
        // which hides its jump back to the boat.
        dot.alpha = t < 0.2f ? 0 : 0.85f * (1 - age / life);
    }

    // The end card: the game's icon, name and store line over a darkened harbour; the title gives way.
    endCard_->alpha = smooth((t - 4.3f) / 0.4f);
    // The scale is 0 until 0.25 s and settles at 1 by 0.65 s.
    const float pop = backOut((t - 0.25f) / 0.4f);
    title_->transform().setLocalScale({pop, pop, 1});
    // Reads the card's alpha set above, so the two cross-fade between 4.3 and 4.7 s.
    titleWidget_->alpha = 1 - endCard_->alpha;
    tagline_->alpha = smooth((t - 0.8f) / 0.4f);
    const float icon = 0.6f + 0.4f * backOut((t - 4.45f) / 0.45f);
    endIcon_->transform().setLocalScale({icon, icon, 1});

    // The countdown to the reward, then "reward earned".
    const float left = duration - t;
    // The clamp keeps the bar empty once `left` turns negative, as the video runs on until it is
    // closed.
    timerBar_->fillAmount = clamp01(left / duration);
    // Rounding up shows 6 at 5.2 s left and reaches 0 only when the time is up, in step with
    // `finished`.
    const int seconds = left > 0 ? static_cast<int>(std::ceil(left)) : 0;
    // shownSeconds_ starts at -1, so the first frame writes the label; later the text changes only
    // with the number.
    if (seconds != shownSeconds_) {
        shownSeconds_ = seconds;
        timerLabel_->text = fmt::format("{}", seconds);
        if (seconds == 0) {
            timer_->setActive(false);
            timerDone_->setActive(true);
        }
    }
    // The fade begins at the moment update activates the button and takes 0.3 s.
    closeWidget_->alpha = smooth((t - closableAfter) / 0.3f);
}
