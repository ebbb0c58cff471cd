#include "game/flow/SceneLoading.h"

#include "engine/app/SceneManager.h"
#include "engine/core/math.h"
#include "engine/scene/SceneObject.h"
#include "engine/scene/World.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/UiImage.h"

#include <cmath>

namespace nf {

float LoadBarFill(float progress) {
    if (!std::isfinite(progress)) return 0;
    return Clamp01(progress / 0.9f);
}

Routine LoadSceneWithScreen(World& world, int index, Ref<SceneObject> screen, Ref<UiImage> bar) {
    auto* scenes = world.service<SceneManager>();
    if (!scenes) co_return;
    auto load = scenes->LoadSceneAsync(index);
    if (SceneObject* s = screen.get()) s->SetActive(true);
    while (!load->isDone()) {
        if (UiImage* b = bar.get()) b->fillAmount = LoadBarFill(load->progress());
        co_await NextFrame();
    }
    // Still here: the load was refused or could not parse, and the old scene stays. A later
    // request that replaced this one shows the screen itself.
    if (load->failed() && !scenes->LoadPending())
        if (SceneObject* s = screen.get()) s->SetActive(false);
}

} // namespace nf
