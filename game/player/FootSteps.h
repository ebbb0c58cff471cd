#pragma once
// The player's footsteps and landing sounds. Every contact of the character mover sets the
// surface (the touched object's tag) and may start a step: the gait comes from the body's
// speed, and a step lets its sound play out for the gait's step length before the next may
// start. Silent while prone or swimming, off the ground, and against walls. Light loose
// bodies walked into get a shove.

#include "engine/audio/AudioClip.h"
#include "engine/scene/Component.h"
#include "engine/scene/Field.h"
#include "engine/scene/Ref.h"
#include "engine/scene/Routine.h"

#include <string>
#include <vector>

namespace nf {

class AudioSource;
class CharacterController;
class FPSController;

class FootSteps : public Component {
public:
    static void RegisterType();

    using Clips = std::vector<Asset<AudioClip>>;

    Clips concrete; // also untagged ground
    Clips grass;
    Clips wood;
    Clips dirt;
    Clips metal;
    float audioStepLengthCrouch = 0.75f; // s between crouch steps
    float audioStepLengthWalk = 0.45f;   // s between walk steps
    float audioStepLengthRun = 0.25f;    // s between run steps
    float minWalkSpeed = 5;              // units/s; faster is a walk
    float maxWalkSpeed = 9;              // units/s; faster is a run
    float audioVolumeCrouch = 0.1f;
    float audioVolumeWalk = 0.2f;
    float audioVolumeRun = 0.3f;
    bool step = true;                 // a new step may start; false while one plays out
    Ref<AudioSource> soundsGO;        // plays every step and landing
    Ref<CharacterController> cc;      // the body: its speed and grounded flag
    Ref<FPSController> fpscontroller; // its state silences the steps while prone
    std::string curMat;               // tag of the object touched last

    void OnEnable() override;
    void OnControllerColliderHit(const ControllerColliderHit& hit) override;

    // The landing sound: two clips of the last touched surface, a short gap apart.
    Routine JumpLand();

private:
    friend struct FootStepsSurfaces;

    Routine CrouchOnConcrete();
    Routine WalkOnConcrete();
    Routine RunOnConcrete();
    Routine CrouchOnGrass();
    Routine WalkOnGrass();
    Routine RunOnGrass();
    Routine CrouchOnWood();
    Routine WalkOnWood();
    Routine RunOnWood();
    Routine CrouchOnDirt();
    Routine WalkOnDirt();
    Routine RunOnDirt();
    Routine CrouchOnMetal();
    Routine WalkOnMetal();
    Routine RunOnMetal();

    // What every step routine does with its surface's clips, its gait's volume and wait.
    Routine Step(const Clips* clips, float volume, float wait);
    void PlayRandom(const Clips& clips, float volume);
};

} // namespace nf
