/*
 * Checks what the physics world answers to ray casts, sphere casts and overlaps, and the bounds,
 * plane and layer helpers that go with them. Scenes are laid out so that the expected distances
 * can be worked out by hand from positions and sizes. Many queries run without a step first, so
 * they must see freshly created or changed colliders by themselves.
 */
#include "PhysicsFixture.h"

#include "engine/physics/Bounds.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/CapsuleCollider.h"
#include "engine/physics/MeshCollider.h"
#include "engine/physics/SphereCollider.h"

#include <set>
#include <string>

namespace nf::test {
namespace {

// Three walls down +z on layers 0, 8 and 9, and a trigger volume in front of them all.
class RayTest : public PhysicsTest {
protected:
    // The walls are 1 deep, so a ray from the origin meets their near faces at 4.5, 9.5 and 14.5,
    // and the volume at 1.5.
    void SetUp() override {
        PhysicsTest::SetUp();
        Box("Near", {0, 0, 5}, {4, 4, 1}, 0);
        Box("Mid", {0, 0, 10}, {4, 4, 1}, 8);
        Box("Far", {0, 0, 15}, {4, 4, 1}, 9);
        Box("Volume", {0, 0, 2}, {4, 4, 1}, 0, true);
    }
    // Gives an empty name for a hit without a collider, so a failed comparison prints instead of
    // crashing.
    static std::string NameOf(const RaycastHit& h) { return h.collider ? h.collider->object().name : ""; }
};

struct MaskCase {
    uint32_t mask;
    QueryTriggers triggers;
    float maxDistance;
    const char* first; // "" for no hit
    // Expected distance of the first hit; it is not read when no hit is expected.
    float distance;
    // How many hits RaycastAll must return for the same query.
    int all;
};

TEST_F(RayTest, FirstHitFollowsMaskTriggersAndReach) {
    const MaskCase cases[] = {
        {~0u, QueryTriggers::Ignore, kInfinity, "Near", 4.5f, 3},
        {~0u, QueryTriggers::Collide, kInfinity, "Volume", 1.5f, 4},
        {~1u, QueryTriggers::Collide, kInfinity, "Mid", 9.5f, 2}, // layer 0 off: the volume too
        {1u << 9, QueryTriggers::Ignore, kInfinity, "Far", 14.5f, 1},
        {~0u, QueryTriggers::Ignore, 4.0f, "", 0, 0}, // short of the first wall
        {0u, QueryTriggers::Collide, kInfinity, "", 0, 0},
    };
    for (const MaskCase& c : cases) {
        // Names the case in failure messages, which would otherwise all point to the same lines of
        // the loop.
        SCOPED_TRACE(std::string("first ") + c.first + " mask " + std::to_string(c.mask));
        RaycastHit hit;
        bool got = physics().Raycast({0, 0, 0}, {0, 0, 1}, hit, c.maxDistance, LayerMask(c.mask), c.triggers);
        // The first character is the terminator for "", so this reads as "a hit is expected".
        EXPECT_EQ(got, *c.first != 0);
        if (got) {
            EXPECT_EQ(NameOf(hit), c.first);
            EXPECT_NEAR(hit.distance, c.distance, 1e-3f);
            // The ray starts at the origin along +z, so the hit's z equals its distance, and the
            // normal points back at the ray.
            EXPECT_NEAR(hit.point.z, c.distance, 1e-3f);
            EXPECT_NEAR(hit.normal.z, -1, 1e-3f);
            // These walls have no body, so the reported object is the collider's own; a collider
            // under a body reports the body's object instead.
            EXPECT_EQ(hit.transform, &hit.collider->object());
        }
        // Must come back nearest first, and with a strict order, since no two faces here are
        // equally far.
        auto all = physics().RaycastAll({0, 0, 0}, {0, 0, 1}, c.maxDistance, LayerMask(c.mask), c.triggers);
        ASSERT_EQ(int(all.size()), c.all);
        for (size_t i = 1; i < all.size(); ++i)
            EXPECT_LT(all[i - 1].distance, all[i].distance);
        if (!all.empty()) {
            EXPECT_EQ(NameOf(all[0]), c.first);
        }
    }
}

TEST_F(RayTest, GlobalTriggerSettingAndIgnoreRaycastLayer) {
    // The casts below pass no trigger argument, so this setting decides for them. If it were
    // ignored, the volume at 1.5 would be the first hit.
    physics().queriesHitTriggers = false;
    RaycastHit hit;
    ASSERT_TRUE(physics().Raycast({0, 0, 0}, {0, 0, 1}, hit));
    EXPECT_EQ(NameOf(hit), "Near");
    // Takes effect without a step: the very next cast has to pass the wall by.
    world.Find("Near")->layer = 2; // "Ignore Raycast" drops out of the default mask
    ASSERT_TRUE(physics().Raycast({0, 0, 0}, {0, 0, 1}, hit));
    EXPECT_EQ(NameOf(hit), "Mid");
}

TEST_F(RayTest, MovedAndSwitchedOffCollidersAreSeenAsTheyAre) {
    RaycastHit hit;
    BoxCollider& near = *world.Find("Near")->GetComponent<BoxCollider>();
    near.object().SetPosition({0, 0, 7});
    Steps(1);
    ASSERT_TRUE(
        physics().Raycast({0, 0, 0}, {0, 0, 1}, hit, kInfinity, LayerMask::All(), QueryTriggers::Ignore));
    // The centre at z 7 less half the depth of 1.
    EXPECT_NEAR(hit.distance, 6.5f, 1e-3f);
    // No step follows, so switching a collider off has to reach the queries at once.
    near.SetEnabled(false);
    ASSERT_TRUE(
        physics().Raycast({0, 0, 0}, {0, 0, 1}, hit, kInfinity, LayerMask::All(), QueryTriggers::Ignore));
    EXPECT_EQ(NameOf(hit), "Mid");
    near.SetEnabled(true);
    near.size = {4, 4, 3}; // a changed size rebuilds the shape
    Steps(1);
    ASSERT_TRUE(
        physics().Raycast({0, 0, 0}, {0, 0, 1}, hit, kInfinity, LayerMask::All(), QueryTriggers::Ignore));
    // The depth is now 3, so the near face is at 7 - 1.5.
    EXPECT_NEAR(hit.distance, 5.5f, 1e-3f);
}

TEST_F(PhysicsTest, RayStartingInsideAColliderPassesOutOfIt) {
    Box("Wall", {0, 0, 10}, {4, 4, 1});
    SceneObject& shell = world.CreateObject("Shell");
    // The ray's origin is at the centre of all three shapes; none of them may be reported on the
    // way out, whichever kind it is.
    shell.AddComponent<BoxCollider>().size = {2, 2, 2};
    shell.AddComponent<SphereCollider>().radius = 1.5f;
    auto& cap = shell.AddComponent<CapsuleCollider>();
    cap.direction = 2;
    RaycastHit hit;
    ASSERT_TRUE(physics().Raycast({0, 0, 0}, {0, 0, 1}, hit));
    EXPECT_EQ(hit.collider->object().name, "Wall");
}

TEST_F(PhysicsTest, HitOnABodysChildReportsTheChildColliderAndTheBody) {
    SceneObject& crate = world.CreateObject("Crate");
    crate.SetPosition({0, 0, 6});
    auto& rb = crate.AddComponent<Rigidbody>();
    rb.useGravity = false;
    crate.AddComponent<BoxCollider>();
    SceneObject& lid = world.CreateObject("Lid", &crate);
    // Puts the lid at (0, 2, 6). A ray at height 2 passes over the crate's own box, which reaches
    // up to 0.5, and meets the lid's face at 6 - 0.5 = 5.5.
    lid.SetLocalPosition({0, 2, 0});
    lid.layer = 8;
    auto& lidBox = lid.AddComponent<BoxCollider>();
    lidBox.size = {1, 0.5f, 1};
    RaycastHit hit;
    ASSERT_TRUE(physics().Raycast({0, 2, 0}, {0, 0, 1}, hit));
    EXPECT_EQ(hit.collider, &lidBox);
    EXPECT_EQ(hit.rigidbody, &rb);
    // With a body involved, the hit's object is the one that carries the body, although the
    // collider belongs to the child.
    EXPECT_EQ(hit.transform, &crate);
    EXPECT_NEAR(hit.distance, 5.5f, 1e-3f);
    // The mask leaves out layer 8, the lid's own. The crate is on another layer, so a miss shows
    // that the child's layer is the one that counts.
    EXPECT_FALSE(physics().Raycast({0, 2, 0}, {0, 0, 1}, kInfinity, LayerMask(~(1u << 8))));
    EXPECT_EQ(lidBox.attachedRigidbody(), &rb);
}

TEST_F(PhysicsTest, SphereCastIgnoresWhatItStartsInAndFindsTheCeiling) {
    Box("Floor", {0, -0.5f, 0}, {10, 1, 10});
    Box("Ceiling", {0, 3.5f, 0}, {10, 1, 10});
    RaycastHit hit;
    // The sphere starts half sunk into the floor, whose top is at y 0. The ceiling's underside is
    // at 3, and the centre stops one radius short of it: 3 - 0.4 = 2.6.
    ASSERT_TRUE(physics().SphereCast({0, 0, 0}, 0.4f, {0, 1, 0}, hit, 10));
    EXPECT_EQ(hit.collider->object().name, "Ceiling");
    EXPECT_NEAR(hit.distance, 2.6f, 0.01f);
    EXPECT_NEAR(hit.normal.y, -1, 0.01f);
    // A reach of 2 ends before those 2.6, so the cast finds nothing.
    EXPECT_FALSE(physics().SphereCast({0, 0, 0}, 0.4f, {0, 1, 0}, hit, 2.0f));
}

TEST_F(PhysicsTest, OverlapIntoASmallBufferFillsItAndCountsWhatFits) {
    // Centres run from x -2.5 to 2.5 in steps of 1; S0 to S2 are on layer 0 and S3 to S5 on layer
    // 8.
    for (int i = 0; i < 6; ++i)
        Sphere("S" + std::to_string(i), {float(i) - 2.5f, 0, 0}, 0.3f, i < 3 ? 0 : 8);
    Sphere("FarAway", {20, 0, 0}, 0.3f);
    Collider* buffer[4] = {};
    // Six spheres are in range, but the result is the number written, so it can serve as the loop
    // limit over the buffer.
    EXPECT_EQ(physics().OverlapSphereNonAlloc({0, 0, 0}, 5, buffer, 4), 4);
    for (int i = 0; i < 4; ++i) {
        ASSERT_NE(buffer[i], nullptr);
        for (int j = 0; j < i; ++j)
            EXPECT_NE(buffer[i], buffer[j]);
    }
    // The four nearest the centre, nearest first; the outer two (S0, S5) are left out.
    EXPECT_EQ((std::set<std::string>{buffer[0]->object().name, buffer[1]->object().name}),
              (std::set<std::string>{"S2", "S3"}));
    // Compared as sets because S1 and S4 are equally far from the centre, so their order is open.
    EXPECT_EQ((std::set<std::string>{buffer[2]->object().name, buffer[3]->object().name}),
              (std::set<std::string>{"S1", "S4"}));

    EXPECT_EQ(physics().OverlapSphere({0, 0, 0}, 5).size(), 6u);
    EXPECT_EQ(physics().OverlapSphere({0, 0, 0}, 5, LayerMask::Of(8)).size(), 3u);
    // With no room nothing may be written, and the count is 0 although spheres are in range.
    EXPECT_EQ(physics().OverlapSphereNonAlloc({0, 0, 0}, 5, buffer, 0), 0);
    // Only the touching ones: a radius that just reaches the two middle spheres.
    EXPECT_EQ(physics().OverlapSphere({0, 0, 0}, 0.75f).size(), 2u);
    // A big floor counts by its nearest point (0.3 below), not its far-off centre.
    Box("Floor", {0, -0.8f, 0}, {40, 1, 40});
    // The floor's top is at y -0.3. That places it after S2 and S3, whose surfaces are 0.2 away,
    // and before S1 and S4 at 1.2, so one of those two drops out.
    EXPECT_EQ(physics().OverlapSphereNonAlloc({0, 0, 0}, 5, buffer, 4), 4);
    EXPECT_EQ(buffer[2]->object().name, "Floor");
    EXPECT_TRUE(buffer[3]->object().name == "S1" || buffer[3]->object().name == "S4");
}

TEST(BoundsTest, NearestPointFromOutsideOnAFaceAndInside) {
    // Centre and half extents: the box covers x 0 to 2, y 1 to 3 and z 2 to 4.
    const Bounds b({1, 2, 3}, {1, 1, 1});
    struct Case {
        Vec3 p, expect;
    } cases[] = {
        {{5, 2, 3}, {2, 2, 3}},                   // outside beside a face
        {{5, 5, -5}, {2, 3, 2}},                  // outside beyond a corner
        {{2, 2.5f, 3}, {2, 2.5f, 3}},             // on a face
        {{1.2f, 2.1f, 3.3f}, {1.2f, 2.1f, 3.3f}}, // inside
    };
    for (const Case& c : cases) {
        Vec3 q = b.ClosestPoint(c.p);
        EXPECT_NEAR(Distance(q, c.expect), 0, 1e-5f) << c.p.x << "," << c.p.y << "," << c.p.z;
    }
    // A corner belongs to the box, so the limits are inclusive.
    EXPECT_TRUE(b.Contains({2, 3, 4}));
    EXPECT_FALSE(b.Contains({2.01f, 3, 4}));
    // The second box begins at x 2, exactly where the first ends: touching counts as intersecting.
    // Starting at 2.1 leaves a gap.
    EXPECT_TRUE(b.Intersects(Bounds({3, 2, 3}, {1, 1, 1})));
    EXPECT_FALSE(b.Intersects(Bounds({3.1f, 2, 3}, {1, 1, 1})));
}

TEST_F(PhysicsTest, ColliderBoundsFollowRotationAndScale) {
    BoxCollider& box = Box("B", {0, 1, 0}, {2, 1, 1});
    box.object().SetEulerAngles({0, 90, 0});
    box.object().SetLocalScale({2, 1, 1});
    Bounds b = box.bounds();
    // Scale makes the box 4 long in its own x, and the quarter turn lays that length along world
    // z, hence half extents of 0.5 in x and 2 in z.
    EXPECT_NEAR(b.extents.x, 0.5f, 1e-4f);
    EXPECT_NEAR(b.extents.z, 2.0f, 1e-4f);
    EXPECT_NEAR(Distance(box.ClosestPointOnBounds({0, 1, 10}), {0, 1, 2}), 0, 1e-4f);
    EXPECT_NEAR(Distance(box.ClosestPoint({0, 5, 0}), {0, 1.5f, 0}), 0, 1e-4f);
    SphereCollider& s = Sphere("S", {5, 0, 0}, 1);
    EXPECT_NEAR(Distance(s.ClosestPoint({8, 0, 0}), {6, 0, 0}), 0, 1e-4f);
    // The nearest point of the bounding box is its edge at (6, 1, 0), which is not on the sphere
    // itself, so the two closest point calls are not interchangeable.
    EXPECT_NEAR(Distance(s.ClosestPointOnBounds({8, 3, 0}), {6, 1, 0}), 0, 1e-4f);
}

TEST(PlaneTest, BoxesInsideCrossingAndOutsideAVolume) {
    // The cube [-1, 1]^3 as six inward planes.
    Plane planes[6] = {{{1, 0, 0}, 1},  {{-1, 0, 0}, 1}, {{0, 1, 0}, 1},
                       {{0, -1, 0}, 1}, {{0, 0, 1}, 1},  {{0, 0, -1}, 1}};
    struct Case {
        // A box is out once it lies wholly behind one plane: at x 1.5 with half size 0.2 it begins
        // at 1.3, past the limit of 1, whereas at 1.1 it begins at 0.9 and is seen.
        Bounds b;
        bool seen;
    } cases[] = {
        {{{0, 0, 0}, {0.2f, 0.2f, 0.2f}}, true},
        {{{1.1f, 0, 0}, {0.2f, 0.2f, 0.2f}}, true}, // crosses a plane
        {{{0, 0, 0}, {5, 5, 5}}, true},             // holds the whole volume
        {{{1.5f, 0, 0}, {0.2f, 0.2f, 0.2f}}, false},
        {{{0, -3, 0}, {1, 1, 1}}, false},
    };
    for (const Case& c : cases)
        EXPECT_EQ(TestPlanesAABB(planes, c.b), c.seen) << c.b.center.x << "," << c.b.center.y;
}

TEST(LayerNames, DefaultsAndMasks) {
    EXPECT_EQ(PhysicsWorld::LayerFromName("Default"), 0);
    EXPECT_EQ(PhysicsWorld::LayerFromName("Ignore Raycast"), 2);
    EXPECT_EQ(PhysicsWorld::LayerFromName("Water"), 4);
    EXPECT_EQ(PhysicsWorld::LayerFromName("NoSuchLayer"), -1);
    // The unknown name must add no bit; its -1 may not be used as a shift.
    EXPECT_EQ(PhysicsWorld::MaskFromNames({"Default", "Water", "NoSuchLayer"}).bits, (1u << 0) | (1u << 4));
    EXPECT_FALSE(kDefaultRaycastLayers.Contains(2));
    EXPECT_TRUE(kDefaultRaycastLayers.Contains(0));
}

TEST_F(PhysicsTest, BadMeshGivesOneErrorLineAndNoCrash) {
    SceneObject& o = world.CreateObject("Rock");
    auto& m = o.AddComponent<MeshCollider>();
    auto mesh = std::make_shared<CollisionMesh>();
    mesh->vertices = {{0, 0, 0}, {1, 0, 0}};
    // Index 5 points past the two vertices, so no shape can be made from this mesh.
    mesh->indices = {0, 1, 5};
    m.sharedMesh.ptr = mesh;
    EXPECT_FALSE(physics().Raycast({0.5f, 1, 0}, {0, -1, 0}));
    // Exactly one line, and it has to name the object so that the bad mesh can be found in a
    // scene.
    EXPECT_EQ(world.log().ErrorCount(), 1);
    EXPECT_TRUE(world.log().Contains("Rock"));
}

TEST_F(PhysicsTest, StaticTriangleMeshIsHitWithItsNormal) {
    SceneObject& o = world.CreateObject("Ground");
    o.SetPosition({0, 1, 0});
    auto mesh = std::make_shared<CollisionMesh>();
    mesh->vertices = {{-5, 0, -5}, {5, 0, -5}, {5, 0, 5}, {-5, 0, 5}};
    // Two triangles sharing the diagonal from vertex 0 to vertex 2. The ray at x 1, z 1 comes down
    // on that diagonal, so it must not slip through the seam.
    mesh->indices = {0, 2, 1, 0, 3, 2};
    auto& m = o.AddComponent<MeshCollider>();
    m.sharedMesh.ptr = mesh;
    RaycastHit hit;
    ASSERT_TRUE(physics().Raycast({1, 5, 1}, {0, -1, 0}, hit));
    EXPECT_EQ(hit.collider, &m);
    // From y 5 down to the object's height of 1, so the mesh is placed by its object and not at
    // the world origin.
    EXPECT_NEAR(hit.distance, 4, 1e-3f);
    // The sign is left open, so this does not settle which side the winding faces.
    EXPECT_NEAR(std::abs(hit.normal.y), 1, 1e-3f);
}

} // namespace
} // namespace nf::test
