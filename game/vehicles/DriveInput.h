#pragma once
// Feeds the vehicle model from the input layer while the player sits in the vehicle: movement
// axes steer and drive, a controller's triggers give throttle and brake, and "Brake" (Space, the
// touch Brake button) holds the brakes. An empty vehicle stands with its brakes on.

#include "engine/scene/Component.h"
#include "engine/scene/Ref.h"

#include <string_view>

namespace nf {

class Drivetrain;
class VehicleScript;

namespace drive_input {
inline constexpr std::string_view Throttle = "Throttle"; // axis 0..1: the controller's right trigger
inline constexpr std::string_view Reverse = "Reverse";   // axis 0..1: the controller's left trigger
inline constexpr std::string_view Brake = "Brake";       // button
} // namespace drive_input

class DriveInput : public Component {
public:
    static void RegisterType();

    Ref<Drivetrain> drivetrain;       // on this object when left empty
    Ref<VehicleScript> vehicleScript; // tells whether the player sits inside

    void Start() override;
    void Update() override;
};

} // namespace nf
