/*
 * Drives particle systems by hand and checks how many particles live, where they go and how they
 * change with age. Each test takes a stopped system from the fixture, sets its fields, starts it
 * with Play or Emit, then advances it in small fixed steps, with no world frames involved. The
 * limits test also goes through the scene loader, so one cap is checked both for values read from
 * a file and for values set in code.
 */
#include "engine/assets/SceneLoader.h"
#include "engine/core/Limits.h"
#include "engine/render/ParticleSystem.h"
#include "engine/render/Register.h"
#include "engine/scene/SceneObject.h"
#include "engine/scene/World.h"

#include <gtest/gtest.h>

namespace nf {
namespace {

class Particles : public ::testing::Test {
protected:
    ParticleSystem& Make() {
        auto& p = world.CreateObject("Fx").AddComponent<ParticleSystem>();
        p.Stop(true);
        return p;
    }
    // Stepping stops a hair early because a float sum of dt can land just below the target: a
    // hundred steps of 0.01 must not become a hundred and one.
    static void Run(ParticleSystem& p, float seconds, float dt = 0.01f) {
        for (float t = 0; t < seconds - 1e-6f; t += dt)
            p.Simulate(dt);
    }
    World world;
};

TEST_F(Particles, EmitsAtTheRateAndDiesAfterLifetime) {
    auto& p = Make();
    p.emissionRate = 50;
    p.startLifetime = 10;
    p.duration = 100;
    p.Play();
    Run(p, 1.0f);
    EXPECT_NEAR(int(p.Particles().size()), 50, 1);
    p.Stop();
    // Live particles must keep the 10 seconds they were born with. The last ones, emitted near t =
    // 1, are still there at 10.5 and gone at 11.1; if this change reached them, all would be dead
    // by 1.5.
    p.startLifetime = 0.5f;
    Run(p, 9.5f);
    EXPECT_FALSE(p.Particles().empty()); // stopping lets live ones finish
    Run(p, 0.6f);
    EXPECT_TRUE(p.Particles().empty());
    EXPECT_FALSE(p.IsAlive());
}

TEST_F(Particles, BurstOnceWithoutLoopingAndCapAtMax) {
    auto& p = Make();
    p.emissionRate = 0;
    p.burstCount = 30;
    p.looping = false;
    p.duration = 0.2f;
    p.maxParticles = 20;
    p.startLifetime = 5;
    p.Play();
    // Checked before any step: the burst of 30 comes out inside Play and is cut to 20.
    EXPECT_EQ(p.Particles().size(), 20u);
    Run(p, 1.0f);
    EXPECT_FALSE(p.IsPlaying());
    EXPECT_EQ(p.Particles().size(), 20u);
}

TEST_F(Particles, MoveAlongTheConeWithGravityAndFadeOverLife) {
    auto& p = Make();
    p.object().SetEulerAngles({-90, 0, 0}); // forward points up
    p.coneAngle = 0;
    p.startSpeed = 2;
    p.gravity = {0, -1, 0};
    p.startLifetime = 2;
    p.startColor = {1, 0, 0, 1};
    p.endColor = {0, 0, 1, 0};
    p.startSize = 1;
    p.endSize = 3;
    p.Emit(1);
    Run(p, 1.0f);
    ASSERT_EQ(p.Particles().size(), 1u);
    const Particle& q = p.Particles()[0];
    // After one second y is speed * t - g * t * t / 2 = 1.5; the tolerance covers the error of
    // stepping. Age 1 of 2 is halfway, so alpha is 0.5 and size 2.
    EXPECT_NEAR(q.position.y, 2 * 1 - 0.5f, 0.05f);
    EXPECT_NEAR(q.position.x, 0, 1e-4);
    EXPECT_NEAR(p.ColorAt(q).a, 0.5f, 0.01f);
    EXPECT_NEAR(p.SizeAt(q), 2, 0.02f);
}

// A file asking for two billion particles gets one error naming the limit and keeps the
// defaults; code setting the field past the limit is held to it.
TEST_F(Particles, CountsPastTheLimitAreRefusedInFilesAndCappedInCode) {
    RegisterRenderTypes();
    RegisterAssetTypes();
    for (const char* field : {"burstCount", "maxParticles"}) {
        World w;
        const std::string scene =
            std::string(R"({"objects": [{"name": "Fx", "components": [{"type": "ParticleSystem", ")") +
            field + R"(": 2000000000, "playOnAwake": false}]}]})";
        // Loading still succeeds: the refused field costs one logged error, not the scene.
        ASSERT_TRUE(LoadSceneText(w, scene, "fx.json"));
        ASSERT_EQ(w.log().ErrorCount(), 1) << field;
        const std::string& line = w.log().Lines().back().text;
        EXPECT_NE(line.find(std::string("fx.json: Fx: ParticleSystem.") + field), std::string::npos) << line;
        EXPECT_NE(line.find("kMaxParticlesPerSystem"), std::string::npos) << line;
        auto* p = w.FindByPath("Fx")->GetComponent<ParticleSystem>();
        EXPECT_EQ(p->burstCount, 0);
        EXPECT_EQ(p->maxParticles, 200);
    }
    auto& p = Make();
    p.maxParticles = 2000000000;
    p.startLifetime = 5;
    p.Emit(2000000000);
    EXPECT_EQ(int(p.Particles().size()), kMaxParticlesPerSystem);
}

} // namespace
} // namespace nf
