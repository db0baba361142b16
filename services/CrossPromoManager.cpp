/*
 * Decides which promotions the menus may show, and keeps the display limits in the preference
 * store under keys that end in the ad id. start() configures the VelmoHandler client, whose ad
 * list feeds the getters. GetCrossObject() offers a main object that passes CanShowMainCross();
 * once it is displayed, RecordDisplay() updates the count and the next allowed time that the
 * following check reads. Exit and icon objects skip these limits. Links leave through OpenLink(),
 * which filters their scheme.
 */
#include "services/CrossPromoManager.h"

#include <algorithm>
#include <cstdlib>

#include "core/ProductConfig.h"
#include "engine/base/Log.h"
#include "engine/graphics/GraphicsSystem.h"
#include "engine/net/AppServices.h"
#include "engine/platform/Device.h"
#include "engine/platform/PreferenceStore.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/TypeRegistry.h"
#include "services/AdMedia.h"
#include "services/VelmoHandler.h"

ENG_COMPONENT(CrossPromoManager) {
    t.field("LogDebug", &CrossPromoManager::LogDebug);
    t.field("remoteExpireHour", &CrossPromoManager::remoteExpireHour);
    t.field("remoteExpireMinute", &CrossPromoManager::remoteExpireMinute);
    t.field("appBundleIdAndroid", &CrossPromoManager::appBundleIdAndroid);
    t.field("appBundleIdIOS", &CrossPromoManager::appBundleIdIOS);
    t.field("hardCachedAds", &CrossPromoManager::hardCachedAds);
    t.state("mainCrossLink", &CrossPromoManager::mainCrossLink);
    t.state("mainCrossAdId", &CrossPromoManager::mainCrossAdId);
    t.global("appBundleId", &CrossPromoManager::appBundleId);
    t.global("VelmoInitialized", &CrossPromoManager::VelmoInitialized);
    t.operation("MainCrossClicked", &CrossPromoManager::MainCrossClicked);
    t.operation("OpenGameStorePage1", &CrossPromoManager::OpenGameStorePage1);
    t.operation("OpenGameStorePage2", &CrossPromoManager::OpenGameStorePage2);
    t.operation("OpenGameStorePage3", &CrossPromoManager::OpenGameStorePage3);
    t.operation("OpenGameStorePage4", &CrossPromoManager::OpenGameStorePage4);
    t.operation("OpenGameStorePage5", &CrossPromoManager::OpenGameStorePage5);
    t.operation("OpenGameStorePage6", &CrossPromoManager::OpenGameStorePage6);
    t.operation("OpenGameStorePage7", &CrossPromoManager::OpenGameStorePage7);
}

namespace {

constexpr int64_t TICKS_PER_MINUTE = 60 * DateTime::TICKS_PER_SECOND;

// A date moved by some minutes, kept inside the dates the stored form can hold.
DateTime plusMinutes(DateTime d, int64_t minutes) {
    const int64_t room =
        minutes >= 0 ? (DateTime::MAX_TICKS - d.ticks) / TICKS_PER_MINUTE : d.ticks / TICKS_PER_MINUTE;
    const int64_t step = std::min<int64_t>(std::llabs(minutes), room);
    d.ticks += (minutes >= 0 ? step : -step) * TICKS_PER_MINUTE;
    return d;
}

// A span of time in the platform's form: [-][d.]hh:mm:ss[.fffffff].
std::string spanText(int64_t ticks) {
    std::string sign = ticks < 0 ? "-" : "";
    // Negating the smallest 64-bit value would overflow, so one is added before the sign change
    // and again afterwards in unsigned arithmetic.
    const uint64_t t = ticks < 0 ? static_cast<uint64_t>(-(ticks + 1)) + 1 : static_cast<uint64_t>(ticks);
    const uint64_t perSecond = DateTime::TICKS_PER_SECOND;
    const uint64_t seconds = t / perSecond, fraction = t % perSecond;
    const uint64_t days = seconds / 86'400;
    std::string out = sign;
    if (days) out += fmt::format("{}.", days);
    out += fmt::format("{:02}:{:02}:{:02}", seconds / 3600 % 24, seconds / 60 % 60, seconds % 60);
    if (fraction) out += fmt::format(".{:07}", fraction);
    return out;
}

bool hasScheme(std::string_view link, std::string_view scheme) {
    if (link.size() <= scheme.size() || link[scheme.size()] != ':') return false;
    for (size_t i = 0; i < scheme.size(); ++i) {
        char c = link[i];
        if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
        if (c != scheme[i]) return false;
    }
    return true;
}

}  // namespace

