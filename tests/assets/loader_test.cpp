/*
 * Feeds scene and template JSON to the scene loader and checks the live objects, field values,
 * references and log lines that come out. Tests write template files into a temporary content
 * folder, load scene text into a World, then look up the results by object path. Component types
 * have to be registered before a scene can name them, so the fixture does that before anything
 * loads. The error tests count log errors as well as checking what survived, so a bad entry may be
 * neither silent nor reported twice.
 */
#include "engine/assets/SceneLoader.h"
#include "engine/assets/SceneSettings.h"
#include "engine/scene/AssetCache.h"
#include "engine/scene/TypeRegistry.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

namespace nf {
namespace {

namespace fs = std::filesystem;

enum class Kind { Semi, Auto };

// Carries a field of each kind the tests load: numbers, text, vector, color, enum, layer mask,
// single references, lists and an asset. The JSON names come from RegisterTestTypes, so a new
// member stays unknown to the loader until it is added there too.
struct Pickup : Component {
    int amount = 1;
    float weight = 0.5f;
    std::string label = "x";
    Vec3 offset{0};
    Color tint{1, 1, 1, 1};
    Kind kind = Kind::Semi;
    LayerMask mask;
    Ref<SceneObject> target;
    Ref<Pickup> partner;
    std::vector<int> counts;
    std::vector<Ref<SceneObject>> targets;
    Asset<Template> effect;
    // Copied from amount in Awake and not registered, so a scene cannot set it. If it is still -1,
    // Awake has not run; if it is 1, Awake ran before the file's amount was applied.
    int awakeSawAmount = -1;
    int picked = 0; // working state
    void Awake() override { awakeSawAmount = amount; }
};

// SetUp calls this for every test, so a process running several tests registers the same names
// again and again. Registration has to tolerate that.
void RegisterTestTypes() {
    RegisterAssetTypes();
    RegisterEnum<Kind>("Kind", {{"Semi", 0}, {"Auto", 1}});
    // The strings are both the JSON keys and the names that error lines quote. picked goes in
    // through State instead of Field, which keeps it visible to dumps and hashes but refused in
    // scene files.
    TypeRegistry::Get()
        .Add<Pickup>("Pickup")
        .Field("amount", &Pickup::amount)
        .Field("weight", &Pickup::weight)
        .Field("label", &Pickup::label)
        .Field("offset", &Pickup::offset)
        .Field("tint", &Pickup::tint)
        .Field("kind", &Pickup::kind)
        .Field("mask", &Pickup::mask)
        .Field("target", &Pickup::target)
        .Field("partner", &Pickup::partner)
        .Field("counts", &Pickup::counts)
        .Field("targets", &Pickup::targets)
        .Field("effect", &Pickup::effect)
        .State("picked", &Pickup::picked);
}

struct LoaderTest : ::testing::Test {
    fs::path dir;
    World world;
    void SetUp() override {
        RegisterTestTypes();
        // The process id keeps parallel runs apart and the test name keeps tests apart. A
        // parameterized test has a slash in its name, which makes dir a nested path;
        // create_directories below makes the missing parents.
        dir = fs::temp_directory_path() / ("nf_loader_" + std::to_string(::getpid()) + "_" +
                                           ::testing::UnitTest::GetInstance()->current_test_info()->name());
        // Clears leftovers from an earlier run that ended before TearDown and happened to have the
        // same process id.
        fs::remove_all(dir);
        fs::create_directories(dir / "templates");
        // Relative asset paths such as templates/crate.json are looked up under this folder, so it
        // must be set before a test loads anything.
        SetContentRoot(dir);
    }
    void TearDown() override { fs::remove_all(dir); }
    // The stream is a temporary, so the file is flushed and closed by the end of the statement and
    // can be loaded on the next line. The parent folder must exist already; SetUp makes only dir
    // and templates.
    void Write(const std::string& rel, const std::string& text) { std::ofstream(dir / rel) << text; }
    // Gives null both when the path finds no object and when the object has no Pickup, so one null
    // check covers the two cases.
    Pickup* P(const char* path) {
        SceneObject* o = world.FindByPath(path);
        return o ? o->GetComponent<Pickup>() : nullptr;
    }
};

TEST_F(LoaderTest, ObjectsComponentsFieldsAndReferencesLoad) {
    // A refers to B/C, which comes later in the text, so references can only be resolved once all
    // the objects exist. The layer name Pickups is likewise defined by the scene itself, as index
    // 9.
    ASSERT_TRUE(LoadSceneText(world, R"({
      "settings": {"gravity": [0, -9.8, 0], "sky": "blue"},
      "layers": {"9": "Pickups"},
      "objects": [
        {"name": "A", "tag": "Ammo", "layer": "Pickups", "position": [1, 2, 3], "rotation": [0, 90, 0],
         "components": [{"type": "Pickup", "amount": 3, "weight": 2.5, "label": "box", "offset": [1, 0, 0],
                         "tint": "#FF000080", "kind": "Auto", "mask": ["Default", "Pickups"],
                         "target": {"ref": "B/C"}, "partner": {"ref": "B/C", "component": "Pickup"},
                         "counts": [1, 2, 3]}]},
        {"name": "B", "active": false, "children": [{"name": "C", "components": [{"type": "Pickup"}]}]}
      ]})",
                              "scene.json"));
    // The streamed text is evaluated only when the check fails, so Lines()[0] is not touched on an
    // empty log.
    EXPECT_EQ(world.log().ErrorCount(), 0) << world.log().Lines()[0].text;
    Pickup* a = P("A");
    ASSERT_NE(a, nullptr);
    EXPECT_EQ(a->amount, 3);
    EXPECT_EQ(a->awakeSawAmount, 3) << "Awake runs after the fields are set";
    EXPECT_FLOAT_EQ(a->weight, 2.5f);
    EXPECT_EQ(a->label, "box");
    // The last two hex digits are alpha: 0x80 is 128, and 128 / 255 is about 0.502.
    EXPECT_NEAR(a->tint.a, 128 / 255.0f, 1e-6);
    EXPECT_EQ(a->kind, Kind::Auto);
    // Default is layer 0 and Pickups is layer 9, so the mask is 1 + 512 = 513.
    EXPECT_EQ(a->mask.bits, (1u << 0) | (1u << 9));
    EXPECT_EQ(a->target.get(), world.FindByPath("B/C"));
    EXPECT_EQ(a->partner.get(), P("B/C"));
    EXPECT_EQ(a->counts, (std::vector<int>{1, 2, 3}));
    EXPECT_EQ(a->object().layer, 9);
    // File rotations are in degrees: a 90 degree turn about Y points forward along +X.
    EXPECT_NEAR(a->object().Forward().x, 1, 1e-5);
    EXPECT_FALSE(world.FindByPath("B")->activeSelf());
    auto* settings = world.service<SceneSettings>();
    ASSERT_NE(settings, nullptr);
    EXPECT_FLOAT_EQ(settings->Vector3("gravity", {}).y, -9.8f);
    EXPECT_EQ(settings->Text("sky", ""), "blue");
}

