// Every label of every screen the game has, in every language, at the window heights players use: its
// text fits its box (made smaller or wrapped if need be, never cut short), stays inside the button it
// sits on and clear of the icons beside it.
#include <gtest/gtest.h>

#include <fmt/format.h>

#include <algorithm>
#include <filesystem>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "engine/graphics/GraphicsSystem.h"
#include "engine/platform/Device.h"
#include "engine/platform/PreferenceStore.h"
#include "engine/render/NullRenderer.h"
#include "engine/render/TextRenderer.h"
#include "engine/scene/TypeRegistry.h"
#include "engine/scene/World.h"
#include "engine/sound/AudioSystem.h"
#include "engine/ui/Localization.h"
#include "engine/ui/UIAnchor.h"
#include "engine/ui/UILabel.h"
#include "engine/ui/UISprite.h"
#include "engine/ui/UISystem.h"
#include "race/RaceScreenWorld.h"
#include "save/zuStorage.h"

namespace {

using Box = glm::vec4;  // min x, min y, max x, max y

// Texts the game writes into labels itself, by the label's object name: localization keys (with the
// numbers that go into their marks) or plain texts. The widest numbers a player can reach stand in for
// the figures.
struct Written {
    const char* key;   // or null
    const char* text;  // plain text, or the %1 argument of the key
};
const std::multimap<std::string, Written>& writtenByTheGame() {
    static const std::multimap<std::string, Written> texts = {
        {"Countdown", {nullptr, "3"}},
        {"Countdown", {"label_go", nullptr}},
        {"Value_Score", {nullptr, "88888"}},
        {"Value_Speed", {nullptr, "888"}},
        {"Label_FINAL_SCORE", {nullptr, "88888"}},
        {"Label_Top_Right_Money", {nullptr, "8888888"}},
        {"Value_Best_Score", {nullptr, "88888"}},
        {"Value_Total_Cash", {nullptr, "8888888"}},
        {"Label_Vungle_Button", {"label_waiting", nullptr}},
        {"Label_500_Button", {"label_watch_video_cash", "500"}},
        {"Label_Vungle_Success", {"label_reward", "500"}},
        {"Label_Steering_Value", {"label_steering_tilt", nullptr}},
        {"Label_Steering_Value", {"label_steering_touch", nullptr}},
        {"Label_Steering_Value", {"label_steering_wheel", nullptr}},
        {"Label_Acceleration_Value", {"label_acceleration_auto", nullptr}},
        {"Label_Acceleration_Value", {"label_acceleration_manual", nullptr}},
        // On the desktop the hints name the keys (a key's name at its longest).
        {"Arrows_Hint", {"label_hint_lanes_keys", "Down"}},
        {"Zone_Tilt_Hint", {"label_hint_lanes_keys", "Down"}},
    };
    return texts;
}

// The text with every mark (%1 .. %4) filled in with `argument`.
std::string withMark(std::string text, const char* argument) {
    if (!argument) return text;
    for (const char* mark : {"%1", "%2", "%3", "%4"})
        for (size_t at = text.find(mark); at != std::string::npos; at = text.find(mark, at + 1))
            text.replace(at, 2, argument);
    return text;
}

bool overlap(const Box& a, const Box& b) {
    return a.x < b.z && b.x < a.z && a.y < b.w && b.y < a.w;
}
bool contains(const Box& outer, const Box& inner) {
    return inner.x >= outer.x && inner.y >= outer.y && inner.z <= outer.z && inner.w <= outer.w;
}
std::string text(const Box& b) {
    return fmt::format("[{:.0f}, {:.0f} .. {:.0f}, {:.0f}]", b.x, b.y, b.z, b.w);
}

// A widget's rectangle in its parent's space (position and scale of its own object applied).
Box inParent(const eng::UIWidget& w, glm::vec2 localMin, glm::vec2 size) {
    const eng::Transform& t = w.gameObject().transform();
    const glm::vec2 p(t.localPosition()), s(t.localScale());
    const glm::vec2 lo = p + localMin * s, hi = p + (localMin + size) * s;
    return {std::min(lo.x, hi.x), std::min(lo.y, hi.y), std::max(lo.x, hi.x), std::max(lo.y, hi.y)};
}
Box inParent(const eng::UIWidget& w) {
    return inParent(w, w.localMin(), {w.width, w.height});
}

std::string pathOf(const eng::GameObject& o) {
    std::string path = o.name();
    for (const eng::Transform* p = o.transform().parent(); p; p = p->parent())
        path = p->gameObject().name() + "/" + path;
    return path;
}

class ScreenTextsFitTest : public ::testing::Test {
protected:
    ScreenTextsFitTest() {
        race_test::resetClassWideState();
        std::string pattern = (std::filesystem::temp_directory_path() / "screen-texts-XXXXXX").string();
        if (::mkdtemp(pattern.data())) dataDir_ = pattern;
        eng::Device::setDataFolder(dataDir_);
        prefs_ = std::make_unique<eng::PreferenceStore>(dataDir_ / "prefs.json");
        eng::PreferenceStore::setCurrent(prefs_.get());
        zuStorage::reset();
        world_.addSystem(&graphics_);
        world_.addSystem(&audio_);
        ui_ = std::make_unique<eng::UISystem>(world_);
        EXPECT_TRUE(texts_.loadFolder(std::filesystem::path(GAME_SOURCE_ASSETS) / "localization"));
        std::string error;
        fonts_ = eng::TextRenderer::create({}, &error);
        EXPECT_TRUE(fonts_) << error;
    }
    ~ScreenTextsFitTest() override {
        ui_.reset();
        world_.loadSceneNow("menu_loader");
        zuStorage::reset();
        eng::PreferenceStore::setCurrent(nullptr);
        prefs_.reset();
        eng::Device::setDataFolder({});
        race_test::resetClassWideState();
        std::error_code ec;
        std::filesystem::remove_all(dataDir_, ec);
    }

