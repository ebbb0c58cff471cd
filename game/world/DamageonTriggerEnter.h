#pragma once
// Ramming: on a moving body's trigger volume. Whatever enters it faster than 1 unit/s makes a
// crash sound that grows with the speed; an enemy or a metal object also takes speed x 3000.

#include "engine/scene/Component.h"
#include "engine/scene/Ref.h"

namespace nf {

class AudioSource;
class Rigidbody;

class DamageonTriggerEnter : public Component {
public:
    static void RegisterType();

    float vel = 1;            // units/s of `rb` at the last entry
    Ref<AudioSource> aSource; // the crash sound
    Ref<Rigidbody> rb;        // the moving body whose speed counts

    static constexpr float kMinSpeed = 1; // units/s; at or below, nothing happens
    static constexpr float kDamagePerSpeed = 3000;
    static constexpr float kVolumePerSpeed = 1.0f / 40;

    void OnTriggerEnter(Collider& other) override;
};

} // namespace nf
