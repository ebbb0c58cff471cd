#pragma once
// An impact sound for a physical object, louder the faster it moves when it collides.

#include "engine/scene/Component.h"
#include "engine/scene/Ref.h"

namespace nf {

class AudioSource;
class Rigidbody;

class HitSounds : public Component {
public:
    static void RegisterType();

    float vel = 1;            // units/s of `rb` at the last collision
    Ref<AudioSource> aSource; // the impact sound
    Ref<Rigidbody> rb;        // the body whose speed counts

    void FixedUpdate() override;
    void OnCollisionEnter(const Collision& collision) override;

private:
    // The body's speed going into the physics step: by the touch's callback the solver has
    // already stopped or bounced it.
    float speedBeforeStep_ = 0;
};

} // namespace nf
