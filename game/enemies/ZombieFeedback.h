#pragma once
// The player's answer to hitting a zombie: a hit flashes the score display's marker with its
// sound, and a kill, whatever dealt it, adds to the score so that rank and score move.
// Sits on the zombie's root beside ZombiesAi, where shots and explosions send "ApplyDamage".

#include "engine/scene/Component.h"
#include "engine/scene/Ref.h"

namespace nf {

class ScoreManager;
class ZombiesAi;

class ZombieFeedback : public Component {
public:
    static void RegisterType();

    int killScore = 50;   // points added once when the zombie dies
    bool counted = false; // state: the kill has been scored

    void Start() override;
    void LateUpdate() override;
    // A hit on any of the zombie's colliders; the amount does not matter here.
    void ApplyDamage(float damage);

private:
    ScoreManager* Score();
    Ref<ScoreManager> score_;
    Ref<ZombiesAi> zombie_;
};

} // namespace nf
