#pragma once
// The mission clock: whole seconds counting up in game time, shown as "MM : SS".

#include "engine/scene/Component.h"
#include "engine/scene/Ref.h"

#include <string>

namespace nf {

class UiText;

class TimeCountDown : public Component {
public:
    static void RegisterType();

    int currCountdownValue = 0;  // seconds; the scene's value is where the clock starts
    Ref<UiText> timerText;       // clock during play
    Ref<UiText> MissionTimetext; // the same text elsewhere (the complete screen)

    void Start() override;
    Routine StartCountdown();

    // "00 : 00"; minutes are not limited to two digits.
    static std::string ClockText(int seconds);
};

} // namespace nf
