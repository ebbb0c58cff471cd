#pragma once
// A level of boxes that is both physics and navigation mesh, a player with a character
// mover and health, and small look-ups the enemy tests share.

#include "engine/audio/AudioService.h"
#include "engine/nav/NavMesh.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/CharacterController.h"
#include "engine/physics/Collider.h"
#include "engine/physics/PhysicsWorld.h"
#include "game/player/HealthScript.h"
#include "tests/game/GameFixture.h"

#include <string>

namespace nf::testing {

class EnemyFixture : public GameFixture {
protected:
    // A static box that blocks rays and movement and is walkable on top.
    SceneObject& AddBox(const std::string& name, Vec3 centre, Vec3 size) {
        SceneObject& o = world().CreateObject(name);
        o.tag = "Concrete";
        o.SetPosition(centre);
        o.SetLocalScale(size);
        o.AddComponent<BoxCollider>();
        geometry_.AddBox(centre, size * 0.5f);
        return o;
    }
    // A floor of `half` units each way around the origin, its top at y = 0.
    void AddFloor(float half = 25) { AddBox("Floor", {0, -0.5f, 0}, {2 * half, 1, 2 * half}); }

    void BuildNav() {
        auto& nav = world().GetOrAddService<NavMeshService>();
        nav.autoBuild = false;
        ASSERT_TRUE(nav.Build(geometry_));
    }
    NavMeshService& nav() { return world().GetOrAddService<NavMeshService>(); }

    // The capsule's centre at `pos`, as the player template has it.
    SceneObject& AddPlayer(Vec3 pos, float hitPoints = 100) {
        SceneObject& p = world().CreateObject("Player");
        p.tag = "Player";
        p.SetPosition(pos);
        auto& cc = p.AddComponent<CharacterController>();
        cc.radius = 0.4f;
        cc.height = 2;
        auto& h = p.AddComponent<HealthScript>();
        h.hitPoints = hitPoints;
        h.maxHitPoints = 100;
        health_ = MakeRef(&h);
        return p;
    }
    HealthScript& health() { return *health_; }

    int LogCount(std::string_view line) { return log().Count(line); }
    int PlaysOf(std::string_view clip) {
        int n = 0;
        for (const auto& p : audio()->Plays())
            if (p.clip == clip && p.oneShot) ++n;
        return n;
    }

    NavGeometry geometry_;
    Ref<HealthScript> health_;
};

} // namespace nf::testing
