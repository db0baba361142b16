#pragma once
// Cross-promotion of the maker's other games: turns the ad-service client's ready entries into what
// the menus show (one main cross, the exit pictures, an icon), decides whether a main entry may be
// shown now, starts the client with the game's configuration and reports displays and clicks.
//
// The display policy keeps three values per entry in the preference store, the entry's id appended to
// the key without a separator:
//   "displayCount" + id      displays in the current day window (whole number; absent: 0)
//   "timeForNextCross" + id  earliest next display (a local date, stored form; absent: a minute ago)
//   "startOfaNewDay" + id    start of the day window (the same form; absent: now)
// A window opens at the first display; for entries that repeat each day it closes at the first check
// more than 24 hours later, which puts the count back to 0. Between two displays adDelay minutes pass.
//
// One instance, found or made on first use, surviving scene changes. Links from the promotion list
// are opened only when they are http, https or store ("market:") addresses.
#include <fmt/format.h>

#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "save/DateConversion.h"
#include "save/SingleComponent.h"
#include "services/CrossObject.h"
#include "services/IdTexturePair.h"

class AdMedia;
class VelmoHandler;

class CrossPromoManager : public SingleComponent<CrossPromoManager> {
public:
    static constexpr int STORE_PAGES = 7;  // the maker's games with a fixed store-page operation

    bool LogDebug = false;           // write this manager's diagnostic lines
    int remoteExpireHour = 5;        // hours kept remote values may be old
    int remoteExpireMinute = 0;      // minutes added to that
    std::string appBundleIdAndroid;  // the game's own package (empty: the product's package)
    std::string appBundleIdIOS;
    std::vector<IdTexturePair> hardCachedAds;  // pictures built into the game, by entry id
    std::string mainCrossLink;                 // of the last cross object GetCrossObject found
    std::string mainCrossAdId;

    static inline std::string appBundleId;        // copied from appBundleIdAndroid when made
    static inline bool VelmoInitialized = false;  // set once the client reports ready; stays set

    // The calendar clock of the policy (the local time; tests pass their own).
    std::function<DateTime()> clock = &DateTime::nowLocal;
    // How a link is handed to the system (the engine's allow-listed opener; tests record instead).
    static inline std::function<bool(std::string_view)> openUrl;

    static bool IsInitialized() { return VelmoInitialized; }
    std::shared_ptr<CrossObject> GetMainCrossObject() { return GetCrossObject("main"); }
    std::shared_ptr<CrossObject> GetInterstitialCrossObject() { return GetCrossObject("interstitial"); }
    // The last ready entry of this location with a picture type that the policy lets through now.
    std::shared_ptr<CrossObject> GetCrossObject(const std::string& type);
    std::vector<std::shared_ptr<CrossObject>> GetExitCrossObjects();
    std::shared_ptr<CrossObject> GetIconCrossObject();

    bool CanShowMainCross(const std::string& adId, int maxDisplayCount, bool repeat);
    const std::string& GetMainCrossLink() const { return mainCrossLink; }
    void MainCrossClicked();

    int GetDisplayCount(const std::string& adId) const;
    void IncreaseDisplayCount(const std::string& adId);
    void ResetDisplayCount(const std::string& adId);
    DateTime GetTimeForNextCross(const std::string& adId) const;
    void IncreaseTimeForNextCross(const std::string& adId, int minutes);
    DateTime GetStartOfANewDay(const std::string& adId) const;
    void SetStartOfANewDay(const std::string& adId);

    // The store pages of the maker's other games (product configuration, "makerGames", in order).
    void OpenGameStorePage1() { OpenGameStorePage(0); }
    void OpenGameStorePage2() { OpenGameStorePage(1); }
    void OpenGameStorePage3() { OpenGameStorePage(2); }
    void OpenGameStorePage4() { OpenGameStorePage(3); }
    void OpenGameStorePage5() { OpenGameStorePage(4); }
    void OpenGameStorePage6() { OpenGameStorePage(5); }
    void OpenGameStorePage7() { OpenGameStorePage(6); }
    bool OpenGameStorePage(int index);

    // Opens a promoted link when it is an http, https or store address; false (logged) otherwise.
    static bool OpenLink(std::string_view link);

    // What GetTextureAndIncreaseDisplayCount records for a main cross object.
    void RecordDisplay(const CrossObject& shown);

    void awake() override;
    void start() override;
    void fixedUpdate() override;

private:
    VelmoHandler* client() const;
    bool clientReady() const;  // ready and holding at least one entry
    eng::TextureHandle PictureFor(const AdMedia& media) const;
    std::shared_ptr<CrossObject> MakeObject(const AdMedia& media, bool withIdAndDelay);
    void SendEvent(std::string_view name, std::vector<std::pair<std::string, std::string>> params) const;
    eng::Sequence WaitAndLogInit();
    template <class... A>
    void Log(fmt::format_string<A...> format, A&&... args) const;
};
