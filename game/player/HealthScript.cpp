#include "game/player/HealthScript.h"

#include "engine/app/Options.h"
#include "engine/scene/TypeRegistry.h"

#include "engine/audio/AudioSource.h"
#include "engine/core/Random.h"
#include "engine/render/RenderService.h"
#include "engine/scene/SceneObject.h"
#include "engine/scene/World.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Gui.h"
#include "engine/ui/UiImage.h"
#include "engine/ui/UiText.h"
#include "game/conventions/Conventions.h"
#include "game/flow/ScoreManager.h"
#include "game/weapons/WeaponScriptNEW.h"

#include <algorithm>
#include <cstdio>

namespace nf {

void HealthScript::RegisterType() {
    TypeRegistry::Get()
        .Add<HealthScript>("HealthScript")
        .Field("healthText", &HealthScript::healthText)
        .Field("_healthBar", &HealthScript::_healthBar)
        .Field("gameOver", &HealthScript::gameOver)
        .Field("hitPoints", &HealthScript::hitPoints)
        .Field("maxHitPoints", &HealthScript::maxHitPoints)
        .Field("regeneration", &HealthScript::regeneration)
        .Field("regenerationSpeed", &HealthScript::regenerationSpeed)
        .Field("aSource", &HealthScript::aSource)
        .Field("painSound", &HealthScript::painSound)
        .Field("fallDamageSound", &HealthScript::fallDamageSound)
        .Field("deadReplacement", &HealthScript::deadReplacement)
        .Field("mySkin", &HealthScript::mySkin)
        .Field("radar", &HealthScript::radar)
        .Field("damageTexture", &HealthScript::damageTexture)
        .State("t", &HealthScript::t)
        .State("alpha", &HealthScript::alpha)
        .State("isDead", &HealthScript::isDead)
        .Field("camShake", &HealthScript::camShake)
        .Handler<&HealthScript::PlayerDamage>(msg::PlayerDamage.str())
        .Handler<&HealthScript::Medic>(msg::Medic.str())
        .Handler<&HealthScript::PlayerFallDamage>(event::PlayerFallDamage)
        .Handler<&HealthScript::Shake>(msg::Shake.str());
}

namespace {
// The health text: up to seven significant digits, no fixed decimals (100, 87.5).
std::string GeneralNumber(float v) {
    char buf[32];
    std::snprintf(buf, sizeof buf, "%.7g", double(v));
    return buf;
}

} // namespace

void HealthScript::Start() {
    if (SceneObject* g = gameOver.get()) g->SetActive(false);
    world().time().timeScale = 1; // a scene loaded after a death plays again
    if (SceneObject* node = camShake.get()) originalPos = node->LocalPosition();
    if (regeneration) hitPoints = float(maxHitPoints);
    alpha = 0;
}

void HealthScript::Update() {
    const float dt = time().deltaTime;
    if (t > 0) {
        t -= dt;
        alpha = t;
    }
    // No upper clamp: the last regeneration frame may end a little above the maximum.
    if (regeneration && hitPoints < float(maxHitPoints)) hitPoints += dt * regenerationSpeed;
}

void HealthScript::PlayerDamage(int damage) {
    if (hitPoints < 0) return; // already dead; exactly 0 still takes the hit
    hitPoints -= float(damage);
    if (AudioSource* src = aSource.get()) src->PlayOneShot(painSound, 1);
    t = 2;
    // Beside the overlay, a short red flash of the picture, stronger for a harder hit. Only where
    // something draws: a service added here could move the list a physics callback walks.
    const float strength = std::clamp(0.12f + float(damage) / 120.0f, 0.12f, 0.4f);
    if (auto* render = world().service<RenderService>())
        render->Flash(Color(0.8f, 0.04f, 0.02f, strength), 0.35f);
    if (hitPoints <= 0) Die();
}

void HealthScript::PlayerFallDamage(float dam) {
    PlayerDamage(RoundToInt(dam));
    if (fallDamageSound)
        if (AudioSource* src = aSource.get()) src->PlayOneShot(fallDamageSound, 1);
}

void HealthScript::Medic(int medic) {
    hitPoints += float(medic);
    if (hitPoints > float(maxHitPoints)) {
        if (SceneObject* sm = world().Find(objname::ScoreManager)) {
            scoreManager = MakeRef(sm->GetComponent<ScoreManager>());
            if (ScoreManager* score = scoreManager.get())
                score->addScore(RoundToInt(hitPoints - float(maxHitPoints)));
        }
        hitPoints = float(maxHitPoints); // capped even when the overflow has nowhere to go
    }
}

void HealthScript::Die() {
    if (SceneObject* g = gameOver.get()) g->SetActive(true);
    world().time().timeScale = 0;
    // The first weapon found stops drawing its crosshair.
    if (auto* weapon = world().FindObjectOfType<WeaponScriptNEW>()) weapon->aiming = true;
}

Routine HealthScript::Shake(float /*unused*/) {
    float u = 1;
    do {
        u -= time().deltaTime;
        // The offset is drawn either way, so the shake option leaves the random stream alone.
        const Vec3 offset = random().InsideUnitSphere() * (u / 50) * 35.0f;
        if (SceneObject* node = camShake.get(); node && OptionsService::Get(world()).shake)
            node->SetLocalPosition(originalPos + offset);
        co_await NextFrame();
    } while (u > 0);
}

void HealthScript::OnGUI() {
    if (UiText* label = healthText.get()) label->text = GeneralNumber(hitPoints);
    if (UiImage* bar = _healthBar.get()) bar->fillAmount = hitPoints / 100; // fixed 100, whatever the maximum
    Gui& gui = Gui::Of(world());
    gui.color = {1, 1, 1, alpha};
    const Screen& s = world().screen();
    gui.DrawTexture({0, 0, float(s.width), float(s.height)}, damageTexture);
}

} // namespace nf
