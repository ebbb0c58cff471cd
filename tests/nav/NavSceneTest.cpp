// The navigation mesh a scene gets from its static colliders, with no code of its own.
#include "engine/assets/SceneLoader.h"
#include "engine/assets/SceneSettings.h"
#include "engine/nav/NavMeshAgent.h"
#include "engine/nav/NavSceneGeometry.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/CapsuleCollider.h"
#include "engine/physics/Collider.h"
#include "engine/physics/MeshCollider.h"
#include "engine/physics/Register.h"
#include "engine/physics/Rigidbody.h"
#include "engine/physics/SphereCollider.h"
#include "tests/nav/NavFixture.h"

#include <functional>
#include <memory>

namespace nf::test {
namespace {

// Scenes here put colliders into the world and leave the mesh to the navigation service, so no
// test calls Build with geometry of its own. Objects have to be in place before the frame or query
// that triggers the automatic build. The world, nav, Spawn and Run come from NavWorld.
class NavScene : public NavWorld {
protected:
    void SetUp() override {
        NavWorld::SetUp();
        RegisterPhysicsTypes();
    }
    // `size` is the full edge length, while NavGeometry::AddBox and Box take half extents. No
    // Rigidbody is added, so the box counts as static geometry unless the caller adds one.
    SceneObject& BoxAt(const std::string& name, Vec3 centre, Vec3 size) {
        SceneObject& o = world.CreateObject(name);
        o.SetPosition(centre);
        o.AddComponent<BoxCollider>().size = size;
        return o;
    }
    // The centre lies half a thickness down, which puts the walking surface at y 0, with x and z
    // running from -20 to 20.
    SceneObject& Floor() { return BoxAt("Floor", {0, -0.5f, 0}, {40, 1, 40}); }
    // The short default reach matters. A 3 wide pillar at the origin keeps the nearest mesh at
    // least 1.5 away, so 0.3 cannot find ground beside it and report the blocked spot as walkable.
    bool Walkable(Vec3 p, float within = 0.3f) {
        Vec3 out;
        return nav->SamplePosition(p, within, out);
    }
};

// A 3 x 3 x 3 pillar at the floor's centre, made in different ways: whether the mesh keeps
// agents off the place it stands on.
TEST_F(NavScene, WhichCollidersShapeTheMesh) {
    auto boxMesh = std::make_shared<CollisionMesh>();
    {
        // The same 3 x 3 x 3 shape as the box case, borrowed from NavGeometry as triangles round
        // the local origin, so the mesh collider case differs only in the kind of collider.
        NavGeometry g;
        g.AddBox({0, 0, 0}, {1.5f, 1.5f, 1.5f});
        boxMesh->vertices = g.vertices;
        for (int i : g.indices)
            boxMesh->indices.push_back(uint32_t(i));
    }
    struct Case {
        const char* what;
        // Runs after the pillar is placed, so a case that needs another position overwrites it.
        std::function<void(SceneObject&)> make; // on an object at (0, 1.5, 0)
        // True when the origin must be off the mesh.
        bool blocks;
    };
    const Case cases[] = {
        {"box", [](SceneObject& o) { o.AddComponent<BoxCollider>().size = Vec3(3); }, true},
        {"box scaled by its object",
         [](SceneObject& o) {
             // Only the scaled box (z -2 .. 10) reaches the origin; the unscaled one is at z 4.
             o.SetPosition({0, 1.5f, 4});
             o.SetLocalScale({3, 3, 12});
             o.AddComponent<BoxCollider>();
         },
         true},
        {"box off its object's centre, turned with it",
         [](SceneObject& o) {
             // Turned a quarter right, local +x points to world -z: the box lands on the origin.
             o.SetPosition({0, 1.5f, 4});
             o.SetRotation(Euler(0, 90, 0));
             auto& b = o.AddComponent<BoxCollider>();
             b.size = Vec3(3);
             // The quarter turn takes the offset (4, 0, 0) to (0, 0, -4), and the object's z of 4
             // brings the box to z 0. If the turn were ignored the box would cover x 2.5 to 5.5
             // and leave the origin free.
             b.center = {4, 0, 0};
         },
         true},
        {"sphere (as its box)", [](SceneObject& o) { o.AddComponent<SphereCollider>().radius = 1.5f; }, true},
        {"capsule (as its box)",
         [](SceneObject& o) {
             auto& c = o.AddComponent<CapsuleCollider>();
             c.radius = 1.5f;
             // Twice the radius, so the capsule has no straight part and its bounding box is the
             // same 3 unit cube as in the plain box case.
             c.height = 3;
         },
         true},
        {"triangle mesh",
         [&](SceneObject& o) {
             auto& m = o.AddComponent<MeshCollider>();
             m.sharedMesh.ptr = boxMesh;
         },
         true},
        {"kinematic body",
         [](SceneObject& o) {
             o.AddComponent<BoxCollider>().size = Vec3(3);
             // A kinematic body is not pushed about by the simulation, so it is expected to shape
             // the mesh like a collider without a body.
             o.AddComponent<Rigidbody>().isKinematic = true;
         },
         true},
        {"moving body",
         [](SceneObject& o) {
             o.AddComponent<BoxCollider>().size = Vec3(3);
             // Gravity is off so that the body keeps its place over the origin; the ground there
             // has to be free because the body can move, not because it dropped away.
             o.AddComponent<Rigidbody>().useGravity = false;
         },
         false},
        {"child of a moving body",
         [](SceneObject& o) {
             o.AddComponent<Rigidbody>().useGravity = false;
             // The body sits on the parent and the collider on the child, so the search for a body
             // has to look above the collider's own object.
             SceneObject& child = o.world().CreateObject("Part", &o);
             child.AddComponent<BoxCollider>().size = Vec3(3);
         },
         false},
        {"trigger",
         [](SceneObject& o) {
             auto& b = o.AddComponent<BoxCollider>();
             b.size = Vec3(3);
             b.isTrigger = true;
         },
         false},
        {"collider switched off", [](SceneObject& o) { o.AddComponent<BoxCollider>().SetEnabled(false); },
         false},
        {"body of a path agent",
         [](SceneObject& o) {
             auto& c = o.AddComponent<CapsuleCollider>();
             c.radius = 1.5f;
             c.height = 3;
             // If an agent's own body shaped the mesh, it would cut a hole at the spot where the
             // agent stands and leave it without ground.
             o.AddComponent<NavMeshAgent>();
         },
         false},
        {"part of a path agent's object",
         [](SceneObject& o) {
             // Even a disabled agent component keeps the colliders below it out of the mesh.
             o.AddComponent<NavMeshAgent>().SetEnabled(false); // a dead enemy's agent is off
             SceneObject& child = o.world().CreateObject("Part", &o);
             child.AddComponent<BoxCollider>().size = Vec3(3);
         },
         false},
        {"object inactive",
         [](SceneObject& o) {
             o.AddComponent<BoxCollider>().size = Vec3(3);
             o.SetActive(false);
         },
         false},
    };
    // Clearing the world first drops the previous pillar together with its mesh, so no case can
    // pass on what an earlier one built.
    for (const Case& c : cases) {
        world.Clear();
        Floor();
        SceneObject& pillar = world.CreateObject("Pillar");
        pillar.SetPosition({0, 1.5f, 0});
        // Has to come before the frame below, since that frame reads the colliders as they are
        // then.
        c.make(pillar);
        world.Frame(1.0f / 60); // the automatic build of the scene
        ASSERT_TRUE(nav->HasMesh()) << c.what;
        EXPECT_EQ(!Walkable({0, 0, 0}), c.blocks) << c.what;
        // A control point beyond the reach of the pillars above. Without it, a mesh with no floor
        // at all would satisfy the cases that expect a blocked origin.
        EXPECT_TRUE(Walkable({8, 0, 8})) << c.what << ": the floor is there";
        EXPECT_EQ(world.log().ErrorCount(), 0) << c.what;
    }
}

TEST_F(NavScene, AgentGoesRoundAColliderWall) {
    Floor();
    // 12 wide, 3 high, 1 deep, from a unit box scaled by its object.
    SceneObject& wall = world.CreateObject("Wall");
    wall.SetPosition({0, 1.5f, 0});
    wall.SetLocalScale({12, 3, 1});
    wall.AddComponent<BoxCollider>();
    NavMeshAgent& a = Spawn({0, 0, -5}, 4);
    a.stoppingDistance = 0.5f;
    // No frame has run yet, and the request must still be accepted.
    ASSERT_TRUE(a.SetDestination({0, 0, 5}));
    // The wall again in half extents: x -6 to 6 and z -0.5 to 0.5.
    const Box box{{0, 1.5f, 0}, {6, 1.5f, 0.5f}};
    float widest = 0;
    // Twelve simulated seconds; the way round either end is roughly 16 units long.
    for (int i = 0; i < 60 * 12; ++i) {
        world.Frame(1.0f / 60);
        const Vec3 p = a.object().Position();
        // Stricter than keeping the centre out of the wall: the agent's radius, less 0.05 of
        // slack, has to stay clear too. It is checked after each frame, so a brief cut through a
        // corner fails as well.
        ASSERT_FALSE(box.Contains(p, a.radius - 0.05f)) << "inside the wall at frame " << i;
        widest = std::max(widest, std::abs(p.x));
    }
    EXPECT_TRUE(nav->HasMesh());
    // The agent halts at its stopping distance, so the limit is that 0.5 plus 0.1 of tolerance.
    EXPECT_LT(Distance(a.object().Position(), {0, 0, 5}), 0.5f + 0.1f);
    EXPECT_GT(widest, 6.0f) << "went round an end of the wall";
}

// A wall with one opening; moving it moves the opening, and the path follows once the
// scene asks for a rebuild. Agents on the old mesh carry on over the new one.
TEST_F(NavScene, MovedColliderAndRebuildChangeThePath) {
    Floor();
    BoxAt("WallLeft", {-11, 1.5f, 0}, {18, 3, 1});                      // x -20 .. -2
    SceneObject& right = BoxAt("WallRight", {12, 1.5f, 0}, {16, 3, 1}); // x 4 .. 20: opening -2 .. 4
    world.Frame(1.0f / 60);
    ASSERT_TRUE(nav->HasMesh());
    // Finds the x at which the path from z -10 to z 10 passes the wall line z 0, which tells which
    // opening it took.
    auto crossingX = [&] {
        NavPath path;
        EXPECT_TRUE(nav->FindPath({1, 0, -10}, {1, 0, 10}, path));
        EXPECT_TRUE(path.complete);
        for (size_t i = 1; i < path.corners.size(); ++i) {
            const Vec3 a = path.corners[i - 1], b = path.corners[i];
            // The signs differ, so the divisor cannot be zero. With a at (1, -10) and b at (-1,
            // 10) the result is 1 + (-2) * 10 / 20 = 0.
            if ((a.z < 0) != (b.z < 0)) return a.x + (b.x - a.x) * (0 - a.z) / (b.z - a.z);
        }
        // No segment crosses the line, as with an empty path; the value is far outside the
        // tolerance of the checks below, so they fail.
        return 1000.0f;
    };
    // The straight line at x 1 runs through the opening from -2 to 4, so no detour is needed.
    EXPECT_NEAR(crossingX(), 1.0f, 1.0f);

    // Start and goal lie on either side of the left wall, so the walker has to use the opening.
    // The half second puts it under way before the mesh is replaced.
    NavMeshAgent& walker = Spawn({-10, 0, -10}, 4);
    ASSERT_TRUE(walker.SetDestination({-10, 0, 10}));
    Run(0.5f);

    // Now x 0 .. 16: the openings are x -2 .. 0 and, far off, x 16 .. 20.
    right.SetPosition({8, 1.5f, 0});
    EXPECT_NEAR(crossingX(), 1.0f, 1.0f) << "the mesh stays until the scene asks";
    nav->RequestRebuild();
    EXPECT_NEAR(crossingX(), 1.0f, 1.0f) << "a requested rebuild waits for the frame";
    world.Frame(1.0f / 60);
    // The straight line now meets the moved wall, which begins at x 0. The tolerance covers the
    // near opening from -2 to 0, while a path through the far one would cross beyond 16.
    EXPECT_NEAR(crossingX(), -1.0f, 1.0f);
    EXPECT_TRUE(walker.isOnNavMesh());
    // No new SetDestination is made: the agent has to keep its goal across the change of mesh and
    // find the way there again.
    Run(12);
    EXPECT_LT(Distance(walker.object().Position(), {-10, 0, 10}), 0.3f)
        << "the walker went on after the rebuild";
}

TEST_F(NavScene, AgentSizesComeFromSceneSettings) {
    // A point 1.3 from a pillar's side: clear of a 0.5 agent, too near for a 2.5 one.
    const Vec3 probe{2.8f, 0, 0};
    // Builds a fresh scene with just the given settings and tells whether a mesh came out. The
    // settings have to be stored before the frame, because that is when the mesh is built.
    auto build = [&](std::vector<std::pair<const char*, double>> values) {
        world.Clear();
        auto& scene = world.GetOrAddService<SceneSettings>();
        // Removes the keys of the previous call, which would otherwise act on this scene too.
        scene.ClearAll();
        for (auto& [key, v] : values) {
            SceneSettings::Value value;
            value.numbers = {v};
            scene.Set(key, value);
        }
        // The build writes scene values into nav->settings, so they are reset here. That is why
        // the last call below keeps 0.5 and 45 rather than the 2.5 and 30 of the call before it.
        nav->settings = TestSettings();
        Floor();
        BoxAt("Pillar", {0, 1.5f, 0}, Vec3(3));
        world.Frame(1.0f / 60);
        return nav->HasMesh();
    };
    ASSERT_TRUE(build({}));
    EXPECT_TRUE(Walkable(probe));
    ASSERT_TRUE(build({{kNavAgentRadiusKey, 2.5},
                       {kNavAgentHeightKey, 1.8},
                       {kNavMaxClimbKey, 0.4},
                       {kNavMaxSlopeKey, 30}}));
    EXPECT_FALSE(Walkable(probe));
    EXPECT_FLOAT_EQ(nav->settings.agentRadius, 2.5f);
    EXPECT_FLOAT_EQ(nav->settings.agentHeight, 1.8f);
    EXPECT_FLOAT_EQ(nav->settings.agentMaxClimb, 0.4f);
    EXPECT_FLOAT_EQ(nav->settings.agentMaxSlope, 30.0f);

    // Both numbers are out of range. Each has to be reported under its own key and replaced by the
    // value in force, and the mesh still has to be built.
    ASSERT_TRUE(build({{kNavAgentRadiusKey, -1}, {kNavMaxSlopeKey, 120}}));
    EXPECT_TRUE(
        world.log().Contains("scene settings: navAgentRadius: expected a number in range; keeping 0.5"));
    EXPECT_TRUE(world.log().Contains("scene settings: navMaxSlope: expected a number in range; keeping 45"));
    // Walkable again, so the kept radius of 0.5 was really used for the build and not just named
    // in the log.
    EXPECT_TRUE(Walkable(probe));
}

TEST_F(NavScene, LoadedSceneFileBuildsItsMeshAndANewSceneItsOwn) {
    // The ground's top is at y 0 and the crate stands on it over x and z -1 to 1, so the origin is
    // blocked while (10, 0, 10) is open floor.
    const char* scene = R"({
      "settings": { "navAgentRadius": 0.5 },
      "objects": [
        { "name": "Ground", "position": [0, -0.5, 0],
          "components": [ { "type": "BoxCollider", "size": [30, 1, 30] } ] },
        { "name": "Crate", "position": [0, 1, 0],
          "components": [ { "type": "BoxCollider", "size": [2, 2, 2] } ] },
        { "name": "Walker", "position": [-8, 0, 0],
          "components": [ { "type": "NavMeshAgent", "speed": 4 } ] }
      ] })";
    ASSERT_TRUE(LoadSceneText(world, scene, "nav-level.json"));
    world.Frame(1.0f / 60);
    ASSERT_TRUE(nav->HasMesh()) << "built in the scene's first frame";
    EXPECT_EQ(world.log().ErrorCount(), 0);
    EXPECT_FALSE(Walkable({0, 0, 0}));
    EXPECT_TRUE(Walkable({10, 0, 10}));
    EXPECT_TRUE(world.FindObjectOfType<NavMeshAgent>()->isOnNavMesh());

