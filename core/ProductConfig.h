#pragma once
// The product's own facts (assets/config/product.json, object "product"): its name, the data folder's
// name, the store page and package identifier, the support address, the web pages the menus open, and
// the identifiers of the advertising network and the game services. Those last members are optional:
// a file without them reads as no identifiers (nothing loads, nothing is posted).
// Read once at start; the engine gets the ones it needs (window title, data folder) from the program.
#include <array>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

struct ProductConfig {
    std::string name;          // shown in the window title and the share text
    std::string dataFolder;    // folder name under $XDG_DATA_HOME
    std::string packageId;     // store identifier, also the desktop entry's name
    std::string storeLink;     // the store page of the game
    std::string supportEmail;  // the support mail's recipient
    std::string termsUrl;      // terms of service
    std::string privacyUrl;    // privacy policy
    std::string facebookUrl;   // the maker's pages
    std::string twitterUrl;
    std::string moreGamesUrl;  // the maker's other games in the store
    // Optional members. The cross-promotion service: empty addresses keep the shipped game offline
    // (VORLANA_REMOTE_CONFIG_URL and VORLANA_COLLECTOR_URL point a run at a server).
    std::string remoteConfigUrl;          // remote configuration (the promotion list)
    std::string collectorUrl;             // analytics collector
    std::vector<std::string> makerGames;  // store pages of the maker's other games, in a fixed order (the
                                          // first is the menus' cross fallback)

    // Rewarded videos: the advertising network's application and ad-unit identifiers, and how often the
    // desktop's stand-in network fills a load ("always", "never", or "flaky": every other load fails).
    std::string adMobAppId;
    std::string rewardedVideoAdUnitId;
    std::string videoFill = "always";
    // Game services: the leaderboard, the five score achievements (250, 500, 1000, 2000, 5000 points),
    // the store packages of the services' own apps, and whether the desktop's services are offline
    // (every sign-in fails).
    std::string leaderboardId;
    std::array<std::string, 5> achievementIds;
    std::string gameServicesPackageId;
    std::string playServicesPackageId;
    bool gameServicesOffline = false;

    // Reads and checks a product file. Errors name the file and the member ("product.name: expected
    // text"), are written to `error` and give nullopt.
    static std::optional<ProductConfig> load(const std::filesystem::path& file, std::string& error);
    // The same checks on the file's text; `name` stands for the file in the error.
    static std::optional<ProductConfig> parse(std::string_view text, const std::string& name,
                                              std::string& error);

    // The configuration in use. The program installs it at start (a bad file stops it there with exit
    // code 2); before that, and in tests that install none, it is loaded from the asset roots on first
    // use, and an unusable file leaves every text empty (logged once).
    static const ProductConfig& current();
    static void setCurrent(ProductConfig config);
    static void reset();  // the next current() reads the file again

    // The service addresses from VORLANA_REMOTE_CONFIG_URL and VORLANA_COLLECTOR_URL, when set, in place
    // of the file's (the local stand-in of the maker's service is reached this way).
    void applyEnvironment();
};
