/*
 * Forwards the installed check to the platform's services, leaving *error untouched when it
 * answers false early.
 */
#include "services/Utils.h"

#include "engine/net/AppServices.h"

bool Utils::CheckAppInstalled(std::string_view bundleId, std::string* error) {
    eng::AppServices* services = eng::AppServices::current();
    if (!services || bundleId.empty()) return false;
    return services->installedApps().isInstalled(bundleId, error);
}
