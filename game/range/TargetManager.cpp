/*
 * Runs the shooting range as a cycle of phases kept in state: idle, ready, running, results, then
 * idle again. Action starts a run, Ready waits out the countdown and raises the first target,
 * Update uses up the timer, and TrainingEnds holds the results before free practice returns.
 * ResetTargets hands the targets their mode and base hit points at both changes of mode. Points
 * come in through SetScore, and OnGUI draws from the same counters and timer, picking its texts by
 * phase.
 */
#include "game/range/TargetManager.h"

#include "engine/audio/AudioSource.h"
#include "engine/core/Random.h"
#include "engine/core/Time.h"
#include "engine/scene/TypeRegistry.h"
#include "engine/scene/World.h"
#include "engine/ui/Gui.h"
#include "game/conventions/Conventions.h"
#include "game/range/Target.h"

#include <cmath>
#include <cstdlib>
#include <limits>

namespace nf {

void TargetManager::RegisterType() {
    TypeRegistry::Get()
        .Add<TargetManager>("TargetManager")
        .Field("allTargets", &TargetManager::allTargets)
        .Field("hitpoints", &TargetManager::hitpoints)
        .Field("timer", &TargetManager::timer)
        .Field("duration", &TargetManager::duration)
        .Field("trainingScore", &TargetManager::trainingScore)
        .Field("kills", &TargetManager::kills)
        .Field("headshots", &TargetManager::headshots)
        .State("state", &TargetManager::state)
        .Field("aSource", &TargetManager::aSource)
        .Field("countdownSound", &TargetManager::countdownSound)
        .Field("mySkin", &TargetManager::mySkin)
        .Handler<&TargetManager::Action>(msg::Action.str());
}

namespace {
constexpr float kCountdownVolume = 0.5f;
constexpr double kReadySeconds = 6;
constexpr double kResultsSeconds = 10;
constexpr const char* kTimeLeft = "<color=#88FF6AFF>TIME LEFT  </color>";
constexpr const char* kScore = "<color=#88FF6AFF>SCORE :  </color>";
constexpr const char* kKills = "<color=#88FF6AFF>KILLS :  </color>";
constexpr const char* kHeadshots = "<color=#88FF6AFF>HEADSHOTS :  </color>";

// At least two digits, a minus sign in front of a negative value.
std::string TwoDigits(int v) {
    // Widened before abs, because the lowest int has no positive counterpart in int. 7 gives "07",
    // -7 gives "-07" and 123 stays "123".
    const std::string digits = std::to_string(std::abs(static_cast<long long>(v)));
    return (v < 0 ? "-" : "") + (digits.size() < 2 ? "0" + digits : digits);
}
} // namespace

void TargetManager::Start() {
    state = kIdle;
    ResetTargets(false);
}

// Mode and base hit points are written before the turn starts, so the target's routine finds the
// new values. Empty references are skipped. A run begins with the targets lowered, free practice
// with them raised.
void TargetManager::ResetTargets(bool training) {
    for (const Ref<Target>& ref : allTargets) {
        Target* t = ref.get();
        if (!t) continue;
        t->baseHitPoints = hitpoints;
        t->trainingMode = training;
        StartRoutine(training ? t->TargetDown() : t->TargetUp());
    }
}

// The phase test keeps a second run from starting during the countdown, the run or the results,
// where it would reset the counters and start a second countdown.
void TargetManager::Action() {
    if (state == kIdle) StartTraining();
}

void TargetManager::StartTraining() {
    ResetTargets(true);
    // Filled before the countdown, so the ready phase already shows the full time: a duration of
    // 30 reads "00:30" until the running phase begins.
    timer = duration;
    trainingScore = 0;
    kills = 0;
    headshots = 0;
    state = kReady;
    StartRoutine(Ready());
}

Routine TargetManager::Ready() {
    if (AudioSource* a = aSource.get()) a->PlayOneShot(countdownSound, kCountdownVolume);
    co_await Wait(kReadySeconds);
    // The phase changes before the first target rises, since targets read it. From here Update
    // takes time off the timer.
    state = kRunning;
    NextTarget();
}

void TargetManager::NextTarget() {
    if (allTargets.empty()) return; // a scene without targets has nothing to raise
    // The index is drawn afresh with no memory of the last one, so the same target may come up
    // twice in a row.
    const int i = random().Range(0, int(allTargets.size()));
    if (Target* t = allTargets[size_t(i)].get()) StartRoutine(t->TargetUp());
}

// Makes no phase test of its own: the caller decides whether a hit belongs to a run. One call
// counts as one kill, whatever the points.
void TargetManager::SetScore(int s, bool hs) {
    trainingScore += s;
    ++kills;
    if (hs) ++headshots;
}

void TargetManager::Update() {
    if (state != kRunning) return;
    // The last step may pass zero: 0.01 s left and a frame of 0.02 s gives -0.01, which ends the
    // run in that frame.
    timer -= time().deltaTime;
    if (timer <= 0) StartRoutine(TrainingEnds());
}

Routine TargetManager::TrainingEnds() {
    state = kResults; // at once, so the routine starts only in the frame the time ran out
    co_await Wait(kResultsSeconds);
    // Idle again, the range accepts Action, and the targets leave training mode as they are
    // raised.
    state = kIdle;
    ResetTargets(false);
}

// 83.456 s becomes 8345 hundredths: 8345 / 6000 is 1 minute and the remaining 2345 / 100 is 23
// seconds, so "01:23". NaN fails all three tests and leaves 0, shown as "00:00".
std::string TargetManager::FormatSeconds(float elapsed) {
    // Whole hundredths, truncated; a value past the int range shows as the range's end.
    const float scaled = elapsed * 100;
    int t = 0;
    // As a float the int maximum rounds up to 2^31, so the test needs >= to stop that value too;
    // converting it to int would be undefined.
    if (scaled >= float(std::numeric_limits<int>::max()))
        t = std::numeric_limits<int>::max();
    else if (scaled <= float(std::numeric_limits<int>::min()))
        t = std::numeric_limits<int>::min();
    else if (std::isfinite(scaled))
        t = int(scaled);
    return TwoDigits(t / 6000) + ":" + TwoDigits((t % 6000) / 100);
}

void TargetManager::OnGUI() {
    if (state == kIdle) return;
    Gui& gui = Gui::Of(world());
    // The drawing state is shared by the whole pass: draw opaque, and put it back afterwards.
    const GuiSkin* oldSkin = &gui.skin();
    const Color oldColor = gui.color;
    gui.color = {1, 1, 1, 1};
    gui.SetSkin(mySkin.get());
    // A copy, so turning rich text on for the colour tags leaves the skin's own style as it was.
    // Without a custom style the skin's label style serves.
    GuiStyle style = !gui.skin().customStyles.empty() ? gui.skin().customStyles[0] : gui.skin().label;
    style.richText = true;
    const int w = world().screen().width, h = world().screen().height;
    if (state == kReady || state == kRunning) {
        gui.Label({float(w / 2 - 60), float(h - 50), 100, 60}, kTimeLeft + FormatSeconds(timer), style);
    } else if (state == kResults) {
        // The three result rows lie 30 units apart above the middle: on a screen 720 high they
        // start at 210, 240 and 270.
        gui.Label({float(w / 2 - 45), float(h / 2 - 150), 100, 60}, kScore + std::to_string(trainingScore),
                  style);
        gui.Label({float(w / 2 - 45), float(h / 2 - 120), 100, 60}, kKills + std::to_string(kills), style);
        gui.Label({float(w / 2 - 45), float(h / 2 - 90), 100, 60}, kHeadshots + std::to_string(headshots),
                  style);
    }
    gui.SetSkin(oldSkin);
    gui.color = oldColor;
}

} // namespace nf
