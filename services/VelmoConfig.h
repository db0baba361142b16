#pragma once
// How the ad-service client is set up: how old kept remote values may be, the entries whose pictures
// the game has built in (not downloaded), and the game's own package (never promoted to itself).
#include <chrono>
#include <optional>
#include <span>
#include <string>
#include <vector>

class VelmoConfig {
public:
    std::chrono::seconds mRemoteConfigExpiration = std::chrono::hours(12);
    std::vector<std::string> mExcludeDownloadAdList;
    std::string mIgnoredAppBundleId;

    VelmoConfig& ExpireRemoteConfig(std::chrono::seconds expiration);
    // No list leaves the one there is.
    VelmoConfig& ExcludeDownloadAdIds(const std::optional<std::vector<std::string>>& adIds);
    VelmoConfig& IgnoreAppBundleId(std::string bundleId);

    std::chrono::seconds RemoteConfigExpiration() const { return mRemoteConfigExpiration; }
    std::span<const std::string> ExcludeDownloadAdList() const { return mExcludeDownloadAdList; }
    const std::string& IgnoredAppBundleId() const { return mIgnoredAppBundleId; }
};
