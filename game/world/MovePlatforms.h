#pragma once
// A platform that moves back and forth along the world's x or y axis for ever, its phase
// taken from the game clock.

#include "engine/scene/Component.h"

namespace nf {

class MovePlatforms : public Component {
public:
    static void RegisterType();

    enum class dir : int32_t { Horizontal = 0, Vertical = 1 }; // world x, world y

    dir movement = dir::Horizontal;
    float dist = 10;         // units of travel along the positive axis
    float movementSpeed = 3; // units per second
    float startPos = 0;      // the coordinate on the axis at start

    void Start() override;
    void Update() override;

    // The triangle wave: 0 at t = 0, `dist` at t = dist / speed, 0 again at twice that.
    static float Offset(double clock, float dist, float speed);
};

} // namespace nf
