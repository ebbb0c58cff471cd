#include "game/enemies/ZombieFeedback.h"

#include "engine/scene/SceneObject.h"
#include "engine/scene/TypeRegistry.h"
#include "engine/scene/World.h"
#include "game/conventions/Conventions.h"
#include "game/enemies/ZombiesAi.h"
#include "game/flow/ScoreManager.h"

namespace nf {

void ZombieFeedback::RegisterType() {
    TypeRegistry::Get()
        .Add<ZombieFeedback>("ZombieFeedback")
        .Field("killScore", &ZombieFeedback::killScore)
        .State("counted", &ZombieFeedback::counted)
        .Handler<&ZombieFeedback::ApplyDamage>(msg::ApplyDamage.str());
}

void ZombieFeedback::Start() {
    zombie_ = MakeRef(GetComponent<ZombiesAi>());
}

ScoreManager* ZombieFeedback::Score() {
    if (!score_)
        if (SceneObject* o = world().Find("ScoreManager")) score_ = MakeRef(o->GetComponent<ScoreManager>());
    return score_.get();
}

void ZombieFeedback::ApplyDamage(float) {
    const ZombiesAi* z = zombie_.get();
    if (z && z->hitPoints <= 0) return; // already down: its colliders are off, only blasts get here
    // Started here, so the flash ends early only if this zombie is removed within its delay.
    if (ScoreManager* s = Score()) StartRoutine(s->DrawCrosshair());
}

// After the frame's shots and blasts, so a kill in this frame counts in this frame.
void ZombieFeedback::LateUpdate() {
    const ZombiesAi* z = zombie_.get();
    if (counted || !z || z->hitPoints > 0) return;
    counted = true;
    if (ScoreManager* s = Score()) s->addScore(killScore);
}

} // namespace nf
