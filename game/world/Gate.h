#pragma once
// A gate that opens and closes on use by playing its two clips, one use at a time.

#include "engine/scene/Component.h"
#include "engine/scene/Field.h"
#include "engine/scene/Ref.h"
#include "engine/scene/Routine.h"

#include <string>
#include <vector>

namespace nf {

class Animation;
class AudioSource;
class SceneObject;
struct AudioClip;

class Gate : public Component {
public:
    static void RegisterType();

    Ref<Animation> gateAnims;                                // plays the gate's clips
    Ref<AudioSource> aSource;                                // plays the gate's sounds
    std::vector<Asset<AudioClip>> sounds;                    // 0 opening, 1 closing
    std::vector<std::string> anims{"OpenGate", "CloseGate"}; // 0 opens, 1 closes
    int state = 0;                                           // 0: the next use opens; 1: it closes
    bool inTransition = false;                               // a use is under way; others are dropped
    Ref<SceneObject> map;                                    // switched on by a use when it is off

    // "Action": one use; busy for 1.5 s afterwards.
    Routine Action();
};

} // namespace nf
