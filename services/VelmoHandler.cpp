/*
 * Turns a remote promotion list into entries the game can show. Initialize starts the dependency
 * check and the fetch; their answers arrive on worker threads, which parse the list and push
 * actions into mExecutionQueue, and update drains that queue on the game thread. There received
 * starts ProcessAds, which walks the entries in order, waits for InternetFileDownloader and
 * LocalTextureLoader, and collects the usable ones in mAdDataList. Only the queue is locked; the
 * other members belong to the game thread. awake has to run before the list is processed, since it
 * decides mAdCachePath.
 */
#include "services/VelmoHandler.h"

#include <algorithm>
#include <filesystem>
#include <set>
#include <system_error>

#include "engine/base/Log.h"
#include "engine/net/AppServices.h"
#include "engine/platform/AtomicFile.h"
#include "engine/platform/Device.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/TypeRegistry.h"
#include "engine/scene/World.h"
#include "services/Utils.h"

ENG_COMPONENT(VelmoHandler) {
    t.global("LogDebug", &VelmoHandler::LogDebug);
}

namespace fs = std::filesystem;

namespace {

// Runs a queued plain action as the first step of a sequence.
eng::Sequence ActionWrapper(std::function<void()> action) {
    // The action is a by-value parameter, so the coroutine frame owns a copy and does not depend
    // on the maker, which update destroys after starting it. The co_return is what makes this
    // function a coroutine.
    action();
    co_return;
}

}  // namespace

VelmoHandler* VelmoHandler::Instance(eng::World& world) {
    if (VelmoHandler* existing = mInstance.get()) return existing;
    eng::GameObject& object = world.createObject("Velmo");
    object.setPersistent(true);
    // Assigned here as well as in awake, so the result does not depend on awake having run by now.
    mInstance = object.addComponent<VelmoHandler>();
    return mInstance.get();
}

void VelmoHandler::awake() {
    // A handler that was not made by Instance registers itself too; a second one does not displace
    // the first.
    if (!mInstance) mInstance = this;
    // The cache folder; an error here shows later as failed writes.
    fs::path folder = eng::Device::dataFolder() / CACHE_FOLDER;
    std::error_code ec;
    // Creates one level only, so the data folder must exist already. A folder left from an earlier
    // start is no error.
    fs::create_directory(folder, ec);
    // A link in place of the folder would send every picture somewhere else: such a folder is not used.
    const fs::file_status st = fs::symlink_status(folder, ec);
    // symlink_status describes the link itself, so a link to a folder has the type symlink and
    // fails is_directory.
    if (!ec && fs::is_directory(st)) {
        mAdCachePath = folder.string();
    } else {
        // The empty path is the mark for "no cache": CacheFilePath then returns nothing,
        // ProcessAds passes over entries that need a picture, and the sweep returns at once.
        // Excluded entries are still offered.
        mAdCachePath.clear();
        LogAlways("The cache folder {} is not a plain folder{}; pictures are not cached", folder.string(),
                  fs::is_symlink(st) ? " (a symbolic link)" : "");
    }
}

void VelmoHandler::onDestroy() {
    // The check keeps a second handler from clearing the registration of the first when it is
    // destroyed.
    if (mInstance.get() == this) mInstance.reset();
}

void VelmoHandler::write(bool always, const std::string& message) const {
    const double t = world().time().realTime;
    std::string line = fmt::format("(t:{:.2f}){}", t, message);
    // At 12.5 s the text "x" becomes "(t:12.50)x". The finished line goes through "{}" because it
    // may hold braces from a path or a server's text, which must not be read as a format.
    if (always)
        eng::logWarning("{}", line);
    else
        eng::logInfo("{}", line);
}

void VelmoHandler::EnqueueToMainThread(std::function<void()> action) {
    push([action = std::move(action)] { return ActionWrapper(action); });
}

void VelmoHandler::push(SequenceMaker maker) {
    // Needs a living handler. The service callbacks, which may outlive it, go through the weak
    // reference in Initialize instead.
    std::lock_guard lock(mExecutionQueue->lock);
    mExecutionQueue->actions.push_back(std::move(maker));
}

void VelmoHandler::update() {
    {
        std::lock_guard lock(mExecutionQueue->lock);
        if (mExecutionQueue->actions.empty()) return;
        // mRunning is empty here, so the swap takes all the work and hands the queue an empty
        // vector with its old storage. Actions queued during the loop below land in that other
        // vector and cannot invalidate the iteration.
        mRunning.swap(mExecutionQueue->actions);
    }
    // Started outside the lock: an action may queue more (it runs next frame).
    for (auto& maker : mRunning) startSequence(maker());
    mRunning.clear();
}

