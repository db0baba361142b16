#include "engine/ui/UIMirror.h"

namespace eng {

ENG_COMPONENT(UIMirror) {}

}  // namespace eng
