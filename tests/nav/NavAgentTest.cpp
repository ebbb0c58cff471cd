#include "tests/nav/NavFixture.h"

#include <cmath>

namespace nf::test {
namespace {

// A centre and half extents: the wall spans x from -6 to 6 and z from -0.5 to 0.5, and is 3 units
// high.
const Box kWall{{0, 1.5f, 0}, {6, 1.5f, 0.5f}};

class NavAgents : public NavWorld {
protected:
    void SetUp() override {
        // The override replaces the base SetUp, so it has to be called here, before the level is
        // built.
        NavWorld::SetUp();
        BuildWith({kWall});
    }
};

TEST_F(NavAgents, ReachesRoundAnObstacleAndStopsAtTheStoppingDistance) {
    // Start and goal face each other across the middle of the wall, so the straight line is
    // blocked and the agent must pass an end at x 6 or -6.
    NavMeshAgent& a = Spawn({0, 0, -5});
    a.stoppingDistance = 1.5f;
    ASSERT_TRUE(a.SetDestination({0, 0, 5}));
    float widest = 0;
    for (int f = 0; f < 60 * 15; ++f) {
        world.Frame(1.0f / 60);
        const Vec3 p = a.object().Position();
        widest = std::max(widest, std::abs(p.x));
        // Checked in each frame, since cutting through the wall would not show in the end
        // position.
        ASSERT_FALSE(kWall.Contains(p, 0.2f))
            << "frame " << f << " inside the wall at x " << p.x << " z " << p.z;
    }
    const Vec3 end = a.object().Position();
    EXPECT_GT(widest, 6.0f) << "went round the wall";
    EXPECT_NEAR(Distance(end, {0, 0, 5}), 1.5f, 0.25f);
    // At rest, and not still circling or pushing toward the goal.
    EXPECT_LT(Length(a.velocity()), 1e-3f);
    // Turned toward its motion: the last leg heads back toward the middle, at +z.
    EXPECT_GT(a.object().Forward().z, -0.5f);
}

// Stopping the agent, or switching its component off, holds it where it stands; undoing it lets it go on.
TEST_F(NavAgents, SwitchedOffStaysAndGoesOnAfterwards) {
    enum class How { IsStopped, ComponentOff };
    for (How how : {How::IsStopped, How::ComponentOff}) {
        const char* name = how == How::IsStopped ? "isStopped" : "component off";
        NavMeshAgent& a = Spawn({-10, 0, 10});
        ASSERT_TRUE(a.SetDestination({10, 0, 10}));
        Run(1.0f);
        const Vec3 held = a.object().Position();
        EXPECT_GT(held.x, -9.0f) << name << ": moving before the stop";
        if (how == How::IsStopped)
            a.isStopped = true;
        else
            a.SetEnabled(false);
        // A few frames to brake, with up to 0.2 units of travel allowed. The stricter check over
        // two seconds then measures from where the agent came to rest.
        Run(0.05f);
        const Vec3 stoppedAt = a.object().Position();
        EXPECT_LT(Distance(stoppedAt, held), 0.2f) << name;
        Run(2.0f);
        EXPECT_LT(Distance(a.object().Position(), stoppedAt), 1e-3f) << name << ": stays put";
        if (how == How::IsStopped)
            a.isStopped = false;
        else
            a.SetEnabled(true);
        // The destination is not set again, so it must have outlasted the stop.
        Run(8.0f);
        EXPECT_LT(Distance(a.object().Position(), {10, 0, 10}), 0.5f)
            << name << ": went on to the destination";
        world.Destroy(a.object());
        // Runs a frame after the removal, so that the second round's agent, which takes the same
        // route, starts without the first one around.
        world.Frame(1.0f / 60);
    }
}

TEST_F(NavAgents, SpeedChangeTakesEffect) {
    NavMeshAgent& a = Spawn({-15, 0, 15}, 2.0f);
    // High enough that the largest change, from 5 to 1, takes about 0.04 s, well within the half
    // second allowed for settling.
    a.acceleration = 100;
    ASSERT_TRUE(a.SetDestination({15, 0, 15}));
    for (float speed : {2.0f, 5.0f, 1.0f}) {
        a.speed = speed;
        Run(0.5f); // settles at the new speed
        const float x0 = a.object().Position().x;
        Run(1.0f);
        EXPECT_NEAR(a.object().Position().x - x0, speed, 0.1f * speed) << "speed " << speed;
        EXPECT_NEAR(Length(a.velocity()), speed, 0.05f * speed);
    }
    EXPECT_GT(a.remainingDistance(), 0.0f);
    // The route along z 15 is straight, so the remaining path equals the difference in x. The
    // three rounds cover about 2 * 1.5 + 5 * 1.5 + 1 * 1.5 = 12 of the 30 units, which leaves
    // about 18.
    EXPECT_NEAR(a.remainingDistance(), 15 - a.object().Position().x, 0.1f);
}

TEST_F(NavAgents, PlacementSnapsToTheMeshOrReportsOnce) {
    NavMeshAgent& above = Spawn({5, 1.5f, 5});
    EXPECT_TRUE(above.isOnNavMesh());
    EXPECT_NEAR(above.object().Position().y, 0.0f, 0.25f);

    NavMeshAgent& lost = Spawn({500, 0, 500});
    Run(0.5f);
    EXPECT_FALSE(lost.isOnNavMesh());
    int lines = 0;
    // Adds 1 for each line that holds both texts. Half a second is some 30 frames, so a warning
    // repeated per frame would show up at once.
    for (const auto& l : world.log().Lines())
        lines += l.text.find("Agent2") != std::string::npos &&
                 l.text.find("no navigation mesh near") != std::string::npos;
    EXPECT_EQ(lines, 1);
    EXPECT_EQ(lost.object().Position(), Vec3(500, 0, 500)); // not moved

    // Moving the object by hand carries the agent along, as a warp.
    above.object().SetPosition({-5, 0, -5});
    Run(0.1f);
    EXPECT_LT(Distance(above.object().Position(), {-5, 0, -5}), 0.25f);
    // A warp also snaps to the ground: the requested height of 3 comes out near 0. With no mesh in
    // reach it returns false.
    EXPECT_TRUE(above.Warp({12, 3, -12}));
    EXPECT_LT(Distance(above.object().Position(), {12, 0, -12}), 0.25f);
    EXPECT_FALSE(above.Warp({900, 0, 0}));
}

TEST_F(NavAgents, AgentsWaitForAMeshBuiltLater) {
    // A separate World, because the fixture's already has a mesh. Automatic building is off so
    // that none appears before the Build below.
    World w;
    auto& service = w.GetOrAddService<NavMeshService>();
    service.autoBuild = false;
    SceneObject& o = w.CreateObject("Early");
    o.SetPosition({2, 0, 2});
    auto& a = o.AddComponent<NavMeshAgent>();
    // Succeeds without a mesh. The request is kept, and the agent walks to it after the Build
    // without being asked again.
    EXPECT_TRUE(a.SetDestination({4, 0, 2}));
    w.Frame(1.0f / 60);
    EXPECT_EQ(w.log().Count("NavMeshAgent on \"Early\": no navigation mesh"), 1);
    NavGeometry g;
    g.AddBox({0, -0.5f, 0}, {10, 0.5f, 10});
    ASSERT_TRUE(service.Build(g, TestSettings()));
    for (int i = 0; i < 240; ++i)
        w.Frame(1.0f / 60);
    EXPECT_LT(Distance(o.Position(), {4, 0, 2}), 0.3f);
}

TEST_F(NavAgents, TwoHundredChasersNeverEnterObstacles) {
    NavGeometry g;
    std::vector<Box> boxes;
    g.AddBox({0, -0.5f, 0}, {20, 0.5f, 20});
    for (int i = 0; i < 4; ++i)
        for (int j = 0; j < 4; ++j) {
            // Sixteen boxes centred at -12, -4, 4 and 12 on both axes, each 3 units wide, which
            // leaves lanes of 5 units between them.
            boxes.push_back({{-12.0f + 8 * i, 1.5f, -12.0f + 8 * j}, {1.5f, 1.5f, 1.5f}});
            g.AddBox(boxes.back().centre, boxes.back().half);
        }
    ASSERT_TRUE(nav->Build(g, TestSettings()));
    std::vector<NavMeshAgent*> agents;
    for (int k = 0; k < 200; ++k) {
        const float a = 2 * kPi * k / 200;
        // Agents start evenly spaced on a circle of radius 17. Agent 25 falls at 45 degrees, about
        // (12.02, 0, 12.02), inside a corner box, so the check below also covers placing an agent
        // whose start is blocked.
        Vec3 p{17 * std::cos(a), 0, 17 * std::sin(a)};
        agents.push_back(&Spawn(p, 5));
        ASSERT_TRUE(agents.back()->isOnNavMesh());
    }
    EXPECT_EQ(nav->AgentCount(), 200);
    for (int f = 0; f < 60 * 12; ++f) {
        const float t = f / 60.0f;
        Vec3 target{15 * std::cos(0.15f * t), 0, 15 * std::sin(0.15f * t)};
        Vec3 onMesh;
        // The target's circle crosses a corner box too, so it is moved to the nearest mesh point
        // within 2 units. If there is none, the agents keep their last destination.
        if (nav->SamplePosition(target, 2, onMesh))
            for (NavMeshAgent* a : agents)
                a->SetDestination(onMesh);
        world.Frame(1.0f / 60);
        for (NavMeshAgent* a : agents) {
            const Vec3 p = a->object().Position();
            for (const Box& b : boxes)
                ASSERT_FALSE(b.Contains(p, 0.2f)) << "frame " << f << " " << a->object().name;
        }
    }
    // They did chase: the crowd's mean distance to the point is small against the 40-unit level.
    const float t = 12 - 1 / 60.0f;
    // Where the target stood in the last frame, 719, by the same formula as in the loop.
    const Vec3 last{15 * std::cos(0.15f * t), 0, 15 * std::sin(0.15f * t)};
    float mean = 0;
    for (NavMeshAgent* a : agents)
        mean += Distance(a->object().Position(), last) / 200;
    EXPECT_LT(mean, 10.0f);
}

// A crowd at or under the full-detail figure moves exactly as it does without a focus; a larger
// one sorts its agents by distance from the focus and still brings every one of them along.
TEST_F(NavAgents, OnlyALargeCrowdIsRationedAndItStillChases) {
    // Hides the fixture's Run method inside this test, which is why the frames below are stepped
    // through w.Frame.
    struct Run {
        std::vector<Vec3> end;
        NavMeshService::DetailCounts counts;
    };
    // Each call builds its own World with the same level and starts, so two runs differ only in
    // the arguments.
    auto chase = [](int agents, bool focus) {
        World w;
        w.time().fixedDeltaTime = 1.0f / 60;
        auto& service = w.GetOrAddService<NavMeshService>();
        NavGeometry g;
        g.AddBox({0, -0.5f, 0}, {20, 0.5f, 20});
        g.AddBox(kWall.centre, kWall.half);
        EXPECT_TRUE(service.Build(g, TestSettings()));
        service.detail.nearDistance = 8;
        service.detail.farDistance = 16;
        std::vector<NavMeshAgent*> list;
        for (int k = 0; k < agents; ++k) {
            SceneObject& o = w.CreateObject("Agent" + std::to_string(k));
            // The first 20 agents stand at z -8, on the target's side of the wall. Later rows
            // start at z 13.2 and beyond, so they have to come round it. In x each row spreads
            // from -18 to 18.
            o.SetPosition(
                {-18.0f + 36.0f * float(k % 20) / 19, 0, k < 20 ? -8.0f : 12.0f + float(k / 20) * 1.2f});
            list.push_back(&o.AddComponent<NavMeshAgent>());
        }
        const Vec3 target{0, 0, -15};
        for (int f = 0; f < 60 * 8; ++f) {
            if (focus) service.SetFocus(target);
            for (NavMeshAgent* a : list)
                a->SetDestination(target + Vec3(0.01f * float(f % 7), 0, 0)); // a target that creeps
            w.Frame(1.0f / 60);
        }
        Run r;
        for (NavMeshAgent* a : list)
            r.end.push_back(a->object().Position());
        r.counts = service.LastDetailCounts();
        return r;
    };
    const Run plain = chase(40, false), focused = chase(40, true);
    // Exact equality is meant: below the limit, setting a focus must not change even the last bit
    // of a position.
    for (size_t k = 0; k < plain.end.size(); ++k)
        ASSERT_EQ(plain.end[k], focused.end[k]) << "agent " << k << ": a small crowd is never rationed";
    EXPECT_EQ(focused.counts.full, 40);

    const Run horde = chase(100, true), unrationed = chase(100, false);
    // The three groups add up to the crowd, so no agent is left out or counted twice.
    EXPECT_EQ(horde.counts.full + horde.counts.mid + horde.counts.far, 100);
    EXPECT_GT(horde.counts.full, 0);
    // Also checks each end position against the wall while it averages the distance to the target.
    auto mean = [](const Run& r) {
        float m = 0;
        for (Vec3 p : r.end) {
            EXPECT_FALSE(kWall.Contains(p, 0.2f));
            m += Distance(p, {0, 0, -15}) / float(r.end.size());
        }
        return m;
    };
    // A hundred bodies pile up round the point: the rationed pile is about as tight.
    EXPECT_LT(mean(horde), mean(unrationed) * 1.15f + 0.5f) << "the whole horde came, far side included";
}

// Far out in a large crowd a new destination reads at once and is walked to within the
// agent's turn.
TEST_F(NavAgents, AFarAgentTakesANewDestinationAtItsTurn) {
    // Six agents against a limit of 4 make this crowd large enough to be rationed. The five near
    // ones stand 0 to 6 units from the focus, and the sixth about 42, well past the far distance
    // of 10.
    nav->detail.fullDetailUpTo = 4;
    nav->detail.nearDistance = 5;
    nav->detail.farDistance = 10;
    std::vector<NavMeshAgent*> near;
    for (int k = 0; k < 5; ++k)
        near.push_back(&Spawn({-15.0f + float(k) * 1.5f, 0, -15}));
    NavMeshAgent& far = Spawn({15, 0, 15});
    nav->SetFocus({-15, 0, -15});
    ASSERT_TRUE(far.SetDestination({15, 0, 5}));
    Run(1.0f);
    EXPECT_EQ(nav->LastDetailCounts().far, 1);
    nav->SetFocus({-15, 0, -15});
    ASSERT_TRUE(far.SetDestination({5, 0, 15}));
    // Read before any frame has run, so the value cannot depend on the agent's turn having come.
    EXPECT_LT(Distance(far.destination(), {5, 0, 15}), 0.3f) << "the field reads the new destination at once";
    // One frame more than the repath interval, so the far agent's turn has come by the end of the
    // loop.
    for (int f = 0; f < nav->detail.farRepathFrames + 1; ++f) {
        nav->SetFocus({-15, 0, -15});
        world.Frame(1.0f / 60);
    }
    Run(4.0f);
    EXPECT_LT(Distance(far.object().Position(), {5, 0, 15}), 1.0f);
}

// Code that faces its object somewhere each frame, as a zombie faces the player.
struct FaceEast : Component {
    void Update() override { object().SetRotation(LookRotation({1, 0, 0})); }
};

// Past the near band of a horde, an agent leaves the turn of an object its own code turns to that
// code; one that nobody else turns still faces its motion, and near the focus the agent turns
// the object on top of its code, as in any small crowd.
TEST_F(NavAgents, FarOutInAHordeAnAgentLeavesTheTurnToTheObjectsOwnCode) {
    nav->detail.fullDetailUpTo = 3;
    nav->detail.nearDistance = 5;
    nav->detail.farDistance = 10;
    const Vec3 focus{-15, 0, -15};
    for (int k = 0; k < 2; ++k)
        Spawn(focus + Vec3(float(k) * 1.5f, 0, 3));
    NavMeshAgent& nearFaced = Spawn(focus + Vec3(-2, 0, 4));
    nearFaced.object().AddComponent<FaceEast>();
    NavMeshAgent& farFaced = Spawn({15, 0, 15});
    farFaced.object().AddComponent<FaceEast>();
    NavMeshAgent& farFree = Spawn({10, 0, 15});
    nav->SetFocus(focus);
    ASSERT_TRUE(nearFaced.SetDestination(focus + Vec3(-2, 0, -3)));
    ASSERT_TRUE(farFaced.SetDestination({15, 0, 5}));
    ASSERT_TRUE(farFree.SetDestination({10, 0, 5}));
    Run(2.0f);
    EXPECT_EQ(nav->LastDetailCounts().far, 2);
    EXPECT_GT(Length(farFaced.velocity()), 1.0f);
    EXPECT_EQ(farFaced.object().Rotation(), LookRotation({1, 0, 0})) << "its own code's turn, untouched";
    EXPECT_LT(farFree.object().Forward().z, -0.9f) << "faces its motion";
    EXPECT_GT(Angle(nearFaced.object().Rotation(), LookRotation({1, 0, 0})), 1.0f)
        << "near the focus the agent turns it toward its motion";
}

} // namespace
} // namespace nf::test
