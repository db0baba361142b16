#pragma once
// Desktop stand-ins for the phone's device services.
#include <filesystem>
#include <string>
#include <string_view>

namespace eng {

namespace Device {

// Sleep timeout: true keeps the screen awake (screen saver off), false restores the system setting.
// Before SDL video is up the flag is only remembered; the window code calls applyNeverSleep() once it is.
void setNeverSleep(bool neverSleep);
bool neverSleep();
void applyNeverSleep();

// Asks the main loop to end after the current frame.
void quit();
bool quitRequested();
void resetQuitRequest();

// Opens an address in the desktop's handler. Only http, https, mailto and market addresses are opened;
// the handler is started directly (no shell), so the address cannot become a command. Returns false for
// a refused address or a failed start. market: addresses are turned into their web store form first.
// Refused: any control character, an http(s) address without a host, an empty mailto or market address.
bool openUrl(std::string_view address);
bool isOpenableUrl(std::string_view address);
// While a replay is shown, openUrl opens nothing (and answers as if it had), and the game posts no score:
// the race is seen again, its side effects outside the game do not happen again.
void setShowingReplay(bool showing);
bool showingReplay();                              // the checks alone, nothing is started
std::string resolveUrl(std::string_view address);  // what openUrl would hand to the handler; empty if refused

// The persistent data folder: the one set by setDataFolder (the --data-dir option), else
// $XDG_DATA_HOME/<application folder>, else ~/.local/share/<application folder>. Created on first use
// (a failure is logged and the path still returned, so a later write reports its own error).
const std::filesystem::path& dataFolder();
// The folder dataFolder() would use, without creating it (the program checks it can before it starts).
std::filesystem::path dataFolderPath();
void setDataFolder(std::filesystem::path folder);  // empty goes back to the XDG default
// The application's folder name under the XDG data home; the program sets it from its product
// configuration before anything is saved. Unset, the folder is "game-data" (logged once).
void setApplicationFolder(std::string name);
const std::string& applicationFolder();

// The device's locale as a language code and optional region ("pt_BR", "en", "ja"), from SDL's preferred
// locales when available, else LC_ALL / LC_MESSAGES / LANG; "en" when nothing is set.
std::string locale();
// For tests and --locale; normalised like the others ("pt-br" -> "pt_BR"). Empty clears; text that is no
// locale code is logged and clears too.
void setLocaleOverride(std::string locale);

// Target frame rate (60 until set); 0 or less means uncapped (vsync only).
void setTargetFrameRate(int fps);
int targetFrameRate();
// A cap the player chose on top of it (the battery saver); 0 or less means none.
void setFrameRateCap(int fps);
int frameRateCap();

// Puts text on the desktop's clipboard. False when there is no window system (headless) or it refuses.
bool setClipboardText(std::string_view text);

// The machine and its system, as a support mail names them: "LENOVO 20XW" (the firmware's vendor and
// product name, else "Desktop PC") and "Debian GNU/Linux 12 (bookworm), Linux 6.1.0" (the release's
// pretty name and the kernel). Read once; printable text of at most 96 characters each.
const std::string& deviceModel();
const std::string& systemName();

// Immersive mode: the game takes the whole screen's attention. On the desktop the window hides the mouse
// pointer while it rests over the game and shows it again as soon as it moves (a phone hides its system
// bars and brings them back on a swipe). Full screen stays the player's choice (F11).
void setImmersive(bool immersive);
bool immersive();

}  // namespace Device

}  // namespace eng
