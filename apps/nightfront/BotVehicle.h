#pragma once
// The bot's driving: in a mission with a drivable vehicle and no zombie near, it walks up to
// the vehicle, gets in with "Use", drives toward the nearest zombie through the movement axes,
// brakes short of it and gets out with E; then the aiming bot takes over on foot until no zombie
// is near again.

#include "engine/input/Input.h"

namespace nf {

class World;

class BotVehicle {
public:
    // Feeds this frame's input and returns true while it has the player in hand.
    bool Feed(World& world, Input& in);

private:
    enum class Phase { OnFoot, Walk, Boarding, Drive, Leaving };
    Phase phase_ = Phase::OnFoot;
    int frames_ = 0;     // in the current phase
    int slowFrames_ = 0; // driving without getting anywhere
    bool useHeld_ = false;
    bool keyHeld_ = false;
    int boardings_ = 0; // walks to a vehicle begun; the bot stops trying after a few
};

} // namespace nf
