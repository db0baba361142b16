#pragma once
// What a field codec needs while a scene or prefab file is read: where it is (for error messages) and
// a place to queue references that can only be resolved once every object of the file exists.
#include <functional>
#include <stdexcept>
#include <string>
#include <vector>

namespace eng {

class GameObject;
class World;

// A load error names the file and the path inside it: "assets/scenes/x.json: objects[2](Car).position".
class LoadError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

class LoadContext {
public:
    LoadContext(World& world, std::string file) : world_(world), file_(std::move(file)) {}

    World& world() const { return world_; }
    const std::string& file() const { return file_; }

    void push(std::string part) { path_.push_back(std::move(part)); }
    void pop() { path_.pop_back(); }
    std::string where() const;
    [[noreturn]] void fail(const std::string& what) const;

    // Object paths in a file are resolved from its top-level objects ("Car/body"); in a prefab "." is
    // the prefab's root. The callback gets null when the path names nothing, and raises the error itself.
    void deferReference(std::string path, std::function<void(GameObject*)> resolve);
    void setRoots(std::vector<GameObject*> roots) { roots_ = std::move(roots); }
    // A check of what was read that needs every object and reference of the file: run after the
    // references are resolved, at the path it was queued at (so ctx.fail names it).
    void deferCheck(std::function<void()> check);
    void resolveDeferred();

    // The object whose components are being read (null between objects).
    GameObject* currentObject() const { return current_; }
    void setCurrentObject(GameObject* object) { current_ = object; }
    GameObject* findByPath(const std::string& path) const;

private:
    struct Deferred {
        std::vector<std::string> where;
        std::string path;
        std::function<void(GameObject*)> resolve;
    };
    World& world_;
    std::string file_;
    std::vector<std::string> path_;
    std::vector<Deferred> deferred_;
    std::vector<std::pair<std::vector<std::string>, std::function<void()>>> checks_;
    std::vector<GameObject*> roots_;
    GameObject* current_ = nullptr;
};

// Pushes a path element for the lifetime of the guard.
class LoadPath {
public:
    LoadPath(LoadContext& ctx, std::string part) : ctx_(ctx) { ctx_.push(std::move(part)); }
    ~LoadPath() { ctx_.pop(); }
    LoadPath(const LoadPath&) = delete;
    LoadPath& operator=(const LoadPath&) = delete;

private:
    LoadContext& ctx_;
};

}  // namespace eng
