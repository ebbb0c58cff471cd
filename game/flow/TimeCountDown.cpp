/*
 * Start launches a routine that writes the time to both texts, waits a second and counts up. The
 * position is kept in currCountdownValue, so a change to that field moves the clock.
 */
#include "game/flow/TimeCountDown.h"

#include "engine/scene/TypeRegistry.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/UiText.h"
#include "game/conventions/Conventions.h"

#include <cstdio>
#include <limits>

namespace nf {

void TimeCountDown::RegisterType() {
    TypeRegistry::Get()
        .Add<TimeCountDown>("TimeCountDown")
        .Field("currCountdownValue", &TimeCountDown::currCountdownValue)
        .Field("timerText", &TimeCountDown::timerText)
        .Field("MissionTimetext", &TimeCountDown::MissionTimetext)
        .Handler<&TimeCountDown::StartCountdown>(event::StartCountdown);
}

void TimeCountDown::Start() {
    StartRoutine(StartCountdown());
}

// 75 gives 01 : 15 and 6000 gives 100 : 00, since the width of two is a minimum.
std::string TimeCountDown::ClockText(int seconds) {
    char buf[32];
    std::snprintf(buf, sizeof buf, "%02d : %02d", seconds / 60, seconds % 60);
    return buf;
}

Routine TimeCountDown::StartCountdown() {
    // A negative start stops the clock for good; so does running past the largest count.
    while (currCountdownValue >= 0) {
        const std::string text = ClockText(currCountdownValue);
        if (UiText* t = timerText.get()) t->text = text;
        if (UiText* t = MissionTimetext.get()) t->text = text;
        co_await Wait(1.0);
        // Tested before the increment, as overflowing a signed int is undefined; the last time
        // stays on show.
        if (currCountdownValue == std::numeric_limits<int>::max()) co_return;
        ++currCountdownValue;
    }
}

} // namespace nf