// Each bad entry gives one error line naming the file, the object path and the field;
// the rest of the scene still loads.
struct BadCase {
    // Used as the suffix of the generated test name, so it must be unique and hold only letters,
    // digits and underscores.
    const char* name;
    // One complete JSON object without a trailing comma, because the test pastes it into the
    // objects array ahead of another entry.
    const char* objectJson;
    const char* mustMention;
};
// LoaderTest already derives from ::testing::Test, so only the parameter interface is added;
// TestWithParam would bring in a second Test base.
class LoaderErrorTest : public LoaderTest, public ::testing::WithParamInterface<BadCase> {};

TEST_P(LoaderErrorTest, OneClearErrorAndTheRestLoads) {
    const BadCase& c = GetParam();
    // The bad object is placed first, so finding Good afterwards shows that the loader carried on
    // past the error.
    std::string scene = std::string(R"({"objects": [)") + c.objectJson +
                        R"(, {"name": "Good", "components": [{"type": "Pickup", "amount": 7}]}]})";
    LoadSceneText(world, scene, "bad.json");
    // Stops the test on a mismatch, since back() below needs a log with at least one line.
    ASSERT_EQ(world.log().ErrorCount(), 1) << c.name;
    const std::string& line = world.log().Lines().back().text;
    // rfind with position 0 can match only at the start of the line, so this is a prefix test.
    EXPECT_EQ(line.rfind("bad.json: ", 0), 0u) << line;
    EXPECT_NE(line.find(c.mustMention), std::string::npos) << line;
    ASSERT_NE(P("Good"), nullptr);
    EXPECT_EQ(P("Good")->amount, 7);
}

