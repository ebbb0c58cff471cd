// The launcher mode of the weapon: one projectile per press through the rate gate, the count,
// the dry click, the reload after each launch with its locks, and the loaded rocket model.

#include "engine/render/MeshRenderer.h"
#include "game/conventions/Conventions.h"
#include "game/weapons/Projectile.h"
#include "game/weapons/WeaponManager.h"
#include "tests/game/explosives/ExplosivesFixture.h"

namespace nf::testing {
namespace {

using Mode = WeaponScriptNEW::fireMode;

class Launcher : public ExplosivesFixture {
protected:
    // A launcher with the given count; the launch point sits ahead of the weapon and turned
    // 10 degrees down. The inventory is switched off: only its lock flag is read.
    WeaponScriptNEW& MakeLauncher(int projectiles, bool reloadProjectile) {
        SceneObject& invObj = world().CreateObject("Inventory");
        inv_ = &invObj.AddComponent<WeaponManager>();
        inv_->SetEnabled(false);
        return MakeWeapon([&](WeaponScriptNEW& w) {
            w.firstMode = Mode::launcher;
            w.secondMode = Mode::semi;
            w.fireRateFirstMode = 0.1f;
            w.projectiles = projectiles;
            w.reloadProjectile = reloadProjectile;
            w.projectileSpeed = 40;
            w.projectileGravity = 0.25f;
            w.projectilePrefab = TestTemplate("shell.json");
            w.soundReloadLauncher = Load<AudioClip>("generated/sounds/reload_launcher.wav");
            SceneObject& launch = world().CreateObject("LaunchPoint", &w.object());
            launch.SetLocalPosition({0, 0.05f, 0.6f});
            launch.SetLocalEulerAngles({10, 0, 0});
            w.launchPosition = MakeRef(&launch);
            SceneObject& model = world().CreateObject("Rocket", &launch);
            w.rocket = MakeRef(&model.AddComponent<MeshRenderer>());
            w.wepManager = MakeRef(inv_);
            w.selected = true;
        });
    }
    int Launched() { return int(Named("Shell").size()); }
    bool RocketShown() { return weapon().rocket->enabled(); }

