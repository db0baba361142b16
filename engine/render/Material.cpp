/*
 * Stores shared materials by name and gives an object a private copy once it changes one.
 * MaterialLibrary holds each material in its own allocation, while MaterialInstance only points at
 * a shared one and reads through it until edit() copies it. From then on, changes to the shared
 * material no longer reach that object.
 */
#include "engine/render/Material.h"

namespace eng {

Material& MaterialLibrary::add(Material material) {
    auto it = materials_.find(material.name);
    if (it != materials_.end()) {
        *it->second = std::move(material);  // keep the address: users hold pointers
        return *it->second;
    }
    // Copied before the move below, which may leave material.name empty.
    std::string key = material.name;
    auto stored = std::make_unique<Material>(std::move(material));
    return *materials_.emplace(std::move(key), std::move(stored)).first->second;
}

const Material* MaterialLibrary::find(std::string_view name) const {
    auto it = materials_.find(name);
    return it == materials_.end() ? nullptr : it->second.get();
}

Material* MaterialLibrary::findMutable(std::string_view name) {
    auto it = materials_.find(name);
    return it == materials_.end() ? nullptr : it->second.get();
}

bool MaterialLibrary::remove(std::string_view name) {
    auto it = materials_.find(name);
    if (it == materials_.end()) return false;
    // This frees the material, so instances still pointing at it need setShared before their next
    // get().
    materials_.erase(it);
    return true;
}

MaterialInstance::MaterialInstance(const MaterialInstance& o)
    : shared_(o.shared_), instance_(o.instance_ ? std::make_unique<Material>(*o.instance_) : nullptr) {}

MaterialInstance& MaterialInstance::operator=(const MaterialInstance& o) {
    if (this != &o) {
        shared_ = o.shared_;
        instance_ = o.instance_ ? std::make_unique<Material>(*o.instance_) : nullptr;
    }
    return *this;
}

const Material& MaterialInstance::get() const {
    static const Material fallback{.name = "Default"};
    if (instance_) return *instance_;
    return shared_ ? *shared_ : fallback;
}

Material& MaterialInstance::edit() {
    if (!instance_) {
        // With no shared material, get() supplies the fallback, so the copy is named "Default
        // (Instance)".
        instance_ = std::make_unique<Material>(get());
        instance_->name += " (Instance)";
    }
    return *instance_;
}

void MaterialInstance::setShared(const Material* shared) {
    shared_ = shared;
    instance_.reset();
}

}  // namespace eng
