#pragma once
// Engine-private: weighted sampling of clips onto objects, shared by the clip player and
// the controller.

#include "engine/anim/AnimationClip.h"
#include "engine/scene/Ref.h"

#include <vector>

namespace nf {
class SceneObject;
class Component;

namespace animdetail {

// The objects a clip's tracks drive, below one animated object, resolved once.
struct TrackTargets {
    const AnimationClip* clip = nullptr;
    std::vector<Ref<SceneObject>> objects;
    std::vector<bool> reported;
    void Resolve(const AnimationClip& c, SceneObject& root, Component& owner);
};

class PoseBlend {
public:
    void Add(SceneObject& o, AnimProperty p, Vec3 value, float weight);
    void Apply(); // writes every channel and empties the blend
private:
    struct Channel {
        SceneObject* object;
        AnimProperty property;
        Vec3 sum{0};
        Quat rot{0, 0, 0, 0};
        float weight = 0;
    };
    std::vector<Channel> channels_;
};

void SampleClip(const AnimationClip& clip, float clipTime, float weight, TrackTargets& targets,
                SceneObject& root, Component& owner, PoseBlend& blend);

} // namespace animdetail
} // namespace nf
