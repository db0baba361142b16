#pragma once
// F9 saves the screen as "screenshot<N>.png" in the game's data folder, N the next number with no such
// file yet (so earlier shots are never overwritten, even by a new run).
#include <filesystem>

#include "engine/scene/Component.h"

class TakeScreenshot : public eng::Component {
public:
    int screenshotCount = 0;

    void update() override;

    // Advances screenshotCount to the first number whose file does not exist in `folder`; its path.
    std::filesystem::path nextFile(const std::filesystem::path& folder);
};
