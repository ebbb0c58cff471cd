// The mission scene played through each device: look speeds that do not depend on the frame
// rate, nothing turns while the game is paused, running from keyboard, controller and touch,
// the on-foot touch set clear of the HUD on each screen shape and density, taps reaching the canvas
// buttons, and the pause against the end screens.

#include "engine/app/InputService.h"
#include "engine/app/WindowHost.h"
#include "engine/input/InputTimeline.h"
#include "engine/input/devices/InputDevices.h"
#include "engine/ui/TouchControls.h"
#include "game/conventions/Conventions.h"
#include "game/enemies/ZombiesAi.h"
#include "game/flow/MenuManager.h"
#include "game/player/FPSController.h"
#include "game/player/HealthScript.h"
#include "game/player/MouseLook.h"
#include "tests/game/flow/FlowFixture.h"

#include "tests/common/SdlEvents.h"

#include <SDL.h>

#include <cmath>
#include <memory>
#include <string>

namespace nf::testing {
namespace {

class Devices : public FlowFixture {
public: // the case tables drive the fixture through these
    void StartMission(int m = 0) {
        settings().SetInt(key::SelectedLevel, m);
        ASSERT_TRUE(app().scenes().LoadSceneNow(scene::Missions));
        devices_ = std::make_unique<InputDevices>(input());
        ASSERT_TRUE(devices_->LoadMap(NF_CONTENT_DIR "/input/input_map.json", log()));
        AttachDevices(app(), *devices_);
        Frames(3);
    }
    void Send(const SDL_Event& e) { devices_->HandleEvent(&e); }
    // One frame as the window host runs it, with the device events queued before it.
    void Step(float dt = 1.0f / 60) {
        devices_->frameTime = dt;
        app().Frame(dt);
    }
    void Steps(int n, float dt = 1.0f / 60) {
        for (int i = 0; i < n; ++i)
            Step(dt);
    }

    // A finger at a place in GUI units, as the device back end reports it (0..1 of the screen).
    void Finger(TouchEvent::Phase phase, int64_t id, Vec2 at) {
        const Screen& s = world().screen();
        input().QueueTouch({id, phase, at / Vec2(float(s.width), float(s.height)), true});
    }
    void Tap(Vec2 at, int64_t id = 40) {
        Finger(TouchEvent::Phase::Down, id, at);
        Step();
        Finger(TouchEvent::Phase::Up, id, at);
        Step();
    }
    static Vec2 Centre(GuiRect r) { return {r.x + r.width / 2, r.y + r.height / 2}; }

    TouchControls& Set() {
        auto* s = world().FindObjectOfType<TouchControls>();
        EXPECT_NE(s, nullptr);
        return *s;
    }
    size_t ButtonIndex(const std::string& label) {
        for (size_t i = 0; i < Set().buttons.size(); ++i)
            if (Set().buttons[i].label == label) return i;
        ADD_FAILURE() << "no touch button " << label;
        return 0;
    }
    GuiRect CanvasRect(const std::string& path) {
        SceneObject* o = world().FindByPath(path);
        EXPECT_NE(o, nullptr) << path;
        const Canvas* canvas = nullptr;
        for (SceneObject* p = o; p && !canvas; p = p->Parent())
            canvas = p->GetComponent<Canvas>();
        return canvas ? canvas->PixelRect(*o) : GuiRect{};
    }

    MouseLook& Look(MouseLook::RotationAxes axes) {
        for (MouseLook* m : world().FindObjectsOfType<MouseLook>())
            if (m->axes == axes) return *m;
        ADD_FAILURE() << "no mouse look";
        return *world().FindObjectOfType<MouseLook>();
    }
    float Yaw() { return Look(MouseLook::RotationAxes::MouseX).rotationX; }
    float Pitch() { return Look(MouseLook::RotationAxes::MouseY).rotationY; }
    FPSController& Controller() { return *world().FindObjectOfType<FPSController>(); }
    MenuManager& Menu() { return *world().FindObjectOfType<MenuManager>(); }
    bool PauseShown() { return Menu().pauseMenu.get()->activeSelf(); }

