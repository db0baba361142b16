/*
 * Writes the race in progress and one line about it when a fatal signal arrives, then lets that
 * signal end the program. install fills the file-level variables before it registers the handler,
 * which has nothing else to work from. Only the session's address is kept, so the session must
 * outlive the time between install and uninstall. The text is built in a fixed buffer and written
 * with plain file calls, since the heap may be what broke.
 */
#include "engine/app/CrashLog.h"

#include <fcntl.h>
#include <signal.h>
#include <unistd.h>

#include <csignal>
#include <cstring>
#include <vector>

#include "engine/app/ReplaySession.h"

namespace eng::CrashLog {
namespace {

constexpr int kSignals[] = {SIGSEGV, SIGBUS, SIGFPE, SIGILL, SIGABRT};

const ReplaySession* gSession = nullptr;
std::string gLogFile;
std::string gProgram;
std::vector<char> gAltStack;
// Entry i is the action kSignals[i] had before install, for uninstall to give back.
struct sigaction gPrevious[std::size(kSignals)];
bool gInstalled = false;
volatile sig_atomic_t gHandling = 0;

// A line built without allocation.
struct Line {
    // At most 4095 bytes are used and a longer line is cut there. No terminator is written, so
    // readers go by n.
    char text[4096];
    size_t n = 0;
    void add(const char* s) {
        while (*s && n + 1 < sizeof text) text[n++] = *s++;
    }
    // Digits come out last first and are copied backwards: 139 is stored as 9, 3, 1. The do loop
    // gives 0 its one digit.
    void add(unsigned long v) {
        char digits[24];
        int d = 0;
        do digits[d++] = static_cast<char>('0' + v % 10);
        while ((v /= 10) && d < 24);
        while (d > 0 && n + 1 < sizeof text) text[n++] = digits[--d];
    }
};

const char* signalName(int sig) {
    switch (sig) {
        case SIGSEGV:
            return "SIGSEGV";
        case SIGBUS:
            return "SIGBUS";
        case SIGFPE:
            return "SIGFPE";
        case SIGILL:
            return "SIGILL";
        case SIGABRT:
            return "SIGABRT";
        default:
            return "a fatal signal";
    }
}

// write may take fewer bytes than asked, so the loop goes on from where it stopped.
bool writeAll(int fd, const void* data, size_t n) {
    const char* p = static_cast<const char*>(data);
    while (n > 0) {
        const ssize_t w = ::write(fd, p, n);
        if (w <= 0) return false;
        p += w;
        n -= static_cast<size_t>(w);
    }
    return true;
}

// The race so far, in the replay format, flagged as cut short.
bool writeRaceSoFar(const ReplaySession& s) {
    const char* path = s.fileInProgress().c_str();
    const int fd = ::open(path, O_WRONLY | O_CREAT | O_TRUNC, 0644);
    if (fd < 0) return false;
    const auto& start = s.startBytes();
    const auto& frames = s.frames().bytes();
    ReplayTrailer trailer;
    trailer.flags = ReplayTrailer::kCutShort;
    trailer.frames = s.frames().frames();
    trailer.frameBytes = frames.size();
    uint8_t end[Replay::kTrailerBytes];
    // The trailer is computed over the start and frame bytes, so it is encoded from the same
    // buffers that are written before it.
    encodeReplayTrailer(trailer, start.data(), start.size(), frames.data(), frames.size(), end);
    const bool ok = writeAll(fd, start.data(), start.size()) && writeAll(fd, frames.data(), frames.size()) &&
                    writeAll(fd, end, sizeof end);
    ::close(fd);
    return ok;
}

// The signal is blocked while its own handler runs, so the raise at the end takes effect once this
// function returns.
void onFatalSignal(int sig) {
    // Reached when the handler itself faults with another signal. _exit skips the exit handlers
    // and gives the shell's usual status, 139 for signal 11.
    if (gHandling) _exit(128 + sig);
    gHandling = 1;
    Line line;
    line.add("crash: signal ");
    line.add(static_cast<unsigned long>(sig));
    line.add(" (");
    line.add(signalName(sig));
    line.add(")");
    // A race without a file name cannot be written, so it falls through to the last finished one.
    if (gSession && gSession->recording() && !gSession->fileInProgress().empty()) {
        if (writeRaceSoFar(*gSession)) {
            line.add("; the race up to the crash is the replay ");
            line.add(gSession->fileInProgress().c_str());
            line.add(" (play it with: ");
            line.add(gProgram.c_str());
            line.add(" --replay <that file>)");
        } else {
            line.add("; the race in progress could not be written to ");
            line.add(gSession->fileInProgress().c_str());
        }
    } else if (gSession && !gSession->lastFile().empty()) {
        line.add("; no race was being recorded; the last race is the replay ");
        line.add(gSession->lastFile().c_str());
    } else {
        line.add("; no race had been recorded");
    }
    line.add("\n");
    writeAll(STDERR_FILENO, line.text, line.n);
    if (!gLogFile.empty()) {
        const int fd = ::open(gLogFile.c_str(), O_WRONLY | O_CREAT | O_APPEND, 0644);
        if (fd >= 0) {
            writeAll(fd, line.text, line.n);
            ::close(fd);
        }
    }
    // End as the signal would have: the default action, raised again.
    ::signal(sig, SIG_DFL);
    ::raise(sig);
}

}  // namespace

void install(const std::filesystem::path& dataFolder, const ReplaySession* session,
             const std::string& program) {
    gSession = session;
    gLogFile = (dataFolder / "crash.log").string();
    gProgram = program.empty() ? "game" : program;
    // A second call only swaps the session, log file and program name. Registering again would
    // save onFatalSignal itself in gPrevious, and uninstall would then restore it.
    if (gInstalled) return;
    // Its own stack, so that a crash by stack overflow can still be told.
    gAltStack.resize(64 * 1024);
    // The system keeps this pointer, so gAltStack must not be resized while the stack is in use.
    // It serves the thread that calls install.
    stack_t alt{};
    alt.ss_sp = gAltStack.data();
    alt.ss_size = gAltStack.size();
    ::sigaltstack(&alt, nullptr);
    struct sigaction sa {};
    sa.sa_handler = onFatalSignal;
    sa.sa_flags = SA_ONSTACK;
    sigemptyset(&sa.sa_mask);
    for (size_t i = 0; i < std::size(kSignals); ++i) ::sigaction(kSignals[i], &sa, &gPrevious[i]);
    gInstalled = true;
}

void uninstall() {
    if (!gInstalled) return;
    // The handlers go before the stack they run on.
    for (size_t i = 0; i < std::size(kSignals); ++i) ::sigaction(kSignals[i], &gPrevious[i], nullptr);
    stack_t off{};
    off.ss_flags = SS_DISABLE;
    ::sigaltstack(&off, nullptr);
    gInstalled = false;
    gSession = nullptr;
}

}  // namespace eng::CrashLog
