/*
 * Sends named messages through a small object tree and compares what the handlers log with the
 * calls and order expected. The fixture registers the handler types by name, builds the tree and
 * puts a Receiver1 on each of its objects. Handlers append an entry with their object's name to
 * the shared list g_calls, which has to be emptied before each send that is compared. Messages go
 * to one object, up through its parents or down through its children, and some handlers change the
 * tree while such a walk is under way. The last tests follow handlers that wait, and calls put off
 * by Invoke.
 */
#include "engine/scene/TypeRegistry.h"
#include "engine/scene/World.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace nf {
namespace {

// Outlives each test, so SetUp clears it, and tests with several cases clear it again so that a
// comparison sees the calls of one send only.
std::vector<std::string> g_calls;

struct Receiver1 : Component {
    void Damage(int amount) {
        g_calls.push_back(object().name + ":R1.Damage(" + std::to_string(amount) + ")");
    }
    // std::to_string prints a float with six decimals, so the entry also shows which kind of
    // number arrived: 25 reads "25.000000" here and "25" in Damage.
    void Heal(float amount) { g_calls.push_back(object().name + ":R1.Heal(" + std::to_string(amount) + ")"); }
    void Ping() { g_calls.push_back(object().name + ":R1.Ping"); }
    // The two entries on either side of the wait tell a handler that merely started from one that
    // was resumed later.
    Routine Slow() {
        g_calls.push_back(object().name + ":R1.Slow begin");
        co_await Wait(0.1);
        g_calls.push_back(object().name + ":R1.Slow end");
    }
};
struct Receiver2 : Component {
    void Damage(int amount) {
        g_calls.push_back(object().name + ":R2.Damage(" + std::to_string(amount) + ")");
    }
};

struct MessageTest : ::testing::Test {
    void SetUp() override {
        g_calls.clear();
        // Runs again for each test of the fixture. The tests expect one entry per handler, so
        // adding the same names again in one process must not double a handler.
        TypeRegistry::Get()
            .Add<Receiver1>("Receiver1")
            .Handler<&Receiver1::Damage>("Damage")
            .Handler<&Receiver1::Heal>("Heal")
            .Handler<&Receiver1::Ping>("Ping")
            .Handler<&Receiver1::Slow>("Slow");
        TypeRegistry::Get().Add<Receiver2>("Receiver2").Handler<&Receiver2::Damage>("Damage");
        // root > mid > leaf, and root > other
        root = &world.CreateObject("root");
        mid = &world.CreateObject("mid", root);
        leaf = &world.CreateObject("leaf", mid);
        // Created after mid, which makes it the root's second child. The downward expectations,
        // with other last, depend on this order.
        other = &world.CreateObject("other", root);
        for (SceneObject* o : {root, mid, leaf, other})
            o->AddComponent<Receiver1>();
    }
    World world;
    SceneObject *root, *mid, *leaf, *other;
};

// A walk begins with the starting object itself. Downwards goes depth first with parents before
// children: leaf comes before other, where a walk level by level would give other before leaf.
TEST_F(MessageTest, DeliveryModesReachTheRightObjects) {
    struct Case {
        Delivery mode;
        SceneObject* MessageTest::*from;
        std::vector<std::string> expected;
    };
    const Case cases[] = {
        {Delivery::ToObject, &MessageTest::mid, {"mid:R1.Ping"}},
        {Delivery::Upwards, &MessageTest::leaf, {"leaf:R1.Ping", "mid:R1.Ping", "root:R1.Ping"}},
        {Delivery::Downwards,
         &MessageTest::root,
         {"root:R1.Ping", "mid:R1.Ping", "leaf:R1.Ping", "other:R1.Ping"}},
    };
    for (const auto& c : cases) {
        g_calls.clear();
        EXPECT_TRUE(world.Send(*(this->*c.from), "Ping", {}, c.mode));
        EXPECT_EQ(g_calls, c.expected);
    }
}

TEST_F(MessageTest, TwoHandlersOnOneObjectBothRun) {
    // Added after the Receiver1 from SetUp, so its entry is expected second: handlers on one
    // object run in the order their components were added.
    mid->AddComponent<Receiver2>();
    mid->SendMessage("Damage", 5);
    EXPECT_EQ(g_calls, (std::vector<std::string>{"mid:R1.Damage(5)", "mid:R2.Damage(5)"}));
}

TEST_F(MessageTest, ArgumentsConvertBetweenNumberKinds) {
    struct Case {
        const char* message;
        // The type of the literal picks the kind of number sent: 42.5f goes in as a float, 7 as an
        // int.
        MessageArg arg;
        const char* expected;
    };
    // The two ties pin down the rounding. Rounding halves up would turn 42.5 into 43, and cutting
    // off the fraction would turn 43.5 into 43; only half to even gives 42 and 44.
    const Case cases[] = {
        {"Damage", 42.5f, "leaf:R1.Damage(42)"}, // half to even
        {"Damage", 43.5f, "leaf:R1.Damage(44)"},
        {"Damage", 7, "leaf:R1.Damage(7)"},
        {"Heal", 25, "leaf:R1.Heal(25.000000)"}, // whole number unchanged
        {"Heal", 2.5f, "leaf:R1.Heal(2.500000)"},
        {"Ping", 3.0f, "leaf:R1.Ping"}, // no-parameter handler drops it
    };
    for (const auto& c : cases) {
        g_calls.clear();
        leaf->SendMessage(c.message, c.arg);
        // An assert, so that the next line does not read the first entry of an empty list.
        ASSERT_EQ(g_calls.size(), 1u) << c.message;
        EXPECT_EQ(g_calls[0], c.expected);
    }
}

TEST_F(MessageTest, MissingHandlerIsDroppedOrLoggedWhenAReceiverIsRequired) {
    EXPECT_FALSE(leaf->SendMessageUpwards("Nobody"));
    EXPECT_EQ(world.log().ErrorCount(), 0);
    // Required adds an error to the log, but the result is still false. The error holds the
    // message name in quotes and the full path of the object it was sent to.
    EXPECT_FALSE(leaf->BroadcastMessage("Action", {}, Receiver::Required));
    EXPECT_EQ(world.log().ErrorCount(), 1);
    EXPECT_TRUE(world.log().Contains("\"Action\""));
    EXPECT_TRUE(world.log().Contains("root/mid/leaf"));
}

// Only the object's activity decides who hears a message. The component on mid is switched off and
// still logs, while other is inactive and is missing from the list.
TEST_F(MessageTest, InactiveObjectsReceiveNothingSwitchedOffComponentsDo) {
    other->SetActive(false);
    mid->GetComponent<Receiver1>()->SetEnabled(false);
    root->BroadcastMessage("Ping");
    EXPECT_EQ(g_calls, (std::vector<std::string>{"root:R1.Ping", "mid:R1.Ping", "leaf:R1.Ping"}));
}

// Switches an object off when it hears "Ping", in the middle of a walk.
SceneObject* g_switchOff = nullptr;
struct Switcher : Component {
    void Ping() {
        g_calls.push_back(object().name + ":Switch");
        // Null in the cases that have nothing to switch off.
        if (g_switchOff) g_switchOff->SetActive(false);
    }
};

// Activity is judged when the walk reaches an object, not once at the start, and an object under
// an inactive parent counts as inactive too.
TEST_F(MessageTest, WalksFollowActivityEvenWhenAHandlerChangesIt) {
    TypeRegistry::Get().Add<Switcher>("Switcher").Handler<&Switcher::Ping>("Ping");
    struct Case {
        const char* name;
        Delivery mode;
        SceneObject* MessageTest::*from;
        SceneObject* MessageTest::*inactive;    // off before the walk
        // The switch is added after the object's Receiver1, so "Switch" follows the R1 entry of
        // the same object.
        SceneObject* MessageTest::*switcher;    // carries the switch
        SceneObject* MessageTest::*switchedOff; // what the switch turns off
        std::vector<std::string> expected;
    };
    // In the first case mid is off, which silences leaf below it as well, so only root logs. In
    // the second the switch on leaf turns root off; that makes mid inactive too, and nothing
    // follows. In the last the root is off, so the start and its child are both inactive and the
    // list stays empty.
    const Case cases[] = {
        {"UpPastAnInactiveParent",
         Delivery::Upwards,
         &MessageTest::leaf,
         &MessageTest::mid,
         nullptr,
         nullptr,
         {"root:R1.Ping"}},
        {"UpStopsWhenTheRootGoesOff",
         Delivery::Upwards,
         &MessageTest::leaf,
         nullptr,
         &MessageTest::leaf,
         &MessageTest::root,
         {"leaf:R1.Ping", "leaf:Switch"}},
        {"UpGoesOnWhenASideBranchGoesOff",
         Delivery::Upwards,
         &MessageTest::leaf,
         nullptr,
         &MessageTest::mid,
         &MessageTest::other,
         {"leaf:R1.Ping", "mid:R1.Ping", "mid:Switch", "root:R1.Ping"}},
        {"DownSkipsABranchSwitchedOffOnTheWay",
         Delivery::Downwards,
         &MessageTest::root,
         nullptr,
         &MessageTest::root,
         &MessageTest::mid,
         {"root:R1.Ping", "root:Switch", "other:R1.Ping"}},
        {"DownSkipsWhatASiblingSwitchesOff",
         Delivery::Downwards,
         &MessageTest::root,
         nullptr,
         &MessageTest::mid,
         &MessageTest::other,
         {"root:R1.Ping", "mid:R1.Ping", "mid:Switch", "leaf:R1.Ping"}},
        {"DownFromBelowAnInactiveParent",
         Delivery::Downwards,
         &MessageTest::mid,
         &MessageTest::root,
         nullptr,
         nullptr,
         {}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // The cases share one tree, so each begins by undoing what the one before it left: objects
        // switched off and Switcher components.
        for (SceneObject* o : {root, mid, leaf, other}) {
            o->SetActive(true);
            if (auto* sw = o->GetComponent<Switcher>()) world.Destroy(*sw);
        }
        // Destroy takes effect at the end of a frame. Without this frame an old Switcher could
        // still hear the next "Ping".
        world.Frame(1.0f / 60);
        if (c.inactive) (this->*c.inactive)->SetActive(false);
        if (c.switcher) (this->*c.switcher)->AddComponent<Switcher>();
        g_switchOff = c.switchedOff ? this->*c.switchedOff : nullptr;
        g_calls.clear();
        world.Send(*(this->*c.from), "Ping", {}, c.mode);
        EXPECT_EQ(g_calls, c.expected);
    }
    // The pointer outlives this test's world, so it must not stay set for a later Switcher.
    g_switchOff = nullptr;
}

// Takes its own object out of the world at once while a message walks through it.
struct SelfRemover : Component {
    void Ping() {
        // Logged first, because the component goes away with its object; nothing of it is touched
        // after the call below.
        g_calls.push_back(object().name + ":Remove");
        world().DestroyImmediate(object());
    }
};

TEST_F(MessageTest, AnObjectRemovedAtOnceDuringAWalkIsSkippedSafely) {
    TypeRegistry::Get().Add<SelfRemover>("SelfRemover").Handler<&SelfRemover::Ping>("Ping");
    mid->AddComponent<SelfRemover>();
    // Removing mid takes its child leaf along, yet the walk goes on to the next branch, other.
    root->BroadcastMessage("Ping");
    EXPECT_EQ(g_calls,
              (std::vector<std::string>{"root:R1.Ping", "mid:R1.Ping", "mid:Remove", "other:R1.Ping"}));
    EXPECT_EQ(world.Find("leaf"), nullptr);
    g_calls.clear();
    other->AddComponent<SelfRemover>();
    other->SendMessageUpwards("Ping");
    // The start of the upward walk is gone after its own handler, and the walk ends there: root
    // gets nothing.
    EXPECT_EQ(g_calls, (std::vector<std::string>{"other:R1.Ping", "other:Remove"}));
}

// Builds its own chain without the fixture, so it has to clear the list and register the handler
// itself.
TEST(MessageDepthTest, UpwardAndDownwardWalksReachEveryLevelOfADeepChain) {
    g_calls.clear();
    TypeRegistry::Get().Add<Receiver1>("Receiver1").Handler<&Receiver1::Ping>("Ping");
    World world;
    SceneObject* parent = nullptr;
    SceneObject* top = nullptr;
    for (int i = 0; i < 64; ++i) {
        SceneObject& o = world.CreateObject("n" + std::to_string(i), parent);
        o.AddComponent<Receiver1>();
        if (!top) top = &o;
        // Each object becomes the parent of the next, so after the loop parent is the deepest,
        // n63, and top is n0.
        parent = &o;
    }
    parent->SendMessageUpwards("Ping");
    EXPECT_EQ(g_calls.size(), 64u);
    EXPECT_EQ(g_calls.front(), "n63:R1.Ping");
    EXPECT_EQ(g_calls.back(), "n0:R1.Ping");
    g_calls.clear();
    top->BroadcastMessage("Ping");
    EXPECT_EQ(g_calls.size(), 64u);
    EXPECT_EQ(g_calls.front(), "n0:R1.Ping");
}

TEST_F(MessageTest, RoutineHandlerStartsAsARoutine) {
    leaf->SendMessage("Slow");
    EXPECT_EQ(g_calls, (std::vector<std::string>{"leaf:R1.Slow begin"}));
    // Ten frames are about 0.167 s, past the handler's wait of 0.1 s.
    for (int i = 0; i < 10; ++i)
        world.Frame(1.0f / 60);
    EXPECT_EQ(g_calls.back(), "leaf:R1.Slow end");
}

TEST_F(MessageTest, InvokeCallsAHandlerByNameAfterTheDelay) {
    auto* r = leaf->GetComponent<Receiver1>();
    r->Invoke("Ping", 0.5);
    // 25 frames are about 0.417 s, short of the 0.5 s delay; the ten after them bring it to about
    // 0.583 s. The full comparison also shows that the call came once.
    for (int i = 0; i < 25; ++i)
        world.Frame(1.0f / 60);
    EXPECT_TRUE(g_calls.empty()) << "not due yet";
    for (int i = 0; i < 10; ++i)
        world.Frame(1.0f / 60);
    EXPECT_EQ(g_calls, std::vector<std::string>{"leaf:R1.Ping"});
    // A name without a handler ends as one error in the log when the call comes due.
    r->Invoke("Nothing", 0);
    world.Frame(1.0f / 60);
    world.Frame(1.0f / 60);
    EXPECT_EQ(world.log().ErrorCount(), 1);
}

} // namespace
} // namespace nf
