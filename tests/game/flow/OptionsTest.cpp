// The options: their own file beside the progress (it survives the progress reset and a corrupt
// file), each option reaching what it changes in the shipped scenes and going back, the options
// screen, and menus driven by a controller alone from the main menu into a mission and back.

#include "engine/app/Options.h"
#include "engine/app/InputService.h"
#include "engine/app/KeyBindingsService.h"
#include "engine/app/WindowHost.h"
#include "engine/audio/AudioService.h"
#include "engine/audio/AudioSource.h"
#include "engine/input/devices/InputDevices.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/Collider.h"
#include "engine/render/Camera.h"
#include "engine/ui/TouchControls.h"
#include "game/conventions/Conventions.h"
#include "game/flow/MenuManager.h"
#include "game/flow/OptionsMenu.h"
#include "game/flow/TouchLayoutEditor.h"
#include "game/player/Delayeffect.h"
#include "game/player/FPSController.h"
#include "game/player/HealthScript.h"
#include "game/player/MouseLook.h"
#include "game/weapons/WeaponScriptNEW.h"
#include "tests/game/flow/FlowFixture.h"

#include "tests/common/SdlEvents.h"

#include <SDL.h>

#include <algorithm>
#include <fstream>
#include <memory>
#include <set>
#include <sstream>

