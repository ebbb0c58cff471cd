#pragma once
// A medic pack: the player walking into its trigger volume gets `hitPoints` of health, a
// sound plays where the pack was, and the pack goes.

#include "engine/scene/Component.h"
#include "engine/scene/Field.h"

namespace nf {

struct AudioClip;

class Medic : public Component {
public:
    static void RegisterType();

    float hitPoints = 50;   // health given
    Asset<AudioClip> sound; // played at the pack's place when taken

    void OnTriggerEnter(Collider& other) override;

private:
    bool taken_ = false; // removal waits for the frame's end; a second touch gets nothing
};

} // namespace nf