void VelmoHandler::Initialize(std::optional<VelmoConfig> config, std::function<void()> result) {
    // A second call while the first is still checking or fetching counts as initialised too: two
    // fetches would process the list twice.
    if (mInitializeCalled) {
        // A config passed with a refused call is dropped and its result is not called.
        Log("Velmo is already initialized!");
        return;
    }
    if (config) mConfig = std::move(*config);
    Log("Velmo {} initializing.", Version);
    eng::AppServices* services = eng::AppServices::current();
    if (!services) {
        Log("Velmo: this platform has no app services; no promotions");
        return;
    }
    // Set only once services were found, so a call that ended above can be repeated. A failed
    // fetch does not clear it: one handler fetches at most once.
    mInitializeCalled = true;

    eng::RemoteConfig* remote = &services->remoteConfig();
    // Copied now, so that the worker thread does not read mConfig.
    const std::chrono::seconds expiration = mConfig.RemoteConfigExpiration();
    std::weak_ptr<ExecutionQueue> queue = mExecutionQueue;
    // Both answers come on worker threads; everything they do for the game goes through the queue.
    // The queue is reached through a weak reference: a handler that is gone gets nothing.
    auto enqueue = [queue](std::function<void()> action) {
        // Does the work of push without touching `this`, which may be gone. The queued actions may
        // capture `this`, because only the update of the handler owning the queue runs them.
        if (auto q = queue.lock()) {
            std::lock_guard lock(q->lock);
            q->actions.push_back([action = std::move(action)] { return ActionWrapper(action); });
        }
    };
    remote->checkDependencies([this, remote, expiration, enqueue, result](eng::DependencyStatus status) {
        // Any other status ends the start here: nothing is fetched and result is not called.
        if (status != eng::DependencyStatus::Available) return;
        remote->fetch(expiration, [this, remote, enqueue](eng::RemoteFetchResult fetched) {
            if (!fetched.completed) {
                enqueue([this, why = fetched.error] {
                    // Written inside a queued action, so the flag is touched on the game thread
                    // alone and needs no lock.
                    mFetchFailed = true;
                    Log("RemoteConfig fetch failed: {}", why);
                });
                return;
            }
            // The order matters: the fetched values are made active before "ads" is read.
            remote->activateFetched();
            const std::string text = remote->getString("ads");
            if (text.empty()) return;
            std::string why;
            std::optional<Ads> ads = Ads::Parse(text, &why);
            if (!ads) {
                enqueue([this, why] { Log("RemoteConfig \"ads\" is not a promotion list: {}", why); });
                return;
            }
            // std::function copies its captures; the shared pointer makes that a count instead of
            // a copy of the whole list.
            auto list = std::make_shared<const Ads>(std::move(*ads));
            enqueue([this, list] { received(list); });
        });
        // Queued whatever the fetch brings, and possibly before the list arrives, so result cannot
        // count on AdList being filled.
        if (result) enqueue(result);
    });
}

void VelmoHandler::received(std::shared_ptr<const Ads> ads) {
    // Kept before processing starts, because the sweep at the end of ProcessAds takes the names to
    // keep from it.
    mReceivedAds = ads;
    Log("RemoteConfig received");
    startSequence(ProcessAds(std::move(ads)));
}

bool VelmoHandler::IsPlainFileName(std::string_view name, std::string* why) {
    auto no = [&](const char* reason) {
        if (why) *why = reason;
        return false;
    };
    if (name.empty()) return no("empty");
    // Counted in bytes: 128 pass, 129 do not, and a name in UTF-8 may reach the limit with fewer
    // characters.
    if (name.size() > MAX_LOCAL_FILE) return no("too long");
    if (name == "." || name == "..") return no("not a file name");
    // Stricter than a path needs: "a..b.png" is refused as well.
    if (name.find("..") != std::string_view::npos) return no("holds \"..\"");
    for (char c : name) {
        // Where char is signed, the bytes of UTF-8 letters are negative and would count as below
        // 0x20; as unsigned values from 0x80 up they pass.
        const unsigned char u = static_cast<unsigned char>(c);
        if (c == '/' || c == '\\') return no("holds a path separator");
        if (u < 0x20 || u == 0x7f) return no("holds a control character");
    }
    return true;
}