    // Every text the label may show in the current language.
    std::vector<std::string> shownTexts(const eng::UILabel& label) const {
        std::vector<std::string> shown;
        if (!label.key.empty())
            shown.push_back(texts_.text(label.key));
        else if (!label.text.empty())
            shown.push_back(label.text);
        const auto [from, to] = writtenByTheGame().equal_range(label.gameObject().name());
        for (auto it = from; it != to; ++it)
            shown.push_back(it->second.key ? withMark(texts_.text(it->second.key), it->second.text)
                                           : it->second.text);
        return shown;
    }

    // Checks every label of the scene now loaded.
    void checkLabels(const std::string& scene) {
        std::vector<eng::UILabel*> labels;
        world_.forEachComponent(eng::TypeRegistry::instance().infoFor<eng::UILabel>(),
                                [&](eng::Component& c) { labels.push_back(static_cast<eng::UILabel*>(&c)); });
        for (const std::string& language : texts_.languages()) {
            texts_.setLanguage(language);
            for (const eng::UILabel* label : labels)
                for (const std::string& shown : shownTexts(*label))
                    for (int screenHeight : {576, 720, 1080}) {
                        checkLabel(scene + " " + language + " " + std::to_string(screenHeight), *label, shown,
                                   static_cast<float>(screenHeight) / 768.0f);
                        checked_.insert(label->gameObject().name());
                    }
        }
    }

