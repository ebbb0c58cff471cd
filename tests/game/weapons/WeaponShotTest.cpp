// Shot resolution with real ray casts: the surface table, marks and their parent, pushes on
// rigid bodies, damage upwards and the zombie call, pellet spread, and rays that hit nothing.
#include "engine/render/RenderService.h"
#include "game/conventions/Conventions.h"
#include "game/enemies/ZombiesAi.h"
#include "tests/game/weapons/WeaponFixture.h"

namespace nf::testing {
namespace {

using Mode = WeaponScriptNEW::fireMode;

// Common base for the shot tests. A test places its target, calls Ready() to build and settle the
// weapon, then fires with PressFrame(); with no spread the shot runs straight along +z at height
// 1.
class WeaponShot : public WeaponFixture {
protected:
    // A semi weapon with a pinned spread of `spread`, idle long enough to fire at once.
    void Ready(float spread = 0) {
        MakeWeapon([&](WeaponScriptNEW& w) {
            w.selected = true;
            w.secondMode = Mode::none;
            // Base and maximum are equal, so the spread has no room to grow between them and the
            // landing point can be computed exactly.
            w.baseInaccuracyHIP = spread;
            w.maxInaccuracyHIP = spread;
        });
        Frames(3);
    }
};

// One row of the surface table. The tag also serves as the test's name, so it has to be unique and
// made of characters that a test name allows.
struct SurfaceCase {
    const char* tag;
    const char* created; // object the hit leaves; "" for none
    bool attached;       // a mark on the hit body (an effect stays a root)
    bool damaged;
};
class Surfaces : public WeaponShot, public ::testing::WithParamInterface<SurfaceCase> {};

// The probe sits on the wall's parent and not on the wall, so damage it receives must have
// travelled upwards from the body that was hit.
TEST_P(Surfaces, TagPicksImpactAndDamage) {
    const SurfaceCase& c = GetParam();
    SceneObject& owner = world().CreateObject("Owner");
    auto& probe = owner.AddComponent<DamageProbe>();
    // The box is centred at z = 5 and 1 deep, so its near face is at 4.5, which the position
    // checks below build on.
    SceneObject& wall = AddBox("Wall", c.tag, {0, 1, 5}, {4, 4, 1}, false, &owner);
    Ready();
    PressFrame(button::Fire);

    const std::vector<std::string> all = {"Impact_concrete", "Impact_wood", "Impact_metal", "Impact_dirt",
                                          "Impact_generic",  "BloodEffect", "WaterEffect"};
    // The names that should be absent are checked too, so a second effect beside the right one
    // fails. With an empty `created` no name matches and the expected count is 0 throughout.
    for (const auto& name : all)
        EXPECT_EQ(Named(name).size(), name == c.created ? 1u : 0u) << name;
    // Skips rows that leave nothing: the list of found objects is then empty and has no front
    // element.
    if (*c.created) {
        SceneObject* made = Named(c.created).front();
        EXPECT_EQ(made->Parent(), c.attached ? &wall : nullptr);
        // This is the world scale, so a mark parented to a scaled body must still come out between
        // 0.5 and 1.
        const float s = made->LossyScale().x;
        if (c.attached) {
            EXPECT_NEAR(made->Position().z, 4.5f - 0.02f, 1e-3f) << "0.02 off the surface";
            EXPECT_GE(s, 0.5f - 1e-4f);
            EXPECT_LE(s, 1.0f + 1e-4f);
        } else {
            EXPECT_NEAR(made->Position().z, 4.5f, 1e-3f);
        }
        // Up axis along the hit normal (0, 0, -1).
        EXPECT_NEAR(made->Up().z, -1.0f, 1e-3f);
    }
    // Comparing whole lists checks the amount and the number of messages: one of 50, or none.
    EXPECT_EQ(probe.received, c.damaged ? std::vector<float>{50.0f} : std::vector<float>{});
    EXPECT_EQ(log().Contains("EnemyHit"), std::string(c.tag) == "Enemy");
}
// Grass shares the dirt impact, while Untagged and Ladder fall back to the generic one. Usable
// takes damage without leaving an effect, and Damage differs from Enemy only in not writing the
// log line.
INSTANTIATE_TEST_SUITE_P(Tags, Surfaces,
                         ::testing::Values(SurfaceCase{"Concrete", "Impact_concrete", true, false},
                                           SurfaceCase{"Wood", "Impact_wood", true, false},
                                           SurfaceCase{"Metal", "Impact_metal", true, false},
                                           SurfaceCase{"Dirt", "Impact_dirt", true, false},
                                           SurfaceCase{"Grass", "Impact_dirt", true, false},
                                           SurfaceCase{"Water", "WaterEffect", false, false},
                                           SurfaceCase{"Usable", "", false, true},
                                           SurfaceCase{"Damage", "BloodEffect", false, true},
                                           SurfaceCase{"Enemy", "BloodEffect", false, true},
                                           SurfaceCase{"Untagged", "Impact_generic", true, false},
                                           SurfaceCase{"Ladder", "Impact_generic", true, false}),
                         [](const auto& param) { return std::string(param.param.tag); });

// The chain is Zombie, Torso, Chest, with a probe on both upper levels: the message must not stop
// at the first receiver it meets.
TEST_F(WeaponShot, EnemyGetsBloodThenDamageUpItsParentsThenTheZombieCall) {
    SceneObject& zombie = world().CreateObject("Zombie");
    auto& ai = zombie.AddComponent<ZombiesAi>();
    ai.SetEnabled(false); // no chase; its damage entry point is all we need
    ai.hitPoints = 200;
    auto& probe = zombie.AddComponent<DamageProbe>();
    // Samples the hit points as the message arrives. Had the direct call come first, the probe
    // would record 150 instead of 200.
    probe.zombieHp = [&ai] { return ai.hitPoints; };
    SceneObject& torso = world().CreateObject("Torso", &zombie);
    auto& inner = torso.AddComponent<DamageProbe>();
    AddBox("Chest", tag::Enemy, {0, 1, 5}, {1, 2, 1}, false, &torso);
    Ready();
    PressFrame(button::Fire);
    EXPECT_EQ(Named("BloodEffect").size(), 1u);
    EXPECT_EQ(inner.received, std::vector<float>{50.0f});
    EXPECT_EQ(probe.zombieHpAtMessage, std::vector<int>{200}) << "message before the direct call";
    // 200 - 50 = 150: the damage is taken once, although the figure gets both the message and the
    // direct call.
    EXPECT_EQ(ai.hitPoints, 150);
    // The line ends with the name of the object that was hit, Chest, not that of the figure it
    // belongs to.
    EXPECT_EQ(log().Count("EnemyHitChest"), 1);
}

// Blood on the ground under the figure's feet, thrown along the shot, whichever part was hit; a
// renderer mark, not an object.
TEST_F(WeaponShot, EnemyHitLeavesBloodOnTheGroundUnderTheFigure) {
    auto& render = world().GetOrAddService<RenderService>();
    SceneObject& zombie = world().CreateObject("Zombie");
    zombie.SetPosition({0, 0.25f, 0}); // standing on a step
    zombie.AddComponent<ZombiesAi>().SetEnabled(false);
    SceneObject& torso = world().CreateObject("Torso", &zombie);
    AddBox("Chest", tag::Enemy, {0, 1.3f, 5}, {1, 1, 1}, false, &torso);
    Ready();
    // Counted after Ready(), so the weapon's own objects are already included and only what the
    // shot creates makes a difference.
    const size_t objects = world().ObjectCount();
    PressFrame(button::Fire);
    ASSERT_EQ(render.Marks().size(), 1u);
    const SurfaceMark& m = render.Marks()[0];
    EXPECT_FLOAT_EQ(m.position.y, 0.25f) << "at the feet, not at the hit";
    EXPECT_GT(m.position.z, 4.5f) << "thrown on along the shot";
    EXPECT_LT(m.position.z, 4.5f + 0.6f);
    EXPECT_NEAR(m.position.x, 0, 1e-3f);
    ASSERT_NE(m.texture, nullptr);
    EXPECT_EQ(world().ObjectCount(), objects + 2) << "the blood effect and its burst alone";
    EXPECT_EQ(log().ErrorCount(), 0);
}

// The box is 3 by 3 so that the whole spread lands on it. It has no ZombiesAi above it, which is
// why blood effects appear but no ground mark does.
TEST_F(WeaponShot, PelletsDoNotWriteTheEnemyLine) {
    AddBox("Chest", tag::Enemy, {0, 1, 5}, {3, 3, 1});
    MakeWeapon([](WeaponScriptNEW& w) {
        w.firstMode = Mode::shotgun;
        w.selected = true;
    });
    Frames(3);
    PressFrame(button::Fire);
    EXPECT_EQ(Named("BloodEffect").size(), 10u);
    EXPECT_FALSE(log().Contains("EnemyHit"));
    EXPECT_TRUE(world().GetOrAddService<RenderService>().Marks().empty())
        << "no figure, no blood on the ground";
}

TEST_F(WeaponShot, WoodCrateIsPushedAlongTheShotAndItsMarkMovesWithIt) {
    SceneObject& crate = AddBox("Crate", tag::Wood, {0, 1, 5}, {1, 1, 1}, true);
    Ready();
    PressFrame(button::Fire);
    ASSERT_EQ(Named("Impact_wood").size(), 1u);
    SceneObject* mark = Named("Impact_wood").front();
    EXPECT_EQ(mark->Parent(), &crate);
    // Both positions are taken after the shot's frame, so the comparison covers the same stretch
    // of movement for crate and mark.
    const Vec3 crateBefore = crate.Position();
    const Vec3 markBefore = mark->Position();
    Seconds(0.5);
    const Vec3 moved = crate.Position() - crateBefore;
    EXPECT_GT(moved.z, 0.05f) << "pushed along +z";
    // The mark's displacement minus the crate's should be close to zero; the 0.05 leaves room for
    // the crate turning as it moves.
    EXPECT_NEAR(Length(mark->Position() - markBefore - moved), 0.0f, 0.05f);
}

TEST_F(WeaponShot, TenPelletsAtFiveUnitsWithSpreadFiveLandWithinAQuarterUnit) {
    // Centred at 5.5 and 1 deep, the wall has its near face exactly 5 units from the shot's start.
    AddBox("Wall", tag::Concrete, {0, 1, 5.5f}, {10, 10, 1});
    MakeWeapon([](WeaponScriptNEW& w) {
        w.firstMode = Mode::shotgun;
        w.selected = true;
        w.baseInaccuracyHIP = 5;
        w.maxInaccuracyHIP = 5;
    });
    Frames(3);
    PressFrame(button::Fire);
    const auto marks = Named("Impact_concrete");
    ASSERT_EQ(marks.size(), 10u);
    float widest = 0;
    for (SceneObject* m : marks) {
        const Vec3 p = m->Position();
        // The limit holds for x and y separately, so the pellets fill a square, not a circle. 0.25
        // at 5 units is 0.05 sideways for each unit of distance.
        EXPECT_LE(std::abs(p.x), 0.25f);
        EXPECT_LE(std::abs(p.y - 1.0f), 0.25f);
        // Keeps the largest offset on either axis; without the check on it, ten pellets in one
        // spot would pass too.
        widest = std::max({widest, std::abs(p.x), std::abs(p.y - 1.0f)});
    }
    EXPECT_GT(widest, 0.02f) << "the pellets do spread";
    // Ten pellets cost one round: the count is the same 49 that a single bullet leaves in the
    // Misses test.
    EXPECT_EQ(weapon().bulletsLeft, 49);
}

// Each row gives the ray one reason to miss: a wall too far away on layer 0, or a near one on a
// layer the ray ignores.
struct MissCase {
    const char* name;
    float wallZ;
    int wallLayer;
};
class Misses : public WeaponShot, public ::testing::WithParamInterface<MissCase> {};

TEST_P(Misses, BulletIsSpentWithItsFeedbackAndNothingElse) {
    SceneObject& owner = world().CreateObject("Owner");
    auto& probe = owner.AddComponent<DamageProbe>();
    // A Usable surface passes damage on but leaves no effect, so the owner's probe is what would
    // reveal a hit here.
    SceneObject& wall = AddBox("Wall", tag::Usable, {0, 1, GetParam().wallZ}, {10, 10, 1}, false, &owner);
    wall.layer = GetParam().wallLayer;
    Ready();
    // Taken before the shot, so the later comparison shows that the recoil moves the weapon even
    // when nothing is hit.
    const Quat kick = world().FindByPath("Holder/Gun/Kick")->LocalRotation();
    PressFrame(button::Fire);
    EXPECT_EQ(weapon().bulletsLeft, 49);
    EXPECT_EQ(Shots(), 1);
    EXPECT_NE(world().FindByPath("Holder/Gun/Kick")->LocalRotation(), kick);
    EXPECT_TRUE(probe.received.empty());
    EXPECT_EQ(weapon().hit.collider, nullptr);
}
INSTANTIATE_TEST_SUITE_P(Rays, Misses,
                         ::testing::Values(MissCase{"BeyondRange", 260, 0}, MissCase{"OutsideTheMask", 5, 3}),
                         [](const auto& param) { return std::string(param.param.name); });

TEST_F(WeaponShot, RayStartsAtTheParentTurnedByTheWeapon) {
    AddBox("Wall", tag::Concrete, {0, 1, 5.5f}, {10, 10, 1});
    Ready();
    // The weapon sits 0.2 right of the holder; its shot still leaves from the holder's centre.
    weapon().object().SetLocalRotation(Euler(0, 10, 0));
    PressFrame(button::Fire);
    ASSERT_EQ(Named("Impact_concrete").size(), 1u);
    const Vec3 p = Named("Impact_concrete").front()->Position();
    // 5 x tan(10 degrees) is about 0.882. A ray from the weapon's own position would land further
    // right, well outside the tolerance. The mark's 0.02 offset is along z and doesn't affect x.
    EXPECT_NEAR(p.x, 5.0f * std::tan(10.0f * 3.14159265f / 180.0f), 1e-3f);
    EXPECT_NEAR(p.y, 1.0f, 1e-3f);
}

} // namespace
} // namespace nf::testing
