/*
 * Runs a small state machine that takes the bot from foot to vehicle and back, one step per Feed
 * call. The usual round is OnFoot, Walk, Boarding, Drive, Leaving; a missed press drops Boarding
 * back to Walk, and a walk that is cut short returns to OnFoot. A true result makes Bot::Feed stop
 * there, while false lets the other behaviours use the same frame. frames_ counts calls since it
 * was last reset and drives the timeouts, and boardings_ limits how many walks are begun. Finding
 * the tagged player is read as being on foot.
 */
#include "apps/nightfront/BotVehicle.h"
#include "apps/nightfront/BotAim.h"

#include "engine/physics/Collider.h"
#include "engine/physics/Drivetrain.h"
#include "engine/scene/SceneObject.h"
#include "engine/scene/World.h"
#include "game/conventions/Conventions.h"
#include "game/enemies/ZombiesAi.h"
#include "game/player/USE.h"
#include "game/vehicles/DriveInput.h"
#include "game/vehicles/VehicleScript.h"
#include "game/weapons/WeaponScriptNEW.h"

#include <algorithm>
#include <cmath>

namespace nf {

namespace {
// Larger than kStopShort on purpose of the cycle: after getting out within 20 units, that zombie
// blocks a new walk to the vehicle until it is dead or 30 units away.
constexpr float kZombieNear = 30;     // units; a zombie this close is fought on foot
constexpr float kStopShort = 20;      // units from the nearest zombie where the bot gets out
constexpr float kCruise = 11;         // units/s
constexpr int kBoardFrames = 60 * 20; // gives up walking to the vehicle after this long
constexpr int kSettleFrames = 10;
constexpr int kMaxBoardings = 4;
constexpr float kVehicleReach = 60; // units; a vehicle further away is left where it is

// Degrees about up, with 0 along +z and 90 along +x.
float HeadingOf(Vec3 v) {
    return std::atan2(v.x, v.z) * 57.29578f;
}

// Unlike the search in Bot::Feed this one also counts disabled zombies, so a group that has not
// set off can be the drive's destination. With none alive it returns null and leaves dist at 1e30.
const ZombiesAi* NearestZombie(const World& world, Vec3 from, float& dist) {
    const ZombiesAi* best = nullptr;
    dist = 1e30f;
    for (const ZombiesAi* z : world.FindObjectsOfType<ZombiesAi>()) {
        if (z->hitPoints <= 0) continue;
        const float d = Length(z->object().Position() - from);
        if (d < dist) {
            dist = d;
            best = z;
        }
    }
    return best;
}

// A vehicle the player can take: its entry is there and it can be driven.
VehicleScript* NearestVehicle(const World& world, Vec3 from) {
    VehicleScript* best = nullptr;
    float bestD = 1e30f;
    for (VehicleScript* v : world.FindObjectsOfType<VehicleScript>()) {
        SceneObject* root = v->vehicle.get();
        if (!root || !root->GetComponent<DriveInput>() || !root->GetComponent<Drivetrain>()) continue;
        // Measured to the entry object, which is where the player has to walk, not to the
        // vehicle's root.
        const float d = Length(v->object().Position() - from);
        if (d < bestD) {
            bestD = d;
            best = v;
        }
    }
    return best;
}

void Look(Input& in, const SceneObject& eye, Vec3 at) {
    const Vec3 to = at - eye.Position();
    const float flat = std::sqrt(to.x * to.x + to.z * to.z);
    const Vec3 f = eye.Forward();
    const float yawErr = WrapDegrees(HeadingOf(to) - HeadingOf(f));
    const float pitchErr = std::atan2(to.y, std::max(flat, 1e-3f)) * 57.29578f -
                           std::atan2(f.y, std::sqrt(f.x * f.x + f.z * f.z)) * 57.29578f;
    // An error of 30 degrees gives 1 axis unit, a turn of 15 degrees at the defaults; the clamp
    // holds one frame to 45 degrees.
    in.SetAxis(axis_name::MouseX, std::clamp(0.5f * yawErr / kDegPerAxisUnit, -3.0f, 3.0f));
    in.SetAxis(axis_name::MouseY, std::clamp(0.5f * pitchErr / kDegPerAxisUnit, -3.0f, 3.0f));
}
} // namespace

bool BotVehicle::Feed(World& world, Input& in) {
    ++frames_;
    // Presses last one frame.
    if (useHeld_) {
        in.SetButton(button::Use, false);
        useHeld_ = false;
    }
    if (keyHeld_) {
        in.SetKey(keyname::Pickup, false);
        keyHeld_ = false;
    }
    // Bot::Feed clears look and Vertical before this call but not these two, so steering and brake
    // from the last driving frame are ended here.
    in.SetAxis(axis_name::Horizontal, 0);
    in.SetButton(drive_input::Brake, false);

    SceneObject* player = world.FindWithTag(tag::Player);
    switch (phase_) {
    case Phase::OnFoot: {
        // The player is put at the mission's start in the first frames; fights come first.
        if (!player || frames_ < kSettleFrames || boardings_ >= kMaxBoardings) return false;
        float zd = 0;
        VehicleScript* v = NearestVehicle(world, player->Position());
        if (!v || Length(v->object().Position() - player->Position()) > kVehicleReach) return false;
        if (NearestZombie(world, player->Position(), zd) && zd < kZombieNear) return false;
        // With no zombie alive there is nowhere to drive, so the bot stays on foot.
        if (!NearestZombie(world, player->Position(), zd)) return false;
        // Boarding mid-draw would end the draw with the player switched off: wait for the gun.
        bool armed = false;
        for (const WeaponScriptNEW* w : world.FindObjectsOfType<WeaponScriptNEW>())
            armed = armed || w->selected;
        if (!armed) return false;
        // Counted when the walk begins, so walks that are broken off use up the limit too.
        ++boardings_;
        phase_ = Phase::Walk;
        frames_ = 0;
        return false;
    }
    case Phase::Walk: {
        SceneObject* eye = world.FindWithTag(tag::MainCamera);
        float zd = 0;
        VehicleScript* v = player && eye ? NearestVehicle(world, player->Position()) : nullptr;
        // A missing player or eye leaves v null, and testing that first keeps the zombie check and
        // the code below from dereferencing either.
        if (!v || frames_ > kBoardFrames ||
            (NearestZombie(world, player->Position(), zd) && zd < kZombieNear)) {
            phase_ = Phase::OnFoot;
            frames_ = 0;
            return false;
        }
        // Aim at the middle of the entry volume and walk up until the use ray finds it.
        const Collider* door = v->object().GetComponent<Collider>();
        const Vec3 at = door ? door->bounds().center : v->object().Position();
        Look(in, *eye, at);
        const USE* use = eye->GetComponent<USE>();
        const bool seen =
            use && use->showGui && use->hit.collider && use->hit.collider->object().IsChildOf(v->object());
        // Stands still once the ray rests on the entry, so the view holds while an even frame
        // comes round for the press.
        in.SetAxis(axis_name::Vertical, seen ? 0.0f : 1.0f);
        if (seen && frames_ % 2 == 0) {
            in.SetButton(button::Use, true);
            useHeld_ = true;
            phase_ = Phase::Boarding;
            frames_ = 0;
        }
        return true;
    }
    case Phase::Boarding: {
        in.SetAxis(axis_name::MouseX, 0);
        in.SetAxis(axis_name::MouseY, 0);
        in.SetAxis(axis_name::Vertical, 0);
        for (VehicleScript* v : world.FindObjectsOfType<VehicleScript>())
            if (v->inVehicle) {
                phase_ = Phase::Drive;
                // The reset also keeps the retry test below from undoing the move to Drive in this
                // same frame.
                frames_ = 0;
            }
        if (player && frames_ > 10) phase_ = Phase::Walk; // the press missed: try again
        return true;
    }
    case Phase::Drive: {
        VehicleScript* v = nullptr;
        for (VehicleScript* c : world.FindObjectsOfType<VehicleScript>())
            if (c->inVehicle) v = c;
        SceneObject* root = v ? v->vehicle.get() : nullptr;
        Drivetrain* d = root ? root->GetComponent<Drivetrain>() : nullptr;
        if (!v || !d) { // put out by force (the wreck)
            phase_ = Phase::OnFoot;
            frames_ = 0;
            return false;
        }
        float zd = 0;
        const ZombiesAi* z = NearestZombie(world, root->Position(), zd);
        const bool arrived = !z || zd < kStopShort;
        // The first 120 frames allow for pulling away and also clear any count left from an
        // earlier drive. A vehicle that stays still throughout is given up on frame 301, when the
        // count reaches 181.
        if (std::abs(d->speed) < 0.5f && frames_ > 120 && !arrived)
            ++slowFrames_;
        else
            slowFrames_ = 0;
        if (arrived || slowFrames_ > 180) {
            in.SetAxis(axis_name::Vertical, 0);
            in.SetButton(drive_input::Brake, true);
            // The exit key waits for a near standstill; until then the brake is applied again each
            // frame.
            if (std::abs(d->speed) < 0.5f) {
                in.SetKey(keyname::Pickup, true);
                keyHeld_ = true;
                phase_ = Phase::Leaving;
                frames_ = 0;
            }
            return true;
        }
        // z is set here, since a null z counts as arrived and has already returned.
        const float err =
            WrapDegrees(HeadingOf(z->object().Position() - root->Position()) - HeadingOf(root->Forward()));
        // Full steering from 25 degrees off; 10 degrees gives 0.4.
        in.SetAxis(axis_name::Horizontal, std::clamp(err / 25.0f, -1.0f, 1.0f));
        // Below cruising speed the throttle is 0.8, above it the vehicle coasts.
        in.SetAxis(axis_name::Vertical, d->speed < kCruise ? 0.8f : 0.0f);
        return true;
    }
    case Phase::Leaving:
        in.SetAxis(axis_name::Vertical, 0);
        if (player) {
            phase_ = Phase::OnFoot;
            frames_ = 0;
        }
        // Holds the input until the player is found again, then gives that same frame to the
        // on-foot behaviours.
        return !player;
    }
    return false;
}

} // namespace nf
