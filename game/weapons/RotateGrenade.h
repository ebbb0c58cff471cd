#pragma once
// A grenade that spins about its own x axis and explodes at its first contact, the explosion's
// up axis along the contact normal.

#include "engine/scene/Component.h"
#include "engine/scene/Field.h"

namespace nf {

class Template;

class RotateGrenade : public Component {
public:
    static void RegisterType();

    Asset<Template> explosionPrefab; // created at the contact point
    float rotationSpeed = 100;       // degrees/s; always 100

    void Update() override;
    void OnCollisionEnter(const Collision& collision) override;

private:
    bool exploded_ = false; // several contacts may arrive before the destruction at frame end
};

} // namespace nf
