// The weapon inventory: the start and switch timeline, slot keys and the wheel, the weapon swap
// with its thrown-down world model, ammunition and medic pickups, swimming, and the prompts.

#include "tests/game/weapons/InventoryFixture.h"

#include <vector>

namespace nf::testing {
namespace {

using Mode = WeaponScriptNEW::fireMode;
using Ints = std::vector<int>;
using Objects = std::vector<SceneObject*>;

// Steps an inventory through its timeline and checks which weapon objects are active, which number
// each slot holds and whether switching is locked. A switch hides the old weapon at once, draws
// the new one after a quarter second and unlocks after about half a second, so the times passed to
// At are picked to fall just before or after those points. Input queued by the fixture takes
// effect in the next frame, which is why key presses and frame steps alternate. Slot keys count
// from 1, but slot indices and weaponToSelect count from 0.
class InventoryTest : public InventoryFixture {};

// Build ends with one frame, so the inventory has already started when the first checks run. The
// times 0.23 and 0.26 bracket the draw at 0.25, and 0.51 lies just past the unlock.
TEST_F(InventoryTest, StartPutsEverythingAwayAndDrawsSlotZeroAQuarterSecondLater) {
    Build(2, 1);
    EXPECT_TRUE(ActiveWeapons().empty());
    EXPECT_EQ(slot(0), &weaponObject(2));
    EXPECT_EQ(slot(1), &weaponObject(1));
    EXPECT_FALSE(inv().canSwitch);
    At(0.23);
    EXPECT_TRUE(ActiveWeapons().empty());
    At(0.26);
    EXPECT_EQ(ActiveWeapons(), Ints{2});
    EXPECT_TRUE(weapon(2).draw);
    // Follows the weapon in hand, so a swap knows which world model to throw down.
    EXPECT_EQ(inv().weaponToDrop, 2);
    EXPECT_EQ(inv().icons->sprite, "generated/textures/icon_rifle.png");
    EXPECT_FALSE(inv().canSwitch);
    At(0.51);
    EXPECT_TRUE(inv().canSwitch);
}

// A slot key pressed at `t` after the start; where the inventory stands 0.3 s later.
struct KeyCase {
    const char* name;
    const char* key;
    double t;
    int selected;     // weaponToSelect afterwards
    int drawnWeapon;  // the one active weapon afterwards
    bool switchBegan; // the key started a switch (slot 0's weapon put away)
};

class SlotKeys : public InventoryFixture, public ::testing::WithParamInterface<KeyCase> {};

TEST_P(SlotKeys, KeyAfterStart) {
    const KeyCase& c = GetParam();
    Build(2, 1);
    At(c.t);
    // Runs exactly one frame, so the checks below see the inventory right after the key, before a
    // new weapon could be drawn.
    KeyFrame(c.key);
    EXPECT_EQ(inv().weaponToSelect, c.selected);
    EXPECT_EQ(ActiveWeapons().empty(), c.switchBegan);
    // 0.3 s is longer than the quarter second a switch needs to bring its weapon out.
    At(c.t + 0.3);
    EXPECT_EQ(ActiveWeapons(), Ints{c.drawnWeapon});
}

// At 0.3 slot 0's weapon is out but the lock holds until 0.5, so key 2 is dropped; at 0.55 the
// same key selects index 1 and draws weapon 1. Key 1 names the slot already selected and starts no
// switch even when unlocked.
INSTANTIATE_TEST_SUITE_P(Inventory, SlotKeys,
                         ::testing::Values(KeyCase{"OneWhileOnSlotZero", "1", 0.3, 0, 2, false},
                                           KeyCase{"TwoWhileLocked", "2", 0.3, 0, 2, false},
                                           KeyCase{"TwoOnceUnlocked", "2", 0.55, 1, 1, true},
                                           KeyCase{"OneOnceUnlocked", "1", 0.55, 0, 2, false}),
                         [](const auto& tp) { return std::string(tp.param.name); });

// The wheel from a slot with a number of slot entries.
struct ScrollCase {
    const char* name;
    size_t slots;
    int from;
    float wheel;
    int to;
};

class ScrollWheel : public InventoryFixture, public ::testing::WithParamInterface<ScrollCase> {};

TEST_P(ScrollWheel, WrapsBothWays) {
    const ScrollCase& c = GetParam();
    Build(2, 1, {}, c.slots);
    // Build leaves extra slots empty. This one needs a weapon of its own, or the last check would
    // have nothing to find active.
    if (c.slots > 2) inv().weaponsInUse[2] = MakeRef(&weaponObject(3));
    At(0.55);
    // Written directly, without a switch, so slot 0's weapon is still the one on show; the case
    // needs just the starting index for the wrap.
    inv().weaponToSelect = c.from;
    Scroll(c.wheel);
    Frames(1);
    EXPECT_EQ(inv().weaponToSelect, c.to);
    EXPECT_FALSE(inv().canSwitch);
    Seconds(0.3);
    EXPECT_TRUE(slot(c.to)->activeSelf());
}

// With three entries, up from 2 wraps to 0 and down from 0 wraps to 2, so the wrap has to follow
// the length of the slot list and not a fixed two.
INSTANTIATE_TEST_SUITE_P(Inventory, ScrollWheel,
                         ::testing::Values(ScrollCase{"UpFromLastToFirst", 2, 1, 0.1f, 0},
                                           ScrollCase{"DownFromFirstToLast", 2, 0, -0.1f, 1},
                                           ScrollCase{"UpToNext", 2, 0, 0.1f, 1},
                                           ScrollCase{"UpFromLastOfThree", 3, 2, 0.1f, 0},
                                           ScrollCase{"DownFromFirstOfThree", 3, 0, -0.1f, 2}),
                         [](const auto& tp) { return std::string(tp.param.name); });

TEST_F(InventoryTest, WheelDoesNothingWhileLocked) {
    Build(2, 1);
    At(0.3);
    Scroll(1);
    Frames(1);
    EXPECT_EQ(inv().weaponToSelect, 0);
    // Runs past the unlock at 0.5, which shows that the wheel step was dropped and not kept for
    // later.
    Seconds(0.3);
    EXPECT_EQ(ActiveWeapons(), Ints{2});
}

TEST_F(InventoryTest, AWeaponAlreadyCarriedIsNotTakenAgain) {
    Build(2, 1);
    SceneObject* pickup = LayWeapon("pistol"); // number 1, carried in slot 1
    // The reference turns false once the object is destroyed, which a plain pointer could not
    // tell.
    Ref<SceneObject> pickupRef = MakeRef(pickup);
    At(0.6);
    EXPECT_TRUE(inv().showWepGui);
    EXPECT_TRUE(inv().equipped);
    // The number of the weapon being looked at, not a slot index.
    EXPECT_EQ(inv().setElement, 1);
    const Screen& s = world().screen();
    const GuiDraw* label = Label("Weapon is already equipped");
    ASSERT_NE(label, nullptr);
    const float H = float(s.height);
    // The box is 800 wide and centred. On a 1280 x 720 screen, for example, x is 640 - 400 = 240
    // and y is 720 - 720 / 1.4, about 205.7.
    EXPECT_EQ(label->rect, (GuiRect{float(s.width / 2 - 400), H - H / 1.4f, 800, 100}));
    EXPECT_EQ(label->style.name, "Prompt"); // the skin's second custom style
    EXPECT_GE(log().Count("Show Weapon"), 1);

    KeyFrame(keyname::Pickup);
    Frames(2);
    EXPECT_TRUE(pickupRef);
    EXPECT_EQ(slot(0), &weaponObject(2));
    EXPECT_EQ(slot(1), &weaponObject(1));
    // The same object still lies there and no second model has appeared, so nothing was thrown
    // down either.
    EXPECT_EQ(WorldModels(), Objects{pickup});
}

// Goes through two swaps in a row: rifle for sniper, then sniper for the same rifle. The weapon
// objects stay in the inventory throughout and just change between active and inactive; what comes
// and goes in the world are the models.
TEST_F(InventoryTest, SwapThrowsTheOldWeaponDownAndItCanBeTakenBack) {
    Build(1, 2);
    At(0.55);
    KeyFrame(keyname::Slot2); // hold number 2 in slot 1
    // The key at 0.55 draws at about 0.8 and unlocks at about 1.05, so at 1.1 a swap is allowed
    // again.
    At(1.1);
    ASSERT_EQ(ActiveWeapons(), Ints{2});
    // A marker value, checked again at the end to prove that the rifle's state survives being
    // thrown down.
    weapon(2).bulletsLeft = 7;
    SceneObject* pickup = LayWeapon("sniper"); // number 4
    Ref<SceneObject> pickupRef = MakeRef(pickup);
    // Gives the model time to drop onto the shelf and into the look ray.
    Frames(10);
    ASSERT_TRUE(inv().showWepGui);
    EXPECT_FALSE(inv().equipped);
    ASSERT_NE(Label("Press key <color=white> << USE >> </color> to pickup weapon"), nullptr);

    const Vec3 dropAt = inv().dropPosition->Position();
    KeyFrame(keyname::Pickup);
    // The swap replaces the selected slot. In the same frame the old weapon is hidden, the pickup
    // is destroyed and the thrown model appears.
    EXPECT_EQ(slot(1), &weaponObject(4));
    EXPECT_TRUE(ActiveWeapons().empty());
    EXPECT_FALSE(pickupRef);
    std::vector<SceneObject*> models = WorldModels();
    // One model, not two: the sniper's is gone and the rifle's has taken its place.
    ASSERT_EQ(models.size(), 1u);
    Ref<SceneObject> thrownRef = MakeRef(models[0]);
    EXPECT_EQ(thrownRef->GetComponent<WeaponIndex>()->setWeapon, 2);
    EXPECT_LT(Distance(thrownRef->Position(), dropAt), 0.05f); // pushed from the next physics step on
    Frames(2);
    // Thrown up and forward (the drop point faces +z), turning about the vertical.
    const Rigidbody* body = thrownRef->GetComponent<Rigidbody>();
    EXPECT_GT(body->velocity().y, 2);
    EXPECT_GT(body->velocity().z, 1);
    EXPECT_LT(body->angularVelocity().y, 0);

    // The pickup key came ten frames after 1.1, and 0.27 s more passes the quarter second before
    // the draw: 1.1 + 0.167 + 0.27 is about 1.54.
    At(1.1 + 10 / 60.0 + 0.27);
    EXPECT_EQ(ActiveWeapons(), Ints{4});
    EXPECT_TRUE(weapon(4).draw);
    EXPECT_EQ(inv().icons->sprite, "generated/textures/icon_sniper.png");
    EXPECT_EQ(inv().weaponToDrop, 4);
    EXPECT_EQ(weapon(2).bulletsLeft, 7); // kept, inactive, for when it comes back

    // The thrown rifle keeps its number and layer: lay it on the shelf and take it back.
    Seconds(0.5);
    // The half second just waited also carries the inventory past the unlock; a swap tried during
    // the lock would do nothing.
    Rigidbody* rb = thrownRef->GetComponent<Rigidbody>();
    thrownRef->SetPositionAndRotation({0, 1.7f, 2}, kIdentity);
    // Clears what is left of the throw, which would otherwise carry the rifle off the shelf.
    rb->SetVelocity({0, 0, 0});
    rb->SetAngularVelocity({0, 0, 0});
    Frames(20);
    ASSERT_TRUE(inv().showWepGui);
    EXPECT_EQ(inv().setElement, 2);
    KeyFrame(keyname::Pickup);
    Frames(1);
    EXPECT_FALSE(thrownRef);
    EXPECT_EQ(slot(1), &weaponObject(2));
    ASSERT_EQ(WorldModels().size(), 1u);
    // The roles are now reversed: the sniper is the model on the ground and the rifle is back in
    // slot 1.
    EXPECT_EQ(WorldModels()[0]->GetComponent<WeaponIndex>()->setWeapon, 4);
    Seconds(0.3);
    EXPECT_EQ(ActiveWeapons(), Ints{2});
    EXPECT_EQ(weapon(2).bulletsLeft, 7);
}

TEST_F(InventoryTest, SwapWhileLockedDoesNothing) {
    Build(2, 1);
    SceneObject* pickup = LayWeapon("shotgun");
    At(0.3);
    // The lock doesn't hide the prompt; it just makes the pickup key do nothing.
    ASSERT_TRUE(inv().showWepGui);
    KeyFrame(keyname::Pickup);
    Frames(1);
    EXPECT_EQ(WorldModels(), Objects{pickup});
    EXPECT_EQ(slot(0), &weaponObject(2));
}

// Number 0 has an empty entry in worldModels, so the swap must fill the slot without trying to
// create a model for it.
TEST_F(InventoryTest, TheEmptyHandIsSwappedWithoutThrowingAnythingDown) {
    Build(0, 2);
    At(0.3);
    EXPECT_EQ(ActiveWeapons(), Ints{0});
    const Screen& s = world().screen();
    std::vector<const GuiDraw*> dots;
    for (const GuiDraw* d : GuiService::Of(world()).DrawsOfKind(GuiDraw::Kind::Texture))
        if (d->texture == "generated/textures/crosshair_dot.png") dots.push_back(d);
    ASSERT_EQ(dots.size(), 1u);
    EXPECT_EQ(dots[0]->texture, "generated/textures/crosshair_dot.png");
    // A 32-pixel square in the centre, for instance at (624, 344) on a 1280 x 720 screen.
    EXPECT_EQ(dots[0]->rect, (GuiRect{(float(s.width) - 32) / 2, (float(s.height) - 32) / 2, 32, 32}));

    Ref<SceneObject> pickup = MakeRef(LayWeapon("shotgun")); // number 3
    At(0.6);
    KeyFrame(keyname::Pickup);
    EXPECT_FALSE(pickup);
    EXPECT_TRUE(WorldModels().empty()); // nothing was thrown down
    EXPECT_EQ(slot(0), &weaponObject(3));
    Seconds(0.3);
    EXPECT_EQ(ActiveWeapons(), Ints{3});
}

// One ammunition or medic pickup looked at while holding a weapon of a kind.
struct AmmoCase {
    const char* name;
    PickupType type;
    int amount;
    Mode first, second;
    WeaponScriptNEW::Ammo ammo;
    bool hands;           // holding the empty hand
    bool taken;           // E takes it: sound, pickup gone
    int magazinesAfter;   // 5 magazines of 30 at start (150 loose bullets in Bullets mode)
    int projectilesAfter; // from 20
    float hitPointsAfter; // from 50
    // First line of the prompt. It carries the warning about an unsuitable weapon.
    const char* notes;
    // Second line: the key hint when ammunition can be taken, otherwise the pickup's own line, or
    // nothing for ammunition looked at with the empty hand.
    const char* text;
};

constexpr const char* kNote = "Press key <color=white> << USE >> </color> to pick up Ammo";
constexpr const char* kWrong = "Select appropriate weapon to pick up";
constexpr auto Bullets = WeaponScriptNEW::Ammo::Bullets;
constexpr auto Mags = WeaponScriptNEW::Ammo::Magazines;

class AmmoPickup : public InventoryFixture, public ::testing::WithParamInterface<AmmoCase> {};

TEST_P(AmmoPickup, PromptAndTake) {
    const AmmoCase& c = GetParam();
    // Weapon 2 sits in slot 0 and is the one in hand. In the empty-hand cases number 0 takes that
    // slot and weapon 2 is not carried, so its counts are not checked further down.
    Build(c.hands ? 0 : 2, 1, [&](int n, WeaponScriptNEW& w) {
        if (n != 2) return;
        w.firstMode = c.first;
        w.secondMode = c.second;
        w.ammoMode = c.ammo;
        w.bulletsPerMag = 30;
        w.magazines = 5;
        w.projectiles = 20;
    });
    Ref<SceneObject> pickup = MakeRef(&LayPickup(c.type, c.amount, "the pickup's own line"));
    At(0.6);
    ASSERT_TRUE(inv().showAmmoGui);
    EXPECT_EQ(inv().notes, c.notes);
    EXPECT_EQ(inv().textFromPickupScript, c.text);
    // The line break is there even if one or both parts are empty, so the label must be looked up
    // with it.
    const std::string prompt = std::string(c.notes) + "\n" + c.text;
    const GuiDraw* label = Label(prompt);
    ASSERT_NE(label, nullptr);
    const float H = float(world().screen().height);
    EXPECT_EQ(label->rect, (GuiRect{float(world().screen().width / 2 - 400), H - H / 1.4f, 800, 200}));
    EXPECT_EQ(label->style.name, "Prompt");

    KeyFrame(keyname::Pickup);
    Frames(1);
    // An expired reference means that the pickup was taken.
    EXPECT_EQ(!pickup, c.taken);
    EXPECT_EQ(PickupSounds(0.3f), c.taken ? 1 : 0);
    if (!c.hands) {
        EXPECT_EQ(weapon(2).magazines, c.magazinesAfter);
        EXPECT_EQ(weapon(2).projectiles, c.projectilesAfter);
    }
    EXPECT_FLOAT_EQ(health().hitPoints, c.hitPointsAfter);
    EXPECT_GE(log().Count("Show ammo"), 1);
}

// Three magazines add 3 x 30 = 90 to 150 loose bullets, giving 240, but take a weapon that counts
// magazines from 5 to 8. Four projectiles make 20 + 4 = 24 if either mode is the launcher; here it
// is the second. A medic pack gives its amount in hit points, 50 + 3 = 53, whatever is held.
INSTANTIATE_TEST_SUITE_P(
    Inventory, AmmoPickup,
    ::testing::Values(AmmoCase{"MagazinesOnBulletsWeapon", PickupType::Magazines, 3, Mode::auto_, Mode::none,
                               Bullets, false, true, 240, 20, 50, "", kNote},
                      AmmoCase{"MagazinesOnMagazinesWeapon", PickupType::Magazines, 3, Mode::semi, Mode::none,
                               Mags, false, true, 8, 20, 50, "", kNote},
                      AmmoCase{"MagazinesOnLauncher", PickupType::Magazines, 3, Mode::launcher, Mode::none,
                               Mags, false, false, 5, 20, 50, kWrong, "the pickup's own line"},
                      AmmoCase{"MagazinesInEmptyHand", PickupType::Magazines, 3, Mode::semi, Mode::none, Mags,
                               true, false, 5, 20, 50, "", ""},
                      AmmoCase{"ProjectilesForSecondModeLauncher", PickupType::Projectiles, 4, Mode::semi,
                               Mode::launcher, Mags, false, true, 5, 24, 50, "", kNote},
                      AmmoCase{"ProjectilesForRifle", PickupType::Projectiles, 4, Mode::auto_, Mode::burst,
                               Mags, false, false, 5, 20, 50, kWrong, "the pickup's own line"},
                      AmmoCase{"MedicPackOfThree", PickupType::Health, 3, Mode::semi, Mode::none, Mags, false,
                               true, 5, 20, 53, "", "the pickup's own line"},
                      AmmoCase{"MedicPackInEmptyHand", PickupType::Health, 3, Mode::semi, Mode::none, Mags,
                               true, true, 5, 20, 53, "", "the pickup's own line"}),
    [](const auto& tp) { return std::string(tp.param.name); });

TEST_F(InventoryTest, AmmunitionIsTakenDuringASwitchAndReachesTheSlotBeingSelected) {
    Build(2, 1, [](int n, WeaponScriptNEW& w) {
        w.ammoMode = WeaponScriptNEW::Ammo::Magazines;
        w.magazines = n == 1 ? 2 : 4;
    });
    // The switch starts just after 0.55 and draws about a quarter second later. The few frames
    // below stay within that gap, so the pickup is taken with no weapon out.
    At(0.55);
    KeyFrame(keyname::Slot2);
    ASSERT_FALSE(inv().canSwitch);
    Ref<SceneObject> pickup = MakeRef(&LayPickup(PickupType::Magazines, 3, ""));
    Frames(2);
    KeyFrame(keyname::Pickup);
    Frames(1);
    EXPECT_FALSE(pickup);
    // The three magazines go to weapon 1, which is selected but not yet drawn (2 + 3 = 5); weapon
    // 2, just put away, keeps its 4.
    EXPECT_EQ(weapon(1).magazines, 5);
    EXPECT_EQ(weapon(2).magazines, 4);
}

// The layer alone decides whether the look ray finds the object and shows the prompt. Its text and
// the taking also need the tag, so here the text stays empty and the key has no effect.
TEST_F(InventoryTest, AnUntaggedObjectOnTheAmmoLayerShowsThePromptButGivesNothing) {
    Build(2, 1);
    Ref<SceneObject> pickup = MakeRef(&LayPickup(PickupType::Health, 3, "x", /*tagged=*/false));
    At(0.6);
    EXPECT_TRUE(inv().showAmmoGui);
    EXPECT_EQ(inv().textFromPickupScript, "");
    KeyFrame(keyname::Pickup);
    Frames(1);
    EXPECT_TRUE(pickup);
    EXPECT_FLOAT_EQ(health().hitPoints, 50);
}

TEST_F(InventoryTest, WaterPutsTheWeaponAwayAndLeavingItDrawsTheSelectedSlot) {
    Build(2, 1);
    At(0.55);
    KeyFrame(keyname::Slot2);
    // The key at 0.55 draws weapon 1 at about 0.8, and its draw time of 0.5 ends at about 1.3, so
    // at 1.4 it is selected.
    At(1.4);
    ASSERT_EQ(ActiveWeapons(), Ints{1});
    ASSERT_TRUE(weapon(1).selected);

    // Takes effect inside the call, with no frame needed.
    inv().EnterWater();
    EXPECT_TRUE(ActiveWeapons().empty());
    EXPECT_FALSE(weapon(1).selected);
    EXPECT_FALSE(inv().canSwitch);
    KeyFrame(keyname::Slot1);
    // Key and wheel arrive in separate frames, and both must leave the selection at 1.
    Scroll(1);
    Seconds(1);
    EXPECT_TRUE(ActiveWeapons().empty()); // no draw while swimming
    EXPECT_EQ(inv().weaponToSelect, 1);

    // Leaving the water draws at once and unlocks in the same call, without the quarter second of
    // a normal switch. The weapon's own draw time still has to pass before it counts as selected.
    inv().ExitWater();
    EXPECT_TRUE(inv().canSwitch);
    EXPECT_EQ(ActiveWeapons(), Ints{1});
    EXPECT_TRUE(weapon(1).draw);
    Seconds(0.6);
    EXPECT_TRUE(weapon(1).selected);
}

TEST_F(InventoryTest, WaterEnteredDuringASwitchBringsNoWeaponOut) {
    Build(2, 1);
    At(0.1); // the start's switch is waiting
    inv().EnterWater();
    // Long enough for both the waiting draw at 0.25 and the unlock at 0.5 to have come due;
    // neither may take effect in the water.
    Seconds(1);
    EXPECT_TRUE(ActiveWeapons().empty());
    EXPECT_FALSE(inv().canSwitch);
    inv().ExitWater();
    EXPECT_EQ(ActiveWeapons(), Ints{2});
}

TEST_F(InventoryTest, PromptsAreGoneOnceNothingIsInReach) {
    Build(2, 1);
    Ref<SceneObject> pickup = MakeRef(&LayPickup(PickupType::Health, 3, "x"));
    At(0.3);
    ASSERT_TRUE(inv().showAmmoGui);
    // The box is 0.3 deep, so its near face moves from 1.85 to 3.35 units ahead of the view. The
    // height stays at 1.6, so distance alone takes it out of reach.
    pickup->SetPosition({0, 1.6f, 3.5f}); // beyond the 3 units of reach
    Frames(2);
    EXPECT_FALSE(inv().showAmmoGui);
    EXPECT_FALSE(inv().showWepGui);
    // No labels of any kind remain, so a prompt can't linger after its flag is cleared.
    EXPECT_TRUE(GuiService::Of(world()).DrawsOfKind(GuiDraw::Kind::Label).empty());
}

} // namespace
} // namespace nf::testing
