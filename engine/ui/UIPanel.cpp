/*
 * Registers the panel's alpha and clipping fields under their data names.
 */
#include "engine/ui/UIPanel.h"

namespace eng {

ENG_COMPONENT(UIPanel) {
    t.field("alpha", &UIPanel::alpha);
    t.field("clip", &UIPanel::clip);
    t.field("clipRegion", &UIPanel::clipRegion);
}

}  // namespace eng
