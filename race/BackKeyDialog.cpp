/*
 * Remembers one open dialog by name and closing function, so that the back key can close it once.
 */
#include "race/BackKeyDialog.h"

#include "engine/base/Log.h"

void BackKeyDialog::open(std::string_view name, std::function<void()> close) {
    name_.assign(name);
    opened_.assign(name);
    close_ = std::move(close);
}

void BackKeyDialog::clear() {
    name_.clear();
    opened_.clear();
    close_ = nullptr;
}

bool BackKeyDialog::closeByBackKey() {
    if (name_.empty()) return false;
    const std::string name = std::move(name_);
    const std::function<void()> close = name == opened_ ? std::move(close_) : nullptr;
    // Must come before the call: clearing afterwards would wipe a dialog that the callback itself
    // opens.
    clear();
    if (close) {
        close();
        return true;
    }
    eng::logError(
        "HUDManager: the back key's dialog callback \"{}\" names no dialog the race screen has open", name);
    return false;
}
