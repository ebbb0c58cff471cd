/*
 * Start makes two looping sources that play from the outset at zero volume, and Update shapes the
 * engine sound through pitch and volume alone, without starting or stopping playback.
 */
#include "game/vehicles/SoundController.h"

#include "engine/audio/AudioSource.h"
#include "engine/physics/Drivetrain.h"
#include "engine/scene/SceneObject.h"
#include "engine/scene/TypeRegistry.h"
#include "engine/scene/World.h"
#include "game/conventions/Conventions.h"

namespace nf {

void SoundController::RegisterType() {
    TypeRegistry::Get()
        .Add<SoundController>("SoundController")
        .Field("engine", &SoundController::engine)
        .Field("skid", &SoundController::skid)
        .Field("playerIn", &SoundController::playerIn)
        .Field("go", &SoundController::go)
        .Field("emit", &SoundController::emit)
        .Field("engineSource", &SoundController::engineSource)
        .Field("skidSource", &SoundController::skidSource)
        .Field("drivetrain", &SoundController::drivetrain);
}

AudioSource* SoundController::CreateAudioSource(const Asset<AudioClip>& clip) {
    SceneObject& o = world().CreateObject(std::string(objname::Audio), &object());
    o.SetLocalPosition(Vec3(0));
    o.SetLocalRotation(kIdentity);
    auto& src = o.AddComponent<AudioSource>();
    src.playOnAwake = false;
    src.clip = clip;
    src.spatialBlend = 1;
    src.loop = true;
    // Silent before Play, so nothing is heard until Update raises the volume.
    src.volume = 0;
    src.Play();
    return &src;
}

void SoundController::Start() {
    engineSource = MakeRef(CreateAudioSource(engine));
    skidSource = MakeRef(CreateAudioSource(skid));
    // Without a drivetrain here the engine stays muted, even with playerIn set.
    drivetrain = MakeRef(GetComponent<Drivetrain>());
}

void SoundController::Update() {
    AudioSource* src = engineSource.get();
    if (!src) return;
    const Drivetrain* d = drivetrain.get();
    if (playerIn && d) {
        // A drivetrain without a speed limit would divide by zero: it sounds at idle pitch.
        const float share = d->MaxRPM() > 0 ? d->rpm / d->MaxRPM() : 0.0f;
        // Pitch runs from 0.5 at rest to 1.8 at the limit: 3000 of 6000 rpm gives 0.5 * 1.3 + 0.5
        // = 1.15. Volume likewise goes from 0.4 with no throttle to 1 at full throttle.
        src->pitch = share * 1.3f + 0.5f;
        src->volume = d->throttle * 0.6f + 0.4f;
    } else {
        src->pitch = 0;
        src->volume = 0;
    }
    if (AudioSource* s = skidSource.get()) s->volume = 0;
}

} // namespace nf
