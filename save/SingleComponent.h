#pragma once
// A lazily made one-per-type component: the first caller of Instance gets the live component of type T
// if the loaded content has one, else a new object named after T carrying a fresh T. The cross-promotion
// manager is built on it.
#include "engine/scene/TypeRegistry.h"
#include "engine/scene/World.h"

template <class T>
class SingleComponent : public eng::Component {
public:
    static T* Instance(eng::World& world) {
        if (T* existing = _instance.get()) return existing;
        if (T* found = world.findComponent<T>(true)) {
            _instance = found;
            return found;
        }
        const std::string& typeName = eng::TypeRegistry::instance().infoFor<T>().name;
        _instance = world.createObject(typeName).template addComponent<T>();
        return _instance.get();
    }
    // True when there is no instance, or the one taken has been destroyed since.
    static bool IsDestroyed() { return !_instance; }

private:
    static inline eng::Handle<T> _instance;
};
