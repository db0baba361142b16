#pragma once
// The product's own facts (assets/config/product.json, object "product"): its name, the data folder's
// name, the store page and package identifier, the support address and the web pages the menus open.
// Read once at start; the engine gets the ones it needs (window title, data folder) from the program.
#include <filesystem>
#include <optional>
#include <string>

struct ProductConfig {
    std::string name;            // shown in the window title and the share text
    std::string dataFolder;      // folder name under $XDG_DATA_HOME
    std::string packageId;       // store identifier, also the desktop entry's name
    std::string storeLink;       // the store page of the game
    std::string supportEmail;    // the support mail's recipient
    std::string termsUrl;        // terms of service
    std::string privacyUrl;      // privacy policy
    std::string facebookUrl;     // the maker's pages
    std::string twitterUrl;
    std::string moreGamesUrl;    // the maker's other games in the store
    std::string otherGameUrl;    // optional: the store page of one other game, the menus' cross fallback

    // Reads and checks a product file. Errors name the file and the member ("product.name: expected
    // text"), are written to `error` and give nullopt.
    static std::optional<ProductConfig> load(const std::filesystem::path& file, std::string& error);

    // The configuration in use. The program installs it at start (a bad file stops it there with exit
    // code 2); before that, and in tests that install none, it is loaded from the asset roots on first
    // use, and an unusable file leaves every text empty (logged once).
    static const ProductConfig& current();
    static void setCurrent(ProductConfig config);
    static void reset();  // the next current() reads the file again
};
