#pragma once
// One promotion entry ready for use: the entry, its loaded picture (if any) and where its picture is
// cached. The accessors give the entry's members for this platform; without an entry, texts are empty,
// numbers 0 and flags false.
#include <optional>
#include <string>

#include "engine/render/RenderHandles.h"
#include "services/Ad.h"

class AdMedia {
public:
    AdMedia() = default;
    explicit AdMedia(Ad ad) : mAd(std::move(ad)) {}

    bool IsEnabled() const { return mAd && mAd->enabledAndroid; }
    std::string GetLocation() const { return mAd ? mAd->location : std::string(); }
    std::string GetSourceMedia() const { return mAd ? mAd->sourceMediaAndroid : std::string(); }
    std::string GetLocalFile() const { return mAd ? mAd->localFile : std::string(); }
    std::string GetLink() const { return mAd ? mAd->linkAndroid : std::string(); }
    int GetAdDelay() const { return mAd ? mAd->adDelay : 0; }
    int GetAdDisplayCount() const { return mAd ? mAd->adDisplayCount : 0; }
    bool GetAdRepeatEachDay() const { return mAd && mAd->adRepeatEachDay; }
    std::string GetAdId() const { return mAd ? mAd->adId : std::string(); }
    std::string GetAdType() const { return mAd ? mAd->adType : std::string(); }
    std::string GetAppName() const { return mAd ? mAd->appName : std::string(); }
    std::string GetAppBundleId() const { return mAd ? mAd->appBundleIdAndroid : std::string(); }

    eng::TextureHandle GetTexture() const { return mTexture; }
    void SetTexture(eng::TextureHandle texture) { mTexture = texture; }
    const std::string& GetFileNameAccessible() const { return mFileNameAccessible; }
    void SetFileNameAccessible(std::string path) { mFileNameAccessible = std::move(path); }

    std::optional<Ad> mAd;
    eng::TextureHandle mTexture;      // empty: no picture
    std::string mFileNameAccessible;  // full path of the cached picture; empty when it has none
};
