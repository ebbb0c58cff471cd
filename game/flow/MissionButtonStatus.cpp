/*
 * Adds a status line, and for locked missions a padlock, to the buttons that MissionUnlocking
 * holds. Start takes the lock state from each button's interactable flag, so it has to run after
 * the locks are set. ShowStatus then picks the text and builds the child objects on the button,
 * reusing those it finds by name.
 */
#include "game/flow/MissionButtonStatus.h"

#include "engine/app/SettingsService.h"
#include "engine/scene/SceneObject.h"
#include "engine/scene/TypeRegistry.h"
#include "engine/scene/World.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/UiButton.h"
#include "engine/ui/UiImage.h"
#include "engine/ui/UiRect.h"
#include "engine/ui/UiText.h"
#include "game/conventions/Conventions.h"
#include "game/flow/MissionUnlocking.h"
#include "game/flow/TimeCountDown.h"

namespace nf {

void MissionButtonStatus::RegisterType() {
    TypeRegistry::Get()
        .Add<MissionButtonStatus>("MissionButtonStatus")
        .Field("lockSprite", &MissionButtonStatus::lockSprite)
        .Field("fontSize", &MissionButtonStatus::fontSize);
}

std::string MissionButtonStatus::LockedText(int mission) {
    return "Finish mission " + std::to_string(mission) + " first";
}

std::string MissionButtonStatus::BestText(int seconds) {
    return "BEST " + TimeCountDown::ClockText(seconds);
}

// After MissionUnlocking's own start (it is listed first on the object), which sets the locks.
void MissionButtonStatus::Start() {
    const MissionUnlocking* unlocking = GetComponent<MissionUnlocking>();
    if (!unlocking) return;
    // A button that the scene itself left non-interactable counts as locked too, since the flag is
    // the only thing asked. The list position doubles as the mission number.
    for (size_t i = 0; i < unlocking->lockMission.size(); ++i)
        if (UiButton* b = unlocking->lockMission[i].get()) ShowStatus(b->object(), int(i), !b->interactable);
}

void MissionButtonStatus::ShowStatus(SceneObject& button, int mission, bool locked) {
    auto* s = world().service<SettingsService>();
    const std::string best = key::BestTime(mission);
    std::string text;
    if (locked)
        text = LockedText(mission); // mission i opens once mission i - 1, shown as "mission i", is done
    else if (s && s->HasKey(best))
        text = BestText(s->GetInt(best));
    // An open mission without a stored best time has no text, so its button keeps its title where
    // it was and gets no new children.
    if (text.empty()) return;

    // The title moves up to make room for the status line below it.
    if (SceneObject* label = button.FindChild("Label"))
        if (UiRect* r = label->GetComponent<UiRect>()) r->anchorMax.y = 0.66f;
    SceneObject* line = button.FindChild("Status");
    // Looked up by name first, so a second call rewrites the existing line instead of stacking
    // another one on it.
    if (!line) {
        line = &world().CreateObject("Status", &button);
        UiRect& r = line->AddComponent<UiRect>();
        r.anchorMin = {0, 0.58f};
        r.anchorMax = {1, 1};
        r.size = {0, 0};
        UiText& t = line->AddComponent<UiText>();
        t.fontSize = fontSize;
        t.alignment = TextAnchor::MiddleCenter;
    }
    // Outside the creation block, so a line that was already there gets the current text and
    // colour as well.
    if (UiText* t = line->GetComponent<UiText>()) {
        t->text = text;
        t->color = locked ? Color{0.95f, 0.75f, 0.45f, 1} : Color{0.53f, 1, 0.42f, 1};
    }
    if (!locked || lockSprite.empty() || button.FindChild("Lock")) return;
    SceneObject& lock = world().CreateObject("Lock", &button);
    UiRect& r = lock.AddComponent<UiRect>();
    // Anchors and pivot share the middle of the left edge, which puts the picture's left side 22
    // units into the button.
    r.anchorMin = r.anchorMax = {0, 0.5f};
    r.pivot = {0, 0.5f};
    r.position = {22, 0};
    r.size = {44, 44};
    UiImage& img = lock.AddComponent<UiImage>();
    img.sprite = lockSprite;
    img.color = {0.95f, 0.75f, 0.45f, 1};
}

} // namespace nf
