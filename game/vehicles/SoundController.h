#pragma once
// The vehicle's engine sound: pitch follows engine speed, loudness follows the throttle, and only
// while `playerIn` is set (a scene setting; nothing in the game changes it). The skid source is
// made beside it and stays silent.

#include "engine/scene/Component.h"
#include "engine/scene/Field.h"
#include "engine/scene/Ref.h"

namespace nf {

class AudioSource;
struct AudioClip;
class Drivetrain;

class SoundController : public Component {
public:
    static void RegisterType();

    Asset<AudioClip> engine;       // the engine loop
    Asset<AudioClip> skid;         // the skid loop; silent
    bool playerIn = false;         // the engine sounds only while set
    Ref<SceneObject> go;           // kept for the scenes; nothing reads it
    bool emit = false;             // kept for the scenes; nothing reads it
    Ref<AudioSource> engineSource; // made at start
    Ref<AudioSource> skidSource;   // made at start
    Ref<Drivetrain> drivetrain;    // found on this object at start

    AudioSource* CreateAudioSource(const Asset<AudioClip>& clip);

    void Start() override;
    void Update() override;
};

} // namespace nf
