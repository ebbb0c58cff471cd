#pragma once
// The animation controller: a state machine over clips, driven by named number, flag and
// trigger parameters. Controller JSON:
//
//   { "parameters": [ { "name": "walk", "type": "bool" }, { "name": "Death", "type": "trigger" },
//                     { "name": "MoveSpeed", "type": "float", "default": 0 } ],
//     "defaultState": "Idle",
//     "states": [ { "name": "Idle", "clip": "anim/zombie_idle.json", "speed": 1, "loop": true } ],
//     "transitions": [ { "from": "Idle", "to": "Walk", "duration": 0.2,
//                        "conditions": [ { "parameter": "walk", "mode": "if" } ] },
//                      { "from": "any", "to": "Death", "duration": 0.1,
//                        "conditions": [ { "parameter": "Death", "mode": "if" } ] } ] }
//
// Condition modes: if / ifNot (flags and triggers), greater / less (numbers, against
// "threshold"). A transition may add "exitTime" (normalised time of the source state it
// waits for). Transitions are checked once per frame, any-state ones first; the triggers a
// transition reads are used up when it is taken. Clip events fire as on the clip player.

#include "engine/anim/AnimSampling.h"
#include "engine/anim/AnimationClip.h"
#include "engine/scene/Component.h"
#include "engine/scene/Field.h"

#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace nf {

struct AnimatorController {
    enum class ParamType { Float, Int, Bool, Trigger };
    struct Parameter {
        std::string name;
        ParamType type = ParamType::Float;
        float value = 0; // the default
    };
    enum class Mode { If, IfNot, Greater, Less, Equals, NotEqual };
    struct Condition {
        int parameter = 0;
        Mode mode = Mode::If;
        float threshold = 0;
    };
    struct State {
        std::string name;
        std::shared_ptr<AnimationClip> clip; // may be empty: an empty state holds the pose
        float speed = 1;
        bool loop = true;
    };
    struct Transition {
        int from = -1; // -1: any state
        int to = 0;
        float duration = 0.25f;
        float exitTime = -1; // < 0: none
        bool canTransitionToSelf = false;
        std::vector<Condition> conditions;
    };
    std::vector<Parameter> parameters;
    std::vector<State> states;
    std::vector<Transition> transitions;
    int defaultState = 0;

    int FindParameter(std::string_view name) const;
    int FindState(std::string_view name) const;
};

// Parses controller JSON; clips load through the asset cache. False with a reason.
bool ParseAnimatorController(std::string_view json, AnimatorController& out, std::string& error);
std::shared_ptr<AnimatorController> LoadAnimatorControllerFile(const std::string& file, std::string& error);

class Animator : public Component {
public:
    static void RegisterType();

    Asset<AnimatorController> controller;
    float speed = 1;

    void SetFloat(std::string_view name, float v);
    void SetInteger(std::string_view name, int v);
    void SetBool(std::string_view name, bool v);
    void SetTrigger(std::string_view name);
    void ResetTrigger(std::string_view name);
    float GetFloat(std::string_view name) const;
    int GetInteger(std::string_view name) const;
    bool GetBool(std::string_view name) const; // also reads a trigger's pending state

    std::string CurrentStateName() const;
    std::string NextStateName() const; // empty outside a transition
    bool IsInTransition() const { return next_ >= 0; }
    float CurrentNormalizedTime() const;
    float TransitionProgress() const { return next_ >= 0 ? progress_ : 0; }
    void Play(std::string_view state); // jumps at once

    void Advance(float dt); // the service calls it once per frame

    void Awake() override;
    void OnEnable() override;
    void OnDisable() override;

private:
    bool Ready() const;
    int Param(std::string_view name, bool forWrite) const;
    bool Holds(const AnimatorController::Transition& t) const;
    void Take(const AnimatorController::Transition& t);
    void Step(int state, float& time, float dt, std::vector<AnimEvent>& due, bool& fromStart);

    std::vector<float> values_;
    int current_ = -1, next_ = -1;
    float time_ = 0, nextTime_ = 0, progress_ = 0, duration_ = 0;
    bool currentFromStart_ = true, nextFromStart_ = true;
    animdetail::TrackTargets currentTargets_, nextTargets_;
    animdetail::PoseBlend blend_;
    mutable std::vector<std::string> reported_;
};

} // namespace nf
