#pragma once
// The campaign's end screen: when it shows, its labels get the totals of the whole campaign from
// the settings store: missions finished, the sum of their best times, the coins banked.

#include "engine/scene/Component.h"
#include "engine/scene/Ref.h"

namespace nf {

class UiText;

class CampaignTotals : public Component {
public:
    static void RegisterType();

    Ref<UiText> missionsText; // "3 / 3": missions with a best time, of those in the list
    Ref<UiText> timeText;     // sum of the best times, as the mission clock shows time
    Ref<UiText> coinsText;    // the stored coin total

    void OnEnable() override;
};

} // namespace nf
