/*
 * Runs a mission from start to finish: Update looks for zombies each frame and, when none is left,
 * unlocks the next mission, records the time, shows the complete screen and stops game time.
 * NextMission then loads the following mission or, after the last, shows the campaign's end
 * screen. Progress passes between missions through the settings store.
 */
#include "game/flow/GameManager.h"

#include "engine/app/Advertising.h"
#include "engine/app/SceneManager.h"
#include "engine/app/SettingsService.h"
#include "engine/scene/SceneObject.h"
#include "engine/scene/TypeRegistry.h"
#include "engine/scene/World.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/UiText.h"
#include "game/conventions/Conventions.h"
#include "game/enemies/ZombiesAi.h"
#include "game/flow/LevelManager.h"
#include "game/flow/MenuManager.h"
#include "game/flow/TimeCountDown.h"

#include <string>

namespace nf {

void GameManager::RegisterType() {
    TypeRegistry::Get()
        .Add<GameManager>("GameManager")
        .Field("enemies", &GameManager::enemies)
        .Field("missionCompleteScreen", &GameManager::missionCompleteScreen)
        .Field("ZombieCounter", &GameManager::ZombieCounter)
        .Field("CompleteZombieCounter", &GameManager::CompleteZombieCounter)
        .Field("NextMissionPlayerPrefs", &GameManager::NextMissionPlayerPrefs)
        .Field("campaignEndScreen", &GameManager::campaignEndScreen)
        .Handler<&GameManager::unlocknxt>(event::Unlocknxt)
        .Handler<&GameManager::NextMission>(event::NextMission)
        .Handler<&GameManager::checking>(event::Checking);
}

void GameManager::Start() {
    // The kill counter is per mission, while the coin total in the same store runs on.
    if (auto* s = world().service<SettingsService>()) s->SetInt(key::ZombieCounter, 0);
    FindEnemies();
    if (SceneObject* screen = missionCompleteScreen.get()) screen->SetActive(false);
    // Undoes the 0 that Update leaves behind when a mission is complete.
    world().time().timeScale = 1;
}

void GameManager::Update() {
    checking();
    // A dead zombie stays in the scene until its delayed removal, so the mission completes when
    // the last body goes, not at the last kill.
    FindEnemies();
    if (!enemies.empty()) return;
    // The end screen, once up after the last mission, takes the complete screen's place.
    if (SceneObject* screen = missionCompleteScreen.get(); screen && !campaignEnded_) screen->SetActive(true);
    // Once per mission: repeated every frame the rule would climb one mission a frame
    // whenever the selected mission lies beyond the one reached.
    if (!complete_) {
        unlocknxt();
        const LevelManager* levels = world().FindObjectOfType<LevelManager>();
        // Without a level manager no time is recorded, though the unlock above still works from
        // the stored selection.
        if (levels) RecordTime(levels->currentMission);
    }
    complete_ = true;
    world().time().timeScale = 0;
}

void GameManager::FindEnemies() {
    // Rebuilt from nothing each frame, so removed zombies drop out without any bookkeeping.
    enemies.clear();
    for (ZombiesAi* z : world().FindObjectsOfType<ZombiesAi>())
        enemies.push_back(MakeRef(z));
}

void GameManager::checking() {
    auto* s = world().service<SettingsService>();
    const std::string text = std::to_string(s ? s->GetInt(key::ZombieCounter) : 0);
    if (UiText* t = ZombieCounter.get()) t->text = text;
    if (UiText* t = CompleteZombieCounter.get()) t->text = text;
}

void GameManager::unlocknxt() {
    auto* s = world().service<SettingsService>();
    if (!s) return;
    const LevelManager* levels = world().FindObjectOfType<LevelManager>();
    const int m = levels ? levels->currentMission : s->GetInt(key::SelectedLevel);
    const int r = s->GetInt(key::LevelReached);
    // Only a mission at or beyond the one reached moves it, by one step: with 2 reached, finishing
    // 2 gives 3 and replaying 1 changes nothing.
    if (m >= r) s->SetInt(key::LevelReached, r + 1);
}

void GameManager::RecordTime(int mission) {
    auto* s = world().service<SettingsService>();
    const TimeCountDown* clock = world().FindObjectOfType<TimeCountDown>();
    if (!s || !clock || mission < 0) return;
    const std::string k = key::BestTime(mission);
    // Lower is better: over a stored 90, a clock value of 75 is written and 90 is not. The first
    // finish is written whatever its value.
    if (!s->HasKey(k) || clock->currCountdownValue < s->GetInt(k)) s->SetInt(k, clock->currCountdownValue);
}

void GameManager::NextMission() {
    // A second press would otherwise ask for another ad and move the stored mission on twice.
    if (nextAsked_) return;
    nextAsked_ = true;
    if (auto* ads = world().service<AdvertisingService>()) ads->ShowInterstitial();
    // After the last mission of the list there is none to load: the campaign's end screen
    // shows instead, and the stored mission stays one that exists.
    const LevelManager* levels = world().FindObjectOfType<LevelManager>();
    auto* s = world().service<SettingsService>();
    const int next = (s ? s->GetInt(key::SelectedLevel) : 0) + 1;
    // Missions count from 0: in a list of three, finishing 2 makes next 3, which is past the end.
    if (levels && next >= int(levels->missions.size())) {
        if (SceneObject* screen = missionCompleteScreen.get()) screen->SetActive(false);
        if (SceneObject* end = campaignEndScreen.get()) end->SetActive(true);
        // Update still finds no enemies after this and would switch the complete screen back on
        // without the flag.
        campaignEnded_ = true;
        return;
    }
    // Stored before either load is asked for, so the selection is already the new one when the
    // missions scene starts.
    if (s) s->SetInt(key::SelectedLevel, next);
    if (MenuManager* menu = world().FindObjectOfType<MenuManager>())
        menu->LoadScene(scene::Missions);
    else if (auto* scenes = world().service<SceneManager>())
        scenes->LoadScene(scene::Missions); // no loading screen to show, but the button still works
}

} // namespace nf
