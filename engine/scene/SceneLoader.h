#pragma once
// Builds objects from scene and prefab files (JSON).
//
// A scene file:   { "objects": [ OBJECT, ... ] }           assets/scenes/<name>.json
// A prefab file:  { "object": OBJECT }                      assets/<resource path>.json
// OBJECT:         { "name": "Car", "tag": "body", "active": true, "persistent": false,
//                   "position": [x, y, z], "rotation": [x, y, z] (Euler degrees) or [x, y, z, w],
//                   "scale": [x, y, z] or s,
//                   "prefab": "cars/car0",               (optional: an instance of a stored model,
//                                                          with this entry's name, transform, extra
//                                                          components and children on its root)
//                   "components": [ { "type": "CarMover", "enabled": true, FIELD: VALUE, ... } ],
//                   "children": [ OBJECT, ... ], "comment": "..." }
// Field values override the constructor defaults by name; references to objects are paths from the
// file's top-level objects ("Car/body"; in a prefab, from its root). Any bad input stops the load with
// a LoadError naming the file and the path inside it.
#include <functional>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

namespace eng {

class GameObject;
class Transform;
class World;
class LoadContext;

class SceneLoader {
public:
    // The parsed file, read once and kept; throws LoadError when missing or malformed.
    static const nlohmann::json& document(const std::string& resourcePath);
    static void clearCache();

    static std::vector<GameObject*> buildScene(World& world, const std::string& sceneName);
    // `place`, when given, puts the new root where it belongs before any of its components wakes.
    static GameObject& buildPrefab(World& world, const std::string& resourcePath, Transform* parent,
                                   const std::function<void(GameObject&)>& place = {});

private:
    static GameObject& buildObject(World& world, const nlohmann::json& entry, Transform* parent,
                                   LoadContext& ctx, std::vector<GameObject*>& created, int depth,
                                   int nesting);
    // depth counts models within models; nesting counts every level of objects, models included.
    static GameObject& buildPrefabInto(World& world, const std::string& resourcePath, Transform* parent,
                                       std::vector<GameObject*>& created, int depth, int nesting);
    static void applyObjectEntry(GameObject& obj, const nlohmann::json& entry, LoadContext& ctx,
                                 bool isPrefabUse);
    static void addComponents(World& world, GameObject& obj, const nlohmann::json& entry, LoadContext& ctx);
    static void finish(World& world, std::vector<GameObject*>& created);
    template <class Build>
    static void buildAll(World& world, std::vector<GameObject*>& created, Build&& build);
};

}  // namespace eng
