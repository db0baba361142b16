/*
 * Builds outgoing addresses from the product configuration and passes them to the device's opener.
 * Each link method picks its setting, and the local open() refuses an empty address with a warning
 * before the device is asked. The mail and store links are composed from parts, so their methods
 * test the configured part first: the composed text would never be empty.
 */
#include "services/GeneralUtils.h"

#include <fmt/format.h>

#include "core/ProductConfig.h"
#include "engine/core/Log.h"
#include "engine/platform/Device.h"
#include "engine/scene/TypeRegistry.h"
#include "frontend/LocalizeAtlas.h"

// The registered names lead to the void, argument-free forms, not to the static methods they
// resemble, so a button press discards the result.
ENG_COMPONENT(GeneralUtils) {
    t.operation("OpenFacebookPage", &GeneralUtils::facebookPressed);
    t.operation("OpenTwitterPage", &GeneralUtils::twitterPressed);
    t.operation("SendEmail", &GeneralUtils::mailPressed);
    t.operation("goToGGSPage", &GeneralUtils::gameServicesAppPressed);
    t.operation("goToGooglePlayServices", &GeneralUtils::playServicesAppPressed);
    t.operation("openMoreAppsPage", &GeneralUtils::moreAppsPressed);
}

namespace {

bool open(std::string_view what, const std::string& address) {
    if (address.empty()) {
        eng::logWarning("GeneralUtils: the product configuration gives no address for {}", what);
        return false;
    }
    return eng::Device::openUrl(address);
}

}  // namespace

std::string GeneralUtils::myEscapeURL(std::string_view url) {
    static constexpr char kHex[] = "0123456789ABCDEF";
    std::string escaped;
    // Worst case: every byte becomes three characters.
    escaped.reserve(url.size() * 3);
    for (char ch : url) {
        // Without the cast, a byte above 127 could be negative where char is signed, and the shift
        // below would index outside kHex.
        const unsigned char c = static_cast<unsigned char>(ch);
        if ((c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '-' ||
            c == '_' || c == '.' || c == '~') {
            escaped += ch;
        } else if (c == ' ') {
            escaped += '+';
        } else {
            escaped += '%';
            // The high four bits give the first digit, the low four the second: "+" is 0x2B, so 2
            // and 11 give "%2B". Text in UTF-8 is escaped byte by byte, so a two-byte letter
            // yields two such groups.
            escaped += kHex[c >> 4];
            escaped += kHex[c & 15];
        }
    }
    // Mail programs read "+" as a plus sign, not a blank.
    std::string out;
    out.reserve(escaped.size());
    // A plus sign in the input is already "%2B" here, so each "+" still present stands for a blank
    // and can be replaced without ambiguity.
    for (char c : escaped) {
        if (c == '+')
            out += "%20";
        else
            out += c;
    }
    return out;
}

// Returns plain text with blanks and brackets; mailAddress() escapes it, turning " (Build: 2.1)"
// into "%20%28Build%3A%202.1%29".
std::string GeneralUtils::mailSubject() {
    return fmt::format("{} {} {} (Build: {})", LocalizeAtlas::getMailSubjectLabel(),
                       eng::Device::deviceModel(), eng::Device::systemName(), BUILD);
}

std::string GeneralUtils::mailAddress(std::string_view body) {
    return "mailto:" + ProductConfig::current().supportEmail + "?subject=" + myEscapeURL(mailSubject()) +
           "&body=" + myEscapeURL(body);
}

std::string GeneralUtils::storePage(std::string_view packageId) {
    return "market://details?id=" + std::string(packageId);
}

bool GeneralUtils::OpenFacebookPage() {
    return open("the first social page", ProductConfig::current().facebookUrl);
}

bool GeneralUtils::OpenTwitterPage() {
    return open("the second social page", ProductConfig::current().twitterUrl);
}

bool GeneralUtils::SendEmail(std::string_view body) {
    // Tested before composing, since "mailto:" with no recipient would pass the empty check in
    // open().
    if (ProductConfig::current().supportEmail.empty()) return open("the support mail", {});
    return open("the support mail", mailAddress(body));
}

bool GeneralUtils::goToGGSPage() {
    const std::string& id = ProductConfig::current().gameServicesPackageId;
    // An empty id must stay an empty address; storePage("") would give a link that names no app.
    return open("the game-services app", id.empty() ? std::string() : storePage(id));
}

bool GeneralUtils::goToGooglePlayServices() {
    const std::string& id = ProductConfig::current().playServicesPackageId;
    return open("the play-services app", id.empty() ? std::string() : storePage(id));
}

bool GeneralUtils::openMoreAppsPage() {
    return open("the maker's other games", ProductConfig::current().moreGamesUrl);
}
