#pragma once
// A ladder: a trigger volume tagged "Ladder". The climb runs straight up in world axes
// whatever the volume's rotation, so a ladder leaning with its wall still lifts the player
// vertically.

#include "engine/core/math.h"
#include "engine/scene/Component.h"
#include "engine/scene/Ref.h"

namespace nf {

class BoxCollider;

class Ladder : public Component {
public:
    static void RegisterType();

    Vec3 climbDir{0};     // (0, volume height, 0); set at start, only its direction is used
    Ref<BoxCollider> col; // the ladder's volume

    void Start() override;
    Vec3 ClimbDirection() const { return climbDir; }
};

} // namespace nf
