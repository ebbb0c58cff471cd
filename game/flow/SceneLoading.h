#pragma once
// The asynchronous load with a loading screen that both menu managers run.

#include "engine/scene/Ref.h"
#include "engine/scene/Routine.h"

namespace nf {

class SceneObject;
class UiImage;
class World;

// The bar fill for a reported load progress: the loader stops at 0.9 until the new scene is
// ready, so 0.9 reads as full.
float LoadBarFill(float progress);

// Starts loading scene `index`, shows `screen` and fills `bar` frame by frame (not in game time,
// so it also runs at time scale 0). Ends with the old scene when the new one takes over. A load
// that is refused (no such scene) hides the screen again, so the menu stays usable.
Routine LoadSceneWithScreen(World& world, int index, Ref<SceneObject> screen, Ref<UiImage> bar);

} // namespace nf
