#pragma once
// The base of every game and engine component.
//
// Lifecycle, as the frame loop drives it (engine/scene/World.cpp):
//   Awake()      once, when the component is first live (enabled, object active in the
//                scene). Scene files have set every field and resolved every reference;
//                the other components of the scene file exist. Runs inside the load.
//   OnEnable()   each time the component becomes live; OnDisable() each time it stops
//                being live (switched off, object deactivated, destroyed).
//   Start()      once, before the component's first Update, in the frame after it became
//                live (step 3 of the frame). Other objects' Awake has run.
// Each frame: 1 input; 2 physics steps of 0.02 s game time while the accumulator allows,
// each running FixedUpdate() then the physics step with its collision and trigger
// callbacks; 3 Start(); 4 Update(); 5 timed routines whose waits ended, then delayed
// calls due; 6 animation sampling; 7 LateUpdate(); 8 cameras; 9 OnGUI() in the GUI pass;
// 10 destruction requested during the frame, then OnDestroy(); 11 a requested scene load.
// Only live components get Update, LateUpdate, FixedUpdate, OnGUI and physics callbacks.
// Each of those four steps visits only the components whose type overrides it (FrameHook in
// TypeRegistry.h), in creation order; one added during a step is first visited next frame.
// Messages reach every component of an active object, live or switched off.

#include "engine/scene/Message.h"
#include "engine/scene/Ref.h"
#include "engine/scene/Routine.h"

#include <memory>
#include <string_view>
#include <utility>
#include <vector>

namespace nf {

class SceneObject;
class World;
struct TypeInfo;
struct Time;
class Log;
class Random;

// Physics callback records; defined by engine/physics.
struct Collision;
class Collider;
struct ControllerColliderHit;

class Component : public std::enable_shared_from_this<Component> {
public:
    Component() = default;
    virtual ~Component() = default;
    Component(const Component&) = delete;
    Component& operator=(const Component&) = delete;

    SceneObject& object() const { return *object_; }
    World& world() const;
    const TypeInfo* type() const { return type_; }
    const std::string& TypeName() const;

    bool enabled() const { return enabled_; }
    void SetEnabled(bool on);
    bool IsLive() const { return live_; } // enabled, on an object active in the scene, not destroyed
    bool IsDestroyed() const { return destroyed_; }

    // Shorthands for the owning world's services.
    const Time& time() const;
    Log& log() const;
    Random& random() const;

    // Timed routines owned by this component; see engine/scene/Routine.h.
    RoutineId StartRoutine(Routine r);
    void StopRoutine(RoutineId id);
    void StopAllRoutines();
    int RunningRoutines() const;

    // Delayed call of one of this component's handlers by message name.
    void Invoke(std::string_view method, double delay);
    void CancelInvoke(std::string_view method = {});
    bool IsInvoking(std::string_view method = {}) const;

    template <class T> T* GetComponent() const;
    template <class T> T* GetComponentInParent() const;
    template <class T> T* GetComponentInChildren(bool includeInactive = false) const;

    virtual void Awake() {}
    virtual void OnEnable() {}
    virtual void Start() {}
    virtual void Update() {}
    virtual void LateUpdate() {}
    virtual void FixedUpdate() {}
    virtual void OnGUI() {}
    virtual void OnDisable() {}
    virtual void OnDestroy() {}

    virtual void OnCollisionEnter(const Collision&) {}
    virtual void OnTriggerEnter(Collider&) {}
    virtual void OnTriggerExit(Collider&) {}
    virtual void OnControllerColliderHit(const ControllerColliderHit&) {}

    // A scene loaded behind a loading screen is built hidden. Before it takes over, each of its
    // components may name the objects its Start will switch on or off, so that work for what
    // the scene will show (its navigation mesh) is done while the loading screen still shows.
    // Only a forecast: Start does the switching, as always.
    virtual void PlanStart(std::vector<std::pair<SceneObject*, bool>>& /*activations*/) const {}

private:
    friend class World;
    friend class SceneObject;
    SceneObject* object_ = nullptr;
    const TypeInfo* type_ = nullptr;
    bool enabled_ = true;
    bool live_ = false;
    bool awoken_ = false;
    bool started_ = false;
    bool startQueued_ = false;
    bool awakeQueued_ = false;
    bool destroyed_ = false;
};

// The SceneObject test comes first so the base-of check never sees that still incomplete type.
template <class T>
    Ref<T> MakeRef(T* c) requires(!std::is_same_v<T, SceneObject>) && std::is_base_of_v<Component, T> {
    if (!c) return {};
    return Ref<T>::FromOwned(c, c->weak_from_this());
}

} // namespace nf
