#pragma once
// Lowers the grip of the steered front wheels while they point against the body's drift, in
// proportion to how fast the body turns, so a sliding car does not snap back; the base grip
// returns at once otherwise.

#include "engine/scene/Component.h"
#include "engine/scene/Ref.h"

#include <vector>

namespace nf {

class VehicleWheel;
class Rigidbody;

class TractionHelper : public Component {
public:
    static void RegisterType();

    std::vector<Ref<VehicleWheel>> front; // steered front wheels; entry 0 gives the base grip
    float compensationFactor = 0.1f;      // grip lost per radian per second of yaw rate
    float oldGrip = 0;                    // base grip, from front[0] at start
    float angle = 0;                      // drift angle, radians, signed by side
    float angularVelo = 0;                // yaw rate about world up, radians per second

    void Start() override;
    void Update() override;

private:
    Ref<Rigidbody> body_;
};

} // namespace nf
