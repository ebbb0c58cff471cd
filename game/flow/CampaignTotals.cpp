/*
 * Fills the labels afresh each time the component is enabled, by walking the level manager's
 * mission list and reading each mission's best time from the settings store.
 */
#include "game/flow/CampaignTotals.h"

#include "engine/app/SettingsService.h"
#include "engine/scene/TypeRegistry.h"
#include "engine/scene/World.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/UiText.h"
#include "game/conventions/Conventions.h"
#include "game/flow/LevelManager.h"
#include "game/flow/TimeCountDown.h"

#include <string>

namespace nf {

void CampaignTotals::RegisterType() {
    TypeRegistry::Get()
        .Add<CampaignTotals>("CampaignTotals")
        .Field("missionsText", &CampaignTotals::missionsText)
        .Field("timeText", &CampaignTotals::timeText)
        .Field("coinsText", &CampaignTotals::coinsText);
}

void CampaignTotals::OnEnable() {
    auto* s = world().service<SettingsService>();
    const LevelManager* levels = world().FindObjectOfType<LevelManager>();
    // Without the store or the list the labels keep the text they had.
    if (!s || !levels) return;
    const int missions = int(levels->missions.size());
    int finished = 0;
    long long seconds = 0;
    for (int m = 0; m < missions; ++m) {
        // A stored time is what marks a mission as finished: with times of 80 and 95 in a list of
        // three, the labels show "2 / 3" and the clock text for 175 seconds.
        if (!s->HasKey(key::BestTime(m))) continue;
        ++finished;
        seconds += s->GetInt(key::BestTime(m));
    }
    if (UiText* t = missionsText.get()) t->text = std::to_string(finished) + " / " + std::to_string(missions);
    // The wide sum is capped at 1073741824 so that it fits an int.
    if (UiText* t = timeText.get())
        t->text = TimeCountDown::ClockText(int(std::min<long long>(seconds, 1 << 30)));
    if (UiText* t = coinsText.get()) t->text = std::to_string(s->GetInt(key::TotalCoins));
}

} // namespace nf
