// Land mines: who sets them off, the 0.2 s delay after damage, going off once, and chains.

#include "engine/physics/CapsuleCollider.h"
#include "engine/physics/SphereCollider.h"
#include "game/conventions/Conventions.h"
#include "game/world/LandMineDamage.h"
#include "tests/game/explosives/ExplosivesFixture.h"

namespace nf::testing {
namespace {

// Fixture for mines and walkers built in code. A detonation is read by counting the objects named
// "Blast", so a blast only counts while it is still in the scene.
class Mines : public ExplosivesFixture {
protected:
    // A mine as the levels build it: a trigger volume on a kinematic body, so that colliders
    // moved by code (zombies) set it off too.
    LandMineDamage& Mine(const std::string& name, Vec3 at, const Asset<Template>& explosion) {
        SceneObject& m = world().CreateObject(name);
        m.tag = std::string(tag::Usable);
        m.SetPosition(at);
        // The turn of 30 degrees is there to be checked: with no rotation, a blast created with
        // identity would pass the test of the mine's turn.
        m.SetEulerAngles({0, 30, 0});
        auto& c = m.AddComponent<SphereCollider>();
        c.isTrigger = true;
        c.radius = 0.6f;
        auto& rb = m.AddComponent<Rigidbody>();
        rb.isKinematic = true;
        auto& mine = m.AddComponent<LandMineDamage>();
        mine.explosion = explosion;
        return mine;
    }
    // Something that walks in: a collider moved by code, as the path agents move zombies.
    SceneObject& Walker(std::string_view tag, Vec3 at) {
        SceneObject& w = world().CreateObject("Walker");
        w.tag = std::string(tag);
        w.SetPosition(at);
        auto& c = w.AddComponent<CapsuleCollider>();
        c.radius = 0.35f;
        c.height = 1.8f;
        // A centre at half the height puts the capsule's foot at the object's own position: 0.9 -
        // 1.8 / 2 = 0.
        c.center = {0, 0.9f, 0};
        return w;
    }
    int Blasts() { return int(Named("Blast").size()); }
};

struct TagCase {
    const char* tag;
    bool goesOff;
};
class MineEntry : public Mines, public ::testing::WithParamInterface<TagCase> {};

TEST_P(MineEntry, OnlyAnEnemyOrThePlayerSetsItOffOnEntering) {
    LandMineDamage& mine = Mine("Mine", {0, 0, 0}, Marker());
    // The object goes away with the blast, so after the walk only this reference may be asked
    // about it, not `mine`.
    Ref<SceneObject> m = MakeRef(&mine.object());
    SceneObject& w = Walker(GetParam().tag, {0, 0, 4});
    Frames(3);
    ASSERT_EQ(Blasts(), 0);
    // 100 steps of 0.05 take the walker from z = 4 to z = -1. The two volumes touch within about
    // 0.6 + 0.35 = 0.95, so it starts outside, passes through in small steps and ends outside on
    // the far side.
    for (int i = 0; i < 100; ++i) { // walk across it at 3 units per second
        w.SetPosition(w.Position() - Vec3(0, 0, 0.05f));
        Frames(1);
    }
    // Half a second is longer than the 0.2 s damage delay, so a blast that came late for a
    // harmless tag would still be counted.
    Frames(30);
    EXPECT_EQ(Blasts(), GetParam().goesOff ? 1 : 0);
    EXPECT_EQ(bool(m), !GetParam().goesOff);
    if (GetParam().goesOff) {
        const SceneObject* b = Named("Blast")[0];
        EXPECT_NEAR(Length(b->Position()), 0, 1e-5f) << "in the mine's place";
        EXPECT_GT(Dot(b->Forward(), Rotate(Euler({0, 30, 0}), axis::forward)), 0.9999f) << "and turn";
    }
}
INSTANTIATE_TEST_SUITE_P(Tags, MineEntry,
                         ::testing::Values(TagCase{"Enemy", true}, TagCase{"Player", true},
                                           TagCase{"Untagged", false}, TagCase{"Damage", false},
                                           TagCase{"Metal", false}, TagCase{"Usable", false}));

// The first hit comes at 0 s and the second at 0.1 s. At 0.15 s nothing has happened, at 0.25 s
// there is one blast, and the last wait runs past 0.3 s, when the second hit's own delay would
// have ended.
TEST_F(Mines, DamageSetsItOffAfterAFifthOfASecondAndOnlyOnce) {
    LandMineDamage& mine = Mine("Mine", {0, 0, 0}, Marker());
    Ref<SceneObject> m = MakeRef(&mine.object());
    Frames(1);
    mine.object().SendMessageUpwards(msg::ApplyDamage, MessageArg(50));
    Seconds(0.1);
    mine.object().SendMessageUpwards(msg::ApplyDamage, MessageArg(12.5f)); // shot again
    Seconds(0.05);
    EXPECT_EQ(Blasts(), 0);
    EXPECT_FALSE(mine.activated);
    Seconds(0.1); // 0.25 s after the first hit
    EXPECT_EQ(Blasts(), 1);
    EXPECT_FALSE(m);
    Seconds(0.5);
    EXPECT_EQ(Blasts(), 1) << "the second hit's wait ended with the mine";
}

TEST_F(Mines, ShotAndThenSteppedOnGoesOffOnce) {
    LandMineDamage& mine = Mine("Mine", {0, 0, 0}, Marker());
    SceneObject& w = Walker(tag::Enemy, {0, 0, 3});
    Frames(1);
    mine.object().SendMessageUpwards(msg::ApplyDamage, MessageArg(34));
    // This puts the walker inside the trigger. Two frames are about 0.03 s, so the blast counted
    // next comes from the contact and not from the 0.2 s wait, which would end during the half
    // second that follows.
    w.SetPosition({0, 0, 0.2f});
    Frames(2);
    EXPECT_EQ(Blasts(), 1);
    Seconds(0.5);
    EXPECT_EQ(Blasts(), 1);
}

TEST_F(Mines, ARifleShotAtTheMineSetsItOff) {
    MakeWeapon([](WeaponScriptNEW& w) {
        w.selected = true;
        w.baseInaccuracyHIP = 0;
        w.maxInaccuracyHIP = 0;
    });
    LandMineDamage& mine = Mine("Mine", {0, 1, 6}, Marker());
    weapon().object().LookAt(mine.object().Position());
    Frames(2);
    PressFrame(button::Fire);
    EXPECT_EQ(Shots(), 1);
    Seconds(0.3);
    EXPECT_EQ(Blasts(), 1);
}

// The spacing carries the test: the blast must reach across the 3 units to the second mine but not
// across the 6 units from there to the third.
TEST_F(Mines, AnExplosionSetsOffTheNextMineAFifthOfASecondLater) {
    const Asset<Template> blast = TestTemplate("blast.json");
    LandMineDamage& first = Mine("First", {0, 0, 0}, blast);
    Mine("Second", {3, 0, 0}, blast);
    Mine("Far", {9, 0, 0}, blast);
    Frames(1);
    first.object().SendMessage(msg::ApplyDamage, MessageArg(1));
    // -1 stands for "not seen yet", so each time is taken only once, in the first frame that shows
    // the count. Blasts must outlast the 120 frames, or the count of two would never be reached or
    // would drop again.
    double firstAt = -1, secondAt = -1;
    for (int i = 0; i < 120; ++i) {
        Frames(1);
        if (Blasts() >= 1 && firstAt < 0) firstAt = world().time().time;
        if (Blasts() >= 2 && secondAt < 0) secondAt = world().time().time;
    }
    ASSERT_GT(firstAt, 0);
    ASSERT_GT(secondAt, 0);
    // The second explosion starts the frame after it is created, then the mine waits 0.2 s.
    EXPECT_NEAR(secondAt - firstAt, 0.2 + 1.0 / 60, 1.5 / 60);
    EXPECT_EQ(Blasts(), 2) << "the third mine lies beyond the second explosion's reach";
    EXPECT_EQ(int(Named("Far").size()), 1);
}

} // namespace
} // namespace nf::testing
