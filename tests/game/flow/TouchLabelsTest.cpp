// The shipped touch sets on the screens the game meets, from a phone to a low-density desktop
// view: every label, as drawn and measured with the GUI's own fonts, lies inside its round
// button; no two controls shown together overlap as drawn; all stay on the screen. The layout
// editor's preview draws its labels the same way.

#include "engine/ui/Gui.h"
#include "engine/ui/TextMeasure.h"
#include "engine/ui/TouchControls.h"
#include "tests/game/GameFixture.h"
#include "tests/game/flow/ScreenCases.h"

#include <nlohmann/json.hpp>

#include <cmath>
#include <fstream>
#include <string>
#include <vector>

namespace nf::testing {
namespace {

// The lowest density the game takes: the set grows no more than 4 times, its labels shrink.
const ScreenCase kLowestDensity[] = {{"projector_30dpi", 1280, 720, 30}};

// The objects of a shipped file that carry a touch set, switched on, as scene text.
std::string TouchObjectsOf(const std::string& file) {
    std::ifstream in(std::string(NF_CONTENT_DIR) + "/" + file);
    const nlohmann::json doc = nlohmann::json::parse(in);
    nlohmann::json objects = nlohmann::json::array();
    auto walk = [&](const nlohmann::json& j, auto&& self) -> void {
        if (j.is_array())
            for (const auto& v : j)
                self(v, self);
        if (!j.is_object()) return;
        if (j.contains("components"))
            for (const auto& c : j["components"])
                if (c.value("type", "") == "TouchControls") {
                    nlohmann::json o = {{"name", j.value("name", "Set")}, {"components", {c}}};
                    objects.push_back(o);
                }
        for (const auto& [key, v] : j.items())
            if (key != "components") self(v, self);
    };
    walk(doc, walk);
    return nlohmann::json{{"objects", objects}}.dump();
}

// Every control draws round: the circle in its square.
bool Overlap(GuiRect a, GuiRect b) {
    const Vec2 ca{a.x + a.width / 2, a.y + a.height / 2}, cb{b.x + b.width / 2, b.y + b.height / 2};
    return glm::length(ca - cb) < (a.width + b.width) / 2 - 1e-3f;
}

// A point inside a rectangle whose corners are rounded with radius `rounding`.
bool InsideRounded(Vec2 p, GuiRect r, float rounding) {
    const float k = std::min(rounding, std::min(r.width, r.height) * 0.5f);
    const float cx = std::clamp(p.x, r.x + k, r.x + r.width - k);
    const float cy = std::clamp(p.y, r.y + k, r.y + r.height - k);
    const float slack = 1e-3f;
    return p.x >= r.x - slack && p.x <= r.x + r.width + slack && p.y >= r.y - slack &&
           p.y <= r.y + r.height + slack && glm::length(p - Vec2(cx, cy)) <= k + slack;
}

// The draw of a label on a button: a box with that text at that place.
const GuiDraw* DrawOf(const World& world, const std::string& label, GuiRect r) {
    for (const GuiDraw& d : Gui::Of(const_cast<World&>(world)).Draws())
        if (d.kind == GuiDraw::Kind::Box && d.text == label && std::fabs(d.rect.x - r.x) < 0.01f &&
            std::fabs(d.rect.y - r.y) < 0.01f && std::fabs(d.rect.width - r.width) < 0.01f)
            return &d;
    return nullptr;
}

// The label's text as the renderer places it (centred), every corner inside the button's shape.
void ExpectLabelInside(const World& world, const GuiDraw& d, const std::string& what) {
    const Vec2 t = MeasureText(d.runs, TextPixelsPerUnit(world.screen()));
    ASSERT_GT(t.x, 0) << what << ": the label is measured";
    const Vec2 c{d.rect.x + d.rect.width / 2, d.rect.y + d.rect.height / 2};
    for (Vec2 corner : {Vec2(-1, -1), Vec2(1, -1), Vec2(-1, 1), Vec2(1, 1)})
        EXPECT_TRUE(InsideRounded(c + corner * t * 0.5f, d.rect, d.style.rounding))
            << what << ": text " << t.x << "x" << t.y << " at size " << d.style.fontSize << " leaves its "
            << d.rect.width << "-unit button";
}

class TouchLabels : public GameFixture, public ::testing::WithParamInterface<ScreenCase> {
protected:
    void UseScreen() {
        const ScreenCase& c = GetParam();
        Screen s = Screen::ForWindow(c.width, c.height);
        s.pixelsPerMm = c.dpi / 25.4f;
        world().screen() = s;
        input().touchDevice = true; // the sets show as on a phone
    }
};

// Sets that show at the same time: on foot (the missions' and the menu preview's template),
// on foot beside a vehicle with its "Get in" button, driving, and the range's own set.
struct SetGroup {
    const char* name;
    std::vector<std::string> files;
};
const SetGroup kGroups[] = {
    {"on foot", {"templates/flow/touch_controls.json"}},
    {"on foot beside a vehicle",
     {"templates/flow/touch_controls.json", "templates/missions/convoy.json#GetInButton"}},
    {"driving", {"templates/missions/convoy.json#TouchDriving"}},
    {"range", {"scenes/range.json"}},
};

TEST_P(TouchLabels, FitTheirButtonsAndNoControlsOverlap) {
    for (const SetGroup& group : kGroups) {
        SCOPED_TRACE(group.name);
        world().Clear();
        UseScreen();
        for (const std::string& entry : group.files) {
            const size_t hash = entry.find('#');
            if (hash == std::string::npos && entry.rfind("templates/", 0) == 0) {
                ASSERT_NE(Spawn(entry), nullptr);
                continue;
            }
            nlohmann::json scene = nlohmann::json::parse(TouchObjectsOf(entry.substr(0, hash)));
            if (hash != std::string::npos) {
                nlohmann::json only = nlohmann::json::array();
                for (const auto& o : scene["objects"])
                    if (o["name"] == entry.substr(hash + 1)) only.push_back(o);
                ASSERT_EQ(only.size(), 1u) << entry;
                scene["objects"] = only;
            }
            ASSERT_FALSE(scene["objects"].empty()) << entry << " has a touch set";
            ASSERT_TRUE(LoadScene(scene.dump(), entry));
        }
        Frames(1);
        ASSERT_EQ(log().ErrorCount(), 0);

        struct Control {
            GuiRect rect;
            std::string name;
        };
        std::vector<Control> controls;
        const Screen& s = world().screen();
        for (const TouchControls* set : world().FindObjectsOfType<TouchControls>()) {
            ASSERT_TRUE(set->Shown());
            if (set->stick) controls.push_back({set->StickRect(), "stick"});
            for (size_t i = 0; i < set->buttons.size(); ++i) {
                const std::string& label = set->buttons[i].label;
                const GuiRect r = set->ButtonRect(i);
                controls.push_back({r, label});
                const GuiDraw* d = DrawOf(world(), label, r);
                ASSERT_NE(d, nullptr) << label << " is drawn where it takes fingers";
                ExpectLabelInside(world(), *d, label);
            }
        }
        for (size_t i = 0; i < controls.size(); ++i) {
            const GuiRect r = controls[i].rect;
            EXPECT_TRUE(r.x >= 0 && r.y >= 0 && r.x + r.width <= float(s.width) &&
                        r.y + r.height <= float(s.height))
                << controls[i].name << " leaves the screen";
            for (size_t j = i + 1; j < controls.size(); ++j)
                EXPECT_FALSE(Overlap(r, controls[j].rect))
                    << controls[i].name << " overlaps " << controls[j].name;
        }
    }
}

// A player's layout makes some buttons smaller and some larger: each label still fits its
// own button, and the others keep the set's size.
class PlayerResized : public TouchLabels {};

TEST_P(PlayerResized, ButtonsKeepTheirLabelsInside) {
    UseScreen();
    SceneObject* o = Spawn("templates/flow/touch_controls.json");
    ASSERT_NE(o, nullptr);
    const auto* set = o->GetComponent<TouchControls>();
    Frames(1);
    const int shipped = set->LabelSize();
    TouchService& touch = TouchService::Of(world());
    touch.layout["Crouch"].size = 0.5f; // the editor's smallest
    touch.layout["Reload"].size = 0.7f;
    touch.layout["Fire"].size = 2.5f; // and its largest
    Frames(1);
    EXPECT_EQ(set->LabelSize(), shipped);
    for (size_t i = 0; i < set->buttons.size(); ++i) {
        const std::string& label = set->buttons[i].label;
        const GuiDraw* d = DrawOf(world(), label, set->ButtonRect(i));
        ASSERT_NE(d, nullptr) << label;
        ExpectLabelInside(world(), *d, label);
        if (label != "Crouch" && label != "Reload") {
            EXPECT_EQ(d->style.fontSize, shipped) << label;
        }
    }
}

// The layout editor over the main menu shows the shipped set as a preview, labels and all.
TEST_P(TouchLabels, FitInTheLayoutEditorsPreview) {
    UseScreen();
    ASSERT_TRUE(LoadScene(R"({"objects": [
        {"name": "Editor", "components": [{"type": "TouchLayoutEditor", "open": true,
            "preview": {"ref": "TouchPreview", "component": "TouchControls"}}]},
        {"template": "templates/flow/touch_controls.json", "name": "TouchPreview", "active": false}]})"));
    Frames(1);
    const SceneObject* preview = world().FindByPath("TouchPreview");
    ASSERT_NE(preview, nullptr);
    const auto* set = preview->GetComponent<TouchControls>();
    ASSERT_NE(set, nullptr);
    std::vector<GuiRect> rects;
    for (size_t i = 0; i < set->buttons.size(); ++i) {
        const std::string& label = set->buttons[i].label;
        const GuiRect r = set->ButtonRect(i);
        const GuiDraw* d = DrawOf(world(), label, r);
        ASSERT_NE(d, nullptr) << label << " is in the preview";
        ExpectLabelInside(world(), *d, label);
        for (const GuiRect& o : rects)
            EXPECT_FALSE(Overlap(r, o)) << label;
        rects.push_back(r);
    }
    EXPECT_EQ(log().ErrorCount(), 0);
}

const auto kCaseName = [](const auto& p) { return std::string(p.param.name); };
INSTANTIATE_TEST_SUITE_P(Screens, TouchLabels, ::testing::ValuesIn(kScreens), kCaseName);
INSTANTIATE_TEST_SUITE_P(Lowest, TouchLabels, ::testing::ValuesIn(kLowestDensity), kCaseName);
INSTANTIATE_TEST_SUITE_P(Screens, PlayerResized, ::testing::ValuesIn(kScreens), kCaseName);

} // namespace
} // namespace nf::testing
