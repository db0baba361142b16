#pragma once
// The links out of the game: the maker's pages on two social networks, its other games in the store,
// the store pages of the phone's game-services apps, and a prepared support mail. Every address comes
// from the product configuration and is opened through the device's opener, which only opens http,
// https, mailto and market addresses and never through a shell. The operations keep no state; buttons
// reach them by name on the component, code calls them directly.
#include <string>
#include <string_view>

#include "engine/scene/Component.h"

class GeneralUtils : public eng::Component {
public:
    static constexpr const char* BUILD = "2.1";

    // Each returns whether the address was handed to the desktop's handler.
    static bool OpenFacebookPage();
    static bool OpenTwitterPage();
    static bool SendEmail(std::string_view body);
    static bool goToGGSPage();
    static bool goToGooglePlayServices();
    static bool openMoreAppsPage();

    // Escapes a text for an address ("a b+c" -> "a%20b%2Bc"): every byte but letters, digits and
    // - _ . ~ becomes %XX, a blank first becomes "+", and every "+" then "%20".
    static std::string myEscapeURL(std::string_view url);
    // The support mail's subject: the mail subject label, the device model and the system's name, and
    // " (Build: 2.1)".
    static std::string mailSubject();
    // "mailto:" + address + "?subject=" + escaped subject + "&body=" + escaped body.
    static std::string mailAddress(std::string_view body);
    // The store's own link to an app: "market://details?id=" + package.
    static std::string storePage(std::string_view packageId);

    // The forms that buttons call by name (a button's mail has no body).
    void facebookPressed() { OpenFacebookPage(); }
    void twitterPressed() { OpenTwitterPage(); }
    void mailPressed() { SendEmail({}); }
    void gameServicesAppPressed() { goToGGSPage(); }
    void playServicesAppPressed() { goToGooglePlayServices(); }
    void moreAppsPressed() { openMoreAppsPage(); }
};
