#pragma once
// A small aiming bot for headless mission runs. It reads the scene to pick the nearest living
// zombie and acts only through the input layer, as a player would: look and movement axes,
// "Fire" and "Reload".

#include "apps/nightfront/BotMechanisms.h"
#include "apps/nightfront/BotRange.h"
#include "apps/nightfront/BotVehicle.h"
#include "apps/nightfront/BotWaterworks.h"
#include "engine/input/Input.h"

namespace nf {

class Application;

class Bot {
public:
    explicit Bot(Application& app);
    ~Bot();
    Bot(const Bot&) = delete;
    Bot& operator=(const Bot&) = delete;

    // True once the mission-complete screen shows (on the range: the run's results).
    bool MissionComplete() const;
    int Shots() const { return shots_ + range_.Shots(); }
    const BotWaterworks& waterworks() const { return waterworks_; }

private:
    void Feed(Input& in);

    Application& app_;
    int feeder_ = 0;
    int shots_ = 0;
    int frame_ = 0;
    bool fireHeld_ = false;
    RangeBot range_{app_};
    BotMechanisms mechanisms_; // gates and lifts come before the zombies
    BotVehicle vehicle_;       // boards and drives a vehicle where the mission has one
    BotWaterworks waterworks_; // ladders and water first, where the mission has them
};

} // namespace nf
