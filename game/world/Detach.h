#pragma once
// A drivable vehicle's hit points. At 0 or below the vehicle blows up once: its sounds and
// scripts stop, the entry trigger goes, the wheels come off as loose bodies, the explosion
// template appears at the body, the parts separate and a driver inside is put out.

#include "engine/scene/Component.h"
#include "engine/scene/Field.h"
#include "engine/scene/Ref.h"

#include <vector>

namespace nf {

class Template;
class VehicleScript;

class Detach : public Component {
public:
    static void RegisterType();

    std::vector<Ref<SceneObject>> unparentWheels; // come off as loose bodies, in list order
    float hitPoints = 100;                        // the vehicle's health
    Asset<Template> explosion;                    // made at the body when the vehicle blows up
    Ref<SceneObject> body;                        // where the explosion appears
    Ref<SceneObject> trigger;                     // entry trigger, switched off with the wreck
    Ref<VehicleScript> vechicleScript;            // whether the player is in, and puts them out

    void ApplyDamage(float damage);

    static constexpr float kWheelMass = 12;
    static constexpr float kWheelLift = 1; // units a loose wheel is moved up

private:
    void Detonate();
};

} // namespace nf
