/*
 * Keeps the process-wide device settings in file-level variables and answers questions about the
 * machine from SDL, the environment and system files. Opening a link runs from openUrl() through
 * resolveUrl(), which checks and rewrites the address, to startHandler(), which launches the
 * desktop's program. The data folder is resolved and created on the first dataFolder() call and
 * cached until a setter clears the ready flag, so the setters belong before that first call. Apart
 * from the quit flag, the settings are plain variables without locking.
 */
#include "engine/platform/Device.h"

#include <SDL.h>
#include <fcntl.h>
#include <pwd.h>
#include <sys/utsname.h>
#include <sys/wait.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <optional>
#include <system_error>
#include <vector>

#include "engine/base/Log.h"

namespace eng::Device {

namespace fs = std::filesystem;

namespace {

bool gNeverSleep = false;
bool gImmersive = false;
// Atomic, so it can be set on one thread and read on another without a data race.
std::atomic<bool> gQuit{false};
int gTargetFrameRate = 60;
int gFrameRateCap = 0;
bool gShowingReplay = false;
std::string gLocaleOverride;

fs::path gDataFolderSet;  // from setDataFolder; empty when not set
fs::path gDataFolder;     // resolved on first use
// Cleared by both setDataFolder() and setApplicationFolder(), since either can change the resolved
// path.
bool gDataFolderReady = false;

bool videoUp() {
    return SDL_WasInit(SDL_INIT_VIDEO) != 0;
}

// Handles ASCII alone and ignores the C locale, unlike tolower, so the result is the same on every
// system. Other bytes pass through unchanged.
char lowerAscii(char c) {
    return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c;
}
char upperAscii(char c) {
    return c >= 'a' && c <= 'z' ? static_cast<char>(c - 'a' + 'A') : c;
}
bool isAlpha(char c) {
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z');
}
bool isDigit(char c) {
    return c >= '0' && c <= '9';
}

bool equalsNoCase(std::string_view a, std::string_view b) {
    if (a.size() != b.size()) return false;
    for (size_t i = 0; i < a.size(); ++i)
        if (lowerAscii(a[i]) != lowerAscii(b[i])) return false;
    return true;
}

bool startsWith(std::string_view s, std::string_view prefix) {
    // substr clamps to the text's length, so a text shorter than the prefix compares unequal
    // instead of reading past its end.
    return s.substr(0, prefix.size()) == prefix;
}

std::optional<std::string> envValue(const char* name) {
    const char* v = std::getenv(name);
    // A variable set to an empty string counts as unset, so callers move on to their next source.
    if (!v || !*v) return std::nullopt;
    return std::string(v);
}

// "pt_BR.UTF-8@euro", "pt-br", "ja" -> "pt_BR", "pt_BR", "ja"; empty when it is no language code.
// Region: two letters or three digits; anything else after the language (a script, say) is dropped.
std::string normaliseLocale(std::string_view text) {
    // Encoding and modifier go first, then the text splits at the first separator. For
    // "zh-Hant-TW" the language is "zh" and the region candidate is "Hant"; with four letters it
    // is no region, so the result is "zh". When find_first_of finds nothing, substr keeps the
    // whole text.
    text = text.substr(0, text.find_first_of(".@"));
    size_t sep = text.find_first_of("_-");
    std::string_view lang = text.substr(0, sep);
    std::string_view region = sep == std::string_view::npos ? std::string_view{} : text.substr(sep + 1);
    region = region.substr(0, region.find_first_of("_-"));
    if (lang.size() < 2 || lang.size() > 3) return {};
    for (char c : lang)
        if (!isAlpha(c)) return {};
    std::string out;
    for (char c : lang) out += lowerAscii(c);
    bool letters = region.size() == 2 && isAlpha(region[0]) && isAlpha(region[1]);
    bool digits = region.size() == 3 && isDigit(region[0]) && isDigit(region[1]) && isDigit(region[2]);
    if (letters || digits) {
        out += '_';
        for (char c : region) out += upperAscii(c);
    }
    return out;
}

std::string localeFromSdl() {
    // Asks SDL only once some subsystem is running; otherwise the caller goes on to the
    // environment.
    if (SDL_WasInit(0) == 0) return {};
    SDL_Locale* list = SDL_GetPreferredLocales();
    if (!list) return {};
    std::string found;
    // The list is in order of preference and ends with an entry whose language is null. The first
    // entry that normalises to a code wins. The list is one allocation, released by the single
    // SDL_free below.
    for (SDL_Locale* l = list; l->language; ++l) {
        std::string text = l->language;
        if (l->country) text += std::string("_") + l->country;
        found = normaliseLocale(text);
        if (!found.empty()) break;
    }
    SDL_free(list);
    return found;
}

std::string localeFromEnvironment() {
    // POSIX order: the first variable that is set decides.
    for (const char* name : {"LC_ALL", "LC_MESSAGES", "LANG"}) {
        auto v = envValue(name);
        if (!v) continue;
        // The encoding is cut before the comparison, so "C.UTF-8" is treated like "C". Both name
        // no language and give English. A value that yields no code falls through to the next
        // variable.
        std::string_view base = std::string_view(*v).substr(0, v->find_first_of(".@"));
        if (base == "C" || base == "POSIX") return "en";
        std::string code = normaliseLocale(*v);
        if (!code.empty()) return code;
    }
    return {};
}

std::string& applicationFolderName() {
    // A static inside the function is built on first use, so the name can be set or read even
    // while other files' globals are still being constructed.
    static std::string name;
    return name;
}

fs::path defaultDataFolder() {
    std::string folder = applicationFolderName();
    if (folder.empty()) {
        folder = "game-data";
        logWarning("Device: no application folder was set; keeping data in \"{}\"", folder);
    }
    // XDG says a relative XDG_DATA_HOME is invalid and must be ignored.
    if (auto xdg = envValue("XDG_DATA_HOME"); xdg && fs::path(*xdg).is_absolute())
        return fs::path(*xdg) / folder;
    std::optional<std::string> home = envValue("HOME");
    if (!home) {
        // With no HOME, the user database supplies the home folder. The path is copied into home
        // because getpwuid returns storage that a later call may overwrite.
        if (const passwd* pw = ::getpwuid(::getuid()); pw && pw->pw_dir && *pw->pw_dir) home = pw->pw_dir;
    }
    if (home) return fs::path(*home) / ".local" / "share" / folder;
    logWarning("Device: neither XDG_DATA_HOME nor HOME is set; keeping data in ./{}", folder);
    return fs::path(folder);
}

// The part of an http(s) address between "//" and the path, without user and port.
std::string_view hostOf(std::string_view afterScheme) {
    if (!startsWith(afterScheme, "//")) return {};
    std::string_view authority = afterScheme.substr(2);
    // The authority ends at the first slash, question mark or hash. User information goes next,
    // before the port, because it may contain a colon itself: "user:pw@host:80" becomes "host:80"
    // and then "host".
    authority = authority.substr(0, authority.find_first_of("/?#"));
    if (size_t at = authority.rfind('@'); at != std::string_view::npos) authority = authority.substr(at + 1);
    if (startsWith(authority, "[")) {  // IPv6 literal
        // An IPv6 literal has colons of its own, so it is taken from between the brackets. Without
        // a closing bracket the host is empty and resolveUrl() refuses the address.
        size_t close = authority.find(']');
        return close == std::string_view::npos ? std::string_view{} : authority.substr(1, close - 1);
    }
    return authority.substr(0, authority.find(':'));
}

// Starts `xdg-open url` without a shell and without leaving a zombie: the child forks the real handler
// and exits at once, so we only wait for that short-lived child; the handler is adopted by init. A pipe
// closed on exec tells us whether the handler actually started.
bool startHandler(const std::string& url) {
    int fds[2];
    // Close-on-exec is what makes the pipe a signal: a successful exec closes the handler's write
    // end and the parent reads end of file, while a failure sends an errno value.
    if (::pipe2(fds, O_CLOEXEC) != 0) {
        logError("Device: cannot open {}: pipe failed: {}", url, std::strerror(errno));
        return false;
    }
    // Everything the children use is prepared here: after fork only async-signal-safe calls are allowed.
    std::string program = "xdg-open";
    // execvp takes pointers to writable characters, so both strings are owned copies that stay
    // alive until the children have used them.
    std::string arg = url;
    char* argv[] = {program.data(), arg.data(), nullptr};

    pid_t child = ::fork();
    if (child < 0) {
        int err = errno;
        ::close(fds[0]);
        ::close(fds[1]);
        logError("Device: cannot open {}: fork failed: {}", url, std::strerror(err));
        return false;
    }
    if (child == 0) {
        ::close(fds[0]);
        // The child exits as soon as the second fork succeeds, so the parent's wait is short and
        // does not last as long as the handler runs.
        pid_t grandchild = ::fork();
        if (grandchild == 0) {
            ::setsid();  // not tied to our terminal or process group
            ::execvp(argv[0], argv);
        } else if (grandchild > 0) {
            ::_exit(0);
        }
        // Reached by the child if its fork failed, or by the grandchild if execvp returned. The
        // error travels through the pipe, and _exit ends the process without running the exit
        // handlers copied from the parent.
        int err = errno;  // the second fork or the exec failed
        ssize_t ignored = ::write(fds[1], &err, sizeof err);
        (void)ignored;
        ::_exit(127);
    }
    ::close(fds[1]);
    int status = 0;
    // A signal can interrupt the wait; without the retry the child could be left as a zombie.
    while (::waitpid(child, &status, 0) < 0 && errno == EINTR) {
    }
    // The parent has closed its own write end by now. If it were still open, the read below would
    // never see end of file and would block after a successful start.
    int err = 0;
    ssize_t n;
    do {
        n = ::read(fds[0], &err, sizeof err);
    } while (n < 0 && errno == EINTR);
    ::close(fds[0]);
    // A complete int is the errno of a failed start. Zero bytes mean that exec closed the pipe, so
    // the handler is running.
    if (n == static_cast<ssize_t>(sizeof err)) {
        logError("Device: cannot open {}: starting xdg-open failed: {}", url, std::strerror(err));
        return false;
    }
    return true;
}

}  // namespace

void setNeverSleep(bool neverSleep) {
    gNeverSleep = neverSleep;
    applyNeverSleep();
}

bool neverSleep() {
    return gNeverSleep;
}

void applyNeverSleep() {
    if (!videoUp()) return;  // remembered; the window code applies it once video is up
    if (gNeverSleep)
        SDL_DisableScreenSaver();
    else
        SDL_EnableScreenSaver();
}

void quit() {
    gQuit = true;
}
bool quitRequested() {
    return gQuit;
}
void resetQuitRequest() {
    gQuit = false;
}

std::string resolveUrl(std::string_view address) {
    // Control characters, including line breaks and DEL, are refused before any scheme is looked
    // at. Bytes from 0x80 up are let through.
    for (char c : address) {
        unsigned char u = static_cast<unsigned char>(c);
        if (u < 0x20 || u == 0x7f) return {};
    }
    size_t colon = address.find(':');
    // An address with no colon, or with nothing before it, has no scheme, so relative paths and
    // plain words are refused.
    if (colon == std::string_view::npos || colon == 0) return {};
    std::string_view scheme = address.substr(0, colon);
    std::string_view rest = address.substr(colon + 1);
    if (equalsNoCase(scheme, "http") || equalsNoCase(scheme, "https")) {
        if (hostOf(rest).empty()) return {};
        // Accepted web and mail addresses are returned exactly as given; the host is extracted
        // just to check that there is one.
        return std::string(address);
    }
    if (equalsNoCase(scheme, "mailto")) {
        if (rest.empty()) return {};
        return std::string(address);
    }
    if (equalsNoCase(scheme, "market")) {
        // The store app's own links, in the form the web store understands.
        if (!startsWith(rest, "//")) return {};
        std::string_view target = rest.substr(2);
        if (target.empty()) return {};
        // Search links sit directly under the store's root, while other targets go under apps:
        // "search?q=car" keeps its form and "details?id=x" becomes "apps/details?id=x".
        if (startsWith(target, "search")) return "https://play.google.com/store/" + std::string(target);
        return "https://play.google.com/store/apps/" + std::string(target);
    }
    return {};
}

bool isOpenableUrl(std::string_view address) {
    return !resolveUrl(address).empty();
}

bool openUrl(std::string_view address) {
    std::string url = resolveUrl(address);
    if (url.empty()) {
        logWarning("Device: refused to open \"{}\": only http, https, mailto and market addresses are opened",
                   address);
        return false;
    }
    // Comes after the address check, so a refused address returns false during a replay just as it
    // does in play.
    if (gShowingReplay) {
        // The race is only being shown again: what the player opened then is not opened a second time.
        logInfo("Device: not opening {} again during a replay", url);
        return true;
    }
    return startHandler(url);
}

void setShowingReplay(bool showing) {
    gShowingReplay = showing;
}
bool showingReplay() {
    return gShowingReplay;
}

fs::path dataFolderPath() {
    // Worked out afresh on each call and touches no cache, so asking for the path neither creates
    // the folder nor fixes the choice.
    return gDataFolderSet.empty() ? defaultDataFolder() : gDataFolderSet;
}

const fs::path& dataFolder() {
    if (!gDataFolderReady) {
        gDataFolder = dataFolderPath();
        // Set before the folder is created, so a failed creation is logged once and not tried
        // again until a setter clears the flag. The returned reference is to the cached path
        // itself, whose value changes at the next call after such a reset.
        gDataFolderReady = true;
        std::error_code ec;
        fs::create_directories(gDataFolder, ec);
        if (ec) logError("Device: cannot create the data folder {}: {}", gDataFolder.string(), ec.message());
    }
    return gDataFolder;
}

void setDataFolder(fs::path folder) {
    gDataFolderSet = std::move(folder);
    gDataFolderReady = false;
}

void setApplicationFolder(std::string name) {
    applicationFolderName() = std::move(name);
    gDataFolderReady = false;
}

const std::string& applicationFolder() {
    return applicationFolderName();
}

std::string locale() {
    // The override comes first and is already normalised. Nothing is cached here, so a changed
    // override or system preference shows at the next call.
    if (!gLocaleOverride.empty()) return gLocaleOverride;
    if (std::string code = localeFromSdl(); !code.empty()) return code;
    if (std::string code = localeFromEnvironment(); !code.empty()) return code;
    return "en";
}

void setLocaleOverride(std::string locale) {
    if (locale.empty()) {
        gLocaleOverride.clear();
        return;
    }
    std::string code = normaliseLocale(locale);
    if (code.empty())
        logWarning("Device: \"{}\" is not a locale such as \"en\" or \"pt_BR\"; ignored", locale);
    gLocaleOverride = code;
}

void setTargetFrameRate(int fps) {
    gTargetFrameRate = fps;
}
int targetFrameRate() {
    return gTargetFrameRate;
}

void setFrameRateCap(int fps) {
    // Negative values are stored as 0, so readers have a single value for no cap.
    gFrameRateCap = fps > 0 ? fps : 0;
}
int frameRateCap() {
    return gFrameRateCap;
}

bool setClipboardText(std::string_view text) {
    if (!videoUp()) return false;
    // SDL needs a terminated string, which a string_view does not promise.
    const std::string copy(text);
    if (SDL_SetClipboardText(copy.c_str()) != 0) {
        logWarning("Device: the clipboard refused the text: {}", SDL_GetError());
        return false;
    }
    return true;
}

namespace {

constexpr size_t kMaxInfoText = 96;

// Printable ASCII only, runs of blanks folded, at most kMaxInfoText characters: these go into a mail.
std::string printable(std::string_view text) {
    std::string out;
    for (char c : text) {
        const unsigned char u = static_cast<unsigned char>(c);
        const bool blank = u == ' ' || u == '\t';
        // Drops control characters and every byte of a multi-byte UTF-8 character. A blank is
        // added only after a non-blank, so leading blanks vanish and runs shrink to one space. The
        // length is checked after each character, which makes the limit exact.
        if (!blank && (u < 0x21 || u > 0x7e)) continue;
        if (blank) {
            if (!out.empty() && out.back() != ' ') out += ' ';
        } else {
            out += c;
        }
        if (out.size() >= kMaxInfoText) break;
    }
    while (!out.empty() && out.back() == ' ') out.pop_back();
    return out;
}

// The first line of a small system file, bounded; empty when it cannot be read.
std::string firstLine(const char* path) {
    std::ifstream in(path);
    if (!in) return {};
    std::string line(256, '\0');
    in.getline(line.data(), static_cast<std::streamsize>(line.size()));
    // gcount includes the newline that getline consumed, and the stream is still good in that
    // case, so one is taken off: "ABC" with a newline counts 4 and leaves 3. At end of file
    // without a newline, or when the buffer fills up, no newline was consumed and the count
    // stands.
    line.resize(static_cast<size_t>(std::max<std::streamsize>(in.gcount() - (in.good() ? 1 : 0), 0)));
    return printable(line);
}

// PRETTY_NAME="..." of os-release, unquoted.
std::string releaseName() {
    for (const char* path : {"/etc/os-release", "/usr/lib/os-release"}) {
        std::ifstream in(path);
        std::string line;
        // Reads at most 64 lines, so an unexpectedly long file cannot hold up the caller.
        for (int n = 0; n < 64 && std::getline(in, line); ++n) {
            if (!startsWith(line, "PRETTY_NAME=")) continue;
            std::string_view v = std::string_view(line).substr(12);
            // Needs two characters, so a lone quote is not taken for both ends of a pair. Quotes
            // are removed only when they match.
            if (v.size() >= 2 && (v.front() == '"' || v.front() == '\'') && v.back() == v.front())
                v = v.substr(1, v.size() - 2);
            return printable(v);
        }
    }
    return {};
}

}  // namespace

const std::string& deviceModel() {
    // The lambda runs on the first call alone, and C++ makes that initialisation thread-safe.
    // Later calls return the same string.
    static const std::string model = [] {
        std::string vendor = firstLine("/sys/devices/virtual/dmi/id/sys_vendor");
        std::string product = firstLine("/sys/devices/virtual/dmi/id/product_name");
        std::string m = vendor.empty() ? product : product.empty() ? vendor : vendor + " " + product;
        // Each part may be 96 characters long by itself, so the joined text is passed through
        // again to keep the whole within the limit.
        m = printable(m);
        return m.empty() ? std::string("Desktop PC") : m;
    }();
    return model;
}

const std::string& systemName() {
    static const std::string name = [] {
        std::string kernel;
        struct utsname u {};
        // If uname fails, kernel stays empty and the release name stands alone; with neither, the
        // result is "Linux".
        if (::uname(&u) == 0) kernel = std::string(u.sysname) + " " + u.release;
        std::string release = releaseName();
        std::string n = release.empty() ? kernel : kernel.empty() ? release : release + ", " + kernel;
        n = printable(n);
        return n.empty() ? std::string("Linux") : n;
    }();
    return name;
}

void setImmersive(bool immersive) {
    gImmersive = immersive;
}
bool immersive() {
    return gImmersive;
}

}  // namespace eng::Device
