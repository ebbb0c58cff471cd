// Fire modes, the rate gate, dry clicks, reloads, the fire-mode switch, the draw and the spread
// value, on the real component with scripted buttons.
#include "game/conventions/Conventions.h"
#include "game/player/FPSController.h"
#include "tests/game/weapons/WeaponFixture.h"

namespace nf::testing {
namespace {

using Mode = WeaponScriptNEW::fireMode;
using Ammo = WeaponScriptNEW::Ammo;

class WeaponFiring : public WeaponFixture {};

struct SemiCase {
    // Frames from the first press to the second, so 5 means 0.05 s.
    int gapFrames; // at 100 frames per second
    int shots;
};
class SemiSpacing : public WeaponFixture, public ::testing::WithParamInterface<SemiCase> {};

// With a rate of 0.1 s, a gap of 5 frames (0.05 s) is too short and the second press is lost,
// leaving 49 of 50 bullets. A gap of 15 frames (0.15 s) lets it fire and leaves 48.
TEST_P(SemiSpacing, SecondPressFiresOnlyAfterTheRate) {
    const float dt = 0.01f;
    MakeWeapon([](WeaponScriptNEW& w) {
        w.fireRateFirstMode = 0.1f;
        w.selected = true;
        w.secondMode = Mode::none;
    });
    Frames(30, dt); // idle long past the rate: the first press fires at once
    PressFrame(button::Fire, dt);
    EXPECT_EQ(Shots(), 1);
    // One frame fewer than the gap, because the second press runs a frame of its own.
    Frames(GetParam().gapFrames - 1, dt);
    PressFrame(button::Fire, dt);
    EXPECT_EQ(Shots(), GetParam().shots);
    EXPECT_EQ(weapon().bulletsLeft, 50 - GetParam().shots);
}
INSTANTIATE_TEST_SUITE_P(Presses, SemiSpacing, ::testing::Values(SemiCase{5, 1}, SemiCase{15, 2}));

struct AutoCase {
    float rate;
    std::vector<int> shotFrames; // of the first 12 held frames at 50 frames per second
};
class AutoHeld : public WeaponFixture, public ::testing::WithParamInterface<AutoCase> {};

// At 0.02 s per frame, a rate of 0.09 s is not reached after 4 frames (0.08 s) but is after 5
// (0.10 s), hence shots on frames 0, 5 and 10. A rate of 0.005 s is shorter than a frame, so all
// 12 held frames fire.
TEST_P(AutoHeld, OneShotPerRateAtMostOnePerFrame) {
    const float dt = 0.02f;
    MakeWeapon([&](WeaponScriptNEW& w) {
        w.firstMode = Mode::auto_;
        w.fireRateFirstMode = GetParam().rate;
        w.selected = true;
    });
    Frames(10, dt);
    Hold(button::Fire);
    std::vector<int> frames;
    for (int f = 0; f < 12; ++f) {
        // A frame counts as a shot frame when the bullet count differs across it.
        const int before = weapon().bulletsLeft;
        Frames(1, dt);
        if (weapon().bulletsLeft != before) frames.push_back(f);
    }
    EXPECT_EQ(frames, GetParam().shotFrames);
}
INSTANTIATE_TEST_SUITE_P(Rates, AutoHeld,
                         ::testing::Values(AutoCase{0.09f, {0, 5, 10}},
                                           AutoCase{0.005f, {0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11}}));

// Three held frames take the magazine from 50 to 47, so an interval below zero is still limited by
// the frame.
TEST_F(WeaponFiring, NegativeRateFiresOncePerFrameInsteadOfHanging) {
    MakeWeapon([](WeaponScriptNEW& w) {
        w.firstMode = Mode::auto_;
        w.fireRateFirstMode = -1;
        w.selected = true;
    });
    Frames(2);
    Hold(button::Fire);
    Frames(3);
    EXPECT_EQ(weapon().bulletsLeft, 47);
}

TEST_F(WeaponFiring, BurstWithTwoBulletsKeepsItsRhythmThenClicksDry) {
    MakeWeapon([](WeaponScriptNEW& w) {
        w.firstMode = Mode::burst;
        w.fireRateFirstMode = 0.1f;
        w.selected = true;
    });
    Frames(5);
    // Set after MakeWeapon, because the set-up there loads a full magazine.
    weapon().bulletsLeft = 2;
    PressFrame(button::Fire);
    EXPECT_TRUE(weapon().bursting);
    Seconds(0.1);
    // Both bullets are gone by now, yet the burst has a third step to run. That step neither fires
    // nor clicks; the click comes only from the fresh press at the end.
    EXPECT_EQ(weapon().bulletsLeft, 0);
    EXPECT_TRUE(weapon().bursting) << "the third step still waits out its burstTime";
    Seconds(0.2);
    EXPECT_FALSE(weapon().bursting);
    EXPECT_EQ(Shots(), 2);
    EXPECT_EQ(Clicks(), 0);
    Seconds(0.2);
    PressFrame(button::Fire);
    EXPECT_EQ(Clicks(), 1);
}

TEST_F(WeaponFiring, PressDuringABurstDoesNothing) {
    MakeWeapon([](WeaponScriptNEW& w) {
        w.firstMode = Mode::burst;
        w.selected = true;
    });
    Frames(5);
    PressFrame(button::Fire);
    Frames(3);
    PressFrame(button::Fire);
    Seconds(0.5);
    // One burst takes 3 of the 50 bullets. A second burst started or queued by the press would
    // have left 44.
    EXPECT_EQ(weapon().bulletsLeft, 47);
}

TEST_F(WeaponFiring, ShotgunPressInCooldownLooksLikeAShotButSpendsNothing) {
    MakeWeapon([](WeaponScriptNEW& w) {
        w.firstMode = Mode::shotgun;
        w.fireRateFirstMode = 1.0f;
        w.selected = true;
    });
    // The wall's near face is at z = 5.5, straight ahead of the holder, and 10 m wide and high so
    // that spread pellets still land on it.
    AddBox("Wall", tag::Concrete, {0, 1, 6}, {10, 10, 1});
    Frames(5);
    PressFrame(button::Fire);
    EXPECT_EQ(weapon().bulletsLeft, 49);
    // One shell costs one bullet and leaves ten marks, one for each pellet.
    EXPECT_EQ(Named("Impact_concrete").size(), 10u);
    const Quat kickAfterFirst = world().FindByPath("Holder/Gun/Kick")->LocalRotation();
    Frames(10);
    PressFrame(button::Fire);
    EXPECT_EQ(weapon().bulletsLeft, 49);
    EXPECT_EQ(Named("Impact_concrete").size(), 10u);
    // The press inside the 1 s cooldown still plays the shot sound, stamps the frame and kicks the
    // weapon, while the bullets and marks checked above stay at 49 and 10.
    EXPECT_EQ(Shots(), 2);
    EXPECT_EQ(weapon().m_LastFrameShot, world().time().frameCount - 1);
    EXPECT_NE(world().FindByPath("Holder/Gun/Kick")->LocalRotation(), kickAfterFirst);
}

struct ReloadCase {
    const char* name;
    Ammo ammo;
    // The supply fields count magazines or single bullets, depending on ammo.
    int perMag, supplyAfterStart, left;
    int loaded, supplyAfter;
    float volume; // < 0: no reload sound
};
class Reloads : public WeaponFixture, public ::testing::WithParamInterface<ReloadCase> {};

TEST_P(Reloads, CountsChangeAfterTheWait) {
    const ReloadCase& c = GetParam();
    MakeWeapon([&](WeaponScriptNEW& w) {
        w.ammoMode = c.ammo;
        w.bulletsPerMag = c.perMag;
        w.selected = true;
    });
    Frames(2);
    // The counts are set after the start because in Bullets mode the set-up turns the supply from
    // magazines into bullets.
    weapon().magazines = c.supplyAfterStart;
    weapon().bulletsLeft = c.left;
    PressFrame(button::Reload);
    // The counts must be untouched at 1.4 s and changed by 1.6 s, which places the reload's end
    // between the two.
    Seconds(1.4);
    EXPECT_EQ(weapon().bulletsLeft, c.left);
    Seconds(0.2);
    EXPECT_EQ(weapon().bulletsLeft, c.loaded);
    EXPECT_EQ(weapon().magazines, c.supplyAfter);
    EXPECT_FALSE(weapon().reloading);
    EXPECT_TRUE(weapon().canSwicthMode);
    if (c.volume < 0)
        EXPECT_EQ(OneShots("reload"), 0);
    else
        EXPECT_EQ(OneShots("reload", c.volume), 1);
}
// Magazines mode drops the 10 old bullets and takes one of 5 magazines. Bullets mode only tops up:
// 15 left plus 15 from 150 makes 30 and leaves 135, while 5 left plus a supply of 10 makes 15 and
// leaves none. The sound's volume tells the two Bullets branches apart, 0.7 for the large supply
// and 1.0 for the small.
INSTANTIATE_TEST_SUITE_P(
    Modes, Reloads,
    ::testing::Values(ReloadCase{"MagazinesOldBulletsLost", Ammo::Magazines, 50, 5, 10, 50, 4, 1.0f},
                      ReloadCase{"MagazinesNoneLeft", Ammo::Magazines, 50, 0, 10, 10, 0, -1},
                      ReloadCase{"BulletsLargeSupply", Ammo::Bullets, 30, 135 + 15, 15, 30, 135, 0.7f},
                      ReloadCase{"BulletsSmallSupply", Ammo::Bullets, 30, 10, 5, 15, 0, 1.0f}),
    [](const auto& param) { return std::string(param.param.name); });

TEST_F(WeaponFiring, BulletsSupplyCountsBulletsFromStart) {
    MakeWeapon([](WeaponScriptNEW& w) {
        w.ammoMode = Ammo::Bullets;
        w.bulletsPerMag = 30;
        w.magazines = 5;
    });
    // 5 magazines of 30 bullets.
    EXPECT_EQ(weapon().magazines, 150);
    EXPECT_EQ(weapon().bulletsLeft, 30);
}

TEST_F(WeaponFiring, PickupDuringABulletsReloadCounts) {
    MakeWeapon([](WeaponScriptNEW& w) {
        w.ammoMode = Ammo::Bullets;
        w.bulletsPerMag = 30;
        w.selected = true;
    });
    Frames(2);
    weapon().magazines = 10;
    weapon().bulletsLeft = 5;
    PressFrame(button::Reload);
    weapon().magazines += 30; // picked up meanwhile; the branch stays the small-supply one
    Seconds(1.6);
    // The amounts are worked out after the wait: 10 + 30 = 40 in supply, 25 needed to go from 5 to
    // 30, 15 left over. The 1.0 volume shows that the branch was chosen at the press.
    EXPECT_EQ(weapon().bulletsLeft, 30);
    EXPECT_EQ(weapon().magazines, 15);
    EXPECT_EQ(OneShots("reload", 1.0f), 1);
}

TEST_F(WeaponFiring, EmptyMagazineClicksAtMostEveryFifthOfASecond) {
    MakeWeapon([](WeaponScriptNEW& w) {
        w.firstMode = Mode::auto_;
        w.selected = true;
    });
    Frames(2);
    weapon().bulletsLeft = 0;
    Hold(button::Fire);
    Seconds(0.5); // clicks at 0, 0.2 and 0.4 s
    EXPECT_EQ(Clicks(), 3);
    EXPECT_EQ(weapon().bulletsLeft, 0);
}

TEST_F(WeaponFiring, ModeSwitchTakesSixTenthsAndIsRefusedWithoutASecondModeOrInAReload) {
    MakeWeapon([](WeaponScriptNEW& w) {
        w.firstMode = Mode::auto_;
        w.secondMode = Mode::burst;
        w.fireRateSecondMode = 0.3f;
        w.selected = true;
    });
    Frames(2);
    // The weapon is deselected for the length of the switch, and mode, rate and selection are
    // checked again once it has ended.
    PressFrame(button::SwitchFireMode);
    EXPECT_FALSE(weapon().selected);
    Seconds(0.55);
    EXPECT_EQ(weapon().currentMode, Mode::auto_);
    Seconds(0.1);
    EXPECT_EQ(weapon().currentMode, Mode::burst);
    EXPECT_FLOAT_EQ(weapon().fireRate, 0.3f);
    EXPECT_TRUE(weapon().selected);

    weapon().bulletsLeft = 10;
    PressFrame(button::Reload);
    PressFrame(button::SwitchFireMode);
    Seconds(0.7);
    // 0.7 s would be enough for a switch, and one would have brought back auto_.
    EXPECT_EQ(weapon().currentMode, Mode::burst) << "no switch during a reload";

    weapon().secondMode = Mode::none;
    // Lets the reload run out, so that the missing second mode is the only reason left to refuse.
    Seconds(1.0);
    PressFrame(button::SwitchFireMode);
    Seconds(0.7);
    EXPECT_EQ(weapon().currentMode, Mode::burst);
    EXPECT_TRUE(weapon().selected);
}

TEST_F(WeaponFiring, FireDuringTheDrawDoesNothingThenTheWeaponIsReady) {
    MakeWeapon();
    Frames(2);
    weapon().bulletsLeft = 0; // a press that got through would click
    weapon().object().SendMessage(msg::DrawWeapon);
    EXPECT_TRUE(weapon().draw);
    Seconds(0.5);
    PressFrame(button::Fire);
    EXPECT_EQ(Clicks(), 0);
    weapon().bulletsLeft = 50;
    // Together with the 0.5 s above, this outlasts the default draw.
    Seconds(1.0);
    EXPECT_TRUE(weapon().selected);
    EXPECT_FALSE(weapon().draw);
    PressFrame(button::Fire);
    EXPECT_EQ(weapon().bulletsLeft, 49);
}

TEST_F(WeaponFiring, DrawClearsABurstCutShortByTheLastDeselect) {
    MakeWeapon([](WeaponScriptNEW& w) {
        w.firstMode = Mode::burst;
        w.selected = true;
        w.drawTime = 0.2f;
    });
    Frames(2);
    PressFrame(button::Fire);
    // Deselecting and deactivating straight after the press stops the burst halfway. If its
    // bursting flag outlived that, the press after the draw would be ignored, as a press during a
    // burst is.
    weapon().object().SendMessage(msg::Deselect);
    weapon().object().SetActive(false);
    Frames(2);
    weapon().object().SetActive(true);
    weapon().object().SendMessage(msg::DrawWeapon);
    Seconds(0.4);
    // Read only now, since the cut burst has already spent some bullets.
    const int before = weapon().bulletsLeft;
    PressFrame(button::Fire);
    Seconds(0.3);
    EXPECT_EQ(weapon().bulletsLeft, before - 3);
}

TEST_F(WeaponFiring, SpreadStaysWithinItsBoundsAndFastMovementRaisesIt) {
    SceneObject& body = world().CreateObject("Body");
    auto& fps = body.AddComponent<FPSController>();
    fps.SetEnabled(false); // only its speed is read
    MakeWeapon([&](WeaponScriptNEW& w) {
        w.firstMode = Mode::auto_;
        w.fpscontroller = MakeRef(&fps);
        w.selected = true;
    });
    // Each phase sets the speed, trigger and aim for some frames, mixing standing, walking and
    // running with fire and aim. The bounds must hold after each single frame, not just at the end
    // of a phase.
    const struct {
        float speed;
        bool fire;
        bool aim;
        int frames;
    } phases[] = {{0, false, false, 10}, {6, false, false, 3},  {0, true, false, 40}, {2, false, true, 30},
                  {8, true, true, 30},   {3, false, false, 20}, {0, false, false, 30}};
    for (const auto& p : phases) {
        fps.velMagnitude = p.speed;
        if (p.fire)
            Hold(button::Fire);
        else
            Release(button::Fire);
        // Fire2 toggles the aim, so it is pressed only when the wanted state differs from the
        // current one.
        if (p.aim != weapon().aiming) Press(button::Fire2);
        for (int f = 0; f < p.frames; ++f) {
            Frames(1);
            const WeaponScriptNEW& w = weapon();
            ASSERT_GE(w.triggerTime, w.baseInaccuracy);
            // The larger of the two is the ceiling, because the base value itself may lie above
            // the maximum.
            ASSERT_LE(w.triggerTime, std::max(w.maximumInaccuracy, w.baseInaccuracy));
        }
    }
    // Fast movement without firing climbs by inaccuracyDecreaseOverTime per frame.
    Release(button::Fire);
    // An empty magazine keeps shots from adding to the spread, and ten frames at rest let it
    // settle at 1.5.
    weapon().bulletsLeft = 0;
    fps.velMagnitude = 0;
    Frames(10);
    ASSERT_FLOAT_EQ(weapon().triggerTime, 1.5f);
    fps.velMagnitude = 5;
    Frames(2);
    // Two frames at speed 5 add 0.5 each: 1.5 + 2 × 0.5 = 2.5.
    EXPECT_FLOAT_EQ(weapon().triggerTime, 2.5f);
    fps.velMagnitude = 3; // exactly 3: neither climbs nor falls
    Frames(3);
    EXPECT_FLOAT_EQ(weapon().triggerTime, 2.5f);
}

} // namespace
} // namespace nf::testing
