#include "engine/scene/ObjectSearch.h"

eng::GameObject* findNamedInside(eng::Transform& root, std::string_view name) {
    if (root.gameObject().name() == name) return &root.gameObject();
    for (eng::Transform* child : root.children())
        if (eng::GameObject* found = findNamedInside(*child, name)) return found;
    return nullptr;
}

eng::GameObject* findTaggedInside(eng::Transform& root, std::string_view tag) {
    if (root.gameObject().compareTag(tag)) return &root.gameObject();
    for (eng::Transform* child : root.children())
        if (eng::GameObject* found = findTaggedInside(*child, tag)) return found;
    return nullptr;
}
