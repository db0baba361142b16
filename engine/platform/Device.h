#pragma once
// Desktop stand-ins for the phone's device services.
#include <filesystem>
#include <string>
#include <string_view>

namespace eng {

namespace Device {

// Sleep timeout: true keeps the screen awake (screen saver off), false restores the system setting.
void setNeverSleep(bool neverSleep);
bool neverSleep();

// Asks the main loop to end after the current frame.
void quit();
bool quitRequested();
void resetQuitRequest();

// Opens an address in the desktop's handler. Only http, https, mailto and market addresses are opened;
// the handler is started directly (no shell), so the address cannot become a command. Returns false for
// a refused address or a failed start. market: addresses are turned into their web store form first.
bool openUrl(std::string_view address);
bool isOpenableUrl(std::string_view address);  // the scheme check alone, for tests

// The persistent data folder: the one set by setDataFolder (the --data-dir option), else
// $XDG_DATA_HOME/traffic-racer, else ~/.local/share/traffic-racer. Created on first use.
const std::filesystem::path& dataFolder();
void setDataFolder(std::filesystem::path folder);

// The device's locale as a language code and optional region ("pt_BR", "en", "ja"), from SDL's preferred
// locales when available, else LC_ALL / LC_MESSAGES / LANG; "en" when nothing is set.
std::string locale();
void setLocaleOverride(std::string locale);  // for tests and --locale; empty clears

// Target frame rate; 0 or less means uncapped (vsync only).
void setTargetFrameRate(int fps);
int targetFrameRate();

}  // namespace Device

}  // namespace eng
