#include "engine/scene/World.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

namespace nf {
namespace {

std::vector<std::string> g_events;

struct Lifecycle : Component {
    // Empty until the test sets it, so a callback that runs inside AddComponent is logged without
    // a name.
    std::string label;
    void Awake() override { g_events.push_back(label + " Awake"); }
    void OnEnable() override { g_events.push_back(label + " OnEnable"); }
    void Start() override { g_events.push_back(label + " Start"); }
    void Update() override { g_events.push_back(label + " Update"); }
    void LateUpdate() override { g_events.push_back(label + " LateUpdate"); }
    void FixedUpdate() override { g_events.push_back(label + " FixedUpdate"); }
    void OnGUI() override { g_events.push_back(label + " OnGUI"); }
    void OnDisable() override { g_events.push_back(label + " OnDisable"); }
    void OnDestroy() override { g_events.push_back(label + " OnDestroy"); }
};

struct Marker : Component {};

struct WorldTest : ::testing::Test {
    void SetUp() override { g_events.clear(); }
    World world;
};

TEST_F(WorldTest, FrameRunsTheStepsInOrder) {
    // The batch holds Awake and OnEnable back, so the label set inside it already shows in their
    // entries.
    world.BeginBatch();
    auto& c = world.CreateObject("a").AddComponent<Lifecycle>();
    c.label = "a";
    world.EndBatch();
    world.Frame(0.02f);
    // Start comes after the physics steps, so the first FixedUpdate is in the next frame.
    EXPECT_EQ(g_events, (std::vector<std::string>{"a Awake", "a OnEnable", "a Start", "a Update",
                                                  "a LateUpdate", "a OnGUI"}));
    g_events.clear();
    world.Frame(0.02f);
    EXPECT_EQ(g_events, (std::vector<std::string>{"a FixedUpdate", "a Update", "a LateUpdate", "a OnGUI"}));
    g_events.clear();
    // The object still gets its whole next frame; OnDisable and OnDestroy follow after OnGUI.
    world.Destroy(c.object());
    world.Frame(0.001f); // no physics step this frame
    EXPECT_EQ(g_events, (std::vector<std::string>{"a Update", "a LateUpdate", "a OnGUI", "a OnDisable",
                                                  "a OnDestroy"}));
}

struct UpdateOnly : Component {
    std::string label;
    void Update() override { g_events.push_back(label + " Update"); }
};
struct LateOnly : Component {
    std::string label;
    void LateUpdate() override { g_events.push_back(label + " LateUpdate"); }
};
struct InheritsUpdate : UpdateOnly {};
class PrivateGui : public Component {
    void OnGUI() override {}
};

static_assert(detail::FrameHooksOf<Marker>() == 0);
static_assert(detail::FrameHooksOf<UpdateOnly>() == kUpdateHook);
static_assert(detail::FrameHooksOf<InheritsUpdate>() == kUpdateHook, "a base's override counts");
static_assert(detail::FrameHooksOf<PrivateGui>() == kGuiHook, "a hook out of reach counts as overridden");
static_assert(detail::FrameHooksOf<Lifecycle>() == kAllFrameHooks);

// Each hook walks only the types that override it, yet in the order the components were made,
// whatever the mix; a switched-off one is passed over.
TEST_F(WorldTest, EachHookReachesItsOverridersInCreationOrder) {
    auto& o = world.CreateObject("o");
    o.AddComponent<Lifecycle>().label = "a";
    o.AddComponent<Marker>();
    world.CreateObject("p").AddComponent<UpdateOnly>().label = "b";
    o.AddComponent<LateOnly>().label = "c";
    world.CreateObject("q").AddComponent<InheritsUpdate>().label = "d";
    o.AddComponent<Lifecycle>().label = "e";
    auto& off = o.AddComponent<UpdateOnly>();
    off.label = "off";
    world.Frame(0.02f);
    off.SetEnabled(false);
    g_events.clear();
    world.Frame(0.02f);
    EXPECT_EQ(g_events, (std::vector<std::string>{"a FixedUpdate", "e FixedUpdate", "a Update", "b Update",
                                                  "d Update", "e Update", "a LateUpdate", "c LateUpdate",
                                                  "e LateUpdate", "a OnGUI", "e OnGUI"}));
}

// What an Update does to the world while the walk runs: a component it adds starts in the next
// frame; objects it destroys at once, itself among them, get no more calls and leave the rest
// of the walk in step; a scene cleared from inside the walk ends it.
struct Meddler : Component {
    std::string label;
    SceneObject* destroyNow = nullptr;
    bool destroySelf = false, spawn = false, clear = false;
    void Update() override {
        g_events.push_back(label + " Update");
        if (spawn) world().CreateObject("spawned").AddComponent<UpdateOnly>().label = "spawned";
        spawn = false;
        if (destroyNow) world().DestroyImmediate(*destroyNow);
        destroyNow = nullptr;
        if (clear) world().Clear();
        if (destroySelf) world().DestroyImmediate(object());
        destroySelf = false;
    }
    void LateUpdate() override { g_events.push_back(label + " LateUpdate"); }
};

TEST_F(WorldTest, ChangesMadeDuringAWalkLeaveTheRestOfItInStep) {
    auto& m = world.CreateObject("m").AddComponent<Meddler>();
    m.label = "m";
    auto& victim = world.CreateObject("victim");
    victim.AddComponent<UpdateOnly>().label = "victim";
    auto& self = world.CreateObject("self").AddComponent<Meddler>();
    self.label = "self";
    world.CreateObject("after").AddComponent<UpdateOnly>().label = "after";
    world.Frame(0.02f);
    m.spawn = true;
    m.destroyNow = &victim;
    self.destroySelf = true;
    g_events.clear();
    world.Frame(0.02f);
    EXPECT_EQ(g_events,
              (std::vector<std::string>{"m Update", "self Update", "after Update", "m LateUpdate"}));
    EXPECT_EQ(world.ObjectCount(), 3u) << "both objects gone by the frame's end";
    g_events.clear();
    world.Frame(0.02f);
    EXPECT_EQ(g_events,
              (std::vector<std::string>{"m Update", "after Update", "spawned Update", "m LateUpdate"}));

    m.clear = true;
    g_events.clear();
    world.Frame(0.02f);
    EXPECT_EQ(g_events, (std::vector<std::string>{"m Update"}));
    EXPECT_EQ(world.ObjectCount(), 0u);
}

TEST_F(WorldTest, PhysicsStepsFollowTheAccumulatorAndStopAtTimeScaleZero) {
    auto& c = world.CreateObject("a").AddComponent<Lifecycle>();
    c.label = "a";
    // Gets Start out of the way, as physics callbacks wait for it. This frame's 0.0167 s is less
    // than one step and stays in the accumulator: with the 60 frames below it makes 1.0167 s,
    // which is 50 whole steps with some time left over.
    world.Frame(1.0f / 60);
    auto fixed = [] { return std::count(g_events.begin(), g_events.end(), "a FixedUpdate"); };
    g_events.clear();
    for (int i = 0; i < 60; ++i)
        world.Frame(1.0f / 60);
    EXPECT_EQ(fixed(), 50); // one second of 0.02 s steps
    g_events.clear();
    world.time().timeScale = 0;
    for (int i = 0; i < 60; ++i)
        world.Frame(1.0f / 60);
    EXPECT_EQ(fixed(), 0);
    EXPECT_EQ(std::count(g_events.begin(), g_events.end(), "a Update"), 60) << "per-frame steps go on";
}

TEST_F(WorldTest, AStallIsClampedToAThirdOfASecond) {
    // Only a third of a second of the five reaches game time, so one long frame cannot set off a
    // long run of physics steps.
    world.Frame(5.0f);
    EXPECT_FLOAT_EQ(float(world.time().time), 1.0f / 3.0f);
}

TEST_F(WorldTest, SearchSeesActiveObjectsAndTypeSearchIncludesSwitchedOffComponents) {
    auto& a = world.CreateObject("zombie");
    a.tag = "Enemy";
    auto& m1 = a.AddComponent<Marker>();
    auto& hidden = world.CreateObject("mission2");
    auto& b = world.CreateObject("zombie", &hidden);
    b.tag = "Enemy";
    b.AddComponent<Marker>();
    // The second zombie is not switched off itself; it drops out of the searches because its
    // parent is inactive.
    hidden.SetActive(false);
    m1.SetEnabled(false);

    EXPECT_EQ(world.Find("zombie"), &a);
    EXPECT_EQ(world.FindObjectsWithTag("Enemy").size(), 1u);
    // m1 is found though it is switched off, since its object is active. The Marker on b is left
    // out because its object is not.
    EXPECT_EQ(world.FindObjectsOfType<Marker>(), std::vector<Marker*>{&m1});
    EXPECT_EQ(world.FindByPath("mission2/zombie"), &b) << "paths reach inactive objects";
}

// A second base, so that the cast to it moves the pointer: the search hands out the pointer as
// the type asked for, not the component's.
struct Tracked {
    virtual ~Tracked() = default;
    int id = 0;
};
struct TrackedMarker : Marker, Tracked {};

// The searches remember what they found between frames; each step here changes the components
// and the next search must see exactly the change, in creation order.
TEST_F(WorldTest, TypeSearchFollowsComponentsAddedDestroyedAndCleared) {
    auto ids = [&] {
        std::vector<int> out;
        for (Tracked* t : world.FindObjectsOfType<Tracked>())
            out.push_back(t->id);
        return out;
    };
    auto add = [&](int id) -> TrackedMarker& {
        auto& m = world.CreateObject("o" + std::to_string(id)).AddComponent<TrackedMarker>();
        m.id = id;
        return m;
    };
    TrackedMarker& one = add(1);
    world.CreateObject("plain").AddComponent<Marker>();
    TrackedMarker& two = add(2);
    EXPECT_EQ(ids(), (std::vector<int>{1, 2}));
    EXPECT_EQ(world.FindObjectsOfType<Marker>().size(), 3u);
    EXPECT_EQ(world.FindObjectOfType<Tracked>(), static_cast<Tracked*>(&one));

    add(3);
    EXPECT_EQ(ids(), (std::vector<int>{1, 2, 3})) << "added after the last search";
    world.Destroy(one.object());
    EXPECT_EQ(ids(), (std::vector<int>{1, 2, 3})) << "there until the frame ends";
    world.Frame(1.0f / 60); // destroys it and drops its components
    EXPECT_EQ(ids(), (std::vector<int>{2, 3}));
    add(4);
    EXPECT_EQ(ids(), (std::vector<int>{2, 3, 4}));
    EXPECT_EQ(world.FindObjectOfType<Tracked>(), static_cast<Tracked*>(&two));

    // One type searched only before a drop: its list is behind and starts over.
    EXPECT_EQ(world.FindObjectsOfType<Lifecycle>().size(), 0u);
    auto& life = world.CreateObject("life").AddComponent<Lifecycle>();
    world.Destroy(two.object());
    world.Frame(1.0f / 60);
    EXPECT_EQ(world.FindObjectsOfType<Lifecycle>(), std::vector<Lifecycle*>{&life});
    EXPECT_EQ(ids(), (std::vector<int>{3, 4}));

    world.Clear();
    EXPECT_TRUE(ids().empty());
    add(5);
    EXPECT_EQ(ids(), std::vector<int>{5});
}

TEST_F(WorldTest, RefsReadEmptyAfterTheFrameOfDestruction) {
    auto& o = world.CreateObject("o");
    auto& m = o.AddComponent<Marker>();
    Ref<SceneObject> ro = MakeRef(&o);
    Ref<Marker> rm = MakeRef(&m);
    world.Destroy(o);
    EXPECT_TRUE(ro) << "valid for the rest of the frame";
    world.Frame(0.01f);
    EXPECT_FALSE(ro);
    // The component was not destroyed by itself; its reference empties along with the object's.
    EXPECT_FALSE(rm);
}

TEST_F(WorldTest, DelayedDestroyWaitsForGameTime) {
    auto& o = world.CreateObject("o");
    Ref<SceneObject> ro = MakeRef(&o);
    world.Destroy(o, 3.0);
    // 170 frames are about 2.83 s, just short of the delay; 20 more make about 3.17 s.
    for (int i = 0; i < 170; ++i)
        world.Frame(1.0f / 60);
    EXPECT_TRUE(ro);
    for (int i = 0; i < 20; ++i)
        world.Frame(1.0f / 60);
    EXPECT_FALSE(ro);
}

TEST_F(WorldTest, DestroyingAParentTakesItsChildren) {
    auto& p = world.CreateObject("p");
    auto& c = world.CreateObject("c", &p);
    auto& l = c.AddComponent<Lifecycle>();
    l.label = "child";
    // Drops the entries from setting up, so what follows comes from the destruction and its frame.
    g_events.clear();
    world.Destroy(p);
    world.Frame(0.01f);
    EXPECT_EQ(world.ObjectCount(), 0u);
    EXPECT_EQ(g_events.back(), "child OnDestroy");
}

TEST_F(WorldTest, StartWaitsUntilTheComponentIsLive) {
    auto& o = world.CreateObject("o");
    o.SetActive(false);
    auto& c = o.AddComponent<Lifecycle>();
    c.label = "c";
    world.Frame(0.01f);
    // On an inactive object even Awake is held back, not just Start.
    EXPECT_TRUE(g_events.empty());
    o.SetActive(true);
    world.Frame(0.01f);
    EXPECT_EQ(g_events[0], "c Awake");
    EXPECT_EQ(std::count(g_events.begin(), g_events.end(), "c Start"), 1);
}

TEST_F(WorldTest, TransformsComposeThroughParents) {
    auto& p = world.CreateObject("p");
    p.SetLocalPosition({10, 0, 0});
    p.SetLocalRotation(Euler(0, 90, 0));
    auto& c = world.CreateObject("c", &p);
    c.SetLocalPosition({0, 0, 1}); // one unit ahead of the parent, which faces +x
    // The parent's turn of 90 degrees about y takes the local (0, 0, 1) to (1, 0, 0); adding the
    // parent's position gives x = 11 and z = 0.
    Vec3 w = c.Position();
    EXPECT_NEAR(w.x, 11, 1e-5);
    EXPECT_NEAR(w.z, 0, 1e-5);
    // With true the world position is kept, so x stays 11 while the object becomes a second root.
    c.SetParent(nullptr, true);
    EXPECT_NEAR(c.Position().x, 11, 1e-5);
    EXPECT_EQ(world.Roots().size(), 2u);
}

// GUI units: the screen a window shows is 720 units high once the window is taller, so the
// HUD keeps its share of the screen; smaller windows are one unit per pixel.
struct ScreenCase {
    int width, height;
    float scale;
    int unitsWide, unitsHigh;
};
class ScreenForWindow : public ::testing::TestWithParam<ScreenCase> {};

TEST_P(ScreenForWindow, GuiScaleAndUnits) {
    const ScreenCase& c = GetParam();
    const Screen s = Screen::ForWindow(c.width, c.height);
    EXPECT_FLOAT_EQ(s.guiScale, c.scale);
    EXPECT_EQ(s.width, c.unitsWide);
    EXPECT_EQ(s.height, c.unitsHigh);
    EXPECT_EQ(s.PixelWidth(), std::max(1, c.width)); // a zero-sized window reads as one pixel
    EXPECT_EQ(s.PixelHeight(), std::max(1, c.height));
}

// Above a height of 720 the scale is height / 720: 1080 gives 1.5, and a width of 1920 becomes
// 1920 / 1.5 = 1280 units. At 1536 the scale is about 2.133 and 2048 pixels become 960 units. A
// height of 600 keeps scale 1, and an empty window counts as 1 by 1.
INSTANTIATE_TEST_SUITE_P(
    Windows, ScreenForWindow,
    ::testing::Values(ScreenCase{1280, 720, 1, 1280, 720}, ScreenCase{800, 600, 1, 800, 600},
                      ScreenCase{1920, 1080, 1.5f, 1280, 720}, ScreenCase{2400, 1080, 1.5f, 1600, 720},
                      ScreenCase{2048, 1536, 1536.0f / 720, 960, 720}, ScreenCase{0, 0, 1, 1, 1}));

TEST(Screen, DensityFallsBackToADesktopsAndFollowsTheScale) {
    Screen s = Screen::ForWindow(2400, 1080);
    // Without a density 96 pixels per inch are assumed: 96 / 25.4 is about 3.78 pixels per mm, and
    // divided by the scale of 1.5 about 2.52 units.
    EXPECT_NEAR(s.UnitsPerMm(), 96 / 25.4f / 1.5f, 1e-5f); // no density reported
    s.pixelsPerMm = 400 / 25.4f;
    EXPECT_NEAR(s.UnitsPerMm(), 400 / 25.4f / 1.5f, 1e-5f);
    // The factor multiplies the scale from the height, 1.5 * 2 = 3; a negative factor leaves the
    // plain 1.5.
    EXPECT_FLOAT_EQ(Screen::GuiScaleFor(1080, 2), 3); // an option's factor
    EXPECT_FLOAT_EQ(Screen::GuiScaleFor(1080, -1), 1.5f);
}

} // namespace
} // namespace nf

