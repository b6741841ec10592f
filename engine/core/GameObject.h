#pragma once
// Scene objects: a GameObject has a name, tag, layer, active flag, a Transform and owned
// components. Objects are created and owned by the Scene; pointers stay valid until the object
// is destroyed at the end of the frame in which Scene::Destroy was asked for.
#include <cassert>
#include <memory>
#include <string>
#include <type_traits>
#include <vector>

#include "engine/core/Math.h"
#include "engine/core/Matrix.h"

namespace engine {

class Behaviour;
class GameObject;
class Scene;

// Position (world units), Euler rotation (degrees) and scale, local to the parent.
// World rotations compose by adding Euler angles, which is exact for turns about z only:
// the game turns its objects about z alone.
class Transform {
  public:
    explicit Transform(GameObject* owner) : owner_(owner) {}

    Vec3 localPosition() const { return localPosition_; }
    Vec3 localEulerAngles() const { return localEuler_; }
    Vec3 localScale() const { return localScale_; }
    void SetLocalPosition(Vec3 p);
    void SetLocalEulerAngles(Vec3 e);
    void SetLocalScale(Vec3 s);

    Vec3 position() const;
    void SetPosition(Vec3 p);
    Vec3 eulerAngles() const;
    void SetEulerAngles(Vec3 e);
    Vec3 lossyScale() const;

    // Both kept until this transform or an ancestor changes (see version()).
    const Mat4& localToWorld() const;
    const Mat4& worldToLocal() const;
    Vec3 TransformPoint(Vec3 local) const { return localToWorld().TransformPoint(local); }

    Transform* parent() const { return parent_; }
    // Re-parents; keepWorld keeps the world placement (position, rotation, scale where exact).
    void SetParent(Transform* newParent, bool keepWorld = true);
    const std::vector<Transform*>& children() const { return children_; }
    int childCount() const { return static_cast<int>(children_.size()); }
    // The child at `i` (0 .. childCount() - 1); asking past the end is a caller's mistake
    // (asserted) and gives nullptr.
    Transform* GetChild(int i) const {
        assert(i >= 0 && i < childCount() && "GetChild: no child at that index");
        return i >= 0 && i < childCount() ? children_[static_cast<size_t>(i)] : nullptr;
    }
    // Child by relative path "a/b".
    Transform* Find(const std::string& path) const;

    GameObject* gameObject() const { return owner_; }
    // Bumped on every change of this transform or an ancestor's; physics uses it to sync.
    unsigned version() const;
    // As version(), but blind to this transform's own scale, which moves neither its position
    // nor its rotation: a shrinking grain keeps its place and is not read back every step.
    unsigned placementVersion() const;

  private:
    friend class GameObject;
    friend class Scene;
    void Touch();
    void TouchScale();
    GameObject* owner_;
    Transform* parent_ = nullptr;
    std::vector<Transform*> children_;
    Vec3 localPosition_{};
    Vec3 localEuler_{};
    Vec3 localScale_{1, 1, 1};
    unsigned version_ = 0;
    unsigned placementVersion_ = 0;  // version_ as of the last change other than of the scale
    // Physics writes and reads the poses of moving bodies every step, and drawing reads every
    // object's matrix every frame: the matrices are computed once per change.
    mutable bool worldKept_ = false, inverseKept_ = false;
    mutable unsigned worldVersion_ = 0;
    mutable unsigned inverseVersion_ = 0;
    mutable Mat4 world_{};
    mutable Mat4 inverse_{};
};

class Component {
  public:
    virtual ~Component() = default;
    GameObject* gameObject() const { return gameObject_; }
    Transform* transform() const;
    bool enabled() const { return enabled_; }
    void SetEnabled(bool on);
    // This component as a behaviour, or null. Messages and callbacks ask it of every
    // component they pass, where a dynamic_cast would cost more than the rest of the walk.
    Behaviour* asBehaviour() const { return asBehaviour_; }