// Some cases sit close to valid input. 2.5 must be refused for an int, not cut to 2, and 1e300 is
// a valid double but far above the float limit of about 3.4e38. Where only part of a message is
// given, the rest of its wording is free to change.
INSTANTIATE_TEST_SUITE_P(
    All, LoaderErrorTest,
    ::testing::Values(
        BadCase{"unknown_type", R"({"name": "X", "components": [{"type": "Nope"}]})",
                "X: unknown component type \"Nope\""},
        BadCase{"unknown_field", R"({"name": "X", "components": [{"type": "Pickup", "amoutn": 1}]})",
                "X: Pickup: unknown field \"amoutn\""},
        BadCase{"wrong_type", R"({"name": "X", "components": [{"type": "Pickup", "amount": "three"}]})",
                "X: Pickup.amount: expected a whole number"},
        BadCase{"fraction_for_int", R"({"name": "X", "components": [{"type": "Pickup", "amount": 2.5}]})",
                "Pickup.amount"},
        BadCase{"vector_length", R"({"name": "X", "components": [{"type": "Pickup", "offset": [1, 2]}]})",
                "Pickup.offset"},
        BadCase{"huge_number", R"({"name": "X", "components": [{"type": "Pickup", "weight": 1e300}]})",
                "Pickup.weight"},
        BadCase{"no_name", R"({"components": []})", "an object has no name"},
        BadCase{"bad_ref",
                R"({"name": "X", "components": [{"type": "Pickup", "target": {"ref": "Nowhere"}}]})",
                "X: Pickup.target: reference \"Nowhere\" does not resolve"},
        BadCase{"bad_enum", R"({"name": "X", "components": [{"type": "Pickup", "kind": "Burst"}]})",
                "Pickup.kind: expected one of Semi, Auto"},
        BadCase{"bad_layer", R"({"name": "X", "components": [{"type": "Pickup", "mask": ["Nope"]}]})",
                "Pickup.mask: unknown layer"},
        BadCase{"missing_asset",
                R"({"name": "X", "components": [{"type": "Pickup", "effect": "templates/none.json"}]})",
                "Pickup.effect: \"templates/none.json\": missing file"},
        BadCase{"escaping_asset",
                R"({"name": "X", "components": [{"type": "Pickup", "effect": "../../etc/passwd"}]})",
                "leaves the content folder"},
        BadCase{"unknown_key", R"({"name": "X", "colour": 1})", "X: unknown key \"colour\""},
        BadCase{"missing_template", R"({"template": "templates/gone.json", "name": "X"})",
                "X: template: \"templates/gone.json\""}),
    [](const ::testing::TestParamInfo<BadCase>& p) { return std::string(p.param.name); });

TEST_F(LoaderTest, WholeFileFaultsAreOneErrorAndNoCrash) {
    // The brackets balance, so this is well-formed JSON. What it tries is depth: a parser that
    // recurses once per level could run out of stack.
    const std::string deep = std::string(100000, '[') + std::string(100000, ']');
    // The last two parse correctly but have the wrong shape: an array at the top, and a number
    // where the object list belongs.
    const std::string cases[] = {"", "{", "{\"objects\": [}", "not json", deep, "[1, 2]", "{\"objects\": 3}"};
    for (const auto& text : cases) {
        // A new World for each text keeps the error count at one per case instead of adding up.
        World w;
        LoadSceneText(w, text, "broken.json");
        EXPECT_EQ(w.log().ErrorCount(), 1) << text.substr(0, 20);
        EXPECT_EQ(w.ObjectCount(), 0u);
    }
}

