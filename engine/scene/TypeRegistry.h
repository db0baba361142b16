#pragma once
// The registry of component and data types. Each type declares its fields once, in one table that
// serves the scene loader (fields the scene data may set) and the trace (those and run-time fields).
//
//   ENG_COMPONENT(CarMover) {
//       t.field("maxSpeed", &CarMover::maxSpeed);    // set by scene data, traced
//       t.state("curSpeed", &CarMover::curSpeed);    // run-time: traced, not settable
//       t.global("gameState", &GameStateManager::gameState);  // class-wide, traced
//       t.operation("pausePressed", &HUDManager::pausePressed);  // callable by name from UI data
//   }
#include <functional>
#include <memory>
#include <nlohmann/json.hpp>
#include <string>
#include <string_view>
#include <typeindex>
#include <unordered_map>
#include <vector>

namespace eng {

class Component;
class LoadContext;

struct FieldInfo {
    std::string name;
    bool settable = true;  // scene data may set it
    std::function<void(void* self, const nlohmann::json& value, LoadContext& ctx)> load;
    std::function<nlohmann::json(const void* self)> dump;
};

struct OperationInfo {
    std::string name;
    std::function<void(Component&)> call;
};

struct TypeInfo {
    std::string name;
    std::type_index cppType = typeid(void);
    std::function<std::unique_ptr<Component>()> create;  // empty for holders and data structs
    std::function<std::unique_ptr<void, void (*)(void*)>()> createStruct;  // data structs only
    std::vector<FieldInfo> fields;                                         // per instance
    std::vector<FieldInfo> statics;                                        // class-wide
    std::vector<OperationInfo> operations;
    // Data structs: called once a value's fields were read from data (its checks go here).
    std::function<void(void* self, LoadContext& ctx)> loaded;

    bool isComponent() const { return static_cast<bool>(create); }
    const FieldInfo* findField(std::string_view name) const;
    const FieldInfo* findStatic(std::string_view name) const;
    const OperationInfo* findOperation(std::string_view name) const;
};

class TypeRegistry {
public:
    static TypeRegistry& instance();

    TypeInfo& add(std::string name, std::type_index type);
    const TypeInfo* find(std::string_view name) const;
    const TypeInfo* find(std::type_index type) const;
    template <class T>
    const TypeInfo& infoFor() const;
    const std::vector<std::unique_ptr<TypeInfo>>& all() const { return types_; }

private:
    std::vector<std::unique_ptr<TypeInfo>> types_;
    std::unordered_map<std::string, TypeInfo*> byName_;
    std::unordered_map<std::type_index, TypeInfo*> byType_;
};

[[noreturn]] void throwUnregisteredType(const char* cppName);

template <class T>
const TypeInfo& TypeRegistry::infoFor() const {
    if (const TypeInfo* info = find(std::type_index(typeid(T)))) return *info;
    throwUnregisteredType(typeid(T).name());
}

}  // namespace eng

#include "engine/scene/FieldCodec.h"

namespace eng {

template <class T>
class TypeBuilder {
public:
    explicit TypeBuilder(TypeInfo& info) : info_(info) {}

    template <class V>
    TypeBuilder& field(const char* name, V T::*member) {
        info_.fields.push_back(makeField(name, member, true));
        return *this;
    }
    template <class V>
    TypeBuilder& state(const char* name, V T::*member) {
        info_.fields.push_back(makeField(name, member, false));
        return *this;
    }
    template <class V>
    TypeBuilder& global(const char* name, V* classWide) {
        FieldInfo f;
        f.name = name;
        f.settable = false;
        f.load = [classWide](void*, const nlohmann::json& v, LoadContext& ctx) {
            FieldCodec<V>::load(*classWide, v, ctx);
        };
        f.dump = [classWide](const void*) { return FieldCodec<V>::dump(*classWide); };
        info_.statics.push_back(std::move(f));
        return *this;
    }
    // A read-only value computed by a const member function, for the trace.
    template <class R>
    TypeBuilder& computed(const char* name, R (T::*getter)() const) {
        FieldInfo f;
        f.name = name;
        f.settable = false;
        f.dump = [getter](const void* self) {
            return FieldCodec<std::decay_t<R>>::dump((TypeBuilder::self(self)->*getter)());
        };
        info_.fields.push_back(std::move(f));
        return *this;
    }
    TypeBuilder& operation(const char* name, void (T::*fn)()) {
        info_.operations.push_back({name, [fn](Component& c) { (static_cast<T&>(c).*fn)(); }});
        return *this;
    }
    // The same for a function of the component (a lambda without captures), when the work is done by a
    // part of it: t.operation("optionsPressed", [](HUDManager& h) { h.pauseMenu.optionsPressed(); });
    TypeBuilder& operation(const char* name, void (*fn)(T&)) {
        info_.operations.push_back({name, [fn](Component& c) { fn(static_cast<T&>(c)); }});
        return *this;
    }

