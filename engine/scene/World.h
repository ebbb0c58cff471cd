#pragma once
// A world is one loaded scene with its services: objects, game time, random numbers, the
// log, timed routines and the modules' per-scene state (physics, navigation, audio, ...).
// World::Frame runs one frame in the order documented in engine/scene/Component.h.

#include "engine/core/Log.h"
#include "engine/core/Random.h"
#include "engine/core/Time.h"
#include "engine/scene/Component.h"
#include "engine/scene/Routine.h"
#include "engine/scene/SceneObject.h"

#include <array>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <typeindex>
#include <unordered_map>
#include <utility>
#include <vector>

namespace nf {

// A module's per-world state, called at fixed points of the frame. Services run in the
// order of their `order` value, then of registration.
class WorldService {
public:
    virtual ~WorldService() = default;
    virtual int Order() const { return 0; }
    virtual void BeginFrame() {}            // 1: read input
    virtual void FixedStep(float /*dt*/) {} // 2: after the components' FixedUpdate
    virtual void AfterRoutines() {}         // 6: animation sampling, path agents
    virtual void Render() {}                // 8
    virtual void BeginGui() {}              // 9, before the components' OnGUI
    virtual void AfterComponentGui() {}     // 9, after each component's OnGUI
    virtual void EndGui() {}                // 9, after
    virtual void EndFrame() {}              // 11: a requested scene load
    virtual void OnObjectDestroyed(SceneObject&) {}
    virtual void OnClear() {} // every object is about to go
};

// Where the last frame's time went, in seconds of the wall clock (never game state).
struct FrameTimes {
    double step = 0;   // input, physics, components, routines, animation, destruction, loads
    double render = 0; // the cameras
    double gui = 0;    // the GUI pass
};

// The screen as the components see it: width and height in GUI units, the units of every
// GUI rectangle and camera pixel rectangle. A window shows `guiScale` pixels per unit, so a
// HUD laid out for 720 lines keeps its share of a taller screen (see ForWindow).
struct Screen {
    int width = 1920;
    int height = 1080;
    float guiScale = 1;       // window pixels per GUI unit
    float pixelsPerMm = 0;    // the display's density; 0 where the platform does not report it
    float guiScaleFactor = 1; // an option's change to the GUI scale a window gets
    int pixelWidth = 0;       // the window's size; 0 reads as width (height) × guiScale
    int pixelHeight = 0;

    int PixelWidth() const;
    int PixelHeight() const;
    // 1 up to 720 pixels of height, then growing with the height; `factor` (an option) scales it.
    static float GuiScaleFor(int pixelHeight, float factor = 1);
    static Screen ForWindow(int pixelWidth, int pixelHeight, float factor = 1);
    // A density to lay touch controls out by: the reported one, else a desktop's 96 per inch.
    float PixelsPerMm() const { return pixelsPerMm > 0 ? pixelsPerMm : 96.0f / 25.4f; }
    float UnitsPerMm() const { return PixelsPerMm() / (guiScale > 0 ? guiScale : 1); }
};

class World {
public:
    explicit World(uint64_t seed = 1);
    ~World();
    World(const World&) = delete;
    World& operator=(const World&) = delete;

    // Objects.
    SceneObject& CreateObject(std::string name, SceneObject* parent = nullptr);
    void Destroy(SceneObject& o, double delay = 0);
    void Destroy(Component& c, double delay = 0);
    void DestroyImmediate(SceneObject& o);
    void Clear(); // every object goes now, as when a scene is unloaded
    // Every root object not in `keep` goes now, with pending destruction and delayed calls:
    // the old scene's end when a loaded one takes its place.
    void ReplaceScene(const std::vector<SceneObject*>& keep);

    const std::vector<SceneObject*>& Roots() const { return roots_; }
    size_t ObjectCount() const { return objects_.size(); }
    template <class F> void ForEachObject(F&& f) const {
        for (auto& o : objects_)
            if (!o->destroyed_) f(*o);
    }

