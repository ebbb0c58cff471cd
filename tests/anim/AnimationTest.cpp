/*
 * Plays clips through the Animation component in a live world and checks the pose it leaves on the
 * child object. Clips that hold a constant x show the blend weights, while a ramp whose x equals
 * its time shows the play position. Each test adds clips by name, starts one, runs frames of a
 * fixed length and then reads the state, the pose or the log.
 */
#include "tests/anim/AnimFixture.h"

namespace nf::test {
namespace {

const char* kRampX =
    R"({ "length": 2, "wrapMode": "once", "tracks": [ { "path": "Part", "property": "localPosition",
  "keys": [ { "time": 0, "value": [0, 0, 0] }, { "time": 2, "value": [2, 0, 0] } ] } ] })";

class ClipPlayer : public AnimWorld {
protected:
    void SetUp() override {
        AnimWorld::SetUp();
        anim = &root->AddComponent<Animation>();
        // Nothing may start by itself, since the tests count play time from their own Play call.
        anim->playAutomatically = false;
    }
    Animation* anim = nullptr;
};

TEST_F(ClipPlayer, CrossFadeBlendsWeightsOverTheFade) {
    anim->AddClip(HoldX(0), "A");
    anim->AddClip(HoldX(10), "B");
    ASSERT_TRUE(anim->Play("A"));
    Run(1, 0.1f);
    anim->CrossFade("B", 0.4f);
    const float expectedB[] = {0.25f, 0.5f, 0.75f, 1.0f};
    // Each 0.1 s frame adds 0.1 / 0.4 = 0.25 to B's weight. An x of exactly 10 * weight also shows
    // that A, held at 0, has the rest.
    for (float wb : expectedB) {
        Run(1, 0.1f);
        EXPECT_NEAR(anim->State("B")->weight, wb, 1e-4f);
        EXPECT_NEAR(part->LocalPosition().x, 10 * wb, 1e-3f) << "blended pose";
    }
    EXPECT_FALSE(anim->IsPlaying("A")) << "faded out and stopped";
    EXPECT_TRUE(anim->IsPlaying("B"));
    // The default fade is 0.3 s.
    anim->CrossFade("A");
    // Half of the 0.3 s has passed, so A is back at half weight.
    Run(1, 0.15f);
    EXPECT_NEAR(anim->State("A")->weight, 0.5f, 1e-4f);
}

TEST_F(ClipPlayer, PlayStopsOthersUnlessAskedNotTo) {
    anim->AddClip(HoldX(1), "A");
    anim->AddClip(HoldX(3), "B");
    anim->Play("A");
    anim->Play("B", false);
    Run(1, 0.1f);
    EXPECT_TRUE(anim->IsPlaying("A"));
    EXPECT_TRUE(anim->IsPlaying("B"));
    EXPECT_NEAR(part->LocalPosition().x, 2.0f, 1e-3f); // two full weights average
    anim->Play("A");
    EXPECT_FALSE(anim->IsPlaying("B"));
    anim->Stop();
    EXPECT_FALSE(anim->isPlaying());
    EXPECT_FALSE(anim->Play("Missing"));
    EXPECT_TRUE(world.log().Contains("Animation on \"Rig\": no clip \"Missing\""));
}

TEST_F(ClipPlayer, RewindSpeedAndTheEndOfAOnceClip) {
    anim->AddClip(ClipFrom(kRampX), "Ramp");
    anim->Play("Ramp");
    Run(10, 0.1f);
    EXPECT_NEAR(part->LocalPosition().x, 1.0f, 1e-3f);
    anim->Rewind("Ramp");
    Run(1, 0.1f);
    EXPECT_NEAR(part->LocalPosition().x, 0.1f, 1e-3f) << "starts over";
    anim->State("Ramp")->speed = 2;
    // From 0.1, two frames at double speed add 2 * 0.1 * 2 = 0.4.
    Run(2, 0.1f);
    EXPECT_NEAR(part->LocalPosition().x, 0.5f, 1e-3f);
    Run(20, 0.1f);
    EXPECT_FALSE(anim->IsPlaying("Ramp")) << "a once clip stops at its end";
    EXPECT_NEAR(part->LocalPosition().x, 2.0f, 1e-3f) << "and leaves the last pose";
    // Stopping resets the time to 0 but does not sample there, or x would have gone back to 0.
    EXPECT_EQ(anim->State("Ramp")->time, 0.0f);
}

TEST_F(ClipPlayer, EventFiresOncePerPassAtAnyFrameTime) {
    for (float dt : {1.0f / 60, 0.1f, 0.25f, 0.3f}) {
        anim->AddClip(ClipFrom(R"({ "length": 1, "wrapMode": "loop", "tracks": [],
            "events": [ { "time": 0.5, "function": "Hit" } ] })"),
                      "Loop");
        // The counter lives through the whole test, so hits from the previous frame time must be
        // cleared.
        counter->hits = 0;
        anim->Stop();
        anim->Play("Loop");
        // Each run lasts about 3.0 to 3.2 s, past the passes at 0.5, 1.5 and 2.5 but short of 3.5.
        const int frames = int(3.2f / dt);
        Run(frames, dt);
        EXPECT_EQ(counter->hits, 3) << "dt " << dt;
    }
}

TEST_F(ClipPlayer, MissingChildAndMissingHandlerAreReportedOnce) {
    anim->AddClip(ClipFrom(R"({ "name": "Bad", "length": 1, "wrapMode": "loop", "tracks": [ { "path": "Nope",
        "property": "localScale", "keys": [ { "time": 0, "value": [1, 1, 1] } ] } ],
        "events": [ { "time": 0.5, "function": "NoSuchHandler" } ] })"),
                  "Bad");
    anim->Play("Bad");
    // Thirty frames cover 1.5 s, enough to pass the event and to repeat the missing-object report
    // if it were logged per frame.
    Run(30, 0.05f);
    EXPECT_EQ(world.log().Count("Animation on \"Rig\": clip \"Bad\" has no object \"Nope\""), 1);
    EXPECT_TRUE(world.log().Contains("NoSuchHandler"));
}

TEST_F(ClipPlayer, SampledAfterUpdateAndBeforeLateUpdate) {
    struct Probe : Component {
        SceneObject* part = nullptr;
        float inUpdate = -1, inLate = -1;
        void Update() override { inUpdate = part->LocalPosition().x; }
        void LateUpdate() override { inLate = part->LocalPosition().x; }
    };
    auto& probe = root->AddComponent<Probe>();
    probe.part = part;
    anim->AddClip(ClipFrom(kRampX), "Ramp");
    anim->Play("Ramp");
    Run(3, 0.1f);
    // Update in the third frame still sees the second frame's pose, 0.2. The clip is sampled after
    // it, so LateUpdate sees 0.3.
    EXPECT_NEAR(probe.inUpdate, 0.2f, 1e-3f);
    EXPECT_NEAR(probe.inLate, 0.3f, 1e-3f);
}

} // namespace
} // namespace nf::test
