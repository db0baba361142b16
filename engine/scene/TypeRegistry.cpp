/*
 * Looks up registered types and their members by name or C++ type, giving null for a miss; add()
 * fills the registry.
 */
#include "engine/scene/TypeRegistry.h"

#include <stdexcept>

namespace eng {

const FieldInfo* TypeInfo::findField(std::string_view n) const {
    for (const auto& f : fields)
        if (f.name == n) return &f;
    return nullptr;
}
const FieldInfo* TypeInfo::findStatic(std::string_view n) const {
    for (const auto& f : statics)
        if (f.name == n) return &f;
    return nullptr;
}
const OperationInfo* TypeInfo::findOperation(std::string_view n) const {
    for (const auto& o : operations)
        if (o.name == n) return &o;
    return nullptr;
}

// Built on first use, so registrars in different source files can run in any order before main.
TypeRegistry& TypeRegistry::instance() {
    static TypeRegistry registry;
    return registry;
}

TypeInfo& TypeRegistry::add(std::string name, std::type_index type) {
    if (byName_.count(name)) throw std::logic_error("type registered twice: " + name);
    auto info = std::make_unique<TypeInfo>();
    info->name = name;
    info->cppType = type;
    TypeInfo* raw = info.get();
    // The list owns each TypeInfo on the heap, so the raw pointers in both maps stay valid when it
    // grows.
    types_.push_back(std::move(info));
    byName_[name] = raw;
    // emplace keeps the first entry if the same C++ type is added under a second name.
    byType_.emplace(type, raw);
    return *raw;
}

const TypeInfo* TypeRegistry::find(std::string_view name) const {
    auto it = byName_.find(std::string(name));
    return it == byName_.end() ? nullptr : it->second;
}

const TypeInfo* TypeRegistry::find(std::type_index type) const {
    auto it = byType_.find(type);
    return it == byType_.end() ? nullptr : it->second;
}

void throwUnregisteredType(const char* cppName) {
    throw std::logic_error(std::string("type not registered with ENG_COMPONENT/ENG_STRUCT: ") + cppName);
}

}  // namespace eng