    // Search. By name or tag: active objects only. By type: components of active objects,
    // switched on or off.
    SceneObject* Find(std::string_view name) const;
    SceneObject* FindWithTag(std::string_view tag) const;
    std::vector<SceneObject*> FindObjectsWithTag(std::string_view tag) const;
    SceneObject* FindByPath(std::string_view path) const; // "Root/Child", active or not
    template <class T> T* FindObjectOfType() const;
    template <class T> std::vector<T*> FindObjectsOfType() const;

    // Messages.
    bool Send(SceneObject& target, const MessageName& m, const MessageArg& arg, Delivery d,
              Receiver r = Receiver::Optional);

    // Loading: while a batch is open, components added are not awoken; EndBatch wakes them
    // in creation order once every field and reference is set.
    void BeginBatch() { ++batch_; }
    void EndBatch();

    // Services.
    template <class S> S* service() const {
        auto it = services_.find(typeid(S));
        return it == services_.end() ? nullptr : static_cast<S*>(it->second);
    }
    template <class S, class... Args> S& AddService(Args&&... args);
    template <class S> S& GetOrAddService() {
        if (S* s = service<S>()) return *s;
        return AddService<S>(*this);
    }

    // Time, randomness, log, routines.
    Time& time() { return time_; }
    const Time& time() const { return time_; }
    Random& random() { return random_; }
    uint64_t seed() const { return seed_; } // the seed the world's stream started from
    Log& log() { return log_; }
    Screen& screen() { return screen_; }
    const Screen& screen() const { return screen_; }
    RoutineScheduler& routines() { return routines_; }

    // One frame of `unscaledDt` seconds of real time (clamped to Time::maxDeltaTime).
    void Frame(float unscaledDt);
    const FrameTimes& LastFrameTimes() const { return frameTimes_; }

    // Delayed calls (Component::Invoke).
    void AddInvoke(Component& c, MessageName m, double delay);
    void CancelInvokes(const Component& c, std::string_view method);
    bool HasInvoke(const Component& c, std::string_view method) const;

    // Engine internals used by SceneObject and Component.
    void Register(Component& c);
    void RefreshLive(Component& c);
    void RefreshSubtree(SceneObject& o);
    void ObjectReparented(SceneObject& o, SceneObject* oldParent);
    const std::vector<Component*>& AllComponents() const { return components_; }

private:
    // The per-frame hooks, each walked over its own list (see FrameHook).
    enum HookList { kFixedList, kUpdateList, kLateList, kGuiList, kHookLists };
    template <class F> void Walk(HookList list, F&& call);
    void DropDestroyedComponents();
    void RunFixedSteps();
    void RunStarts();
    void RunInvokes();
    void ApplyDestruction();
    void DestroyNow(SceneObject& o, bool unlinkRoot = true); // unlinkRoot: drop it from roots_ now
    void DestroyComponentNow(Component& c);
    void MarkForDestroy(SceneObject& o);

    struct PendingDestroy {
        Ref<SceneObject> object;
        Ref<Component> component;
        double due;
    };
    struct PendingInvoke {
        Ref<Component> component;
        MessageName method;
        double due;
        int64_t frame;
    };

    Time time_;
    Screen screen_;
    Random random_;
    uint64_t seed_ = 1;
    Log log_;
    int64_t tick_ = 0; // frames begun; waits resume only in a later tick than they began
    FrameTimes frameTimes_;
    // Counts changes of any object's active flag, parent or destruction, so a message walk can
    // trust what it worked out about activity until a handler changes it.
    uint64_t activationEpoch_ = 0;
    // Objects freed while a message walk or a frame walk runs are kept here until it ends, so
    // the walk's plain pointers never dangle; they are marked destroyed and skipped.
    int sending_ = 0;
    std::vector<std::shared_ptr<SceneObject>> graveyard_;
    void ReleaseDestroyedObjects();
    RoutineScheduler routines_{time_.time, tick_};
    double accumulator_ = 0;
    int batch_ = 0;
    uint64_t nextObjectId_ = 1;

