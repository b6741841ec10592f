/*
 * Keeps a tree of placed objects, with world matrices computed on demand and component lifecycles
 * that follow the active state. Setters stamp a transform from one shared counter; readers compare
 * the newest stamp on the path to the root with the one their matrix was built from, so a change
 * costs its descendants nothing until they are read. A change of activity or parent first
 * recomputes the active flags of the whole subtree, then sends the awake, enable and disable calls
 * through it.
 */
#include "engine/core/GameObject.h"

#include <algorithm>

#include "engine/core/Behaviour.h"
#include "engine/core/Scene.h"

namespace engine {
namespace {
// One counter serves every transform, so a later change gets a larger stamp and the maximum along
// a parent chain reveals the latest one.
unsigned g_transformCounter = 0;
}

// ---- Transform ----

void Transform::Touch() {
    placementVersion_ = version_ = ++g_transformCounter;
}

void Transform::TouchScale() {
    version_ = ++g_transformCounter;
}

unsigned Transform::version() const {
    unsigned v = version_;
    for (const Transform* p = parent_; p; p = p->parent_) v = std::max(v, p->version_);
    return v;
}

// Ancestors contribute version_, not placementVersion_, because an ancestor's scale does move this
// object.
unsigned Transform::placementVersion() const {
    unsigned v = placementVersion_;
    for (const Transform* p = parent_; p; p = p->parent_) v = std::max(v, p->version_);
    return v;
}

void Transform::SetLocalPosition(Vec3 p) {
    localPosition_ = p;
    Touch();
}
void Transform::SetLocalEulerAngles(Vec3 e) {
    localEuler_ = e;
    Touch();
}
void Transform::SetLocalScale(Vec3 s) {
    localScale_ = s;
    TouchScale();
}

const Mat4& Transform::localToWorld() const {
    const unsigned v = version();
    // The flag is needed because an untouched chain has version 0, which equals the initial
    // worldVersion_.
    if (!worldKept_ || v != worldVersion_) {
        const Mat4 local = Mat4::TRS(localPosition_, localEuler_, localScale_);
        world_ = parent_ ? parent_->localToWorld() * local : local;
        worldVersion_ = v;
        worldKept_ = true;
    }
    return world_;
}

const Mat4& Transform::worldToLocal() const {
    const unsigned v = version();
    // The inverse has its own stamp, as world_ may have been rebuilt since the inverse was last
    // asked for.
    if (!inverseKept_ || v != inverseVersion_) {
        inverse_ = localToWorld().Inverse();
        inverseVersion_ = v;
        inverseKept_ = true;
    }
    return inverse_;
}

Vec3 Transform::position() const {
    return parent_ ? parent_->localToWorld().TransformPoint(localPosition_) : localPosition_;
}

void Transform::SetPosition(Vec3 p) {
    localPosition_ = parent_ ? parent_->worldToLocal().TransformPoint(p) : p;
    Touch();
}

Vec3 Transform::eulerAngles() const {
    Vec3 e = localEuler_;
    for (const Transform* p = parent_; p; p = p->parent_) e += p->localEuler_;
    return e;
}

// Undoes the sum in eulerAngles(): a world z of 90 under a parent at 30 stores 60.
void Transform::SetEulerAngles(Vec3 e) {
    localEuler_ = parent_ ? e - parent_->eulerAngles() : e;
    Touch();
}

Vec3 Transform::lossyScale() const {
    Vec3 s = localScale_;
    for (const Transform* p = parent_; p; p = p->parent_)
        s = Vec3{s.x * p->localScale_.x, s.y * p->localScale_.y, s.z * p->localScale_.z};
    return s;
}

void Transform::SetParent(Transform* newParent, bool keepWorld) {
    if (newParent == parent_ || newParent == this) return;
    // Activity and world pose must be read before the links change, while they still describe the
    // old parent.
    const bool wasActive = owner_->activeInHierarchy();
    const Vec3 worldPos = position();
    const Vec3 worldEuler = eulerAngles();
    const Vec3 worldScale = lossyScale();
    owner_->NoteTreeChange();  // the tree it leaves
    if (parent_) {
        auto& sib = parent_->children_;
        sib.erase(std::remove(sib.begin(), sib.end(), this), sib.end());
    }
    parent_ = newParent;
    if (parent_) parent_->children_.push_back(this);
    owner_->NoteTreeChange();  // and the one it joins
    if (keepWorld) {
        // A world scale of 2 under a parent scale of 4 stores 0.5; an axis where the parent's
        // scale is 0 keeps the world value instead of dividing by zero.
        const Vec3 ps = parent_ ? parent_->lossyScale() : Vec3{1, 1, 1};
        localScale_ = Vec3{ps.x != 0 ? worldScale.x / ps.x : worldScale.x,
                           ps.y != 0 ? worldScale.y / ps.y : worldScale.y,
                           ps.z != 0 ? worldScale.z / ps.z : worldScale.z};
        SetEulerAngles(worldEuler);
        SetPosition(worldPos);
    }
    // Needed even without keepWorld: with an own stamp of 9, moving from a parent at 3 to one at 5
    // would still give version 9 and keep the old matrix.
    Touch();
    owner_->RefreshActiveInHierarchy();
    owner_->PropagateActive(wasActive);
}

// Takes the first child whose name matches each part and never backtracks to a namesake. An empty
// part, as in "a/" or an empty path, matches only a child with an empty name.
Transform* Transform::Find(const std::string& path) const {
    const Transform* cur = this;
    size_t start = 0;
    while (start <= path.size()) {
        size_t end = path.find('/', start);
        if (end == std::string::npos) end = path.size();
        const std::string part = path.substr(start, end - start);
        const Transform* next = nullptr;
        for (Transform* ch : cur->children_)
            if (ch->owner_->name() == part) {
                next = ch;
                break;
            }
        if (!next) return nullptr;
        cur = next;
        start = end + 1;
    }
    return const_cast<Transform*>(cur);
}

// ---- Component ----

Transform* Component::transform() const {
    return gameObject_->transform();
}

void Component::SetEnabled(bool on) {
    if (on == enabled_) return;
    enabled_ = on;
    gameObject_->NoteTreeChange();
    // Here only the flag is stored; PropagateActive reads it when the object becomes active.
    if (!gameObject_->activeInHierarchy() || !awoken_) return;
    if (on)
        InternalEnable();
    else
        InternalDisable();
}

// ---- GameObject ----

GameObject::GameObject(Scene* scene, std::string name)
    : scene_(scene), name_(std::move(name)), transform_(this) {}

GameObject::~GameObject() {
    // Components go in reverse order of attachment so that dependents (colliders on a body)
    // are released before what they depend on.
    while (!components_.empty()) components_.pop_back();
}

void GameObject::NoteTreeChange() {
    GameObject* top = this;
    while (const Transform* p = top->transform_.parent()) top = p->gameObject();
    top->treeChanged_ = ++changeStamps_;
}

void GameObject::SetLayer(int layer) {
    layer_ = layer;
}

void GameObject::SetLayerRecursive(int layer) {
    layer_ = layer;
    for (Transform* ch : transform_.children()) ch->gameObject()->SetLayerRecursive(layer);
}

// Reads the parent's cached flag, so it has to run from the top down, parent before children.
void GameObject::RefreshActiveInHierarchy() {
    const Transform* parent = transform_.parent();
    activeInHierarchy_ = activeSelf_ && (!parent || parent->gameObject()->activeInHierarchy_);
    for (Transform* ch : transform_.children()) ch->gameObject()->RefreshActiveInHierarchy();
}

void GameObject::SetActive(bool on) {
    if (on == activeSelf_) return;
    const bool was = activeInHierarchy();
    activeSelf_ = on;
    NoteTreeChange();
    RefreshActiveInHierarchy();
    PropagateActive(was);
}

void GameObject::PropagateActive(bool wasActive) {
    const bool now = activeInHierarchy();
    // Reaching this with an unchanged state is normal, for instance when an object is switched on
    // under an inactive parent.
    if (now == wasActive || !built_ || destroyPending_) return;
    for (auto& c : components_) {
        if (now) {
            if (!c->awoken_) {
                // Set before the call, so an activation nested inside InternalAwake cannot awaken
                // the component twice.
                c->awoken_ = true;
                c->InternalAwake();
            }
            if (c->enabled_) c->InternalEnable();
        } else if (c->awoken_ && c->enabled_) {
            c->InternalDisable();
        }
    }
    // Walks a copy, because lifecycle calls may re-parent or add children and so change the list.
    for (Transform* ch : std::vector<Transform*>(transform_.children())) {
        GameObject* child = ch->gameObject();
        // A child switched off itself was inactive before and stays so; one switched on shared
        // this object's earlier state, so wasActive holds for it too.
        if (child->activeSelf_) child->PropagateActive(wasActive);
    }
}

void GameObject::AttachComponent(std::unique_ptr<Component> c) {
    Component* raw = c.get();
    raw->gameObject_ = this;
    components_.push_back(std::move(c));
    NoteTreeChange();
    if (Behaviour* b = raw->asBehaviour()) scene_->RegisterBehaviour(b);
    // Otherwise awakening waits for the PropagateActive call that finds the object active.
    if (built_ && activeInHierarchy()) {
        raw->awoken_ = true;
        raw->InternalAwake();
        if (raw->enabled_) raw->InternalEnable();
    }
}

}  // namespace engine
