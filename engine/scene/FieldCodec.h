#pragma once
// How each kind of field value is read from scene data and written to the trace.
#include <cmath>
#include <glm/glm.hpp>
#include <glm/gtc/quaternion.hpp>
#include <limits>
#include <nlohmann/json.hpp>
#include <span>
#include <string>
#include <string_view>
#include <type_traits>
#include <utility>
#include <vector>

#include "engine/scene/Handle.h"
#include "engine/scene/LoadContext.h"

namespace eng {

class GameObject;
class Component;
struct TypeInfo;

// Splits the text of an enum's member list ("A, B, C") into names; used by ENG_ENUM.
std::vector<std::string_view> splitEnumNames(std::string_view list);

template <class T, class = void>
struct HasEnumNames : std::false_type {};
template <class T>
struct HasEnumNames<T, std::void_t<decltype(engEnumNames(T{}))>> : std::true_type {};

template <class E>
std::string_view enumName(E value) {
    auto names = engEnumNames(E{});
    auto i = static_cast<size_t>(value);
    return i < names.size() ? names[i] : std::string_view("?");
}

const char* jsonKindName(const nlohmann::json& v);

// Loads or dumps a registered data struct (ENG_STRUCT) by its type.
void loadStruct(const TypeInfo& info, void* self, const nlohmann::json& v, LoadContext& ctx);
nlohmann::json dumpStruct(const TypeInfo& info, const void* self);
const TypeInfo& structInfo(const std::type_info& type);
template <class T>
T* findComponentOn(GameObject* object);  // defined with GameObject
std::string objectName(const GameObject* object);
GameObject* componentOwner(const Component* component);

template <class T, class = void>
struct FieldCodec {
    // Any other type must be a registered data struct.
    static void load(T& out, const nlohmann::json& v, LoadContext& ctx) {
        loadStruct(structInfo(typeid(T)), &out, v, ctx);
    }
    static nlohmann::json dump(const T& value) { return dumpStruct(structInfo(typeid(T)), &value); }
};

template <>
struct FieldCodec<bool> {
    static void load(bool& out, const nlohmann::json& v, LoadContext& ctx) {
        if (!v.is_boolean()) ctx.fail(std::string("expected true or false, got ") + jsonKindName(v));
        out = v.get<bool>();
    }
    static nlohmann::json dump(bool value) { return value; }
};

// Whether a double is a whole number that the integer type T holds. The bounds are powers of two, so
// they are exact as doubles: [-2^digits, 2^digits) for signed types, [0, 2^digits) for unsigned ones.
template <class T>
bool wholeNumberFits(double d) {
    const double hi = std::ldexp(1.0, std::numeric_limits<T>::digits);
    const double lo = std::is_signed_v<T> ? -hi : 0.0;
    return d == std::trunc(d) && d >= lo && d < hi;
}

std::string numberText(const nlohmann::json& v);

template <class T>
struct FieldCodec<T, std::enable_if_t<std::is_integral_v<T> && !std::is_same_v<T, bool>>> {
    static void load(T& out, const nlohmann::json& v, LoadContext& ctx) {
        bool fits = false;
        if (v.is_number_unsigned()) {
            fits = std::in_range<T>(v.get<uint64_t>());
        } else if (v.is_number_integer()) {
            fits = std::in_range<T>(v.get<int64_t>());
        } else if (v.is_number_float()) {
            if (v.get<double>() != std::trunc(v.get<double>()))
                ctx.fail("expected a whole number, got " + numberText(v));
            fits = wholeNumberFits<T>(v.get<double>());
        } else {
            ctx.fail(std::string("expected a whole number, got ") + jsonKindName(v));
        }
        if (!fits)
            ctx.fail(numberText(v) + " is out of range (" + std::to_string(std::numeric_limits<T>::min()) +
                     " to " + std::to_string(std::numeric_limits<T>::max()) + ")");
        out = v.is_number_float() ? static_cast<T>(v.get<double>()) : v.get<T>();
    }
    static nlohmann::json dump(T value) { return value; }
};

// A JSON number as a float or double field; for a float it must lie within a float's range.
template <class T>
T loadReal(const nlohmann::json& v, LoadContext& ctx) {
    if (!v.is_number()) ctx.fail(std::string("expected a number, got ") + jsonKindName(v));
    const double d = v.get<double>();
    if (std::abs(d) > static_cast<double>(std::numeric_limits<T>::max()))
        ctx.fail(numberText(v) + " is out of range for a 32-bit number");
    return static_cast<T>(d);
}

template <class T>
struct FieldCodec<T, std::enable_if_t<std::is_floating_point_v<T>>> {
    static void load(T& out, const nlohmann::json& v, LoadContext& ctx) { out = loadReal<T>(v, ctx); }
    static nlohmann::json dump(T value) { return value; }
};

template <>
struct FieldCodec<std::string> {
    static void load(std::string& out, const nlohmann::json& v, LoadContext& ctx) {
        if (!v.is_string()) ctx.fail(std::string("expected text, got ") + jsonKindName(v));
        out = v.get<std::string>();
    }
    static nlohmann::json dump(const std::string& value) { return value; }
};

template <class E>
struct FieldCodec<E, std::enable_if_t<std::is_enum_v<E>>> {
    static void load(E& out, const nlohmann::json& v, LoadContext& ctx) {
        static_assert(HasEnumNames<E>::value, "declare the enum with ENG_ENUM");
        auto names = engEnumNames(E{});
        if (v.is_string()) {
            auto s = v.get<std::string>();
            for (size_t i = 0; i < names.size(); ++i)
                if (names[i] == s) {
                    out = static_cast<E>(i);
                    return;
                }
            ctx.fail("unknown value \"" + s + "\"");
        }
        if ((v.is_number_integer() || v.is_number_unsigned()) && v.get<double>() >= 0 &&
            v.get<double>() < static_cast<double>(names.size())) {
            out = static_cast<E>(v.get<size_t>());
            return;
        }
        ctx.fail(std::string("expected one of the enumeration's names, got ") + jsonKindName(v));
    }
    static nlohmann::json dump(E value) { return std::string(enumName(value)); }
};

template <int N>
void loadFloats(float* out, const nlohmann::json& v, LoadContext& ctx, int minCount = N) {
    if (!v.is_array() || static_cast<int>(v.size()) < minCount || static_cast<int>(v.size()) > N)
        ctx.fail("expected an array of " + std::to_string(N) + " numbers");
    for (size_t i = 0; i < v.size(); ++i) {
        if (!v[i].is_number()) ctx.fail("expected an array of " + std::to_string(N) + " numbers");
        LoadPath at(ctx, "[" + std::to_string(i) + "]");
        out[i] = loadReal<float>(v[i], ctx);
    }
}

template <>
struct FieldCodec<glm::vec2> {
    static void load(glm::vec2& out, const nlohmann::json& v, LoadContext& ctx) {
        loadFloats<2>(&out.x, v, ctx);
    }
    static nlohmann::json dump(const glm::vec2& p) { return {p.x, p.y}; }
};
// Positions and other 3-vectors; colours may also be written "#rrggbb".
template <>
struct FieldCodec<glm::vec3> {
    static void load(glm::vec3& out, const nlohmann::json& v, LoadContext& ctx);
    static nlohmann::json dump(const glm::vec3& p) { return {p.x, p.y, p.z}; }
};
// Colours and other 4-vectors; three numbers leave the fourth (alpha) at 1. "#rrggbb" or "#rrggbbaa" too.
template <>
struct FieldCodec<glm::vec4> {
    static void load(glm::vec4& out, const nlohmann::json& v, LoadContext& ctx);
    static nlohmann::json dump(const glm::vec4& p) { return {p.x, p.y, p.z, p.w}; }
};
// Rotations: three Euler angles in degrees, or four quaternion components (x, y, z, w).
template <>
struct FieldCodec<glm::quat> {
    static void load(glm::quat& out, const nlohmann::json& v, LoadContext& ctx);
    static nlohmann::json dump(const glm::quat& q) { return {q.x, q.y, q.z, q.w}; }
};

template <class T>
struct FieldCodec<std::vector<T>> {
    static void load(std::vector<T>& out, const nlohmann::json& v, LoadContext& ctx) {
        if (!v.is_array()) ctx.fail(std::string("expected an array, got ") + jsonKindName(v));
        out.clear();
        out.resize(v.size());
        for (size_t i = 0; i < v.size(); ++i) {
            LoadPath at(ctx, "[" + std::to_string(i) + "]");
            FieldCodec<T>::load(out[i], v[i], ctx);
        }
    }
    static nlohmann::json dump(const std::vector<T>& values) {
        nlohmann::json a = nlohmann::json::array();
        for (const auto& x : values) a.push_back(FieldCodec<T>::dump(x));
        return a;
    }
};

// A reference to an object of the same file, written as its path ("Car/body"); null leaves it empty.
template <>
struct FieldCodec<Handle<GameObject>> {
    static void load(Handle<GameObject>& out, const nlohmann::json& v, LoadContext& ctx);
    static nlohmann::json dump(const Handle<GameObject>& h);
};

// A reference to a component, written as the path of the object that carries it.
template <class T>
struct FieldCodec<Handle<T>, std::enable_if_t<std::is_base_of_v<Component, T>>> {
    static void load(Handle<T>& out, const nlohmann::json& v, LoadContext& ctx) {
        if (v.is_null()) {
            out.reset();
            return;
        }
        if (!v.is_string()) ctx.fail(std::string("expected an object path, got ") + jsonKindName(v));
        Handle<T>* target = &out;
        std::string path = v.get<std::string>();
        ctx.deferReference(path, [target, path, &ctx](GameObject* object) {
            if (!object) ctx.fail("no object \"" + path + "\"");
            T* c = findComponentOn<T>(object);
            if (!c) ctx.fail("object \"" + path + "\" has no component of the expected type");
            *target = c;
        });
    }
    static nlohmann::json dump(const Handle<T>& h) {
        return h ? nlohmann::json(objectName(componentOwner(h.get()))) : nlohmann::json();
    }
};

}  // namespace eng

// Declares an enumeration whose names scene data and traces use: ENG_ENUM(GameState, MAIN_MENU, PAUSED).
#define ENG_ENUM(Name, ...)                                                                     \
    enum class Name { __VA_ARGS__ };                                                            \
    inline std::span<const std::string_view> engEnumNames(Name) {                               \
        static const std::vector<std::string_view> names = ::eng::splitEnumNames(#__VA_ARGS__); \
        return names;                                                                           \
    }