// The arguments are evaluated by the caller even when LogDebug is off, so they should stay cheap
// and free of side effects.
template <class... A>
void CrossPromoManager::Log(fmt::format_string<A...> format, A&&... args) const {
    if (LogDebug) eng::logInfo(format, std::forward<A>(args)...);
}

// Has to run before start(), which passes appBundleId to the client; the events carry it too. An
// identifier set in the scene wins over the product configuration.
void CrossPromoManager::awake() {
    gameObject().setPersistent(true);
    if (appBundleIdAndroid.empty()) appBundleIdAndroid = ProductConfig::current().packageId;
    appBundleId = appBundleIdAndroid;
}

void CrossPromoManager::start() {
    std::vector<std::string> builtIn;
    // These ads have a packaged picture that PictureFor() can fall back on, so the client is told
    // not to download theirs.
    for (const IdTexturePair& pair : hardCachedAds) builtIn.push_back(pair.adId);
    VelmoConfig config;
    config.ExpireRemoteConfig(std::chrono::hours(remoteExpireHour) + std::chrono::minutes(remoteExpireMinute))
        .ExcludeDownloadAdIds(builtIn)
        .IgnoreAppBundleId(appBundleId);
    VelmoHandler::LogDebug = false;
    VelmoHandler::Instance(world())->Initialize(config);
    startSequence(WaitAndLogInit());
}

void CrossPromoManager::fixedUpdate() {
    // A one-way latch: once the client has been seen ready, it is not asked here again and the
    // flag stays true.
    if (!VelmoInitialized) {
        if (VelmoHandler* h = client(); h && h->IsReady()) VelmoInitialized = true;
    }
}

// Looks once, three seconds after the start. A client that becomes ready later sends no
// "Velmo_init" event from here.
eng::Sequence CrossPromoManager::WaitAndLogInit() {
    co_await eng::waitSeconds(3);
    VelmoHandler* h = client();
    if (h && h->IsReady())
        SendEvent("Velmo_init", {{"game", appBundleId}});
    else
        Log("****** NOT INITIALIEZED YET *********");
}

VelmoHandler* CrossPromoManager::client() const {
    return VelmoHandler::Current();
}

// Stricter than VelmoInitialized: the list must also hold at least one ad. The getters rely on
// this before they use client() without a null test.
bool CrossPromoManager::clientReady() const {
    VelmoHandler* h = client();
    return h && h->IsReady() && !h->AdList().empty();
}

void CrossPromoManager::SendEvent(std::string_view name,
                                  std::vector<std::pair<std::string, std::string>> params) const {
    if (eng::AppServices* services = eng::AppServices::current())
        services->analytics().logEvent(name, params);
}

// The policy's values ------------------------------------------------------------------------------------

int CrossPromoManager::GetDisplayCount(const std::string& adId) const {
    eng::PreferenceStore* prefs = eng::PreferenceStore::current();
    return prefs ? prefs->getInt("displayCount" + adId, 0) : 0;
}

void CrossPromoManager::IncreaseDisplayCount(const std::string& adId) {
    const int count = GetDisplayCount(adId);
    if (eng::PreferenceStore* prefs = eng::PreferenceStore::current())
        prefs->setInt("displayCount" + adId, count < INT32_MAX ? count + 1 : count);
}

void CrossPromoManager::ResetDisplayCount(const std::string& adId) {
    if (eng::PreferenceStore* prefs = eng::PreferenceStore::current())
        prefs->setInt("displayCount" + adId, 0);
}

// Without a readable stored date the answer is one minute ago, which makes a new ad due at once:
// at 12:00 it gives 11:59, and CanShowMainCross() refuses only times still ahead.
DateTime CrossPromoManager::GetTimeForNextCross(const std::string& adId) const {
    eng::PreferenceStore* prefs = eng::PreferenceStore::current();
    const std::string key = "timeForNextCross" + adId;
    if (prefs && prefs->hasKey(key))
        if (std::optional<DateTime> d = dateFromStoredText(prefs->getString(key))) return *d;
    return plusMinutes(clock(), -1);
}