TEST_F(LoaderTest, TemplatesInstantiateWithOverridesAndLocalReferences) {
    Write("templates/crate.json", R"({"name": "Crate", "tag": "Wood",
        "components": [{"type": "Pickup", "amount": 2, "target": {"ref": "Lid"}}],
        "children": [{"name": "Lid", "components": [{"type": "Pickup", "amount": 9}]}]})");
    // The first instance overrides the name, the amount (2 becomes 4) and, by matching the child's
    // name, the amount on Lid (9 becomes 10). The second overrides nothing and so takes the name
    // Crate from the template.
    ASSERT_TRUE(LoadSceneText(world, R"({"objects": [
        {"template": "templates/crate.json", "name": "Crate1", "position": [5, 0, 0],
         "components": [{"type": "Pickup", "amount": 4}],
         "children": [{"name": "Lid", "components": [{"type": "Pickup", "amount": 10}]}]},
        {"template": "templates/crate.json"}]})",
                              "scene.json"));
    EXPECT_EQ(world.log().ErrorCount(), 0);
    Pickup* c1 = P("Crate1");
    ASSERT_NE(c1, nullptr);
    EXPECT_EQ(c1->amount, 4);
    EXPECT_EQ(c1->object().tag, "Wood");
    // Both instances own a child called Lid, so the template's reference must resolve inside its
    // own instance and not to the first Lid in the scene.
    EXPECT_EQ(c1->target.get(), world.FindByPath("Crate1/Lid"));
    EXPECT_EQ(P("Crate1/Lid")->amount, 10);
    EXPECT_EQ(P("Crate")->amount, 2);
    EXPECT_EQ(P("Crate")->target.get(), world.FindByPath("Crate/Lid"));

    std::string err;
    auto tmpl = LoadAsset<Template>("templates/crate.json", err);
    ASSERT_TRUE(tmpl);
    SceneObject* made = Instantiate(world, *tmpl, {1, 2, 3}, Euler(0, 180, 0));
    ASSERT_NE(made, nullptr);
    EXPECT_NEAR(made->Position().y, 2, 1e-6);
    // Instantiating from code keeps the same order as a scene load: the template's amount of 2 is
    // in place before Awake.
    EXPECT_EQ(made->GetComponent<Pickup>()->awakeSawAmount, 2);
    EXPECT_EQ(made->GetComponent<Pickup>()->target.get(), made->Child("Lid"));
}

// An instance that sets a list of references its template already set gets its own list, of
// any length, and nothing of the template's list is written afterwards.
TEST_F(LoaderTest, AnInstanceReplacesItsTemplatesListOfReferences) {
    Write("templates/rack.json", R"({"name": "Rack",
        "components": [{"type": "Pickup", "targets": [{"ref": "A"}]}],
        "children": [{"name": "A"}, {"name": "B"}]})");
    // References in an override are written as scene paths, hence Longer/B, while the template
    // itself says just A. Far appears twice because duplicates must be kept.
    ASSERT_TRUE(LoadSceneText(world, R"({"objects": [
        {"name": "Far"},
        {"template": "templates/rack.json", "name": "Longer",
         "components": [{"type": "Pickup", "targets": [{"ref": "Far"}, {"ref": "Longer/B"}, {"ref": "Far"}]}]},
        {"template": "templates/rack.json", "name": "Empty", "components": [{"type": "Pickup", "targets": []}]}]})",
                              "scene.json"));
    EXPECT_EQ(world.log().ErrorCount(), 0);
    const auto& t = P("Longer")->targets;
    ASSERT_EQ(t.size(), 3u);
    // A template reference to A that was still waiting to be resolved would overwrite this slot.
    EXPECT_EQ(t[0].get(), world.FindByPath("Far"));
    EXPECT_EQ(t[1].get(), world.FindByPath("Longer/B"));
    EXPECT_EQ(t[2].get(), world.FindByPath("Far"));
    // An explicit empty list replaces the template's one entry; it does not count as unset.
    EXPECT_TRUE(P("Empty")->targets.empty());
}

TEST_F(LoaderTest, TemplateCyclesAreRefused) {
    Write("templates/self.json",
          R"({"name": "S", "children": [{"template": "templates/self.json", "name": "Again"}]})");
    Write("templates/a.json",
          R"({"name": "A", "children": [{"template": "templates/b.json", "name": "B"}]})");
    Write("templates/b.json",
          R"({"name": "B", "children": [{"template": "templates/a.json", "name": "A"}]})");
    // Covers a template that includes itself directly and a pair that include each other. Each
    // cycle costs one error, so two in total.
    LoadSceneText(world,
                  R"({"objects": [{"template": "templates/self.json"}, {"template": "templates/a.json"}]})",
                  "scene.json");
    EXPECT_EQ(world.log().ErrorCount(), 2);
    EXPECT_TRUE(world.log().Contains("includes itself"));
    EXPECT_NE(world.FindByPath("S"), nullptr);
    // Only the step that closes the cycle is dropped. a.json brings in B from b.json, and the
    // return to a.json is refused, leaving A/B in the world.
    EXPECT_NE(world.FindByPath("A/B"), nullptr);
}

