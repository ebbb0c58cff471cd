#pragma once
// The main menu's mission choice: stores the mission number and loads the mission scene.

#include "engine/scene/Component.h"
#include "engine/scene/Ref.h"

namespace nf {

class UiImage;

class MainManager : public Component {
public:
    static void RegisterType();

    Ref<SceneObject> loadScreen; // shown while the mission scene loads
    Ref<UiImage> loadBar;        // fill 0..1 follows the load progress

    void LevelSelection(int selectedNo);
    Routine LoadAysc(int index);
};

} // namespace nf
