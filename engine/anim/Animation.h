#pragma once
// The clip player: named clips, each with its own speed, wrap mode, time and weight.
// Sampled once per frame in the AfterRoutines hook (after timed routines and delayed calls,
// before LateUpdate); events fire after the frame's pose is written.

#include "engine/anim/AnimSampling.h"
#include "engine/anim/AnimationClip.h"
#include "engine/scene/Component.h"
#include "engine/scene/Field.h"
#include "engine/scene/World.h"

#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace nf {

struct AnimationState {
    std::string name;
    std::shared_ptr<AnimationClip> clip;
    float speed = 1;
    float time = 0; // play time in seconds; wrapped onto the clip when sampled
    WrapMode wrapMode = WrapMode::Default;
    float weight = 0;
    bool enabled = false; // playing
    float length() const { return clip ? clip->length : 0; }
    float normalizedTime() const { return length() > 0 ? time / length() : 0; }

    // Fading and event bookkeeping.
    float targetWeight = 0;
    float fadeSpeed = 0; // weight per second; 0 jumps
    bool stopWhenFaded = false;
    bool fromStart = true; // events at the very start time fire on the next advance
    animdetail::TrackTargets targets;
};

class Animation : public Component {
public:
    static void RegisterType();

    Asset<AnimationClip> clip;               // the default clip
    std::vector<Asset<AnimationClip>> clips; // every clip, by its name
    WrapMode wrapMode = WrapMode::Default;   // for clips whose own mode applies otherwise
    bool playAutomatically = true;

    void AddClip(std::shared_ptr<AnimationClip> c, std::string name);
    void RemoveClip(std::string_view name);
    AnimationState* State(std::string_view name);
    AnimationState* operator[](std::string_view name) { return State(name); }
    int ClipCount() const { return int(states_.size()); }

    bool Play(); // the default clip
    bool Play(std::string_view name, bool stopOthers = true);
    void CrossFade(std::string_view name, float fadeLength = 0.3f, bool stopOthers = true);
    void Rewind();
    void Rewind(std::string_view name);
    void Stop();
    void Stop(std::string_view name);
    bool IsPlaying(std::string_view name) const;
    bool isPlaying() const;
    void Sample(); // writes the pose of the current times now, without advancing

    // One frame: times, fades, pose, then events (the service calls it).
    void Advance(float dt);

    void Awake() override;
    void Start() override;
    void OnEnable() override;
    void OnDisable() override;

private:
    void EnsureStates();
    AnimationState* Need(std::string_view name);
    void StopState(AnimationState& s);
    WrapMode ModeOf(const AnimationState& s) const;
    std::vector<std::unique_ptr<AnimationState>> states_;
    animdetail::PoseBlend blend_;
    bool statesBuilt_ = false;
};

class Animator;

// Drives every clip player and controller of a world once per frame.
class AnimationService : public WorldService {
public:
    explicit AnimationService(World& w) : world_(w) {}
    int Order() const override { return 10; } // after path agents moved their objects
    void AfterRoutines() override;
    void Add(Animation* a) { players_.push_back(a); }
    void Remove(Animation* a);
    void Add(Animator* a) { controllers_.push_back(a); }
    void Remove(Animator* a);

private:
    World& world_;
    std::vector<Animation*> players_;
    std::vector<Animator*> controllers_;
};

} // namespace nf
