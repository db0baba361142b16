#pragma once
// What a crash leaves behind for its bug report. On a fatal signal (a bad memory access, an abort, an
// arithmetic or illegal-instruction fault) the race in progress is written as its replay (cut short at
// the crash, so playing it runs into the same fault) and one line naming that replay goes to standard
// error and to crash.log in the data folder:
//
//   crash: signal 11 (SIGSEGV); the race up to the crash is the replay /home/p/.local/share/g/replays/
//   race-20250114-153012-01.replay (play it with: game --replay <that file>)
//
// Then the program ends as the signal would have ended it. Everything the handler touches is prepared
// beforehand; it only writes bytes that already exist.
#include <filesystem>
#include <string>

namespace eng {

class ReplaySession;

namespace CrashLog {

// Installs the handler for the program's run. `session` may be null (nothing is being recorded).
void install(const std::filesystem::path& dataFolder, const ReplaySession* session,
             const std::string& program);
void uninstall();

}  // namespace CrashLog

}  // namespace eng
