#include "engine/ui/UITouchBlocker.h"

namespace eng {

ENG_COMPONENT(UITouchBlocker) {}

}  // namespace eng