    // The next scene, elsewhere: the old mesh goes with the old scene.
    world.Clear();
    EXPECT_FALSE(nav->HasMesh());
    // Covers x 95 to 105, well away from anything in the first scene.
    BoxAt("Far Ground", {100, -0.5f, 0}, {10, 1, 10});
    Vec3 out;
    // No frame has run since the world was cleared, so the query itself has to bring about the
    // build.
    EXPECT_TRUE(nav->SamplePosition({100, 0, 0}, 0.3f, out)) << "a query builds the new scene's mesh";
    // This point was walkable in the first scene; finding it now would mean the old mesh had
    // survived.
    EXPECT_FALSE(nav->SamplePosition({10, 0, 10}, 0.3f, out));
}

TEST_F(NavScene, ALevelWithoutStaticGeometryBuildsNothingQuietly) {
    SceneObject& loose = BoxAt("Loose", {0, 1, 0}, Vec3(1));
    // Turns the only collider into a moving body, which leaves the scene with no static geometry.
    loose.AddComponent<Rigidbody>();
    Run(0.1f);
    EXPECT_FALSE(nav->HasMesh());
    // Checked before the explicit Rebuild, so it covers just the automatic attempts made during
    // the frames.
    EXPECT_EQ(world.log().ErrorCount(), 0);
    // An explicit rebuild says why it has nothing.
    EXPECT_FALSE(nav->Rebuild());
    EXPECT_TRUE(world.log().Contains("navigation mesh: no geometry"));
}

} // namespace
} // namespace nf::test