  protected:
    friend class GameObject;
    friend class Scene;
    Behaviour* asBehaviour_ = nullptr;  // set by Behaviour
    // Lifecycle entry points the Scene drives; Behaviour maps them onto its hooks.
    virtual void InternalAwake() {}
    virtual void InternalEnable() {}
    virtual void InternalDisable() {}
    virtual void InternalDestroy() {}
    // Called when the object's transform was moved by code (physics re-syncs bodies).
    GameObject* gameObject_ = nullptr;
    bool enabled_ = true;
    bool awoken_ = false;
};

class GameObject {
  public:
    GameObject(Scene* scene, std::string name);
    ~GameObject();
    GameObject(const GameObject&) = delete;
    GameObject& operator=(const GameObject&) = delete;

    const std::string& name() const { return name_; }
    void SetName(std::string n) { name_ = std::move(n); }
    const std::string& tag() const { return tag_; }
    void SetTag(std::string t) { tag_ = std::move(t); }
    bool CompareTag(const std::string& t) const { return tag_ == t; }
    int layer() const { return layer_; }
    void SetLayer(int layer);
    // Sets the layer of this object and every object below it.
    void SetLayerRecursive(int layer);

    bool activeSelf() const { return activeSelf_; }
    // This object and every object above it are active (kept up to date by SetActive and
    // SetParent: the scene asks it for every behaviour several times a frame).
    bool activeInHierarchy() const { return activeInHierarchy_; }
    void SetActive(bool on);

    Transform* transform() { return &transform_; }
    const Transform* transform() const { return &transform_; }
    Scene* scene() const { return scene_; }
    bool destroyed() const { return destroyPending_; }

    template <typename T, typename... Args>
    T* AddComponent(Args&&... args) {
        static_assert(std::is_base_of_v<Component, T>);
        auto c = std::make_unique<T>(std::forward<Args>(args)...);
        T* raw = c.get();
        AttachComponent(std::move(c));
        return raw;
    }
    template <typename T>
    T* GetComponent() const {
        for (auto& c : components_)
            if (auto p = dynamic_cast<T*>(c.get())) return p;
        return nullptr;
    }
    template <typename T>
    std::vector<T*> GetComponents() const {
        std::vector<T*> out;
        for (auto& c : components_)
            if (auto p = dynamic_cast<T*>(c.get())) out.push_back(p);
        return out;
    }
    // This object first, then children depth-first; includeInactive as in the name.
    template <typename T>
    T* GetComponentInChildren(bool includeInactive = false) const {
        if (includeInactive || activeInHierarchy())
            if (auto p = GetComponent<T>()) return p;
        for (Transform* ch : transform_.children())
            if (auto p = ch->gameObject()->template GetComponentInChildren<T>(includeInactive))
                return p;
        return nullptr;
    }
    template <typename T>
    T* GetComponentInParent() const {
        for (const GameObject* o = this; o;
             o = o->transform_.parent() ? o->transform_.parent()->gameObject() : nullptr)
            if (auto p = o->GetComponent<T>()) return p;
        return nullptr;
    }
    const std::vector<std::unique_ptr<Component>>& components() const { return components_; }

    // Stamps a change to this object's tree (parents and children, activity, components added
    // or enabled) on the tree's topmost object, with a stamp no other change had. What keeps the
    // findings of a walk over a tree walks again when the stamp has moved on.
    void NoteTreeChange();
    // The stamp of the last change in the tree of which this is the topmost object; 0 for none.
    unsigned treeChanged() const { return treeChanged_; }

  private:
    friend class Scene;
    friend class Transform;
    static inline unsigned changeStamps_ = 0;
    unsigned treeChanged_ = 0;
    void AttachComponent(std::unique_ptr<Component> c);
    void PropagateActive(bool wasActive);
    // Recomputes activeInHierarchy_ here and below.
    void RefreshActiveInHierarchy();

    Scene* scene_;
    std::string name_;
    std::string tag_ = "Untagged";
    int layer_ = 0;
    bool activeSelf_ = true;
    bool activeInHierarchy_ = true;
    bool destroyPending_ = false;
    bool doomed_ = false;  // in the batch FlushDestroyed is tearing down
    bool built_ = true;    // false while a template builds it: lifecycle calls wait
    Transform transform_;
    std::vector<std::unique_ptr<Component>> components_;
};

}  // namespace engine
