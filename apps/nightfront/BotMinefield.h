#pragma once
// Minefield manners for the bot: it keeps its distance from live mines, and shoots a barrel that
// stands beside a zombie instead of the zombie.

#include "engine/core/math.h"

namespace nf {

class World;

// Whether a step of the bot from `from` along the flat direction `step` would bring it within
// blast reach of a live mine. Stepping away from every mine is always allowed.
bool StepTowardsMine(const World& world, Vec3 from, Vec3 step);

// A live barrel next to the zombie at `zombie`: its middle goes into `aimAt`.
bool BarrelBeside(const World& world, Vec3 zombie, Vec3& aimAt);

} // namespace nf
