#include "game/weapons/SniperScoperHandler.h"

#include "engine/app/InputService.h"
#include "engine/core/Log.h"
#include "engine/scene/SceneObject.h"
#include "engine/scene/TypeRegistry.h"
#include "engine/scene/World.h"
#include "game/conventions/Conventions.h"

namespace nf {

void SniperScoperHandler::RegisterType() {
    TypeRegistry::Get().Add<SniperScoperHandler>("SniperScoperHandler").Field("ob", &SniperScoperHandler::ob);
}

void SniperScoperHandler::Update() {
    if (!world().GetOrAddService<InputService>().input().GetButtonDown(button::Fire2)) return;
    log().Info("Call");
    for (auto& o : ob)
        if (SceneObject* s = o.get()) s->SetActive(!s->ActiveInHierarchy());
}

} // namespace nf
