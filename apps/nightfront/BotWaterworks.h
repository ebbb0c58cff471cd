#pragma once
// The bot's way through a mission with ladders and water, before it turns to the zombies: up
// the nearest ladder onto the roof, over to the pool and in, across it with strokes and out on
// the far side. It reads the scene for the ladder and water volumes and acts through the input
// layer only, like the rest of the bot.

#include "engine/core/math.h"

#include <cstdint>

namespace nf {

class Input;
class World;
class SceneObject;

class BotWaterworks {
public:
    // Drives this frame's input while the route is under way; false once it is done, given
    // up, or when the mission has no ladder and pool.
    bool Feed(Input& in, World& world, SceneObject& player, SceneObject& eye);

    bool Climbed() const { return climbed_; } // left a ladder at its top
    bool Swam() const { return swam_; }       // came out of the water on the far side

private:
    enum class Phase { Look, ToLadder, Climb, ToPool, Swim, Done };
    void Finish(Input& in);

    Phase phase_ = Phase::Look;
    uint64_t player_ = 0; // the player object the route is for; a new scene's player starts over
    int frames_ = 0;      // in the current phase
    Vec3 ladderBase_{0}, ladderFacing_{0};
    Vec3 poolCentre_{0}, poolHalf_{0};
    Vec3 entry_{0};
    bool latched_ = false;
    bool climbed_ = false;
    bool swam_ = false;
};

} // namespace nf
