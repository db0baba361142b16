#pragma once
// The desktop's installed-app check: an application counts as installed when its desktop entry
// "<package identifier>.desktop" is in one of the XDG applications folders ($XDG_DATA_HOME/applications,
// then each of $XDG_DATA_DIRS/applications; the defaults when unset are ~/.local/share and
// /usr/local/share:/usr/share).
#include <filesystem>
#include <vector>

#include "engine/platform/InstalledApps.h"

namespace eng {

class XdgInstalledApps final : public InstalledApps {
public:
    explicit XdgInstalledApps(std::vector<std::filesystem::path> folders = defaultFolders());
    bool isInstalled(std::string_view packageId, std::string* error = nullptr) const override;

    static std::vector<std::filesystem::path> defaultFolders();
    const std::vector<std::filesystem::path>& folders() const { return folders_; }

private:
    std::vector<std::filesystem::path> folders_;
};

}  // namespace eng
