#include "game/flow/MissionPointerCapture.h"

#include "engine/app/InputService.h"
#include "engine/scene/SceneObject.h"
#include "engine/scene/TypeRegistry.h"
#include "engine/scene/World.h"

namespace nf {

void MissionPointerCapture::RegisterType() {
    TypeRegistry::Get()
        .Add<MissionPointerCapture>("MissionPointerCapture")
        .Field("screens", &MissionPointerCapture::screens);
}

bool MissionPointerCapture::Wanted() const {
    for (const Ref<SceneObject>& s : screens)
        if (const SceneObject* o = s.get(); o && o->ActiveInHierarchy()) return false;
    return true;
}

void MissionPointerCapture::Apply(bool wanted) {
    world().GetOrAddService<InputService>().input().pointerCaptureWanted = wanted;
}

void MissionPointerCapture::OnEnable() {
    Apply(Wanted());
}

// After every Update, so a screen opened or closed this frame counts in the same frame.
void MissionPointerCapture::LateUpdate() {
    Apply(Wanted());
}

// Leaving the mission (a scene load, or the object switched off) gives the pointer back: the
// next scene's menus need it.
void MissionPointerCapture::OnDisable() {
    Apply(false);
}

} // namespace nf
