#pragma once
// The explosion of an explosion template: when it starts it damages, shakes and pushes
// everything within its radius in one go, plays one of its sounds at random and removes its
// object after `explosionTimeout`.

#include "engine/scene/Component.h"
#include "engine/scene/Field.h"
#include "engine/scene/Ref.h"

#include <vector>

namespace nf {

class AudioSource;
struct AudioClip;

class Explosion2 : public Component {
public:
    static void RegisterType();

    float explosionRadius = 5;                     // units, of damage and push
    float explosionPower = 10;                     // push force on rigid bodies
    float explosionDamage = 100;                   // at the centre, falling to 0 at the radius
    float explosionTimeout = 2;                    // s until the object goes
    std::vector<Asset<AudioClip>> explosionSounds; // one is played; may be empty
    Ref<AudioSource> aSource;

    void Start() override;

private:
    void PlaySounds();
};

} // namespace nf
