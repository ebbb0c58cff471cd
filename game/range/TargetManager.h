#pragma once
// The shooting range: free practice with every target up, and on "Action" a timed training run
// (a countdown, then one random target at a time) whose score, kills and headshots show for a
// while afterwards.

#include "engine/scene/Component.h"
#include "engine/scene/Field.h"
#include "engine/scene/Ref.h"

#include <string>
#include <vector>

namespace nf {

struct AudioClip;
class AudioSource;
class Target;
struct GuiSkin;

class TargetManager : public Component {
public:
    static void RegisterType();

    // Values of `state`.
    static constexpr int kIdle = 0, kReady = 1, kRunning = 2, kResults = 3;

    std::vector<Ref<Target>> allTargets; // the range's targets; a run needs at least one
    float hitpoints = 100;               // given to every target whenever the range changes mode
    float timer = 0;                     // s left in the running phase
    float duration = 30;                 // s of the running phase
    int trainingScore = 0;               // points of the current or last run
    int kills = 0;                       // targets shot down in the current or last run
    int headshots = 0;                   // kills whose final hit struck a head hit box
    int state = kIdle;                   // phase; the targets read it
    Ref<AudioSource> aSource;            // plays the countdown
    Asset<AudioClip> countdownSound;     // the ready phase lasts its own 6 s whatever the clip's length
    Asset<GuiSkin> mySkin;               // its first custom style draws every text of the range

    void Start() override;
    void Update() override;
    void OnGUI() override;

    void Action(); // starts a run when Idle; ignored otherwise
    void NextTarget();
    void SetScore(int s, bool hs);

    // "mm:ss" of whole minutes and seconds, each at least two digits.
    static std::string FormatSeconds(float elapsed);

private:
    void StartTraining();
    Routine Ready();
    Routine TrainingEnds();
    void ResetTargets(bool training);
};

} // namespace nf
