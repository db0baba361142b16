#pragma once
// The UI system: lays out the widgets under every UIRoot, turns touches into widget events and, when a
// renderer is attached, draws the widgets in the world's render phase.
//
//   UISystem ui(world);                        // hooks the touch and widget handlers, joins the frame
//   ui.setRenderer(&renderer, &gfx.textures()); // optional: headless runs lay out and take events only
//
// Create it after the graphics system was added to the world (the UI draws after the scene, before the
// frame ends) and destroy it before the world and the renderer.
//
// Layout. Each pass walks every active root depth first (roots in creation order, children in order)
// and stores on each active, enabled widget where it is (UILayout). The drawing order is by depth, and
// for equal depths the walk's order (a parent before its children, earlier siblings first).
//
// Touches (in the input phase, each touch id on its own):
//   down   the topmost widget under it that takes touches (highest depth; for equal depth the one drawn
//          later) gets onPress(true); a slider there takes the value under the touch
//   move   the widget where the touch went down gets onDrag(the widget now under it, or null); a slider
//          follows the touch
//   up     that widget gets onPress(false), then onClick if the touch is still over it
// A widget takes touches when its object has an enabled UIButton (isEnabled), UISlider, UIToggle or
// UITouchBlocker, or when its `collider` is set; the topmost one under a touch gets it and nothing below
// does. Events go to every active, enabled component of the widget's object.
//
// Input script: "press|release|click NAME" delivers onPress(true) / onPress(false) / onClick to the
// touch-taking widget whose object has that name (or path), as a touch would; others are logged.
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include <glm/glm.hpp>

#include "engine/render/RenderHandles.h"
#include "engine/scene/World.h"
#include "engine/ui/UIWidget.h"

namespace eng {

class Localization;
class Renderer;
class TextureCache;
class TextRenderer;
class TextTexture;
class UILabel;
class UIRoot;
class UISlider;

// What widgets draw with.
struct UIDrawContext {
    Renderer& renderer;
    TextureCache& textures;
    UISystem& system;
    float pixelsPerUnit;    // drawable pixels per UI unit
    uint32_t stamp;         // changes with the renderer: handles cached under another stamp are stale
    TextureHandle rounded;  // built-in shapes (white, straight alpha)
    TextureHandle circle;
};

class UISystem final : public WorldSystem {
public:
    static constexpr float kRoundedRadiusPixels = 32.0f;  // corner radius of the built-in rounded image
    static constexpr size_t kTextSlotsAhead = 48;         // label textures made when drawing starts

    explicit UISystem(World& world);
    ~UISystem() override;
    UISystem(const UISystem&) = delete;
    UISystem& operator=(const UISystem&) = delete;

    // Draw with this renderer from now on (null: stop drawing). Textures come from `textures` (the
    // graphics system's cache) and text from `text`; when not given, the system makes its own.
    void setRenderer(Renderer* renderer, TextureCache* textures = nullptr, TextRenderer* text = nullptr);
    Renderer* renderer() const { return renderer_; }
    // Where labels with a `key` find their text (Localization::shared() unless told otherwise).
    void setLocalization(const Localization& texts) { texts_ = &texts; }

    void render(World& world) override;
    void sceneUnloaded(World& world) override;

    // One layout pass now (the system runs one per touch event and one per frame).
    void layout();
    glm::vec2 rootSize() const { return rootSize_; }        // UI units: {768 * aspect, 768}
    float unitsPerPixel() const { return unitsPerPixel_; }  // UI units per screen pixel
    glm::vec2 screenToUi(glm::vec2 screenPixels) const;     // Touch positions (origin bottom left)
    // The object of the topmost touch-taking widget at a point (UI units), after a fresh pass; or null.
    GameObject* touchTargetAt(glm::vec2 uiPoint);
    // Whether the touch with this id went down on a widget (game code reading raw touches skips it).
    bool touchStartedOnWidget(int touchId) const;
    size_t widgetCount() const { return items_.size(); }  // widgets laid out by the last pass
    uint64_t passCount() const { return pass_; }

    // For labels: the text texture kept for this label (made on first use); null without a renderer.
    TextTexture* textTexture(UILabel& label);
    TextRenderer* textRenderer() const { return text_; }  // null without a renderer

private:
    struct Item {
        UIWidget* widget;
        int depth;
        uint32_t order;
    };
    struct Node {
        UIAffine hit, draw;
        float alpha = 1.0f;
        bool clipped = false;
        glm::vec4 clip{0.0f};
        bool mirror = false;  // the children's places are mirrored (a UIMirror in a right-to-left language)
        float textScale = 1.0f;
    };
    struct TouchState {
        int id = 0;
        Handle<GameObject> pressed;  // the object the touch went down on
        Handle<UISlider> slider;     // a slider there
    };
    struct TextSlot;
    struct Tinted {
        UIWidget* widget;
        glm::vec4 tint;
    };

    void onTouch(const Touch& touch);
    void onWidget(const std::string& name, const std::string& action);
    void updateScreen();
    void visit(GameObject& object, const Node& parent, bool isRoot);
    GameObject* topTargetAt(glm::vec2 uiPoint) const;  // from the last pass
    GameObject* targetNamed(const std::string& name) const;
    TouchState* findTouch(int id);
    void releaseRenderResources();

    World& world_;
    const Localization* texts_;
    std::vector<Item> items_;  // the last pass, in drawing order
    std::vector<Tinted> tinted_;
    std::vector<UIRoot*> roots_;  // found again when the world's components change
    uint64_t rootsVersion_ = ~uint64_t{0};
    uint64_t pass_ = 0;
    uint32_t order_ = 0;
    glm::vec2 rootSize_{1365.333f, 768.0f};
    float unitsPerPixel_ = 768.0f / 720.0f;
    glm::vec2 screen_{1280.0f, 720.0f};
    std::vector<TouchState> touches_;

    Renderer* renderer_ = nullptr;
    TextureCache* textures_ = nullptr;
    TextRenderer* text_ = nullptr;
    std::unique_ptr<TextureCache> ownedTextures_;
    std::unique_ptr<TextRenderer> ownedText_;
    std::vector<TextSlot> textSlots_;
    uint32_t stamp_ = 0;
    TextureHandle rounded_, circle_;
};

}  // namespace eng
