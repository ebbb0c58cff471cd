/*
 * Declares the node of the scene tree and defines its typed component lookups, which are templates
 * and so live in the header. Parents and children are linked by raw pointers, while components are
 * held by shared_ptr; World, a friend, creates the objects and edits links and flags itself. The
 * lookups build on GetComponent and GetComponents, which go through one object's list, pass over
 * components marked destroyed and test the rest by dynamic_cast, so a base class or interface
 * matches too. The parent and children forms climb or descend the tree and add rules about
 * inactive objects.
 */
#pragma once
// A scene object: name, tag, layer, active flag, transform (local position, rotation and
// scale under a parent), children and components. Objects are created and destroyed
// through their World; destruction is applied at the end of the frame.

#include "engine/core/math.h"
#include "engine/scene/Component.h"
#include "engine/scene/Message.h"
#include "engine/scene/Ref.h"
#include "engine/scene/TypeRegistry.h"

#include <memory>
#include <string>
#include <string_view>
#include <type_traits>
#include <vector>

namespace nf {

class World;

class SceneObject : public std::enable_shared_from_this<SceneObject> {
public:
    SceneObject(World& world, std::string name);
    ~SceneObject();
    SceneObject(const SceneObject&) = delete;
    SceneObject& operator=(const SceneObject&) = delete;

    World& world() const { return *world_; }
    uint64_t id() const { return id_; }

    std::string name;
    std::string tag = "Untagged";
    int layer = 0;

    // The object's own switch. It can be true while the object is inactive, because an ancestor
    // that is switched off turns off the whole branch; use ActiveInHierarchy() for the effective
    // state.
    bool activeSelf() const { return activeSelf_; }
    bool ActiveInHierarchy() const;
    void SetActive(bool on);
    bool IsDestroyed() const { return destroyed_; }

    // Hierarchy.
    SceneObject* Parent() const { return parent_; }
    const std::vector<SceneObject*>& Children() const { return children_; }
    SceneObject* Child(std::string_view name) const;     // direct child by name
    SceneObject* FindChild(std::string_view path) const; // "A/B/C" below this object
    SceneObject& Root();
    void SetParent(SceneObject* parent, bool keepWorldPlace = true);
    bool IsChildOf(const SceneObject& other) const; // self counts
    std::string Path() const;                       // names from the root joined by '/'
    int SiblingIndex() const;

    // Transform.
    Vec3 LocalPosition() const { return localPosition_; }
    Quat LocalRotation() const { return localRotation_; }
    Vec3 LocalScale() const { return localScale_; }
    Vec3 LocalEulerAngles() const { return nf::EulerAngles(localRotation_); }
    void SetLocalPosition(Vec3 p);
    void SetLocalRotation(Quat q);
    void SetLocalScale(Vec3 s);
    void SetLocalEulerAngles(Vec3 e) { SetLocalRotation(nf::Euler(e)); }

    Vec3 Position() const;
    Quat Rotation() const;
    Vec3 LossyScale() const;
    Vec3 EulerAngles() const { return nf::EulerAngles(Rotation()); }
    void SetPosition(Vec3 p);
    void SetRotation(Quat q);
    void SetEulerAngles(Vec3 e) { SetRotation(nf::Euler(e)); }
    void SetPositionAndRotation(Vec3 p, Quat q);

    Vec3 Forward() const { return nf::Rotate(Rotation(), axis::forward); }
    Vec3 Right() const { return nf::Rotate(Rotation(), axis::right); }
    Vec3 Up() const { return nf::Rotate(Rotation(), axis::up); }
    void LookAt(Vec3 target, Vec3 up = axis::up);
    void Translate(Vec3 delta, bool inWorldSpace = false);
    void Rotate(Vec3 eulerDegrees, bool inWorldSpace = false);

    Vec3 TransformPoint(Vec3 local) const;
    Vec3 InverseTransformPoint(Vec3 world) const;
    Vec3 TransformDirection(Vec3 local) const;
    Vec3 InverseTransformDirection(Vec3 world) const;
    Mat4 LocalToWorld() const;
    // Changes whenever the world transform may have: this object's local one or a parent's moved.
    uint64_t TransformStamp() const;

    // Components.
    template <class T, class... Args> T& AddComponent(Args&&... args);
    // World takes hook bits and message handlers from a component's type: one without a type is
    // put on all four hook lists and receives no messages.
    Component& AddComponent(std::shared_ptr<Component> c, const TypeInfo* type);
    template <class T> T* GetComponent() const;
    template <class T> std::vector<T*> GetComponents() const;
    template <class T> T* GetComponentInParent() const;
    template <class T> T* GetComponentInChildren(bool includeInactive = false) const;
    template <class T> std::vector<T*> GetComponentsInChildren(bool includeInactive = false) const;
    // May still hold components marked destroyed, since they stay in the list until World tidies
    // up; check IsDestroyed() when walking it.
    const std::vector<std::shared_ptr<Component>>& Components() const { return components_; }
    Component* FindComponent(std::string_view typeName) const;

