/*
 * Runs the life of one scene: it creates objects, wakes and enables components, steps the frame,
 * delivers messages and destroys. Activity changes go through RefreshLive, which calls Awake,
 * OnEnable and OnDisable and queues Start; Frame then walks the hook lists and calls components
 * that are live and started. Destruction has two stages: DestroyNow runs the callbacks and sets
 * flags, and a later tidy-up removes the flagged entries from the lists. walking_ and sending_
 * count the walks and deliveries on the stack, and while either is above zero DestroyImmediate and
 * Clear avoid freeing objects whose code may be running.
 */
#include "engine/scene/World.h"

#include "engine/scene/TypeRegistry.h"

#include <algorithm>
#include <cmath>
#include <unordered_set>

namespace nf {

World::World(uint64_t seed) : random_(seed), seed_(seed) {}

World::~World() {
    // Services are told of the clearing and of each destroyed object, so they must still be listed
    // while Clear runs.
    Clear();
    serviceList_.clear();
}

// Links the parent directly, with no activity refresh, as a new object has no components to wake.
// It becomes the last child, or the last root without a parent.
SceneObject& World::CreateObject(std::string name, SceneObject* parent) {
    auto o = std::make_shared<SceneObject>(*this, std::move(name));
    SceneObject& ref = *o;
    ref.id_ = nextObjectId_++;
    objects_.push_back(std::move(o));
    if (parent) {
        ref.parent_ = parent;
        parent->children_.push_back(&ref);
    } else {
        roots_.push_back(&ref);
    }
    return ref;
}

void World::Register(Component& c) {
    components_.push_back(&c);
    const uint8_t hooks = c.type_ ? c.type_->frameHooks : uint8_t(kAllFrameHooks);
    // Entry h must be the hook of list h, because Walk picks hooked_ by HookList value. A type
    // with hook bits 6 (2 + 4) lands in the Update and LateUpdate lists.
    constexpr FrameHook kHookOf[kHookLists] = {kFixedUpdateHook, kUpdateHook, kLateUpdateHook, kGuiHook};
    for (int h = 0; h < kHookLists; ++h)
        if (hooks & kHookOf[h]) hooked_[size_t(h)].push_back(&c);
    // Last, because it may run Awake at once, and that code should find the component already
    // listed.
    RefreshLive(c);
}

// Removes flagged components from the raw-pointer lists. It reads each component's flag, so it
// must run before the owning objects let go of them.
void World::DropDestroyedComponents() {
    auto gone = [](Component* c) { return c->destroyed_; };
    const size_t before = components_.size();
    std::erase_if(components_, gone);
    // A cached search that has scanned the whole list can be pruned in place; a shorter scan
    // position would point at the wrong entry after the erase. With 10 components of which 2 are
    // destroyed, a cache at 10 moves to 8, while one at 7 is reset.
    for (auto& [type, m] : typeMatches_) {
        if (m.generation != componentsGeneration_ || m.scanned != before) {
            m.generation = 0; // behind: rebuilt at its next search
            continue;
        }
        std::erase_if(m.found, [](const std::pair<Component*, void*>& f) { return f.first->destroyed_; });
        m.scanned = components_.size();
    }
    for (auto& list : hooked_)
        std::erase_if(list, gone);
}

template <class F> void World::Walk(HookList list, F&& call) {
    // By index over the list as it stands: entries added by a call are appended (reached next
    // frame) and none is removed until the walk ends; a Clear empties it, which ends the walk.
    std::vector<Component*>& v = hooked_[size_t(list)];
    const size_t n = v.size();
    ++walking_;
    for (size_t i = 0; i < n && i < v.size(); ++i) {
        Component* c = v[i];
        // A component first enabled during this frame waits for RunStarts, and one that an earlier
        // call in this walk disabled or destroyed is skipped.
        if (c->live_ && c->started_) call(*c);
    }
    if (--walking_ == 0 && sending_ == 0) graveyard_.clear();
}

// Batches nest, and the outermost end wakes the components, so an Awake can find everything the
// batch created. The list is moved out first because an Awake may open another batch and queue
// more.
void World::EndBatch() {
    if (batch_ > 0) --batch_;
    if (batch_ > 0) return;
    auto list = std::move(awaitingAwake_);
    awaitingAwake_.clear();
    for (Component* c : list) {
        c->awakeQueued_ = false;
        RefreshLive(*c);
    }
}

void World::ReplaceScene(const std::vector<SceneObject*>& keep) {
    for (WorldService* s : ServiceSnapshot())
        s->OnClear();
    // Linear in the scene's size: a set of what stays, and roots unlinked in one pass.
    const std::unordered_set<SceneObject*> kept(keep.begin(), keep.end());
    // Walks a copy, as callbacks during destruction may change roots_. Only roots are looked up in
    // `kept`: a child listed there still goes with its root.
    auto roots = roots_;
    for (SceneObject* r : roots)
        if (!kept.count(r)) DestroyNow(*r, /*unlinkRoot=*/false);
    std::erase_if(roots_, [](SceneObject* r) { return r->destroyed_; });
    // Entries of kept components stay queued, so those that have not started yet still get their
    // Start.
    std::erase_if(startQueue_, [](const Ref<Component>& c) { return !c || c->destroyed_; });
    pendingDestroy_.clear();
    invokes_.clear();
    destroyNow_.clear();
    destroyComponentsNow_.clear();
    // The queues are empty now, so ApplyDestruction goes straight to its tidy-up, and this flag
    // makes sure it happens.
    componentsDirty_ = true;
    ApplyDestruction();
    // Time left over from the old scene must not trigger fixed steps in the new one.
    accumulator_ = 0;
}

// Brings one component in line with its object's activity and its own switch. Awake runs once, the
// first time the object is active, even if the component is disabled; OnEnable and OnDisable run
// just when the result changes, so extra calls do nothing.
void World::RefreshLive(Component& c) {
    if (c.destroyed_) return;
    if (batch_ > 0 && !c.awoken_) { // woken by EndBatch
        if (!c.awakeQueued_) {
            c.awakeQueued_ = true;
            awaitingAwake_.push_back(&c);
        }
        return;
    }
    bool objectActive = c.object_->ActiveInHierarchy();
    if (objectActive && !c.awoken_) {
        c.awoken_ = true;
        c.Awake();
        // Awake may have destroyed the component or switched its object, so both are checked
        // again.
        if (c.destroyed_) return;
        objectActive = c.object_->ActiveInHierarchy();
    }
    const bool live = objectActive && c.enabled_ && c.awoken_;
    if (live == c.live_) return;
    // Set before the callback, so a nested refresh sees the new state and does not call OnEnable a
    // second time.
    c.live_ = live;
    if (live) {
        c.OnEnable();
        // Going on, off and on again before the first Start leaves a single entry in the queue.
        if (!c.started_ && !c.startQueued_) {
            c.startQueued_ = true;
            startQueue_.push_back(MakeRef(&c));
        }
    } else {
        c.OnDisable();
    }
}

void World::RefreshSubtree(SceneObject& root) {
    // Tells a Send in progress that the activity it has worked out may be stale.
    ++activationEpoch_;
    std::vector<SceneObject*> stack{&root}, order;
    while (!stack.empty()) {
        SceneObject* o = stack.back();
        stack.pop_back();
        order.push_back(o);
        // Pushed in reverse so the first child is popped first: parents come before children and
        // siblings keep their order.
        for (auto it = o->children_.rbegin(); it != o->children_.rend(); ++it)
            stack.push_back(*it);
    }
    // References are gathered before any callback runs, since an Awake or OnDisable may destroy or
    // move objects; a component gone by its turn reads as null.
    std::vector<Ref<Component>> comps;
    for (SceneObject* o : order)
        for (auto& c : o->components_)
            comps.push_back(MakeRef(c.get()));
    for (auto& ref : comps) {
        Component* c = ref.get();
        if (!c) continue;
        RefreshLive(*c);
        // Routines end with their object's activity, not with the component's switch.
        if (!c->object_->ActiveInHierarchy()) routines_.StopAll(c);
    }
}

// Call with the new parent already set. A move between two parents leaves roots_ alone, and an
// object that loses its parent becomes the last root.
void World::ObjectReparented(SceneObject& o, SceneObject* oldParent) {
    if (!oldParent && o.parent_) std::erase(roots_, &o);
    if (oldParent && !o.parent_) roots_.push_back(&o);
}

// Even without a delay the object lives on until ApplyDestruction. A delay counts game time, so it
// stands still at time scale 0.
void World::Destroy(SceneObject& o, double delay) {
    if (o.destroyed_) return;
    if (delay <= 0)
        MarkForDestroy(o);
    else
        pendingDestroy_.push_back({MakeRef(&o), {}, time_.time + delay});
}

void World::Destroy(Component& c, double delay) {
    if (c.destroyed_) return;
    if (delay <= 0) {
        // Components carry no queued flag as objects do, so the queue itself is searched for a
        // duplicate.
        if (std::find(destroyComponentsNow_.begin(), destroyComponentsNow_.end(), &c) ==
            destroyComponentsNow_.end())
            destroyComponentsNow_.push_back(&c);
    } else {
        pendingDestroy_.push_back({{}, MakeRef(&c), time_.time + delay});
    }
}

void World::MarkForDestroy(SceneObject& o) {
    if (o.destroyQueued_) return;
    o.destroyQueued_ = true;
    destroyNow_.push_back(&o);
}

void World::DestroyImmediate(SceneObject& o) {
    DestroyNow(o);
    // Inside a frame walk the lists keep their places; the frame's destruction step drops the
    // object, as DestroyNow marked the lists dirty.
    if (walking_ > 0) return;
    // Components first: their memory goes with their objects.
    DropDestroyedComponents();
    ReleaseDestroyedObjects();
}

// The extra shared_ptr keeps a destroyed object's memory until the outermost walk or delivery
// ends, so a handler may destroy its own object and still return into it.
void World::ReleaseDestroyedObjects() {
    if (sending_ > 0 || walking_ > 0)
        for (auto& p : objects_)
            if (p->destroyed_) graveyard_.push_back(p);
    std::erase_if(objects_, [](const std::shared_ptr<SceneObject>& p) { return p->destroyed_; });
}

// Flags a whole subtree and runs its callbacks without freeing memory. Each OnDisable comes before
// the first OnDestroy, so no OnDestroy runs while other parts of the subtree are still waiting to
// be disabled.
void World::DestroyNow(SceneObject& root, bool unlinkRoot) {
    if (root.destroyed_) return;
    std::vector<SceneObject*> order; // children before parents
    std::vector<SceneObject*> stack{&root};
    while (!stack.empty()) {
        SceneObject* o = stack.back();
        stack.pop_back();
        order.push_back(o);
        for (SceneObject* c : o->children_)
            stack.push_back(c);
    }
    // Parents were visited first, so reversing puts children first: R, A, B for a chain R > A > B
    // becomes B, A, R.
    std::reverse(order.begin(), order.end());
    for (SceneObject* o : order)
        for (auto& c : o->components_)
            if (c->live_) {
                c->live_ = false;
                c->OnDisable();
            }
    for (SceneObject* o : order) {
        for (auto& c : o->components_) {
            if (c->destroyed_) continue;
            routines_.StopAll(c.get());
            // A component that never woke gets no OnDestroy, which keeps Awake and OnDestroy
            // paired.
            if (c->awoken_) c->OnDestroy();
            c->destroyed_ = true;
        }
        for (WorldService* s : ServiceSnapshot())
            s->OnObjectDestroyed(*o);
        o->destroyed_ = true;
    }
    ++activationEpoch_;
    // Just the link above the root is cut; links inside the subtree are left as they are. Callers
    // that destroy many roots pass unlinkRoot false and erase them all in one pass.
    if (root.parent_)
        root.Detach();
    else if (unlinkRoot)
        std::erase(roots_, &root);
    componentsDirty_ = true;
}

void World::DestroyComponentNow(Component& c) {
    if (c.destroyed_) return;
    if (c.live_) {
        c.live_ = false;
        c.OnDisable();
    }
    routines_.StopAll(&c);
    if (c.awoken_) c.OnDestroy();
    c.destroyed_ = true;
    // The component stays in its object's list and in the world's lists until the tidy-up this
    // flag asks for.
    componentsDirty_ = true;
}

void World::ApplyDestruction() {
    // The 1e-9 absorbs rounding in summed times: ten additions of 0.1 give 0.9999999999999999,
    // which still counts as 1.
    for (auto& p : pendingDestroy_) // neither call adds to the list
        if (time_.time + 1e-9 >= p.due) {
            if (SceneObject* o = p.object.get()) MarkForDestroy(*o);
            if (Component* c = p.component.get()) Destroy(*c);
            p.due = -1; // handled; dropped below in one pass
        }
    std::erase_if(pendingDestroy_, [](const PendingDestroy& p) { return p.due < 0; });
    // OnDestroy may ask for more destruction: apply it in this frame too.
    while (!destroyNow_.empty() || !destroyComponentsNow_.empty()) {
        // The queues are moved out so that callbacks can queue more while these loops run; the
        // outer loop then picks that up.
        auto objects = std::move(destroyNow_);
        destroyNow_.clear();
        auto comps = std::move(destroyComponentsNow_);
        destroyComponentsNow_.clear();
        for (Component* c : comps)
            DestroyComponentNow(*c);
        for (SceneObject* o : objects)
            DestroyNow(*o, /*unlinkRoot=*/false);
        std::erase_if(roots_, [](SceneObject* r) { return r->destroyed_; });
    }
    if (!componentsDirty_ || walking_ > 0) return; // a scene swapped inside a walk is tidied at step 10
    componentsDirty_ = false;
    // Raw pointers go first, then the objects' own component lists, then the objects, so no list
    // is read after its components are freed.
    DropDestroyedComponents();
    for (auto& o : objects_)
        if (!o->destroyed_)
            std::erase_if(o->components_, [](const std::shared_ptr<Component>& c) { return c->destroyed_; });
    std::erase_if(objects_, [](const std::shared_ptr<SceneObject>& p) { return p->destroyed_; });
}

void World::Clear() {
    for (WorldService* s : ServiceSnapshot())
        s->OnClear();
    auto roots = roots_;
    for (SceneObject* r : roots)
        DestroyNow(*r, /*unlinkRoot=*/false);
    components_.clear();
    // Cached type searches hold pointers to the components just dropped; a new generation number
    // makes them out of date.
    ++componentsGeneration_;
    for (auto& list : hooked_)
        list.clear();
    awaitingAwake_.clear();
    startQueue_.clear();
    pendingDestroy_.clear();
    destroyNow_.clear();
    destroyComponentsNow_.clear();
    invokes_.clear();
    if (sending_ > 0 || walking_ > 0) graveyard_.insert(graveyard_.end(), objects_.begin(), objects_.end());
    objects_.clear();
    roots_.clear();
    componentsDirty_ = false;
}

// Objects are searched in creation order, so of two active ones with the same name the older is
// returned.
SceneObject* World::Find(std::string_view name) const {
    for (auto& o : objects_)
        if (o->name == name && o->ActiveInHierarchy()) return o.get();
    return nullptr;
}

SceneObject* World::FindWithTag(std::string_view tag) const {
    for (auto& o : objects_)
        if (o->tag == tag && o->ActiveInHierarchy()) return o.get();
    return nullptr;
}

std::vector<SceneObject*> World::FindObjectsWithTag(std::string_view tag) const {
    std::vector<SceneObject*> out;
    for (auto& o : objects_)
        if (o->tag == tag && o->ActiveInHierarchy()) out.push_back(o.get());
    return out;
}

// Splits at the first slash: "A/B/C" looks for a root A and then "B/C" below it. Roots may share a
// name, so a failed search goes on to the next one. Unlike Find, it also returns inactive roots.
SceneObject* World::FindByPath(std::string_view path) const {
    size_t slash = path.find('/');
    std::string_view head = path.substr(0, slash);
    for (SceneObject* r : roots_) {
        if (r->destroyed_ || r->name != head) continue;
        if (slash == std::string_view::npos) return r;
        if (SceneObject* o = r->FindChild(path.substr(slash + 1))) return o;
    }
    return nullptr;
}

// Compares the exact type name, so components of derived types are not found under their base's
// name.
std::vector<Component*> FindComponentsByTypeName(const World& w, std::string_view typeName) {
    std::vector<Component*> out;
    for (Component* c : w.AllComponents())
        if (!c->IsDestroyed() && c->TypeName() == typeName && c->object().ActiveInHierarchy())
            out.push_back(c);
    return out;
}

// Finds handlers through each component's type. An inactive object receives nothing, but a
// disabled component on an active object still gets the message. The result tells whether any
// handler was called.
bool World::Send(SceneObject& target, const MessageName& m, const MessageArg& arg, Delivery d, Receiver r) {
    bool handled = false;
    ++sending_;
    // Callers know whether the object is active in the hierarchy, so a walk costs one step per
    // object instead of a climb to the root at each.
    auto deliver = [&](SceneObject& o) {
        // Fixing the count keeps components added by a handler out of this delivery; the second
        // test in the loop covers a list that shrank.
        const size_t n = o.components_.size();
        for (size_t i = 0; i < n && i < o.components_.size(); ++i) {
            Component* c = o.components_[i].get();
            if (c->destroyed_ || !c->type_) continue;
            if (HandlerFn h = c->type_->Handler(m)) {
                handled = true;
                h(c, arg);
            }
        }
    };
    auto inactive = [](const SceneObject& o) { return !o.activeSelf_ || o.destroyed_; };
    switch (d) {
    case Delivery::ToObject:
        if (!target.destroyed_ && target.ActiveInHierarchy()) deliver(target);
        break;
    case Delivery::Upwards: {
        // An object on the way up is active when no inactive object lies between it and the
        // root; count those once and drop each as the walk passes it.
        auto countInactive = [&](const SceneObject* from) {
            int n = 0;
            for (const SceneObject* o = from; o; o = o->parent_)
                n += inactive(*o);
            return n;
        };
        uint64_t epoch = activationEpoch_;
        // Example: Leaf is on, Mid off, Top on. The count starts at 1, so Leaf and Mid are passed
        // over; leaving Mid brings it to 0 and Top receives the message.
        int inactiveAbove = countInactive(&target);
        for (SceneObject* o = &target; o; o = o->parent_) {
            if (epoch != activationEpoch_) {
                epoch = activationEpoch_;
                inactiveAbove = countInactive(o);
            }
            if (inactiveAbove == 0) deliver(*o);
            // A handler may have switched or destroyed objects. The recount includes `o` itself,
            // so taking off its share below stays right.
            if (epoch != activationEpoch_) {
                epoch = activationEpoch_;
                inactiveAbove = countInactive(o);
            }
            inactiveAbove -= inactive(*o);
        }
        break;
    }
    case Delivery::Downwards: {
        struct Visit {
            SceneObject* object;
            bool parentActive;
            uint64_t epoch; // when parentActive was worked out
        };
        const SceneObject* top = target.parent_;
        // A few levels fit without an allocation; deeper trees grow the vector.
        Visit local[16];
        std::vector<Visit> more;
        size_t count = 0;
        auto push = [&](Visit v) {
            // The first 16 visits use the array and visit 16 goes to more[0]. Popping lowers
            // `count` but never shrinks `more`, so its slots are reused.
            if (count < std::size(local))
                local[count] = v;
            else if (count - std::size(local) < more.size())
                more[count - std::size(local)] = v;
            else
                more.push_back(v);
            ++count;
        };
        auto pop = [&] {
            --count;
            return count < std::size(local) ? local[count] : more[count - std::size(local)];
        };
        push({&target, !top || top->ActiveInHierarchy(), activationEpoch_});
        while (count > 0) {
            Visit v = pop();
            SceneObject* o = v.object;
            // Activity changed after this visit was pushed: a destroyed object is dropped along
            // with its branch, and otherwise the parent is asked again.
            if (v.epoch != activationEpoch_) {
                if (o->destroyed_) continue;
                v.parentActive = !o->parent_ || o->parent_->ActiveInHierarchy();
            }
            const bool active = v.parentActive && !inactive(*o);
            const uint64_t before = activationEpoch_;
            if (active) deliver(*o);
            // A handler that changed activity anywhere makes the object ask again.
            const bool childrenActive = before == activationEpoch_ ? active : o->ActiveInHierarchy();
            // Children are read after the delivery, so ones that a handler has just added are
            // visited too.
            for (auto it = o->children_.rbegin(); it != o->children_.rend(); ++it)
                push({*it, childrenActive, activationEpoch_});
        }
        break;
    }
    }
    if (!handled && r == Receiver::Required)
        log_.Error("message \"" + m.str() + "\" has no receiver on \"" + target.Path() + "\"");
    if (--sending_ == 0 && walking_ == 0) graveyard_.clear();
    return handled;
}

// A negative delay counts as 0. The current tick is stored so that the call cannot run in the
// frame that asked for it.
void World::AddInvoke(Component& c, MessageName m, double delay) {
    invokes_.push_back({MakeRef(&c), m, time_.time + std::max(0.0, delay), tick_});
}

// An empty method name matches all of the component's pending calls.
void World::CancelInvokes(const Component& c, std::string_view method) {
    std::erase_if(invokes_, [&](const PendingInvoke& p) {
        return p.component.get() == &c && (method.empty() || p.method.str() == method);
    });
}

bool World::HasInvoke(const Component& c, std::string_view method) const {
    for (auto& p : invokes_)
        if (p.component.get() == &c && (method.empty() || p.method.str() == method)) return true;
    return false;
}

void World::RunInvokes() {
    std::vector<PendingInvoke> due;
    for (size_t i = 0; i < invokes_.size();) {
        auto& p = invokes_[i];
        // A call added in tick 7 with delay 0 runs in tick 8 at the earliest. Due calls are moved
        // out before any runs, because handlers may add or cancel calls and so change invokes_.
        if (p.frame < tick_ && time_.time + 1e-9 >= p.due) {
            due.push_back(std::move(p));
            invokes_.erase(invokes_.begin() + long(i));
        } else {
            ++i;
        }
    }
    for (auto& p : due) {
        Component* c = p.component.get();
        // A call that comes due while its object is inactive is dropped, not put off. A disabled
        // component still gets its call.
        if (!c || c->destroyed_ || !c->object_->ActiveInHierarchy()) continue;
        HandlerFn h = c->type_ ? c->type_->Handler(p.method) : nullptr;
        if (h)
            h(c, {});
        else
            log_.Error("delayed call \"" + p.method.str() + "\" has no method on " + c->TypeName() +
                       " of \"" + c->object_->Path() + "\"");
    }
}

// Turns uneven frame times into equal steps and carries the rest over. With a step of 0.02, a
// frame of 0.05 runs two steps and leaves 0.01; the next 0.05 makes 0.06 and runs three.
void World::RunFixedSteps() {
    accumulator_ += time_.deltaTime;
    const double step = time_.fixedDeltaTime;
    // A step of zero or less would keep the loop below from ever ending.
    if (step <= 0) return;
    while (accumulator_ + 1e-9 >= step) {
        accumulator_ -= step;
        time_.inFixedStep = true;
        Walk(kFixedList, [](Component& c) { c.FixedUpdate(); });
        for (WorldService* s : ServiceSnapshot())
            s->FixedStep(float(step));
        time_.inFixedStep = false;
    }
}

// Runs before the Update walk, so a component gets Start and its first Update in the same frame.
// One that goes live during a Start here joins the new queue and starts in the next frame.
void World::RunStarts() {
    auto queue = std::move(startQueue_);
    startQueue_.clear();
    for (auto& ref : queue) {
        Component* c = ref.get();
        if (!c) continue;
        // Cleared before the live check; otherwise a component skipped as not live could never be
        // queued again.
        c->startQueued_ = false;
        if (c->destroyed_ || c->started_) continue;
        if (!c->live_) continue; // queued again when it goes live
        c->started_ = true;
        c->Start();
    }
}

// Without an explicit pixel size it is derived from the GUI size: width 1280 at scale 1.5 gives
// 1920.
int Screen::PixelWidth() const {
    if (pixelWidth > 0) return pixelWidth;
    return std::max(1, int(std::lround(float(width) * guiScale)));
}
int Screen::PixelHeight() const {
    if (pixelHeight > 0) return pixelHeight;
    return std::max(1, int(std::lround(float(height) * guiScale)));
}

float Screen::GuiScaleFor(int pixelHeight, float factor) {
    // Written as a negated test so that NaN, which fails any comparison, also falls back to 1.
    if (!(factor > 0) || !std::isfinite(factor)) factor = 1;
    // 1440 pixels give 2, and 480 would give 0.67 but is raised to 1. The factor applies after
    // that floor, so a factor of 0.5 can still bring the scale below 1.
    return std::max(1.0f, float(pixelHeight) / 720.0f) * factor;
}

// A 1920 by 1080 window with factor 1 gets scale 1.5 and a GUI size of 1280 by 720. The real pixel
// size is stored as well, so it need not be rebuilt from rounded values.
Screen Screen::ForWindow(int pixelWidth, int pixelHeight, float factor) {
    Screen s;
    pixelWidth = std::max(1, pixelWidth);
    pixelHeight = std::max(1, pixelHeight);
    s.guiScale = GuiScaleFor(pixelHeight, factor);
    s.width = std::max(1, int(std::lround(float(pixelWidth) / s.guiScale)));
    s.height = std::max(1, int(std::lround(float(pixelHeight) / s.guiScale)));
    s.pixelWidth = pixelWidth;
    s.pixelHeight = pixelHeight;
    return s;
}

void World::Frame(float unscaledDt) {
    const double t0 = MonotonicSeconds();
    // 1: input, before the clock moves, so timeline events see the frame's start time.
    ++tick_;
    log_.BeginFrame();
    for (WorldService* s : ServiceSnapshot())
        s->BeginFrame();

    // A long hitch is cut to maxDeltaTime, and unscaled time uses the cut value too. A negative
    // time scale counts as 0, so game time never runs backwards.
    const float dt = std::clamp(unscaledDt, 0.0f, time_.maxDeltaTime);
    time_.unscaledDeltaTime = dt;
    time_.unscaledTime += dt;
    time_.deltaTime = dt * std::max(0.0f, time_.timeScale);
    time_.time += time_.deltaTime;

    RunFixedSteps();                                     // 2
    RunStarts();                                         // 3
    Walk(kUpdateList, [](Component& c) { c.Update(); }); // 4
    routines_.ResumeDue();                               // 5
    RunInvokes();
    for (WorldService* s : ServiceSnapshot())
        s->AfterRoutines();                                // 6
    Walk(kLateList, [](Component& c) { c.LateUpdate(); }); // 7
    const double t1 = MonotonicSeconds();
    for (WorldService* s : ServiceSnapshot())
        s->Render(); // 8
    const double t2 = MonotonicSeconds();
    for (WorldService* s : ServiceSnapshot())
        s->BeginGui(); // 9
    Walk(kGuiList, [this](Component& c) {
        c.OnGUI();
        for (WorldService* s : ServiceSnapshot())
            s->AfterComponentGui();
    });
    for (WorldService* s : ServiceSnapshot())
        s->EndGui();
    const double t3 = MonotonicSeconds();
    // Comes after all walks, when walking_ is back to 0 and the lists may shrink. Objects
    // destroyed earlier in the frame with no delay stay present until here.
    ApplyDestruction(); // 10
    for (WorldService* s : ServiceSnapshot())
        s->EndFrame(); // 11
    ++time_.frameCount;
    const double t4 = MonotonicSeconds();
    // Three shares: game logic together with the destruction and end-of-frame work, then
    // rendering, then GUI.
    frameTimes_ = {(t1 - t0) + (t4 - t3), t2 - t1, t3 - t2};
}

} // namespace nf