    void checkLabel(const std::string& where, const eng::UILabel& label, const std::string& shown,
                    float ppu) {
        if (shown.empty()) return;
        eng::TextFit fit;
        label.fitInto(*fonts_, shown, ppu, fit);
        const std::string who = where + " " + pathOf(label.gameObject()) + " \"" + shown + "\"";
        EXPECT_NE(fit.result, eng::TextFitResult::Ellipsised)
            << who << ": cut short to \"" << fit.text << "\"";

        // The drawn text in the parent's space, placed in the box as the label places it.
        const glm::vec2 size = glm::vec2(fit.size) / ppu;
        const glm::vec2 lo = label.localMin();
        float x = lo.x + (label.width - size.x) * 0.5f;
        if (label.alignment == eng::UITextAlign::Left) x = lo.x;
        if (label.alignment == eng::UITextAlign::Right) x = lo.x + label.width - size.x;
        const Box drawn = inParent(label, {x, lo.y + (label.height - size.y) * 0.5f}, size);
        const Box box = inParent(label);
        constexpr float kSlack = 0.75f;  // UI units of rounding between pixels and units
        EXPECT_TRUE(contains({box.x - kSlack, box.y - kSlack, box.z + kSlack, box.w + kSlack}, drawn))
            << who << ": " << text(drawn) << " leaves its box " << text(box);

        const eng::Transform* parent = label.gameObject().transform().parent();
        if (!parent) return;
        // The button or card it sits on (a caption beside a switch is not on it).
        const glm::vec2 middle{(box.x + box.z) * 0.5f, (box.y + box.w) * 0.5f};
        if (const auto* face = parent->gameObject().getComponent<eng::UISprite>()) {
            const Box own{face->localMin().x, face->localMin().y, face->localMin().x + face->width,
                          face->localMin().y + face->height};
            if (contains(own, {middle, middle})) {
                EXPECT_TRUE(contains(own, drawn)) << who << ": " << text(drawn) << " spills out of "
                                                  << parent->gameObject().name() << " " << text(own);
            }
        }
        // The icons beside it: sprites next to the label, not under its middle (a button's face or rim).
        constexpr float kGap = 4.0f;  // UI units between a text and an icon
        const Box spaced{drawn.x - kGap, drawn.y, drawn.z + kGap, drawn.w};
        for (const eng::Transform* sibling : parent->children()) {
            const eng::GameObject& o = sibling->gameObject();
            const auto* sprite = o.getComponent<eng::UISprite>();
            if (!sprite || &o == &label.gameObject() || !o.activeSelf()) continue;
            if (const auto* anchor = o.getComponent<eng::UIAnchor>();
                anchor && anchor->stretch != eng::UIStretch::None)
                continue;  // a cover the size of the screen
            const Box icon = inParent(*sprite);
            if (contains(icon, {middle, middle})) continue;  // a background under the label
            EXPECT_FALSE(overlap(spaced, icon))
                << who << ": " << text(drawn) << " touches " << o.name() << " " << text(icon);
        }
    }

    std::set<std::string> checked_;  // the names of the labels checked
    std::filesystem::path dataDir_;
    std::unique_ptr<eng::PreferenceStore> prefs_;
    eng::Localization texts_;
    std::unique_ptr<eng::TextRenderer> fonts_;
    eng::NullRenderer renderer_;
    eng::GraphicsSystem graphics_{renderer_};
    eng::AudioSystem audio_{std::make_unique<eng::NullAudioBackend>()};
    eng::World world_;
    std::unique_ptr<eng::UISystem> ui_;
};

TEST_F(ScreenTextsFitTest, EveryLabelOfEveryScreenFitsInEveryLanguage) {
    ASSERT_TRUE(fonts_);
    ASSERT_EQ(texts_.languages().size(), 13u);
    std::set<std::string> scenes;
    for (const auto& entry :
         std::filesystem::directory_iterator(std::filesystem::path(GAME_SOURCE_ASSETS) / "scenes"))
        if (entry.path().extension() == ".json") scenes.insert(entry.path().stem().string());
    for (const std::string& scene : scenes) {
        SCOPED_TRACE(scene);
        race_test::resetClassWideState();
        world_.setTimeScale(1);
        world_.loadSceneNow(scene);
        checkLabels(scene);
    }
    for (const char* seen : {"Countdown", "Arrows_Hint", "Button_Restart_Label", "Label_Vungle_Success"})
        EXPECT_EQ(checked_.count(seen), 1u) << seen << " was not among the labels checked";
}

}  // namespace
