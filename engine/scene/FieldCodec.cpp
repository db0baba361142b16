/*
 * Turns JSON values into typed fields and back, for structs, colours, vectors, rotations and
 * object references. loadStruct() walks the keys of an object and hands each value to the load
 * function of the field it names, which may lead back into loadStruct() for a nested struct. Bad
 * input ends in ctx.fail(), which the code relies on not to return. Object references only
 * register a callback here and are filled in when the LoadContext runs it.
 */
#include "engine/scene/FieldCodec.h"

#include "engine/base/MathUtil.h"
#include "engine/scene/Component.h"
#include "engine/scene/TypeRegistry.h"

namespace eng {

// The views point into list, so its text must outlive them; ENG_ENUM passes a string literal. A
// name's position serves as its enum value, so members must count up from 0. Empty parts are
// skipped: "A, B," gives A and B.
std::vector<std::string_view> splitEnumNames(std::string_view list) {
    std::vector<std::string_view> names;
    while (!list.empty()) {
        size_t comma = list.find(',');
        std::string_view part = list.substr(0, comma);
        while (!part.empty() && std::isspace(static_cast<unsigned char>(part.front()))) part.remove_prefix(1);
        while (!part.empty() && std::isspace(static_cast<unsigned char>(part.back()))) part.remove_suffix(1);
        if (!part.empty()) names.push_back(part);
        if (comma == std::string_view::npos) break;
        list.remove_prefix(comma + 1);
    }
    return names;
}

const char* jsonKindName(const nlohmann::json& v) {
    switch (v.type()) {
        case nlohmann::json::value_t::null:
            return "null";
        case nlohmann::json::value_t::object:
            return "an object";
        case nlohmann::json::value_t::array:
            return "an array";
        case nlohmann::json::value_t::string:
            return "text";
        case nlohmann::json::value_t::boolean:
            return "a flag";
        case nlohmann::json::value_t::number_integer:
        case nlohmann::json::value_t::number_unsigned:
            return "a whole number";
        case nlohmann::json::value_t::number_float:
            return "a number";
        default:
            return "something else";
    }
}

std::string numberText(const nlohmann::json& v) {
    return v.dump();
}

const TypeInfo& structInfo(const std::type_info& type) {
    const TypeInfo* info = TypeRegistry::instance().find(std::type_index(type));
    if (!info) throwUnregisteredType(type.name());
    return *info;
}

// The data's keys drive the loop, so fields it leaves out keep the value self already has.
void loadStruct(const TypeInfo& info, void* self, const nlohmann::json& v, LoadContext& ctx) {
    if (!v.is_object())
        ctx.fail("expected an object with the fields of " + info.name + ", got " + jsonKindName(v));
    for (auto it = v.begin(); it != v.end(); ++it) {
        const FieldInfo* f = info.findField(it.key());
        LoadPath at(ctx, it.key());
        if (!f) ctx.fail("unknown field of " + info.name);
        if (!f->settable || !f->load) ctx.fail("field of " + info.name + " is set by the game, not by data");
        f->load(self, it.value(), ctx);
    }
    // Runs after the loop so the hook sees the plain values just loaded; object references may
    // still be waiting.
    if (info.loaded) info.loaded(self, ctx);
}

nlohmann::json dumpStruct(const TypeInfo& info, const void* self) {
    nlohmann::json o = nlohmann::json::object();
    for (const auto& f : info.fields)
        if (f.dump) o[f.name] = f.dump(self);
    return o;
}

std::string objectName(const GameObject* object) {
    return object ? object->name() : std::string();
}
GameObject* componentOwner(const Component* component) {
    return component ? &component->gameObject() : nullptr;
}

namespace {
int hexDigit(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
}
}  // namespace

void FieldCodec<glm::vec4>::load(glm::vec4& out, const nlohmann::json& v, LoadContext& ctx) {
    if (v.is_string()) {
        std::string s = v.get<std::string>();
        if ((s.size() == 7 || s.size() == 9) && s[0] == '#') {
            float c[4] = {0, 0, 0, 1};
            bool ok = true;
            // Each step reads two digits: "#ff8000" gives 255, 128 and 0, stored as 1, about 0.502
            // and 0, and alpha keeps its 1. Nine characters add a fourth step for alpha.
            for (size_t i = 0; i + 1 < s.size(); i += 2) {
                int hi = hexDigit(s[i + 1]), lo = i + 2 < s.size() ? hexDigit(s[i + 2]) : -1;
                if (hi < 0 || lo < 0)
                    ok = false;
                else
                    c[i / 2] = static_cast<float>(hi * 16 + lo) / 255.0f;
            }
            if (ok) {
                out = {c[0], c[1], c[2], c[3]};
                return;
            }
        }
        ctx.fail("expected a colour \"#rrggbb\" or \"#rrggbbaa\", got \"" + s + "\"");
    }
    // Set first because a three-number array leaves the fourth float untouched; a fourth number
    // overwrites it.
    out.w = 1;
    loadFloats<4>(&out.x, v, ctx, 3);
}

void FieldCodec<glm::vec3>::load(glm::vec3& out, const nlohmann::json& v, LoadContext& ctx) {
    if (v.is_string()) {
        // Alpha is parsed and then dropped, so "#ff800080" loads like "#ff8000".
        glm::vec4 c;
        FieldCodec<glm::vec4>::load(c, v, ctx);
        out = glm::vec3(c);
        return;
    }
    loadFloats<3>(&out.x, v, ctx);
}

void FieldCodec<glm::quat>::load(glm::quat& out, const nlohmann::json& v, LoadContext& ctx) {
    if (v.is_array() && v.size() == 3) {
        glm::vec3 e;
        loadFloats<3>(&e.x, v, ctx);
        out = eulerToQuat(e);
        return;
    }
    float q[4];
    loadFloats<4>(q, v, ctx);
    // The data order is x, y, z, w, but this constructor takes w first. Normalizing makes [0, 0,
    // 0, 2] load as the identity rotation.
    out = glm::normalize(glm::quat(q[3], q[0], q[1], q[2]));
}

nlohmann::json FieldCodec<Handle<GameObject>>::dump(const Handle<GameObject>& h) {
    return h ? nlohmann::json(h->name()) : nlohmann::json();
}

void FieldCodec<Handle<GameObject>>::load(Handle<GameObject>& out, const nlohmann::json& v,
                                          LoadContext& ctx) {
    if (v.is_null()) {
        out.reset();
        return;
    }
    if (!v.is_string()) ctx.fail(std::string("expected an object path, got ") + jsonKindName(v));
    Handle<GameObject>* target = &out;
    std::string path = v.get<std::string>();
    // The callback writes through target later, so out must stay at its address until then. path
    // is copied because the local is gone by that time; ctx is held by reference and must still
    // exist.
    ctx.deferReference(path, [target, path, &ctx](GameObject* object) {
        if (!object) ctx.fail("no object \"" + path + "\"");
        *target = object;
    });
}

}  // namespace eng