// Counts from now, not from the time stored before, and replaces that time. At 12:00 a delay of 30
// stores 12:30; a delay of 0 stores the present moment, so the ad may show again immediately.
void CrossPromoManager::IncreaseTimeForNextCross(const std::string& adId, int minutes) {
    if (eng::PreferenceStore* prefs = eng::PreferenceStore::current())
        prefs->setString("timeForNextCross" + adId, dateToStoredText(plusMinutes(clock(), minutes)));
}

// Without a readable stored date the window counts as opening now, so the one-day test in
// CanShowMainCross() cannot pass and no reset happens.
DateTime CrossPromoManager::GetStartOfANewDay(const std::string& adId) const {
    eng::PreferenceStore* prefs = eng::PreferenceStore::current();
    const std::string key = "startOfaNewDay" + adId;
    if (prefs && prefs->hasKey(key))
        if (std::optional<DateTime> d = dateFromStoredText(prefs->getString(key))) return *d;
    return clock();
}

void CrossPromoManager::SetStartOfANewDay(const std::string& adId) {
    if (eng::PreferenceStore* prefs = eng::PreferenceStore::current())
        prefs->setString("startOfaNewDay" + adId, dateToStoredText(clock()));
}

// The policy -------------------------------------------------------------------------------------------

bool CrossPromoManager::CanShowMainCross(const std::string& adId, int maxDisplayCount, bool repeat) {
    Log("................CanShowMainCross?");
    VelmoHandler* h = client();
    if (!h || !h->IsReady()) {
        Log("................CanShowMainCross : ADS NOT READY!! ");
        return false;
    }
    if (h->AdList().empty()) {
        Log("................CanShowMainCross : NO ADS FOUND!! ");
        return false;
    }
    const DateTime now = clock();
    // This has to come before the count test, or an ad that used up its displays would stay
    // blocked. The window is one day from its stored start, not a calendar day: opened at 10:00,
    // it is still open at exactly 10:00 the next day and renewed after that. Without repeat the
    // count is never reset here, so the limit covers all displays together.
    if (repeat && now.ticks > GetStartOfANewDay(adId).ticks + DateTime::TICKS_PER_DAY) {
        ResetDisplayCount(adId);
        SetStartOfANewDay(adId);
    }
    // A limit of 0, which is also what a missing adDisplayCount reads as, refuses the ad from the
    // start because 0 >= 0.
    if (GetDisplayCount(adId) >= maxDisplayCount) {
        Log("................CanShowMainCross : MAX DISPLAY COUNT REACHED!! {}", maxDisplayCount);
        return false;
    }
    const DateTime next = GetTimeForNextCross(adId);
    if (now.ticks < next.ticks) {
        Log("................CanShowMainCross : WE NEED {} MORE TIME", spanText(next.ticks - now.ticks));
        return false;
    }
    Log("................CanShowMainCross? YES");
    return true;
}

// Prefers the picture the client loaded and falls back on the packaged one with the same ad id.
// The result is empty when neither exists or when there is no graphics system, so callers must
// accept an object without a picture.
eng::TextureHandle CrossPromoManager::PictureFor(const AdMedia& media) const {
    if (eng::TextureHandle loaded = media.GetTexture()) return loaded;  // made to clamp at its edges
    const std::string id = media.GetAdId();
    const IdTexturePair* builtIn = nullptr;
    for (const IdTexturePair& pair : hardCachedAds)
        if (pair.adId == id) builtIn = &pair;  // the last pair with the id
    eng::GraphicsSystem* graphics = eng::GraphicsSystem::current();
    if (!builtIn || !builtIn->adTexture || !graphics) return {};
    std::string_view path = builtIn->adTexture.path;
    // The texture is looked up without the leading "@" of its stored path. Only the view is
    // shortened; the string in hardCachedAds stays unchanged.
    if (!path.empty() && path[0] == '@') path.remove_prefix(1);
    return graphics->textures().get(path, {.repeat = false, .mipmaps = false, .smooth = true});
}

// Main objects carry the id and delay that RecordDisplay() needs. Exit and icon objects are made
// without them, so recording their displays would count them all together under the keys with an
// empty id.
std::shared_ptr<CrossObject> CrossPromoManager::MakeObject(const AdMedia& media, bool withIdAndDelay) {
    auto cross = std::make_shared<CrossObject>();
    if (withIdAndDelay) {
        cross->adId = media.GetAdId();
        cross->adDelay = media.GetAdDelay();
    }
    cross->name = media.GetAppName();
    cross->link = media.GetLink();
    cross->texture = PictureFor(media);
    cross->manager = this;
    return cross;
}

