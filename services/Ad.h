#pragma once
// One entry of the maker's promotion list, as the remote configuration sends it. The list is outside
// input: a member that is missing, of the wrong kind, a number out of range or a text longer than
// MAX_TEXT reads as false, 0 or empty.
#include <nlohmann/json_fwd.hpp>
#include <string>

struct Ad {
    static constexpr size_t MAX_TEXT = 2048;  // bytes

    bool enabledAndroid = false;     // active on this platform
    bool enabledIOS = false;         // the other mobile platform (not used here)
    std::string location;            // "main", "interstitial", "exit" or "icon"
    std::string sourceMediaAndroid;  // the picture's address (HTTP GET)
    std::string sourceMediaIOS;
    std::string localFile;    // the picture's file name in the cache folder
    std::string linkAndroid;  // opened when the player taps the entry
    std::string linkIOS;
    int adDelay = 0;         // minutes between two displays
    int adDisplayCount = 0;  // most displays (in a day when adRepeatEachDay)
    bool adRepeatEachDay = false;
    std::string adId;
    std::string adType;              // "image" for entries with a picture
    std::string appName;             // the promoted app's name
    std::string appBundleIdAndroid;  // the promoted app's package identifier
    std::string appBundleIdIOS;

    // Reads one entry object; members that do not fit read as their defaults.
    static Ad FromJson(const nlohmann::json& entry);
};
