#include "apps/nightfront/BotWaterworks.h"
#include "apps/nightfront/BotAim.h"

#include "engine/input/Input.h"
#include "engine/physics/Collider.h"
#include "engine/scene/SceneObject.h"
#include "engine/scene/World.h"
#include "game/conventions/Conventions.h"
#include "game/player/FPSController.h"
#include "game/player/Ladder.h"
#include "game/player/PoolTrigger.h"

#include <algorithm>
#include <cmath>

namespace nf {

namespace {
constexpr float kLadderStandOff = 1.5f; // units in front of a ladder where the climb starts
constexpr float kPaddleNear = 3.5;      // units from the far edge of the water: paddle, no strokes
constexpr int kPhaseLimit = 60 * 40;
constexpr int kLookFrames = 30;

// Turns the view toward a heading (degrees about up) and a pitch, half the error a frame.
void Steer(Input& in, const SceneObject& eye, float wantYaw, float wantPitch) {
    const Vec3 f = eye.Forward();
    const float yaw = std::atan2(f.x, f.z) * kRad2Deg;
    const float pitch = std::atan2(f.y, std::sqrt(f.x * f.x + f.z * f.z)) * kRad2Deg;
    in.SetAxis(axis_name::MouseX,
               std::clamp(0.5f * WrapDegrees(wantYaw - yaw) / kDegPerAxisUnit, -3.0f, 3.0f));
    in.SetAxis(axis_name::MouseY, std::clamp(0.5f * (wantPitch - pitch) / kDegPerAxisUnit, -3.0f, 3.0f));
}

float HeadingTo(Vec3 from, Vec3 to) {
    return std::atan2(to.x - from.x, to.z - from.z) * kRad2Deg;
}

float Flat(Vec3 a, Vec3 b) {
    return std::hypot(a.x - b.x, a.z - b.z);
}
} // namespace

bool BotWaterworks::Feed(Input& in, World& world, SceneObject& player, SceneObject& eye) {
    if (player.id() != player_) { // the next mission: look again
        *this = BotWaterworks();
        player_ = player.id();
    }
    if (phase_ == Phase::Done) return false;
    const FPSController* fps = player.GetComponent<FPSController>();
    if (!fps) {
        phase_ = Phase::Done;
        return false;
    }
    const Vec3 at = player.Position();
    if (++frames_ > kPhaseLimit) { // stuck somewhere: leave the rest to the zombie hunt
        Finish(in);
        return false;
    }
    auto next = [&](Phase p) {
        phase_ = p;
        frames_ = 0;
    };

    switch (phase_) {
    case Phase::Look: {
        // The nearest ladder and the water volume of the active mission.
        const Ladder* ladder = nullptr;
        for (const Ladder* l : world.FindObjectsOfType<Ladder>())
            if (!ladder || Flat(l->object().Position(), at) < Flat(ladder->object().Position(), at))
                ladder = l;
        const PoolTrigger* pool = world.FindObjectOfType<PoolTrigger>();
        const Collider* water = pool ? pool->object().GetComponent<Collider>() : nullptr;
        if (!ladder || !water) {
            // The mission's root comes on in the frame after the scene loads; give it a moment.
            if (frames_ > kLookFrames) phase_ = Phase::Done;
            return false;
        }
        const SceneObject& lo = ladder->object();
        ladderFacing_ = Normalized(Vec3(lo.Forward().x, 0, lo.Forward().z));
        ladderBase_ = lo.Position() - ladderFacing_ * kLadderStandOff;
        const Bounds b = water->bounds();
        poolCentre_ = b.center;
        poolHalf_ = b.extents;
        next(Phase::ToLadder);
        [[fallthrough]];
    }
    case Phase::ToLadder:
        if (fps->onLadder) {
            next(Phase::Climb);
            break;
        }
        if (Flat(at, ladderBase_) > 0.3f) {
            Steer(in, eye, HeadingTo(at, ladderBase_), 0);
            in.SetAxis(axis_name::Vertical, 1);
        } else {
            next(Phase::Climb);
        }
        break;
    case Phase::Climb:
        // Level view and forward: up the ladder and off its top onto the roof.
        Steer(in, eye, std::atan2(ladderFacing_.x, ladderFacing_.z) * kRad2Deg, 0);
        in.SetAxis(axis_name::Vertical, 1);
        latched_ = latched_ || fps->onLadder;
        if (latched_ && !fps->onLadder) {
            climbed_ = true;
            next(Phase::ToPool);
        } else if (!latched_ && frames_ > 180) {
            Finish(in); // never got onto it
            return false;
        }
        break;
    case Phase::ToPool:
        if (fps->swimming) {
            entry_ = at;
            next(Phase::Swim);
            break;
        }
        Steer(in, eye, HeadingTo(at, poolCentre_), 0);
        in.SetAxis(axis_name::Vertical, 1);
        break;
    case Phase::Swim: {
        if (!fps->swimming) {
            // Out, past the middle from where we came in.
            swam_ = Dot(at - poolCentre_, poolCentre_ - entry_) > 0;
            Finish(in);
            return false;
        }
        // Straight across, through the middle to the far edge and beyond.
        Vec3 dir = poolCentre_ - entry_;
        dir.y = 0;
        dir = Normalized(dir);
        const float reach = std::min(dir.x != 0 ? poolHalf_.x / std::abs(dir.x) : 1e9f,
                                     dir.z != 0 ? poolHalf_.z / std::abs(dir.z) : 1e9f);
        const Vec3 edge = poolCentre_ + dir * reach;
        Steer(in, eye, HeadingTo(at, edge + dir * 3.0f), 0);
        const bool stroke = Dot(edge - at, dir) > kPaddleNear;
        in.SetButton(button::Run, stroke);
        in.SetAxis(axis_name::Vertical, stroke ? 0.0f : 1.0f);
        break;
    }
    case Phase::Done:
        return false;
    }
    return true;
}

void BotWaterworks::Finish(Input& in) {
    in.SetButton(button::Run, false);
    in.SetAxis(axis_name::Vertical, 0);
    phase_ = Phase::Done;
}

} // namespace nf
