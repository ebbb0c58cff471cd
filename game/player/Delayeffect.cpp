/*
 * Shifts the object's local position against the look input and eases it there frame by frame.
 * Start has to run first, because it stores the rest position that Update adds the offset to.
 */
#include "game/player/Delayeffect.h"

#include "engine/app/InputService.h"
#include "engine/app/Options.h"
#include "engine/scene/SceneObject.h"
#include "engine/scene/TypeRegistry.h"
#include "game/conventions/Conventions.h"

namespace nf {

void Delayeffect::RegisterType() {
    TypeRegistry::Get()
        .Add<Delayeffect>("Delayeffect")
        .Field("amount", &Delayeffect::amount)
        .Field("maxAmount", &Delayeffect::maxAmount)
        .Field("smooth", &Delayeffect::smooth);
}

void Delayeffect::Start() {
    def = object().LocalPosition();
}

void Delayeffect::Update() {
    const Input& in = world().GetOrAddService<InputService>().input();
    if (in.cursorLock == CursorLock::None) return; // a free pointer is not looking: hold still
    if (!OptionsService::Get(world()).weaponSway) {
        object().SetLocalPosition(def); // a comfort option: the weapon stays at rest
        return;
    }
    // With the default values, an input of 1 gives -0.02, while 2 gives -0.04 and is held at
    // -0.03.
    const float x = Clamp(-in.GetAxis(axis_name::MouseX) * amount, -maxAmount, maxAmount);
    const float y = Clamp(-in.GetAxis(axis_name::MouseY) * amount, -maxAmount, maxAmount);
    const Vec3 target{def.x + x, def.y + y, def.z};
    // At 60 frames per second the default rate closes about 3/60, or 5%, of the remaining gap each
    // frame.
    object().SetLocalPosition(Lerp(object().LocalPosition(), target, time().deltaTime * smooth));
}

} // namespace nf
