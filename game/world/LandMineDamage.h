#pragma once
// A land mine: goes off at once when an enemy or the player enters its trigger volume, and
// 0.2 s after "ApplyDamage" (a shot, another explosion). Going off creates the explosion in
// the mine's place and removes the mine; it happens once.

#include "engine/scene/Component.h"
#include "engine/scene/Field.h"
#include "engine/scene/Routine.h"

namespace nf {

class Template;

class LandMineDamage : public Component {
public:
    static void RegisterType();

    Asset<Template> explosion; // created where the mine goes off
    bool activated = false;    // gone off; never again

    void OnTriggerEnter(Collider& other) override;
    // "ApplyDamage": the amount does not matter, so the handler takes none.
    Routine ApplyDamage();

private:
    void Explosion();
};

} // namespace nf
