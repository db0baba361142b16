#pragma once
// The client of the maker's cross-promotion service. It reads the promotion list from the remote
// configuration value "ads", drops the entries that do not apply here (disabled, this game, an app
// already installed, no link), downloads each remaining entry's picture once into the cache folder
// "Velmo_AdCache" of the data folder, loads the pictures, and offers the entries that became ready.
//
// Answers of the app services arrive on their threads and only ever add work to the execution queue,
// which the handler drains on the game thread every frame. The list is processed one entry at a time
// in a timed sequence, every download and picture load awaited before the next entry; nothing waits in
// a frame.
//
// The list is outside input. An entry's `localFile` becomes a path only when it is a plain file name
// (IsPlainFileName); cache files are written to a temporary name and renamed into place, and a link in
// the cache folder is never followed or written through. Pictures that do not decode are removed from
// the cache, so the next start downloads them again.
//
// Diagnostic lines are "(t:<real seconds since start, two decimals>)<message>"; only with LogDebug,
// except the errors of the installed-app check, of the cache-file checks, of the sweep and of the file
// writes, and the refusals of unsafe entries, which are always written.
#include <fmt/format.h>

#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>
#include <type_traits>
#include <vector>

#include "engine/net/HttpClient.h"
#include "engine/render/RenderHandles.h"
#include "engine/scene/Component.h"
#include "engine/scene/Handle.h"
#include "services/AdMedia.h"
#include "services/Ads.h"
#include "services/VelmoConfig.h"

namespace eng {
class World;
}

class VelmoHandler : public eng::Component {
public:
    static constexpr std::string_view Version = "0.3.2";
    static constexpr std::string_view CACHE_FOLDER = "Velmo_AdCache";
    static constexpr size_t MAX_LOCAL_FILE = 128;  // bytes of a cache file name

    static inline bool LogDebug = true;  // the cross-promotion manager switches it off

    // Limits of a picture download (a slow or endless server ends at the total timeout).
    eng::HttpLimits downloadLimits{
        .connectSeconds = 5, .totalSeconds = 20, .maxBodyBytes = 4u << 20, .maxRedirects = 3};

    // The one handler: an object "Velmo" that survives scene changes, made on first use.
    static VelmoHandler* Instance(eng::World& world);
    static VelmoHandler* Current() { return mInstance.get(); }  // null until Instance made it

    // Starts the client once: dependency check, remote fetch, then the list's processing. `result`, when
    // given, runs on the game thread once the fetch has started.
    void Initialize(std::optional<VelmoConfig> config = std::nullopt, std::function<void()> result = {});
    bool IsReady() const { return mAdsReady; }
    // The promotion list could not be fetched (no network, the service unreachable).
    bool FetchFailed() const { return mFetchFailed; }
    bool IsAdsReady() const { return mAdsReady; }
    const std::vector<std::shared_ptr<AdMedia>>& AdList() const { return mAdDataList; }
    const VelmoConfig& Config() const { return mConfig; }
    const std::string& AdCachePath() const { return mAdCachePath; }
    const std::shared_ptr<const Ads>& ReceivedAds() const { return mReceivedAds; }

    // Queues work for the game thread; any thread. A plain action, or a maker of a timed sequence.
    void EnqueueToMainThread(std::function<void()> action);
    template <class F>
    requires std::is_same_v<std::invoke_result_t<F>, eng::Sequence>
    void EnqueueToMainThread(F makeSequence) {
        push(std::function<eng::Sequence()>(std::move(makeSequence)));
    }

    // A diagnostic line, only while LogDebug is set.
    template <class... A>
    void Log(fmt::format_string<A...> format, A&&... args) const {
        if (LogDebug) write(false, fmt::format(format, std::forward<A>(args)...));
    }
    // A diagnostic line written whatever LogDebug says (errors, refusals).
    template <class... A>
    void LogAlways(fmt::format_string<A...> format, A&&... args) const {
        write(true, fmt::format(format, std::forward<A>(args)...));
    }

    // The cache file of an entry: the cache folder + "/" + its localFile; empty without an entry, a cache
    // folder or an acceptable localFile.
    std::string CacheFilePath(const AdMedia& media) const;
    // A plain file name: not empty, at most MAX_LOCAL_FILE bytes, no '/' or '\\', not "." or "..", no
    // "..", no control characters. Otherwise false, with the reason in *why.
    static bool IsPlainFileName(std::string_view name, std::string* why = nullptr);

    void awake() override;
    void update() override;  // drains the execution queue
    void onDestroy() override;

private:
    using Action = std::function<void()>;
    using SequenceMaker = std::function<eng::Sequence()>;
    // Shared with the services' threads, which may answer after the handler is gone.
    struct ExecutionQueue {
        std::mutex lock;
        std::vector<std::function<eng::Sequence()>> actions;
    };

    void push(SequenceMaker maker);
    void write(bool always, const std::string& message) const;
    void received(std::shared_ptr<const Ads> ads);
    void AddReady(const std::shared_ptr<AdMedia>& media);
    bool IsExcluded(const std::string& adId) const;
    // Whether the cache file is there as a regular file; a link or an error says so (always).
    bool CacheFileExists(const std::string& path) const;

    eng::Sequence ProcessAds(std::shared_ptr<const Ads> ads);
    eng::Sequence InternetFileDownloader(std::shared_ptr<AdMedia> adData);
    bool SaveMediaToDisk(std::string_view data, const AdMedia& adData);
    eng::Sequence LocalTextureLoader(std::shared_ptr<AdMedia> adData);
    void CleanUnusedCacheFiles();

    static inline eng::Handle<VelmoHandler> mInstance;

    std::shared_ptr<ExecutionQueue> mExecutionQueue = std::make_shared<ExecutionQueue>();
    std::vector<std::function<eng::Sequence()>> mRunning;  // drained actions, storage reused
    std::string mAdCachePath;
    bool mAdsReady = false;
    bool mInitializeCalled = false;
    bool mFetchFailed = false;
    std::vector<std::shared_ptr<AdMedia>> mAdDataList;
    VelmoConfig mConfig;
    std::shared_ptr<const Ads> mReceivedAds;
    std::map<std::string, eng::TextureHandle, std::less<>> mLocalFullPathToTextureHash;
};
