// The names that tie content to code: every handler is a known message or event name, every
// button call and clip event of the shipped scenes reaches a handler on its object, every input
// name the game reads is in the input map, and every tag in the content is one the game knows.

#include "engine/anim/Animation.h"
#include "engine/input/Input.h"
#include "engine/scene/TypeRegistry.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/TouchControls.h"
#include "engine/ui/UiButton.h"
#include "game/conventions/Conventions.h"
#include "tests/game/flow/FlowFixture.h"

#include <nlohmann/json.hpp>

#include <algorithm>
#include <fstream>
#include <set>

namespace nf::testing {
namespace {

namespace fs = std::filesystem;

// Looks at the component types of this one object, not at its parents or children, and stops at
// the first type that has the handler. Empty component slots and components without type
// information are passed over.
bool HasHandler(const SceneObject& o, const MessageName& m) {
    for (const auto& c : o.Components())
        if (c && c->type() && c->type()->Handler(m)) return true;
    return false;
}

// A missing or malformed file throws nothing here: the parser returns a discarded value, which is
// neither object nor array. Callers that need content must test for that, as the input map test
// does with is_object().
nlohmann::json ReadJson(const fs::path& p) {
    std::ifstream in(p);
    return nlohmann::json::parse(in, nullptr, /*allow_exceptions=*/false);
}

class ContentNames : public FlowFixture {
protected:
    // Each shipped scene in turn, with every object in it, active or not.
    template <class F> void ForEachShippedScene(F&& f) {
        for (int s : {scene::MainMenu, scene::ShootingRange, scene::Missions}) {
            // A failed ASSERT returns from this helper only, so the remaining scenes are skipped
            // while the calling test carries on with what it has counted.
            ASSERT_TRUE(app().scenes().LoadSceneNow(s)) << "scene " << s;
            // The visitor sees each scene after two frames have run, not in the state it had
            // straight after loading.
            Frames(2);
            world().ForEachObject([&](SceneObject& o) { f(s, o); });
        }
    }
};

TEST_F(ContentNames, EveryHandlerIsAKnownMessageOrEventName) {
    std::set<std::string> known;
    for (const MessageName* m : AllMessages())
        known.insert(std::string(m->str()));
    for (std::string_view e : AllEventNames())
        known.insert(std::string(e));
    int handlers = 0;
    for (const TypeInfo* t : TypeRegistry::Get().All())
        for (const MessageName& m : t->handlerNames) {
            ++handlers;
            EXPECT_TRUE(known.count(std::string(m.str()))) << t->name << " handles \"" << m.str() << "\"";
        }
    // The minimum keeps the test from passing on an empty registry, where the loops above would
    // check nothing.
    EXPECT_GT(handlers, 40);
}

TEST_F(ContentNames, EveryButtonCallAndClipEventOfTheShippedScenesReachesAHandler) {
    int calls = 0, events = 0;
    ForEachShippedScene([&](int s, SceneObject& o) {
        // A button with an empty method name makes no call, so it is neither checked nor counted.
        if (const UiButton* b = o.GetComponent<UiButton>(); b && !b->onClick.method.empty()) {
            ++calls;
            const SceneObject* target = b->onClick.target.get();
            // Leaves the lambda for this object only; it also guards the dereference of target
            // below.
            ASSERT_NE(target, nullptr) << "scene " << s << ": " << o.Path() << " calls a missing object";
            EXPECT_TRUE(HasHandler(*target, MessageName(b->onClick.method)))
                << "scene " << s << ": " << o.Path() << " calls " << b->onClick.method << " on "
                << target->Path();
        }
        // Clip events are looked up on the object that holds the Animation, whereas a button names
        // its target. A clip used by two objects is therefore checked, and its events counted,
        // once for each.
        if (const Animation* a = o.GetComponent<Animation>())
            for (const auto& clip : a->clips) {
                if (!clip.ptr) continue;
                for (const AnimEvent& e : clip.ptr->events) {
                    ++events;
                    EXPECT_TRUE(HasHandler(o, e.function))
                        << "scene " << s << ": clip " << clip.ptr->name << " on " << o.Path() << " calls "
                        << e.function.str();
                }
            }
    });
    EXPECT_GT(calls, 10);
    EXPECT_GT(events, 0);
}

TEST_F(ContentNames, InputNamesTheGameReadsAreInTheInputMapAndTouchSetsUseThem) {
    const nlohmann::json map = ReadJson(fs::path(NF_CONTENT_DIR) / "input/input_map.json");
    ASSERT_TRUE(map.is_object());
    std::set<std::string> buttons, axes;
    for (const auto& b : map.value("buttons", nlohmann::json::array()))
        buttons.insert(b.value("name", ""));
    // The three tables feed one set, so an axis name passes when it appears in at least one of
    // them, for example only under mouseAxes. An absent table reads as an empty array.
    for (const char* table : {"keyAxes", "mouseAxes", "stickAxes"})
        for (const auto& a : map.value(table, nlohmann::json::array()))
            axes.insert(a.value("name", ""));
    for (std::string_view b : AllButtonNames())
        EXPECT_TRUE(buttons.count(std::string(b))) << "button " << b;
    for (std::string_view a : AllAxisNames())
        EXPECT_TRUE(axes.count(std::string(a))) << "axis " << a;
    // Key names are checked against the input layer's own list, not against the map file.
    for (std::string_view k : AllKeyNames())
        EXPECT_TRUE(Input::IsKeyName(k)) << "key " << k;

    int touchButtons = 0;
    ForEachShippedScene([&](int s, SceneObject& o) {
        const TouchControls* t = o.GetComponent<TouchControls>();
        if (!t) return;
        for (const TouchButton& b : t->buttons) {
            ++touchButtons;
            // The button name takes precedence: the key is checked only when no button is named.
            if (!b.button.empty())
                EXPECT_TRUE(buttons.count(b.button)) << "scene " << s << ": " << o.Path() << " " << b.button;
            else
                EXPECT_TRUE(Input::IsKeyName(b.key)) << "scene " << s << ": " << o.Path() << " key " << b.key;
        }
    });
    EXPECT_GT(touchButtons, 5);
}

TEST_F(ContentNames, EveryTagInTheContentIsOneTheGameKnows) {
    int tags = 0;
    // A std::function held by reference lets the lambda call itself, so tags are found at whatever
    // depth they are nested.
    std::function<void(const nlohmann::json&, const fs::path&)> walk = [&](const nlohmann::json& j,
                                                                           const fs::path& file) {
        if (j.is_object()) {
            // Only string values count as tags; a "tag" member of another kind is just walked like
            // its siblings.
            if (auto it = j.find("tag"); it != j.end() && it->is_string()) {
                ++tags;
                EXPECT_TRUE(IsKnownTag(it->get<std::string>())) << file << ": tag " << *it;
            }
            for (const auto& [k, v] : j.items())
                walk(v, file);
        } else if (j.is_array()) {
            for (const auto& v : j)
                walk(v, file);
        }
    };
    for (const char* dir : {"scenes", "templates"})
        for (const auto& e : fs::recursive_directory_iterator(fs::path(NF_CONTENT_DIR) / dir))
            if (e.path().extension() == ".json") walk(ReadJson(e.path()), e.path());
    EXPECT_GT(tags, 100);
}

} // namespace
} // namespace nf::testing
