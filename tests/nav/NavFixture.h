/*
 * Gives each test its own world with the navigation types registered and a fixed step of 1/60
 * second. A test either hands boxes to BuildWith or puts colliders in the world, then spawns
 * agents and advances time with Run.
 */
#pragma once
#include "engine/nav/NavMesh.h"
#include "engine/nav/NavMeshAgent.h"
#include "engine/nav/Register.h"
#include "engine/scene/World.h"

#include <gtest/gtest.h>

namespace nf::test {

// A 40 x 40 floor with its top at y = 0 and one wall (12 long, 3 high) across the middle.
struct Box {
    Vec3 centre, half;
    // The margin widens the sides but not the top. Height is checked against the top alone, so a
    // point below the box also counts as inside.
    bool Contains(Vec3 p, float margin) const {
        return std::abs(p.x - centre.x) < half.x + margin && std::abs(p.z - centre.z) < half.z + margin &&
               p.y < centre.y + half.y;
    }
};

inline NavBuildSettings TestSettings() {
    NavBuildSettings s;
    s.filterLowHangingObstacles = s.filterLedgeSpans = s.filterWalkableLowHeightSpans = true;
    return s;
}

class NavWorld : public ::testing::Test {
protected:
    void SetUp() override {
        RegisterNavTypes();
        world.time().fixedDeltaTime = 1.0f / 60;
        nav = &world.GetOrAddService<NavMeshService>();
    }
    void BuildWith(const std::vector<Box>& boxes) {
        NavGeometry g;
        g.AddBox({0, -0.5f, 0}, {20, 0.5f, 20});
        for (const Box& b : boxes)
            g.AddBox(b.centre, b.half);
        ASSERT_TRUE(nav->Build(g, TestSettings()));
    }
    NavMeshAgent& Spawn(Vec3 at, float speed = 3.5f) {
        SceneObject& o = world.CreateObject("Agent" + std::to_string(++spawned));
        o.SetPosition(at);
        auto& a = o.AddComponent<NavMeshAgent>();
        a.speed = speed;
        return a;
    }
    void Run(float seconds) {
        // Adding 0.5 before the cast rounds to the nearest whole frame, so 0.5 seconds gives 30
        // frames.
        for (int i = 0, n = int(seconds * 60 + 0.5f); i < n; ++i)
            world.Frame(1.0f / 60);
    }

    World world;
    NavMeshService* nav = nullptr;
    int spawned = 0;
};

} // namespace nf::test
