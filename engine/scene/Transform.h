#pragma once
// Position, rotation and scale of an object relative to its parent, and the parent-child tree.
// The world matrix and rotation are kept once worked out: a change to an object's placement or parent
// marks it and everything under it stale, and the next question about world space recomputes only the
// stale part of the chain, so the many reads of a frame (drawing, triggers, wheels following the body)
// do not rebuild every matrix up to the root each time.
#include <glm/glm.hpp>
#include <glm/gtc/quaternion.hpp>
#include <string_view>
#include <vector>

namespace eng {

class GameObject;

class Transform {
public:
    explicit Transform(GameObject& owner) : owner_(owner) {}

    GameObject& gameObject() const { return owner_; }

    // Local space (relative to the parent).
    const glm::vec3& localPosition() const { return localPosition_; }
    void setLocalPosition(const glm::vec3& p) {
        localPosition_ = p;
        changed();
    }
    const glm::quat& localRotation() const { return localRotation_; }
    void setLocalRotation(const glm::quat& q) {
        localRotation_ = q;
        changed();
    }
    glm::vec3 localEulerAngles() const;  // degrees, each in [0, 360)
    void setLocalEulerAngles(const glm::vec3& degrees);
    const glm::vec3& localScale() const { return localScale_; }
    void setLocalScale(const glm::vec3& s) {
        localScale_ = s;
        changed();
    }

    // World space.
    glm::vec3 position() const;
    void setPosition(const glm::vec3& p);
    glm::quat rotation() const { return worldRotation(); }
    void setRotation(const glm::quat& q);
    glm::vec3 eulerAngles() const;  // degrees, each in [0, 360)
    void setEulerAngles(const glm::vec3& degrees);
    glm::vec3 lossyScale() const;
    glm::mat4 localToWorld() const { return worldMatrix(); }
    glm::mat4 localMatrix() const;

    glm::vec3 forward() const;  // local +Z in world space
    glm::vec3 right() const;    // local +X
    glm::vec3 up() const;       // local +Y
    glm::vec3 transformPoint(const glm::vec3& p) const { return glm::vec3(localToWorld() * glm::vec4(p, 1)); }
    glm::vec3 inverseTransformPoint(const glm::vec3& p) const;
    void translate(const glm::vec3& delta) {  // in the parent's space
        localPosition_ += delta;
        changed();
    }

    // Hierarchy. setParent keeps the world position and rotation when worldPositionStays is true.
    Transform* parent() const { return parent_; }
    void setParent(Transform* parent, bool worldPositionStays = true);
    size_t childCount() const { return children_.size(); }
    Transform* child(size_t i) const { return children_[i]; }
    const std::vector<Transform*>& children() const { return children_; }
    // A direct child by name, or a descendant by path "a/b/c". Inactive children are found too.
    Transform* find(std::string_view path) const;
    Transform* root();
    bool isChildOf(const Transform& other) const;

private:
    friend class GameObject;
    friend class World;
    // Marks this transform and its subtree stale. A stale transform's children are all stale too, so the
    // walk stops at the first one already marked.
    void changed() {
        if (worldStale_) return;
        worldStale_ = true;
        for (Transform* c : children_) c->changed();
    }
    const glm::mat4& worldMatrix() const {
        if (worldStale_) refreshWorld();
        return world_;
    }
    const glm::quat& worldRotation() const {
        if (worldStale_) refreshWorld();
        return worldRotation_;
    }
    void refreshWorld() const;
    GameObject& owner_;
    glm::vec3 localPosition_{0};
    glm::quat localRotation_{1, 0, 0, 0};
    glm::vec3 localScale_{1};
    Transform* parent_ = nullptr;
    std::vector<Transform*> children_;
    mutable glm::mat4 world_{1};
    mutable glm::quat worldRotation_{1, 0, 0, 0};
    mutable bool worldStale_ = true;
};

}  // namespace eng
