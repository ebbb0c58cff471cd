// The shipped main menu on the screens the game meets, from a phone to a small window: no two
// of its buttons and free texts overlap, each button's texts and padlock lie inside it as drawn
// (text measured with the GUI's own fonts), and all of it is on the screen. The same for the
// question a progress reset asks, and for the options screen over the menu: every option of a
// page shows on one of its sets of rows, and its buttons keep clear of each other on screen.

#include "engine/app/Options.h"
#include "engine/ui/TextMeasure.h"
#include "game/conventions/Conventions.h"
#include "game/flow/OptionsMenu.h"
#include "game/flow/ResetConfirm.h"
#include "tests/game/flow/FlowFixture.h"
#include "tests/game/flow/ScreenCases.h"

#include <cmath>
#include <set>
#include <string>
#include <vector>

namespace nf::testing {
namespace {

struct Item {
    GuiRect rect;
    std::string name;
};

bool RectsOverlap(GuiRect a, GuiRect b) {
    const float e = 1e-3f;
    return a.x < b.x + b.width - e && b.x < a.x + a.width - e && a.y < b.y + b.height - e &&
           b.y < a.y + a.height - e;
}

bool RectInside(GuiRect in, GuiRect out) {
    const float e = 1e-3f;
    return in.x >= out.x - e && in.y >= out.y - e && in.x + in.width <= out.x + out.width + e &&
           in.y + in.height <= out.y + out.height + e;
}

std::string Describe(GuiRect r) {
    return "(" + std::to_string(int(std::lround(r.x))) + ", " + std::to_string(int(std::lround(r.y))) + ") " +
           std::to_string(int(std::lround(r.width))) + "x" + std::to_string(int(std::lround(r.height)));
}

class MenuLayout : public FlowFixture, public ::testing::WithParamInterface<ScreenCase> {
protected:
    void LoadMenu() {
        const ScreenCase& c = GetParam();
        Screen s = Screen::ForWindow(c.width, c.height);
        s.pixelsPerMm = c.dpi / 25.4f;
        world().screen() = s;
        input().touchDevice = true;
        ASSERT_TRUE(app().scenes().LoadSceneNow(scene::MainMenu));
        Frames(2);
        ASSERT_EQ(log().ErrorCount(), 0);
    }

    // The box a canvas text is drawn in: its measured size, placed as its alignment places it.
    GuiRect TextBox(const SceneObject& o, GuiRect rect) {
        const UiText* t = o.GetComponent<UiText>();
        for (const GuiDraw& d : Gui::Of(world()).Draws()) {
            if (d.kind != GuiDraw::Kind::Text || d.text != t->text || std::fabs(d.rect.x - rect.x) > 0.01f ||
                std::fabs(d.rect.y - rect.y) > 0.01f)
                continue;
            const Vec2 size = MeasureText(d.runs, TextPixelsPerUnit(world().screen()));
            const int a = int(d.style.alignment);
            const float fx = float(a % 3) * 0.5f, fy = float(a / 3) * 0.5f; // left, centre, right
            return {rect.x + (rect.width - size.x) * fx, rect.y + (rect.height - size.y) * fy, size.x,
                    size.y};
        }
        ADD_FAILURE() << o.Path() << " is drawn";
        return rect;
    }

