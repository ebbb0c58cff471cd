#pragma once
// A lift raised and lowered on use or when shot, by cross-fading to its two clips; further
// uses are ignored for `waitTime` seconds.

#include "engine/scene/Component.h"
#include "engine/scene/Field.h"
#include "engine/scene/Ref.h"
#include "engine/scene/Routine.h"

#include <string>
#include <vector>

namespace nf {

class Animation;
class AudioSource;
struct AudioClip;

class PlatformActivate : public Component {
public:
    static void RegisterType();

    Ref<Animation> gateAnims;                                     // plays the lift's clips
    Ref<AudioSource> aSource;                                     // plays the lift's sounds
    std::vector<Asset<AudioClip>> sounds;                         // 0 going up, 1 going down
    std::vector<std::string> anims{"PlatformUp", "PlatformDown"}; // 0 raises, 1 lowers
    float waitTime = 4;                                           // seconds a use blocks the next
    int state = 0;                                                // 0: the next use raises
    bool inTransition = false;                                    // a use is under way

    // "Action": one use.
    Routine Action();
    // "ApplyDamage": a shot works the lift as a use does; the damage is dropped.
    void ApplyDamage();
};

} // namespace nf
