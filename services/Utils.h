#pragma once
// Small helpers of the ad-service client.
#include <string>
#include <string_view>

class Utils {
public:
    // Whether the app with this package identifier is installed, through the platform's check. No
    // platform check, an empty identifier or a failed look-up: not installed; a failure also says why in
    // *error (an identifier that is no package identifier is one).
    static bool CheckAppInstalled(std::string_view bundleId, std::string* error = nullptr);
};
