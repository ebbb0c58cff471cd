/*
 * Enters the flow components in the type registry by calling their static RegisterType functions
 * one after another. TypeWriterEffect shows what such a call does: it adds the class to the shared
 * TypeRegistry under a name string, together with its fields and the handlers that can be called
 * by name. Nothing is passed from one call to the next. A component added to this group needs its
 * include and its own call here.
 */
#include "game/RegisterGame.h"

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

// Each type's fields and handlers are in its own .cpp.
void RegisterFlowTypes() {
    MenuManager::RegisterType();
    MainManager::RegisterType();
    MissionUnlocking::RegisterType();
    LevelManager::RegisterType();
    GameManager::RegisterType();
    TimeCountDown::RegisterType();
    FadeRestartLevel::RegisterType();
    ScoreManager::RegisterType();
    MissionPointerCapture::RegisterType();
    MissionPause::RegisterType();
    TypeWriterEffect::RegisterType();
    ShowTexture::RegisterType();
    MissionButtonStatus::RegisterType();
    ResetConfirm::RegisterType();
    OptionsMenu::RegisterType();
    TouchLayoutEditor::RegisterType();
    CampaignTotals::RegisterType();
    MissionObjective::RegisterType();
}

} // namespace nf
