#pragma once
// Blood left on the ground: a pool that spreads under a body that went down, a splat where a shot
// tore through. Both are renderer marks (RenderService::AddMark), never scene objects, and draw
// their size, turn and place from a stream of their own seeded by the world's seed and a key, so
// the world's objects and random stream, and with them a replay's state, are as without them.

#include "engine/core/math.h"

#include <cstdint>

namespace nf {

class World;

// Under a body lying at `at` (on the ground); `key` is the body's object id.
void LeaveBloodPool(World& world, Vec3 at, uint64_t key);
// On the ground at height `groundY` below a hit at `point`, thrown a little along `shot`. `key`
// tells apart hits of one frame (the hit object's id mixed with the pellet's number).
void LeaveBloodSplat(World& world, Vec3 point, float groundY, Vec3 shot, uint64_t key);

// The stream's seed for one mark: the same world seed and key always lay it the same way.
uint64_t BloodSeed(uint64_t worldSeed, uint64_t key);

} // namespace nf
