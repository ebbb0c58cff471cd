/*
 * Start launches a routine that plays the sound, waits and raises fadeIn. From then on Update
 * advances the fade and asks for the main menu at its end, while OnGUI draws the texture with the
 * progress as its alpha.
 */
#include "game/flow/FadeRestartLevel.h"

#include "engine/app/SceneManager.h"
#include "engine/audio/AudioSource.h"
#include "engine/render/Texture.h"
#include "engine/scene/SceneObject.h"
#include "engine/scene/TypeRegistry.h"
#include "engine/scene/World.h"
#include "engine/ui/Gui.h"
#include "game/conventions/Conventions.h"

namespace nf {

void FadeRestartLevel::RegisterType() {
    TypeRegistry::Get()
        .Add<FadeRestartLevel>("FadeRestartLevel")
        .Field("fadeTexture", &FadeRestartLevel::fadeTexture)
        .Field("fadeIn", &FadeRestartLevel::fadeIn)
        .Field("tempTime", &FadeRestartLevel::tempTime)
        .Field("time", &FadeRestartLevel::time)
        .Field("die", &FadeRestartLevel::die);
}

void FadeRestartLevel::Start() {
    StartRoutine(BeginFade());
}

Routine FadeRestartLevel::BeginFade() {
    if (die) AudioSource::PlayClipAtPoint(world(), die, object().Position());
    // Until this wait is over fadeIn holds back both Update and OnGUI.
    co_await Wait(secBeforeFade);
    fadeIn = true;
}

void FadeRestartLevel::Update() {
    if (!fadeIn) return;
    if (time < fadeTime) time += world().time().deltaTime;
    // The last step can overshoot: 5.01 of 5 s still gives 1, and 2.5 s gives 0.5.
    tempTime = Clamp01(time / fadeTime);
    if (tempTime >= 1)
        if (auto* scenes = world().service<SceneManager>()) scenes->LoadScene(scene::MainMenu);
}

void FadeRestartLevel::OnGUI() {
    if (!fadeIn) return;
    Gui& gui = Gui::Of(world());
    const Color oldColor = gui.color;
    gui.color = {1, 1, 1, tempTime};
    const Screen& s = world().screen();
    gui.DrawTexture({0, 0, float(s.width), float(s.height)}, fadeTexture);
    // The colour belongs to the shared Gui, so what is drawn later would otherwise be faded too.
    gui.color = oldColor;
}

} // namespace nf
