/*
 * Lays out the UI of a world, draws it, and routes touches and named widget actions to its
 * objects. layout walks the active roots, gives each widget it reaches its transform, alpha, clip
 * and tint, and leaves a list sorted by depth; drawing reads that list forward and hit tests read
 * it backward. It is rebuilt before a touch is tested, an action is looked up or a frame is drawn,
 * so it reflects the scene at that moment. Touch states hold handles, because event handlers may
 * destroy objects. Drawing resources belong to one renderer attachment and are replaced together.
 */
#include "engine/ui/UISystem.h"

#include <algorithm>
#include <cmath>

#include "engine/base/Log.h"
#include "engine/render/Renderer.h"
#include "engine/render/TextRenderer.h"
#include "engine/render/Texture.h"
#include "engine/scene/TypeRegistry.h"
#include "engine/ui/Localization.h"
#include "engine/ui/UIAnchor.h"
#include "engine/ui/UIButton.h"
#include "engine/ui/UILabel.h"
#include "engine/ui/UIPanel.h"
#include "engine/ui/UIRoot.h"
#include "engine/ui/UIShapes.h"
#include "engine/ui/UISlider.h"
#include "engine/ui/UIToggle.h"

namespace eng {

// A slot belongs to a label only while the label's index points to it and its owner points back;
// textTexture checks both.
struct UISystem::TextSlot {
    Handle<UILabel> owner;  // empty or stale: free for another label
    std::unique_ptr<TextTexture> texture;
};

namespace {

// Names under which the built-in shapes are kept in the texture cache, next to textures looked up
// by path.
constexpr const char* kRoundedName = "@ui/rounded";
constexpr const char* kCircleName = "@ui/circle";
constexpr int kCirclePixels = 128;

// Only the x and y of the rotated axes are kept, so a turn about X or Y shows as foreshortening:
// 60 degrees about Y halves the length of axisX.
UIAffine localAffine(const Transform& t) {
    const glm::quat& q = t.localRotation();
    const glm::vec3& s = t.localScale();
    const glm::vec3 ax = q * glm::vec3(s.x, 0.0f, 0.0f);
    const glm::vec3 ay = q * glm::vec3(0.0f, s.y, 0.0f);
    const glm::vec3& p = t.localPosition();
    return {{p.x, p.y}, {ax.x, ax.y}, {ay.x, ay.y}};
}

// The same place seen in a mirror standing at the parent's origin: x and turns about Z change sign.
UIAffine mirrored(UIAffine m) {
    // The signs of axisX.x and axisY.y stay, so the content is moved but not flipped: a place at x
    // = 120 turned by 30 degrees goes to x = -120 turned by -30.
    m.origin.x = -m.origin.x;
    m.axisX.y = -m.axisX.y;
    m.axisY.x = -m.axisY.x;
    return m;
}

// The bounding box, in the root's space, of a region given as centre and size in a space mapped by `m`.
glm::vec4 regionBounds(const UIAffine& m, const glm::vec4& region) {
    const glm::vec2 c(region.x, region.y), h(region.z * 0.5f, region.w * 0.5f);
    // All four corners are needed, since under rotation each of them can be an extreme. A 100 x
    // 100 region turned by 45 degrees gets a box about 141 wide and high.
    const glm::vec2 pts[4] = {m.apply(c - h), m.apply(c + h), m.apply({c.x - h.x, c.y + h.y}),
                              m.apply({c.x + h.x, c.y - h.y})};
    // Holds min x, min y, max x, max y, both halves starting from the first corner.
    glm::vec4 b(pts[0], pts[0]);
    for (const glm::vec2& p : pts)
        b = {std::min(b.x, p.x), std::min(b.y, p.y), std::max(b.z, p.x), std::max(b.w, p.y)};
    return b;
}

// A value that is not finite becomes 0, as NaN would pass through clamp and spread to everything
// below in the tree.
float clamp01(float v) {
    return std::isfinite(v) ? std::clamp(v, 0.0f, 1.0f) : 0.0f;
}

}  // namespace

// The handlers and the system entry registered here refer to this object, so the destructor has to
// take them back. The world must outlive the system.
UISystem::UISystem(World& world) : world_(world), texts_(&Localization::shared()) {
    items_.reserve(256);
    touches_.reserve(10);
    world_.input().setTouchHandler([this](const Touch& t) { onTouch(t); });
    world_.input().setWidgetHandler(
        [this](const std::string& name, const std::string& action) { onWidget(name, action); });
    world_.addSystem(this);
}

UISystem::~UISystem() {
    releaseRenderResources();
    world_.input().setTouchHandler({});
    world_.input().setWidgetHandler({});
    world_.removeSystem(this);
}

// Drawing resources -----------------------------------------------------------------------------------

void UISystem::setRenderer(Renderer* renderer, TextureCache* textures, TextRenderer* text) {
    // Resources of the former renderer go before the new one is stored. With a null renderer the
    // UI is still laid out and takes touches, but nothing is drawn.
    releaseRenderResources();
    renderer_ = renderer;
    if (!renderer_) return;
    // Tells sprites that the texture handles they remember are out of date.
    ++stamp_;
    if (!textures) {
        ownedTextures_ = std::make_unique<TextureCache>(*renderer_);
        textures = ownedTextures_.get();
    }
    textures_ = textures;
    if (!text) {
        std::string error;
        ownedText_ = TextRenderer::create({}, &error);
        // text_ stays null after a failure: textTexture then returns null and labels skip drawing,
        // while sprites are drawn as usual.
        if (!ownedText_) logError("UI: labels will not be drawn: {}", error);
        text = ownedText_.get();
    }
    text_ = text;
    const TextureOptions uiOptions{.repeat = false, .mipmaps = false, .smooth = true};
    // A cache passed in by the caller may already hold the shapes, so they are made only when
    // absent.
    if (!textures_->contains(kRoundedName))
        textures_->put(kRoundedName,
                       renderer_->createTexture(
                           ui::makeRoundedImage(static_cast<int>(kRoundedRadiusPixels)).view(), uiOptions));
    if (!textures_->contains(kCircleName))
        textures_->put(kCircleName,
                       renderer_->createTexture(ui::makeCircleImage(kCirclePixels).view(), uiOptions));
    rounded_ = textures_->get(kRoundedName);
    circle_ = textures_->get(kCircleName);
    // Text textures made ahead: a label first shown in the middle of a race ("+10") takes one of these.
    if (text_) {
        textSlots_.reserve(kTextSlotsAhead * 2);
        while (textSlots_.size() < kTextSlotsAhead) {
            textSlots_.emplace_back();
            textSlots_.back().texture = std::make_unique<TextTexture>(*text_, *renderer_);
        }
    }
}

void UISystem::releaseRenderResources() {
    textSlots_.clear();  // their textures go back to the renderer they were made with
    // This comes after the slots are cleared, because the text textures were made with the text
    // renderer too. Only owned objects are destroyed; those passed in by the caller are merely
    // forgotten.
    ownedText_.reset();
    ownedTextures_.reset();
    textures_ = nullptr;
    text_ = nullptr;
    renderer_ = nullptr;
    rounded_ = circle_ = {};
}

TextTexture* UISystem::textTexture(UILabel& label) {
    if (!renderer_ || !text_) return nullptr;
    const auto slot = static_cast<size_t>(label.textSlot_);
    // The index alone proves nothing: slots are cleared when the renderer changes and handed on
    // once their label is gone.
    if (label.textSlot_ >= 0 && slot < textSlots_.size() && textSlots_[slot].owner.get() == &label)
        return textSlots_[slot].texture.get();
    // A slot left by a label that is gone, else a new one. Labels are made rarely, not per frame.
    size_t i = 0;
    while (i < textSlots_.size() && textSlots_[i].owner) ++i;
    // A free slot with its texture made first, else any free one, else a new one.
    for (size_t k = 0; k < textSlots_.size(); ++k)
        if (!textSlots_[k].owner && textSlots_[k].texture) {
            i = k;
            break;
        }
    // Growing the list may move the slots, but each texture is held by a unique_ptr, so
    // TextTexture pointers given out earlier stay valid.
    if (i == textSlots_.size()) textSlots_.emplace_back();
    TextSlot& s = textSlots_[i];
    s.owner = &label;
    if (!s.texture) s.texture = std::make_unique<TextTexture>(*text_, *renderer_);
    label.textSlot_ = static_cast<int>(i);
    return s.texture.get();
}

void UISystem::sceneUnloaded(World&) {
    // The old scene's labels are gone: give their textures back (the slots made ahead get fresh ones).
    for (size_t i = 0; i < textSlots_.size(); ++i) {
        TextSlot& s = textSlots_[i];
        if (s.owner) continue;
        // The slot is emptied, not erased, because labels that live on remember their slot by
        // index.
        s.texture.reset();
        if (i < kTextSlotsAhead && renderer_ && text_) {
            s.texture = std::make_unique<TextTexture>(*text_, *renderer_);
        }
    }
    // Drops touches that began on no object or whose object is gone. Their later moves and
    // releases find no state and are ignored.
    std::erase_if(touches_, [](const TouchState& t) { return !t.pressed; });
}

// Layout ----------------------------------------------------------------------------------------------

void UISystem::updateScreen() {
    const Input& in = world_.input();
    int w = in.screenWidth(), h = in.screenHeight();
    // Until a screen size is known, a 1280 x 720 screen is assumed, which also keeps the division
    // below from dividing by zero.
    if (w <= 0 || h <= 0) {
        w = 1280;
        h = 720;
    }
    screen_ = {static_cast<float>(w), static_cast<float>(h)};
    // On a 1920 x 1080 screen this is 768 / 1080 = 0.711, and the root becomes 1365.3 units wide.
    unitsPerPixel_ = kUiRootHeight / screen_.y;
    rootSize_ = {screen_.x * unitsPerPixel_, kUiRootHeight};
}

glm::vec2 UISystem::screenToUi(glm::vec2 screenPixels) const {
    // y is not flipped, so touch positions are taken as counted up from the bottom. On a 1920 x
    // 1080 screen the pixel (1920, 1080) maps to about (682.7, 384).
    return (screenPixels - screen_ * 0.5f) * unitsPerPixel_;
}

void UISystem::layout() {
    updateScreen();
    ++pass_;
    order_ = 0;
    items_.clear();
    tinted_.clear();
    // The roots are collected again only when the world's component version changes. The raw
    // pointers kept in between rely on that version changing whenever a root is added or
    // destroyed.
    if (rootsVersion_ != world_.componentsVersion()) {
        rootsVersion_ = world_.componentsVersion();
        roots_.clear();
        world_.forEachComponent(TypeRegistry::instance().infoFor<UIRoot>(),
                                [this](Component& c) { roots_.push_back(static_cast<UIRoot*>(&c)); });
    }
    for (UIRoot* root : roots_) {
        if (!root->isActiveAndEnabled()) continue;
        root->size_ = rootSize_;
        root->unitsPerPixel_ = unitsPerPixel_;
        Node top;
        // A textScale of zero or less counts as 1.
        top.textScale = root->textScale > 0 ? root->textScale : 1.0f;
        visit(root->gameObject(), top, true);
    }
    // Applied after the whole walk, since visit resets the tint of each widget it reaches and a
    // target may be visited after its button.
    for (const Tinted& t : tinted_) t.widget->tint_ = t.tint;
    // The visit order breaks ties, so the result is the same on every pass although std::sort is
    // not stable. At equal depth a child lies above its parent and a later sibling above an
    // earlier one.
    std::sort(items_.begin(), items_.end(), [](const Item& a, const Item& b) {
        return a.depth != b.depth ? a.depth < b.depth : a.order < b.order;
    });
}

void UISystem::visit(GameObject& object, const Node& parent, bool isRoot) {
    // Returning here leaves out the whole subtree, so the children of an inactive object are
    // neither drawn nor touched.
    if (!object.activeSelf()) return;
    const auto& components = object.components();
    UIAnchor* anchor = nullptr;
    UIButton* button = nullptr;
    UISlider* slider = nullptr;
    UIToggle* toggle = nullptr;
    bool mirror = false;
    bool takesTouches = false;
    for (const auto& owned : components) {
        auto* u = UIComponent::of(owned.get());
        if (!u || !u->isActiveAndEnabled()) continue;
        switch (u->uiKind()) {
            case UIKind::Root:
                if (!isRoot) return;  // a root inside another is laid out on its own
                break;
            case UIKind::Anchor:
                anchor = static_cast<UIAnchor*>(u);
                break;
            case UIKind::Button:
                button = static_cast<UIButton*>(u);
                // A disabled button only adds no touch area of its own; a slider, toggle or
                // blocker on the same object still makes it a target.
                takesTouches |= button->isEnabled;
                break;
            case UIKind::Slider:
                slider = static_cast<UISlider*>(u);
                takesTouches = true;
                break;
            case UIKind::Toggle:
                toggle = static_cast<UIToggle*>(u);
                takesTouches = true;
                break;
            case UIKind::TouchBlocker:
                takesTouches = true;
                break;
            case UIKind::Mirror:
                mirror = true;
                break;
            case UIKind::Widget:
            case UIKind::Panel:
                break;
        }
    }

    // A copy, so what this object adds reaches its children but not its siblings.
    Node n = parent;
    // Once on, mirroring stays on for the subtree, so a second mirror further down changes
    // nothing.
    n.mirror = parent.mirror || (mirror && texts_->rightToLeft());
    if (!isRoot) {
        const bool anchorDue = anchor && anchor->due(rootSize_);
        if (anchorDue) anchor->place(parent.hit, rootSize_);
        // Read after the anchor had its turn, so a position it sets counts in this same pass.
        UIAffine local = localAffine(object.transform());
        // Inside a mirrored group the place is mirrored, unless an anchor put it on the screen.
        if (parent.mirror && !anchor) local = mirrored(local);
        n.hit = parent.hit * local;
        n.draw = parent.draw * local;
        if (anchorDue) {
            anchor->stretchWidget(n.hit, rootSize_);
            anchor->placed(rootSize_);
        }
        if (anchor) {
            // Checked on every pass, not only when the anchor is due: the factor goes into this
            // pass's layout and is not stored in the object's transform.
            if (const float f = anchor->shrinkFactor(rootSize_); f < 1.0f) {
                n.hit = n.hit.scaled(f);
                n.draw = n.draw.scaled(f);
            }
        }
    }
    // Only the drawn transform shrinks, so the touch area of a held button keeps its size and a
    // finger near the edge does not fall off it. The children shrink along with it.
    if (button) n.draw = n.draw.scaled(button->visualScale());
    // Must come before the children are visited, so a thumb moved here is laid out at its new
    // place in this pass.
    if (slider) slider->syncVisuals();
    if (toggle) toggle->syncVisuals();

    // Panels first: their alpha and clip hold for the widgets of their own object too.
    for (const auto& owned : components) {
        auto* u = UIComponent::of(owned.get());
        if (!u || u->uiKind() != UIKind::Panel || !u->isActiveAndEnabled()) continue;
        const auto* panel = static_cast<UIPanel*>(u);
        // Alphas multiply down the tree: a panel at 0.5 inside another at 0.5 leaves 0.25.
        n.alpha *= clamp01(panel->alpha);
        if (panel->clip) {
            const glm::vec4 b = regionBounds(n.hit, panel->clipRegion);
            // Nested clips intersect in the root's space. Regions that do not meet give an
            // inverted box, such as x from 150 to 100, which render recognises and skips.
            n.clip = n.clipped ? glm::vec4(std::max(n.clip.x, b.x), std::max(n.clip.y, b.y),
                                           std::min(n.clip.z, b.z), std::min(n.clip.w, b.w))
                               : b;
            n.clipped = true;
        }
    }
    UIWidget* tintTarget = button ? button->tintTarget.get() : nullptr;
    const glm::vec4 tint = button ? button->currentTint() : glm::vec4(1.0f);
    for (const auto& owned : components) {
        auto* u = UIComponent::of(owned.get());
        if (!u || u->uiKind() != UIKind::Widget || !u->isActiveAndEnabled()) continue;
        auto* w = static_cast<UIWidget*>(u);
        n.alpha *= clamp01(w->alpha);
        // Takes the parent's mirror flag, not this object's: a mirror acts on the children of its
        // object, not on the widgets beside it.
        w->layout_ = {n.hit,         n.draw, n.alpha,    n.clipped, n.clip, takesTouches || w->collider,
                      parent.mirror, pass_,  n.textScale};
        // With a separate tint target the button's own widgets stay untinted, and the target gets
        // the tint at the end of layout.
        w->tint_ = button && !tintTarget ? tint : glm::vec4(1.0f);
        w->prepare(*texts_);
        items_.push_back({w, w->depth, order_++});
    }
    if (tintTarget) tinted_.push_back({tintTarget, tint});

    const auto& children = object.transform().children();
    for (size_t i = 0; i < children.size(); ++i) visit(children[i]->gameObject(), n, false);
}

GameObject* UISystem::topTargetAt(glm::vec2 uiPoint) const {
    // From the end of the list, so the topmost widget wins. Widgets that take no touches are
    // passed over, so a plain label on top of a button does not block it.
    for (auto it = items_.rbegin(); it != items_.rend(); ++it)
        if (it->widget->layout_.touchTarget && it->widget->containsUiPoint(uiPoint))
            return &it->widget->gameObject();
    return nullptr;
}

GameObject* UISystem::touchTargetAt(glm::vec2 uiPoint) {
    layout();
    return topTargetAt(uiPoint);
}

GameObject* UISystem::targetNamed(const std::string& name) const {
    // A bare name matches the topmost touchable widget's object; only a name with a slash is then
    // tried as a path.
    for (auto it = items_.rbegin(); it != items_.rend(); ++it)
        if (it->widget->layout_.touchTarget && it->widget->gameObject().name() == name)
            return &it->widget->gameObject();
    if (name.find('/') == std::string::npos) return nullptr;
    GameObject* byPath = world_.find(name);
    // An object found by path must also have a touchable widget in the current layout, the same
    // rule as for a bare name.
    for (const Item& item : items_)
        if (item.widget->layout_.touchTarget && &item.widget->gameObject() == byPath) return byPath;
    return nullptr;
}

// Events ----------------------------------------------------------------------------------------------

UISystem::TouchState* UISystem::findTouch(int id) {
    // The pointer returned is good only until touches_ gains or loses an entry.
    for (TouchState& t : touches_)
        if (t.id == id) return &t;
    return nullptr;
}

bool UISystem::touchStartedOnWidget(int touchId) const {
    for (const TouchState& t : touches_)
        if (t.id == touchId) return static_cast<bool>(t.pressed);
    return false;
}

void UISystem::onTouch(const Touch& touch) {
    const glm::vec2 p = screenToUi(touch.position);
    TouchState* state = findTouch(touch.id);
    switch (touch.phase) {
        case TouchPhase::Began: {
            if (state) {
                // A second press of the same id without a release: the first one is over, unclicked.
                if (GameObject* old = state->pressed.get()) ui::sendPress(*old, false);
            } else {
                touches_.push_back({touch.id, {}, {}});
                state = &touches_.back();
            }
            // Objects may have moved since the last frame, so the touch is tested against a fresh
            // layout.
            layout();
            GameObject* hit = topTargetAt(p);
            UISlider* slider = hit ? hit->getComponent<UISlider>() : nullptr;
            // Held as a handle because the press handlers below may destroy the slider; it is
            // looked up and checked again after them.
            const Handle<UISlider> sliderHandle = slider && slider->isActiveAndEnabled() ? slider : nullptr;
            // Stored before the handlers run, so touchStartedOnWidget already answers true inside
            // them. A miss is stored as well: a touch that began on nothing presses no widget it
            // slides onto later.
            state->pressed = hit;
            state->slider = sliderHandle;
            if (!hit) return;
            ui::sendPress(*hit, true);
            if (UISlider* s = sliderHandle.get(); s && s->isActiveAndEnabled()) s->dragTo(p);
            return;
        }
        case TouchPhase::Moved:
        case TouchPhase::Stationary: {
            if (!state || !state->pressed) return;
            layout();
            GameObject* under = topTargetAt(p);
            Handle<UISlider> slider = state->slider;  // the handlers may end this touch's state
            // The drag goes to the object where the touch began; the one now under the finger is
            // only passed along.
            if (GameObject* pressed = state->pressed.get()) ui::sendDrag(*pressed, under);
            if (UISlider* s = slider.get(); s && s->isActiveAndEnabled()) s->dragTo(p);
            return;
        }
        case TouchPhase::Ended:
        case TouchPhase::Canceled: {
            if (!state) return;
            const Handle<GameObject> pressed = state->pressed;
            // The state goes before any handler runs, so the touch is already over for them. The
            // handle was copied out first because erasing destroys it.
            std::erase_if(touches_, [&](const TouchState& t) { return t.id == touch.id; });
            GameObject* object = pressed.get();
            if (!object) return;
            layout();
            GameObject* under = topTargetAt(p);
            ui::sendPress(*object, false);
            // A click needs a real end, not a cancel, over the object where the touch began. The
            // handle is asked again because the release handlers may have destroyed that object.
            if (touch.phase == TouchPhase::Ended && under == object && pressed.get()) ui::sendClick(*object);
            return;
        }
    }
}

// Actions go straight to the object without a touch state: a press lasts until a separate release
// action, and a click sends neither press nor release.
void UISystem::onWidget(const std::string& name, const std::string& action) {
    layout();
    GameObject* object = targetNamed(name);
    if (!object) {
        // Tells an object that exists but cannot be touched now from a name that finds nothing.
        if (world_.find(name))
            logWarning("UI: \"{} {}\": \"{}\" takes no touches now", action, name, name);
        else
            logWarning("UI: \"{} {}\": no active widget \"{}\"", action, name, name);
        return;
    }
    if (action == "press")
        ui::sendPress(*object, true);
    else if (action == "release")
        ui::sendPress(*object, false);
    else if (action == "click")
        ui::sendClick(*object);
    else
        logWarning("UI: unknown widget action \"{}\" for \"{}\"", action, name);
}

// Drawing ---------------------------------------------------------------------------------------------

void UISystem::render(World&) {
    // Runs even without a renderer, so layout, slider and toggle visuals and localized texts stay
    // current.
    layout();
    if (!renderer_) return;
    // textures_ may be dereferenced here because setRenderer sets a cache, its own if need be,
    // whenever it sets a renderer.
    UIDrawContext dc{*renderer_, *textures_, *this, renderer_->uiScale(), stamp_, rounded_, circle_};
    for (const Item& item : items_) {
        const UILayout& l = item.widget->layout_;
        if (l.alpha <= 0.0f) continue;
        // Only an empty clip box skips the widget; a partly clipped one is drawn and passes the
        // box on with its quad.
        if (l.clipped && (l.clip.z <= l.clip.x || l.clip.w <= l.clip.y)) continue;  // clipped away
        item.widget->draw(dc);
    }
}

}  // namespace eng
