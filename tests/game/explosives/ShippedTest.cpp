// The shipped templates as configured: the explosion, the mine and the barrel, the rocket
// launcher in the player's inventory, the rifle's grenade mode, and the lifetime of marks.

#include "engine/nav/NavMesh.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/ParticleSystem.h"
#include "engine/ui/TouchControls.h"
#include "game/conventions/Conventions.h"
#include "game/enemies/ZombiesAi.h"
#include "game/player/HealthScript.h"
#include "game/weapons/Projectile.h"
#include "game/weapons/RotateGrenade.h"
#include "game/weapons/WeaponManager.h"
#include "game/world/Explosion2.h"
#include "game/world/LandMineDamage.h"
#include "tests/game/explosives/ExplosivesFixture.h"

#include <set>

namespace nf::testing {
namespace {

using Mode = WeaponScriptNEW::fireMode;

// Path of child names from the player's root down to the object that carries the WeaponManager. It
// has to match the names in the player template.
constexpr const char* kInventory =
    "CameraPivot/CameraBob/CameraShake/FallEffectWep/WeaponHolder/WeaponSway/WeaponView/Inventory";

// Fixture that puts the shipped templates on a floor with a navigation mesh and adds one-frame key
// presses. Tests that use a held weapon call Player() first, since that sets inv_ for Held() and
// DrawIntoSecondSlot().
class Shipped : public ExplosivesFixture {
protected:
    void SetUp() override {
        ExplosivesFixture::SetUp();
        // The box is 1 thick with its centre at -0.5, so the walking surface lies at y = 0, the
        // height at which mines, barrels and zombies are spawned.
        AddBox("Floor", "Dirt", {0, -0.5f, 0}, {60, 1, 60});
        NavGeometry g;
        g.AddBox({0, -0.5f, 0}, {30, 0.5f, 30});
        auto& nav = world().GetOrAddService<NavMeshService>();
        // The mesh is built by hand from the single floor box, so zombies have ground to walk on
        // that does not depend on what a test adds later.
        nav.autoBuild = false;
        ASSERT_TRUE(nav.Build(g));
        // Each feed first releases the keys pressed by the feed before and then presses the newly
        // queued ones. PressKey("2") therefore gives down in the next feed and up in the one
        // after. The release has to come first: done after the presses, it would lift a key in the
        // same feed that pressed it.
        app().inputService().AddFeeder([this](Input& in) {
            for (const auto& k : keysUp_)
                in.SetKey(k, false);
            keysUp_.clear();
            for (const auto& k : keysDown_) {
                in.SetKey(k, true);
                keysUp_.insert(k);
            }
            keysDown_.clear();
            in.SetAxis(axis_name::MouseY, lookY_);
            lookY_ = 0;
        });
    }
    // Only queues the key; it goes down at the next input feed. Queuing the same key twice before
    // that gives one press.
    void PressKey(std::string_view k) { keysDown_.insert(std::string(k)); }

    // Returns null when the template cannot be spawned, and inv_ is then left as it was.
    SceneObject* Player(Vec3 at = {0, 1.05f, 0}) {
        SceneObject* p = Spawn("templates/player/player.json", at);
        if (p) inv_ = p->FindChild(kInventory)->GetComponent<WeaponManager>();
        return p;
    }
    // The weapon in the selected slot, or null when that slot is empty or its object is switched
    // off, so callers check the result before use.
    WeaponScriptNEW* Held() {
        SceneObject* s = inv_->weaponsInUse[size_t(inv_->weaponToSelect)].get();
        return s && s->activeSelf() ? s->GetComponent<WeaponScriptNEW>() : nullptr;
    }
    // The weapon of number n in the second slot, drawn with key 2.
    WeaponScriptNEW* DrawIntoSecondSlot(int n) {
        Seconds(1.2); // the first draw and its switch lock are over
        // The slot is filled before the key is pressed, so that selecting slot 2 finds the weapon
        // there. n is an index into weaponsInGame, counted from 0.
        inv_->weaponsInUse[1] = inv_->weaponsInGame[size_t(n)];
        PressKey("2");
        Seconds(2.2);
        return Held();
    }
    std::vector<SceneObject*> Explosions() { return Named("Explosion"); }

