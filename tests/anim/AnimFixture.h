/*
 * Gives the animation tests a small live world: an object "Rig" with a child "Part" for clips to
 * move, and a component on the rig that counts the events it is sent. Setup registers types and
 * event handlers before it builds the objects. A test then attaches a player, steps whole frames
 * and reads the child's position or the counts.
 */
#pragma once
#include "engine/anim/Animation.h"
#include "engine/anim/Animator.h"
#include "engine/anim/Register.h"
#include "engine/scene/TypeRegistry.h"
#include "engine/scene/World.h"

#include <gtest/gtest.h>

#include <memory>

namespace nf::test {

// Counts the clip events that reach the animated object.
struct EventCounter : Component {
    int hits = 0;
    int enables = 0;
    void Hit() { ++hits; }
    void EnableColliders() { ++enables; }
};

inline void RegisterAnimTestTypes() {
    RegisterAnimTypes();
    TypeRegistry::Get()
        .Add<EventCounter>("EventCounter")
        .Handler<&EventCounter::Hit>("Hit")
        .Handler<&EventCounter::EnableColliders>("EnableColliders");
}

// A parse error marks the test failed but does not stop it, and the caller still gets a non-null
// clip.
inline std::shared_ptr<AnimationClip> ClipFrom(std::string_view json) {
    auto c = std::make_shared<AnimationClip>();
    std::string error;
    EXPECT_TRUE(ParseAnimationClip(json, *c, error)) << error;
    return c;
}

// A clip that holds the child "Part" at local x = value.
inline std::shared_ptr<AnimationClip> HoldX(float x, const char* mode = "loop") {
    // With equal keys the sampled x ignores play time, so a blended x shows only the weights: 0
    // and 10 at weights 0.75 and 0.25 give 2.5.
    const std::string v = std::to_string(x);
    return ClipFrom(std::string(R"({ "length": 1, "wrapMode": ")") + mode +
                    R"(", "tracks": [ { "path": "Part", "property": "localPosition", "keys": [
        { "time": 0, "value": [)" +
                    v + R"(, 0, 0] }, { "time": 1, "value": [)" + v + R"(, 0, 0] } ] } ] })");
}

class AnimWorld : public ::testing::Test {
protected:
    void SetUp() override {
        RegisterAnimTestTypes();
        root = &world.CreateObject("Rig");
        part = &world.CreateObject("Part", root);
        counter = &root->AddComponent<EventCounter>();
    }
    void Run(int frames, float dt) {
        for (int i = 0; i < frames; ++i)
            world.Frame(dt);
    }
    World world;
    SceneObject* root = nullptr;
    SceneObject* part = nullptr;
    EventCounter* counter = nullptr;
};

} // namespace nf::test
