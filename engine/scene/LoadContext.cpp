/*
 * Tracks the spot being read as a list of path parts, turns it into error text, and queues work
 * that must wait until the objects exist. setRoots() has to come before resolveDeferred(), because
 * findByPath() searches only from those roots.
 */
#include "engine/scene/LoadContext.h"

#include "engine/scene/GameObject.h"

namespace eng {

std::string LoadContext::where() const {
    std::string s;
    for (const auto& p : path_) {
        // A part that starts with '[' joins without a dot: "components", "[0](CarMover)", "speed"
        // gives "components[0](CarMover).speed".
        if (!s.empty() && !p.empty() && p[0] != '[') s += '.';
        s += p;
    }
    return s;
}

void LoadContext::fail(const std::string& what) const {
    std::string w = where();
    throw LoadError(file_ + (w.empty() ? "" : ": " + w) + ": " + what);
}

void LoadContext::deferReference(std::string path, std::function<void(GameObject*)> resolve) {
    deferred_.push_back({path_, std::move(path), std::move(resolve)});
}

GameObject* LoadContext::findByPath(const std::string& path) const {
    if (path.empty()) return nullptr;
    if (path == "." && !roots_.empty()) return roots_.front();
    std::string_view rest(path);
    if (rest.substr(0, 2) == "./") {
        if (roots_.empty()) return nullptr;
        Transform* t = roots_.front()->transform().find(rest.substr(2));
        return t ? &t->gameObject() : nullptr;
    }
    size_t slash = rest.find('/');
    std::string_view first = rest.substr(0, slash);
    for (GameObject* root : roots_) {
        if (root->name() != first) continue;
        if (slash == std::string_view::npos) return root;
        // A miss under one root doesn't end the search, as a later root may share the name.
        if (Transform* t = root->transform().find(rest.substr(slash + 1))) return &t->gameObject();
    }
    // A prefab's references read relative to its root as well ("body" for "./body").
    if (roots_.size() == 1) {
        if (Transform* t = roots_.front()->transform().find(rest)) return &t->gameObject();
    }
    return nullptr;
}

void LoadContext::deferCheck(std::function<void()> check) {
    checks_.emplace_back(path_, std::move(check));
}

void LoadContext::resolveDeferred() {
    auto saved = path_;
    // Callbacks must not queue further references, since growing the vector would invalidate this
    // loop. Restoring the queued path makes fail() name the place that held the reference.
    for (auto& d : deferred_) {
        path_ = d.where;
        d.resolve(findByPath(d.path));
    }
    deferred_.clear();
    for (auto& [where, check] : checks_) {
        path_ = where;
        check();
    }
    checks_.clear();
    path_ = saved;
}

}  // namespace eng
