#pragma once
// Removes its object `timeOut` seconds after it is created, optionally letting the children
// (smoke, particles, sounds) live on at the scene root.

#include "engine/scene/Component.h"

namespace nf {

class TimedObjectDestructor : public Component {
public:
    static void RegisterType();

    float timeOut = 1;           // s
    bool detachChildren = false; // children go to the scene root instead of with the object

    void Awake() override;
    void DestroyNow(); // called by name when the time is up
};

} // namespace nf
