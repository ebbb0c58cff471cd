#include "apps/nightfront/Bot.h"
#include "apps/nightfront/BotAim.h"
#include "apps/nightfront/BotMinefield.h"

#include "engine/app/Application.h"
#include "engine/core/math.h"
#include "engine/physics/Collider.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/scene/SceneObject.h"
#include "engine/scene/World.h"
#include "game/conventions/Conventions.h"
#include "game/enemies/ZombiesAi.h"
#include "game/flow/GameManager.h"
#include "game/weapons/WeaponScriptNEW.h"

#include <algorithm>
#include <cmath>

namespace nf {

namespace {
constexpr float kAimTolerance = 4; // degrees off the target at which the bot fires
constexpr float kKeepAway = 5;     // units; backs off inside this
constexpr float kCloseIn = 14;     // units; walks up beyond this

} // namespace

Bot::Bot(Application& app) : app_(app) {
    feeder_ = app_.inputService().AddFeeder([this](Input& in) { Feed(in); });
}

Bot::~Bot() {
    app_.inputService().RemoveFeeder(feeder_);
}

bool Bot::MissionComplete() const {
    if (range_.Active()) return range_.RunShown();
    const GameManager* game = app_.world().FindObjectOfType<GameManager>();
    return game && game->Complete();
}

void Bot::Feed(Input& in) {
    ++frame_;
    if (range_.Feed(in, frame_)) return;
    World& world = app_.world();
    in.SetAxis(axis_name::MouseX, 0);
    in.SetAxis(axis_name::MouseY, 0);
    in.SetAxis(axis_name::Vertical, 0);
    if (fireHeld_) { // one press per two frames: semi-automatic weapons need the release
        in.SetButton(button::Fire, false);
        fireHeld_ = false;
    }
    in.SetButton(button::Reload, false);
    if (vehicle_.Feed(world, in)) return;

    SceneObject* player = world.FindWithTag(tag::Player);
    SceneObject* eye = world.FindWithTag(tag::MainCamera);
    if (!player || !eye || MissionComplete()) return;
    if (mechanisms_.Feed(in, world, *eye)) return;
    if (waterworks_.Feed(in, world, *player, *eye)) return;

    // The nearest zombie still standing.
    const Vec3 from = eye->Position();
    const ZombiesAi* target = nullptr;
    float best = 1e30f;
    for (const ZombiesAi* z : world.FindObjectsOfType<ZombiesAi>()) {
        if (z->hitPoints <= 0 || !z->enabled()) continue; // dead, or a group not yet on its way
        const float d = Length(z->object().Position() - from);
        if (d < best) {
            best = d;
            target = z;
        }
    }
    if (!target) return;

    Vec3 aimAt = target->object().Position() + Vec3(0, 1.2f, 0); // the chest
    BarrelBeside(world, target->object().Position(), aimAt);
    const Vec3 to = aimAt - from;
    const float flat = std::sqrt(to.x * to.x + to.z * to.z);
    const float wantYaw = std::atan2(to.x, to.z) * 57.29578f;
    const float wantPitch = std::atan2(to.y, std::max(flat, 1e-3f)) * 57.29578f;
    const Vec3 f = eye->Forward();
    const float yaw = std::atan2(f.x, f.z) * 57.29578f;
    const float pitch = std::atan2(f.y, std::sqrt(f.x * f.x + f.z * f.z)) * 57.29578f;
    const float yawErr = WrapDegrees(wantYaw - yaw);
    const float pitchErr = wantPitch - pitch;

    // Half the error each frame: settles quickly without overshooting.
    in.SetAxis(axis_name::MouseX, std::clamp(0.5f * yawErr / kDegPerAxisUnit, -3.0f, 3.0f));
    in.SetAxis(axis_name::MouseY, std::clamp(0.5f * pitchErr / kDegPerAxisUnit, -3.0f, 3.0f));
    float walk = best > kCloseIn ? 1.0f : best < kKeepAway ? -1.0f : 0.0f;
    if (walk != 0 && StepTowardsMine(world, player->Position(), f * walk)) walk = 0;
    in.SetAxis(axis_name::Vertical, walk);

    // The weapon in hand: an empty magazine is reloaded rather than clicked at.
    const WeaponScriptNEW* weapon = nullptr;
    for (const WeaponScriptNEW* w : world.FindObjectsOfType<WeaponScriptNEW>())
        if (w->selected) weapon = w;
    if (weapon && weapon->bulletsLeft <= 0) {
        if (!weapon->reloading && frame_ % 2 == 0) in.SetButton(button::Reload, true);
        return;
    }

    // Only with the target in sight: shots into a wall between spend the ammunition for nothing.
    bool inSight = true;
    if (auto* physics = world.service<PhysicsWorld>()) {
        RaycastHit hit;
        if (physics->Raycast(from, to, hit, Length(to) + 1.0f) && hit.collider)
            inSight = hit.collider->object().GetComponentInParent<ZombiesAi>() == target;
    }
    if (inSight && std::abs(yawErr) < kAimTolerance && std::abs(pitchErr) < kAimTolerance && !fireHeld_ &&
        frame_ % 2 == 0) {
        in.SetButton(button::Fire, true);
        fireHeld_ = true;
        ++shots_;
    }
}

} // namespace nf
