/*
 * Registers the text scale as a field and the layout measurements as computed values.
 */
#include "engine/ui/UIRoot.h"

namespace eng {

ENG_COMPONENT(UIRoot) {
    t.field("textScale", &UIRoot::textScale);
    t.computed("size", &UIRoot::size);
    t.computed("unitsPerPixel", &UIRoot::unitsPerPixel);
}

}  // namespace eng
