#pragma once
// Bends bone chains (a driver's neck and spine, a turret) toward a look target point. The
// engine has no such component, so the player subsystem keeps this small one: each segment
// turns its bones by an even share of the heading and pitch to the target, eased by its
// responsiveness and limited by its angles; listed joints keep part of their rest turn.

#include "engine/core/math.h"
#include "engine/scene/Component.h"
#include "engine/scene/Ref.h"

#include <vector>

namespace nf {

class SceneObject;

// A chain of bones bent toward the target, from firstTransform down to lastTransform.
struct BendingSegment {
    Ref<SceneObject> firstTransform;
    Ref<SceneObject> lastTransform;
    float thresholdAngleDifference = 0; // degrees of target offset ignored before bending
    float bendingMultiplier = 0.6f;     // share of the target offset the chain takes
    float maxAngleDifference = 30;      // degrees the bend may lag the target by
    float maxBendingAngle = 80;         // degrees; the largest bend each way
    float responsiveness = 5;           // per second; how fast the bend follows
    // Run-time values.
    float angleH = 0, angleV = 0;
    Vec3 dirUp{0, 1, 0};
    Vec3 referenceLookDir{0, 0, 1};
    Vec3 referenceUpDir{0, 1, 0};
    int chainLength = 0;
    std::vector<Quat> origRotations;
    std::vector<Quat> written; // what the bend left on each bone last frame
};

// A joint under a chain that should not follow the bend fully: `effect` 0 follows it, 1 keeps
// its rest turn in the world.
struct NonAffectedJoints {
    Ref<SceneObject> joint;
    float effect = 0;
};

class HeadLook : public Component {
public:
    static void RegisterType();

    std::vector<BendingSegment> segments; // chains to bend
    std::vector<NonAffectedJoints> nonAffectedJoints;
    Vec3 headLookVector{0, 0, 1}; // the last bone's local looking axis
    Vec3 headUpVector{0, 1, 0};   // the last bone's local up axis
    Vec3 target{0};               // world point to look at
    float effect = 1;             // 0 leaves the pose alone, 1 bends fully

    void Start() override;
    void LateUpdate() override;

private:
    static std::vector<SceneObject*> Chain(const BendingSegment& s);
    bool ready_ = false;
};

} // namespace nf
