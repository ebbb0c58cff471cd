#include "game/player/BreathAnim.h"

#include "engine/anim/Animation.h"
#include "engine/app/InputService.h"
#include "engine/scene/TypeRegistry.h"
#include "game/conventions/Conventions.h"

namespace nf {

void BreathAnim::RegisterType() {
    TypeRegistry::Get()
        .Add<BreathAnim>("BreathAnim")
        .Field("anim", &BreathAnim::anim)
        .Field("breathAnim", &BreathAnim::breathAnim)
        .Field("idleAnim", &BreathAnim::idleAnim);
}

void BreathAnim::Update() {
    Animation* a = anim.get();
    if (!a) return;
    // The button held, not the weapon's aim toggle: letting go breathes again.
    if (world().GetOrAddService<InputService>().input().GetButton(button::Fire2))
        a->CrossFade(idleAnim);
    else
        a->Play(breathAnim);
}

} // namespace nf