std::string VelmoHandler::CacheFilePath(const AdMedia& media) const {
    // The name is checked again here, so SaveMediaToDisk is covered without relying on the check
    // in ProcessAds.
    if (!media.mAd || mAdCachePath.empty() || !IsPlainFileName(media.mAd->localFile)) return {};
    return mAdCachePath + "/" + media.mAd->localFile;
}

bool VelmoHandler::IsExcluded(const std::string& adId) const {
    const auto list = mConfig.ExcludeDownloadAdList();
    return std::find(list.begin(), list.end(), adId) != list.end();
}

void VelmoHandler::AddReady(const std::shared_ptr<AdMedia>& media) {
    // Compares the pointers, not the ids: two entries with the same adId are both listed.
    if (std::find(mAdDataList.begin(), mAdDataList.end(), media) == mAdDataList.end())
        mAdDataList.push_back(media);
}

bool VelmoHandler::CacheFileExists(const std::string& path) const {
    std::error_code ec;
    const fs::file_status st = fs::symlink_status(path, ec);
    // A missing file is the normal state before the first download and gives a plain false without
    // a log line.
    if (ec && ec != std::errc::no_such_file_or_directory) {
        LogAlways("Cannot check the cache file {}: {}", path, ec.message());
        return false;
    }
    if (fs::is_symlink(st)) {
        // Not ours: a download replaces the link itself, never what it points to.
        LogAlways("The cache file {} is a symbolic link; not followed", path);
        return false;
    }
    if (fs::exists(st) && !fs::is_regular_file(st)) {
        LogAlways("The cache file {} is not a regular file", path);
        return false;
    }
    return fs::is_regular_file(st);
}

eng::Sequence VelmoHandler::ProcessAds(std::shared_ptr<const Ads> ads) {
    // `ad` refers into the list across every wait below; the by-value `ads` parameter keeps that
    // list alive in the frame.
    for (const Ad& ad : ads->ads) {
        if (!ad.enabledAndroid) continue;
        if (ad.appBundleIdAndroid == mConfig.IgnoredAppBundleId()) continue;
        std::string error;
        const bool installed = Utils::CheckAppInstalled(ad.appBundleIdAndroid, &error);
        // A failed look-up is only logged; whether the entry goes on is decided by `installed`
        // alone.
        if (!error.empty())
            LogAlways("Error trying to CheckAppInstalled({}): {}", ad.appBundleIdAndroid, error);
        if (installed) continue;
        if (ad.linkAndroid.empty()) continue;
        auto media = std::make_shared<AdMedia>(ad);
        // Tested before the source and the file name, so an entry with a built-in picture may
        // leave both empty.
        if (IsExcluded(ad.adId)) {
            AddReady(media);
            continue;
        }
        if (ad.sourceMediaAndroid.empty() || ad.localFile.empty()) continue;
        std::string why;
        if (!IsPlainFileName(ad.localFile, &why)) {
            LogAlways("Entry {} dropped: its localFile \"{}\" is not a plain file name ({})", ad.adId,
                      ad.localFile, why);
            continue;
        }
        const std::string path = CacheFilePath(*media);
        if (path.empty()) continue;  // no usable cache folder
        // Has to precede LocalTextureLoader, which reads its path from the media.
        media->SetFileNameAccessible(path);

        if (!CacheFileExists(path)) {
            co_await InternetFileDownloader(media);
            // The downloader returns no result; the file being there is the sign of success.
            // Otherwise the entry is not offered in this run.
            if (CacheFileExists(path)) {
                if (ad.adType == "image")
                    co_await LocalTextureLoader(media);
                else
                    AddReady(media);
            }
        } else if (auto known = mLocalFullPathToTextureHash.find(path);
                   known != mLocalFullPathToTextureHash.end()) {
            // An earlier entry with the same localFile has loaded this picture already; its
            // texture is shared instead of decoded again.
            media->SetTexture(known->second);
            AddReady(media);
        } else if (ad.adType == "image") {
            co_await LocalTextureLoader(media);
        } else {
            AddReady(media);
        }
    }
    CleanUnusedCacheFiles();
    // Set even when every entry was dropped, so AdList may be empty while ready.
    mAdsReady = true;
    co_await eng::nextFrame();
}

