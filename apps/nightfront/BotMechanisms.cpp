#include "apps/nightfront/BotMechanisms.h"
#include "apps/nightfront/BotAim.h"

#include "engine/anim/Animation.h"
#include "engine/input/Input.h"
#include "engine/scene/SceneObject.h"
#include "engine/scene/World.h"
#include "game/conventions/Conventions.h"
#include "game/world/Activate.h"
#include "game/world/Gate.h"
#include "game/world/PlatformActivate.h"

#include <algorithm>
#include <cmath>

namespace nf {

namespace {
constexpr float kSwitchAimTolerance = 3; // degrees off a switch at which the bot presses "Use"
constexpr float kWalkCone = 25;          // degrees off the way at which it walks on
constexpr float kSwitchStandOff = 1.5f;  // units in front of a switch to stand
constexpr float kThroughGate = 2.5f;     // units either side of a gate's opening

// The switch wired to `target`, if an active one is.
const Activate* SwitchOf(World& world, const SceneObject& target) {
    for (const Activate* a : world.FindObjectsOfType<Activate>())
        if (a->GO.get() == &target) return a;
    return nullptr;
}

// The middle of a gate's opening: the door's panel sits half its width from the hinge.
Vec3 OpeningOf(const Gate& gate) {
    const SceneObject& root = gate.object();
    const SceneObject* panel = root.FindChild("Door/Panel");
    const float half = panel ? panel->LocalPosition().x : 0;
    return root.TransformPoint({half, 0, 0});
}
} // namespace

void BotMechanisms::PressUse(Input& in) {
    if (frame_ % 2 == 0) in.SetButton(button::Use, true); // down for one frame, then up
}

bool BotMechanisms::LookAt(Input& in, const SceneObject& eye, Vec3 point) {
    const Vec3 to = point - eye.Position();
    const float flat = std::sqrt(to.x * to.x + to.z * to.z);
    const Vec3 f = eye.Forward();
    const float yawErr = WrapDegrees(std::atan2(to.x, to.z) * 57.29578f - std::atan2(f.x, f.z) * 57.29578f);
    const float pitchErr = std::atan2(to.y, std::max(flat, 1e-3f)) * 57.29578f -
                           std::atan2(f.y, std::sqrt(f.x * f.x + f.z * f.z)) * 57.29578f;
    in.SetAxis(axis_name::MouseX, std::clamp(0.5f * yawErr / kDegPerAxisUnit, -3.0f, 3.0f));
    in.SetAxis(axis_name::MouseY, std::clamp(0.5f * pitchErr / kDegPerAxisUnit, -3.0f, 3.0f));
    return std::abs(yawErr) < kSwitchAimTolerance && std::abs(pitchErr) < kSwitchAimTolerance;
}

bool BotMechanisms::WalkTo(Input& in, const SceneObject& eye, Vec3 point, float radius) {
    const Vec3 at = eye.Position();
    Vec3 to = point - at;
    to.y = 0;
    if (Length(to) < radius) return true;
    const Vec3 f = eye.Forward();
    const float yawErr = WrapDegrees(std::atan2(to.x, to.z) * 57.29578f - std::atan2(f.x, f.z) * 57.29578f);
    const float pitch = std::atan2(f.y, std::sqrt(f.x * f.x + f.z * f.z)) * 57.29578f;
    in.SetAxis(axis_name::MouseX, std::clamp(0.5f * yawErr / kDegPerAxisUnit, -3.0f, 3.0f));
    in.SetAxis(axis_name::MouseY, std::clamp(-0.5f * pitch / kDegPerAxisUnit, -3.0f, 3.0f));
    if (std::abs(yawErr) < kWalkCone)
        in.SetAxis(axis_name::Vertical, Length(to) < 2 * radius + 1 ? 0.5f : 1.0f);
    return false;
}

bool BotMechanisms::Feed(Input& in, World& world, const SceneObject& eye) {
    ++frame_;
    in.SetButton(button::Use, false);

    // First a closed gate, through its switch.
    const Gate* gate = nullptr;
    for (const Gate* g : world.FindObjectsOfType<Gate>())
        if (SwitchOf(world, g->object())) gate = g;
    if (!gate) return false;
    if (!gateOpened_) {
        const Animation* swing = gate->gateAnims.get();
        if (gate->state == 1 && !(swing && swing->isPlaying())) {
            gateOpened_ = true; // open and still: a swinging door would sweep the bot aside
        } else if (gate->state == 1) {
            return true;
        } else {
            const SceneObject& sw = SwitchOf(world, gate->object())->object();
            Vec3 stand = sw.Position() + sw.Forward() * kSwitchStandOff;
            if (WalkTo(in, eye, stand, 0.35f) && LookAt(in, eye, sw.Position()) && !gate->inTransition)
                PressUse(in);
            return true;
        }
    }

    // Then a lift beyond it, ridden up with the switch on its platform.
    if (liftRidden_) return false;
    const PlatformActivate* lift = nullptr;
    for (const PlatformActivate* p : world.FindObjectsOfType<PlatformActivate>())
        if (SwitchOf(world, p->object())) lift = p;
    if (!lift) return false;
    if (lift->state == 1) {
        if (!lift->inTransition) liftRidden_ = true; // up and settled: the zombies' turn
        return !liftRidden_;                         // riding: stand still
    }
    const SceneObject* platform = lift->object().FindChild("Platform");
    const Vec3 deck = platform ? platform->Position() : lift->object().Position();
    // Through the opening: to its near side, then its far side.
    const Vec3 opening = OpeningOf(*gate);
    const Vec3 across = gate->object().Forward();
    const float side = Dot(eye.Position() - opening, across);
    const float liftSide = Dot(deck - opening, across);
    if (waypoint_ < 2 && (side > 0) != (liftSide > 0)) {
        const float s = side > 0 ? 1.0f : -1.0f;
        const Vec3 near = opening + across * (s * kThroughGate);
        const Vec3 far = opening - across * (s * kThroughGate);
        if (waypoint_ == 0 && WalkTo(in, eye, near, 0.6f)) waypoint_ = 1;
        if (waypoint_ == 1 && WalkTo(in, eye, far, 0.6f)) waypoint_ = 2;
        return true;
    }
    waypoint_ = 2;
    if (!WalkTo(in, eye, deck, 0.3f)) return true;
    const SceneObject& sw = SwitchOf(world, lift->object())->object();
    if (LookAt(in, eye, sw.Position()) && !lift->inTransition) PressUse(in);
    return true;
}

} // namespace nf