namespace nf::testing {
namespace {

namespace fs = std::filesystem;

SDL_Event RightButton(bool down) {
    SDL_Event e{};
    e.type = down ? SDL_MOUSEBUTTONDOWN : SDL_MOUSEBUTTONUP;
    e.button.button = SDL_BUTTON_RIGHT;
    e.button.x = 600;
    e.button.y = 300;
    return e;
}

std::string ReadAll(const fs::path& p) {
    std::ifstream in(p, std::ios::binary);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

class OptionsTest : public FlowFixture {
public:
    OptionsService& Options() { return app().options(); }
    void Set(const char* key, int value) {
        const OptionInfo* info = FindOption(key);
        ASSERT_NE(info, nullptr) << key;
        Options().Set(*info, value);
    }
    void AttachPad() {
        devices_ = std::make_unique<InputDevices>(input());
        ASSERT_TRUE(devices_->LoadMap(NF_CONTENT_DIR "/input/input_map.json", log()));
        AttachDevices(app(), *devices_);
    }
    void StartMission(int m = 0) {
        settings().SetInt(key::SelectedLevel, m);
        ASSERT_TRUE(app().scenes().LoadSceneNow(scene::Missions));
        AttachPad();
        Frames(3);
    }
    void Send(const SDL_Event& e) { devices_->HandleEvent(&e); }
    void Step() {
        devices_->frameTime = 1.0f / 60;
        app().Frame(1.0f / 60);
    }
    void Steps(int n) {
        for (int i = 0; i < n; ++i)
            Step();
    }
    void Tap(SDL_Scancode sc) {
        Send(Key(sc, true));
        Step();
        Send(Key(sc, false));
        Step();
    }
    std::vector<std::string> KeysOf(const std::string& action) {
        for (const auto& b : KeyBindingsService::Of(world()).Bindings())
            if (b.name == action) return b.keys;
        ADD_FAILURE() << "no binding " << action;
        return {};
    }
    std::vector<std::string> PadOf(const std::string& action) {
        for (const auto& b : KeyBindingsService::Of(world()).Bindings())
            if (b.name == action) return b.pad;
        ADD_FAILURE() << "no binding " << action;
        return {};
    }
    WeaponScriptNEW* DrawnWeapon() {
        for (WeaponScriptNEW* w : world().FindObjectsOfType<WeaponScriptNEW>())
            if (w->IsLive() && w->selected) return w;
        return nullptr;
    }
    // A press and release of a controller button, a frame each.
    void Press(SDL_GameControllerButton b) {
        Send(PadButton(b, true));
        Step();
        Send(PadButton(b, false));
        Step();
    }
    MouseLook& Look(MouseLook::RotationAxes axes) {
        for (MouseLook* m : world().FindObjectsOfType<MouseLook>())
            if (m->axes == axes) return *m;
        ADD_FAILURE() << "no mouse look";
        return *world().FindObjectOfType<MouseLook>();
    }
    float Yaw() { return Look(MouseLook::RotationAxes::MouseX).rotationX; }
    float Pitch() { return Look(MouseLook::RotationAxes::MouseY).rotationY; }
    fs::path DataDir() { return app().dataDir(); }

    std::unique_ptr<InputDevices> devices_;
};

TEST_F(OptionsTest, OptionsLiveInTheirOwnFileAndSurviveTheProgressReset) {
    ASSERT_TRUE(app().scenes().LoadSceneNow(scene::MainMenu));
    settings().SetInt(key::LevelReached, 3);
    Set("fieldOfView", 120);
    Set("invertY", 1);
    Options().SetExtra("Touch.0.x", 42);
    // The menu's RESET PROGRESS, as shipped: it erases every key of the store.
    SceneObject* menu = world().FindByPath("Menu");
    ASSERT_NE(menu, nullptr);
    world().Send(*menu, MessageName("Confirm"), MessageArg{}, Delivery::ToObject);
    Frames(2);
    EXPECT_FALSE(settings().HasKey(key::LevelReached));
    EXPECT_EQ(Options().options().fieldOfView, 120);
    EXPECT_EQ(Options().options().invertY, 1);
    EXPECT_EQ(Options().GetExtra("Touch.0.x", 0), 42);
    EXPECT_TRUE(fs::exists(DataDir() / "options.json"));

    // A later start reads them back.
    Log log;
    OptionsService again(world(), DataDir() / "options.json");
    EXPECT_EQ(again.options().fieldOfView, 120);
    EXPECT_EQ(again.options().invertY, 1);
}

TEST_F(OptionsTest, ACorruptFileGivesTheDefaultsOneErrorAndKeepsTheBytesAside) {
    const fs::path file = DataDir() / "corrupt" / "options.json";
    fs::create_directories(file.parent_path());
    const std::string junk = "{\"fieldOfView\": 120, \"invertY\": tru";
    std::ofstream(file, std::ios::binary) << junk;
    const int errorsBefore = log().ErrorCount();
    OptionsService service(world(), file);
    EXPECT_EQ(log().ErrorCount() - errorsBefore, 1);
    EXPECT_NE(log().Lines().back().text.find("options.json"), std::string::npos) << log().Lines().back().text;
    const ::nf::Options defaults;
    EXPECT_EQ(service.options().fieldOfView, defaults.fieldOfView);
    EXPECT_EQ(service.options().invertY, defaults.invertY);
    EXPECT_EQ(ReadAll(file.string() + ".corrupt-1"), junk);
    // Play goes on and the next change writes a good file.
    service.Set(*FindOption("shake"), 0);
    OptionsService reread(world(), DataDir() / "corrupt" / "again.json");
    (void)reread;
    EXPECT_NE(ReadAll(file).find("\"shake\": 0"), std::string::npos);
}

TEST_F(OptionsTest, AValueOutsideItsRangeIsReportedAndGivesTheDefault) {
    const fs::path file = DataDir() / "range" / "options.json";
    fs::create_directories(file.parent_path());
    std::ofstream(file) << "{\"renderScale\": 10, \"hudScale\": 120}";
    const int errorsBefore = log().ErrorCount();
    OptionsService service(world(), file);
    EXPECT_EQ(log().ErrorCount() - errorsBefore, 1);
    EXPECT_NE(log().Lines().back().text.find("renderScale"), std::string::npos);
    EXPECT_EQ(service.options().renderScale, 100);
    EXPECT_EQ(service.options().hudScale, 120);
}

TEST_F(OptionsTest, DefaultsAreTheGameAsItWas) {
    const ::nf::Options o;
    for (const OptionInfo& info : AllOptions()) {
        const int v = o.*info.field;
        EXPECT_GE(v, info.min) << info.key;
        EXPECT_LE(v, info.max) << info.key;
    }
    StartMission();
    EXPECT_FLOAT_EQ(audio()->masterVolume, 1);
    EXPECT_FLOAT_EQ(audio()->effectsVolume, 1);
    EXPECT_FLOAT_EQ(world().screen().guiScaleFactor, 1);
    EXPECT_FLOAT_EQ(TouchService::Of(world()).opacity, 1);
    EXPECT_EQ(TouchService::Of(world()).lookScale, Vec2(1, 1));
}

// Look: mouse and stick factors and invert reach the player's turn; back to 100% is as before.
TEST_F(OptionsTest, LookSensitivityAndInvertReachTheTurn) {
    StartMission();
    auto mouseTurn = [&] {
        const float yaw = Yaw(), pitch = Pitch();
        Send(MouseMotion(20, -10));
        Step();
        return Vec2(Yaw() - yaw, Pitch() - pitch);
    };
    const Vec2 base = mouseTurn();
    ASSERT_GT(base.x, 0);
    ASSERT_GT(base.y, 0);
    Set("mouseSensitivity", 200);
    Set("invertY", 1);
    const Vec2 fast = mouseTurn();
    EXPECT_NEAR(fast.x, 2 * base.x, 1e-3f);
    EXPECT_NEAR(fast.y, -2 * base.y, 1e-3f);
    Set("mouseSensitivity", 100);
    Set("invertY", 0);
    const Vec2 back = mouseTurn();
    EXPECT_NEAR(back.x, base.x, 1e-4f);
    EXPECT_NEAR(back.y, base.y, 1e-4f);

    // The stick turns 200 degrees a second at 100%; at 50% half of that.
    Set("stickSensitivity", 50);
    const float before = Yaw();
    Send(PadAxis(SDL_CONTROLLER_AXIS_RIGHTX, 32767));
    Steps(30);
    EXPECT_NEAR(Yaw() - before, 50.0f, 1.0f);
    Send(PadAxis(SDL_CONTROLLER_AXIS_RIGHTX, 0));
    Step();
}

TEST_F(OptionsTest, FieldOfViewScalesTheDrawnViewOnly) {
    StartMission();
    Camera* cam = world().FindWithTag(tag::MainCamera)->GetComponent<Camera>();
    ASSERT_NE(cam, nullptr);
    // A service that draws after the options service sees what the renderer sees.
    struct Spy : WorldService {
        Camera* cam = nullptr;
        float seen = 0;
        void Render() override { seen = cam->fieldOfView; }
    };
    Spy& spy = world().AddService<Spy>();
    spy.cam = cam;
    const float base = cam->fieldOfView;
    Step();
    EXPECT_FLOAT_EQ(spy.seen, base);
    Set("fieldOfView", 120);
    Step();
    EXPECT_FLOAT_EQ(spy.seen, base * 1.2f);
    EXPECT_FLOAT_EQ(cam->fieldOfView, base)
        << "the game's own field of view (and the look speed) is untouched";
    Set("fieldOfView", 100);
    Step();
    EXPECT_FLOAT_EQ(spy.seen, base);
}

// The menu, the range and the missions each play a looping music source, which the music volume
// scales and the effects volume leaves alone.
TEST_F(OptionsTest, MusicPlaysInTheShippedScenesAndFollowsTheMusicVolume) {
    struct Case {
        int scene;
        const char* clip;
    };
    for (const Case c : {Case{scene::MainMenu, "music_menu"}, Case{scene::ShootingRange, "music_mission"},
                         Case{scene::Missions, "music_mission"}}) {
        SCOPED_TRACE(c.clip);
        Set("musicVolume", 100);
        Set("effectsVolume", 100);
        AudioService::Of(world()).ClearPlays();
        ASSERT_TRUE(app().scenes().LoadSceneNow(c.scene));
        Frames(3);
        AudioSource* music = nullptr;
        for (AudioSource* s : world().FindObjectsOfType<AudioSource>())
            if (s->music && s->IsLive()) music = s;
        ASSERT_NE(music, nullptr);
        EXPECT_TRUE(music->IsPlaying());
        EXPECT_TRUE(music->loop);
        const auto& plays = audio()->Plays();
        EXPECT_TRUE(std::any_of(plays.begin(), plays.end(), [&](const AudioPlay& p) {
            return p.clip.find(c.clip) != std::string::npos && p.loop && !p.spatial;
        }));
        const float full = audio()->Gain(*music);
        EXPECT_GT(full, 0.2f);
        Set("musicVolume", 40);
        Set("effectsVolume", 0);
        Frames(1);
        EXPECT_FLOAT_EQ(audio()->Gain(*music), full * 0.4f);
        Set("musicVolume", 0);
        Frames(1);
        EXPECT_EQ(audio()->Gain(*music), 0);
        EXPECT_TRUE(music->IsPlaying()) << "silenced, not stopped: it comes back where it is";
    }
    EXPECT_EQ(log().ErrorCount(), 0);
}

TEST_F(OptionsTest, SoundHudAndTouchOptionsReachTheirServices) {
    StartMission();
    Set("masterVolume", 50);
    Set("effectsVolume", 25);
    Set("musicVolume", 0);
    Set("hudScale", 150);
    Set("touchOpacity", 200);
    Set("touchSensitivity", 150);
    Set("invertY", 1);
    Step();
    EXPECT_FLOAT_EQ(audio()->masterVolume, 0.5f);
    EXPECT_FLOAT_EQ(audio()->effectsVolume, 0.25f);
    EXPECT_FLOAT_EQ(audio()->musicVolume, 0);
    EXPECT_FLOAT_EQ(world().screen().guiScaleFactor, 1.5f);
    EXPECT_FLOAT_EQ(TouchService::Of(world()).opacity, 2);
    EXPECT_EQ(TouchService::Of(world()).lookScale, Vec2(1.5f, -1.5f));
    // The on-screen controls draw at twice their own alpha.
    auto* set = world().FindObjectOfType<TouchControls>();
    ASSERT_NE(set, nullptr);
    set->alwaysShow = true;
    Step();
    const auto boxes = Gui::Of(world()).DrawsOfKind(GuiDraw::Kind::Box);
    bool found = false;
    for (const GuiDraw* d : boxes)
        if (std::abs(d->style.background.w - std::min(1.0f, set->color.w * 2)) < 1e-4f) found = true;
    EXPECT_TRUE(found);
    Options().ResetOptions();
    Step();
    EXPECT_FLOAT_EQ(audio()->masterVolume, 1);
    EXPECT_FLOAT_EQ(world().screen().guiScaleFactor, 1);
    EXPECT_EQ(TouchService::Of(world()).lookScale, Vec2(1, 1));
}

// Comfort: each switch off holds its view node still; on again, it moves as before.
TEST_F(OptionsTest, ComfortSwitchesHoldTheViewStill) {
    StartMission();
    HealthScript* health = world().FindObjectOfType<HealthScript>();
    ASSERT_NE(health, nullptr);
    SceneObject* shakeNode = health->camShake.get();
    ASSERT_NE(shakeNode, nullptr);
    auto shakeMoves = [&] {
        const Vec3 rest = shakeNode->LocalPosition();
        world().Send(health->object(), msg::Shake, MessageArg(1.0f), Delivery::ToObject);
        Steps(5);
        const bool moved = Distance(shakeNode->LocalPosition(), rest) > 1e-4f;
        Steps(70); // the shake ends
        return moved;
    };
    EXPECT_TRUE(shakeMoves());
    Set("shake", 0);
    EXPECT_FALSE(shakeMoves());
    Set("shake", 1);
    EXPECT_TRUE(shakeMoves());

    FPSController* controller = world().FindObjectOfType<FPSController>();
    ASSERT_NE(controller, nullptr);
    SceneObject* dipNode = controller->fallEffect.get();
    ASSERT_NE(dipNode, nullptr);
    auto dips = [&] {
        const Quat rest = dipNode->LocalRotation();
        controller->StartRoutine(controller->FallCamera({12, 0, 0}, 0.1f)); // its first step runs now
        const bool moved = std::abs(glm::dot(dipNode->LocalRotation(), rest)) < 0.99999f;
        dipNode->SetLocalRotation(rest);
        return moved;
    };
    EXPECT_TRUE(dips());
    Set("viewDips", 0);
    EXPECT_FALSE(dips());
    Set("viewDips", 1);
    EXPECT_TRUE(dips());

    Delayeffect* sway = world().FindObjectOfType<Delayeffect>();
    ASSERT_NE(sway, nullptr);
    auto swayMoves = [&] {
        input().cursorLock = CursorLock::Locked;
        sway->object().SetLocalPosition(sway->def);
        input().SetAxis(axis_name::MouseX, 1);
        Steps(5);
        input().SetAxis(axis_name::MouseX, 0);
        const bool moved = Distance(sway->object().LocalPosition(), sway->def) > 1e-5f;
        input().cursorLock = CursorLock::None;
        sway->object().SetLocalPosition(sway->def);
        return moved;
    };
    EXPECT_TRUE(swayMoves());
    Set("weaponSway", 0);
    EXPECT_FALSE(swayMoves());
    Set("weaponSway", 1);
    EXPECT_TRUE(swayMoves());
}

TEST_F(OptionsTest, AimHoldLetsGoWithTheButtonToggleDoesNot) {
    StartMission();
    Steps(90); // the weapon is drawn
    WeaponScriptNEW* weapon = nullptr;
    for (WeaponScriptNEW* w : world().FindObjectsOfType<WeaponScriptNEW>())
        if (w->IsLive() && w->selected) weapon = w;
    ASSERT_NE(weapon, nullptr);
    auto aimFor = [&](int frames) {
        Send(RightButton(true));
        Steps(frames);
        const bool held = weapon->aiming;
        Send(RightButton(false));
        Steps(2);
        return std::pair{held, weapon->aiming};
    };
    EXPECT_EQ(aimFor(3), std::pair(true, true)); // toggle: stays aimed after the release
    EXPECT_EQ(aimFor(3), std::pair(false, false));
    Set("aimHold", 1);
    EXPECT_EQ(aimFor(3), std::pair(true, false));
    EXPECT_EQ(aimFor(3), std::pair(true, false));
}

// A controller alone: the main menu into mission 0, the pause menu, the options screen, one
// option changed, back and resumed; on a phone-shaped screen, whose GUI units are not pixels.
TEST_F(OptionsTest, AControllerAloneGoesFromTheMenuIntoAMissionAndChangesAnOption) {
    world().screen() = Screen::ForWindow(2400, 1080, 1);
    ASSERT_TRUE(app().scenes().LoadSceneNow(scene::MainMenu));
    AttachPad();
    Steps(3);
    Gui& gui = Gui::Of(world());
    Press(SDL_CONTROLLER_BUTTON_DPAD_DOWN); // the first move shows the focus
    EXPECT_TRUE(gui.FocusShown());
    EXPECT_EQ(gui.FocusedButton(), "MenuCanvas/Missions/Mission0");
    const int loads = app().scenes().LoadsCompleted();
    Press(SDL_CONTROLLER_BUTTON_A);
    ASSERT_TRUE(FramesUntilLoaded(loads));
    Steps(5);
    ASSERT_NE(world().FindByPath("Game"), nullptr);
    EXPECT_EQ(settings().GetInt(key::SelectedLevel), 0);
    EXPECT_TRUE(world().FindByPath("Mission0")->activeSelf());

    ASSERT_FLOAT_EQ(world().screen().guiScale, 1.5f);
    Press(SDL_CONTROLLER_BUTTON_START);
    EXPECT_EQ(TimeScale(), 0);
    Press(SDL_CONTROLLER_BUTTON_DPAD_DOWN); // shows the focus on RESUME
    EXPECT_EQ(gui.FocusedButton(), "Hud/PauseMenu/Resume");
    Press(SDL_CONTROLLER_BUTTON_DPAD_DOWN);
    EXPECT_EQ(gui.FocusedButton(), "Hud/PauseMenu/Options");
    Press(SDL_CONTROLLER_BUTTON_A);
    ASSERT_TRUE(OptionsMenu::AnyOpen(world()));

    // In the options: show the focus (on the page tabs), down to the stick sensitivity, one step up.
    Press(SDL_CONTROLLER_BUTTON_DPAD_DOWN);
    Press(SDL_CONTROLLER_BUTTON_DPAD_DOWN);
    Press(SDL_CONTROLLER_BUTTON_DPAD_DOWN);
    OptionsMenu* screen = world().FindObjectOfType<OptionsMenu>();
    ASSERT_EQ(screen->FocusRow(), 1);
    Press(SDL_CONTROLLER_BUTTON_DPAD_RIGHT);
    EXPECT_EQ(Options().options().stickSensitivity, 110);
    EXPECT_EQ(TimeScale(), 0) << "the options screen keeps the game paused";

    Press(SDL_CONTROLLER_BUTTON_B); // back to the pause menu
    EXPECT_FALSE(OptionsMenu::AnyOpen(world()));
    EXPECT_EQ(TimeScale(), 0);
    Press(SDL_CONTROLLER_BUTTON_B); // Back on the pause menu resumes
    EXPECT_EQ(TimeScale(), 1);
    EXPECT_TRUE(input().pointerCaptureWanted);
    EXPECT_EQ(Options().options().stickSensitivity, 110);
}

// On a phone, where the touch-sized rows do not all fit, a controller's focus walking down a
// page turns its rows over: every option of every page comes into view without a tap.
TEST_F(OptionsTest, TheFocusTurnsAPhonePagesRowsOver) {
    Screen phone = Screen::ForWindow(2400, 1080);
    phone.pixelsPerMm = 480 / 25.4f;
    world().screen() = phone;
    input().touchDevice = true;
    ASSERT_TRUE(app().scenes().LoadSceneNow(scene::MainMenu));
    AttachPad();
    Steps(2);
    OptionsMenu* options = world().FindObjectOfType<OptionsMenu>();
    ASSERT_NE(options, nullptr);
    bool turned = false;
    for (int page = 0; page < int(OptionsMenu::Pages().size()); ++page) {
        const std::vector<const OptionInfo*> wanted = options->PageOptions(page);
        if (wanted.empty()) continue; // the Keys page lists bindings
        SCOPED_TRACE(OptionsMenu::Pages()[size_t(page)]);
        options->Open();
        options->page = page;
        Steps(1);
        std::set<std::string> seen;
        for (size_t press = 0; press <= wanted.size() + 1; ++press) {
            Press(SDL_CONTROLLER_BUTTON_DPAD_DOWN); // the first shows the focus on the page tabs
            for (const GuiDraw& d : Gui::Of(world()).Draws())
                for (const OptionInfo* o : wanted)
                    if (d.kind == GuiDraw::Kind::Label && d.text == o->label) seen.insert(o->label);
            if (const GuiDraw* more = Gui::Of(world()).FindDraw("MORE (");
                more && more->text.find("(2 /") != std::string::npos)
                turned = true;
        }
        for (const OptionInfo* o : wanted)
            EXPECT_TRUE(seen.count(o->label)) << o->label << " never shows";
    }
    EXPECT_TRUE(turned) << "no page needed turning on this screen, so the test shows nothing";
}

TEST_F(OptionsTest, TheScreenIsReachedFromBothMenusAndTakesTheInputFromWhatIsUnder) {
    ASSERT_TRUE(app().scenes().LoadSceneNow(scene::MainMenu));
    Frames(2);
    ClickOn("MenuCanvas/Options");
    Frames(1);
    ASSERT_TRUE(OptionsMenu::AnyOpen(world()));
    Frames(1);
    EXPECT_NE(Gui::Of(world()).FindDraw("Mouse sensitivity"), nullptr);
    // The QUIT button under the screen takes no click while it shows.
    ClickOn("MenuCanvas/Quit");
    EXPECT_FALSE(app().QuitRequested());
    Frames(1);
    const GuiDraw* back = Gui::Of(world()).FindDraw("BACK");
    ASSERT_NE(back, nullptr);
    ClickOnDraw(*back);
    EXPECT_FALSE(OptionsMenu::AnyOpen(world()));

    settings().SetInt(key::SelectedLevel, 0);
    ASSERT_TRUE(app().scenes().LoadSceneNow(scene::Missions));
    Frames(3);
    world().FindObjectOfType<MenuManager>()->Pause();
    Frames(1);
    ClickOn("Hud/PauseMenu/Options");
    Frames(1);
    EXPECT_TRUE(OptionsMenu::AnyOpen(world()));
}

// Rebinding: a key taken from another action swaps with it, key-reading parts follow their
// action, a rebound Fire fires, the change is stored with the options, and reset restores.
TEST_F(OptionsTest, RebindingResolvesConflictsAndARemappedFireFires) {
    StartMission();
    KeyBindingsService& bindings = KeyBindingsService::Of(world());
    ASSERT_TRUE(bindings.Available());
    EXPECT_EQ(bindings.Rebind("Crouch", "R"), "Reload");
    EXPECT_EQ(KeysOf("Crouch"), std::vector<std::string>{"R"});
    EXPECT_EQ(KeysOf("Reload"), std::vector<std::string>{"C"});
    EXPECT_EQ(bindings.Rebind("Brake", "C"), "") << "a vehicle key does not take an on-foot one";
    Send(Key(SDL_SCANCODE_C, true));
    Step();
    EXPECT_TRUE(input().GetButton(button::Reload));
    EXPECT_FALSE(input().GetButton(button::Crouch));
    Send(Key(SDL_SCANCODE_C, false));
    Step();

    // The flashlight reads key F; moved to G, G lights it and F does nothing.
    bindings.Rebind("Flashlight", "G");
    Send(Key(SDL_SCANCODE_F, true));
    Step();
    EXPECT_FALSE(input().GetKey(keyname::Flashlight));
    Send(Key(SDL_SCANCODE_F, false));
    Send(Key(SDL_SCANCODE_G, true));
    Step();
    EXPECT_TRUE(input().GetKey(keyname::Flashlight));
    Send(Key(SDL_SCANCODE_G, false));
    Step();

    bindings.Rebind("Fire", "J");
    Steps(90); // the weapon is drawn
    WeaponScriptNEW* weapon = nullptr;
    for (WeaponScriptNEW* w : world().FindObjectsOfType<WeaponScriptNEW>())
        if (w->IsLive() && w->selected) weapon = w;
    ASSERT_NE(weapon, nullptr);
    const int before = weapon->bulletsLeft;
    Tap(SDL_SCANCODE_J);
    EXPECT_LT(weapon->bulletsLeft, before) << "the rebound Fire fires";

    // Stored with the options: fresh devices get the same bindings.
    const auto& names = Input::KeyNames();
    const int j = int(std::find(names.begin(), names.end(), "J") - names.begin());
    EXPECT_EQ(Options().GetExtra(KeyBindingsService::StoreKey("Fire"), -1), 1 + j);
    InputDevices fresh(input());
    ASSERT_TRUE(fresh.LoadMap(NF_CONTENT_DIR "/input/input_map.json", log()));
    bindings.Attach(&fresh);
    EXPECT_EQ(KeysOf("Fire"), std::vector<std::string>{"J"});
    EXPECT_EQ(KeysOf("Flashlight"), std::vector<std::string>{"G"});
    bindings.Attach(devices_.get());

    bindings.ResetAll();
    EXPECT_EQ(KeysOf("Fire"), std::vector<std::string>{});
    EXPECT_EQ(KeysOf("Crouch"), std::vector<std::string>{"C"});
    EXPECT_FALSE(Options().HasExtra(KeyBindingsService::StoreKey("Crouch")));
}

// Controller buttons rebind like keys: a rebound Fire fires on its new button, a button taken
// from another action of the group swaps, a key-reading action follows its button, Start stays
// Pause's, and the change is stored with the options until reset.
TEST_F(OptionsTest, ControllerButtonsRebindWithSwapsAndAReboundFireFires) {
    using V = std::vector<std::string>;
    StartMission();
    KeyBindingsService& bindings = KeyBindingsService::Of(world());
    ASSERT_TRUE(bindings.Available());
    EXPECT_EQ(PadOf("Fire"), V{"RightTrigger"});
    EXPECT_EQ(bindings.RebindPad("Fire", "RightShoulder"), "");
    Steps(90); // the weapon is drawn
    WeaponScriptNEW* weapon = DrawnWeapon();
    ASSERT_NE(weapon, nullptr);
    int before = weapon->bulletsLeft;
    Send(PadAxis(SDL_CONTROLLER_AXIS_TRIGGERRIGHT, 32767));
    Step();
    Send(PadAxis(SDL_CONTROLLER_AXIS_TRIGGERRIGHT, 0));
    Steps(30);
    EXPECT_EQ(weapon->bulletsLeft, before) << "the right trigger no longer fires";
    Press(SDL_CONTROLLER_BUTTON_RIGHTSHOULDER);
    EXPECT_LT(weapon->bulletsLeft, before) << "the rebound Fire fires";

    // A conflict within the group swaps; the vehicle's B is another group's and stays.
    EXPECT_EQ(bindings.RebindPad("Crouch", "X"), "Reload");
    EXPECT_EQ(PadOf("Crouch"), V{"X"});
    EXPECT_EQ(PadOf("Reload"), V{"B"});
    EXPECT_EQ(PadOf("Brake"), V{"B"});
    Send(PadButton(SDL_CONTROLLER_BUTTON_B, true));
    Step();
    EXPECT_TRUE(input().GetButton(button::Reload));
    EXPECT_FALSE(input().GetButton(button::Crouch));
    Send(PadButton(SDL_CONTROLLER_BUTTON_B, false));
    Step();

    // The flashlight reads key F: on a pad button, the button holds it.
    EXPECT_EQ(bindings.RebindPad("Flashlight", "LeftShoulder"), "");
    Send(PadButton(SDL_CONTROLLER_BUTTON_LEFTSHOULDER, true));
    Step();
    EXPECT_TRUE(input().GetKey(keyname::Flashlight));
    Send(PadButton(SDL_CONTROLLER_BUTTON_LEFTSHOULDER, false));
    Step();
    EXPECT_FALSE(input().GetKey(keyname::Flashlight));

    // Start pauses in play, so no action may have it; the menu-only d-pad may be shared.
    EXPECT_EQ(bindings.PadReservedBy("Start"), "Pause");
    EXPECT_EQ(bindings.RebindPad("Jump", "Start"), "");
    EXPECT_EQ(PadOf("Jump"), V{"A"});
    EXPECT_EQ(bindings.PadReservedBy("DPadDown"), "");

    // Stored with the options: fresh devices get the same buttons.
    const auto& names = InputDevices::PadButtonNames();
    const auto index = [&](const char* n) {
        return int(std::find(names.begin(), names.end(), n) - names.begin());
    };
    EXPECT_EQ(Options().GetExtra(KeyBindingsService::StorePadKey("Fire"), -1), 1 + index("RightShoulder"));
    EXPECT_EQ(Options().GetExtra(KeyBindingsService::StorePadKey("Reload"), -1), 1 + index("B"));
    EXPECT_FALSE(Options().HasExtra(KeyBindingsService::StorePadKey("Jump")));
    // A hand-edited number that names no button is reported and leaves the shipped one.
    Options().SetExtra(KeyBindingsService::StorePadKey("Jump"), 999);
    const int errors = log().ErrorCount();
    InputDevices fresh(input());
    ASSERT_TRUE(fresh.LoadMap(NF_CONTENT_DIR "/input/input_map.json", log()));
    bindings.Attach(&fresh);
    EXPECT_EQ(log().ErrorCount() - errors, 1);
    EXPECT_NE(log().Lines().back().text.find("Bind.Pad.Jump"), std::string::npos)
        << log().Lines().back().text;
    EXPECT_EQ(PadOf("Jump"), V{"A"});
    EXPECT_EQ(PadOf("Fire"), V{"RightShoulder"});
    EXPECT_EQ(PadOf("Crouch"), V{"X"});
    EXPECT_EQ(PadOf("Reload"), V{"B"});
    EXPECT_EQ(PadOf("Flashlight"), V{"LeftShoulder"});
    bindings.Attach(devices_.get());

    bindings.ResetAll();
    EXPECT_EQ(PadOf("Fire"), V{"RightTrigger"});
    EXPECT_EQ(PadOf("Crouch"), V{"B"});
    EXPECT_EQ(PadOf("Flashlight"), V{});
    EXPECT_FALSE(Options().HasExtra(KeyBindingsService::StorePadKey("Fire")));
    EXPECT_FALSE(Options().HasExtra(KeyBindingsService::StorePadKey("Jump")));
    before = weapon->bulletsLeft;
    Press(SDL_CONTROLLER_BUTTON_RIGHTSHOULDER);
    Steps(30);
    EXPECT_EQ(weapon->bulletsLeft, before) << "after reset the shoulder button does not fire";
}

// Run latches: its button moves as a latch, a click switching it on and off.
TEST_F(OptionsTest, ALatchedActionKeepsLatchingOnItsNewButton) {
    StartMission();
    KeyBindingsService& bindings = KeyBindingsService::Of(world());
    EXPECT_EQ(bindings.RebindPad("Run", "RightStick"), "Prone");
    EXPECT_EQ(PadOf("Prone"), std::vector<std::string>{"LeftStick"});
    Press(SDL_CONTROLLER_BUTTON_RIGHTSTICK);
    EXPECT_TRUE(input().GetButton(button::Run)) << "on after the click is let go";
    EXPECT_FALSE(input().GetButton(button::Prone));
    Press(SDL_CONTROLLER_BUTTON_RIGHTSTICK);
    EXPECT_FALSE(input().GetButton(button::Run));
    Press(SDL_CONTROLLER_BUTTON_LEFTSTICK);
    EXPECT_FALSE(input().GetButton(button::Run)) << "the old latch lets go";
}

// The Keys page's controller column, by controller alone: B backs out of a wait, Start is
// refused with a message and does not close the screen, a button taken from another action
// swaps, and B afterwards still leaves the screen.
TEST_F(OptionsTest, TheKeysPageWaitsForAControllerButton) {
    using V = std::vector<std::string>;
    ASSERT_TRUE(app().scenes().LoadSceneNow(scene::MainMenu));
    AttachPad();
    Steps(2);
    OptionsMenu* screen = world().FindObjectOfType<OptionsMenu>();
    ASSERT_NE(screen, nullptr);
    screen->Open();
    screen->page = 1; // Keys
    Steps(1);
    EXPECT_NE(Gui::Of(world()).FindDraw("CONTROLLER"), nullptr);
    EXPECT_NE(Gui::Of(world()).FindDraw("RT"), nullptr) << "Fire's button";
    Press(SDL_CONTROLLER_BUTTON_DPAD_DOWN);  // shows the focus on the page tabs
    Press(SDL_CONTROLLER_BUTTON_DPAD_DOWN);  // the first row, Fire
    Press(SDL_CONTROLLER_BUTTON_DPAD_RIGHT); // its controller button
    Press(SDL_CONTROLLER_BUTTON_A);
    EXPECT_EQ(screen->Capturing(), "Fire");
    EXPECT_TRUE(screen->CapturingPad());
    Steps(1);
    EXPECT_NE(Gui::Of(world()).FindDraw("Press a button..."), nullptr);
    Press(SDL_CONTROLLER_BUTTON_B); // leaves it as it was, and the screen open
    EXPECT_EQ(screen->Capturing(), "");
    EXPECT_TRUE(screen->open);
    EXPECT_EQ(PadOf("Fire"), V{"RightTrigger"});

    Press(SDL_CONTROLLER_BUTTON_A);
    Press(SDL_CONTROLLER_BUTTON_START);
    EXPECT_TRUE(screen->open) << "Start while waiting is not the pause key";
    EXPECT_EQ(screen->Capturing(), "");
    EXPECT_EQ(PadOf("Fire"), V{"RightTrigger"});
    EXPECT_NE(screen->Message().find("Pause"), std::string::npos) << screen->Message();

    Press(SDL_CONTROLLER_BUTTON_A);
    Press(SDL_CONTROLLER_BUTTON_Y); // Use's button
    EXPECT_EQ(PadOf("Fire"), V{"Y"});
    EXPECT_EQ(PadOf("Use"), V{"RightTrigger"});
    EXPECT_NE(screen->Message().find("Use"), std::string::npos) << screen->Message();
    EXPECT_TRUE(screen->open);
    Press(SDL_CONTROLLER_BUTTON_B);
    EXPECT_FALSE(screen->open) << "the menu buttons still lead out";
}

TEST_F(OptionsTest, TheKeysPageWaitsForTheNewKey) {
    ASSERT_TRUE(app().scenes().LoadSceneNow(scene::MainMenu));
    AttachPad();
    Steps(2);
    OptionsMenu* screen = world().FindObjectOfType<OptionsMenu>();
    ASSERT_NE(screen, nullptr);
    screen->Open();
    screen->page = 1;         // Keys
    Tap(SDL_SCANCODE_DOWN);   // shows the focus on the page tabs
    Tap(SDL_SCANCODE_DOWN);   // the first row, Fire
    Tap(SDL_SCANCODE_RETURN); // waits for a key
    EXPECT_EQ(screen->Capturing(), "Fire");
    Tap(SDL_SCANCODE_ESCAPE); // leaves it as it was, and the screen open
    EXPECT_EQ(screen->Capturing(), "");
    EXPECT_TRUE(screen->open);
    EXPECT_EQ(KeysOf("Fire"), std::vector<std::string>{});
    Tap(SDL_SCANCODE_RETURN);
    Tap(SDL_SCANCODE_SPACE); // Jump's key
    EXPECT_EQ(KeysOf("Fire"), std::vector<std::string>{"Space"});
    EXPECT_EQ(KeysOf("Jump"), std::vector<std::string>{});
    EXPECT_NE(screen->Message().find("Jump"), std::string::npos) << screen->Message();
}

// Aim assist slows stick look over an enemy and never the mouse; gyro aim adds the device's
// turn always or while aiming. At 0 and off the turn is exactly as before.
TEST_F(OptionsTest, AimAssistSlowsTheStickOverAnEnemyAndGyroAddsTheDeviceTurn) {
    StartMission();
    SceneObject* cam = world().FindWithTag(tag::MainCamera);
    ASSERT_NE(cam, nullptr);
    SceneObject& enemy = world().CreateObject("Target");
    enemy.tag = std::string(tag::Enemy);
    enemy.SetPosition(cam->Position() + cam->Forward() * 6.0f);
    enemy.AddComponent<BoxCollider>().size = Vec3(40, 40, 1); // stays under the crosshair while turning
    enemy.SetRotation(cam->Rotation());
    Step();
    const float heading = Yaw();
    auto stickTurn = [&] {
        Look(MouseLook::RotationAxes::MouseX).rotationX = heading; // each turn from the same heading
        Step();
        const float before = Yaw();
        Send(PadAxis(SDL_CONTROLLER_AXIS_RIGHTX, 20000)); // past half way: the controller is the device
        Steps(6);
        Send(PadAxis(SDL_CONTROLLER_AXIS_RIGHTX, 0));
        Step();
        return Yaw() - before;
    };
    auto mouseTurn = [&] {
        Look(MouseLook::RotationAxes::MouseX).rotationX = heading;
        Step();
        const float before = Yaw();
        Send(MouseMotion(20, 0));
        Step();
        return Yaw() - before;
    };
    const float stick = stickTurn(), mouse = mouseTurn();
    ASSERT_GT(stick, 0);
    Set("aimAssist", 100);
    EXPECT_NEAR(stickTurn(), 0.4f * stick, 0.05f * stick) << "full strength keeps 40% over an enemy";
    EXPECT_NEAR(mouseTurn(), mouse, 1e-4f) << "the mouse is never assisted";
    enemy.tag = std::string(tag::Untagged); // a wall in the way, with the mission's zombies behind it
    Step();
    EXPECT_NEAR(stickTurn(), stick, 1e-3f) << "no enemy first under the crosshair: no slowing";
    Set("aimAssist", 0);

    float turn = 0;
    const int feeder = app().inputService().AddFeeder([&](Input& in) { in.AddGyroTurn({turn, 0}); });
    auto gyroTurn = [&] {
        const float before = Yaw();
        turn = 2;
        Steps(3);
        turn = 0;
        Step();
        return Yaw() - before;
    };
    EXPECT_FLOAT_EQ(gyroTurn(), 0) << "gyro off";
    Set("gyro", 2);
    EXPECT_NEAR(gyroTurn(), 6, 1e-3f);
    Set("gyroSensitivity", 50);
    EXPECT_NEAR(gyroTurn(), 3, 1e-3f);
    Set("gyro", 1);
    EXPECT_FLOAT_EQ(gyroTurn(), 0) << "while aiming only";
    app().inputService().RemoveFeeder(feeder);

    // A controller's gyroscope reaches the input layer as degrees turned in the frame.
    SDL_Event e{};
    e.type = SDL_CONTROLLERSENSORUPDATE;
    e.csensor.sensor = SDL_SENSOR_GYRO;
    e.csensor.data[1] = -1; // one radian a second, turning right
    Send(e);
    Step();
    EXPECT_NEAR(input().GyroTurn().x, 57.29578f / 60, 1e-3f);
}

GuiRect FireRect(World& w) {
    for (const TouchControls* set : w.FindObjectsOfType<TouchControls>())
        for (size_t i = 0; i < set->buttons.size(); ++i)
            if (set->buttons[i].label == "Fire") return set->ButtonRect(i);
    ADD_FAILURE() << "no Fire button";
    return {};
}
Vec2 Centre(GuiRect r) {
    return {r.x + r.width / 2, r.y + r.height / 2};
}

// The layout editor moves, resizes and mirrors the shipped on-screen controls; the layout is
// kept with the options, a later start lays the controls out the same, and reset restores.
TEST_F(OptionsTest, ASavedTouchLayoutReloads) {
    StartMission();
    auto* editor = world().FindObjectOfType<TouchLayoutEditor>();
    ASSERT_NE(editor, nullptr);
    EXPECT_NE(std::find(editor->Controls().begin(), editor->Controls().end(), "Stick"),
              editor->Controls().end());
    const GuiRect shipped = FireRect(world());
    editor->Open();
    editor->Select("Fire");
    editor->Move({-40, -30});
    editor->Resize(50);
    Step();
    GuiRect moved = FireRect(world());
    EXPECT_NEAR(moved.width, shipped.width * 1.5f, 0.01f);
    EXPECT_NEAR(Centre(moved).x, Centre(shipped).x - 40, 0.01f);
    EXPECT_NEAR(Centre(moved).y, Centre(shipped).y - 30, 0.01f);
    Press(SDL_CONTROLLER_BUTTON_DPAD_RIGHT); // a controller moves it too
    moved = FireRect(world());
    EXPECT_NEAR(Centre(moved).x, Centre(shipped).x - 30, 0.01f);
    editor->Mirror();
    Step();
    const GuiRect mirrored = FireRect(world());
    const float w = float(world().screen().width);
    EXPECT_LT(Centre(mirrored).x, w / 2) << "the right-hand Fire button moves to the left";

    {
        AppConfig config;
        config.contentRoot = NF_CONTENT_DIR;
        config.dataDir = DataDir();
        Application later(config);
        later.world().screen() = world().screen();
        later.settings().SetInt(key::SelectedLevel, 0);
        ASSERT_TRUE(later.scenes().LoadSceneNow(scene::Missions));
        later.Frame(1.0f / 60);
        later.Frame(1.0f / 60);
        const GuiRect reloaded = FireRect(later.world());
        EXPECT_NEAR(reloaded.x, mirrored.x, 0.01f);
        EXPECT_NEAR(reloaded.y, mirrored.y, 0.01f);
        EXPECT_NEAR(reloaded.width, mirrored.width, 0.01f);
    }

    editor->Reset();
    Step();
    const GuiRect reset = FireRect(world());
    EXPECT_NEAR(reset.x, shipped.x, 0.01f);
    EXPECT_NEAR(reset.width, shipped.width, 0.01f);
    Press(SDL_CONTROLLER_BUTTON_B); // Back closes it, and the options screen shows again
    EXPECT_FALSE(editor->open);
    EXPECT_TRUE(OptionsMenu::AnyOpen(world()));
}

// From the main menu's options the editor shows the mission's controls as a preview that
// neither draws by itself nor takes fingers; what is moved there is where the mission puts it.
TEST_F(OptionsTest, TheMainMenuEditsTheMissionLayoutOnAPreview) {
    ASSERT_TRUE(app().scenes().LoadSceneNow(scene::MainMenu));
    AttachPad();
    Frames(2);
    ClickOn("MenuCanvas/Options");
    Frames(2);
    const GuiDraw* layout = Gui::Of(world()).FindDraw("TOUCH LAYOUT");
    ASSERT_NE(layout, nullptr) << "the main menu's options offer the layout editor";
    ClickOnDraw(*layout);
    auto* editor = world().FindObjectOfType<TouchLayoutEditor>();
    ASSERT_NE(editor, nullptr);
    ASSERT_TRUE(editor->open);
    EXPECT_TRUE(world().FindObjectsOfType<TouchControls>().empty()) << "the preview set stays off";
    const auto controls = editor->Controls();
    EXPECT_NE(std::find(controls.begin(), controls.end(), "Fire"), controls.end());
    EXPECT_NE(std::find(controls.begin(), controls.end(), "Stick"), controls.end());
    const GuiRect before = editor->RectOf("Fire");
    editor->Select("Fire");
    editor->Move({-50, -20});
    Frames(1);
    const GuiRect after = editor->RectOf("Fire");
    EXPECT_NEAR(Centre(after).x, Centre(before).x - 50, 0.01f);
    Frames(1);
    EXPECT_NE(Gui::Of(world()).FindDraw("Fire"), nullptr) << "the editor draws the preview";
    Press(SDL_CONTROLLER_BUTTON_B);
    EXPECT_FALSE(editor->open);
    EXPECT_TRUE(OptionsMenu::AnyOpen(world()));

    settings().SetInt(key::SelectedLevel, 0);
    ASSERT_TRUE(app().scenes().LoadSceneNow(scene::Missions));
    Frames(2);
    const GuiRect inPlay = FireRect(world());
    EXPECT_NEAR(inPlay.x, after.x, 0.01f);
    EXPECT_NEAR(inPlay.y, after.y, 0.01f);
    EXPECT_EQ(log().ErrorCount(), 0);
}

} // namespace
} // namespace nf::testing
