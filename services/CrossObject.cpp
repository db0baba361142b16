/*
 * Reports the display if a manager exists; the picture is returned either way.
 */
#include "services/CrossObject.h"

#include "services/CrossPromoManager.h"

eng::TextureHandle CrossObject::GetTextureAndIncreaseDisplayCount() {
    if (CrossPromoManager* m = manager.get()) m->RecordDisplay(*this);
    return texture;
}