    // Everything shown under `root`: each button, and each text or image not on one, must keep
    // clear of the others and stay on the screen; what sits on a button stays inside it.
    void ExpectLaidOut(const std::string& root) {
        const SceneObject* top = world().FindByPath(root);
        ASSERT_NE(top, nullptr) << root;
        ASSERT_TRUE(top->ActiveInHierarchy()) << root;
        const Canvas* canvas = nullptr;
        for (const SceneObject* p = top; p && !canvas; p = p->Parent())
            canvas = p->GetComponent<Canvas>();
        ASSERT_NE(canvas, nullptr) << root;
        std::vector<Item> items;
        auto walk = [&](const SceneObject& o, const Item* button, auto&& self) -> void {
            if (!o.ActiveInHierarchy()) return;
            const GuiRect r = canvas->PixelRect(o);
            Item here{r, o.Path()};
            const bool isButton = o.GetComponent<UiButton>() != nullptr;
            const bool isText = o.GetComponent<UiText>() && !o.GetComponent<UiText>()->text.empty();
            const bool isImage = o.GetComponent<UiImage>() && &o != top;
            if (isText) here.rect = TextBox(o, r);
            if (isButton) {
                items.push_back(here);
            } else if (button && (isText || isImage)) {
                EXPECT_TRUE(RectInside(here.rect, button->rect))
                    << here.name << " at " << Describe(here.rect) << " leaves its button at "
                    << Describe(button->rect);
            } else if (isText || isImage) {
                items.push_back(here);
            }
            const Item* on = isButton ? &here : button;
            for (const SceneObject* ch : o.Children())
                self(*ch, on, self);
        };
        walk(*top, nullptr, walk);
        ASSERT_FALSE(items.empty()) << root;

        const Screen& s = world().screen();
        for (size_t i = 0; i < items.size(); ++i) {
            EXPECT_TRUE(RectInside(items[i].rect, {0, 0, float(s.width), float(s.height)}))
                << items[i].name << " at " << Describe(items[i].rect) << " leaves the " << s.width << "x"
                << s.height << " screen";
            for (size_t j = i + 1; j < items.size(); ++j)
                EXPECT_FALSE(RectsOverlap(items[i].rect, items[j].rect))
                    << items[i].name << " at " << Describe(items[i].rect) << " overlaps " << items[j].name
                    << " at " << Describe(items[j].rect);
        }
    }
};

// A new player's menu: the first mission open, the others locked with a padlock and a line
// saying what opens them.
TEST_P(MenuLayout, LockedMissionsKeepClearOfEachOtherAndOfTheBottomRow) {
    LoadMenu();
    ExpectLaidOut("MenuCanvas");
}

// Every mission open with a best time under its title.
TEST_P(MenuLayout, FinishedMissionsKeepClearToo) {
    settings().SetInt(key::LevelReached, 7);
    for (int i = 0; i < 7; ++i)
        settings().SetInt(key::BestTime(i), 60 * i + 59);
    LoadMenu();
    ExpectLaidOut("MenuCanvas");
}

// The reset button's question covers the menu; its own texts and buttons are laid out alike.
TEST_P(MenuLayout, TheResetQuestionKeepsClear) {
    LoadMenu();
    ResetConfirm* reset = world().FindObjectOfType<ResetConfirm>();
    ASSERT_NE(reset, nullptr);
    reset->Ask();
    Frames(1);
    ExpectLaidOut("MenuCanvas/ResetConfirm");
}

// The mission's own panels over the HUD: pause, mission complete and the campaign's end.
TEST_P(MenuLayout, TheMissionPanelsKeepClear) {
    LoadMenu();
    settings().SetInt(key::SelectedLevel, 0);
    ASSERT_TRUE(app().scenes().LoadSceneNow(scene::Missions));
    Frames(3);
    const char* panels[] = {"Hud/PauseMenu", "Hud/MissionComplete", "Hud/CampaignEnd"};
    for (const char* shown : panels) {
        SCOPED_TRACE(shown);
        for (const char* p : panels)
            world().FindByPath(p)->SetActive(std::string(p) == shown);
        Frames(1);
        ExpectLaidOut(shown);
    }
    EXPECT_EQ(log().ErrorCount(), 0);
}

// Each options page, turned over with its MORE button where its rows do not all fit: every
// option of the page shows on the way, and the buttons drawn never overlap or leave the screen.
TEST_P(MenuLayout, EveryOptionShowsOnItsPageByTaps) {
    LoadMenu();
    OptionsMenu* options = world().FindObjectOfType<OptionsMenu>();
    ASSERT_NE(options, nullptr);
    options->Open();
    const Screen& s = world().screen();
    for (int page = 0; page < int(OptionsMenu::Pages().size()); ++page) {
        const std::vector<const OptionInfo*> wanted = options->PageOptions(page);
        if (wanted.empty()) continue; // the Keys page lists bindings
        SCOPED_TRACE(OptionsMenu::Pages()[size_t(page)]);
        options->page = page;
        Frames(1);
        std::set<std::string> seen;
        for (size_t turn = 0; turn <= wanted.size(); ++turn) {
            std::vector<Item> buttons;
            for (const GuiDraw* d : Gui::Of(world()).DrawsOfKind(GuiDraw::Kind::Button))
                buttons.push_back({d->rect, d->text});
            for (size_t i = 0; i < buttons.size(); ++i) {
                EXPECT_TRUE(RectInside(buttons[i].rect, {0, 0, float(s.width), float(s.height)}))
                    << buttons[i].name << " at " << Describe(buttons[i].rect) << " leaves the screen";
                for (size_t j = i + 1; j < buttons.size(); ++j)
                    EXPECT_FALSE(RectsOverlap(buttons[i].rect, buttons[j].rect))
                        << buttons[i].name << " at " << Describe(buttons[i].rect) << " overlaps "
                        << buttons[j].name << " at " << Describe(buttons[j].rect);
            }
            for (const GuiDraw& d : Gui::Of(world()).Draws())
                for (const OptionInfo* o : wanted)
                    if (d.kind == GuiDraw::Kind::Label && d.text == o->label) seen.insert(o->label);
            const GuiDraw* more = Gui::Of(world()).FindDraw("MORE (");
            if (!more || seen.size() == wanted.size()) break;
            ClickOnDraw(*more);
            Frames(1);
        }
        for (const OptionInfo* o : wanted)
            EXPECT_TRUE(seen.count(o->label)) << o->label << " never shows";
    }
    EXPECT_EQ(log().ErrorCount(), 0);
}

INSTANTIATE_TEST_SUITE_P(Screens, MenuLayout, ::testing::ValuesIn(kScreens),
                         [](const auto& p) { return std::string(p.param.name); });

} // namespace
} // namespace nf::testing
