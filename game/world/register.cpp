/*
 * Makes the world components known to the type registry by calling each one's own registration in
 * turn. It has to run before any scene that uses these types is loaded, since content refers to
 * components, fields and message handlers by name. A new component needs both its header included
 * above and a call below; if the call is left out, the code still compiles, but the registry does
 * not learn the type from here.
 */
#include "game/RegisterGame.h"

#include "game/world/Activate.h"
#include "game/world/Billboard.h"
#include "game/world/CausticsProjector.h"
#include "game/world/DamageonTriggerEnter.h"
#include "game/world/DestroyAfter.h"
#include "game/world/Destroyer.h"
#include "game/world/Detach.h"
#include "game/world/DetachChildrenAndDestroy.h"
#include "game/world/DropSound.h"
#include "game/world/Explosion.h"
#include "game/world/Explosion2.h"
#include "game/world/FadeAway.h"
#include "game/world/FadeLight.h"
#include "game/world/Gate.h"
#include "game/world/HitSounds.h"
#include "game/world/LandMineDamage.h"
#include "game/world/Medic.h"
#include "game/world/MovePlatforms.h"
#include "game/world/PlatformActivate.h"
#include "game/world/PlatformParent.h"
#include "game/world/TimedObjectDestructor.h"

namespace nf {

// Each type's fields and handlers are in its own .cpp.
void RegisterWorldTypes() {
    LandMineDamage::RegisterType();
    Explosion2::RegisterType();
    Explosion::RegisterType();
    TimedObjectDestructor::RegisterType();
    DestroyAfter::RegisterType();
    FadeAway::RegisterType();
    DetachChildrenAndDestroy::RegisterType();
    Detach::RegisterType();
    DamageonTriggerEnter::RegisterType();
    Gate::RegisterType();
    PlatformActivate::RegisterType();
    Activate::RegisterType();
    MovePlatforms::RegisterType();
    PlatformParent::RegisterType();
    Medic::RegisterType();
    HitSounds::RegisterType();
    DropSound::RegisterType();
    FadeLight::RegisterType();
    Billboard::RegisterType();
    Destroyer::RegisterType();
    CausticsProjector::RegisterType();
}

} // namespace nf
