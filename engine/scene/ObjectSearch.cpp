/*
 * Both searches are pre-order: the root itself is tested first, then one child's whole subtree
 * before the next child's, so the first match in that order wins.
 */
#include "engine/scene/ObjectSearch.h"

namespace eng {

GameObject* findNamedInside(Transform& root, std::string_view name) {
    if (root.gameObject().name() == name) return &root.gameObject();
    for (Transform* child : root.children())
        if (GameObject* found = findNamedInside(*child, name)) return found;
    return nullptr;
}

GameObject* findTaggedInside(Transform& root, std::string_view tag) {
    if (root.gameObject().compareTag(tag)) return &root.gameObject();
    for (Transform* child : root.children())
        if (GameObject* found = findTaggedInside(*child, tag)) return found;
    return nullptr;
}

}  // namespace eng
