#include "game/enemies/ZombiesAi.h"
#include "engine/anim/Animator.h"
#include "engine/audio/AudioClip.h"
#include "engine/audio/AudioSource.h"
#include "engine/nav/NavMeshAgent.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/CapsuleCollider.h"
#include "engine/render/MeshRenderer.h"
#include "game/conventions/Conventions.h"
#include "game/enemies/Aihands.h"
#include "game/enemies/ZombieFeedback.h"
#include "game/enemies/ZombieWave.h"
#include "game/flow/ScoreManager.h"
#include "tests/game/enemies/EnemyFixture.h"

#include <gtest/gtest.h>

namespace nf::testing {
namespace {

constexpr const char* kZombie = "templates/enemies/zombie.json";

class ZombieTest : public EnemyFixture {
protected:
    void SetUp() override {
        EnemyFixture::SetUp();
        AddFloor();
        BuildNav();
    }
    ZombiesAi* SpawnZombie(Vec3 at, int hitPoints) {
        SceneObject* z = Spawn(kZombie, at);
        if (!z) return nullptr;
        auto* ai = z->GetComponent<ZombiesAi>();
        ai->hitPoints = hitPoints;
        return ai;
    }
    int Kills() { return settings().GetInt(key::ZombieCounter); }
    int Coins() { return settings().GetInt(key::TotalCoins); }
};

// Hit points in the scene and the damage dealt before the next frame: who dies and what
// the hit points read afterwards.
struct DamageCase {
    const char* name;
    int hitPoints;
    std::vector<int> hits;
    bool dies;
    int hitPointsAfter;
};

class ZombieDamage : public ZombieTest, public ::testing::WithParamInterface<DamageCase> {};

TEST_P(ZombieDamage, DiesAtZeroOrBelowAndCountsOnce) {
    const DamageCase& c = GetParam();
    AddPlayer({20, 0, 20});
    ZombiesAi* z = SpawnZombie({0, 0, 0}, c.hitPoints);
    ASSERT_NE(z, nullptr);
    for (int d : c.hits)
        z->PlayerDamage(d);
    Frames(2);
    EXPECT_EQ(z->hitPoints, c.hitPointsAfter);
    EXPECT_EQ(Kills(), c.dies ? 1 : 0);
    EXPECT_EQ(Coins(), c.dies ? 50 : 0);
    EXPECT_EQ(z->enabled(), !c.dies);
}

INSTANTIATE_TEST_SUITE_P(Cases, ZombieDamage,
                         ::testing::Values(DamageCase{"ZeroInScene", 0, {}, true, 0},
                                           DamageCase{"ExactlyToZero", 30, {10, 20}, true, 0},
                                           DamageCase{"BelowZero", 30, {45}, true, -15},
                                           DamageCase{"Survives", 30, {29}, false, 1},
                                           // Below 0 it takes no more.
                                           DamageCase{"NoMoreBelowZero", 10, {15, 50}, true, -5},
                                           DamageCase{"ZeroStillTakesOne", 10, {10, 5}, true, -5}),
                         [](const auto& tp) { return std::string(tp.param.name); });

TEST_F(ZombieTest, DeathSwitchesEverythingOffAndRemovesThreeSecondsLater) {
    AddPlayer({20, 0, 20});
    ZombiesAi* z = SpawnZombie({0, 0, 0}, 20);
    Frames(3);
    SceneObject& obj = z->object();
    Ref<SceneObject> ref = MakeRef(&obj);
    auto* hand = obj.FindChild("Body/RightArm/Hand")->GetComponent<CapsuleCollider>();
    z->EnableColliders();
    EXPECT_TRUE(hand->enabled());

    z->PlayerDamage(20);
    Frames(1);
    EXPECT_FALSE(z->enabled());
    EXPECT_FALSE(obj.GetComponent<NavMeshAgent>()->enabled());
    EXPECT_FALSE(obj.GetComponent<CapsuleCollider>()->enabled());
    EXPECT_FALSE(hand->enabled());
    auto* anim = obj.GetComponent<Animator>();
    EXPECT_FALSE(anim->GetBool("walk"));
    EXPECT_FALSE(anim->GetBool("attack"));
    Frames(30);
    EXPECT_EQ(anim->CurrentStateName(), "Death");

    // A dead zombie hit again changes nothing.
    z->PlayerDamage(50);
    world().Send(obj, msg::PlayerDamage, 10.0f, Delivery::ToObject);
    Frames(2);
    EXPECT_EQ(Kills(), 1);
    EXPECT_EQ(Coins(), 50);

    // Still found by a type search until it is removed (the mission count relies on it).
    Seconds(2.4);
    EXPECT_TRUE(ref);
    EXPECT_EQ(world().FindObjectsOfType<ZombiesAi>().size(), 1u);
    Seconds(0.2);
    EXPECT_FALSE(ref);
    EXPECT_TRUE(world().FindObjectsOfType<ZombiesAi>().empty());
}

TEST_F(ZombieTest, SeveralKillsInOneFrameEachCount) {
    AddPlayer({20, 0, 20});
    std::vector<ZombiesAi*> zs;
    for (int k = 0; k < 3; ++k)
        zs.push_back(SpawnZombie({float(k) * 3, 0, 0}, 40));
    Frames(2);
    for (auto* z : zs)
        z->PlayerDamage(100);
    Frames(1);
    EXPECT_EQ(Kills(), 3);
    EXPECT_EQ(Coins(), 150);
}

TEST_F(ZombieTest, StoredCountersAddToWhatIsThere) {
    settings().SetInt(key::ZombieCounter, 4);
    settings().SetInt(key::TotalCoins, 1000);
    AddPlayer({20, 0, 20});
    SpawnZombie({0, 0, 0}, 0);
    Frames(2);
    EXPECT_EQ(Kills(), 5);
    EXPECT_EQ(Coins(), 1050);
}

// The message from explosions carries a number; the zombie takes it rounded half to even.
struct MessageCase {
    float damage;
    int hitPointsAfter;
};
class ZombieDamageMessage : public ZombieTest, public ::testing::WithParamInterface<MessageCase> {};

TEST_P(ZombieDamageMessage, RoundsHalfToEven) {
    AddPlayer({20, 0, 20});
    ZombiesAi* z = SpawnZombie({0, 0, 0}, 100);
    Frames(1);
    // Upwards from the body, as an explosion reaches a collider.
    z->object().FindChild("Body")->SendMessageUpwards(msg::PlayerDamage, GetParam().damage);
    EXPECT_EQ(z->hitPoints, GetParam().hitPointsAfter);
}

INSTANTIATE_TEST_SUITE_P(Cases, ZombieDamageMessage,
                         ::testing::Values(MessageCase{42.5f, 58}, MessageCase{43.5f, 56},
                                           MessageCase{42.6f, 57}, MessageCase{0.5f, 100}));

// The reach is fixed at 2.5 units, inclusive.
struct ReachCase {
    Vec3 player; // from the zombie; the distance is measured in 3D
    bool attacks;
};
class ZombieReach : public ZombieTest, public ::testing::WithParamInterface<ReachCase> {};

TEST_P(ZombieReach, AttacksWithinTwoAndAHalf) {
    ZombiesAi* z = SpawnZombie({0, 0, 0}, 100);
    // The agent has set the zombie on the mesh; measure from where it stands.
    AddPlayer(z->object().Position() + GetParam().player);
    Frames(1); // the first per-frame step measures the spawn distance
    auto* anim = z->object().GetComponent<Animator>();
    EXPECT_EQ(anim->GetBool("attack"), GetParam().attacks);
    EXPECT_EQ(anim->GetBool("walk"), !GetParam().attacks);
    auto* agent = z->object().GetComponent<NavMeshAgent>();
    // The attack leaves the destination alone; the chase aims at the player.
    EXPECT_EQ(agent->hasPath(), !GetParam().attacks);
    if (GetParam().attacks) {
        EXPECT_FLOAT_EQ(agent->stoppingDistance, z->stopingDistance);
    }
}

INSTANTIATE_TEST_SUITE_P(Cases, ZombieReach,
                         ::testing::Values(ReachCase{{0, 1.5f, 2}, true}, // exactly 2.5
                                           ReachCase{{0, 0, 2.5f}, true}, ReachCase{{0, 0, 2.4f}, true},
                                           ReachCase{{0, 1, 2.4f}, false}, // 2.6 with the height
                                           ReachCase{{0, 0, 2.51f}, false}, ReachCase{{0, 1, 10}, false}));

TEST_F(ZombieTest, ChaseTurnsAboutTheVerticalOnlyAndReachesThePlayer) {
    // A wall between them: the zombie walks round it on the mesh.
    AddBox("Wall", {0, 1.5f, 5}, {8, 3, 0.5f});
    BuildNav();
    SceneObject& p = AddPlayer({0, 0, 10});
    ZombiesAi* z = SpawnZombie({0, 0, 0}, 100);
    p.SetPosition({3, 2, 10}); // above the zombie's height: it must not pitch
    Frames(1);
    const Vec3 e = z->object().EulerAngles();
    EXPECT_NEAR(e.x, 0, 1e-3);
    EXPECT_NEAR(e.z, 0, 1e-3);
    p.SetPosition({0, 0, 10});
    Seconds(12);
    const Vec3 zp = z->object().Position();
    EXPECT_LT(Distance(zp, p.Position()), ZombiesAi::kAttackReach);
    EXPECT_TRUE(z->object().GetComponent<Animator>()->GetBool("attack"));
}

TEST_F(ZombieTest, AttackSoundEveryTwoSecondsOfAttackTimeAddedUpOverAttacks) {
    SceneObject& p = AddPlayer({0, 0, 2});
    ZombiesAi* z = SpawnZombie({0, 0, 0}, 100);
    z->object().GetComponent<NavMeshAgent>()->speed = 0; // holds its place while out of reach
    const std::string clip = "zombie_attack_1";
    Frames(115); // 1.92 s of attack
    EXPECT_EQ(PlaysOf(clip), 0);
    Frames(10);
    EXPECT_EQ(PlaysOf(clip), 1);
    Frames(110);
    EXPECT_EQ(PlaysOf(clip), 1);
    Frames(10);
    EXPECT_EQ(PlaysOf(clip), 2);

    // 5 frames into the next 2 s; 90 more in reach, 60 out, and the sum is made 25 frames
    // after coming back.
    audio()->ClearPlays();
    Frames(90);
    p.SetPosition({0, 0, 8});
    Frames(60);
    EXPECT_EQ(PlaysOf(clip), 0);
    p.SetPosition({0, 0, 2});
    Frames(20);
    EXPECT_EQ(PlaysOf(clip), 0);
    Frames(10);
    EXPECT_EQ(PlaysOf(clip), 1);
}

// The hand's trigger: who it hurts and how often.
struct HandCase {
    const char* name;
    const char* tag;
    bool hasHealth;
    float expectedHitPoints;
};
class ZombieHand : public ZombieTest, public ::testing::WithParamInterface<HandCase> {};

TEST_P(ZombieHand, StrikesOncePerEntry) {
    const HandCase& c = GetParam();
    SceneObject& p = AddPlayer({10, 0, 10});
    p.tag = c.tag;
    if (!c.hasHealth) world().Destroy(*p.GetComponent<HealthScript>());
    SceneObject& hand = world().CreateObject("Hand");
    hand.SetPosition({0, 1, 0});
    auto& trigger = hand.AddComponent<CapsuleCollider>();
    trigger.isTrigger = true;
    trigger.radius = 0.3f;
    hand.AddComponent<Aihands>().damage = 15;
    Frames(2);

    p.SetPosition({0, 0, 0}); // inside, and stays for a second
    Seconds(1);
    const float once = c.hasHealth ? health().hitPoints : 0;
    if (c.hasHealth) {
        EXPECT_FLOAT_EQ(once, c.expectedHitPoints);
    }
    p.SetPosition({10, 0, 10});
    Seconds(0.2);
    p.SetPosition({0, 0, 0});
    Seconds(0.5);
    if (c.hasHealth) {
        EXPECT_FLOAT_EQ(health().hitPoints, 100 - 2 * (100 - c.expectedHitPoints));
    }
}

INSTANTIATE_TEST_SUITE_P(Cases, ZombieHand,
                         ::testing::Values(HandCase{"Player", "Player", true, 85},
                                           HandCase{"NotPlayer", "Untagged", true, 100},
                                           HandCase{"PlayerWithoutHealth", "Player", false, 100}),
                         [](const auto& tp) { return std::string(tp.param.name); });

TEST_F(ZombieTest, SwingsOfTheAttackClipTakeHealthStrikeByStrike) {
    AddPlayer({0, 1, 6});
    SpawnZombie({0, 0, 0}, 100);
    Seconds(6);
    // Each swing opens the hand once: losses come in whole strikes of the hand's damage.
    const float lost = 100 - health().hitPoints;
    EXPECT_GE(lost, 20);
    EXPECT_EQ(int(lost) % 10, 0);
}

// The shipped zombie answers hits and kills through the scene's score display: a hit flashes the
// marker with its sound, each kill adds its points once, by shot or by blast.
TEST_F(ZombieTest, HitsFlashTheMarkerAndKillsScore) {
    AddPlayer({20, 0, 20});
    SceneObject& scoreObject = world().CreateObject("ScoreManager");
    auto& source = scoreObject.AddComponent<AudioSource>();
    auto& score = scoreObject.AddComponent<ScoreManager>();
    score.aSource = MakeRef(&source);
    score.hitSound = Load<AudioClip>("generated/sounds/hit_marker.wav");
    ZombiesAi* shot = SpawnZombie({0, 0, 0}, 60);
    ZombiesAi* blasted = SpawnZombie({3, 0, 0}, 60);
    ASSERT_NE(shot->GetComponent<ZombieFeedback>(), nullptr);
    Frames(2);

    // A bullet sends the message up from the collider, then calls the zombie.
    shot->object().SendMessageUpwards(msg::ApplyDamage, MessageArg(40));
    shot->PlayerDamage(40);
    Frames(1);
    EXPECT_FLOAT_EQ(score.alphaHit, 0) << "the marker waits 0.05 s";
    Seconds(0.05);
    EXPECT_GT(score.alphaHit, 0.9f);
    EXPECT_EQ(PlaysOf("hit_marker"), 1);
    EXPECT_EQ(score.currentScore, 0);

    shot->object().SendMessageUpwards(msg::ApplyDamage, MessageArg(40));
    shot->PlayerDamage(40);
    Frames(1);
    EXPECT_EQ(score.currentScore, 50);
    EXPECT_EQ(score.lvl, 1);
    // A blast kills through its own message; the kill still scores, once.
    world().Send(blasted->object(), msg::PlayerDamage, 100.0f, Delivery::Upwards);
    Seconds(0.5);
    EXPECT_EQ(score.currentScore, 100);
    EXPECT_EQ(score.lvl, 2);
    EXPECT_EQ(PlaysOf("hit_marker"), 2);
    // A dead zombie hit again (a blast reaches it) flashes nothing and scores nothing.
    shot->object().SendMessageUpwards(msg::ApplyDamage, MessageArg(40));
    Seconds(0.5);
    EXPECT_EQ(PlaysOf("hit_marker"), 2);
    EXPECT_EQ(score.currentScore, 100);
}

// A group that comes later stands still, yet counts as present, until its delay has passed or
// one of its zombies is hurt; then the whole group goes for the player.
TEST_F(ZombieTest, AWaitingGroupHoldsUntilItsTimeOrAHit) {
    AddPlayer({0, 1, -10});
    struct Case {
        const char* what;
        bool shot;
        double releasedAfter;
    };
    for (const Case c : {Case{"by time", false, 2.0}, Case{"by a hit", true, 0.1}}) {
        SCOPED_TRACE(c.what);
        SceneObject& group = world().CreateObject(std::string("Group ") + c.what);
        group.SetActive(false);
        group.AddComponent<ZombieWave>().delay = 2;
        SceneObject* a = Spawn(kZombie, {-2, 0, 10});
        SceneObject* b = Spawn(kZombie, {2, 0, 10});
        a->SetParent(&group, true);
        b->SetParent(&group, true);
        group.SetActive(true); // the group wakes with its zombies under it, as a mission does
        Frames(2);
        ASSERT_FALSE(a->GetComponent<ZombiesAi>()->enabled());
        EXPECT_GE(world().FindObjectsOfType<ZombiesAi>().size(), 2u) << "waiting zombies count";
        if (c.shot) a->GetComponent<ZombiesAi>()->PlayerDamage(10);
        Seconds(c.releasedAfter - 0.2);
        EXPECT_FALSE(b->GetComponent<ZombiesAi>()->enabled()) << "not yet";
        EXPECT_NEAR(b->Position().z, 10, 0.01f);
        Seconds(0.4);
        EXPECT_TRUE(b->GetComponent<ZombiesAi>()->enabled());
        EXPECT_TRUE(b->GetComponent<NavMeshAgent>()->enabled());
        Seconds(1);
        EXPECT_LT(b->Position().z, 9.5f) << "on its way";
        world().Destroy(group);
        Frames(1);
    }
    EXPECT_EQ(log().Count("Wave Group by time arrives"), 1);
}

// The shipped zombie killed mid-stride lies flat: every part of it, limbs included, ends below
// the height its knees had standing.
TEST_F(ZombieTest, DeathClipLaysTheWholeBodyDown) {
    AddPlayer({0, 1, 15});
    ZombiesAi* z = SpawnZombie({0, 0, 0}, 50);
    ASSERT_NE(z, nullptr);
    SceneObject& obj = z->object();
    Seconds(0.9); // walking: legs and arms swing
    const Bounds trouser = obj.FindChild("Body/LeftLeg/Trouser")->GetComponent<MeshRenderer>()->bounds();
    const float knee = (trouser.min().y + trouser.max().y) / 2;
    ASSERT_GT(knee, 0.3f) << "standing";
    z->PlayerDamage(50);
    Seconds(1.5); // the clip takes 1 s after a short cross-fade
    const auto parts = obj.GetComponentsInChildren<MeshRenderer>();
    ASSERT_GE(parts.size(), 8u);
    for (const MeshRenderer* r : parts) {
        EXPECT_LT(r->bounds().max().y, knee) << r->object().Path();
        EXPECT_GT(r->bounds().min().y, -0.1f) << r->object().Path() << " sinks into the floor";
    }
}

// Agents and their bodies are no part of the navigation mesh built from the level: a zombie on
// open ground is not pushed off the hole its own capsule would have made.
class ZombieOnTheLevelMesh : public GameFixture {};

TEST_F(ZombieOnTheLevelMesh, StaysWhereItWasPlaced) {
    SceneObject& floor = world().CreateObject("Floor");
    floor.SetPosition({0, -0.5f, 0});
    floor.SetLocalScale({40, 1, 40});
    floor.AddComponent<BoxCollider>();
    SceneObject* z = Spawn(kZombie, {0, 0, 8});
    ASSERT_NE(z, nullptr);
    Frames(2); // the mesh builds from the world's colliders, then the agent is placed
    ASSERT_TRUE(world().GetOrAddService<NavMeshService>().HasMesh());
    EXPECT_NEAR(z->Position().x, 0, 0.02f);
    EXPECT_NEAR(z->Position().y, 0, 0.21f); // the mesh surface lies within a voxel of the floor
    EXPECT_NEAR(z->Position().z, 8, 0.02f);
    EXPECT_EQ(log().ErrorCount(), 0);
}

} // namespace
} // namespace nf::testing
