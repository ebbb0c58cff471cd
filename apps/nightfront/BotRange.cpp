/*
 * Plays a scene that holds a TargetManager, one input frame per call, led by that manager's state.
 * Feed first ends the previous frame's presses, then picks an aim point, turns part of the way
 * toward it and presses Use, Reload or Fire on even frames. The aim point is the manager's own
 * object until started_ is set, and a damage box on the raised target after that. Feed returns
 * true whenever a range is present, which keeps Bot::Feed from running its mission behaviour on
 * the same input.
 */
#include "apps/nightfront/BotRange.h"
#include "apps/nightfront/BotAim.h"

#include "engine/app/Application.h"
#include "engine/core/math.h"
#include "engine/physics/Collider.h"
#include "engine/scene/SceneObject.h"
#include "engine/scene/World.h"
#include "game/conventions/Conventions.h"
#include "game/player/USE.h"
#include "game/range/ObjectDamage.h"
#include "game/range/Target.h"
#include "game/range/TargetManager.h"
#include "game/weapons/WeaponScriptNEW.h"

#include <algorithm>
#include <cmath>

namespace nf {

namespace {
constexpr float kHeadRange = 22; // units; nearer targets are shot at the head

// Begins at `of` itself and climbs the parents, so a collider on the range object or on something
// above it counts.
bool IsSelfOrAncestor(const SceneObject* o, const SceneObject& of) {
    for (const SceneObject* p = &of; p; p = p->Parent())
        if (p == o) return true;
    return false;
}

TargetManager* FindRange(World& world) {
    return world.FindObjectOfType<TargetManager>();
}
} // namespace

bool RangeBot::Active() const {
    return FindRange(app_.world()) != nullptr;
}

bool RangeBot::RunShown() const {
    const TargetManager* range = FindRange(app_.world());
    return range && started_ && range->state == TargetManager::kResults;
}

bool RangeBot::Feed(Input& in, int frame) {
    World& world = app_.world();
    TargetManager* range = FindRange(world);
    if (!range) return false;
    in.SetAxis(axis_name::MouseX, 0);
    in.SetAxis(axis_name::MouseY, 0);
    in.SetAxis(axis_name::Vertical, 0);
    // The releases stand ahead of the returns below, so a press still ends when the run does.
    if (useHeld_) {
        in.SetButton(button::Use, false);
        useHeld_ = false;
    }
    if (fireHeld_) { // one press per two frames: semi-automatic weapons need the release
        in.SetButton(button::Fire, false);
        fireHeld_ = false;
    }
    in.SetButton(button::Reload, false);
    // Set by the manager leaving idle, not by the press, and never cleared: idle seen after this
    // means the run is over and the bot stands still.
    if (range->state != TargetManager::kIdle && !started_ && frame > 1) started_ = true;
    SceneObject* eye = world.FindWithTag(tag::MainCamera);
    if (!eye || RunShown() || (started_ && range->state == TargetManager::kIdle)) return true;

    // What to look at: the start object before the run, then the target that is up.
    Vec3 aimAt{};
    float tolerance = 2; // degrees off the aim point that still hit
    if (!started_) {
        aimAt = range->object().Position();
    } else {
        const Target* up = nullptr;
        // The last raised target in the list wins, and hitPoints of exactly 0 still counts as
        // standing.
        for (const auto& ref : range->allTargets)
            if (const Target* t = ref.get(); t && t->showTarget && t->hitPoints >= 0) up = t;
        if (!up) return true; // counting down, or the next one is on its way
        const float distance = Length(up->object().Position() - eye->Position());
        const bool wantHead = distance < kHeadRange;
        const ObjectDamage* box = nullptr;
        for (const ObjectDamage* d : up->object().GetComponentsInChildren<ObjectDamage>())
            if (d->multiplier > 0 && d->head == wantHead) box = d;
        if (!box) return true;
        aimAt = box->object().Position();
        // Half the box's size as seen from here.
        const float half = wantHead ? 0.12f : 0.22f;
        // The allowed error shrinks with distance: a head at 10 units gives about 0.69 degrees, a
        // body at 30 units about 0.42.
        tolerance = std::atan2(half, distance) * 57.29578f;
    }

    const Vec3 to = aimAt - eye->Position();
    const float flat = std::sqrt(to.x * to.x + to.z * to.z);
    const float wantYaw = std::atan2(to.x, to.z) * 57.29578f;
    const float wantPitch = std::atan2(to.y, std::max(flat, 1e-3f)) * 57.29578f;
    const Vec3 f = eye->Forward();
    const float yaw = std::atan2(f.x, f.z) * 57.29578f;
    const float pitch = std::atan2(f.y, std::sqrt(f.x * f.x + f.z * f.z)) * 57.29578f;
    // Wrapped to turn the short way: from 170 to -170 the raw -340 becomes 20. Pitch stays within
    // -90..90 and needs no wrap.
    const float yawErr = WrapDegrees(wantYaw - yaw);
    const float pitchErr = wantPitch - pitch;
    in.SetAxis(axis_name::MouseX, std::clamp(0.5f * yawErr / kDegPerAxisUnit, -3.0f, 3.0f));
    in.SetAxis(axis_name::MouseY, std::clamp(0.5f * pitchErr / kDegPerAxisUnit, -3.0f, 3.0f));

    if (!started_) {
        // Pressed only once the use ray rests on the start object, as a player would.
        const USE* use = eye->GetComponent<USE>();
        const SceneObject* looked =
            use && use->showGui && use->hit.collider ? &use->hit.collider->object() : nullptr;
        if (looked && IsSelfOrAncestor(looked, range->object()) && frame % 2 == 0) {
            in.SetButton(button::Use, true);
            useHeld_ = true;
        }
        return true;
    }

    const WeaponScriptNEW* weapon = nullptr;
    for (const WeaponScriptNEW* w : world.FindObjectsOfType<WeaponScriptNEW>())
        if (w->selected) weapon = w;
    // Returns during the reload too, so no trigger press is made or counted on an empty magazine.
    if (weapon && weapon->bulletsLeft <= 0) {
        if (!weapon->reloading && frame % 2 == 0) in.SetButton(button::Reload, true);
        return true;
    }
    if (std::abs(yawErr) < tolerance && std::abs(pitchErr) < tolerance && frame % 2 == 0) {
        in.SetButton(button::Fire, true);
        fireHeld_ = true;
        ++shots_;
    }
    return true;
}

} // namespace nf