struct Ticker : Component {
    int ticks = 0;
    // The loop has no exit, so this routine ends only when something outside stops it. The async
    // test uses that to see whether the old scene was really torn down.
    Routine Tick() {
        for (;;) {
            ++ticks;
            co_await NextFrame();
        }
    }
    void Start() override { StartRoutine(Tick()); }
};

TEST_F(LoaderTest, AsyncLoadReportsProgressAndReplacesTheOldScene) {
    TypeRegistry::Get().Add<Ticker>("Ticker");
    auto& old = world.CreateObject("Old").AddComponent<Ticker>();
    // A Ref turns false once its component is destroyed, where a raw pointer would dangle after
    // the scene swap.
    Ref<Ticker> oldRef = MakeRef(&old);
    // Lets Start launch the routine before loading begins.
    world.Frame(0.016f);
    Write("next.json", R"({"objects": [{"name": "New", "components": [{"type": "Pickup", "amount": 5}]}]})");
    auto job = BeginSceneLoad(world, "next.json");
    std::vector<float> progress;
    // Step returns true while work remains. The old scene is still alive on each pass and gone
    // after the loop, so the swap belongs to the call that returns false.
    while (job->Step()) {
        progress.push_back(job->Progress());
        EXPECT_TRUE(oldRef) << "the old scene runs while the new one loads";
        EXPECT_EQ(world.Find("New"), nullptr) << "nothing of the new scene is live yet";
        world.Frame(0.016f);
    }
    EXPECT_TRUE(job->Done());
    // Needs at least one Step that returned true, or progress is empty. Loading tops out at 0.9,
    // and 1.0 is reported only after the swap.
    EXPECT_FLOAT_EQ(progress.back(), 0.9f);
    EXPECT_FLOAT_EQ(job->Progress(), 1.0f);
    EXPECT_FALSE(oldRef);
    EXPECT_EQ(world.routines().Count(), 0u);
    ASSERT_NE(P("New"), nullptr);
    EXPECT_EQ(P("New")->awakeSawAmount, 5);
}

TEST_F(LoaderTest, DumpAndHashSeeTheState) {
    LoadSceneText(world, R"({"objects": [{"name": "A", "position": [1, 2, 3],
        "components": [{"type": "Pickup", "amount": 3, "kind": "Auto"}]}]})",
                  "scene.json");
    // The address is object path, colon, component type, dot, field, and the answer is JSON text,
    // which is why the enum comes back in quotes.
    EXPECT_EQ(FieldToJson(world, "A:Pickup.amount"), "3");
    EXPECT_EQ(FieldToJson(world, "A:Pickup.kind"), "\"Auto\"");
    EXPECT_EQ(FieldToJson(world, "A:Transform.position"), "[1.0,2.0,3.0]");
    // An unknown object yields null and logs one error, counted on the next line.
    EXPECT_EQ(FieldToJson(world, "Nobody:Pickup.amount"), "null");
    EXPECT_EQ(world.log().ErrorCount(), 1);
    uint64_t h1 = StateHash(world);
    P("A")->amount = 4;
    EXPECT_NE(StateHash(world), h1);
    P("A")->amount = 3;
    // Putting the old value back restores the old hash, so it depends on current values and not on
    // how often they changed.
    EXPECT_EQ(StateHash(world), h1);
    // Working state is dumped and hashed like any field.
    P("A")->picked = 2;
    EXPECT_EQ(FieldToJson(world, "A:Pickup.picked"), "2");
    EXPECT_NE(StateHash(world), h1);
}

TEST_F(LoaderTest, WorkingStateIsRefusedInFilesAndTheRestOfTheComponentLoads) {
    // picked is written ahead of amount, so amount reaching 3 shows that the refused key does not
    // end the component.
    LoadSceneText(world, R"({"objects": [{"name": "A",
        "components": [{"type": "Pickup", "picked": 5, "amount": 3}]}]})",
                  "scene.json");
    ASSERT_NE(P("A"), nullptr);
    EXPECT_EQ(P("A")->picked, 0);
    EXPECT_EQ(P("A")->amount, 3);
    ASSERT_EQ(world.log().ErrorCount(), 1);
    const std::string line = world.log().Lines().back().text;
    EXPECT_NE(line.find("scene.json"), std::string::npos) << line;
    EXPECT_NE(line.find("Pickup.picked"), std::string::npos) << line;
    EXPECT_NE(line.find("working state"), std::string::npos) << line;
}

} // namespace
} // namespace nf
