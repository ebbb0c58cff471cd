#pragma once
// A pop-up target: a figure on a hinge that turns up into view or down out of it, with hit
// points that its hit boxes (ObjectDamage) take away. Shot down, it scores in the scene's score,
// and during a training run with the range's manager.

#include "engine/core/math.h"
#include "engine/scene/Component.h"
#include "engine/scene/Ref.h"

namespace nf {

class ScoreManager;
class TargetManager;

class Target : public Component {
public:
    static void RegisterType();

    float hitPoints = 100;            // restored only when a rise has finished
    float baseHitPoints = 100;        // restored after each rise; the range manager sets it
    Quat targetrotation = kIdentity;  // the pivot's goal, down or up; set by each raise or lowering
    bool showTarget = false;          // up or rising: accepts hits
    Ref<SceneObject> pivot;           // the hinge that turns
    Ref<ScoreManager> scoreManager;   // takes the points, flashes the hit marker
    Ref<TargetManager> targetManager; // read for its phase; counts kills during a run
    float resetTime = 5;              // s a shot-down target stays down in free practice
    bool trainingMode = false;        // set by the manager from a run's start to the end of its results

    // Pivot rotations: down is no turn, up a turn of -90 degrees about the pivot's own vertical.
    static Quat Down();
    static Quat Up();
    // Equal within about 0.16 degrees; q and -q are the same rotation.
    static bool SameRotation(Quat a, Quat b);

    void FinalDamage(float damage, bool head);
    Routine TargetUp();
    Routine TargetDown();
    Routine ResetTarget();

private:
    Routine TurnPivot();
    float smooth = 10; // share of the remaining turn closed per second (times frame time); fixed
};

} // namespace nf
