/*
 * Keeps a tree of objects with local position, rotation and scale, and derives world values by
 * walking up the parents on each call, with nothing cached. Setters for world values convert into
 * the parent's space and end in the local setters, which give the object a new stamp. SetActive
 * and SetParent finish with World::RefreshSubtree, since both can change what is active below. New
 * components and messages are passed on to the World.
 */
#include "engine/scene/SceneObject.h"

#include "engine/scene/World.h"

#include <algorithm>

namespace nf {

namespace {
// One counter serves all objects, so stamps from different objects can be compared and a later
// change has the larger one.
uint64_t NextStamp() {
    static uint64_t stamp = 0;
    return ++stamp;
}
} // namespace

Ref<SceneObject> MakeRef(SceneObject* o) {
    if (!o) return {};
    // The weak pointer comes from the object's shared owner, so an object held by no shared_ptr
    // gives a Ref that reads as empty.
    return Ref<SceneObject>::FromOwned(o, o->weak_from_this());
}

SceneObject::SceneObject(World& world, std::string n) : name(std::move(n)), world_(&world) {
    stamp_ = NextStamp();
}
SceneObject::~SceneObject() = default;

bool SceneObject::ActiveInHierarchy() const {
    for (const SceneObject* o = this; o; o = o->parent_)
        if (!o->activeSelf_ || o->destroyed_) return false;
    return true;
}

void SceneObject::SetActive(bool on) {
    if (activeSelf_ == on) return;
    activeSelf_ = on;
    world_->RefreshSubtree(*this);
}

SceneObject* SceneObject::Child(std::string_view n) const {
    for (SceneObject* c : children_)
        if (!c->destroyed_ && c->name == n) return c;
    return nullptr;
}

SceneObject* SceneObject::FindChild(std::string_view path) const {
    const SceneObject* cur = this;
    while (!path.empty() && cur) {
        size_t slash = path.find('/');
        std::string_view part = path.substr(0, slash);
        cur = cur->Child(part);
        // With "A/B" the first pass looks up A and leaves B. An empty path gives this object and
        // "A/" gives A; a missing part ends the loop with null.
        path = slash == std::string_view::npos ? std::string_view{} : path.substr(slash + 1);
    }
    return const_cast<SceneObject*>(cur);
}

SceneObject& SceneObject::Root() {
    SceneObject* o = this;
    while (o->parent_)
        o = o->parent_;
    return *o;
}

bool SceneObject::IsChildOf(const SceneObject& other) const {
    for (const SceneObject* o = this; o; o = o->parent_)
        if (o == &other) return true;
    return false;
}

std::string SceneObject::Path() const {
    if (!parent_) return name;
    return parent_->Path() + "/" + name;
}

int SceneObject::SiblingIndex() const {
    const auto& list = parent_ ? parent_->children_ : world_->Roots();
    auto it = std::find(list.begin(), list.end(), this);
    return it == list.end() ? -1 : int(it - list.begin());
}

void SceneObject::SetParent(SceneObject* parent, bool keepWorldPlace) {
    if (parent == parent_) return;
    if (parent && parent->IsChildOf(*this)) return; // no cycles
    // World values must be read before the links change, since they are derived from parent_.
    Vec3 p = Position();
    Quat q = Rotation();
    Vec3 s = LossyScale();
    SceneObject* old = parent_;
    if (parent_) std::erase(parent_->children_, this);
    parent_ = parent;
    if (parent_) parent_->children_.push_back(this);
    world_->ObjectReparented(*this, old);
    if (keepWorldPlace) {
        SetPositionAndRotation(p, q);
        Vec3 ps = parent_ ? parent_->LossyScale() : Vec3(1);
        // World scale is divided per axis by the parent's: 6 under 2 gives 3. A zero parent axis
        // keeps the world value instead of dividing by zero.
        auto safe = [](float a, float b) { return b != 0 ? a / b : a; };
        SetLocalScale({safe(s.x, ps.x), safe(s.y, ps.y), safe(s.z, ps.z)});
    } else {
        // Local values stay, but the world place may move. The stamp must rise even so: an object
        // at 9 moved from a parent at 5 to one at 7 would still report 9.
        Touch();
    }
    world_->RefreshSubtree(*this);
}

void SceneObject::Detach() {
    if (parent_) std::erase(parent_->children_, this);
    parent_ = nullptr;
    Touch();
}

// Only this object's stamp moves; TransformStamp takes the newest along the parent chain.
// Stamps only grow, so a change anywhere above shows in every descendant without visiting them:
// a zombie turned each frame no longer walks its eighteen parts.
void SceneObject::Touch() {
    stamp_ = NextStamp();
}

uint64_t SceneObject::TransformStamp() const {
    uint64_t newest = stamp_;
    for (const SceneObject* o = parent_; o; o = o->parent_)
        newest = std::max(newest, o->stamp_);
    return newest;
}

void SceneObject::SetLocalPosition(Vec3 p) {
    localPosition_ = p;
    Touch();
}
void SceneObject::SetLocalRotation(Quat q) {
    // Normalizing here keeps the repeated multiplications in Rotate from drifting away from unit
    // length.
    localRotation_ = glm::normalize(q);
    Touch();
}
void SceneObject::SetLocalScale(Vec3 s) {
    localScale_ = s;
    Touch();
}

Vec3 SceneObject::Position() const {
    if (!parent_) return localPosition_;
    return parent_->TransformPoint(localPosition_);
}
Quat SceneObject::Rotation() const {
    if (!parent_) return localRotation_;
    return parent_->Rotation() * localRotation_;
}
Vec3 SceneObject::LossyScale() const {
    if (!parent_) return localScale_;
    // A per-axis product that ignores rotation, so it is only approximate when a rotated child
    // sits under a non-uniform scale.
    return parent_->LossyScale() * localScale_;
}

void SceneObject::SetPosition(Vec3 p) {
    SetLocalPosition(parent_ ? parent_->InverseTransformPoint(p) : p);
}
void SceneObject::SetRotation(Quat q) {
    // Solves parent * local = q for local.
    SetLocalRotation(parent_ ? nf::Inverse(parent_->Rotation()) * q : q);
}
void SceneObject::SetPositionAndRotation(Vec3 p, Quat q) {
    SetPosition(p);
    SetRotation(q);
}

void SceneObject::LookAt(Vec3 target, Vec3 up) {
    Vec3 d = target - Position();
    // A target closer than 1e-6 gives no usable direction, so the rotation stays as it is.
    if (Length(d) < 1e-6f) return;
    SetRotation(LookRotation(d, up));
}

void SceneObject::Translate(Vec3 delta, bool inWorldSpace) {
    SetPosition(Position() + (inWorldSpace ? delta : TransformDirection(delta)));
}

void SceneObject::Rotate(Vec3 eulerDegrees, bool inWorldSpace) {
    Quat r = nf::Euler(eulerDegrees);
    if (inWorldSpace)
        SetRotation(r * Rotation());
    else
        SetLocalRotation(localRotation_ * r);
}

Vec3 SceneObject::TransformPoint(Vec3 local) const {
    Vec3 p = nf::TransformPoint(localPosition_, localRotation_, localScale_, local);
    return parent_ ? parent_->TransformPoint(p) : p;
}
Vec3 SceneObject::InverseTransformPoint(Vec3 world) const {
    // Undoes the transforms from the root down, the reverse of the order in TransformPoint.
    Vec3 p = parent_ ? parent_->InverseTransformPoint(world) : world;
    return nf::InverseTransformPoint(localPosition_, localRotation_, localScale_, p);
}
Vec3 SceneObject::TransformDirection(Vec3 local) const {
    return nf::Rotate(Rotation(), local);
}
Vec3 SceneObject::InverseTransformDirection(Vec3 world) const {
    return nf::Rotate(nf::Inverse(Rotation()), world);
}
Mat4 SceneObject::LocalToWorld() const {
    Mat4 m = TRS(localPosition_, localRotation_, localScale_);
    return parent_ ? parent_->LocalToWorld() * m : m;
}

Component& SceneObject::AddComponent(std::shared_ptr<Component> c, const TypeInfo* type) {
    Component& ref = *c;
    // The owner and type are set before Register, so the World receives a component that already
    // knows its object. ref stays good after the move because only the pointer moves.
    ref.object_ = this;
    ref.type_ = type;
    components_.push_back(std::move(c));
    world_->Register(ref);
    return ref;
}

Component* SceneObject::FindComponent(std::string_view typeName) const {
    for (auto& c : components_)
        if (!c->IsDestroyed() && c->TypeName() == typeName) return c.get();
    return nullptr;
}

bool SceneObject::SendMessage(const MessageName& m, MessageArg arg, Receiver r) {
    return world_->Send(*this, m, arg, Delivery::ToObject, r);
}
bool SceneObject::SendMessageUpwards(const MessageName& m, MessageArg arg, Receiver r) {
    return world_->Send(*this, m, arg, Delivery::Upwards, r);
}
bool SceneObject::BroadcastMessage(const MessageName& m, MessageArg arg, Receiver r) {
    return world_->Send(*this, m, arg, Delivery::Downwards, r);
}

} // namespace nf
