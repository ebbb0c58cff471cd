#pragma once
// Ends play with a fade: a sound, a wait, a full-screen fade, then the main menu.

#include "engine/scene/Component.h"
#include "engine/scene/Field.h"

namespace nf {

struct AudioClip;
class Texture;

class FadeRestartLevel : public Component {
public:
    static void RegisterType();

    Asset<Texture> fadeTexture; // stretched over the screen, alpha = fade progress
    bool fadeIn = false;        // the fade has begun
    float tempTime = 0;         // fade progress 0..1
    float time = 0;             // seconds spent fading
    Asset<AudioClip> die;       // played once at the object when it starts

    void Start() override;
    void Update() override;
    void OnGUI() override;

private:
    Routine BeginFade();
    float secBeforeFade = 3; // s of game time before the fade
    float fadeTime = 5;      // s the fade lasts
};

} // namespace nf
