// Blood on the ground as shipped: a zombie that goes down leaves a pool under its feet that
// spreads, stays, fades and goes, drawn by the perspective cameras and not the map; marks come
// from a stream of their own, so the world's objects and random stream are as without them.

#include "game/world/BloodMarks.h"
#include "engine/render/Camera.h"
#include "engine/render/RenderService.h"
#include "engine/render/Texture.h"
#include "game/enemies/ZombiesAi.h"
#include "tests/game/GameFixture.h"

namespace nf::testing {
namespace {

class BloodMarks : public GameFixture {
protected:
    RenderService& render() { return world().GetOrAddService<RenderService>(); }
};

TEST_F(BloodMarks, ZombieThatGoesDownLeavesAPoolThatSpreadsStaysAndFades) {
    const Vec3 feet{3, 0.4f, -2};
    SceneObject* zombie = Spawn("templates/enemies/zombie.json", feet, Euler(0, 90, 0));
    ASSERT_NE(zombie, nullptr);
    auto* ai = zombie->GetComponent<ZombiesAi>();
    Frames(2);
    EXPECT_TRUE(render().Marks().empty());
    ai->hitPoints = 0;
    Frames(1);
    ASSERT_EQ(render().Marks().size(), 1u);
    auto mark = [&] { return render().Marks().at(0); };
    EXPECT_FLOAT_EQ(mark().position.y, feet.y);
    const Vec3 chest = feet - zombie->Forward() * 0.35f; // it falls on its back
    EXPECT_LT(Distance(mark().position, chest), 0.16f) << "under the chest";
    ASSERT_NE(mark().texture, nullptr);
    EXPECT_LT(mark().Spread(), 0.5f) << "it runs out from under the body";

    const float dt = 0.1f;
    Frames(int(6 / dt), dt);
    EXPECT_FLOAT_EQ(mark().Spread(), 1);
    EXPECT_EQ(world().FindObjectsOfType<ZombiesAi>().size(), 0u) << "the body is gone, its blood stays";
    Frames(int(38 / dt), dt); // 44 s
    ASSERT_EQ(render().Marks().size(), 1u);
    EXPECT_FLOAT_EQ(mark().Strength(), 1) << "fading early";
    Frames(int(8 / dt), dt); // 52 s
    ASSERT_EQ(render().Marks().size(), 1u);
    EXPECT_GT(mark().Strength(), 0.2f);
    EXPECT_LT(mark().Strength(), 0.8f);
    Frames(int(9 / dt), dt); // 61 s
    EXPECT_TRUE(render().Marks().empty()) << "dried and gone";
    EXPECT_FALSE(log().Contains("blood"))
        << "its texture loads"; // (no navigation mesh here: its agent complains)
}

TEST_F(BloodMarks, LeaveTheWorldsStreamAndObjectsAloneAndRepeatForTheSameKey) {
    RenderService& rs = render();
    Random before = world().random();
    const size_t objects = world().ObjectCount();
    LeaveBloodPool(world(), {0, 0, 0}, 7);
    LeaveBloodPool(world(), {0, 0, 0}, 7);
    LeaveBloodPool(world(), {0, 0, 0}, 8);
    LeaveBloodSplat(world(), {0, 1.2f, 0}, 0, {0, 0, 1}, 9);
    EXPECT_EQ(before.NextU32(), world().random().NextU32()) << "drew from the world's stream";
    EXPECT_EQ(world().ObjectCount(), objects);
    ASSERT_EQ(rs.Marks().size(), 4u);
    EXPECT_EQ(rs.Marks()[0].size, rs.Marks()[1].size);
    EXPECT_EQ(rs.Marks()[0].spin, rs.Marks()[1].spin);
    EXPECT_NE(rs.Marks()[0].spin, rs.Marks()[2].spin) << "another body, another pool";
    EXPECT_LT(rs.Marks()[3].size, rs.Marks()[0].size) << "a splat is smaller than a pool";
    EXPECT_GT(rs.Marks()[3].position.z, 0) << "thrown along the shot";
    EXPECT_LT(rs.Marks()[0].lift, 0.02f);
    EXPECT_NE(BloodSeed(1, 7), BloodSeed(2, 7));
    // A bounded count: the oldest goes first.
    for (int i = 0; i < RenderService::kMaxMarks + 5; ++i)
        LeaveBloodPool(world(), {float(i), 0, 0}, uint64_t(100 + i));
    ASSERT_EQ(int(rs.Marks().size()), RenderService::kMaxMarks);
    EXPECT_NEAR(rs.Marks().back().position.x, float(RenderService::kMaxMarks + 4), 0.3f);
    EXPECT_NEAR(rs.Marks().front().position.x, 5.0f, 0.3f) << "the first five pools went";
    // The next scene starts with clean ground.
    world().ReplaceScene({});
    EXPECT_TRUE(rs.Marks().empty());
    EXPECT_EQ(log().ErrorCount(), 0);
}

TEST_F(BloodMarks, DrawnFlatOnTheGroundInTheViewAndNotOnTheMap) {
    SceneObject& eye = world().CreateObject("Eye");
    eye.SetPosition({0, 2, -4});
    eye.SetEulerAngles({25, 0, 0});
    eye.AddComponent<Camera>();
    SceneObject& map = world().CreateObject("Map");
    map.SetPosition({0, 30, 0});
    map.SetEulerAngles({90, 0, 0});
    auto& mapCam = map.AddComponent<Camera>();
    mapCam.orthographic = true;
    mapCam.depth = 2;
    LeaveBloodPool(world(), {0, 0, 0}, 1);
    LeaveBloodPool(world(), {0, 0, -40}, 2); // behind the eye
    FramePlan plan;
    render().BuildPlan(plan);
    ASSERT_EQ(plan.passes.size(), 2u);
    auto marks = [&](const CameraPass& p) {
        int n = 0;
        for (const DrawBatch& b : p.transparent)
            if (b.material && b.material->mainTexture == render().Marks()[0].texture) {
                ++n;
                // The quad lies face up a little above the ground.
                const Vec3 up = glm::normalize(Vec3(b.models[0] * Vec4(0, 0, -1, 0)));
                EXPECT_GT(up.y, 0.99f);
                EXPECT_GT(b.models[0][3].y, 0.0f);
                EXPECT_LT(b.models[0][3].y, 0.03f);
            }
        return n;
    };
    EXPECT_EQ(marks(plan.passes[0]), 1) << "the one in front of the eye";
    EXPECT_EQ(marks(plan.passes[1]), 0) << "the map shows no blood";
}

} // namespace
} // namespace nf::testing
