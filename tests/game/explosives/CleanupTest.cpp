// Timed clean-up of effect objects: after a time, with or without the children, and at once
// with the children handed one level up.

#include "game/world/DestroyAfter.h"
#include "game/world/DetachChildrenAndDestroy.h"
#include "game/world/TimedObjectDestructor.h"
#include "tests/game/explosives/ExplosivesFixture.h"

namespace nf::testing {
namespace {

// Builds small effect hierarchies, gives the parent one of the clean-up components, runs simulated
// time and asks refs which objects are left. A ref turns false once its object is destroyed, so
// refs and world positions are taken while everything still exists. Timed removals are checked on
// both sides of the due moment, 0.1 s apart.
class Cleanup : public ExplosivesFixture {
protected:
    // An effect at (1, 2, 3) turned 90 degrees with one child 1 unit ahead of it.
    SceneObject& Effect(SceneObject* parent = nullptr) {
        SceneObject& e = world().CreateObject("Effect", parent);
        e.SetPosition({1, 2, 3});
        e.SetEulerAngles({0, 90, 0});
        SceneObject& c = world().CreateObject("Puff", &e);
        c.SetLocalPosition({0, 0, 1});
        return e;
    }
};

struct TimedCase {
    float timeOut;
    bool detachChildren;
};
class Timed : public Cleanup, public ::testing::WithParamInterface<TimedCase> {};

TEST_P(Timed, GoesAfterItsTimeOutAndTheChildrenStayOnlyWhenDetached) {
    const auto [timeOut, detach] = GetParam();
    world().BeginBatch(); // fields set before it wakes, as a loaded file sets them
    SceneObject& e = Effect();
    auto& t = e.AddComponent<TimedObjectDestructor>();
    // A case of 0 leaves the component's own default in place, which is then expected to be 1
    // second.
    if (timeOut > 0) t.timeOut = timeOut;
    t.detachChildren = detach;
    world().EndBatch();
    const float expected = timeOut > 0 ? timeOut : 1;
    Ref<SceneObject> effect = MakeRef(&e);
    Ref<SceneObject> puff = MakeRef(e.Children()[0]);
    const Vec3 puffAt = puff->Position();
    // With 0.5 the effect must live at 0.45 s and be gone at 0.55 s.
    Seconds(expected - 0.05);
    EXPECT_TRUE(effect);
    Seconds(0.1);
    EXPECT_FALSE(effect);
    // Undetached, the child goes down with its parent; detached, it becomes a root and must not
    // jump, although its local position was relative to the turned effect.
    EXPECT_EQ(bool(puff), detach);
    if (detach) {
        EXPECT_EQ(puff->Parent(), nullptr);
        EXPECT_NEAR(Length(puff->Position() - puffAt), 0, 1e-5f);
    }
}
INSTANTIATE_TEST_SUITE_P(Cases, Timed,
                         ::testing::Values(TimedCase{0, false}, TimedCase{0.5f, true}, TimedCase{2.5f, false}));

TEST_F(Cleanup, ATemplatesTimeOutIsSetBeforeItIsArmed) {
    const Asset<Template> puff = TestTemplate("puff.json");
    Ref<SceneObject> p = MakeRef(Instantiate(world(), *puff.get(), {5, 0, 0}, kIdentity));
    // Alive at 0.35 s and gone at 0.45 s: the component's default of 1 s would still hold it, so
    // the value must come from the template.
    Seconds(0.35);
    EXPECT_TRUE(p);
    Seconds(0.1);
    EXPECT_FALSE(p);
    ASSERT_EQ(Named("Ember").size(), 1u);
    EXPECT_NEAR(Length(Named("Ember")[0]->Position() - Vec3(5, 1, 0)), 0, 1e-5f);
}

TEST_F(Cleanup, DestroyAfterCountsFromTheStart) {
    SceneObject& e = Effect();
    auto& d = e.AddComponent<DestroyAfter>();
    EXPECT_FLOAT_EQ(d.destroyAfter, 15);
    // Set before the first frame, so the countdown uses 3 and not the 15 it was built with.
    d.destroyAfter = 3;
    Ref<SceneObject> effect = MakeRef(&e);
    Seconds(2.95);
    EXPECT_TRUE(effect);
    Seconds(0.1);
    EXPECT_FALSE(effect);
}

TEST_F(Cleanup, DetachChildrenAndDestroyKeepsTheChildrenAtTheirDepth) {
    SceneObject& grand = world().CreateObject("Grandparent");
    grand.SetPosition({0, 5, 0});
    SceneObject& nested = Effect(&grand);
    SceneObject& second = world().CreateObject("Spark", &nested);
    second.SetLocalPosition({1, 0, 0});
    nested.AddComponent<DetachChildrenAndDestroy>();
    SceneObject& top = Effect();
    top.AddComponent<DetachChildrenAndDestroy>();

    Ref<SceneObject> nestedRef = MakeRef(&nested), topRef = MakeRef(&top);
    Ref<SceneObject> puff = MakeRef(nested.Children()[0]), spark = MakeRef(&second);
    Ref<SceneObject> topPuff = MakeRef(top.Children()[0]);
    const Vec3 puffAt = puff->Position(), sparkAt = spark->Position(), topPuffAt = topPuff->Position();
    Frames(1);
    EXPECT_FALSE(nestedRef);
    EXPECT_FALSE(topRef);
    // The lines below dereference all three, so a lost child has to stop the test here.
    ASSERT_TRUE(puff && spark && topPuff);
    EXPECT_EQ(puff->Parent(), &grand);
    EXPECT_EQ(spark->Parent(), &grand);
    EXPECT_EQ(topPuff->Parent(), nullptr);
    EXPECT_NEAR(Length(puff->Position() - puffAt), 0, 1e-5f);
    EXPECT_NEAR(Length(spark->Position() - sparkAt), 0, 1e-5f);
    EXPECT_NEAR(Length(topPuff->Position() - topPuffAt), 0, 1e-5f);
}

} // namespace
} // namespace nf::testing
