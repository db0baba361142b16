/*
 * Chainable setters, each storing its value and returning the same object; an empty exclusion list
 * clears the stored one, an absent list does not.
 */
#include "services/VelmoConfig.h"

VelmoConfig& VelmoConfig::ExpireRemoteConfig(std::chrono::seconds expiration) {
    mRemoteConfigExpiration = expiration;
    return *this;
}

VelmoConfig& VelmoConfig::ExcludeDownloadAdIds(const std::optional<std::vector<std::string>>& adIds) {
    if (adIds) mExcludeDownloadAdList = *adIds;
    return *this;
}

VelmoConfig& VelmoConfig::IgnoreAppBundleId(std::string bundleId) {
    mIgnoredAppBundleId = std::move(bundleId);
    return *this;
}
