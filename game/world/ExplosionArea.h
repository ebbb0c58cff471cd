#pragma once
// What the two explosion components share: the damage a collider takes from a blast, falling
// linearly from the centre to the radius and measured from the nearest point of the collider's
// bounding box, and the push that throws rigid bodies away and upwards.

#include "engine/core/math.h"
#include "engine/scene/Ref.h"

#include <vector>

namespace nf {

class Collider;
class World;

// Full damage for a box that reaches the centre, none at or beyond the radius.
float ExplosionDamageAt(const Collider& c, Vec3 centre, float radius, float damage);

// The colliders overlapping the sphere (every layer, triggers included), as handles: a damage
// handler may switch off or remove what the next one is about to touch.
std::vector<Ref<Collider>> CollidersInBlast(World& world, Vec3 centre, float radius);

// The explosion push with lift 3 as a continuous force, on each collider in the sphere whose
// own object carries a rigid body (once per collider).
void PushBodiesInBlast(World& world, Vec3 centre, float radius, float power);

} // namespace nf
