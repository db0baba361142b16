/*
 * Answers and changes an object's placement in local and world space and keeps the parent-child
 * links consistent. World setters convert into the parent's space and end in a local setter, whose
 * changed() marks the subtree stale; the next matrix or rotation query then rebuilds what it needs
 * through refreshWorld(). setParent() changes both ends of a link together and then tells the
 * owner.
 */
#include "engine/scene/Transform.h"

#include <algorithm>
#include <glm/gtc/matrix_transform.hpp>

#include "engine/base/MathUtil.h"
#include "engine/scene/GameObject.h"

namespace eng {

glm::vec3 Transform::localEulerAngles() const {
    return quatToEuler(localRotation_);
}
void Transform::setLocalEulerAngles(const glm::vec3& degrees) {
    setLocalRotation(eulerToQuat(degrees));
}

glm::mat4 Transform::localMatrix() const {
    glm::mat4 m = glm::translate(glm::mat4(1), localPosition_) * glm::mat4_cast(localRotation_);
    return glm::scale(m, localScale_);
}

void Transform::refreshWorld() const {
    // The parent first (it refreshes its own stale chain), then this one from it.
    if (parent_) {
        world_ = parent_->worldMatrix() * localMatrix();
        // Reading the parent's field directly is right only because worldMatrix() above has just
        // refreshed it.
        worldRotation_ = parent_->worldRotation_ * localRotation_;
    } else {
        world_ = localMatrix();
        worldRotation_ = localRotation_;
    }
    worldStale_ = false;
}

glm::vec3 Transform::position() const {
    if (!parent_) return localPosition_;
    return glm::vec3(parent_->worldMatrix() * glm::vec4(localPosition_, 1));
}

void Transform::setPosition(const glm::vec3& p) {
    setLocalPosition(parent_ ? parent_->inverseTransformPoint(p) : p);
}

// World is parent times local, so local is the parent's inverse times q; normalizing stops
// rounding from building up in the quaternion.
void Transform::setRotation(const glm::quat& q) {
    setLocalRotation(parent_ ? glm::normalize(glm::inverse(parent_->rotation()) * q) : q);
}

glm::vec3 Transform::eulerAngles() const {
    return quatToEuler(rotation());
}
void Transform::setEulerAngles(const glm::vec3& degrees) {
    setRotation(eulerToQuat(degrees));
}

// Multiplies the scales axis by axis and ignores rotations, so it is only approximate under a
// rotated, unevenly scaled parent.
glm::vec3 Transform::lossyScale() const {
    glm::vec3 s = localScale_;
    for (const Transform* p = parent_; p; p = p->parent_) s *= p->localScale_;
    return s;
}

glm::vec3 Transform::forward() const {
    return rotation() * glm::vec3(0, 0, 1);
}
glm::vec3 Transform::right() const {
    return rotation() * glm::vec3(1, 0, 0);
}
glm::vec3 Transform::up() const {
    return rotation() * glm::vec3(0, 1, 0);
}

glm::vec3 Transform::inverseTransformPoint(const glm::vec3& p) const {
    return glm::vec3(glm::inverse(localToWorld()) * glm::vec4(p, 1));
}

void Transform::setParent(Transform* parent, bool worldPositionStays) {
    // A new parent below this transform would close a loop, and the walks up to the root would
    // never end.
    if (parent == parent_ || parent == this || (parent && parent->isChildOf(*this))) return;
    glm::vec3 worldPos = position();
    glm::quat worldRot = rotation();
    glm::vec3 worldScale = lossyScale();
    if (parent_) {
        auto& siblings = parent_->children_;
        siblings.erase(std::remove(siblings.begin(), siblings.end(), this), siblings.end());
    }
    parent_ = parent;
    if (parent_) parent_->children_.push_back(this);
    changed();
    if (worldPositionStays) {
        setPosition(worldPos);
        setRotation(worldRot);
        glm::vec3 ps = parent_ ? parent_->lossyScale() : glm::vec3(1);
        // World scale 3 under a parent scale of 2 gives local 1.5; the floor keeps a zero parent
        // scale from dividing by zero.
        setLocalScale(worldScale / glm::max(ps, glm::vec3(1e-12f)));
    }
    owner_.parentChanged();
}

Transform* Transform::find(std::string_view path) const {
    const Transform* cur = this;
    while (!path.empty()) {
        size_t slash = path.find('/');
        std::string_view part = path.substr(0, slash);
        // With no slash left, npos + 1 would wrap to 0 and the same path would be searched again,
        // so the last part is handled apart.
        path = slash == std::string_view::npos ? std::string_view{} : path.substr(slash + 1);
        if (part.empty()) continue;
        const Transform* next = nullptr;
        for (const Transform* c : cur->children_) {
            if (c->owner_.name() == part) {
                next = c;
                break;
            }
        }
        if (!next) return nullptr;
        cur = next;
    }
    return const_cast<Transform*>(cur);
}

Transform* Transform::root() {
    Transform* t = this;
    while (t->parent_) t = t->parent_;
    return t;
}

bool Transform::isChildOf(const Transform& other) const {
    for (const Transform* p = parent_; p; p = p->parent_)
        if (p == &other) return true;
    return false;
}

}  // namespace eng