    // Messages by method name.
    bool SendMessage(const MessageName& m, MessageArg arg = {}, Receiver r = Receiver::Optional);
    bool SendMessageUpwards(const MessageName& m, MessageArg arg = {}, Receiver r = Receiver::Optional);
    bool BroadcastMessage(const MessageName& m, MessageArg arg = {}, Receiver r = Receiver::Optional);

private:
    friend class World;
    void Detach();
    void Touch();

    World* world_;
    // Still 0 while the constructor runs; World::CreateObject assigns the number right afterwards.
    uint64_t id_ = 0;
    SceneObject* parent_ = nullptr;
    std::vector<SceneObject*> children_;
    std::vector<std::shared_ptr<Component>> components_;
    Vec3 localPosition_{0};
    Quat localRotation_ = kIdentity;
    Vec3 localScale_{1};
    uint64_t stamp_ = 0;
    bool activeSelf_ = true;
    // Set by World::DestroyNow after the components' OnDestroy calls. The memory outlives the flag
    // until World drops its shared_ptr.
    bool destroyed_ = false;
    // Set when the object enters World's destroy queue, so that asking twice queues it once.
    bool destroyQueued_ = false;
};

template <class T> const TypeInfo* EnsureType();

// The reference is taken before the pointer is moved away, as `c` is empty after the call.
template <class T, class... Args> T& SceneObject::AddComponent(Args&&... args) {
    static_assert(std::is_base_of_v<Component, T>);
    auto c = std::make_shared<T>(std::forward<Args>(args)...);
    T& ref = *c;
    AddComponent(std::static_pointer_cast<Component>(std::move(c)), EnsureType<T>());
    return ref;
}

// Gives the first match in list order, even if it is disabled or its object inactive, and null
// when nothing matches.
template <class T> T* SceneObject::GetComponent() const {
    for (auto& c : components_)
        if (!c->IsDestroyed())
            if (auto* t = dynamic_cast<T*>(c.get())) return t;
    return nullptr;
}

template <class T> std::vector<T*> SceneObject::GetComponents() const {
    std::vector<T*> out;
    for (auto& c : components_)
        if (!c->IsDestroyed())
            if (auto* t = dynamic_cast<T*>(c.get())) out.push_back(t);
    return out;
}

// Begins with this object, which is searched even when inactive. An inactive ancestor is passed
// over but the climb goes on: with B switched off under an active A, a search from B's child skips
// B and still tests A.
template <class T> T* SceneObject::GetComponentInParent() const {
    for (const SceneObject* o = this; o; o = o->parent_)
        if (o->ActiveInHierarchy() || o == this)
            if (T* t = o->GetComponent<T>()) return t;
    return nullptr;
}

// Depth first, the object itself before its children. An inactive child returns null from its own
// check, so its branch is skipped and the search moves on to its siblings.
template <class T> T* SceneObject::GetComponentInChildren(bool includeInactive) const {
    if (!includeInactive && !ActiveInHierarchy()) return nullptr;
    if (T* t = GetComponent<T>()) return t;
    for (SceneObject* ch : children_)
        if (T* t = ch->GetComponentInChildren<T>(includeInactive)) return t;
    return nullptr;
}

// Same order and activity rule as GetComponentInChildren: for a root R with children A and B,
// where A has a child A1, the result lists R, A, A1, B.
template <class T> std::vector<T*> SceneObject::GetComponentsInChildren(bool includeInactive) const {
    std::vector<T*> out;
    if (!includeInactive && !ActiveInHierarchy()) return out;
    for (T* t : GetComponents<T>())
        out.push_back(t);
    for (SceneObject* ch : children_)
        for (T* t : ch->GetComponentsInChildren<T>(includeInactive))
            out.push_back(t);
    return out;
}

// These forwards are defined here because they need the complete SceneObject; object_ must be set
// before they are called.
template <class T> T* Component::GetComponent() const {
    return object_->GetComponent<T>();
}
template <class T> T* Component::GetComponentInParent() const {
    return object_->GetComponentInParent<T>();
}
template <class T> T* Component::GetComponentInChildren(bool includeInactive) const {
    return object_->GetComponentInChildren<T>(includeInactive);
}

// A type added in code without registration still gets a TypeInfo (no fields, no handlers).
const TypeInfo* EnsureTypeErased(std::type_index t, const char* fallbackName, uint8_t frameHooks);
// The hook bits are worked out from T at compile time, so an unregistered type is still walked
// just for the hooks it overrides. The fallback name is whatever the compiler gives for the type.
template <class T> const TypeInfo* EnsureType() {
    return EnsureTypeErased(typeid(T), typeid(T).name(), detail::FrameHooksOf<T>());
}

} // namespace nf