    std::unique_ptr<InputDevices> devices_;
};

// The right stick held fully over for half a second turns 100 degrees (200 per second) at
// every frame rate: the input layer gives stick look per second, not per frame.
class StickAtFrameRates : public Devices, public ::testing::WithParamInterface<int> {};

TEST_P(StickAtFrameRates, SameYawForTheSameHold) {
    const int fps = GetParam();
    StartMission();
    const float before = Yaw();
    Send(PadAxis(SDL_CONTROLLER_AXIS_RIGHTX, 32767));
    Steps(fps / 2, 1.0f / float(fps));
    EXPECT_NEAR(Yaw() - before, 100.0f, 1.0f) << fps << " fps";
}

INSTANTIATE_TEST_SUITE_P(Fps, StickAtFrameRates, ::testing::Values(30, 60, 120),
                         [](const auto& p) { return std::to_string(p.param) + "fps"; });

TEST_F(Devices, TheMouseTurnsATenthOfADegreePerPixel) {
    StartMission();
    const float yaw = Yaw(), pitch = Pitch();
    Send(MouseMotion(300, -150));
    Step();
    EXPECT_NEAR(Yaw() - yaw, 30.0f, 0.1f);
    EXPECT_NEAR(Pitch() - pitch, 15.0f, 0.1f); // moving up looks up
}

// Each device turns the view while playing, and nothing at all while the pause menu holds
// time at 0 (the pointer is free then too).
struct FrozenCase {
    const char* name;
    void (*feed)(Devices&);
};
class NoTurnWhilePaused : public Devices, public ::testing::WithParamInterface<FrozenCase> {
public:
    void FeedMouse() { Send(MouseMotion(120, -60)); }
    void FeedStick() {
        Send(PadAxis(SDL_CONTROLLER_AXIS_RIGHTX, 32767));
        Send(PadAxis(SDL_CONTROLLER_AXIS_RIGHTY, -32768));
    }
    void FeedTouch() {
        // A drag across the look area at the right, off every button.
        const Vec2 at{world().screen().width * 0.6f, world().screen().height * 0.45f};
        Finger(TouchEvent::Phase::Down, 7, at);
        Step();
        Finger(TouchEvent::Phase::Move, 7, at + Vec2(60, -40));
    }
    void Release() {
        Send(PadAxis(SDL_CONTROLLER_AXIS_RIGHTX, 0));
        Send(PadAxis(SDL_CONTROLLER_AXIS_RIGHTY, 0));
        Finger(TouchEvent::Phase::Up, 7, {world().screen().width * 0.6f, world().screen().height * 0.45f});
        Steps(2);
    }
};

TEST_P(NoTurnWhilePaused, FeedsNoLook) {
    StartMission();
    GetParam().feed(*this);
    Steps(3);
    EXPECT_GT(std::fabs(Yaw()), 0.5f) << "playing turns";
    Release();

    Send(Key(SDL_SCANCODE_ESCAPE, true)); // pauses and frees the pointer
    Step();
    Send(Key(SDL_SCANCODE_ESCAPE, false));
    Step();
    ASSERT_TRUE(PauseShown());
    ASSERT_EQ(TimeScale(), 0);
    const float yaw = Yaw(), pitch = Pitch();
    GetParam().feed(*this);
    Steps(10);
    EXPECT_EQ(Yaw(), yaw);
    EXPECT_EQ(Pitch(), pitch);
    EXPECT_EQ(input().GetAxis(axis_name::MouseX), 0);
}

INSTANTIATE_TEST_SUITE_P(
    Devices, NoTurnWhilePaused,
    ::testing::Values(FrozenCase{"mouse", [](Devices& d) { static_cast<NoTurnWhilePaused&>(d).FeedMouse(); }},
                      FrozenCase{"stick", [](Devices& d) { static_cast<NoTurnWhilePaused&>(d).FeedStick(); }},
                      FrozenCase{"touch",
                                 [](Devices& d) { static_cast<NoTurnWhilePaused&>(d).FeedTouch(); }}),
    [](const auto& p) { return std::string(p.param.name); });

// Running speed 10 from every device; W on its own walks.
struct RunCase {
    const char* name;
    void (*start)(Devices&);
    float speed;
};
class RunOnEveryDevice : public Devices, public ::testing::WithParamInterface<RunCase> {
public:
    void TouchStick(Vec2 push) {
        const Vec2 c = Set().StickRestCenter();
        const float r = Set().StickRadiusPixels();
        Finger(TouchEvent::Phase::Down, 2, c);
        Step();
        Finger(TouchEvent::Phase::Move, 2, c + push * r);
    }
};

TEST_P(RunOnEveryDevice, ReachesItsSpeed) {
    StartMission();
    GetParam().start(*this);
    Steps(30);
    EXPECT_FLOAT_EQ(Controller().speed, GetParam().speed);
    EXPECT_EQ(Controller().run, GetParam().speed == 10);
    EXPECT_NEAR(Controller().velMagnitude, GetParam().speed, 0.6f);
}

INSTANTIATE_TEST_SUITE_P(
    Devices, RunOnEveryDevice,
    ::testing::Values(RunCase{"w_alone_walks", [](Devices& d) { d.Send(Key(SDL_SCANCODE_W, true)); }, 6},
                      RunCase{"shift_and_w",
                              [](Devices& d) {
                                  d.Send(Key(SDL_SCANCODE_LSHIFT, true));
                                  d.Send(Key(SDL_SCANCODE_W, true));
                              },
                              10},
                      RunCase{"stick_forward_walks",
                              [](Devices& d) { d.Send(PadAxis(SDL_CONTROLLER_AXIS_LEFTY, -32768)); }, 6},
                      RunCase{"stick_click_and_forward",
                              [](Devices& d) {
                                  d.Send(PadButton(SDL_CONTROLLER_BUTTON_LEFTSTICK, true));
                                  d.Send(PadButton(SDL_CONTROLLER_BUTTON_LEFTSTICK, false));
                                  d.Step();
                                  d.Send(PadAxis(SDL_CONTROLLER_AXIS_LEFTY, -32768));
                              },
                              10},
                      RunCase{"touch_stick_forward_walks",
                              [](Devices& d) {
                                  static_cast<RunOnEveryDevice&>(d).TouchStick({0, -1.0f});
                              },
                              6},
                      RunCase{"touch_run_and_stick_forward",
                              [](Devices& d) {
                                  auto& run = static_cast<RunOnEveryDevice&>(d);
                                  run.Tap(Devices::Centre(run.Set().ButtonRect(run.ButtonIndex("Run"))));
                                  run.TouchStick({0, -1.0f});
                              },
                              10},
                      RunCase{"touch_stick_to_the_top_edge",
                              [](Devices& d) {
                                  static_cast<RunOnEveryDevice&>(d).TouchStick({0, -1.4f});
                              },
                              10}),
    [](const auto& p) { return std::string(p.param.name); });

TEST_F(Devices, TheStickClickRunsUntilTheForwardPushEnds) {
    StartMission();
    Send(PadButton(SDL_CONTROLLER_BUTTON_LEFTSTICK, true));
    Send(PadButton(SDL_CONTROLLER_BUTTON_LEFTSTICK, false));
    Send(PadAxis(SDL_CONTROLLER_AXIS_LEFTY, -32768));
    Steps(5);
    EXPECT_TRUE(Controller().run);
    Send(PadAxis(SDL_CONTROLLER_AXIS_LEFTY, 0));
    Steps(2);
    Send(PadAxis(SDL_CONTROLLER_AXIS_LEFTY, -32768));
    Steps(5);
    EXPECT_FALSE(Controller().run) << "a new push walks until the next click";
    EXPECT_FLOAT_EQ(Controller().speed, 6);
}

// The on-foot set on phone, tablet and desktop screens at their displays' densities: every control inside the
// safe area, clear of every HUD text and icon (the pause button among them), Fire at least
// 12 mm across and the others at least 9 mm.
struct LayoutCase {
    const char* name;
    int width, height;
    float dpi;
};
class TouchLayout : public Devices, public ::testing::WithParamInterface<LayoutCase> {};

TEST_P(TouchLayout, ClearOfTheHud) {
    const LayoutCase& c = GetParam();
    StartMission();
    Screen s = Screen::ForWindow(c.width, c.height);
    s.pixelsPerMm = c.dpi / 25.4f;
    world().screen() = s;
    TouchControls& set = Set();
    set.object().SetActive(false);
    Frames(2);
    struct Hud {
        GuiRect rect;
        std::string what;
    };
    std::vector<Hud> hud;
    const float screenArea = float(s.width) * float(s.height);
    for (const GuiDraw& d : Gui::Of(world()).Draws()) {
        const bool fullScreen = d.rect.width * d.rect.height > 0.8f * screenArea; // overlays
        const bool invisible =
            d.color.w <= 0 ||
            ((d.kind == GuiDraw::Kind::Label || d.kind == GuiDraw::Kind::Text) && d.runs.empty());
        if (!fullScreen && !invisible && d.rect.width > 0 && d.rect.height > 0)
            hud.push_back({d.rect, d.text.empty() ? d.texture : d.text});
    }
    ASSERT_GT(hud.size(), 8u) << "the HUD draws its texts and icons";
    const GuiRect pause = CanvasRect("Hud/PauseButton");
    hud.push_back({pause, "pause button"});

    set.object().SetActive(true);
    Frames(1);
    const auto overlap = [](GuiRect a, GuiRect b) {
        return a.x < b.x + b.width && b.x < a.x + a.width && a.y < b.y + b.height && b.y < a.y + a.height;
    };
    const GuiRect safe = set.SafeRect();
    const std::vector<GuiRect> controls = set.ControlRects();
    for (size_t i = 0; i < controls.size(); ++i) {
        const GuiRect r = controls[i];
        const std::string name = i == 0 ? "stick" : set.buttons[i - 1].label;
        const float e = 1e-3f; // a control may touch the edge, give or take the rounding
        EXPECT_TRUE(r.x >= safe.x - e && r.y >= safe.y - e && r.x + r.width <= safe.x + safe.width + e &&
                    r.y + r.height <= safe.y + safe.height + e)
            << name << " leaves the safe area";
        for (const Hud& h : hud)
            EXPECT_FALSE(overlap(r, h.rect)) << name << " covers " << h.what << " at " << h.rect.x << ","
                                             << h.rect.y << " " << h.rect.width << "x" << h.rect.height;
        for (size_t j = i + 1; j < controls.size(); ++j)
            EXPECT_FALSE(overlap(r, controls[j])) << name << " overlaps control " << j;
        const float mm = r.width / s.UnitsPerMm();
        EXPECT_GE(mm + 1e-3f, name == "Fire" ? 12.0f : 9.0f) << name;
    }
}

INSTANTIATE_TEST_SUITE_P(Screens, TouchLayout,
                         ::testing::Values(LayoutCase{"desktop_16_9", 1280, 720, 96},
                                           LayoutCase{"desktop_full_hd", 1920, 1080, 96},
                                           LayoutCase{"small_view_low_density", 1280, 720, 64},
                                           LayoutCase{"phone_20_9", 2400, 1080, 400},
                                           LayoutCase{"phone_20_9_480dpi", 2400, 1080, 480},
                                           LayoutCase{"tablet_4_3", 2048, 1536, 264},
                                           LayoutCase{"phone_unknown_density", 2400, 1080, 0}),
                         [](const auto& p) { return std::string(p.param.name); });

// A tap on each canvas button reaches it while the touch set is shown, also where the button
// lies inside the look area (the pause button at the top right).
struct TapCase {
    const char* name;
    const char* before; // "", "pause" or "complete"
    const char* button;
};
class CanvasTaps : public Devices, public ::testing::WithParamInterface<TapCase> {};

TEST_P(CanvasTaps, ReachTheButton) {
    const TapCase& c = GetParam();
    StartMission();
    input().touchDevice = true;
    ASSERT_TRUE(Set().Shown());
    if (std::string(c.before) == "pause") Menu().Pause();
    if (std::string(c.before) == "complete") {
        for (ZombiesAi* z : world().FindObjectsOfType<ZombiesAi>())
            world().Destroy(z->object());
        Frames(2);
        ASSERT_TRUE(world().FindByPath("Hud/MissionComplete")->activeSelf());
    }
    Frames(1);
    const int loads = app().scenes().LoadsCompleted();
    const int selected = settings().GetInt(key::SelectedLevel);
    const GuiRect r = CanvasRect(c.button);
    // Towards the right of the button: for the pause button, well inside the look area.
    Tap({r.x + r.width * 0.8f, r.y + r.height / 2});
    const std::string button = c.button;
    if (button == "Hud/PauseButton") {
        EXPECT_TRUE(PauseShown());
    } else if (button == "Hud/PauseMenu/Resume") {
        EXPECT_FALSE(PauseShown());
        EXPECT_EQ(TimeScale(), 1);
    } else if (button == "Hud/MissionComplete/NextMission") {
        EXPECT_EQ(settings().GetInt(key::SelectedLevel), selected + 1);
    } else {
        EXPECT_TRUE(FramesUntilLoaded(loads));
    }
}

INSTANTIATE_TEST_SUITE_P(Buttons, CanvasTaps,
                         ::testing::Values(TapCase{"pause", "", "Hud/PauseButton"},
                                           TapCase{"resume", "pause", "Hud/PauseMenu/Resume"},
                                           TapCase{"menu", "pause", "Hud/PauseMenu/MainMenu"},
                                           TapCase{"next", "complete", "Hud/MissionComplete/NextMission"},
                                           TapCase{"complete_menu", "complete",
                                                   "Hud/MissionComplete/MainMenu"}),
                         [](const auto& p) { return std::string(p.param.name); });

// The main menu has no touch set: a finger is a tap, on a phone-sized screen too.
TEST_F(Devices, AFingerTapsAMissionButtonInTheMainMenu) {
    ASSERT_TRUE(app().scenes().LoadSceneNow(scene::MainMenu));
    devices_ = std::make_unique<InputDevices>(input());
    AttachDevices(app(), *devices_);
    Screen s = Screen::ForWindow(2400, 1080);
    s.pixelsPerMm = 400 / 25.4f;
    world().screen() = s;
    Frames(2);
    const int loads = app().scenes().LoadsCompleted();
    Tap(Centre(CanvasRect("MenuCanvas/Missions/Mission0")));
    EXPECT_TRUE(FramesUntilLoaded(loads));
    EXPECT_NE(world().FindByPath("Levels"), nullptr) << "the mission scene came";
}

TEST_F(Devices, TheSetShowsAfterAFingerAndHidesAfterAKey) {
    StartMission();
    EXPECT_FALSE(Set().Shown()) << "no finger yet on a desktop";
    Tap({world().screen().width * 0.3f, world().screen().height * 0.1f});
    EXPECT_TRUE(Set().Shown());
    EXPECT_NE(Gui::Of(world()).FindDraw("Fire"), nullptr);
    Send(Key(SDL_SCANCODE_A, true));
    Step();
    EXPECT_FALSE(Set().Shown());
    EXPECT_EQ(Gui::Of(world()).FindDraw("Fire"), nullptr);
}

// Each end screen: the pause is refused (button and key), the crosshair and the HUD are not
// drawn, and a pause menu that was open before the end never starts time again.
struct EndCase {
    const char* name;
    bool dead; // game over; otherwise mission complete
};
class EndScreens : public Devices, public ::testing::WithParamInterface<EndCase> {
public:
    void End() {
        if (GetParam().dead) {
            world().FindObjectOfType<HealthScript>()->PlayerDamage(1000);
        } else {
            for (ZombiesAi* z : world().FindObjectsOfType<ZombiesAi>())
                world().Destroy(z->object());
        }
        Frames(2);
    }
    bool EndShown() {
        return GetParam().dead ? world().FindByPath("Player/HUD/GameOver")->activeSelf()
                               : world().FindByPath("Hud/MissionComplete")->activeSelf();
    }
};

TEST_P(EndScreens, RefusePauseAndHideTheHud) {
    StartMission();
    Frames(30); // the weapon is drawn and its crosshair shows
    const Gui& gui = Gui::Of(world());
    ASSERT_NE(gui.FindDraw("SCORE"), nullptr);
    End();
    ASSERT_TRUE(EndShown());
    ASSERT_EQ(TimeScale(), 0);
    const int adverts = app().advertising().InterstitialRequests();

    Menu().Pause(); // the pause button
    Frames(1);
    Send(Key(SDL_SCANCODE_ESCAPE, true));
    Step();
    Send(PadButton(SDL_CONTROLLER_BUTTON_START, true));
    Step();
    EXPECT_FALSE(PauseShown());
    EXPECT_EQ(TimeScale(), 0);
    EXPECT_EQ(app().advertising().InterstitialRequests(), adverts);

    EXPECT_TRUE(gui.HudHidden());
    for (const GuiDraw& d : gui.Draws())
        EXPECT_TRUE(d.retained || d.depth < 0)
            << "immediate draw over the end screen: " << d.text << d.texture;
    EXPECT_EQ(gui.FindDraw("SCORE"), nullptr);
}

TEST_P(EndScreens, ResumeNeverStartsTimeBehindThem) {
    StartMission();
    Menu().Pause();
    Frames(1);
    ASSERT_TRUE(PauseShown());
    End(); // dies or completes while the pause menu is open
    ASSERT_TRUE(EndShown());
    const float hp = world().FindObjectOfType<HealthScript>()->hitPoints;
    ClickOn("Hud/PauseMenu/Resume");
    Frames(120);
    EXPECT_FALSE(PauseShown());
    EXPECT_EQ(TimeScale(), 0);
    EXPECT_EQ(world().FindObjectOfType<HealthScript>()->hitPoints, hp) << "no more hits behind the screen";
}

INSTANTIATE_TEST_SUITE_P(Ends, EndScreens,
                         ::testing::Values(EndCase{"game_over", true}, EndCase{"mission_complete", false}),
                         [](const auto& p) { return std::string(p.param.name); });

TEST_F(Devices, FocusLossAndStartPauseAndStartResumes) {
    StartMission();
    app().app().NotifyFocusLost();
    Step();
    EXPECT_TRUE(PauseShown());
    EXPECT_EQ(TimeScale(), 0);
    app().app().NotifyFocusLost(); // a second loss leaves it paused
    Step();
    EXPECT_TRUE(PauseShown());
    Send(PadButton(SDL_CONTROLLER_BUTTON_START, true));
    Step();
    EXPECT_FALSE(PauseShown());
    EXPECT_EQ(TimeScale(), 1);
    Send(PadButton(SDL_CONTROLLER_BUTTON_START, false));
    Step();
    Send(PadButton(SDL_CONTROLLER_BUTTON_START, true));
    Step();
    EXPECT_TRUE(PauseShown());
}

// Mission 0 played through fingers alone, from a timeline file: a finger on the stick, a drag
// on the look area towards a zombie, and taps on Fire.
TEST_F(Devices, ATouchTimelinePlaysMissionZero) {
    settings().SetInt(key::SelectedLevel, 0);
    app().inputService().SetTimeline(
        InputTimeline::Load(NF_SOURCE_TEST_DIR "/data/touch_mission0.json", log()));
    ASSERT_FALSE(app().inputService().timeline().Empty());
    ASSERT_TRUE(app().scenes().LoadSceneNow(scene::Missions));
    for (int i = 0; i < 60 * 40 && settings().GetInt(key::ZombieCounter) == 0; ++i)
        Frames(1);
    EXPECT_GE(settings().GetInt(key::ZombieCounter), 1);
    EXPECT_EQ(log().ErrorCount(), 0);
}

} // namespace
} // namespace nf::testing