    WeaponManager* inv_ = nullptr;
    std::set<std::string> keysDown_, keysUp_;
    float lookY_ = 0;
};

TEST_F(Shipped, TheExplosionTemplateBurnsSmokesSoundsAndGoesAfterItsTimeout) {
    SceneObject* e = Spawn("templates/world/explosion.json", {0, 0.2f, 0});
    ASSERT_NE(e, nullptr);
    Explosion2* x = e->GetComponent<Explosion2>();
    ASSERT_NE(x, nullptr);
    EXPECT_EQ(x->explosionSounds.size(), 3u);
    ASSERT_TRUE(x->aSource);
    for (const char* part : {"Fireball", "Smoke", "Debris"}) {
        SceneObject* c = e->Child(part);
        ASSERT_NE(c, nullptr) << part;
        EXPECT_NE(c->GetComponent<ParticleSystem>(), nullptr) << part;
    }
    // Both references are taken while the objects exist. They turn false when the objects go,
    // which is how the test sees the flash end before the whole explosion.
    Ref<SceneObject> ref = MakeRef(e), flash = MakeRef(e->Child("Flash"));
    Frames(2);
    // The template holds three sounds, but one explosion may play just one of them. The clip is
    // matched by part of its name because any of the three may be chosen.
    int sounds = 0;
    for (const auto& p : AudioService::Of(world()).Plays())
        sounds += p.clip.find("explosion_") != std::string::npos;
    EXPECT_EQ(sounds, 1);
    EXPECT_GT(e->Child("Fireball")->GetComponent<ParticleSystem>()->Particles().size(), 10u);
    Seconds(0.3);
    EXPECT_FALSE(flash) << "the flash is brief";
    // Two frames and 0.3 s have passed, about 0.33 s. This wait brings the age to some 0.07 s
    // before the timeout, and the 0.2 s after it to about 0.13 s past it.
    Seconds(x->explosionTimeout - 0.4);
    EXPECT_TRUE(ref);
    Seconds(0.2);
    EXPECT_FALSE(ref);
    EXPECT_EQ(log().ErrorCount(), 0);
}

// Everything stands around a blast at the origin: the zombie about 1.4 units away, the crate on
// the -x side so that "away" means a negative x velocity, and the player 4 units back, near enough
// to be hurt but not killed.
TEST_F(Shipped, TheExplosionKillsANearZombieHurtsAndShakesThePlayerAndThrowsACrate) {
    SceneObject* player = Player({0, 1.05f, -4});
    SceneObject* zombie = Spawn("templates/enemies/zombie.json", {1, 0, 1});
    ASSERT_TRUE(player && zombie);
    SceneObject& crate = AddBox("Crate", "Wood", {-1.5f, 0.5f, 0.5f}, {0.8f, 0.8f, 0.8f}, true);
    crate.GetComponent<Rigidbody>()->useGravity = true;
    crate.GetComponent<Rigidbody>()->mass = 5;
    Frames(5);
    HealthScript* health = player->GetComponent<HealthScript>();
    const float before = health->hitPoints;
    SceneObject* shakeNode = health->camShake.get();
    ASSERT_NE(shakeNode, nullptr);
    // The resting position is read before the blast, as the shake is judged by how far the node
    // has moved from it.
    const Vec3 rest = shakeNode->LocalPosition();
    Spawn("templates/world/explosion.json", {0, 0.2f, 0});
    Frames(3);
    EXPECT_LE(zombie->GetComponent<ZombiesAi>()->hitPoints, 0);
    EXPECT_LT(health->hitPoints, before);
    EXPECT_GT(health->hitPoints, 0) << "4 units away the player lives";
    Frames(6);
    EXPECT_GT(Length(shakeNode->LocalPosition() - rest), 1e-4f) << "the view shakes";
    EXPECT_GT(crate.GetComponent<Rigidbody>()->velocity().y, 2) << "thrown up";
    EXPECT_LT(crate.GetComponent<Rigidbody>()->velocity().x, -1) << "and away";
}

TEST_F(Shipped, AZombieWalkingOverAMineBlowsUpAndTheMineIsGone) {
    Player({0, 1.05f, -8});
    // Zombie at z = 8, player at z = -8 and the mine halfway between them: the straight way to the
    // player leads over the mine.
    SceneObject* zombie = Spawn("templates/enemies/zombie.json", {0, 0, 8});
    SceneObject* mine = Spawn("templates/world/land_mine.json", {0, 0, 0});
    ASSERT_TRUE(zombie && mine);
    Ref<SceneObject> mineRef = MakeRef(mine);
    ZombiesAi* ai = zombie->GetComponent<ZombiesAi>();
    int frames = 0;
    // The loop ends when the mine is gone, or after 1200 frames, which is 20 s. The assertion
    // below tells the two apart.
    while (mineRef && frames++ < 60 * 20)
        Frames(1);
    ASSERT_FALSE(mineRef) << "the zombie came the straight way";
    // The explosion does its damage after it has been created, so the zombie's hit points are read
    // a few frames later.
    Frames(3);
    EXPECT_LE(ai->hitPoints, 0);
    EXPECT_EQ(Explosions().size(), 1u);
    EXPECT_EQ(settings().GetInt(key::ZombieCounter), 1);
}

TEST_F(Shipped, ThePlayerSteppingOnAMineIsHurt) {
    SceneObject* player = Player({0, 1.05f, -3});
    Spawn("templates/world/land_mine.json", {0, 0, 0});
    Frames(5);
    HealthScript* health = player->GetComponent<HealthScript>();
    const float before = health->hitPoints;
    // This feeder stays for the rest of the test and holds the stick forward, so the player walks
    // from z = -3 towards the mine.
    app().inputService().AddFeeder([](Input& in) { in.SetAxis(axis_name::Vertical, 1); });
    int frames = 0;
    while (Explosions().empty() && frames++ < 60 * 5)
        Frames(1);
    ASSERT_EQ(Explosions().size(), 1u);
    Frames(3);
    // The drop must be more than 50, which asks for a blast close by and not just a graze at the
    // edge of its reach.
    EXPECT_LT(health->hitPoints, before - 50);
}

TEST_F(Shipped, AShotBarrelGoesOffAndSetsOffItsNeighbourAFifthOfASecondLater) {
    MakeWeapon([](WeaponScriptNEW& w) {
        w.selected = true;
        w.baseInaccuracyHIP = 0;
        w.maxInaccuracyHIP = 0;
    });
    SceneObject* a = Spawn("templates/world/explosive_barrel.json", {0, 0, 8});
    SceneObject* b = Spawn("templates/world/explosive_barrel.json", {2.5f, 0, 8});
    ASSERT_TRUE(a && b);
    Ref<SceneObject> aRef = MakeRef(a), bRef = MakeRef(b);
    Frames(30); // settle on the floor
    // The aim is 0.6 above the barrel's origin, which is near the floor, so the shot meets the
    // body. The position is read after the barrel has settled.
    weapon().object().LookAt(a->Position() + Vec3(0, 0.6f, 0));
    Frames(1);
    PressFrame(button::Fire);
    EXPECT_EQ(Shots(), 1);
    Seconds(0.15);
    EXPECT_TRUE(aRef) << "a fifth of a second after the hit";
    Seconds(0.1);
    EXPECT_FALSE(aRef);
    EXPECT_TRUE(bRef);
    Seconds(0.3);
    EXPECT_FALSE(bRef);
    EXPECT_EQ(Explosions().size(), 2u);
}

TEST_F(Shipped, TheRocketLauncherLaunchesAVisibleRocketThatExplodesAtTheWall) {
    Player();
    // The wall is 1 thick with its centre at z = 16.5, so its near face is at z = 16. The
    // explosion is expected between 15 and 16, since a projectile explodes short of what it hits.
    AddBox("Wall", "Concrete", {0, 1, 16.5f}, {10, 6, 1});
    WeaponScriptNEW* launcher = DrawIntoSecondSlot(5);
    ASSERT_NE(launcher, nullptr);
    ASSERT_EQ(launcher->object().name, "RocketLauncher");
    EXPECT_EQ(launcher->currentMode, Mode::launcher);
    EXPECT_TRUE(launcher->reloadProjectile);
    ASSERT_TRUE(launcher->rocket);
    EXPECT_TRUE(launcher->rocket->enabled());
    const int carried = launcher->projectiles;
    // More than one is needed: launching the last projectile starts no reload, and then neither
    // the lock nor the rocket's return could be seen.
    ASSERT_GT(carried, 1);

    PressFrame(button::Fire);
    std::vector<SceneObject*> rockets = Named("Rocket");
    ASSERT_EQ(rockets.size(), 1u);
    Projectile* p = rockets[0]->GetComponent<Projectile>();
    ASSERT_NE(p, nullptr);
    EXPECT_FLOAT_EQ(p->projectileSpeed, launcher->projectileSpeed);
    EXPECT_GT(p->moveDir.z, 0.99f) << "along the view";
    EXPECT_NE(rockets[0]->FindChild("Body")->GetComponent<MeshRenderer>(), nullptr);
    EXPECT_FALSE(launcher->rocket->enabled());
    EXPECT_FALSE(inv_->canSwitch);
    EXPECT_EQ(launcher->projectiles, carried - 1);

    Seconds(0.8);
    ASSERT_EQ(Explosions().size(), 1u);
    EXPECT_GT(Explosions()[0]->Position().z, 15);
    EXPECT_LT(Explosions()[0]->Position().z, 16);
    EXPECT_TRUE(Named("Rocket").empty());
    ASSERT_EQ(Named("Smoke").size(), 2u) << "the trail and the explosion's smoke";
    // About 1.1 s after the launch the loaded rocket is shown again, while the switch lock is only
    // checked a second later. The two come back at different times in the reload.
    Seconds(0.3);
    EXPECT_TRUE(launcher->rocket->enabled());
    Seconds(1);
    EXPECT_TRUE(inv_->canSwitch);
    EXPECT_EQ(log().ErrorCount(), 0);
}

TEST_F(Shipped, AnEmptiedLauncherShowsItsRocketAgainWhenItIsNextDrawn) {
    Player();
    WeaponScriptNEW* launcher = DrawIntoSecondSlot(5);
    ASSERT_NE(launcher, nullptr);
    // With a single projectile the launch is also the last, so no reload brings the rocket back
    // during the 2.5 s that follow.
    launcher->projectiles = 1;
    PressFrame(button::Fire);
    Seconds(2.5);
    EXPECT_FALSE(launcher->rocket->enabled());
    // Raising the count does not show the rocket by itself. The weapon is then put away with key 1
    // and drawn again with key 2, and the checks at 0.5 s and 1.5 s lie on either side of the end
    // of the draw clip.
    launcher->projectiles += 2; // a pickup
    PressKey("1");
    Seconds(2);
    PressKey("2");
    Seconds(0.5);
    EXPECT_FALSE(launcher->rocket->enabled()) << "the draw clip is still playing";
    Seconds(1);
    EXPECT_TRUE(launcher->rocket->enabled()) << "its end calls EnableProjectileRenderer";
}

TEST_F(Shipped, TheRifleSwitchesToItsGrenadeLauncherAndTheGrenadeArcsSpinningToTheGround) {
    Player();
    Seconds(1.5);
    WeaponScriptNEW* rifle = Held();
    ASSERT_NE(rifle, nullptr);
    ASSERT_EQ(rifle->object().name, "AssaultRifle");
    EXPECT_EQ(rifle->secondMode, Mode::launcher);
    PressFrame(button::SwitchFireMode);
    // The switch of mode takes time, so the mode is read, and the trigger pressed, only after this
    // wait.
    Seconds(0.7);
    ASSERT_EQ(rifle->currentMode, Mode::launcher);
    const int grenades = rifle->projectiles;
    const int bullets = rifle->bulletsLeft;

    PressFrame(button::Fire);
    std::vector<SceneObject*> g = Named("Grenade");
    ASSERT_EQ(g.size(), 1u);
    Ref<SceneObject> grenade = MakeRef(g[0]);
    SceneObject* model = g[0]->Child("Model");
    ASSERT_NE(model, nullptr);
    ASSERT_NE(model->GetComponent<RotateGrenade>(), nullptr);
    EXPECT_EQ(rifle->projectiles, grenades - 1);
    EXPECT_EQ(rifle->bulletsLeft, bullets);
    const Vec3 start = g[0]->Position();
    const Vec3 f0 = model->Forward();
    Frames(30);
    ASSERT_TRUE(grenade);
    // Rounding can push the dot product of two unit vectors just past 1, where acos has no result,
    // hence the clamp. 30 frames are 0.5 s, so 100 degrees per second gives 50, well below the 180
    // at which acos would start to fold back.
    const float turned = std::acos(std::clamp(Dot(f0, model->Forward()), -1.0f, 1.0f)) * 57.29578f;
    EXPECT_NEAR(turned, 50, 1.5f) << "100 degrees per second";
    float highest = start.y;
    int frames = 0;
    Vec3 last = grenade->Position();
    // The position is stored before each frame because the grenade cannot be asked once it has
    // exploded. After the loop `last` is where it stood at the start of its final frame.
    while (grenade && frames++ < 600) {
        last = grenade->Position();
        highest = std::max(highest, last.y);
        Frames(1);
    }
    ASSERT_FALSE(grenade);
    EXPECT_GT(last.z - start.z, 8) << "it carries";
    EXPECT_LT(highest - start.y, 0.01f) << "launched level, it only falls";
    ASSERT_EQ(Explosions().size(), 1u);
    EXPECT_LT(Explosions()[0]->Position().y, 0.6f) << "on the ground";
}

// Fingers on the touch set's Mode and Fire buttons do what the keys do: the rifle goes over to
// its grenade launcher and a grenade leaves.
TEST_F(Shipped, TheTouchSetSwitchesTheRifleToGrenadesAndLaunchesOne) {
    Player();
    auto& touch = world().CreateObject("TouchControlsOnFoot").AddComponent<TouchControls>();
    // The order matters to the calls below: tap(0) is Fire and tap(1) is Mode.
    touch.buttons = {{"Fire", std::string(button::Fire), "", {1, 1}, {-70, -70}, 80},
                     {"Mode", std::string(button::SwitchFireMode), "", {1, 1}, {-165, -255}, 70}};
    Seconds(1.5);
    WeaponScriptNEW* rifle = Held();
    ASSERT_NE(rifle, nullptr);
    // Presses the middle of a button with one finger. Down and Up carry the same finger number, 7,
    // so they form one touch, and the two frames between them let the press be seen before it
    // ends.
    auto tap = [&](size_t b) {
        const GuiRect r = touch.ButtonRect(b);
        const Vec2 at{r.x + r.width / 2, r.y + r.height / 2};
        TouchService::Of(world()).Queue(TouchEvent{7, TouchEvent::Phase::Down, at});
        Frames(2);
        TouchService::Of(world()).Queue(TouchEvent{7, TouchEvent::Phase::Up, at});
        Frames(1);
    };
    tap(1);
    Seconds(0.7);
    ASSERT_EQ(rifle->currentMode, Mode::launcher);
    tap(0);
    EXPECT_EQ(Named("Grenade").size(), 1u);
    EXPECT_EQ(log().ErrorCount(), 0);
}

TEST_F(Shipped, MarksAndEffectsAreCleanedUp) {
    struct Case {
        const char* path;
        double lifetime;
    };
    const Case cases[] = {
        {"templates/weapons/impacts/concrete.json", 30}, {"templates/weapons/impacts/wood.json", 30},
        {"templates/weapons/impacts/metal.json", 30},    {"templates/weapons/impacts/dirt.json", 30},
        {"templates/weapons/impacts/generic.json", 30},  {"templates/weapons/impacts/blood.json", 2},
        {"templates/weapons/impacts/water.json", 2}};
    // Kept in the same order as `cases`, so index i names the same effect in both.
    std::vector<Ref<SceneObject>> made;
    for (const Case& c : cases)
        made.push_back(MakeRef(Spawn(c.path, {0, 0, 0}, kIdentity)));
    // Looks just before and just after each lifetime. At 1.9 s everything is there, at 2.1 s only
    // the marks of 30 s are left, and at 30.1 s nothing is, as no case has a lifetime above 30.
    Seconds(1.9);
    for (size_t i = 0; i < made.size(); ++i)
        EXPECT_TRUE(made[i]) << cases[i].path;
    Seconds(0.2);
    for (size_t i = 0; i < made.size(); ++i)
        EXPECT_EQ(bool(made[i]), cases[i].lifetime > 2) << cases[i].path;
    Seconds(28.0);
    for (size_t i = 0; i < made.size(); ++i)
        EXPECT_EQ(bool(made[i]), cases[i].lifetime > 30) << cases[i].path;
}

} // namespace
} // namespace nf::testing
