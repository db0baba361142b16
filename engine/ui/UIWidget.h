#pragma once
// The base of the UI toolkit: every UI component derives from UIComponent, and everything that has a
// rectangle on screen derives from UIWidget.
//
// Widgets are components on objects under an object with a UIRoot. An object's local position (x, y) is
// its place in UI units relative to its parent (the root is 768 units high, origin at the screen centre,
// +Y up), its local scale scales it and its children, and a turn about Z turns it. The UI system walks
// the roots once per pass and stores each widget's result (UILayout) on the widget.
#include <cstdint>
#include <glm/glm.hpp>

#include "engine/scene/Component.h"
#include "engine/scene/TypeRegistry.h"

namespace eng {

class Localization;
class UISystem;
struct UIDrawContext;

// Which UI component a component is, so the system's walk needs no cast beyond the family tag.
enum class UIKind : uint8_t { Root, Widget, Panel, Anchor, Button, Slider, Toggle, TouchBlocker, Mirror };

class UIComponent : public Component {
public:
    UIKind uiKind() const { return kind_; }
    // The UI component behind a component of the UI family, else null (no RTTI).
    static UIComponent* of(Component* c) {
        return c->family() == Family::UI ? static_cast<UIComponent*>(c) : nullptr;
    }

protected:
    explicit UIComponent(UIKind kind) : Component(Family::UI), kind_(kind) {}

private:
    UIKind kind_;
};

// A 2D affine map from an object's local UI space to the root's: p -> origin + axisX * p.x + axisY * p.y.
struct UIAffine {
    glm::vec2 origin{0.0f};
    glm::vec2 axisX{1.0f, 0.0f};
    glm::vec2 axisY{0.0f, 1.0f};

    glm::vec2 apply(glm::vec2 p) const { return origin + axisX * p.x + axisY * p.y; }
    UIAffine operator*(const UIAffine& local) const {
        return {apply(local.origin), axisX * local.axisX.x + axisY * local.axisX.y,
                axisX * local.axisY.x + axisY * local.axisY.y};
    }
    UIAffine scaled(float s) const { return {origin, axisX * s, axisY * s}; }  // about the local origin
    // Local coordinates of a root-space point; false when the map is degenerate (a zero scale).
    bool inverse(glm::vec2 p, glm::vec2& local) const;
};

// Where the last UI pass put a widget.
struct UILayout {
    UIAffine hit;          // local -> UI units, as touches see it
    UIAffine draw;         // the same with the press scale of buttons on the way down
    float alpha = 1.0f;    // effective: this widget's alpha times every widget and panel above it
    bool clipped = false;  // inside a clipping panel
    glm::vec4 clip{0.0f};  // min x, min y, max x, max y in UI units, when clipped
    bool touchTarget = false;
    bool mirrored = false;   // under a UIMirror in a right-to-left language: the pivot is mirrored
    uint64_t pass = 0;       // the system's pass counter when this was computed (0: never laid out)
    float textScale = 1.0f;  // the root's: labels draw their text this much larger
};

// A rectangle on screen. On its own it draws nothing (an invisible container or touch area).
class UIWidget : public UIComponent {
public:
    UIWidget() : UIComponent(UIKind::Widget) {}

    float width = 100.0f;         // UI units
    float height = 100.0f;        // UI units
    int depth = 0;                // drawing order: larger draws on top and takes touches first
    glm::vec4 color{1.0f};        // sRGB; its alpha multiplies `alpha`
    float alpha = 1.0f;           // 0..1; children inherit it (their effective alpha is the product)
    glm::vec2 pivot{0.5f, 0.5f};  // the point of the rectangle at the object's position (0,0 bottom left)
    bool collider = false;        // takes touches even without a button, slider, toggle or blocker

    // Results of the last UI pass.
    const UILayout& layout() const { return layout_; }
    float effectiveAlpha() const { return layout_.alpha; }
    glm::vec2 uiPosition() const { return layout_.hit.origin; }  // the pivot point, UI units
    glm::vec2 uiCenter() const { return layout_.hit.apply(localCenter()); }
    glm::vec4 uiBounds() const;               // min x, min y, max x, max y
    bool containsUiPoint(glm::vec2 p) const;  // inside the rect and its clip
    // The pivot as laid out: mirrored left to right under a UIMirror in a right-to-left language.
    glm::vec2 layoutPivot() const { return layout_.mirrored ? glm::vec2(1.0f - pivot.x, pivot.y) : pivot; }
    // The rectangle in the object's own space.
    glm::vec2 localCenter() const {
        const glm::vec2 p = layoutPivot();
        return {(0.5f - p.x) * width, (0.5f - p.y) * height};
    }
    glm::vec2 localMin() const {
        const glm::vec2 p = layoutPivot();
        return {-p.x * width, -p.y * height};
    }

    // Colour multiplier a button on this object applies while pressed or disabled (not saved data).
    const glm::vec4& tint() const { return tint_; }

protected:
    friend class UISystem;
    friend class UIButton;
    // Called once per pass on visible widgets, in drawing order, when a renderer is attached.
    virtual void draw(UIDrawContext& /*dc*/) {}
    // Called during the walk, headless too (labels resolve their text here).
    virtual void prepare(const Localization& /*texts*/) {}
    // The quad's colour: colour times tint, alpha times the effective alpha.
    glm::vec4 drawColor() const;

    UILayout layout_;
    glm::vec4 tint_{1.0f};
};

// Declares the base fields of a widget type in its ENG_COMPONENT table (each type lists them once here).
template <class T>
void describeWidgetFields(TypeBuilder<T>& t) {
    t.template field<float>("width", &T::width);
    t.template field<float>("height", &T::height);
    t.template field<int>("depth", &T::depth);
    t.template field<glm::vec4>("color", &T::color);
    t.template field<float>("alpha", &T::alpha);
    t.template field<glm::vec2>("pivot", &T::pivot);
    t.template field<bool>("collider", &T::collider);
    t.template computed<float>("effectiveAlpha", &T::effectiveAlpha);
}

}  // namespace eng
