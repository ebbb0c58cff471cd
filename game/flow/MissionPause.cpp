/*
 * Turns the pause button and a loss of focus into a single call of MenuManager::Pause per frame.
 * Update first makes sure that no options screen or layout editor is open, then reads the panel's
 * state to decide whether focus loss counts.
 */
#include "game/flow/MissionPause.h"

#include "engine/app/AppServices.h"
#include "engine/app/InputService.h"
#include "engine/scene/SceneObject.h"
#include "engine/scene/TypeRegistry.h"
#include "engine/scene/World.h"
#include "game/conventions/Conventions.h"
#include "game/flow/GameManager.h"
#include "game/flow/MenuManager.h"
#include "game/flow/OptionsMenu.h"
#include "game/flow/TouchLayoutEditor.h"
#include "game/player/HealthScript.h"

namespace nf {

void MissionPause::RegisterType() {
    TypeRegistry::Get().Add<MissionPause>("MissionPause").Field("menu", &MissionPause::menu);
}

bool EndScreenShown(const World& world) {
    for (const GameManager* g : world.FindObjectsOfType<GameManager>())
        if (const SceneObject* s = g->missionCompleteScreen.get(); s && s->ActiveInHierarchy()) return true;
    for (const HealthScript* h : world.FindObjectsOfType<HealthScript>())
        if (const SceneObject* s = h->gameOver.get(); s && s->ActiveInHierarchy()) return true;
    return false;
}

// Runs at time scale 0 too (per-frame steps go on), so the same button resumes.
void MissionPause::Update() {
    MenuManager* m = menu.get();
    // The found manager is not stored, so an empty reference is looked up again on the next frame.
    if (!m) m = world().FindObjectOfType<MenuManager>();
    if (!m) return;
    // Their own Back and Pause close them first.
    if (OptionsMenu::AnyOpen(world()) || TouchLayoutEditor::AnyOpen(world())) return;
    const SceneObject* panel = m->pauseMenu.get();
    const bool paused = panel && panel->activeSelf();
    const Input& in = world().GetOrAddService<InputService>().input();
    const AppServices* app = world().service<AppServices>();
    // Pause is a toggle, so focus loss counts only while the panel is hidden; with the panel open
    // it would resume the mission.
    if (in.GetButtonDown(button::Pause) || (!paused && app && app->FocusLost())) m->Pause();
}

} // namespace nf
