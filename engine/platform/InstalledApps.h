#pragma once
// Whether another application is installed on this device, by its package identifier.
#include <string>
#include <string_view>

namespace eng {

class InstalledApps {
public:
    virtual ~InstalledApps() = default;
    // True when installed. Any failure of the look-up answers false and, when `error` is given, says why
    // there (an identifier that is no package identifier is such a failure).
    virtual bool isInstalled(std::string_view packageId, std::string* error = nullptr) const = 0;
};

// Package identifiers as stores use them: letters, digits, '.', '_' and '-', at most 255 characters,
// no empty part between dots. These are also safe as a file name.
bool isPackageIdentifier(std::string_view id);

}  // namespace eng