    std::vector<std::shared_ptr<SceneObject>> objects_;
    std::vector<SceneObject*> roots_;
    std::vector<Component*> components_;
    // What the type searches found, by the type asked for: the components of that type in the
    // order of components_, each with its pointer as that type, so that a search made every
    // frame casts only the components added since the last one. Dropping destroyed components
    // drops them here too; a cleared world bumps the generation, which starts every list over.
    struct TypeMatches {
        uint64_t generation = 0;
        size_t scanned = 0; // components_[0, scanned) are in `found` where they match
        std::vector<std::pair<Component*, void*>> found;
    };
    mutable std::unordered_map<std::type_index, TypeMatches> typeMatches_;
    uint64_t componentsGeneration_ = 1;
    template <class T> const std::vector<std::pair<Component*, void*>>& MatchesOf() const;
    // For each hook, the components whose type overrides it, in the order of components_, so
    // the walks call them exactly as a walk over every component would. While a walk runs
    // (walking_ > 0) no entry moves: a walk goes by index, and what it adds it reaches next frame.
    std::array<std::vector<Component*>, kHookLists> hooked_;
    int walking_ = 0;
    std::vector<Component*> awaitingAwake_;
    std::vector<Ref<Component>> startQueue_;
    std::vector<PendingDestroy> pendingDestroy_;
    std::vector<SceneObject*> destroyNow_;
    std::vector<Component*> destroyComponentsNow_;
    std::vector<PendingInvoke> invokes_;
    bool componentsDirty_ = false;

    std::unordered_map<std::type_index, WorldService*> services_;
    std::vector<std::unique_ptr<WorldService>> serviceList_;
    // The services as they stand: one may be added while the others run (a first sound adds
    // the audio service from inside a physics step), and the list must not move under the loop.
    std::vector<WorldService*> ServiceSnapshot() const {
        std::vector<WorldService*> out;
        out.reserve(serviceList_.size());
        for (const auto& s : serviceList_)
            out.push_back(s.get());
        return out;
    }
};

template <class S, class... Args> S& World::AddService(Args&&... args) {
    auto s = std::make_unique<S>(std::forward<Args>(args)...);
    S& ref = *s;
    services_[typeid(S)] = s.get();
    auto pos = serviceList_.end();
    for (auto it = serviceList_.begin(); it != serviceList_.end(); ++it)
        if ((*it)->Order() > ref.Order()) {
            pos = it;
            break;
        }
    serviceList_.insert(pos, std::move(s));
    return ref;
}

template <class T> const std::vector<std::pair<Component*, void*>>& World::MatchesOf() const {
    TypeMatches& m = typeMatches_[typeid(T)];
    if (m.generation != componentsGeneration_ || m.scanned > components_.size()) {
        m.found.clear();
        m.scanned = 0;
        m.generation = componentsGeneration_;
    }
    for (; m.scanned < components_.size(); ++m.scanned) {
        Component* c = components_[m.scanned];
        if (T* t = dynamic_cast<T*>(c)) m.found.emplace_back(c, t);
    }
    return m.found;
}

template <class T> T* World::FindObjectOfType() const {
    for (const auto& [c, t] : MatchesOf<T>())
        if (!c->destroyed_ && c->object().ActiveInHierarchy()) return static_cast<T*>(t);
    return nullptr;
}

template <class T> std::vector<T*> World::FindObjectsOfType() const {
    std::vector<T*> out;
    for (const auto& [c, t] : MatchesOf<T>())
        if (!c->destroyed_ && c->object().ActiveInHierarchy()) out.push_back(static_cast<T*>(t));
    return out;
}

// Every component of a registered type as scene files name it, in the world's order.
std::vector<Component*> FindComponentsByTypeName(const World& w, std::string_view typeName);

} // namespace nf
