#pragma once
// The desktop's stand-ins for the phone's advertising network and game services, and their host: one
// object "DesktopServices" that lives through scene changes. The program makes it before the first
// scene; it installs DesktopAdNetwork into MyAdmobManager and DesktopGameServices into GPGSManager,
// and takes them out again when it goes.
//
// Once a frame, at the end of the input phase (before any component's update): the services' workers
// hand over what is due, the work their threads posted for the game thread runs (GameThreadQueue), and
// a video or a services screen that is up takes the back key before the scene sees it.
//
// Settings: the video fill ("videoFill" in the product configuration, the option --video-fill) and
// offline game services ("gameServicesOffline", the option --services-offline).
#include <memory>

#include "engine/app/Runner.h"
#include "engine/scene/Component.h"
#include "engine/scene/World.h"
#include "services/DesktopAdNetwork.h"
#include "services/DesktopGameServices.h"

class DesktopServices : public eng::Component {
public:
    struct Settings {
        VideoFill fill = VideoFill::Always;
        bool offline = false;
    };

    // The program's part: the options above, and before the first scene, install(). A program started
    // straight in a race (no start-up scene ran) also gets the start-up's service steps (startLikeTheBoot).
    static void addTo(eng::GameSetup& setup);
    // The product configuration's settings with the options over them; a bad value throws LoadError.
    static Settings settingsFrom(const eng::RunOptions& options);
    // Makes the host with both services installed (the data folder must be chosen by then).
    static DesktopServices& install(eng::World& world, const Settings& settings);
    // What the start-up scene does for the services: start the video adapter on this host, ask for the
    // first video, and sign in when the player has not signed out. Harmless when it was done already.
    void startLikeTheBoot();

    DesktopAdNetwork& adNetwork() { return *network_; }
    DesktopGameServices& gameServices() { return *services_; }

    // For the trace and the run's summary.
    bool videoAvailable() const;
    bool videoShowing() const { return network_ && network_->showing(); }
    bool signedIn() const { return services_ && services_->signedIn(); }

    void onDestroy() override;
    void summarize(nlohmann::json& summary) const override;

private:
    // Joins the frame as a system, so its step runs before every component's update.
    struct FrameHook final : eng::WorldSystem {
        DesktopServices* host = nullptr;
        void afterInput(eng::World&) override { host->step(); }
    };
    void setUp(const Settings& settings);
    void step();

    FrameHook hook_;

    std::unique_ptr<DesktopAdNetwork> network_;
    std::unique_ptr<DesktopGameServices> services_;
};
