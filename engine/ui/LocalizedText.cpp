#include "engine/ui/LocalizedText.h"

namespace eng::ui {

// Until the localization service exists, a key shows as itself.
void localizedText(std::string_view key, std::string& out) { out.assign(key); }

uint64_t languageStamp() { return 0; }

}  // namespace eng::ui
