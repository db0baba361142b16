#pragma once
// The dialog the back key closes while it is open (the continue offer, the reward dialog): its name,
// kept in the class-wide HUDManager.closeDialogCallback as the game has always named it (the trace shows
// it), and the function that closes it.
#include <functional>
#include <string>
#include <string_view>

class BackKeyDialog {
public:
    explicit BackKeyDialog(std::string& name) : name_(name) {}

    void open(std::string_view name, std::function<void()> close);
    void clear();  // no dialog open
    bool isOpen() const { return !name_.empty(); }
    // The back key: the open dialog is forgotten, then closed; false when none was open. A name the race
    // screen did not open itself (written from outside) is logged and forgotten, and counts as none.
    bool closeByBackKey();

private:
    std::string& name_;
    std::string opened_;  // the name close_ belongs to
    std::function<void()> close_;
};
