/*
 * Works out the position afresh each frame from the clock and the start coordinate, so no error
 * builds up and no direction has to be remembered, but Start must have stored that coordinate
 * first.
 */
#include "game/world/MovePlatforms.h"

#include "engine/core/Time.h"
#include "engine/scene/SceneObject.h"
#include "engine/scene/TypeRegistry.h"

#include <cmath>

namespace nf {

void MovePlatforms::RegisterType() {
    RegisterEnum<MovePlatforms::dir>("MovePlatforms.dir", {{"Horizontal", 0}, {"Vertical", 1}});
    TypeRegistry::Get()
        .Add<MovePlatforms>("MovePlatforms")
        .Field("movement", &MovePlatforms::movement)
        .Field("dist", &MovePlatforms::dist)
        .Field("movementSpeed", &MovePlatforms::movementSpeed)
        .Field("startPos", &MovePlatforms::startPos);
}

float MovePlatforms::Offset(double clock, float dist, float speed) {
    if (!(dist > 0)) return 0; // a zero or negative travel would divide by zero; it stands still
    const double t = clock * double(speed);
    const double period = 2.0 * double(dist);
    // With dist 10 and speed 3, clock 5 gives t = 15 and m = 15, and 10 - |15 - 10| = 5: halfway,
    // on the way back.
    double m = std::fmod(t, period);
    if (m < 0) m += period; // a negative speed runs the same wave backwards
    return float(double(dist) - std::abs(m - double(dist)));
}

void MovePlatforms::Start() {
    const Vec3 p = object().Position();
    startPos = movement == dir::Horizontal ? p.x : p.y;
}

void MovePlatforms::Update() {
    const float offset = Offset(time().time, dist, movementSpeed);
    // Only the chosen axis is replaced below; the other two keep their current values.
    Vec3 p = object().Position();
    if (movement == dir::Horizontal)
        p.x = startPos + offset;
    else
        p.y = startPos + offset;
    object().SetPosition(p);
}

} // namespace nf
