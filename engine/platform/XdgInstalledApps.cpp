/*
 * Answers whether an application is installed by looking for its desktop entry in a list of
 * folders. The list is fixed at construction, from the environment unless the caller supplies one.
 * Each query first checks the identifier, then probes the folders in order until a regular file
 * turns up. A folder that gives an error does not end the search; its error is reported only if
 * nothing is found.
 */
#include "engine/platform/XdgInstalledApps.h"

#include <fmt/format.h>
#include <cstdlib>
#include <system_error>

namespace eng {

namespace fs = std::filesystem;

bool isPackageIdentifier(std::string_view id) {
    // The identifier becomes a file name in isInstalled, so slashes are refused and the length is
    // capped.
    if (id.empty() || id.size() > 255 || id.front() == '.' || id.back() == '.' || id.front() == '-')
        return false;
    char previous = 0;
    for (char c : id) {
        bool ok = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '.' ||
                  c == '_' || c == '-';
        // Two dots in a row are refused: com..game fails at the second dot.
        if (!ok || (c == '.' && previous == '.')) return false;
        previous = c;
    }
    return true;
}

XdgInstalledApps::XdgInstalledApps(std::vector<fs::path> folders) : folders_(std::move(folders)) {}

std::vector<fs::path> XdgInstalledApps::defaultFolders() {
    std::vector<fs::path> out;
    // XDG: relative paths in these variables are invalid and ignored.
    auto add = [&](const fs::path& base) {
        if (base.is_absolute()) out.push_back(base / "applications");
    };
    const char* dataHome = std::getenv("XDG_DATA_HOME");
    if (dataHome && *dataHome)
        add(dataHome);
    else if (const char* home = std::getenv("HOME"); home && *home)
        add(fs::path(home) / ".local" / "share");
    const char* dirs = std::getenv("XDG_DATA_DIRS");
    std::string_view list =
        dirs && *dirs ? std::string_view(dirs) : std::string_view("/usr/local/share:/usr/share");
    while (!list.empty()) {
        size_t colon = list.find(':');
        std::string_view one = list.substr(0, colon);
        if (!one.empty()) add(fs::path(one));
        // The last item has no colon and ends the loop; empty items, as in a::b, are dropped.
        list = colon == std::string_view::npos ? std::string_view{} : list.substr(colon + 1);
    }
    return out;
}

bool XdgInstalledApps::isInstalled(std::string_view packageId, std::string* error) const {
    if (!isPackageIdentifier(packageId)) {
        if (error) *error = fmt::format("\"{}\" is not a package identifier", packageId);
        return false;
    }
    const std::string entry = std::string(packageId) + ".desktop";
    std::string firstError;
    for (const fs::path& folder : folders_) {
        std::error_code ec;
        const fs::file_status st = fs::status(folder / entry, ec);  // an entry may be a link to the real one
        if (!ec && fs::is_regular_file(st)) return true;
        // An absent entry or folder is an ordinary no; of the other errors the first is kept.
        if (ec && ec != std::errc::no_such_file_or_directory && ec != std::errc::not_a_directory &&
            firstError.empty())
            firstError = fmt::format("{}: {}", (folder / entry).string(), ec.message());
    }
    if (error && !firstError.empty()) *error = firstError;
    return false;
}

}  // namespace eng