    // Data structs: `fn(value, ctx)` once a value's fields were read from data, to check it (with
    // ctx.fail, or later with ctx.deferCheck once the file's references are resolved).
    TypeBuilder& loaded(void (*fn)(T& value, LoadContext& ctx)) {
        info_.loaded = [fn](void* self, LoadContext& ctx) { fn(*TypeBuilder::self(self), ctx); };
        return *this;
    }

    // Field functions get a pointer to the Component base for components, to the struct otherwise.
    static T* self(void* p) {
        if constexpr (std::is_base_of_v<Component, T>)
            return static_cast<T*>(static_cast<Component*>(p));
        else
            return static_cast<T*>(p);
    }
    static const T* self(const void* p) { return self(const_cast<void*>(p)); }

private:
    template <class V>
    static FieldInfo makeField(const char* name, V T::*member, bool settable) {
        FieldInfo f;
        f.name = name;
        f.settable = settable;
        f.load = [member](void* self, const nlohmann::json& v, LoadContext& ctx) {
            FieldCodec<V>::load(TypeBuilder::self(self)->*member, v, ctx);
        };
        f.dump = [member](const void* self) { return FieldCodec<V>::dump(TypeBuilder::self(self)->*member); };
        return f;
    }
    TypeInfo& info_;
};

template <class T>
struct TypeRegistrar {
    enum class Kind { Component, Holder, Struct };
    TypeRegistrar(const char* name, Kind kind, void (*describe)(TypeBuilder<T>&)) {
        TypeInfo& info = TypeRegistry::instance().add(name, std::type_index(typeid(T)));
        if constexpr (std::is_base_of_v<Component, T> && std::is_default_constructible_v<T>) {
            if (kind == Kind::Component) info.create = [] { return std::unique_ptr<Component>(new T()); };
        }
        if constexpr (!std::is_base_of_v<Component, T> && std::is_default_constructible_v<T>) {
            if (kind == Kind::Struct)
                info.createStruct = [] {
                    return std::unique_ptr<void, void (*)(void*)>(new T(),
                                                                  [](void* p) { delete static_cast<T*>(p); });
                };
        }
        TypeBuilder<T> builder(info);
        describe(builder);
    }
};

}  // namespace eng

#define ENG_DETAIL_REGISTER(T, KIND)                                                               \
    static void engDescribe_##T(::eng::TypeBuilder<T>& t);                                         \
    static const ::eng::TypeRegistrar<T> engRegistrar_##T(#T, ::eng::TypeRegistrar<T>::Kind::KIND, \
                                                          &engDescribe_##T);                       \
    static void engDescribe_##T([[maybe_unused]] ::eng::TypeBuilder<T>& t)

// A component type that scene data can create by its name.
#define ENG_COMPONENT(T) ENG_DETAIL_REGISTER(T, Component)
// A holder of class-wide fields (traced by name), not creatable.
#define ENG_CLASS(T) ENG_DETAIL_REGISTER(T, Holder)
// A plain data struct used as a field value (a JSON object with its fields by name).
#define ENG_STRUCT(T) ENG_DETAIL_REGISTER(T, Struct)
