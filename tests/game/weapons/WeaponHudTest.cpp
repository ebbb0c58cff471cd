// Aiming, zoom, the muzzle flash and the weapon's HUD: crosshair arms and their gap, the two
// texts, the launcher crosshair, the scope toggler and the simple crosshair.
#include "game/conventions/Conventions.h"
#include "game/player/HealthScript.h"
#include "game/weapons/CrosshairSimple.h"
#include "game/weapons/SniperScoperHandler.h"
#include "tests/game/weapons/WeaponFixture.h"

namespace nf::testing {
namespace {

using Mode = WeaponScriptNEW::fireMode;

// Tests that need the HUD texts call AddTexts after MakeWeapon, because it assigns to fields of
// weapon(). The other tests leave ammo_ and mode_ unset and look only at the recorded draws.
class WeaponHud : public WeaponFixture {
protected:
    // Texts on a canvas for the weapon to write.
    void AddTexts() {
        // The test keeps the same references it hands to the weapon, so it can read what the
        // weapon wrote and can also plant its own text to see whether it is overwritten.
        SceneObject& hud = world().CreateObject("HUD");
        hud.AddComponent<Canvas>();
        ammo_ = MakeRef(&world().CreateObject("Ammo", &hud).AddComponent<UiText>());
        mode_ = MakeRef(&world().CreateObject("Mode", &hud).AddComponent<UiText>());
        weapon().AmmoDetails = ammo_;
        weapon().fireModeTxt = mode_;
    }
    // Dereferences the weapon's own camera reference, so MakeWeapon has to come first.
    Camera& mainCam() { return *weapon().mainCamera; }
    Ref<UiText> ammo_, mode_;
};

// The gap is the spread times six, in pixels: 1.5 gives 9 and 5 gives 30. A spread of 0 leaves the
// arms touching the central w by hh rectangle.
struct GapCase {
    float spread;
    float gap;
};
class CrosshairGap : public WeaponHud, public ::testing::WithParamInterface<GapCase> {};

TEST_P(CrosshairGap, ArmsSitSixPixelsOutPerUnitOfSpread) {
    MakeWeapon([&](WeaponScriptNEW& w) {
        w.selected = true;
        // Base and maximum are set to the same value, which pins the spread while the frames run
        // and makes the gap exact.
        w.baseInaccuracyHIP = GetParam().spread;
        w.maxInaccuracyHIP = GetParam().spread;
    });
    Frames(3);
    const auto h = TextureDraws("crosshair_h");
    const auto v = TextureDraws("crosshair_v");
    // The rectangles below are matched by index, so the counts must hold first. The order of the
    // draws matters too: the arm at the larger coordinate comes before its opposite.
    ASSERT_EQ(h.size(), 2u);
    ASSERT_EQ(v.size(), 2u);
    const float W = float(world().screen().width), H = float(world().screen().height);
    // The horizontal picture sizes every arm.
    const float w = float(weapon().crosshairFirstModeHorizontal->width);
    const float hh = float(weapon().crosshairFirstModeHorizontal->height), g = GetParam().gap;
    // A rectangle is placed by its smaller corner, so the far arm subtracts its own width as well.
    // Both inner edges then lie w / 2 + g from the screen centre, for example w / 2 + 9 at a
    // spread of 1.5.
    EXPECT_EQ(h[0]->rect, (GuiRect{(W + w) / 2 + g, (H - hh) / 2, w, hh}));
    EXPECT_EQ(v[0]->rect, (GuiRect{(W - w) / 2, (H + hh) / 2 + g, w, hh}));
    EXPECT_EQ(h[1]->rect, (GuiRect{(W - w) / 2 - g - w, (H - hh) / 2, w, hh}));
    EXPECT_EQ(v[1]->rect, (GuiRect{(W - w) / 2, (H - hh) / 2 - g - hh, w, hh}));
}
INSTANTIATE_TEST_SUITE_P(Spread, CrosshairGap,
                         ::testing::Values(GapCase{0, 0}, GapCase{1.5f, 9}, GapCase{5, 30}));

TEST_F(WeaponHud, AmmoAndModeTextsFollowTheWeaponAndStayWhileItIsPutAway) {
    MakeWeapon([](WeaponScriptNEW& w) {
        w.selected = true;
        w.bulletsPerMag = 32;
        w.magazines = 4;
        w.firstMode = Mode::auto_;
        w.secondMode = Mode::burst;
    });
    AddTexts();
    Frames(2);
    EXPECT_EQ(ammo_->text, "32 / 4");
    EXPECT_EQ(mode_->text, "auto");
    // The bullet count changes after the weapon is put away. A text still reading "32 / 4" instead
    // of "7 / 4" shows that the weapon has stopped writing, not merely that its value stayed the
    // same.
    weapon().object().SendMessage(msg::Deselect);
    weapon().bulletsLeft = 7;
    Frames(2);
    EXPECT_EQ(ammo_->text, "32 / 4");
    EXPECT_TRUE(TextureDraws("crosshair").empty());
}

// Without a texture the launcher pass ends before the texts are written. With one, aiming
// suppresses only the crosshair and the texts are still updated.
struct LauncherCase {
    const char* name;
    bool texture;
    bool aiming;
    int crosshairs;
    bool textsWritten;
};
class LauncherCrosshair : public WeaponHud, public ::testing::WithParamInterface<LauncherCase> {};

TEST_P(LauncherCrosshair, DrawsItsOwnCrosshairOrEndsThePassEarly) {
    const LauncherCase& c = GetParam();
    MakeWeapon([&](WeaponScriptNEW& w) {
        w.selected = true;
        w.firstMode = Mode::semi;
        w.secondMode = Mode::launcher;
        if (c.texture) w.crosshairSecondMode = Load<Texture>("generated/textures/crosshair_dot.png");
    });
    AddTexts();
    Frames(2);
    // The mode is set directly, after two frames in the first mode, so the case does not depend on
    // the mode-switch input or its timing.
    weapon().currentMode = Mode::launcher;
    weapon().aiming = c.aiming;
    // "old" is a marker the weapon would not write itself. After the single frame that follows, it
    // survives only if the pass ended before reaching the texts.
    ammo_->text = "old";
    mode_->text = "old";
    Frames(1);
    const auto dots = TextureDraws("crosshair_dot");
    // A failed count stops the case here; otherwise dots[0] below is read only when something was
    // drawn.
    ASSERT_EQ(int(dots.size()), c.crosshairs);
    if (!dots.empty()) {
        const float W = float(world().screen().width), H = float(world().screen().height);
        EXPECT_EQ(dots[0]->rect, (GuiRect{(W - 16) / 2, (H - 16) / 2, 16, 16})) << "half the 32 x 32 picture";
    }
    // The four ordinary arms must be absent in launcher mode, even when there is no launcher
    // texture to draw in their place.
    EXPECT_TRUE(TextureDraws("crosshair_h").empty());
    EXPECT_EQ(ammo_->text, c.textsWritten ? "50 / 5" : "old");
    EXPECT_EQ(mode_->text, c.textsWritten ? "launcher" : "old");
}
INSTANTIATE_TEST_SUITE_P(Cases, LauncherCrosshair,
                         ::testing::Values(LauncherCase{"NoTexture", false, false, 0, false},
                                           LauncherCase{"Texture", true, false, 1, true},
                                           LauncherCase{"TextureAiming", true, true, 0, true}),
                         [](const auto& param) { return std::string(param.param.name); });

TEST_F(WeaponHud, AimMovesTheWeaponTightensTheSpreadAndZoomsAtItsRates) {
    MakeWeapon([](WeaponScriptNEW& w) {
        w.selected = true;
        w.aimPosition = {0, -0.1f, 0.2f};
    });
    Frames(3);
    // The zoom figures below are all counted from 60 degrees, so a different start would make them
    // meaningless.
    ASSERT_FLOAT_EQ(mainCam().fieldOfView, 60);
    PressFrame(button::Fire2);
    EXPECT_TRUE(weapon().aiming);
    // The weapon jumps to its aim position within the frame of the press, while the view is still
    // at the start of its zoom.
    EXPECT_EQ(weapon().object().LocalPosition(), (Vec3{0, -0.1f, 0.2f}));
    EXPECT_FLOAT_EQ(weapon().maximumInaccuracy, 1);
    EXPECT_FLOAT_EQ(weapon().baseInaccuracy, 0.005f);
    EXPECT_NEAR(mainCam().fieldOfView, 60 - 80.0f / 60, 1e-3f); // 80 degrees per second
    // The 20 degrees from 60 to 40 take 0.25 s at 80 degrees per second. One step was already
    // taken in the press frame, so this wait runs slightly past the end and also checks that the
    // zoom stops at 40.
    Seconds(0.25);
    EXPECT_FLOAT_EQ(mainCam().fieldOfView, 40);
    EXPECT_TRUE(TextureDraws("crosshair").empty());
    PressFrame(button::Fire2);
    EXPECT_EQ(weapon().object().LocalPosition(), (Vec3{0, 0, 0}));
    EXPECT_NEAR(mainCam().fieldOfView, 40 + 3.0f, 1e-3f); // 180 degrees per second
    // After the first 3 degree step, 17 degrees remain, which take about 0.094 s at 180 per
    // second. The wait of 0.12 s covers that, and the view must stop at 60.
    Seconds(0.12);
    EXPECT_FLOAT_EQ(mainCam().fieldOfView, 60);
}

TEST_F(WeaponHud, AimDuringAReloadIsRefusedButTheScopeTogglerStillFlips) {
    MakeWeapon([](WeaponScriptNEW& w) { w.selected = true; });
    SceneObject& overlay = world().CreateObject("Overlay");
    // The overlay starts hidden, so the first toggle shows it and the second hides it.
    overlay.SetActive(false);
    auto& scoper = world().CreateObject("Scoper").AddComponent<SniperScoperHandler>();
    scoper.ob.push_back(MakeRef(&overlay));
    Frames(2);
    // A partly used magazine gives the reload something to refill, so the next press starts one.
    weapon().bulletsLeft = 3;
    PressFrame(button::Reload);
    // Both components see this press. The weapon ignores it while reloading, but the toggler does
    // not ask the weapon and shows the overlay.
    PressFrame(button::Fire2);
    EXPECT_FALSE(weapon().aiming);
    EXPECT_TRUE(overlay.activeSelf());
    EXPECT_EQ(log().Count("Call"), 1);
    // The wait outlasts the reload, so the second press is accepted as an aim. The toggler has by
    // now flipped twice and the weapon once, which leaves them in opposite states.
    Seconds(1.6);
    PressFrame(button::Fire2);
    EXPECT_TRUE(weapon().aiming);
    EXPECT_FALSE(overlay.activeSelf()) << "the overlay and the aim now disagree";
}

TEST_F(WeaponHud, AimingSurvivesAWeaponSwitchAtTheHipPosition) {
    MakeWeapon([](WeaponScriptNEW& w) {
        w.selected = true;
        w.drawTime = 0.3f;
        w.aimPosition = {0, -0.1f, 0.2f};
    });
    Frames(2);
    PressFrame(button::Fire2);
    // Longer than the 0.25 s the zoom needs, so the view stands at 40 when the weapon is put away.
    Seconds(0.3);
    weapon().object().SendMessage(msg::Deselect);
    // No frame runs between the message and this check, so the view must be reset inside the
    // Deselect handling and not by the gradual zoom.
    EXPECT_FLOAT_EQ(mainCam().fieldOfView, 60);
    weapon().object().SetActive(false);
    Frames(3);
    // The object has to be active again before the draw message is sent to it.
    weapon().object().SetActive(true);
    weapon().object().SendMessage(msg::DrawWeapon);
    // Zooming in takes 0.25 s and the draw 0.3 s. Reaching 40 within 0.4 s means the zoom does not
    // wait for the draw to finish, since the two in sequence would need 0.55 s.
    Seconds(0.4);
    EXPECT_TRUE(weapon().aiming);
    // The aiming flag outlives the switch but the aim position does not: spread and view follow
    // the flag while the weapon sits at the hip.
    EXPECT_EQ(weapon().object().LocalPosition(), (Vec3{0, 0, 0}));
    EXPECT_FLOAT_EQ(mainCam().fieldOfView, 40) << "the view zooms in again";
    EXPECT_TRUE(TextureDraws("crosshair").empty());
    // Because the flag was still set, this press ends the aim instead of starting one, and the
    // four arms come back.
    PressFrame(button::Fire2);
    EXPECT_FALSE(weapon().aiming);
    EXPECT_EQ(TextureDraws("crosshair").size(), 4u);
}

TEST_F(WeaponHud, DeathSetsAimingAndHidesTheCrosshairAtOnce) {
    MakeWeapon([](WeaponScriptNEW& w) { w.selected = true; });
    SceneObject& player = world().CreateObject("Player");
    player.tag = "Player";
    auto& health = player.AddComponent<HealthScript>();
    // Ten points against 50 damage makes the single hit fatal.
    health.hitPoints = 10;
    health.maxHitPoints = 100;
    Frames(2);
    ASSERT_EQ(TextureDraws("crosshair").size(), 4u);
    health.PlayerDamage(50);
    Frames(1);
    // No aim button was pressed; death alone sets the flag, and an aiming weapon draws no
    // crosshair.
    EXPECT_TRUE(weapon().aiming);
    EXPECT_TRUE(TextureDraws("crosshair").empty());
}

// The shown flag applies to both the flash mesh and its light, which must switch together.
struct FlashCase {
    bool silencer;
    bool shown;
};
class MuzzleFlash : public WeaponHud, public ::testing::WithParamInterface<FlashCase> {};

TEST_P(MuzzleFlash, ShowsForExactlyTheShotFrameUnlessSilenced) {
    MakeWeapon([&](WeaponScriptNEW& w) {
        w.selected = true;
        w.withSilencer = GetParam().silencer;
    });
    Frames(2);
    MeshRenderer& flash = *weapon().muzzleFlash;
    Light& light = *weapon().muzzleLight;
    EXPECT_FALSE(flash.enabled());
    EXPECT_FALSE(light.enabled());
    // PressFrame runs the frame of the shot, so the checks right after it see the flash of that
    // frame. One further frame must switch it off.
    PressFrame(button::Fire);
    EXPECT_EQ(flash.enabled(), GetParam().shown);
    EXPECT_EQ(light.enabled(), GetParam().shown);
    Frames(1);
    EXPECT_FALSE(flash.enabled());
    EXPECT_FALSE(light.enabled());
}
INSTANTIATE_TEST_SUITE_P(Silencer, MuzzleFlash,
                         ::testing::Values(FlashCase{false, true}, FlashCase{true, false}));

TEST_F(WeaponHud, SniperScopeViewReplacesTheCrosshairOnceTheAimSettles) {
    MakeWeapon([](WeaponScriptNEW& w) {
        w.selected = true;
        w.aimMode = WeaponScriptNEW::Aim::Sniper;
        w.scopeTexture = Load<Texture>("generated/textures/scope.png");
    });
    Frames(2);
    PressFrame(button::Fire2);
    // The aim has been accepted, but the scope picture waits until the aim settles, so the press
    // frame shows none.
    EXPECT_TRUE(TextureDraws("scope").empty());
    Seconds(0.3);
    const auto scope = TextureDraws("scope");
    ASSERT_EQ(scope.size(), 1u);
    EXPECT_EQ(scope[0]->rect, (GuiRect{0, 0, float(world().screen().width), float(world().screen().height)}));
    // This shot is fired while the scope picture is up; the same shot from the hip would light the
    // flash.
    PressFrame(button::Fire);
    EXPECT_FALSE(weapon().muzzleFlash->enabled()) << "no flash in the scope";
    PressFrame(button::Fire2);
    // Leaving the aim has no settling time: the scope is gone in the same frame.
    EXPECT_TRUE(TextureDraws("scope").empty());
}

// No weapon is made here, so the component has to work from the button alone.
TEST_F(WeaponHud, SimpleCrosshairHidesWhileFire2IsHeld) {
    auto& ch = world().CreateObject("Cross").AddComponent<CrosshairSimple>();
    Frames(2);
    EXPECT_TRUE(TextureDraws("crosshair_dot").empty()) << "no texture, nothing drawn";
    ch.crosshair = Load<Texture>("generated/textures/crosshair_dot.png");
    Frames(1);
    ASSERT_EQ(TextureDraws("crosshair_dot").size(), 1u);
    EXPECT_FLOAT_EQ(TextureDraws("crosshair_dot")[0]->rect.width, 16);
    // The button stays down over the following frames, unlike PressFrame. This crosshair follows
    // the held state, whereas the weapon's aim toggles on each press.
    Hold(button::Fire2);
    Frames(2);
    EXPECT_TRUE(TextureDraws("crosshair_dot").empty());
}

} // namespace
} // namespace nf::testing