std::shared_ptr<CrossObject> CrossPromoManager::GetCrossObject(const std::string& type) {
    // Cleared before any early return, so after an unsuccessful search MainCrossClicked() cannot
    // open or report the ad offered before.
    mainCrossLink.clear();
    mainCrossAdId.clear();
    Log("......GetCrossObject:{}", type);
    if (!clientReady()) return nullptr;
    std::shared_ptr<CrossObject> found;
    for (const std::shared_ptr<AdMedia>& media : client()->AdList()) {
        if (media->GetLocation() != type || media->GetAdType() != "image") continue;
        Log("****** AD DETAILS ******: adID:{} localFile:{} location:{} delay:{} displaycount:{} "
            "appBundleId:{}",
            media->GetAdId(), media->GetLocalFile(), media->GetLocation(), media->GetAdDelay(),
            media->GetAdDisplayCount(), media->GetAppBundleId());
        // Every matching entry is checked; the last one that passes is offered.
        if (CanShowMainCross(media->GetAdId(), media->GetAdDisplayCount(), media->GetAdRepeatEachDay())) {
            // Each ad that passes replaces the one before it, and the link and id move with it so
            // that they always describe the returned object. If the first and third of three ads
            // pass, the third is offered.
            found = MakeObject(*media, true);
            mainCrossLink = found->link;
            mainCrossAdId = found->adId;
        }
    }
    return found;
}

// Returns every exit picture in list order, without looking at display counts or delays.
std::vector<std::shared_ptr<CrossObject>> CrossPromoManager::GetExitCrossObjects() {
    std::vector<std::shared_ptr<CrossObject>> out;
    if (!clientReady()) return out;
    for (const std::shared_ptr<AdMedia>& media : client()->AdList())
        if (media->GetLocation() == "exit" && media->GetAdType() == "image")
            out.push_back(MakeObject(*media, false));
    return out;
}

// The last "icon" entry wins. Unlike the other getters it does not ask for the type "image".
std::shared_ptr<CrossObject> CrossPromoManager::GetIconCrossObject() {
    if (!clientReady()) return nullptr;
    const AdMedia* last = nullptr;
    for (const std::shared_ptr<AdMedia>& media : client()->AdList())
        if (media->GetLocation() == "icon") last = media.get();
    return last ? MakeObject(*last, false) : nullptr;
}

void CrossPromoManager::RecordDisplay(const CrossObject& shown) {
    // Must be tested before the count is raised, since afterwards it is no longer 0 and the window
    // would not open. A first display at 10:00 with a delay of 30 stores the window start 10:00,
    // count 1 and next time 10:30.
    if (GetDisplayCount(shown.adId) == 0) SetStartOfANewDay(shown.adId);  // the day window opens now
    IncreaseDisplayCount(shown.adId);
    IncreaseTimeForNextCross(shown.adId, shown.adDelay);
    // Only the event depends on the client; the stored values above are updated in any case.
    if (VelmoHandler* h = client(); h && h->IsReady())
        SendEvent("display_cross", {{"game", appBundleId}, {"adId", shown.adId}});
}

// Links ------------------------------------------------------------------------------------------------

bool CrossPromoManager::OpenLink(std::string_view link) {
    if (!hasScheme(link, "http") && !hasScheme(link, "https") && !hasScheme(link, "market")) {
        eng::logWarning("Cross promotion: not opening \"{}\": only http, https and store links are opened",
                        link);
        return false;
    }
    return openUrl ? openUrl(link) : eng::Device::openUrl(link);
}

// The event reports the press itself and is sent whether or not OpenLink() accepted the link.
void CrossPromoManager::MainCrossClicked() {
    OpenLink(mainCrossLink);
    if (VelmoHandler* h = client(); h && h->IsReady()) SendEvent("cross_clicked", {{"adId", mainCrossAdId}});
}

bool CrossPromoManager::OpenGameStorePage(int index) {
    const std::vector<std::string>& pages = ProductConfig::current().makerGames;
    // The index counts from 0 while the warning counts from 1. The negative test must come first,
    // because the cast would turn -1 into a huge position.
    if (index < 0 || static_cast<size_t>(index) >= pages.size()) {
        eng::logWarning(
            "Cross promotion: the product configuration has no store page {} of the maker's games",
            index + 1);
        return false;
    }
    return OpenLink(pages[static_cast<size_t>(index)]);
}
