#include "game/RegisterGame.h"
#include "game/conventions/Conventions.h"

#include "engine/audio/AudioClip.h"
#include "engine/audio/AudioSource.h"
#include "engine/render/Texture.h"
#include "engine/scene/TypeRegistry.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/GuiStyle.h"
#include "game/enemies/ZombiesAi.h"
#include "game/flow/CampaignTotals.h"
#include "game/flow/FadeRestartLevel.h"
#include "game/flow/GameManager.h"
#include "game/flow/LevelManager.h"
#include "game/flow/MainManager.h"
#include "game/flow/MenuManager.h"
#include "game/flow/MissionButtonStatus.h"
#include "game/flow/MissionObjective.h"
#include "game/flow/MissionPause.h"
#include "game/flow/MissionPointerCapture.h"
#include "game/flow/MissionUnlocking.h"
#include "game/flow/OptionsMenu.h"
#include "game/flow/ResetConfirm.h"
#include "game/flow/ScoreManager.h"
#include "game/flow/ShowTexture.h"
#include "game/flow/TimeCountDown.h"
#include "game/flow/TouchLayoutEditor.h"
#include "game/flow/TypeWriterEffect.h"

namespace nf {

void RegisterFlowTypes() {
    auto& r = TypeRegistry::Get();
    r.Add<MenuManager>("MenuManager")
        .Field("loadScreen", &MenuManager::loadScreen)
        .Field("loadBar", &MenuManager::loadBar)
        .Field("pauseMenu", &MenuManager::pauseMenu)
        .Field("storePrefix", &MenuManager::storePrefix)
        .Handler<&MenuManager::LoadScene>(event::LoadScene)
        .Handler<&MenuManager::LoadAysc>(event::LoadAysc)
        .Handler<&MenuManager::Pause>(event::Pause)
        .Handler<&MenuManager::Exit>(event::Exit)
        .Handler<&MenuManager::rateus>(event::Rateus)
        .Handler<&MenuManager::test>(event::Test);
    r.Add<MainManager>("MainManager")
        .Field("loadScreen", &MainManager::loadScreen)
        .Field("loadBar", &MainManager::loadBar)
        .Handler<&MainManager::LevelSelection>(event::LevelSelection)
        .Handler<&MainManager::LoadAysc>(event::LoadAysc);
    r.Add<MissionUnlocking>("MissionUnlocking")
        .Field("lockMission", &MissionUnlocking::lockMission)
        .Field("LevelReached", &MissionUnlocking::LevelReached)
        .Handler<&MissionUnlocking::Reset>(event::Reset);
    r.Add<LevelManager>("LevelManager")
        .Field("missions", &LevelManager::missions)
        .Field("currentMission", &LevelManager::currentMission);
    r.Add<GameManager>("GameManager")
        .Field("enemies", &GameManager::enemies)
        .Field("missionCompleteScreen", &GameManager::missionCompleteScreen)
        .Field("ZombieCounter", &GameManager::ZombieCounter)
        .Field("CompleteZombieCounter", &GameManager::CompleteZombieCounter)
        .Field("NextMissionPlayerPrefs", &GameManager::NextMissionPlayerPrefs)
        .Field("campaignEndScreen", &GameManager::campaignEndScreen)
        .Handler<&GameManager::unlocknxt>(event::Unlocknxt)
        .Handler<&GameManager::NextMission>(event::NextMission)
        .Handler<&GameManager::checking>(event::Checking);
    r.Add<TimeCountDown>("TimeCountDown")
        .Field("currCountdownValue", &TimeCountDown::currCountdownValue)
        .Field("timerText", &TimeCountDown::timerText)
        .Field("MissionTimetext", &TimeCountDown::MissionTimetext)
        .Handler<&TimeCountDown::StartCountdown>(event::StartCountdown);
    r.Add<FadeRestartLevel>("FadeRestartLevel")
        .Field("fadeTexture", &FadeRestartLevel::fadeTexture)
        .Field("fadeIn", &FadeRestartLevel::fadeIn)
        .Field("tempTime", &FadeRestartLevel::tempTime)
        .Field("time", &FadeRestartLevel::time)
        .Field("die", &FadeRestartLevel::die);
    r.Add<ScoreManager>("ScoreManager")
        .Field("currentScore", &ScoreManager::currentScore)
        .Field("hitCrosshairTexture", &ScoreManager::hitCrosshairTexture)
        .Field("alphaHit", &ScoreManager::alphaHit)
        .Field("hitSound", &ScoreManager::hitSound)
        .Field("mySkin", &ScoreManager::mySkin)
        .Field("pointsToNextRank", &ScoreManager::pointsToNextRank)
        .Field("lvl", &ScoreManager::lvl)
        .Field("levelUpSound", &ScoreManager::levelUpSound)
        .Field("playerDead", &ScoreManager::playerDead)
        .Field("aSource", &ScoreManager::aSource)
        .Handler<&ScoreManager::addScore>(event::AddScore)
        .Handler<&ScoreManager::DrawCrosshair>(event::DrawCrosshair)
        .Handler<&ScoreManager::PlayerDead>(event::PlayerDead);
    r.Add<MissionPointerCapture>("MissionPointerCapture").Field("screens", &MissionPointerCapture::screens);
    r.Add<MissionPause>("MissionPause").Field("menu", &MissionPause::menu);
    r.Add<TypeWriterEffect>("TypeWriterEffect")
        .Field("delay", &TypeWriterEffect::delay)
        .Field("fullText", &TypeWriterEffect::fullText)
        .Field("currentText", &TypeWriterEffect::currentText)
        .Handler<&TypeWriterEffect::wait>(event::Wait)
        .Handler<&TypeWriterEffect::ShowText>(event::ShowText);
    r.Add<ShowTexture>("ShowTexture")
        .Field("show", &ShowTexture::show)
        .Field("textureToShow", &ShowTexture::textureToShow);
    r.Add<MissionButtonStatus>("MissionButtonStatus")
        .Field("lockSprite", &MissionButtonStatus::lockSprite)
        .Field("fontSize", &MissionButtonStatus::fontSize);
    r.Add<ResetConfirm>("ResetConfirm")
        .Field("panel", &ResetConfirm::panel)
        .Handler<&ResetConfirm::Ask>(event::Ask)
        .Handler<&ResetConfirm::Cancel>(event::Cancel)
        .Handler<&ResetConfirm::Confirm>(event::Confirm);
    r.Add<OptionsMenu>("OptionsMenu")
        .Field("open", &OptionsMenu::open)
        .Field("page", &OptionsMenu::page)
        .Field("guiDepth", &OptionsMenu::guiDepth)
        .Field("rowHeightMm", &OptionsMenu::rowHeightMm)
        .Handler<&OptionsMenu::Open>(event::Open)
        .Handler<&OptionsMenu::Close>(event::Close);
    r.Add<TouchLayoutEditor>("TouchLayoutEditor")
        .Field("open", &TouchLayoutEditor::open)
        .Field("guiDepth", &TouchLayoutEditor::guiDepth)
        .Field("step", &TouchLayoutEditor::step)
        .Field("preview", &TouchLayoutEditor::preview)
        // Not "Open": it shares its object with the options screen, whose button sends that.
        .Handler<&TouchLayoutEditor::Open>(event::OpenTouchLayout)
        .Handler<&TouchLayoutEditor::Close>(event::CloseTouchLayout);
    r.Add<CampaignTotals>("CampaignTotals")
        .Field("missionsText", &CampaignTotals::missionsText)
        .Field("timeText", &CampaignTotals::timeText)
        .Field("coinsText", &CampaignTotals::coinsText);
    r.Add<MissionObjective>("MissionObjective")
        .Field("objectives", &MissionObjective::objectives)
        .Field("fallback", &MissionObjective::fallback)
        .Field("objectiveText", &MissionObjective::objectiveText)
        .Field("zombiesText", &MissionObjective::zombiesText)
        .State("total", &MissionObjective::total);
}

} // namespace nf
