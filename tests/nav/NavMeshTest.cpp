/*
 * Exercises the navigation mesh service with geometry given as boxes and not taken from colliders.
 * Two plain tests cover the conversion of agent sizes to cells and the intake of triangles. The
 * others start from a floor with a wall already built, then query that mesh, replace it or prepare
 * another ahead of time. A successful build replaces the mesh before it, so later queries answer
 * for the newest geometry.
 */
#include "tests/nav/NavFixture.h"

namespace nf::test {
namespace {

TEST(NavVoxels, SizesRoundLikeTheAgentNeedsThem) {
    // 2 high, 0.5 wide and 0.6 climb on 0.3 x 0.2 cells: 10, 2 and 3 cells, despite float rounding.
    const NavVoxelSizes v = VoxelSizes(NavBuildSettings{});
    EXPECT_EQ(v.walkableHeight, 10);
    EXPECT_EQ(v.walkableRadius, 2);
    EXPECT_EQ(v.walkableClimb, 3);
}

TEST(NavGeometryInput, BoxesAndMeshesBecomeTriangles) {
    NavGeometry g;
    g.AddBox({1, 2, 3}, {1, 1, 1}, Euler(0, 45, 0));
    // Six faces of two triangles each, sharing the eight corners.
    EXPECT_EQ(g.TriangleCount(), 12);
    EXPECT_EQ(g.vertices.size(), 8u);
    // Bad indices are dropped rather than read out of bounds.
    g.AddMesh({{0, 0, 0}, {1, 0, 0}, {0, 0, 1}}, {0, 1, 2, 0, 1, 7}, Mat4(1));
    // Index 7 lies past the three vertices of this mesh, so its second triangle goes and the first
    // stays: 12 + 1. The eight box vertices already stored do not make it valid.
    EXPECT_EQ(g.TriangleCount(), 13);
}

class NavMeshQueries : public NavWorld {
protected:
    void SetUp() override {
        NavWorld::SetUp();
        // The wall spans x -6 to 6, y 0 to 3 and z -0.5 to 0.5.
        BuildWith({{{0, 1.5f, 0}, {6, 1.5f, 0.5f}}});
    }
};

TEST_F(NavMeshQueries, SamplePositionFindsWithinTheDistanceOnly) {
    struct Case {
        const char* what;
        Vec3 p;
        float maxDistance;
        bool found;
    };
    // The mesh stops about an agent radius (0.5) short of edges and walls. From the wall's centre
    // the nearest mesh is thus about 0.5 + 0.5 = 1 away, which a reach of 2 covers and 0.5 does
    // not. At x 19.9 the mesh ends near 19.5, well within 1.
    const Case cases[] = {
        {"on the floor", {5, 0, 5}, 0.5f, true},
        {"a little above the floor", {5, 1.0f, 5}, 1.5f, true},
        {"too far above the floor", {5, 4.0f, 5}, 3.0f, false},
        {"beside the floor's eroded edge", {19.9f, 0, 0}, 1.0f, true},
        {"far outside the level", {30, 0, 0}, 5.0f, false},
        {"inside the wall, reaching the floor beside it", {0, 0, 0}, 2.0f, true},
        {"inside the wall, not reaching", {0, 0, 0}, 0.5f, false},
        {"negative distance", {5, 0, 5}, -1.0f, false},
    };
    for (const Case& c : cases) {
        // A value no query here could return, so a write on failure would show.
        Vec3 out{99};
        const bool found = nav->SamplePosition(c.p, c.maxDistance, out);
        EXPECT_EQ(found, c.found) << c.what;
        if (found) {
            EXPECT_LE(Distance(out, c.p), c.maxDistance + 1e-4f) << c.what;
            EXPECT_NEAR(out.y, 0.0f, 0.25f) << c.what;
        } else {
            EXPECT_EQ(out, Vec3(99)) << c.what << ": output untouched";
        }
    }
}

TEST_F(NavMeshQueries, PathGoesRoundTheWall) {
    NavPath path;
    ASSERT_TRUE(nav->FindPath({0, 0, -5}, {0, 0, 5}, path));
    EXPECT_TRUE(path.complete);
    // Start, end and at least one bend at the wall.
    ASSERT_GE(path.corners.size(), 3u);
    EXPECT_GT(path.Length(), 10.0f + 2.0f); // the straight line is 10, the wall forces a detour
    float widest = 0;
    for (Vec3 c : path.corners)
        widest = std::max(widest, std::abs(c.x));
    EXPECT_GT(widest, 6.0f);
}

TEST_F(NavMeshQueries, RebuildReplacesTheMeshAndBadInputIsReported) {
    NavGeometry empty;
    // A failed build also drops the mesh that SetUp made, and queries then fail instead of
    // answering from old data.
    EXPECT_FALSE(nav->Build(empty, TestSettings()));
    EXPECT_FALSE(nav->HasMesh());
    EXPECT_TRUE(world.log().Contains("navigation mesh: no geometry"));
    Vec3 out;
    EXPECT_FALSE(nav->SamplePosition({0, 0, 0}, 10, out));

    NavBuildSettings bad = TestSettings();
    bad.vertsPerPoly = 12;
    NavGeometry g;
    g.AddBox({0, -0.5f, 0}, {5, 0.5f, 5});
    // The geometry is good here, so the refusal comes from the settings alone.
    EXPECT_FALSE(nav->Build(g, bad));
    EXPECT_TRUE(world.log().Contains("bad build settings"));

    ASSERT_TRUE(nav->Build(g, TestSettings()));
    EXPECT_TRUE(nav->SamplePosition({0, 0, 0}, 0.5f, out));
    EXPECT_FALSE(nav->SamplePosition({8, 0, 0}, 1.0f, out)); // the old 40 x 40 floor is gone
}

TEST_F(NavMeshQueries, WorldSourcesFeedTheBuild) {
    AddNavGeometrySource("test-floor", [](World&, NavGeometry& g) {
        g.AddBox({100, -0.5f, 0}, {5, 0.5f, 5});
    });
    ASSERT_TRUE(nav->BuildFromWorld());
    // Registration names no world, so the source is taken out by name once the build has used it.
    RemoveNavGeometrySource("test-floor");
    Vec3 out;
    EXPECT_TRUE(nav->SamplePosition({100, 0, 0}, 0.5f, out));
    EXPECT_FALSE(nav->SamplePosition({0, 0, 0}, 0.5f, out));
}

// A mesh prepared ahead is taken only by a build from the same geometry and settings; any other
// build builds, and either way the prepared one is gone.
TEST_F(NavMeshQueries, APreparedMeshIsTakenOnlyForTheSameGeometry) {
    NavGeometry g, other;
    g.AddBox({0, -0.5f, 0}, {6, 0.5f, 6});
    other.AddBox({0, -0.5f, 0}, {6, 0.5f, 6});
    other.AddBox({0, 1, 0}, {1, 1, 1}, kIdentity, true);
    ASSERT_TRUE(nav->Build(g, TestSettings()));
    // Held by value, so the builds in the loop below leave these figures alone.
    const NavBuildStats direct = nav->LastBuild();
    EXPECT_FALSE(direct.prepared);

    struct Case {
        const NavGeometry* built;
        float cellSize;
        bool taken;
    };
    // The first case matches in both geometry and settings; the second differs in geometry alone,
    // the third in cell size alone.
    for (const Case& c : {Case{&g, 0.3f, true}, Case{&other, 0.3f, false}, Case{&g, 0.25f, false}}) {
        ASSERT_TRUE(nav->Prepare(g, TestSettings()));
        EXPECT_TRUE(nav->HasPrepared());
        NavBuildSettings s = TestSettings();
        s.cellSize = c.cellSize;
        ASSERT_TRUE(nav->Build(*c.built, s));
        EXPECT_EQ(nav->LastBuild().prepared, c.taken);
        EXPECT_FALSE(nav->HasPrepared());
        if (c.taken) {
            EXPECT_EQ(nav->LastBuild().polygons, direct.polygons);
        }
        Vec3 out;
        // This point is clear of the extra box, which ends at 1, or about 1.5 with the agent's
        // radius, so it is walkable in all three cases.
        EXPECT_TRUE(nav->SamplePosition({2, 0, 2}, 0.5f, out)) << "a working mesh either way";
    }
}

} // namespace
} // namespace nf::test
