#pragma once
// The bot's way through a mission's mechanisms: before it hunts zombies it opens each closed
// gate with its switch, then walks through the gate onto a lift and rides it up with the lift's
// switch. It reads the scene and acts only through the input layer, as a player would.

#include "engine/core/math.h"

namespace nf {

class Input;
class World;
class SceneObject;

class BotMechanisms {
public:
    // Sets look, movement and "Use" for this frame; true while a mechanism needs the bot.
    bool Feed(Input& in, World& world, const SceneObject& eye);

    bool GateOpened() const { return gateOpened_; }
    bool LiftRidden() const { return liftRidden_; }

private:
    // Turns toward `point` (level when `level`), walks on when facing it; true once within `radius`.
    bool WalkTo(Input& in, const SceneObject& eye, Vec3 point, float radius);
    // Looks at `point`; true once the view is within a few degrees of it.
    bool LookAt(Input& in, const SceneObject& eye, Vec3 point);
    void PressUse(Input& in);

    bool gateOpened_ = false;
    bool liftRidden_ = false;
    int waypoint_ = 0; // through the gate's opening: 0 before it, 1 beyond it, 2 through
    int frame_ = 0;
};

} // namespace nf
