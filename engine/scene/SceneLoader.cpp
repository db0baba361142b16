/*
 * Turns parsed JSON into objects of a World. buildScene() and buildPrefab() do their work inside
 * buildAll(), which holds back waking until the whole tree stands. buildObject() recurses through
 * children directly and through models by way of buildPrefabInto(), where a model gets its own
 * LoadContext and has its references resolved before the enclosing file continues. The shared
 * `created` list records new objects parent first, and serves both for waking them and for
 * removing them after an error.
 */
#include "engine/scene/SceneLoader.h"

#include <map>

#include "engine/base/BoundedFile.h"
#include "engine/base/JsonReader.h"
#include "engine/scene/Assets.h"
#include "engine/scene/Component.h"
#include "engine/scene/LoadContext.h"
#include "engine/scene/TypeRegistry.h"
#include "engine/scene/World.h"

namespace eng {
namespace {

// Parsed documents by resource path, without the ".json". Builders hold references into this map
// while nested models add entries to it, which works because std::map never moves its elements.
// clearCache() does invalidate them, so it must not run during a build.
std::map<std::string, nlohmann::json>& cache() {
    static std::map<std::string, nlohmann::json> docs;
    return docs;
}

constexpr int kMaxPrefabDepth = 16;
// Bounds on what a scene or model file may hold. The game's largest scene is under half a megabyte and
// nests 16 levels of JSON; objects (children and models within models, counted together) nest at most
// a dozen deep. The loader walks objects recursively, so their nesting must stay well within the stack.
constexpr size_t kMaxFileBytes = 16u << 20;
constexpr int kMaxJsonDepth = 64;
constexpr int kMaxObjectNesting = 48;

const char* const kObjectKeys[] = {"name",  "tag",    "active",     "persistent", "position", "rotation",
                                   "scale", "prefab", "components", "children",   "comment"};

// Gives "objects[2](Car)" for a list name, or "[2](Car)" for an empty one, which then attaches to
// the "children" part. It runs before the entry has been validated, so it must accept JSON of any
// kind.
std::string describe(const nlohmann::json& entry, size_t index, const char* list) {
    std::string s = std::string(list) + "[" + std::to_string(index) + "]";
    if (entry.is_object() && entry.contains("name") && entry["name"].is_string())
        s += "(" + entry["name"].get<std::string>() + ")";
    return s;
}

}  // namespace

const nlohmann::json& SceneLoader::document(const std::string& resourcePath) {
    auto& docs = cache();
    if (auto it = docs.find(resourcePath); it != docs.end()) return it->second;
    auto file = Assets::find(resourcePath, {".json"});
    if (!file) throw LoadError(resourcePath + ".json: no such file under the assets");
    std::string error;
    auto text = readBoundedFile(*file, kMaxFileBytes, error);
    if (!text) throw LoadError(error);
    auto doc = parseJson(*text, kMaxJsonDepth, error);
    if (!doc) throw LoadError(file->string() + ": " + error);
    // Only a document that parsed gets here, so a missing or malformed file is tried again on the
    // next call.
    return docs.emplace(resourcePath, std::move(*doc)).first->second;
}

void SceneLoader::clearCache() {
    cache().clear();
}

void SceneLoader::applyObjectEntry(GameObject& obj, const nlohmann::json& entry, LoadContext& ctx,
                                   bool isPrefabUse) {
    // Unknown keys are rejected before anything is applied, so a misspelt key stops the load
    // instead of being silently ignored. "prefab", "components" and "children" pass here but are
    // read by buildObject() and addComponents().
    for (auto it = entry.begin(); it != entry.end(); ++it) {
        bool known = false;
        for (const char* k : kObjectKeys) known = known || it.key() == k;
        if (!known) {
            LoadPath at(ctx, it.key());
            ctx.fail("unknown key of an object");
        }
    }
    auto get = [&](const char* key) -> const nlohmann::json* {
        return entry.contains(key) ? &entry[key] : nullptr;
    };
    // Keys that are absent leave the object as it is, so a use of a model keeps the model's own
    // name, tag and transform unless the entry overrides them.
    if (auto* v = get("name")) {
        LoadPath at(ctx, "name");
        std::string name;
        FieldCodec<std::string>::load(name, *v, ctx);
        obj.setName(name);
    } else if (!isPrefabUse) {
        ctx.fail("object without a name");
    }
    if (auto* v = get("tag")) {
        LoadPath at(ctx, "tag");
        std::string tag;
        FieldCodec<std::string>::load(tag, *v, ctx);
        obj.setTag(tag);
    }
    if (auto* v = get("position")) {
        LoadPath at(ctx, "position");
        glm::vec3 p;
        FieldCodec<glm::vec3>::load(p, *v, ctx);
        obj.transform().setLocalPosition(p);
    }
    if (auto* v = get("rotation")) {
        LoadPath at(ctx, "rotation");
        glm::quat q;
        FieldCodec<glm::quat>::load(q, *v, ctx);
        obj.transform().setLocalRotation(q);
    }
    if (auto* v = get("scale")) {
        LoadPath at(ctx, "scale");
        glm::vec3 s;
        // A single number scales all axes alike: 2 becomes (2, 2, 2).
        if (v->is_number())
            s = glm::vec3(loadReal<float>(*v, ctx));
        else
            FieldCodec<glm::vec3>::load(s, *v, ctx);
        obj.transform().setLocalScale(s);
    }
    if (auto* v = get("persistent")) {
        LoadPath at(ctx, "persistent");
        bool p = false;
        FieldCodec<bool>::load(p, *v, ctx);
        // The flag can only be switched on here: "persistent": false in a use does not clear it on
        // a model that set it.
        if (p) obj.setPersistent(true);
    }
    if (auto* v = get("active")) {
        LoadPath at(ctx, "active");
        bool a = true;
        FieldCodec<bool>::load(a, *v, ctx);
        obj.setActive(a);
    }
}

void SceneLoader::addComponents(World&, GameObject& obj, const nlohmann::json& entry, LoadContext& ctx) {
    if (!entry.contains("components")) return;
    const auto& list = entry["components"];
    LoadPath at(ctx, "components");
    ctx.setCurrentObject(&obj);
    // Clears the current object on a throw as well as on return. Resetting to null is enough
    // because component lists don't nest: children are built after this function has returned.
    struct Done {
        LoadContext& ctx;
        ~Done() { ctx.setCurrentObject(nullptr); }
    } done{ctx};
    if (!list.is_array()) ctx.fail("expected an array of components");
    for (size_t i = 0; i < list.size(); ++i) {
        const auto& c = list[i];
        std::string label = "[" + std::to_string(i) + "]";
        if (c.is_object() && c.contains("type") && c["type"].is_string())
            label += "(" + c["type"].get<std::string>() + ")";
        LoadPath item(ctx, label);
        if (!c.is_object()) ctx.fail("expected a component object");
        if (!c.contains("type") || !c["type"].is_string()) ctx.fail("component without a \"type\"");
        const std::string typeName = c["type"].get<std::string>();
        const TypeInfo* type = TypeRegistry::instance().find(typeName);
        if (!type || !type->isComponent()) ctx.fail("unknown component type \"" + typeName + "\"");
        Component* comp = obj.addComponent(*type);
        // nlohmann::json keeps object keys sorted, so fields are loaded in alphabetical order, not
        // in the order written in the file.
        for (auto it = c.begin(); it != c.end(); ++it) {
            if (it.key() == "type" || it.key() == "comment") continue;
            LoadPath field(ctx, it.key());
            if (it.key() == "enabled") {
                bool e = true;
                FieldCodec<bool>::load(e, it.value(), ctx);
                comp->setEnabled(e);
                continue;
            }
            const FieldInfo* f = type->findField(it.key());
            if (!f) ctx.fail("unknown field of " + typeName);
            if (!f->settable || !f->load)
                ctx.fail("field of " + typeName + " is set by the game, not by data");
            f->load(comp, it.value(), ctx);
        }
    }
}

GameObject& SceneLoader::buildObject(World& world, const nlohmann::json& entry, Transform* parent,
                                     LoadContext& ctx, std::vector<GameObject*>& created, int depth,
                                     int nesting) {
    if (!entry.is_object()) ctx.fail("expected an object");
    // Top-level objects have nesting 0, so levels 0 to 47 are accepted and 48 fails.
    if (nesting >= kMaxObjectNesting)
        ctx.fail("objects nested deeper than " + std::to_string(kMaxObjectNesting) + " levels");
    GameObject* obj;
    bool isPrefabUse = entry.contains("prefab");
    if (isPrefabUse) {
        LoadPath at(ctx, "prefab");
        if (!entry["prefab"].is_string()) ctx.fail("expected a model path");
        // Needed besides the nesting limit: a model whose root object uses the same model again
        // adds depth but no nesting, so only this check ends that recursion.
        if (depth >= kMaxPrefabDepth) ctx.fail("models nested too deep (a model that contains itself?)");
        std::string path = entry["prefab"].get<std::string>();
        try {
            // The model's root is the very object this entry describes, so nesting is passed on
            // unchanged while depth grows by one.
            obj = &buildPrefabInto(world, path, parent, created, depth + 1, nesting);
        } catch (const LoadError& e) {
            // Wraps the model's error in this file's position, so the message reads from the
            // outside in: scenes/x.json: objects[0](Car).prefab: in model "cars/car0":
            // cars/car0.json: object.position: ...
            ctx.fail(std::string("in model \"") + path + "\": " + e.what());
        }
    } else {
        obj = &world.createObject("", parent);
        // Recorded at once, so that an error in the rest of this entry still finds the object in
        // the list to remove. A model's root was already recorded by the nested call and must not
        // be added twice.
        created.push_back(obj);
    }
    // By now a model's internal references are resolved, so renaming its root here cannot break
    // paths that begin with the root's original name.
    applyObjectEntry(*obj, entry, ctx, isPrefabUse);
    addComponents(world, *obj, entry, ctx);
    if (entry.contains("children")) {
        const auto& kids = entry["children"];
        LoadPath at(ctx, "children");
        if (!kids.is_array()) ctx.fail("expected an array of objects");
        for (size_t i = 0; i < kids.size(); ++i) {
            LoadPath item(ctx, describe(kids[i], i, ""));
            buildObject(world, kids[i], &obj->transform(), ctx, created, depth, nesting + 1);
        }
    }
    return *obj;
}

GameObject& SceneLoader::buildPrefabInto(World& world, const std::string& resourcePath, Transform* parent,
                                         std::vector<GameObject*>& created, int depth, int nesting) {
    const nlohmann::json& doc = document(resourcePath);
    LoadContext ctx(world, resourcePath + ".json");
    if (!doc.is_object() || !doc.contains("object")) ctx.fail("a model file holds one \"object\"");
    GameObject* root;
    {
        LoadPath at(ctx, "object");
        root = &buildObject(world, doc["object"], parent, ctx, created, depth, nesting);
    }
    // A single root is what makes ".", "./body" and plain "body" resolve from the model itself.
    ctx.setRoots({root});
    ctx.resolveDeferred();
    return *root;
}

void SceneLoader::finish(World& world, std::vector<GameObject*>& created) {
    for (GameObject* obj : created) world.awakeAndEnable(*obj);
}

// Builds with awake deferred; on any error removes what was built, so nothing half-made is left behind.
template <class Build>
void SceneLoader::buildAll(World& world, std::vector<GameObject*>& created, Build&& build) {
    // A counter instead of a flag, so one build ending doesn't end the loading state of another
    // that encloses it.
    world.loadingDepth_++;
    try {
        build();
    } catch (...) {
        world.loadingDepth_--;
        // Parents precede their children in the list, so going backwards destroys a child before
        // its parent.
        for (auto it = created.rbegin(); it != created.rend(); ++it) world.destroyNow(**it);
        throw;
    }
    // Waking comes after the count is lowered and outside the try block, so an exception thrown
    // there does not remove the objects.
    world.loadingDepth_--;
    finish(world, created);
}

std::vector<GameObject*> SceneLoader::buildScene(World& world, const std::string& sceneName) {
    // Loaded before buildAll(), so a missing or malformed file throws before the world is touched.
    const nlohmann::json& doc = document("scenes/" + sceneName);
    LoadContext ctx(world, "scenes/" + sceneName + ".json");
    std::vector<GameObject*> created, roots;
    buildAll(world, created, [&] {
        if (!doc.is_object() || !doc.contains("objects") || !doc["objects"].is_array())
            ctx.fail("a scene file holds an \"objects\" array");
        for (auto it = doc.begin(); it != doc.end(); ++it)
            if (it.key() != "objects" && it.key() != "comment") {
                LoadPath at(ctx, it.key());
                ctx.fail("unknown key of a scene");
            }
        const auto& list = doc["objects"];
        for (size_t i = 0; i < list.size(); ++i) {
            LoadPath at(ctx, describe(list[i], i, "objects"));
            roots.push_back(&buildObject(world, list[i], nullptr, ctx, created, 0, 0));
        }
        // Set once all top-level objects exist, so a reference may name an object that comes later
        // in the file.
        ctx.setRoots(roots);
        ctx.resolveDeferred();
    });
    return roots;
}

GameObject& SceneLoader::buildPrefab(World& world, const std::string& resourcePath, Transform* parent,
                                     const std::function<void(GameObject&)>& place) {
    std::vector<GameObject*> created;
    GameObject* root = nullptr;
    buildAll(world, created, [&] {
        root = &buildPrefabInto(world, resourcePath, parent, created, 0, 0);
        // Still inside buildAll(), so if `place` throws, the new objects are removed too.
        if (place) place(*root);
    });
    return *root;
}

}  // namespace eng
