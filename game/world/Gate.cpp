#include "game/world/Gate.h"

#include "engine/anim/Animation.h"
#include "engine/audio/AudioSource.h"
#include "engine/scene/SceneObject.h"
#include "engine/scene/TypeRegistry.h"
#include "game/conventions/Conventions.h"

namespace nf {

void Gate::RegisterType() {
    TypeRegistry::Get()
        .Add<Gate>("Gate")
        .Field("gateAnims", &Gate::gateAnims)
        .Field("aSource", &Gate::aSource)
        .Field("sounds", &Gate::sounds)
        .Field("anims", &Gate::anims)
        .Field("state", &Gate::state)
        .Field("inTransition", &Gate::inTransition)
        .Field("map", &Gate::map)
        .Handler<&Gate::Action>(msg::Action.str());
}

namespace {
constexpr double kBusySeconds = 1.5; // a use blocks the next one for this long
} // namespace

Routine Gate::Action() {
    if (inTransition) co_return;
    inTransition = true;
    if (SceneObject* m = map.get(); m && !m->activeSelf()) m->SetActive(true);
    // A scene with fewer than two sounds or clip names keeps the gate working without them.
    const size_t s = size_t(state);
    if (AudioSource* src = aSource.get(); src && s < sounds.size()) {
        src->clip = sounds[s];
        src->Play();
    }
    if (Animation* a = gateAnims.get(); a && s < anims.size()) a->Play(anims[s]);
    state = 1 - state;
    co_await Wait(kBusySeconds);
    inTransition = false;
}

} // namespace nf