namespace nf {
namespace {

struct Counted : Component {
    // Static, so it can still be read after the components are gone; the test sets it to zero
    // before use.
    static inline int destroyed = 0;
    void OnDestroy() override { ++destroyed; }
};

// A scene swap of many root objects: every old one ends once, every kept one stays, and the
// roots list holds exactly the kept ones. (Its cost is in bench/scene.)
TEST_F(WorldTest, ReplacingALargeSceneEndsEveryOldObjectOnceAndKeepsTheNew) {
    constexpr int kOld = 100000, kNew = 1000;
    Counted::destroyed = 0;
    world.BeginBatch();
    for (int i = 0; i < kOld; ++i)
        world.CreateObject("old").AddComponent<Counted>();
    std::vector<SceneObject*> keep;
    for (int i = 0; i < kNew; ++i)
        keep.push_back(&world.CreateObject("new" + std::to_string(i)));
    world.EndBatch();
    world.ReplaceScene(keep);
    // Checked without running a frame: the old objects have to be ended by the time ReplaceScene
    // returns. A higher count would mean that some ended twice.
    EXPECT_EQ(Counted::destroyed, kOld);
    EXPECT_EQ(world.Roots(), keep);
    int objects = 0;
    // Walks the objects themselves, so an old one that had only left the roots list would still be
    // counted.
    world.ForEachObject([&](const SceneObject&) { ++objects; });
    EXPECT_EQ(objects, kNew);
}

TEST_F(WorldTest, ManyObjectsDestroyedInOneFrameLeaveTheRestInOrder) {
    std::vector<SceneObject*> all;
    for (int i = 0; i < 20000; ++i)
        all.push_back(&world.CreateObject(std::to_string(i)));
    // Removes the even positions, half of them at once and half after 0.001 s. Both kinds fall due
    // within the single frame below.
    for (int i = 0; i < 20000; i += 2)
        world.Destroy(*all[size_t(i)], i % 4 == 0 ? 0.0 : 0.001);
    world.Frame(1.0f / 60);
    ASSERT_EQ(world.Roots().size(), 10000u);
    // The odd positions remain in their old order, so Roots()[3] has to be all[7]. The assert
    // above keeps the index into all within its 20000 entries.
    for (size_t i = 0; i < world.Roots().size(); ++i)
        EXPECT_EQ(world.Roots()[i], all[2 * i + 1]);
}

} // namespace
} // namespace nf