eng::Sequence VelmoHandler::InternetFileDownloader(std::shared_ptr<AdMedia> adData) {
    Log("InternetFileDownloader: {}({})", adData->GetSourceMedia(), adData->GetLocalFile());
    eng::AppServices* services = eng::AppServices::current();
    if (!services) co_return;
    std::shared_ptr<eng::HttpCall> request =
        services->http().send({.url = adData->GetSourceMedia(), .limits = downloadLimits});
    // A plain pointer: the call lives in this frame for the whole wait, and GCC 12 mishandles captures
    // with destructors in a co_await expression.
    co_await eng::waitUntil([call = request.get()] { return call->done(); });
    const eng::HttpResponse& response = request->response();
    if (!response.ok()) {
        Log("Error: {}", response.errorText);
    } else if (response.status == 200) {
        Log("InternetFileDownloader: {} done. Received {} bytes. Response code: {}", adData->GetSourceMedia(),
            response.body.size(), response.status);
        // An empty file would pass CacheFileExists and block later downloads.
        if (!response.body.empty()) {
            if (SaveMediaToDisk(response.body, *adData))
                Log("Written to disk: {}", adData->GetLocalFile());
            else
                Log("Write to disk FAILED: {}", adData->GetLocalFile());
        }
    } else {
        Log("Response code is {}. Expecting 200!", response.status);
    }
    // `response` refers into the call, so the release comes after its last use.
    request.reset();
}

bool VelmoHandler::SaveMediaToDisk(std::string_view data, const AdMedia& adData) {
    const std::string path = CacheFilePath(adData);
    if (path.empty()) return false;
    // A fresh file renamed into place: a link at the name is replaced, never written through. No sync:
    // a cache file lost to a power cut is downloaded again.
    std::string error;
    if (!eng::writeFileAtomically(path, data, &error, {.sync = false})) {
        LogAlways("{}", error);
        return false;
    }
    return true;
}

eng::Sequence VelmoHandler::LocalTextureLoader(std::shared_ptr<AdMedia> adData) {
    const std::string path = adData->GetFileNameAccessible();
    Log("LocalTextureLoader: {}", "file:///" + path);
    eng::AppServices* services = eng::AppServices::current();
    if (!services) co_return;
    std::shared_ptr<eng::PictureLoad> request = services->pictures().load(path);
    // A plain pointer: the call lives in this frame for the whole wait, and GCC 12 mishandles captures
    // with destructors in a co_await expression.
    co_await eng::waitUntil([call = request.get()] { return call->done(); });
    const eng::Picture& picture = request->result();
    // The file stays in place here, unlike one that was read but does not decode.
    if (picture.readFailed) {
        Log("Error: {}", picture.error);
    } else {
        Log("Received: {}", picture.bytes);
        if (picture.texture) {
            adData->SetTexture(picture.texture);
            // The map holds the texture as long as the handler lives, for later entries naming the
            // same file.
            mLocalFullPathToTextureHash.emplace(path, picture.texture);
            Log("LocalTextureLoader: {} texture loaded: {}", adData->GetLocalFile(), true);
            AddReady(adData);
        } else {
            // Kept, it would never be downloaded again: removed, the next start tries once more.
            std::error_code ec;
            fs::remove(path, ec);
            LogAlways("The cache file {} is not a picture ({}); removed", path, picture.error);
        }
    }
    request.reset();
}

void VelmoHandler::CleanUnusedCacheFiles() {
    if (mAdCachePath.empty()) return;
    std::set<std::string, std::less<>> named;
    // Names come from the whole list, skipped entries included: the file of a disabled promotion
    // is kept, that of one gone from the list is deleted.
    if (mReceivedAds)
        for (const Ad& ad : mReceivedAds->ads) named.insert(ad.localFile);
    std::error_code ec;
    fs::directory_iterator it(mAdCachePath, ec);
    if (ec) {
        LogAlways("Cannot sweep the cache folder {}: {}", mAdCachePath, ec.message());
        return;
    }
    // increment reports through ec where ++ would throw. On failure the iterator becomes the end
    // one, the loop stops and the line after it logs the error.
    for (; it != fs::directory_iterator(); it.increment(ec)) {
        if (ec) break;
        // Files and links only (a link is removed itself, not what it points to); folders stay.
        const fs::file_status st = it->symlink_status(ec);
        if (ec) break;
        if (fs::is_directory(st)) continue;
        const std::string name = it->path().filename().string();
        if (named.contains(name)) continue;
        Log("Deleting Cache:{}", it->path().string());
        fs::remove(it->path(), ec);
        // One failed removal ends the sweep; the remaining files wait for the next one.
        if (ec) break;
    }
    if (ec) LogAlways("Sweeping the cache folder {} stopped: {}", mAdCachePath, ec.message());
}
