/*
 * Plays named clips on one object and advances the clip players and controllers of a world once a
 * frame. The clip fields become entries in states_ on first need; Play, CrossFade and Stop change
 * flags, times and weights there. The pose comes from Advance, which moves the times, collects
 * events, samples the enabled states through blend_, stops finished states and last sends the
 * events. AnimationService calls Advance from AfterRoutines; components join it in OnEnable and
 * leave in OnDisable.
 */
#include "engine/anim/Animation.h"

#include "engine/anim/Animator.h"
#include "engine/scene/SceneObject.h"
#include "engine/scene/TypeRegistry.h"

#include <algorithm>

namespace nf {

void Animation::RegisterType() {
    RegisterEnum<WrapMode>("WrapMode",
                           {{"Default", 0}, {"Once", 1}, {"Loop", 2}, {"PingPong", 4}, {"ClampForever", 8}});
    TypeRegistry::Get()
        .Add<Animation>("Animation")
        .Field("clip", &Animation::clip)
        .Field("clips", &Animation::clips)
        .Field("wrapMode", &Animation::wrapMode)
        .Field("playAutomatically", &Animation::playAutomatically);
}

namespace {
std::string ClipName(const Asset<AnimationClip>& a) {
    if (!a.ptr) return {};
    if (!a.ptr->name.empty()) return a.ptr->name;
    // A clip file without a name is known by its file name: "anim/zombie_walk.json" -> "zombie_walk".
    std::string p = a.path;
    // The folder goes before the extension, so a dot in a folder name is not taken for one:
    // "v1.2/walk" gives "walk", not "v1".
    if (auto s = p.find_last_of('/'); s != std::string::npos) p = p.substr(s + 1);
    if (auto d = p.find_last_of('.'); d != std::string::npos) p = p.substr(0, d);
    return p;
}
} // namespace

void Animation::EnsureStates() {
    if (statesBuilt_) return;
    statesBuilt_ = true;
    // The default clip goes first, and a name already present is skipped, so a default clip that
    // is also listed in clips gets one state.
    if (clip.ptr && !State(ClipName(clip))) AddClip(clip.ptr, ClipName(clip));
    for (const auto& c : clips)
        if (c.ptr && !State(ClipName(c))) AddClip(c.ptr, ClipName(c));
}

void Animation::AddClip(std::shared_ptr<AnimationClip> c, std::string name) {
    if (!c) return;
    statesBuilt_ = true;
    if (AnimationState* s = State(name)) {
        s->clip = std::move(c);
        // The targets were resolved for the old clip's tracks. Time, weight and fade are kept, so
        // a playing state goes on with the new clip.
        s->targets = {};
        return;
    }
    // Each state has its own allocation, so a pointer from State stays valid while states_ grows,
    // until RemoveClip drops that state.
    auto s = std::make_unique<AnimationState>();
    s->name = std::move(name);
    s->clip = std::move(c);
    states_.push_back(std::move(s));
}

void Animation::RemoveClip(std::string_view name) {
    std::erase_if(states_, [&](const std::unique_ptr<AnimationState>& s) { return s->name == name; });
}

AnimationState* Animation::State(std::string_view name) {
    for (auto& s : states_)
        if (s->name == name) return s.get();
    return nullptr;
}

AnimationState* Animation::Need(std::string_view name) {
    EnsureStates();
    AnimationState* s = State(name);
    if (!s) log().Error("Animation on \"" + object().Path() + "\": no clip \"" + std::string(name) + "\"");
    return s;
}

// The state's mode wins, then the component's, then the clip's, and Once when all three are
// Default. The state must have a clip, which Advance and Sample check first.
WrapMode Animation::ModeOf(const AnimationState& s) const {
    if (s.wrapMode != WrapMode::Default) return s.wrapMode;
    if (wrapMode != WrapMode::Default) return wrapMode;
    return s.clip->wrapMode == WrapMode::Default ? WrapMode::Once : s.clip->wrapMode;
}

void Animation::StopState(AnimationState& s) {
    s.enabled = false;
    s.time = 0;
    s.weight = 0;
    s.targetWeight = 0;
    s.fadeSpeed = 0;
    s.stopWhenFaded = false;
    s.fromStart = true;
}

bool Animation::Play() {
    EnsureStates();
    if (!clip.ptr) {
        log().Error("Animation on \"" + object().Path() + "\": no default clip to play");
        return false;
    }
    return Play(ClipName(clip));
}

bool Animation::Play(std::string_view name, bool stopOthers) {
    AnimationState* s = Need(name);
    if (!s) return false;
    if (stopOthers)
        for (auto& o : states_)
            if (o.get() != s) StopState(*o);
    // A clip that is already playing keeps its time and does not repeat its start events; only its
    // weight and fade are reset.
    if (!s->enabled) s->fromStart = true;
    s->enabled = true;
    s->weight = 1;
    s->targetWeight = 1;
    s->fadeSpeed = 0;
    s->stopWhenFaded = false;
    return true;
}

void Animation::CrossFade(std::string_view name, float fadeLength, bool stopOthers) {
    AnimationState* s = Need(name);
    if (!s) return;
    // Also keeps the division below from seeing zero.
    if (fadeLength <= 0) {
        Play(name, stopOthers);
        return;
    }
    // The rate is for a full 0 to 1 change: a length of 0.5 gives 2 per second, so a state at
    // weight 0.5 arrives in 0.25 s.
    const float rate = 1.0f / fadeLength;
    // A state that is still enabled, even one fading out, continues from its present time and
    // weight, which avoids a jump.
    if (!s->enabled) {
        s->enabled = true;
        s->weight = 0;
        s->time = 0;
        s->fromStart = true;
    }
    s->targetWeight = 1;
    s->fadeSpeed = rate;
    s->stopWhenFaded = false;
    if (!stopOthers) return;
    for (auto& o : states_)
        if (o.get() != s && o->enabled) {
            o->targetWeight = 0;
            o->fadeSpeed = rate;
            o->stopWhenFaded = true;
        }
}

void Animation::Rewind() {
    for (auto& s : states_) {
        s->time = 0;
        s->fromStart = true;
    }
}

void Animation::Rewind(std::string_view name) {
    if (AnimationState* s = Need(name)) {
        s->time = 0;
        s->fromStart = true;
    }
}

void Animation::Stop() {
    for (auto& s : states_)
        StopState(*s);
}

void Animation::Stop(std::string_view name) {
    if (AnimationState* s = Need(name)) StopState(*s);
}

bool Animation::IsPlaying(std::string_view name) const {
    for (auto& s : states_)
        if (s->name == name) return s->enabled;
    return false;
}

bool Animation::isPlaying() const {
    for (auto& s : states_)
        if (s->enabled) return true;
    return false;
}

void Animation::Sample() {
    for (auto& s : states_)
        if (s->enabled && s->clip)
            animdetail::SampleClip(*s->clip, s->clip->WrapTime(s->time, ModeOf(*s)), s->weight, s->targets,
                                   object(), *this, blend_);
    blend_.Apply();
}

void Animation::Advance(float dt) {
    EnsureStates();
    struct Due {
        // Copies, because a handler may remove or replace the clip that owns the event.
        MessageName function;
        MessageArg arg;
    };
    std::vector<Due> due;
    std::vector<AnimationState*> ended;
    for (auto& sp : states_) {
        AnimationState& s = *sp;
        if (!s.enabled || !s.clip) continue;
        const WrapMode mode = ModeOf(s);
        const float before = s.time;
        s.time += dt * s.speed;
        // A negative speed moves time backwards, while ForEventsBetween needs its bounds in rising
        // order.
        float lo = std::min(before, s.time), hi = std::max(before, s.time);
        // Time runs on past the end, but no event lies there. With length 2, a step from 1.9 to
        // 2.1 searches 1.9 to 2, and a clamped clip's next step is empty.
        if (mode == WrapMode::Once || mode == WrapMode::ClampForever) {
            lo = std::clamp(lo, 0.0f, s.length());
            hi = std::clamp(hi, 0.0f, s.length());
        }
        if (hi > lo || s.fromStart)
            s.clip->ForEventsBetween(lo, hi, s.fromStart, mode, [&](const AnimEvent& e) {
                due.push_back({e.function, e.arg});
            });
        if (hi > lo || dt > 0) s.fromStart = false;
        if (s.fadeSpeed > 0) s.weight = MoveTowards(s.weight, s.targetWeight, s.fadeSpeed * dt);
        // Only noted here: Sample skips disabled states, so stopping now would lose the final
        // pose.
        if (mode == WrapMode::Once && (s.time >= s.length() || s.time < 0)) ended.push_back(&s);
    }
    Sample();
    // Stopping comes before the events, so a handler that plays the same clip again is not undone.
    for (AnimationState* s : ended)
        StopState(*s); // the last pose stays; the clip is over
    for (auto& sp : states_)
        if (sp->enabled && sp->stopWhenFaded && sp->weight <= 0) StopState(*sp);
    for (const Due& d : due) {
        // Checked before each send, since the previous handler may have destroyed or deactivated
        // the object; the remaining events are then dropped.
        if (IsDestroyed() || !object().ActiveInHierarchy()) break;
        world().Send(object(), d.function, d.arg, Delivery::ToObject, Receiver::Required);
    }
}

void Animation::Awake() {
    EnsureStates();
}

void Animation::Start() {
    if (playAutomatically && clip.ptr) Play();
}

void Animation::OnEnable() {
    world().GetOrAddService<AnimationService>().Add(this);
}

void Animation::OnDisable() {
    // A plain lookup, so that disabling does not create the service.
    if (auto* s = world().service<AnimationService>()) s->Remove(this);
}

void AnimationService::Remove(Animation* a) {
    // The slot is emptied, not erased, because an event handler can disable a player while
    // AfterRoutines is walking the list; erasing would shift the next player into a visited index.
    std::replace(players_.begin(), players_.end(), a, (Animation*)nullptr);
}
void AnimationService::Remove(Animator* a) {
    std::replace(controllers_.begin(), controllers_.end(), a, (Animator*)nullptr);
}

void AnimationService::AfterRoutines() {
    const float dt = world_.time().deltaTime;
    // Indexed with the size read anew each time, because a handler may enable a player and so
    // reallocate the list.
    for (size_t i = 0; i < players_.size(); ++i)
        if (Animation* a = players_[i]) a->Advance(dt);
    for (size_t i = 0; i < controllers_.size(); ++i)
        if (Animator* a = controllers_[i]) a->Advance(dt);
    std::erase(players_, nullptr);
    std::erase(controllers_, nullptr);
}

} // namespace nf