    WeaponManager* inv_ = nullptr;
};

TEST_F(Launcher, EachLaunchLeavesThePointWithItsSpeedAndFallFactorAndNoShotEffects) {
    MakeLauncher(20, false);
    Frames(2);
    PressFrame(button::Fire);
    std::vector<SceneObject*> shells = Named("Shell");
    ASSERT_EQ(shells.size(), 1u);
    const Projectile* p = shells[0]->GetComponent<Projectile>();
    ASSERT_NE(p, nullptr);
    EXPECT_FLOAT_EQ(p->projectileSpeed, 40);
    EXPECT_FLOAT_EQ(p->projectileGravity, 0.25f);
    const SceneObject& launch = *weapon().launchPosition;
    EXPECT_NEAR(Length(p->moveDir - launch.Forward()), 0, 1e-5f);
    EXPECT_EQ(p->myTransform.get(), shells[0]);
    EXPECT_FLOAT_EQ(p->timer, 5);
    EXPECT_EQ(weapon().projectiles, 19);
    EXPECT_EQ(weapon().bulletsLeft, 50) << "a launch takes no bullet";
    EXPECT_EQ(Shots(), 0) << "the weapon plays no fire sound for a launch";
    EXPECT_FALSE(weapon().muzzleFlash->enabled());
    EXPECT_EQ(weapon().kickGO->LocalRotation(), kIdentity) << "no kick";
}

// 20 projectiles at a rate of 0.1 s: presses closer than the rate launch nothing, the 21st
// press that would launch clicks dry instead.
TEST_F(Launcher, TwentyProjectilesThenTheNextPressClicksDry) {
    MakeLauncher(20, false);
    Frames(2);
    PressFrame(button::Fire);
    Frames(2); // 0.05 s after the launch
    PressFrame(button::Fire);
    EXPECT_EQ(Launched(), 1) << "inside the rate";
    for (int i = 1; i < 20; ++i) {
        Frames(6);
        PressFrame(button::Fire);
        ASSERT_EQ(Launched(), i + 1);
    }
    EXPECT_EQ(weapon().projectiles, 0);
    EXPECT_EQ(Clicks(), 0);
    Frames(6);
    PressFrame(button::Fire);
    EXPECT_EQ(Launched(), 20);
    EXPECT_EQ(Clicks(), 1);
}

TEST_F(Launcher, ReloadAfterEachLaunchHidesTheRocketAndLocksTheWeaponThenTheLastOneStaysHidden) {
    MakeLauncher(2, true);
    Frames(2);
    PressFrame(button::Fire);
    EXPECT_EQ(weapon().projectiles, 1);
    EXPECT_FALSE(RocketShown());
    EXPECT_TRUE(weapon().reloading);
    EXPECT_FALSE(weapon().canSwicthMode);
    EXPECT_FALSE(inv_->canSwitch);

    Seconds(0.45);
    EXPECT_EQ(OneShots("reload_launcher"), 0) << "the reload sound waits 0.5 s";
    Seconds(0.1);
    EXPECT_EQ(OneShots("reload_launcher", 1), 1);
    Seconds(0.4); // 0.95 s after the launch
    EXPECT_FALSE(RocketShown());
    Seconds(0.1);
    EXPECT_TRUE(RocketShown()) << "shown again reloadTime / 1.5 after the launch";

    // Neither a press nor a mode switch gets through the lock; the press does not even click.
    PressFrame(button::Fire);
    PressFrame(button::SwitchFireMode);
    Seconds(0.85); // 1.93 s after the launch
    EXPECT_EQ(weapon().projectiles, 1);
    EXPECT_EQ(Clicks(), 0);
    EXPECT_EQ(weapon().currentMode, Mode::launcher);
    EXPECT_TRUE(weapon().reloading);
    EXPECT_FALSE(inv_->canSwitch);
    Seconds(0.1);
    EXPECT_FALSE(weapon().reloading) << "free 0.5 + reloadTime after the launch";
    EXPECT_TRUE(weapon().canSwicthMode);
    EXPECT_TRUE(inv_->canSwitch);

    PressFrame(button::Fire);
    EXPECT_EQ(weapon().projectiles, 0);
    EXPECT_EQ(Launched(), 2);
    EXPECT_FALSE(RocketShown());
    EXPECT_FALSE(weapon().reloading) << "no reload once the last projectile has gone";
    EXPECT_TRUE(inv_->canSwitch);
    Seconds(2.5);
    EXPECT_FALSE(RocketShown()) << "empty for good";
    PressFrame(button::Fire);
    EXPECT_EQ(Clicks(), 1);

    // A pickup refills the count but shows nothing; only the call by name shows the rocket.
    weapon().projectiles += 2;
    Frames(1);
    EXPECT_FALSE(RocketShown());
    weapon().object().SendMessage("EnableProjectileRenderer");
    EXPECT_TRUE(RocketShown());
}

TEST_F(Launcher, TheReloadButtonLeavesTheCountAlone) {
    MakeLauncher(3, false);
    Frames(2);
    PressFrame(button::Fire);
    PressFrame(button::Reload);
    Seconds(2);
    EXPECT_EQ(weapon().projectiles, 2);
}

TEST_F(Launcher, NothingLeavesWhileTheWeaponIsBeingDrawn) {
    MakeLauncher(5, false);
    weapon().object().SendMessage(msg::DrawWeapon);
    weapon().selected = true; // as if a switch had left it set
    Frames(2);
    PressFrame(button::Fire);
    EXPECT_EQ(Launched(), 0);
    EXPECT_EQ(weapon().projectiles, 5);
}

} // namespace
} // namespace nf::testing
