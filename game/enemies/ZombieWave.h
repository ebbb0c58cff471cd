#pragma once
// A group of zombies that joins the fight later: its zombies stand, switched off, until the
// group's delay has passed or one of them is hurt, then all of them go for the player together.
// Switched off, they still count as zombies present, so the mission is not done before they come.

#include "engine/scene/Component.h"
#include "engine/scene/Ref.h"

#include <vector>

namespace nf {

class ZombiesAi;

class ZombieWave : public Component {
public:
    static void RegisterType();

    float delay = 20;      // s of game time from the mission's start to the group's arrival
    bool released = false; // state: the group is on its way
    float elapsed = 0;     // state: s waited so far

    void Awake() override;
    void Update() override;
    void Release();

private:
    struct Member {
        Ref<ZombiesAi> zombie;
        int hitPoints = 0; // at the start; less means it was hurt
    };
    std::vector<Member> members_;
};

} // namespace nf
