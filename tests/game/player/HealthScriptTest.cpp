// Hit points on the real player template: damage, death, healing into the score,
// regeneration, the HUD, fall damage rounding and the view shake.
#include "engine/audio/AudioService.h"
#include "engine/render/RenderService.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Gui.h"
#include "engine/ui/UiImage.h"
#include "engine/ui/UiText.h"
#include "game/flow/ScoreManager.h"
#include "game/weapons/WeaponScriptNEW.h"
#include "tests/game/player/PlayerFixture.h"

namespace nf::testing {
namespace {

class HealthScriptTest : public PlayerFixture {
protected:
    // The log is cleared last, so sounds from building the level and spawning the player do not
    // count in Plays.
    void SetUp() override {
        PlayerFixture::SetUp();
        Level();
        SpawnPlayer();
        audio()->ClearPlays();
    }
    // Matches the whole clip name, so "pain_1" does not count other clips that merely begin with
    // it.
    int Plays(std::string_view clip) {
        int n = 0;
        for (const auto& p : audio()->Plays())
            n += p.clip == clip;
        return n;
    }
    SceneObject* GameOver() { return health->gameOver.get(); }
};

TEST_F(HealthScriptTest, StartsAliveWithTheGameOverScreenHidden) {
    EXPECT_EQ(health->hitPoints, 100);
    ASSERT_NE(GameOver(), nullptr);
    EXPECT_FALSE(GameOver()->activeSelf());
    EXPECT_EQ(world().time().timeScale, 1);
}

struct DamageCase {
    const char* name;
    float before;
    int damage;
    float after;
    // Expected after the hit, not before it: the tests write hitPoints directly, which shows no
    // screen by itself. That is why the row starting at -1 expects false.
    bool dead; // game-over shown and time frozen
    int pains;
};

class DamageTest : public HealthScriptTest, public ::testing::WithParamInterface<DamageCase> {};

// The limit is strictly below zero. A player at exactly 0 still takes the hit, drops to -10 and
// gets the death handling, while one at -1 is left untouched, without a pain sound.
TEST_P(DamageTest, HitsBelowZeroAreIgnored) {
    const DamageCase& c = GetParam();
    health->hitPoints = c.before;
    health->PlayerDamage(c.damage);
    EXPECT_EQ(health->hitPoints, c.after);
    EXPECT_EQ(GameOver()->activeSelf(), c.dead);
    EXPECT_EQ(world().time().timeScale, c.dead ? 0 : 1);
    EXPECT_EQ(Plays("pain_1"), c.pains);
    EXPECT_EQ(health->t, c.pains ? 2 : 0);
}

INSTANTIATE_TEST_SUITE_P(Table, DamageTest,
                         ::testing::Values(DamageCase{"Hurt", 100, 30, 70, false, 1},
                                           DamageCase{"HundredKills", 100, 100, 0, true, 1},
                                           DamageCase{"AtZeroTakenAgain", 0, 10, -10, true, 1},
                                           DamageCase{"BelowZeroIgnored", -1, 10, -1, false, 0}),
                         [](const auto& tc) { return std::string(tc.param.name); });

TEST_F(HealthScriptTest, MessagesReachTheHandlersAsWholeNumbers) {
    // 90 rules out rounding up to 11, but truncation would give 10 as well; the 43.5 row of
    // FallDamageTest tells those two apart.
    player->SendMessageUpwards(msg::PlayerDamage, 10.5f); // half to even: 10
    EXPECT_EQ(health->hitPoints, 90);
    player->SendMessage(msg::Medic, 5.0f);
    EXPECT_EQ(health->hitPoints, 95);
}

TEST_F(HealthScriptTest, DeathFreezesGameTimeButTheGuiGoesOn) {
    health->PlayerDamage(100);
    const Vec3 at = player->Position();
    Frames(30);
    // Compared exactly, without a tolerance: with a time scale of 0 the player must not move at
    // all in 30 frames.
    EXPECT_EQ(player->Position(), at);
    EXPECT_TRUE(GameOver()->ActiveInHierarchy());
    EXPECT_NE(Gui::Of(world()).FindDraw("YOU ARE DEAD"), nullptr);
}

TEST_F(HealthScriptTest, DeathSetsAimingOnTheWeaponSoItsCrosshairGoes) {
    // This load adds to the world and leaves the player in place, as `health` is used right after
    // it.
    ASSERT_TRUE(
        LoadScene(R"({"objects":[{"name":"Gun","components":[{"type":"WeaponScriptNEW"}]}]})", "gun.json"));
    auto* weapon = world().Find("Gun")->GetComponent<WeaponScriptNEW>();
    ASSERT_NE(weapon, nullptr);
    // The first hit leaves 50 points and the flag unset, so it is death that sets it and not just
    // any damage.
    health->PlayerDamage(50);
    EXPECT_FALSE(weapon->aiming);
    health->PlayerDamage(50);
    EXPECT_TRUE(weapon->aiming);
}

TEST_F(HealthScriptTest, HealingOverflowGoesToTheScore) {
    ASSERT_TRUE(LoadScene(R"({"objects":[{"name":"ScoreManager","components":[{"type":"ScoreManager"}]}]})",
                          "score.json"));
    auto* score = world().Find("ScoreManager")->GetComponent<ScoreManager>();
    ASSERT_NE(score, nullptr);
    health->hitPoints = 90;
    // 90 + 25 is 115, so the points stop at 100 and 15 go to the score. At full health the next 5
    // all go there, which makes 20.
    health->Medic(25);
    EXPECT_EQ(health->hitPoints, 100);
    EXPECT_EQ(score->currentScore, 15);
    health->Medic(5); // 5 over again
    EXPECT_EQ(score->currentScore, 20);
}

TEST_F(HealthScriptTest, HealingWithoutAScoreManagerStillCaps) {
    health->hitPoints = 90;
    health->Medic(25);
    EXPECT_EQ(health->hitPoints, 100);
    health->hitPoints = -5; // healing has no test for death
    health->Medic(10);
    EXPECT_EQ(health->hitPoints, 5);
}

// Each frame below the maximum adds speed times frame time without capping: 99.9 + 2 x 0.1 gives
// 100.1. From then on the value is above 100 and the five further frames add nothing.
TEST_F(HealthScriptTest, RegenerationEndsJustAboveTheMaximum) {
    health->regeneration = true;
    health->regenerationSpeed = 2;
    health->hitPoints = 99.9f;
    Frames(1, 0.1f);
    EXPECT_NEAR(health->hitPoints, 100.1f, 1e-4f);
    Frames(5, 0.1f);
    EXPECT_NEAR(health->hitPoints, 100.1f, 1e-4f);
}

struct HudCase {
    float hitPoints;
    int maxHitPoints;
    const char* text;
    float fill;
};

class HudTest : public HealthScriptTest, public ::testing::WithParamInterface<HudCase> {};

// The bar divides by 100 whatever the maximum is, so 50 of 200 fills half and 150 of 200 gives
// 1.5, not clamped to 1. The text drops trailing zeros.
TEST_P(HudTest, TextInGeneralFormatAndBarOverAFixedHundred) {
    const HudCase& c = GetParam();
    health->hitPoints = c.hitPoints;
    health->maxHitPoints = c.maxHitPoints;
    Frames(1);
    EXPECT_EQ(health->healthText->text, c.text);
    EXPECT_FLOAT_EQ(health->_healthBar->fillAmount, c.fill);
}

INSTANTIATE_TEST_SUITE_P(Table, HudTest,
                         ::testing::Values(HudCase{100, 100, "100", 1}, HudCase{87.5f, 100, "87.5", 0.875f},
                                           HudCase{50, 200, "50", 0.5f}, HudCase{150, 200, "150", 1.5f},
                                           HudCase{33.25f, 100, "33.25", 0.3325f}));

struct FallCase {
    float damage;
    float after;
    int fallSounds;
};

class FallDamageTest : public HealthScriptTest, public ::testing::WithParamInterface<FallCase> {};

TEST_P(FallDamageTest, RoundsHalfToEvenAndPlaysTheFallSound) {
    health->PlayerFallDamage(GetParam().damage);
    EXPECT_EQ(health->hitPoints, GetParam().after);
    EXPECT_EQ(Plays("pain_1"), 1);
    EXPECT_EQ(Plays("fall_damage"), GetParam().fallSounds);
}

// 42.5 goes to 42 and leaves 58, and 43.5 goes to 44 and leaves 56. Rounding halves up would leave
// 57 in the first row, and truncating would leave 57 in the second. A fall of 0.4 costs nothing
// but still plays both sounds.
INSTANTIATE_TEST_SUITE_P(Table, FallDamageTest,
                         ::testing::Values(FallCase{42.5f, 58, 1}, FallCase{43.5f, 56, 1},
                                           FallCase{42.4f, 58, 1}, FallCase{0.4f, 100, 1}));

TEST_F(HealthScriptTest, TheFallSoundIsSkippedWhenNotSet) {
    // Only the clip is removed; the damage must still be applied.
    health->fallDamageSound = {};
    health->PlayerFallDamage(10);
    EXPECT_EQ(health->hitPoints, 90);
    EXPECT_EQ(Plays("fall_damage"), 0);
}

TEST_F(HealthScriptTest, DamageOverlayFadesOverTwoSeconds) {
    health->PlayerDamage(5);
    auto overlayAlpha = [&] {
        for (const GuiDraw* d : Gui::Of(world()).DrawsOfKind(GuiDraw::Kind::Texture))
            if (d->texture.find("damage_overlay") != std::string::npos) return d->color.a;
        // Means that no overlay was drawn. It lies far below the other limits, so a missing
        // overlay fails the final check instead of passing as a faded one.
        return -99.0f;
    };
    Frames(1);
    // Alpha starts at 2 and loses 1 per second, so it stays above 1 for about the first second and
    // reaches 0 after two. The last checks allow it to end only slightly below 0.
    EXPECT_NEAR(overlayAlpha(), 2 - 1 / 60.0f, 1e-4f);
    Seconds(1);
    EXPECT_NEAR(overlayAlpha(), 1, 0.02f);
    Seconds(1.1);
    EXPECT_LE(overlayAlpha(), 0.0f);
    EXPECT_GT(overlayAlpha(), -0.02f) << "the overlay is still drawn, invisibly";
}

// Beside the overlay the picture flashes red for a moment, harder for a harder hit, and the flash
// fades in real time, so it ends even when a death stops the game's clock.
TEST_F(HealthScriptTest, AHitFlashesThePictureBrieflyHarderForHarderHits) {
    RenderService& render = world().GetOrAddService<RenderService>();
    EXPECT_EQ(render.FlashNow().a, 0);
    health->PlayerDamage(5);
    // Read before any frame has run, so the flash has to be set by the damage call itself.
    const float light = render.FlashNow().a;
    EXPECT_GT(light, 0.1f);
    EXPECT_GT(render.FlashNow().r, render.FlashNow().g + 0.5f);
    health->PlayerDamage(40);
    EXPECT_GT(render.FlashNow().a, light);
    // A fifth of a second brings even the harder flash below the starting strength of the light
    // one, though not yet to nothing.
    Frames(12);
    EXPECT_GT(render.FlashNow().a, 0);
    EXPECT_LT(render.FlashNow().a, light);
    health->PlayerDamage(200); // dead: time stands still
    EXPECT_EQ(world().time().timeScale, 0);
    Frames(30);
    EXPECT_EQ(render.FlashNow().a, 0);
}

// The limit on the offset shrinks evenly with time: 0.7 at the start, 0.35 after half a second,
// and at most one frame's share, 0.7 / 60, when the routine ends. The node therefore need not
// return exactly to its rest position.
TEST_F(HealthScriptTest, ShakeMovesTheViewNodeForAboutOneSecond) {
    SceneObject* node = health->camShake.get();
    ASSERT_NE(node, nullptr);
    const Vec3 rest = node->LocalPosition();
    player->SendMessageUpwards(msg::Shake, 3.0f);
    EXPECT_LE(Distance(node->LocalPosition(), rest), 0.7f);
    Seconds(0.5);
    EXPECT_GT(Distance(node->LocalPosition(), rest), 0.0f);
    EXPECT_LE(Distance(node->LocalPosition(), rest), 0.36f);
    EXPECT_EQ(health->RunningRoutines(), 1);
    Seconds(0.55);
    EXPECT_EQ(health->RunningRoutines(), 0);
    EXPECT_LE(Distance(node->LocalPosition(), rest), 0.7f / 60 + 1e-4f);
}

} // namespace
} // namespace nf::testing
