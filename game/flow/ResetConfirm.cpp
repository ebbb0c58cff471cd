/*
 * Holds the erase of all progress behind a second tap: Ask shows the panel, Cancel hides it, and
 * just Confirm touches the store before loading the main menu again. A missing panel, unlocking
 * component or scene service skips its own step alone.
 */
#include "game/flow/ResetConfirm.h"

#include "engine/app/SceneManager.h"
#include "engine/scene/SceneObject.h"
#include "engine/scene/TypeRegistry.h"
#include "engine/scene/World.h"
#include "game/conventions/Conventions.h"
#include "game/flow/MissionUnlocking.h"

namespace nf {

void ResetConfirm::RegisterType() {
    TypeRegistry::Get()
        .Add<ResetConfirm>("ResetConfirm")
        .Field("panel", &ResetConfirm::panel)
        .Handler<&ResetConfirm::Ask>(event::Ask)
        .Handler<&ResetConfirm::Cancel>(event::Cancel)
        .Handler<&ResetConfirm::Confirm>(event::Confirm);
}

void ResetConfirm::Start() {
    if (SceneObject* p = panel.get()) p->SetActive(false);
}

void ResetConfirm::Ask() {
    if (SceneObject* p = panel.get()) p->SetActive(true);
}

void ResetConfirm::Cancel() {
    if (SceneObject* p = panel.get()) p->SetActive(false);
}

void ResetConfirm::Confirm() {
    if (SceneObject* p = panel.get()) p->SetActive(false);
    // Erased before the load, so the menu scene starts from the emptied store.
    if (MissionUnlocking* u = world().FindObjectOfType<MissionUnlocking>()) u->Reset();
    if (auto* scenes = world().service<SceneManager>()) scenes->LoadScene(scene::MainMenu);
}

} // namespace nf
