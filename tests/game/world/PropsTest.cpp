// The shipped props as built and as placed: each stands on the ground with a collider of the
// surface it looks like, the street lamp carries its point light, and every mission has its props
// inside its walls.

#include "engine/physics/Collider.h"
#include "engine/render/Light.h"
#include "engine/render/Mesh.h"
#include "engine/render/MeshRenderer.h"
#include "tests/game/GameFixture.h"

#include <string>

namespace nf::testing {
namespace {

// Checks prop templates one at a time and then the props placed in the mission scene. Each Prop
// row drives one run of the parameterised test: its file picks the template to spawn and also
// names the test case, so files must be unique and hold only letters, digits and underscores. The
// plain fixture below takes no rows and covers the lamp's light and the missions' layout.
struct Prop {
    const char* file; // under templates/props/
    const char* tag;  // the surface shots and footsteps find
};

class ShippedProp : public GameFixture, public ::testing::WithParamInterface<Prop> {};

TEST_P(ShippedProp, StandsOnTheGroundWithACollider) {
    SceneObject* p = Spawn(std::string("templates/props/") + GetParam().file + ".json");
    ASSERT_NE(p, nullptr);
    EXPECT_EQ(p->tag, GetParam().tag);
    ASSERT_NE(p->GetComponent<Collider>(), nullptr);
    // Starts far above any mesh so the first renderer replaces it; a prop with no renderers keeps
    // 1e9 and fails the ground check.
    float bottom = 1e9f;
    size_t triangles = 0;
    for (MeshRenderer* r : p->GetComponentsInChildren<MeshRenderer>()) {
        ASSERT_NE(r->GetMesh(), nullptr) << r->object().Path();
        // Three indices make a triangle, summed over all renderers: 300 indices give 100, which
        // still fails the strict check below, and 303 pass.
        triangles += r->GetMesh()->indices.size() / 3;
        // Only the lowest part has to touch the ground, so raised parts do not matter.
        bottom = std::min(bottom, r->bounds().min().y);
    }
    EXPECT_GT(triangles, 100u);
    EXPECT_NEAR(bottom, 0, 0.05f) << "floats or sinks";
    EXPECT_EQ(log().ErrorCount(), 0);
}

INSTANTIATE_TEST_SUITE_P(Shipped, ShippedProp,
                         ::testing::Values(Prop{"drum", "Metal"}, Prop{"fence", "Wood"},
                                           Prop{"street_lamp", "Metal"}, Prop{"sandbags", "Dirt"},
                                           Prop{"car_wreck", "Metal"}, Prop{"broken_wall", "Concrete"}),
                         [](const auto& p) { return std::string(p.param.file); });

class ShippedProps : public GameFixture {};

TEST_F(ShippedProps, TheLampLightsTheGroundUnderItsShade) {
    SceneObject* lamp = Spawn("templates/props/street_lamp.json");
    ASSERT_NE(lamp, nullptr);
    const Light* light = lamp->FindChild("Lamp")->GetComponent<Light>();
    ASSERT_NE(light, nullptr);
    EXPECT_EQ(light->type, LightType::Point);
    const Vec3 at = light->object().Position();
    EXPECT_GT(light->range, at.y) << "reaches the ground";
    const Bounds glass = lamp->FindChild("Glass")->GetComponent<MeshRenderer>()->bounds();
    // Borrowing the glass centre's y leaves only x and z to decide, so the light may hang below
    // the glass.
    EXPECT_TRUE(glass.Contains({at.x, glass.center.y, at.z})) << "the light sits under the glass";
}

TEST_F(ShippedProps, EveryMissionHasPropsInsideItsWalls) {
    ASSERT_TRUE(LoadSceneFile("scenes/missions.json"));
    // Missions are listed by hand; a new one goes unchecked until its root is added here.
    for (const char* m : {"Mission0", "Mission1", "Mission2", "MissionGates", "MissionMinefield",
                          "MissionConvoy", "MissionWaterworks"}) {
        SceneObject* mission = world().FindByPath(m);
        ASSERT_NE(mission, nullptr) << m;
        SceneObject* props = mission->FindChild("Props");
        ASSERT_NE(props, nullptr) << m;
        EXPECT_GE(props->Children().size(), 4u) << m;
        const SceneObject* wallE = mission->FindChild("WallE");
        const SceneObject* wallW = mission->FindChild("WallW");
        ASSERT_TRUE(wallE && wallW) << m;
        for (const SceneObject* p : props->Children()) {
            const float x = p->Position().x;
            // Compares object origins along x only: with WallW at -20, a prop must stand beyond
            // -19.5.
            EXPECT_GT(x, wallW->Position().x + 0.5f) << m << "/" << p->name;
            EXPECT_LT(x, wallE->Position().x - 0.5f) << m << "/" << p->name;
        }
    }
    EXPECT_EQ(log().ErrorCount(), 0);
}

} // namespace
} // namespace nf::testing
