/*
 * Parses state machine controllers from JSON and runs them on an object, blending at most two
 * clips at a time. Parsing turns state and parameter names into indices, which the component uses
 * to reach states and its own values_. Setters write values_; each Advance tests transitions
 * against them, steps the source state and any blend target, writes the mixed pose, and then sends
 * the events passed. current_ and time_ describe the source, next_ and nextTime_ the target, and
 * next_ is -1 when no blend runs. Awake must have filled values_ and current_ before a transition
 * is tested, so Advance calls it when they don't fit the controller.
 */
#include "engine/anim/Animator.h"

#include "engine/anim/Animation.h"
#include "engine/scene/AssetCache.h"
#include "engine/scene/SceneObject.h"
#include "engine/scene/World.h"

#include "engine/core/JsonText.h"
#include "engine/scene/TypeRegistry.h"

#include <algorithm>

namespace nf {

void Animator::RegisterType() {
    TypeRegistry::Get()
        .Add<Animator>("Animator")
        .Field("controller", &Animator::controller)
        .Field("speed", &Animator::speed);
}

int AnimatorController::FindParameter(std::string_view name) const {
    for (size_t i = 0; i < parameters.size(); ++i)
        if (parameters[i].name == name) return int(i);
    return -1;
}

int AnimatorController::FindState(std::string_view name) const {
    for (size_t i = 0; i < states.size(); ++i)
        if (states[i].name == name) return int(i);
    return -1;
}

namespace {
// Sections are read in dependency order: parameters, states, then transitions, whose names are
// looked up in the first two. The order of the sections in the text does not matter. The first
// problem stops the parse with a reason that names the element.
bool ParseController(std::string_view text, AnimatorController& c, std::string& error) {
    using nlohmann::json;
    json j;
    if (!ParseJsonObject(text, j, error)) return false;
    c = {};
    using PT = AnimatorController::ParamType;
    if (j.contains("parameters")) {
        if (!j["parameters"].is_array()) {
            error = "field \"parameters\" must be a list";
            return false;
        }
        for (const json& p : j["parameters"]) {
            AnimatorController::Parameter par;
            if (!p.is_object() || !p.contains("name") || !p["name"].is_string()) {
                error = "parameter: needs a \"name\"";
                return false;
            }
            par.name = p["name"].get<std::string>();
            std::string type = "float";
            if (!ReadTextField(p, "type", type, error)) {
                error = "parameter \"" + par.name + "\": " + error;
                return false;
            }
            if (type == "float")
                par.type = PT::Float;
            else if (type == "int")
                par.type = PT::Int;
            else if (type == "bool")
                par.type = PT::Bool;
            else if (type == "trigger")
                par.type = PT::Trigger;
            else {
                error = "parameter \"" + par.name + "\": field \"type\" must be float, int, bool or trigger";
                return false;
            }
            if (p.contains("default")) {
                const json& d = p["default"];
                // Parameters of all types are held as one float, so a flag becomes 1 or 0.
                if (d.is_boolean())
                    par.value = d.get<bool>() ? 1.0f : 0.0f;
                else if (!JsonFloat(d, par.value)) {
                    error = "parameter \"" + par.name + "\": field \"default\" must be a number or a flag";
                    return false;
                }
            }
            // Lookup returns the first match, so a second parameter of the same name could never
            // be reached.
            if (c.FindParameter(par.name) >= 0) {
                error = "parameter \"" + par.name + "\" is declared twice";
                return false;
            }
            c.parameters.push_back(par);
        }
    }
    if (!j.contains("states") || !j["states"].is_array() || j["states"].empty()) {
        error = "field \"states\" must be a non-empty list";
        return false;
    }
    for (const json& s : j["states"]) {
        AnimatorController::State st;
        if (!s.is_object() || !s.contains("name") || !s["name"].is_string()) {
            error = "state: needs a \"name\"";
            return false;
        }
        st.name = s["name"].get<std::string>();
        const std::string at = "state \"" + st.name + "\"";
        if (s.contains("clip")) {
            if (!s["clip"].is_string()) {
                error = at + ": field \"clip\" must be a content path";
                return false;
            }
            std::string why;
            st.clip = LoadAsset<AnimationClip>(s["clip"].get<std::string>(), why);
            // A clip that is named but cannot be loaded fails the whole controller, while a state
            // with no "clip" field is accepted and simply poses nothing.
            if (!st.clip) {
                error = at + ": field \"clip\": " + s["clip"].get<std::string>() + ": " + why;
                return false;
            }
        }
        st.speed = 1.0f;
        st.loop = true;
        if (!ReadFloatField(s, "speed", st.speed, error) || !ReadFlagField(s, "loop", st.loop, error)) {
            error = at + ": " + error;
            return false;
        }
        c.states.push_back(std::move(st));
    }
    if (j.contains("defaultState")) {
        // A value that is not a string takes the same error path as an unknown name, since both
        // give -1.
        c.defaultState =
            j["defaultState"].is_string() ? c.FindState(j["defaultState"].get<std::string>()) : -1;
        if (c.defaultState < 0) {
            error = "field \"defaultState\" names no state";
            return false;
        }
    }
    if (j.contains("transitions")) {
        if (!j["transitions"].is_array()) {
            error = "field \"transitions\" must be a list";
            return false;
        }
        int ti = 0;
        for (const json& t : j["transitions"]) {
            // Transitions have no name, so errors give their position in the list, counted from 0.
            const std::string at = "transition " + std::to_string(ti++);
            AnimatorController::Transition tr;
            if (!t.is_object() || !t.contains("from") || !t["from"].is_string() || !t.contains("to") ||
                !t["to"].is_string()) {
                error = at + ": needs \"from\" and \"to\" state names";
                return false;
            }
            const std::string from = t["from"].get<std::string>();
            // The word "any" is reserved here and stored as -1, which Advance reads as "from
            // whichever state is current". Because -1 is also the result of a failed lookup, the
            // check below must compare the text too.
            tr.from = from == "any" ? -1 : c.FindState(from);
            tr.to = c.FindState(t["to"].get<std::string>());
            if ((from != "any" && tr.from < 0) || tr.to < 0) {
                error = at + ": field \"" + std::string(tr.to < 0 ? "to" : "from") + "\" names no state";
                return false;
            }
            tr.duration = 0.25f;
            // A negative exit time means there is none; Holds then skips the time test.
            tr.exitTime = -1.0f;
            tr.canTransitionToSelf = false;
            if (!ReadFloatField(t, "duration", tr.duration, error) ||
                !ReadFloatField(t, "exitTime", tr.exitTime, error) ||
                !ReadFlagField(t, "canTransitionToSelf", tr.canTransitionToSelf, error)) {
                error = at + ": " + error;
                return false;
            }
            // A negative duration becomes 0, which Take treats as an immediate cut.
            tr.duration = std::max(0.0f, tr.duration);
            if (t.contains("conditions")) {
                if (!t["conditions"].is_array()) {
                    error = at + ": field \"conditions\" must be a list";
                    return false;
                }
                for (const json& k : t["conditions"]) {
                    AnimatorController::Condition cond;
                    std::string pname, mode = "if";
                    if (!ReadTextField(k, "parameter", pname, error) ||
                        !ReadTextField(k, "mode", mode, error)) {
                        error = at + ": condition: " + error;
                        return false;
                    }
                    // Stored as an index into parameters, which is also the index into an
                    // Animator's values_.
                    cond.parameter = c.FindParameter(pname);
                    if (cond.parameter < 0) {
                        error = at + ": condition names no parameter \"" + pname + "\"";
                        return false;
                    }
                    static const std::pair<const char*, AnimatorController::Mode> modes[] = {
                        {"if", AnimatorController::Mode::If},
                        {"ifNot", AnimatorController::Mode::IfNot},
                        {"greater", AnimatorController::Mode::Greater},
                        {"less", AnimatorController::Mode::Less},
                        {"equals", AnimatorController::Mode::Equals},
                        {"notEqual", AnimatorController::Mode::NotEqual}};
                    bool known = false;
                    for (auto& [n, m] : modes)
                        if (mode == n) {
                            cond.mode = m;
                            known = true;
                        }
                    if (!known) {
                        error = at + ": condition mode \"" + mode +
                                "\" is not if, ifNot, greater, less, equals or notEqual";
                        return false;
                    }
                    cond.threshold = 0.0f;
                    if (!ReadFloatField(k, "threshold", cond.threshold, error)) {
                        error = at + ": " + error;
                        return false;
                    }
                    tr.conditions.push_back(cond);
                }
            }
            // With neither, Holds would be true on every frame and the transition would fire as
            // soon as its source state was entered.
            if (tr.conditions.empty() && tr.exitTime < 0) {
                error = at + ": needs conditions or an exit time";
                return false;
            }
            c.transitions.push_back(std::move(tr));
        }
    }
    return true;
}
} // namespace

bool ParseAnimatorController(std::string_view text, AnimatorController& c, std::string& error) {
    // The reads above check every type; this only keeps a missed one from escaping the loader.
    try {
        return ParseController(text, c, error);
    } catch (const std::exception& ex) {
        error = std::string("unreadable controller (") + ex.what() + ")";
        // An exception can leave the controller half filled, so it is emptied before failure is
        // reported.
        c = {};
        return false;
    }
}

// Returns null on failure, with the file name put before the reason from the reader or the parser.
std::shared_ptr<AnimatorController> LoadAnimatorControllerFile(const std::string& file, std::string& error) {
    std::string text, why;
    if (!ReadTextFile(file, text, why)) {
        error = file + ": " + why;
        return nullptr;
    }
    auto c = std::make_shared<AnimatorController>();
    if (!ParseAnimatorController(text, *c, why)) {
        error = file + ": " + why;
        return nullptr;
    }
    return c;
}

// --- the component ---

bool Animator::Ready() const {
    // current_ is an index into the controller's states, so the other methods check this before
    // they use it.
    return controller.ptr && current_ >= 0;
}

// Resets the machine to the default state with no blend, and refills values_ in the order of
// parameters so that one index serves both. Parameter values set earlier are lost. Advance and
// Param also call it when the sizes differ, as happens when a controller with parameters is
// assigned after the component woke.
void Animator::Awake() {
    if (!controller.ptr) return;
    values_.clear();
    for (const auto& p : controller->parameters)
        values_.push_back(p.type == AnimatorController::ParamType::Trigger ? 0.0f : p.value);
    current_ = controller->defaultState;
    next_ = -1;
    time_ = 0;
    currentFromStart_ = true;
}

void Animator::OnEnable() {
    world().GetOrAddService<AnimationService>().Add(this);
}
void Animator::OnDisable() {
    if (auto* s = world().service<AnimationService>()) s->Remove(this);
}

// Finds the index of a parameter, or -1. An unknown name is logged once per component and
// remembered in reported_, so a script that sets it each frame does not flood the log. The setters
// then do nothing and the getters give 0.
int Animator::Param(std::string_view name, bool) const {
    if (controller.ptr && values_.size() != controller->parameters.size())
        const_cast<Animator*>(this)->Awake();
    const int i = controller.ptr ? controller->FindParameter(name) : -1;
    if (i < 0 && std::find(reported_.begin(), reported_.end(), name) == reported_.end()) {
        reported_.emplace_back(name);
        log().Error("Animator on \"" + object().Path() + "\": no parameter \"" + std::string(name) + "\"");
    }
    return i;
}

void Animator::SetFloat(std::string_view n, float v) {
    if (int i = Param(n, true); i >= 0) values_[size_t(i)] = v;
}
void Animator::SetInteger(std::string_view n, int v) {
    // Kept as a float, which holds whole numbers exactly up to 16777216.
    if (int i = Param(n, true); i >= 0) values_[size_t(i)] = float(v);
}
void Animator::SetBool(std::string_view n, bool v) {
    if (int i = Param(n, true); i >= 0) values_[size_t(i)] = v ? 1.0f : 0.0f;
}
void Animator::SetTrigger(std::string_view n) {
    // Stays set until Take uses it in a transition or ResetTrigger clears it, so a trigger set
    // during a blend can still act afterwards.
    if (int i = Param(n, true); i >= 0) values_[size_t(i)] = 1;
}
void Animator::ResetTrigger(std::string_view n) {
    if (int i = Param(n, true); i >= 0) values_[size_t(i)] = 0;
}
float Animator::GetFloat(std::string_view n) const {
    const int i = Param(n, false);
    return i >= 0 ? values_[size_t(i)] : 0.0f;
}
int Animator::GetInteger(std::string_view n) const {
    // The conversion cuts toward zero: 2.9 reads as 2 and -2.9 as -2.
    return int(GetFloat(n));
}
bool Animator::GetBool(std::string_view n) const {
    return GetFloat(n) != 0;
}

std::string Animator::CurrentStateName() const {
    // Until a blend completes this is the state being left; NextStateName gives the one being
    // entered.
    return Ready() ? controller->states[size_t(current_)].name : "";
}
std::string Animator::NextStateName() const {
    return Ready() && next_ >= 0 ? controller->states[size_t(next_)].name : "";
}

float Animator::CurrentNormalizedTime() const {
    if (!Ready()) return 0;
    const auto& st = controller->states[size_t(current_)];
    // Not wrapped, so it counts passes: 3 s into a 2 s clip gives 1.5. A state without a clip, or
    // with one of zero length, reports 0.
    return st.clip && st.clip->length > 0 ? time_ / st.clip->length : 0;
}

// Cuts straight to the state and drops any blend. Asking for the current state restarts it from
// time 0. Parameters and set triggers are left as they are.
void Animator::Play(std::string_view state) {
    if (!controller.ptr) return;
    const int s = controller->FindState(state);
    if (s < 0) {
        log().Error("Animator on \"" + object().Path() + "\": no state \"" + std::string(state) + "\"");
        return;
    }
    current_ = s;
    next_ = -1;
    time_ = 0;
    currentFromStart_ = true;
}

// True when the exit time, if there is one, has been reached and all conditions hold. It changes
// nothing; triggers are cleared in Take, so a transition that fails on a later condition does not
// use them up.
bool Animator::Holds(const AnimatorController::Transition& t) const {
    using M = AnimatorController::Mode;
    // Measured on the source state, even during a blend. With exit time 0.9 and a 2 s clip it
    // passes from 1.8 s on, and stays passed in later loops.
    if (t.exitTime >= 0 && CurrentNormalizedTime() < t.exitTime) return false;
    for (const auto& c : t.conditions) {
        const float v = values_[size_t(c.parameter)];
        bool ok = false;
        switch (c.mode) {
        // If and IfNot ignore the threshold and test only for zero, which suits flags and
        // triggers.
        case M::If:
            ok = v != 0;
            break;
        case M::IfNot:
            ok = v == 0;
            break;
        case M::Greater:
            ok = v > c.threshold;
            break;
        case M::Less:
            ok = v < c.threshold;
            break;
        // An exact comparison, dependable for whole numbers but not for a computed fraction.
        case M::Equals:
            ok = v == c.threshold;
            break;
        case M::NotEqual:
            ok = v != c.threshold;
            break;
        }
        if (!ok) return false;
    }
    return true;
}

void Animator::Take(const AnimatorController::Transition& t) {
    // Only triggers are used up; a flag or number stays and can make the transition hold again.
    for (const auto& c : t.conditions)
        if (controller->parameters[size_t(c.parameter)].type == AnimatorController::ParamType::Trigger)
            values_[size_t(c.parameter)] = 0;
    if (t.duration <= 0) {
        current_ = t.to;
        next_ = -1;
        time_ = 0;
        currentFromStart_ = true;
        return;
    }
    if (next_ >= 0) { // interrupted: the blend target becomes the source
        current_ = next_;
        // The target's time and start flag move along with it, so its clip continues where it was
        // and its start events are neither lost nor repeated. The old source drops out, since only
        // two states can blend.
        time_ = nextTime_;
        currentFromStart_ = nextFromStart_;
    }
    next_ = t.to;
    nextTime_ = 0;
    nextFromStart_ = true;
    // The new blend starts at 0, and the same Advance then steps it, so the target already has
    // some weight in the first frame.
    progress_ = 0;
    duration_ = t.duration;
}

// Moves one state's time and adds the events it passed to due. Advance calls it for the source and
// for the blend target, each with its own time and start flag, and sends the events only after the
// pose is written.
void Animator::Step(int state, float& time, float dt, std::vector<AnimEvent>& due, bool& fromStart) {
    const auto& st = controller->states[size_t(state)];
    const float before = time;
    // Component and state speed multiply: 2 and 0.5 with a dt of 0.1 move the time by 0.1. The
    // time is not wrapped here, as the normalized time and the event search need the running
    // value.
    time += dt * speed * st.speed;
    if (!st.clip) return;
    const WrapMode mode = st.loop ? WrapMode::Loop : WrapMode::ClampForever;
    float lo = std::min(before, time), hi = std::max(before, time);
    // A state that doesn't loop has no events beyond its ends. With length 2, a step from 1.9 to
    // 2.1 searches 1.9 to 2, and the next step finds nothing new. A looping state keeps the full
    // range, because every loop is another pass.
    if (!st.loop) {
        lo = std::clamp(lo, 0.0f, st.clip->length);
        hi = std::clamp(hi, 0.0f, st.clip->length);
    }
    if (hi > lo || fromStart)
        st.clip->ForEventsBetween(lo, hi, fromStart, mode, [&](const AnimEvent& e) { due.push_back(e); });
    if (hi > lo || dt > 0) fromStart = false;
}

void Animator::Advance(float dt) {
    if (controller.ptr && (current_ < 0 || values_.size() != controller->parameters.size())) Awake();
    if (!Ready()) return;
    const AnimatorController& c = *controller.ptr;
    // Any-state transitions first (they may cut into a blend), then the source state's own.
    bool taken = false;
    // The first match in list order wins. Unless a transition allows itself as target, states
    // already playing or being entered are passed over; otherwise a condition that stays true
    // would restart the blend every frame.
    for (const auto& t : c.transitions)
        if (t.from < 0 && (t.canTransitionToSelf || (t.to != current_ && t.to != next_)) && Holds(t)) {
            Take(t);
            taken = true;
            break;
        }
    // The source state's own transitions wait until a running blend is over.
    if (!taken && next_ < 0)
        for (const auto& t : c.transitions)
            if (t.from == current_ && (t.canTransitionToSelf || t.to != current_) && Holds(t)) {
                Take(t);
                break;
            }

    std::vector<AnimEvent> due;
    Step(current_, time_, dt, due, currentFromStart_);
    if (next_ >= 0) {
        Step(next_, nextTime_, dt, due, nextFromStart_);
        // Uses plain dt, so the blend lasts duration_ seconds at any playback speed. With a
        // duration of 0.25 and a dt of 0.1, progress goes 0.4, 0.8, 1.
        progress_ = duration_ > 0 ? std::min(1.0f, progress_ + dt / duration_) : 1.0f;
    }
    auto sample = [&](int s, float time, float w, animdetail::TrackTargets& targets) {
        const auto& st = c.states[size_t(s)];
        if (!st.clip) return;
        animdetail::SampleClip(*st.clip,
                               st.clip->WrapTime(time, st.loop ? WrapMode::Loop : WrapMode::ClampForever), w,
                               targets, object(), *this, blend_);
    };
    if (next_ >= 0) {
        // The two weights add up to 1: at progress 0.4 the source counts 0.6 and the target 0.4.
        sample(current_, time_, 1 - progress_, currentTargets_);
        sample(next_, nextTime_, progress_, nextTargets_);
    } else {
        sample(current_, time_, 1, currentTargets_);
    }
    blend_.Apply();
    // The target takes over only after the frame with its full weight was written. It does so
    // before the events go out, so a handler sees the new state, and a Play call in a handler is
    // not overwritten.
    if (next_ >= 0 && progress_ >= 1) {
        current_ = next_;
        time_ = nextTime_;
        currentFromStart_ = nextFromStart_;
        // Swapped so that the resolved objects stay with the clip they belong to.
        std::swap(currentTargets_, nextTargets_);
        next_ = -1;
    }
    for (const AnimEvent& e : due) {
        // A handler may destroy or deactivate this object, and the events left over are then
        // dropped.
        if (IsDestroyed() || !object().ActiveInHierarchy()) break;
        world().Send(object(), e.function, e.arg, Delivery::ToObject, Receiver::Required);
    }
}

} // namespace nf
