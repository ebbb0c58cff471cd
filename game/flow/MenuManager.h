#pragma once
// General menu operations that UI buttons call in any scene: pause, loading a scene behind the
// loading screen, the store page, quitting.

#include "engine/scene/Component.h"
#include "engine/scene/Ref.h"

#include <string>

namespace nf {

class UiImage;

class MenuManager : public Component {
public:
    static void RegisterType();

    Ref<SceneObject> loadScreen; // hidden at start, shown while a scene loads
    Ref<UiImage> loadBar;        // fill 0..1 follows the load progress
    Ref<SceneObject> pauseMenu;  // shown = paused (time scale 0)
    std::string storePrefix = "https://store.nightfront.example/app/"; // the identifier follows

    void Start() override;

    void LoadScene(int index);
    Routine LoadAysc(int index);
    void Pause();
    void Exit();
    void rateus();
    void test();
};

} // namespace nf
