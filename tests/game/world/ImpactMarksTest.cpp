// The shipped bullet impacts as configured: each surface throws its own particles (sparks off
// metal, dust and chips off concrete, splinters off wood, clods off dirt), and the mark stays at
// full strength, fades, and is clear before the impact is removed.

#include "engine/render/MeshRenderer.h"
#include "engine/render/ParticleSystem.h"
#include "engine/render/Texture.h"
#include "game/world/FadeAway.h"
#include "tests/game/GameFixture.h"

#include <string>

namespace nf::testing {
namespace {

struct Impact {
    const char* file;     // under templates/weapons/impacts/
    const char* particle; // a texture one of its particle systems draws
};

class ShippedImpact : public GameFixture, public ::testing::WithParamInterface<Impact> {};

TEST_P(ShippedImpact, ThrowsItsSurfacesParticlesAndItsMarkFadesBeforeItGoes) {
    SceneObject* impact = Spawn(std::string("templates/weapons/impacts/") + GetParam().file + ".json");
    ASSERT_NE(impact, nullptr);
    bool thrown = false;
    for (ParticleSystem* p : impact->GetComponentsInChildren<ParticleSystem>())
        thrown = thrown || p->texture.path.find(GetParam().particle) != std::string::npos;
    EXPECT_TRUE(thrown) << "no " << GetParam().particle << " particles";

    MeshRenderer* mark = impact->FindChild("Decal")->GetComponent<MeshRenderer>();
    ASSERT_NE(mark, nullptr);
    auto alpha = [&] { return mark->SharedMaterial()->color.a; };
    const float dt = 0.1f;
    Frames(int(19 / dt), dt);
    EXPECT_FLOAT_EQ(alpha(), 1) << "fading early";
    Frames(int(5 / dt), dt); // 24 s
    EXPECT_GT(alpha(), 0.2f);
    EXPECT_LT(alpha(), 0.8f);
    Frames(int(4.5f / dt), dt); // 28.5 s
    EXPECT_FLOAT_EQ(alpha(), 0) << "still showing";
    const uint64_t id = impact->id();
    Frames(int(2 / dt), dt); // 30.5 s: removed
    bool gone = true;
    world().ForEachObject([&](const SceneObject& o) { gone = gone && o.id() != id; });
    EXPECT_TRUE(gone);
    EXPECT_EQ(log().ErrorCount(), 0);
}

INSTANTIATE_TEST_SUITE_P(Shipped, ShippedImpact,
                         ::testing::Values(Impact{"concrete", "smoke"}, Impact{"wood", "particle"},
                                           Impact{"metal", "spark"}, Impact{"dirt", "smoke"},
                                           Impact{"generic", "smoke"}),
                         [](const auto& p) { return std::string(p.param.file); });

} // namespace
} // namespace nf::testing
