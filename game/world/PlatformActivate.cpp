/*
 * A use picks sound and clip by the current state, flips the state, and holds inTransition through
 * the wait; a shot starts the same routine, so both share one lock.
 */
#include "game/world/PlatformActivate.h"

#include "engine/anim/Animation.h"
#include "engine/audio/AudioSource.h"
#include "engine/scene/TypeRegistry.h"
#include "game/conventions/Conventions.h"

namespace nf {

void PlatformActivate::RegisterType() {
    TypeRegistry::Get()
        .Add<PlatformActivate>("PlatformActivate")
        .Field("gateAnims", &PlatformActivate::gateAnims)
        .Field("aSource", &PlatformActivate::aSource)
        .Field("sounds", &PlatformActivate::sounds)
        .Field("anims", &PlatformActivate::anims)
        .Field("waitTime", &PlatformActivate::waitTime)
        .Field("state", &PlatformActivate::state)
        .Field("inTransition", &PlatformActivate::inTransition)
        .Handler<&PlatformActivate::Action>(msg::Action.str())
        .Handler<&PlatformActivate::ApplyDamage>(msg::ApplyDamage.str());
}

Routine PlatformActivate::Action() {
    if (inTransition) co_return;
    inTransition = true;
    // A negative state becomes a huge index here, so the size checks below turn it away too.
    const size_t s = size_t(state);
    if (AudioSource* src = aSource.get(); src && s < sounds.size()) {
        src->clip = sounds[s];
        src->Play();
    }
    if (Animation* a = gateAnims.get(); a && s < anims.size()) a->CrossFade(anims[s]);
    // Flipped even when no sound or clip was found, so the next use takes the other entry.
    state = 1 - state;
    co_await Wait(waitTime);
    inTransition = false;
}

void PlatformActivate::ApplyDamage() {
    StartRoutine(Action());
}

} // namespace nf
