#include "game/RegisterGame.h"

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
        .Handler<&MenuManager::LoadScene>("LoadScene")
        .Handler<&MenuManager::LoadAysc>("LoadAysc")
        .Handler<&MenuManager::Pause>("Pause")
        .Handler<&MenuManager::Exit>("Exit")
        .Handler<&MenuManager::rateus>("rateus")
        .Handler<&MenuManager::test>("test");
    r.Add<MainManager>("MainManager")
        .Field("loadScreen", &MainManager::loadScreen)
        .Field("loadBar", &MainManager::loadBar)
        .Handler<&MainManager::LevelSelection>("LevelSelection")
        .Handler<&MainManager::LoadAysc>("LoadAysc");
    r.Add<MissionUnlocking>("MissionUnlocking")
        .Field("lockMission", &MissionUnlocking::lockMission)
        .Field("LevelReached", &MissionUnlocking::LevelReached)
        .Handler<&MissionUnlocking::Reset>("Reset");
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
        .Handler<&GameManager::unlocknxt>("unlocknxt")
        .Handler<&GameManager::NextMission>("NextMission")
        .Handler<&GameManager::checking>("checking");
    r.Add<TimeCountDown>("TimeCountDown")
        .Field("currCountdownValue", &TimeCountDown::currCountdownValue)
        .Field("timerText", &TimeCountDown::timerText)
        .Field("MissionTimetext", &TimeCountDown::MissionTimetext)
        .Handler<&TimeCountDown::StartCountdown>("StartCountdown");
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
        .Handler<&ScoreManager::addScore>("addScore")
        .Handler<&ScoreManager::DrawCrosshair>("DrawCrosshair")
        .Handler<&ScoreManager::PlayerDead>("PlayerDead");
    r.Add<MissionPointerCapture>("MissionPointerCapture").Field("screens", &MissionPointerCapture::screens);
    r.Add<MissionPause>("MissionPause").Field("menu", &MissionPause::menu);
    r.Add<TypeWriterEffect>("TypeWriterEffect")
        .Field("delay", &TypeWriterEffect::delay)
        .Field("fullText", &TypeWriterEffect::fullText)
        .Field("currentText", &TypeWriterEffect::currentText)
        .Handler<&TypeWriterEffect::wait>("wait")
        .Handler<&TypeWriterEffect::ShowText>("ShowText");
    r.Add<ShowTexture>("ShowTexture")
        .Field("show", &ShowTexture::show)
        .Field("textureToShow", &ShowTexture::textureToShow);
    r.Add<MissionButtonStatus>("MissionButtonStatus")
        .Field("lockSprite", &MissionButtonStatus::lockSprite)
        .Field("fontSize", &MissionButtonStatus::fontSize);
    r.Add<ResetConfirm>("ResetConfirm")
        .Field("panel", &ResetConfirm::panel)
        .Handler<&ResetConfirm::Ask>("Ask")
        .Handler<&ResetConfirm::Cancel>("Cancel")
        .Handler<&ResetConfirm::Confirm>("Confirm");
    r.Add<OptionsMenu>("OptionsMenu")
        .Field("open", &OptionsMenu::open)
        .Field("page", &OptionsMenu::page)
        .Field("guiDepth", &OptionsMenu::guiDepth)
        .Field("rowHeightMm", &OptionsMenu::rowHeightMm)
        .Handler<&OptionsMenu::Open>("Open")
        .Handler<&OptionsMenu::Close>("Close");
    r.Add<TouchLayoutEditor>("TouchLayoutEditor")
        .Field("open", &TouchLayoutEditor::open)
        .Field("guiDepth", &TouchLayoutEditor::guiDepth)
        .Field("step", &TouchLayoutEditor::step)
        // Not "Open": it shares its object with the options screen, whose button sends that.
        .Handler<&TouchLayoutEditor::Open>("OpenTouchLayout")
        .Handler<&TouchLayoutEditor::Close>("CloseTouchLayout");
    r.Add<CampaignTotals>("CampaignTotals")
        .Field("missionsText", &CampaignTotals::missionsText)
        .Field("timeText", &CampaignTotals::timeText)
        .Field("coinsText", &CampaignTotals::coinsText);
    r.Add<MissionObjective>("MissionObjective")
        .Field("objectives", &MissionObjective::objectives)
        .Field("fallback", &MissionObjective::fallback)
        .Field("objectiveText", &MissionObjective::objectiveText)
        .Field("zombiesText", &MissionObjective::zombiesText)
        .Field("total", &MissionObjective::total);
}

} // namespace nf
