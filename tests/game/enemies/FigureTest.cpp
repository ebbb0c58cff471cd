// The shipped zombie and soldier as built: smooth generated parts, a face, two hands, and a look of
// their own that the world's seed repeats and that leaves the world's random stream alone.

#include "engine/anim/Animator.h"
#include "engine/render/Mesh.h"
#include "engine/render/MeshRenderer.h"
#include "game/enemies/AIagent.h"
#include "game/enemies/FigureVariation.h"
#include "tests/game/GameFixture.h"

#include <set>
#include <string>
#include <tuple>
#include <vector>

namespace nf::testing {
namespace {

// Spawns the shipped enemy templates and checks how they are built, then spawns groups of zombies
// and compares their looks. The first test runs once per Figure and follows its part paths,
// counting the triangles behind each part's renderer. The second collects a Look per zombie
// through SpawnGroup, compares them pair by pair, and repeats the spawning in separate worlds with
// chosen seeds to show that the seed decides the result.
struct Figure {
    const char* name;
    const char* file;
    std::vector<const char*> parts; // each a generated mesh of more than a box's triangles
};

class ShippedFigure : public GameFixture, public ::testing::WithParamInterface<Figure> {};

// Three indices make one triangle, so a box with 36 indices gives 12. A missing object, renderer
// or mesh counts as 0, which fails the caller's check for more than 12.
size_t Triangles(const SceneObject* o) {
    const auto* r = o ? o->GetComponent<MeshRenderer>() : nullptr;
    const auto mesh = r ? r->GetMesh() : nullptr;
    return mesh ? mesh->indices.size() / 3 : 0;
}

TEST_P(ShippedFigure, HasSmoothPartsAFaceAndHands) {
    SceneObject* f = Spawn(GetParam().file);
    ASSERT_NE(f, nullptr);
    for (const char* part : GetParam().parts) {
        SceneObject* p = f->FindChild(part);
        ASSERT_NE(p, nullptr) << part;
        EXPECT_GT(Triangles(p), 12u) << part << " is no smoother than a box";
        EXPECT_NE(p->GetComponent<MeshRenderer>()->meshFile.path, "") << part;
    }
    // The face: two eyes either side of the nose line, in front of the skull, above the jaw.
    SceneObject* head = f->FindChild("Body/Head");
    ASSERT_NE(head, nullptr);
    // These positions are relative to the head, so the sign of x tells the two sides apart however
    // the body is placed.
    const Vec3 l = head->FindChild("EyeL")->LocalPosition(), r = head->FindChild("EyeR")->LocalPosition();
    EXPECT_LT(l.x, 0);
    EXPECT_GT(r.x, 0);
    const Bounds skull = head->GetComponent<MeshRenderer>()->bounds();
    // Spawn applies no rotation by default, so a larger world z means further forward.
    EXPECT_GT(head->FindChild("EyeL")->Position().z, skull.center.z) << "eyes face forward";
    EXPECT_GT(l.y, head->FindChild("Jaw")->LocalPosition().y);
    EXPECT_EQ(log().ErrorCount(), 0);
}

INSTANTIATE_TEST_SUITE_P(
    Shipped, ShippedFigure,
    ::testing::Values(
        Figure{"Zombie",
               "templates/enemies/zombie.json",
               {"Body/Torso", "Body/Hips", "Body/Head", "Body/Head/EyeL", "Body/Head/EyeR", "Body/Head/Jaw",
                "Body/Head/Teeth", "Body/LeftArm/Sleeve", "Body/LeftArm/Forearm", "Body/LeftArm/Hand/Fist",
                "Body/RightArm/Sleeve", "Body/RightArm/Hand/Fist", "Body/LeftLeg/Trouser",
                "Body/LeftLeg/Shoe", "Body/RightLeg/Shoe"}},
        Figure{"Soldier",
               "templates/enemies/soldier.json",
               {"Body/Torso", "Body/Vest", "Body/Head", "Body/Head/EyeL", "Body/Head/EyeR", "Body/Head/Jaw",
                "Body/Head/Helmet", "LeftArm/Sleeve", "LeftArm/Elbow/Hand/Fist", "RightArm/Elbow/Forearm",
                "RightArm/Elbow/Hand/Fist", "LeftLeg/Trouser", "RightLeg/Boot", "Weapon/Rifle/Receiver",
                "Weapon/Rifle/Magazine", "Weapon/Rifle/Stock", "Weapon/Rifle/Grip"}}),
    [](const auto& p) { return std::string(p.param.name); });

// The soldier's rifle in both hands as it stands, walks and fires: the right fist round the grip,
// the left under the handguard, the elbows bent so the forearm meets the hand, and the flash at
// the muzzle.
class SoldierRifle : public GameFixture, public ::testing::WithParamInterface<const char*> {};

TEST_P(SoldierRifle, SitsInBothHandsWithTheFlashAtTheMuzzle) {
    SceneObject* s = Spawn("templates/enemies/soldier.json", {2, 0, 1}, Euler(0, 30, 0));
    ASSERT_NE(s, nullptr);
    auto* anim = s->GetComponent<Animator>();
    ASSERT_NE(anim, nullptr);
    s->GetComponent<AIagent>()->SetEnabled(false); // the pose under test, not the patrol's
    const std::string state = GetParam();
    if (state == "walk") anim->SetFloat("MoveSpeed", 2.5f);
    if (state == "fire") anim->SetBool("Fire", true);
    for (int i = 0; i < 40; ++i) {
        Frames(1);
        auto bounds = [&](const char* part) {
            return s->FindChild(part)->GetComponent<MeshRenderer>()->bounds();
        };
        EXPECT_TRUE(bounds("RightArm/Elbow/Hand/Fist").Intersects(bounds("Weapon/Rifle/Grip")))
            << state << " frame " << i << ": the right hand is off the grip";
        EXPECT_TRUE(bounds("LeftArm/Elbow/Hand/Fist").Intersects(bounds("Weapon/Rifle/Receiver")))
            << state << " frame " << i << ": the left hand is off the handguard";
        EXPECT_TRUE(bounds("RightArm/Elbow/Forearm").Intersects(bounds("RightArm/Elbow/Hand/Fist")));
        if (HasFailure()) break;
    }
    const Vec3 tip = s->FindChild("Weapon/Rifle/Muzzle")->Position() + s->Forward() * 0.06f;
    EXPECT_LT(Distance(s->FindChild("MuzzleFlash")->Position(), tip), 0.15f);
}

INSTANTIATE_TEST_SUITE_P(Shipped, SoldierRifle, ::testing::Values("idle", "walk", "fire"),
                         [](const auto& p) { return std::string(p.param); });

// What tells two zombies apart: shirt, skin and trousers, body size, the head's angle.
using Look = std::tuple<Color, Color, Color, Vec3, Quat>;

// Read straight after Instantiate with no frame run in between, so the variation must already be
// applied when the spawn returns.
Look LookOf(const SceneObject& z) {
    auto colour = [&](const char* part) { return z.FindChild(part)->GetComponent<MeshRenderer>()->color; };
    return {colour("Body/Torso"), colour("Body/Head"), colour("Body/LeftLeg/Trouser"),
            z.FindChild("Body")->LocalScale(), z.FindChild("Body/Head")->LocalRotation()};
}

// Spawns in a row one unit apart, keeping the order of creation in the result. A zombie that fails
// to spawn is skipped, so the list can be shorter than n.
std::vector<Look> SpawnGroup(World& world, int n) {
    std::string error;
    auto tmpl = LoadAsset<Template>("templates/enemies/zombie.json", error);
    std::vector<Look> out;
    for (int i = 0; i < n; ++i)
        if (SceneObject* z = Instantiate(world, *tmpl, {float(i), 0, 0}, kIdentity))
            out.push_back(LookOf(*z));
    return out;
}

class ZombieLooks : public GameFixture {};

TEST_F(ZombieLooks, DifferInAGroupRepeatWithTheSeedAndLeaveTheWorldStreamAlone) {
    // A copy of the generator taken before any spawn. If spawning draws nothing from the world's
    // stream, both give the same next number below.
    Random before = world().random();
    const std::vector<Look> group = SpawnGroup(world(), 8);
    ASSERT_EQ(group.size(), 8u);
    EXPECT_EQ(world().random().NextU32(), before.NextU32()) << "the world's stream moved";

    // Colours are split into r, g and b because a set needs an ordering, which tuples of floats
    // already have.
    std::set<std::tuple<float, float, float>> shirts, skins;
    for (size_t i = 0; i < group.size(); ++i) {
        shirts.insert({std::get<0>(group[i]).r, std::get<0>(group[i]).g, std::get<0>(group[i]).b});
        skins.insert({std::get<1>(group[i]).r, std::get<1>(group[i]).g, std::get<1>(group[i]).b});
        for (size_t j = 0; j < i; ++j) {
            // A shared shirt or skin is allowed; only a match in shirt, skin and trousers together
            // counts as dressed alike. Size is stricter: no two of the eight may have equal body
            // scales.
            const bool sameClothes = std::get<0>(group[i]) == std::get<0>(group[j]) &&
                                     std::get<1>(group[i]) == std::get<1>(group[j]) &&
                                     std::get<2>(group[i]) == std::get<2>(group[j]);
            EXPECT_FALSE(sameClothes) << "zombies " << i << " and " << j << " are dressed alike";
            EXPECT_NE(std::get<3>(group[i]), std::get<3>(group[j])) << i << " and " << j << " are one size";
        }
    }
    EXPECT_GE(shirts.size(), 4u);
    EXPECT_GE(skins.size(), 4u);
    for (const Look& l : group) {
        const Vec3 s = std::get<3>(l);
        EXPECT_TRUE(s.x >= 0.9f && s.x <= 1.12f && s.y >= 0.93f && s.y <= 1.07f) << s.x << " " << s.y;
    }

    // The same seed and the same order of spawning give the same crowd; another seed another.
    World first(7), second(7), third(8);
    const std::vector<Look> a = SpawnGroup(first, 5), b = SpawnGroup(second, 5), c = SpawnGroup(third, 5);
    EXPECT_TRUE(a == b) << "the same seed gave another crowd";
    EXPECT_FALSE(a == c) << "another seed gave the same crowd";
}

} // namespace
} // namespace nf::testing
