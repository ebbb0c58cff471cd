#pragma once
// A launched projectile: flies along its forward axis at the launcher's speed, its vertical
// direction falling by the fall factor, and explodes where the ray over its last two moves meets
// something. It lives until the first hit or 5 s; its smoke trail is left in the scene.

#include "engine/core/math.h"
#include "engine/scene/Component.h"
#include "engine/scene/Field.h"
#include "engine/scene/Ref.h"

#include <span>

namespace nf {

class SceneObject;
class Template;

class Projectile : public Component {
public:
    static void RegisterType();

    float projectileSpeed = 30;  // units/s, from SetUp
    float projectileGravity = 0; // fall factor, from SetUp: the downward acceleration is speed x factor
    float destroyAfter = 5;      // s; always 5
    Vec3 newPos{0};              // where this frame's step takes the projectile
    Vec3 oldPos{0};              // where it stood before its last move
    Vec3 moveDir{0};             // not renormalised as it falls
    LayerMask layerMask = LayerMask::None();
    float timer = 0;              // s of life left
    Ref<SceneObject> myTransform; // set by SetUp
    Ref<SceneObject> smoke;       // a child left behind at the end; its own lifetime ends it
    Asset<Template> explosion;    // created at the impact

    // [speed, fall factor], once, right after the projectile is created.
    void SetUp(std::span<const float> info);
    void Update() override;

    bool Ended() const { return ended_; }

private:
    void DestroyProjectile();
    bool ended_ = false;
};

} // namespace nf
