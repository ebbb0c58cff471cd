/*
 * Turns gathered triangles and solid boxes into one Detour navigation mesh with its query object.
 * NavGeometry collects world-space vertices, indices and box footprints; BuildDetourMesh then runs
 * them through Recast's stages in a fixed order, each stage consuming the previous one's result,
 * and hands the final polygons to Detour. VoxelSizes converts the agent's measures to whole cells
 * for that run. The two functions at the end supply the crowd with its avoidance presets and
 * starting flags. Geometry must be wound counter-clockwise seen from above to count as ground.
 */
#include "engine/nav/NavBuild.h"

#include <DetourNavMeshBuilder.h>
#include <Recast.h>

#include <chrono>
#include <cmath>
#include <memory>
#include <vector>

namespace nf {

// The triangle gets three vertices of its own, with no sharing between neighbours. Recast
// rasterises triangles one by one, so shared vertices are not needed for a connected floor.
void NavGeometry::AddTriangle(Vec3 a, Vec3 b, Vec3 c) {
    const int base = int(vertices.size());
    vertices.insert(vertices.end(), {a, b, c});
    indices.insert(indices.end(), {base, base + 1, base + 2});
}

// Appends the vertices in world space and shifts the indices by the count already stored. One or
// two indices left over at the end are ignored: 7 indices give 2 triangles.
void NavGeometry::AddMesh(const std::vector<Vec3>& verts, const std::vector<int>& tris, const Mat4& toWorld) {
    const int base = int(vertices.size());
    for (Vec3 v : verts)
        vertices.push_back(Vec3(toWorld * Vec4(v, 1)));
    for (size_t i = 0; i + 2 < tris.size(); i += 3) {
        const int a = tris[i], b = tris[i + 1], c = tris[i + 2];
        const int n = int(verts.size());
        // Checked before base is added, since afterwards a bad index could point at another mesh's
        // vertices or past the end of the array.
        if (a < 0 || b < 0 || c < 0 || a >= n || b >= n || c >= n) continue;
        indices.insert(indices.end(), {base + a, base + b, base + c});
    }
}

// Adds the box's 12 triangles and, for a solid box whose own y axis is vertical to within about
// 0.8 degrees (either way up), a footprint with a height range. A tilted box adds triangles only,
// because a flat footprint between two heights would not describe it.
void NavGeometry::AddBox(Vec3 centre, Vec3 h, Quat rotation, bool solid) {
    if (solid && std::abs(Rotate(rotation, Vec3(0, 1, 0)).y) > 0.9999f) {
        Solid s;
        // The corners run round the rectangle in order, as the convex polygon marking in
        // BuildDetourMesh needs; a crossed order would mark the wrong cells.
        const float xs[4] = {-h.x, h.x, h.x, -h.x}, zs[4] = {-h.z, -h.z, h.z, h.z};
        for (int i = 0; i < 4; ++i)
            s.corners[i] = centre + Rotate(rotation, Vec3(xs[i], 0, zs[i]));
        s.bottom = centre.y - h.y;
        s.top = centre.y + h.y;
        solids.push_back(s);
    }
    const int base = int(vertices.size());
    for (int i = 0; i < 8; ++i) {
        // Bits 0, 1 and 2 of i pick the sign of x, y and z: i = 5 is (+x, -y, +z). The face table
        // below depends on this numbering.
        Vec3 local{(i & 1) ? h.x : -h.x, (i & 2) ? h.y : -h.y, (i & 4) ? h.z : -h.z};
        vertices.push_back(centre + Rotate(rotation, local));
    }
    // Faces wound counter-clockwise seen from outside with +y up (Recast's convention).
    static const int faces[12][3] = {{0, 4, 6}, {0, 6, 2}, {1, 3, 7}, {1, 7, 5}, {0, 1, 5}, {0, 5, 4},
                                     {2, 6, 7}, {2, 7, 3}, {0, 2, 3}, {0, 3, 1}, {4, 5, 7}, {4, 7, 6}};
    for (auto& f : faces)
        indices.insert(indices.end(), {base + f[0], base + f[1], base + f[2]});
}

void NavGeometry::Clear() {
    vertices.clear();
    indices.clear();
    solids.clear();
}

NavVoxelSizes VoxelSizes(const NavBuildSettings& s) {
    // A small slack keeps 0.6 / 0.2 at 3 cells despite float rounding.
    constexpr float slack = 1e-4f;
    // Height and radius round up and climb rounds down, so the mesh never promises more room than
    // the agent has. With cells of 0.2, a radius of 0.5 becomes 3 cells and a climb of 0.5 becomes
    // 2.
    return {int(std::ceil(s.agentHeight / s.cellHeight - slack)),
            int(std::ceil(s.agentRadius / s.cellSize - slack)),
            int(std::floor(s.agentMaxClimb / s.cellHeight + slack))};
}

namespace navdetail {

namespace {
// Owns the intermediate Recast objects, so each early return in BuildDetourMesh frees whatever was
// made so far. The free functions accept null for stages not reached.
struct RecastParts {
    rcHeightfield* solid = nullptr;
    rcCompactHeightfield* chf = nullptr;
    rcContourSet* cset = nullptr;
    rcPolyMesh* pmesh = nullptr;
    rcPolyMeshDetail* dmesh = nullptr;
    ~RecastParts() {
        rcFreeHeightField(solid);
        rcFreeCompactHeightfield(chf);
        rcFreeContourSet(cset);
        rcFreePolyMesh(pmesh);
        rcFreePolyMeshDetail(dmesh);
    }
};
} // namespace

// On failure, error holds the reason and out is left empty; its former mesh is gone either way, as
// out is reset first.
bool BuildDetourMesh(const NavGeometry& g, const NavBuildSettings& s, DetourMesh& out, NavBuildStats& stats,
                     std::string& error) {
    const auto t0 = std::chrono::steady_clock::now();
    out.Reset();
    stats = {};
    stats.triangles = g.TriangleCount();
    if (g.indices.empty() || g.vertices.empty()) {
        error = "no geometry to build from";
        return false;
    }
    if (s.cellSize <= 0 || s.cellHeight <= 0 || s.agentHeight <= 0 || s.agentRadius < 0 ||
        s.vertsPerPoly < 3 || s.vertsPerPoly > DT_VERTS_PER_POLYGON) {
        error = "bad build settings (cell sizes, agent size or vertices per polygon)";
        return false;
    }
    const NavVoxelSizes vox = VoxelSizes(s);
    rcConfig cfg{};
    cfg.cs = s.cellSize;
    cfg.ch = s.cellHeight;
    cfg.walkableSlopeAngle = s.agentMaxSlope;
    cfg.walkableHeight = vox.walkableHeight;
    cfg.walkableClimb = vox.walkableClimb;
    cfg.walkableRadius = vox.walkableRadius;
    cfg.maxEdgeLen = s.maxEdgeLengthCells;
    cfg.maxSimplificationError = s.maxSimplificationError;
    cfg.minRegionArea = s.minRegionAreaCells;
    cfg.mergeRegionArea = s.mergeRegionAreaCells;
    cfg.maxVertsPerPoly = s.vertsPerPoly;
    // Zero turns off height sampling inside polygons. With cells of 0.2, a distance below 0.18
    // does so, as sampling finer than the cells adds nothing.
    cfg.detailSampleDist = s.detailSampleDistance < 0.9f * s.cellSize ? 0 : s.detailSampleDistance;
    cfg.detailSampleMaxError = s.detailSampleMaxError;

    // Recast reads the vertices as a flat float array, so Vec3 must stay three packed floats.
    const float* verts = &g.vertices[0].x;
    const int nverts = int(g.vertices.size());
    const int* tris = g.indices.data();
    const int ntris = g.TriangleCount();
    rcCalcBounds(verts, nverts, cfg.bmin, cfg.bmax);
    rcCalcGridSize(cfg.bmin, cfg.bmax, cfg.cs, &cfg.width, &cfg.height);

    rcContext ctx(false);
    RecastParts p;
    p.solid = rcAllocHeightfield();
    if (!p.solid ||
        !rcCreateHeightfield(&ctx, *p.solid, cfg.width, cfg.height, cfg.bmin, cfg.bmax, cfg.cs, cfg.ch)) {
        error = "cannot make the height field";
        return false;
    }
    // Triangles start as unwalkable and only those within the slope limit are marked. The steep
    // ones are still rasterised, so they block as walls.
    std::vector<unsigned char> areas(size_t(ntris), 0);
    rcMarkWalkableTriangles(&ctx, cfg.walkableSlopeAngle, verts, nverts, tris, ntris, areas.data());
    if (!rcRasterizeTriangles(&ctx, verts, nverts, tris, areas.data(), ntris, *p.solid, cfg.walkableClimb)) {
        error = "cannot rasterise the triangles";
        return false;
    }
    // The filters change which spans are walkable, so they run before compaction, which keeps the
    // open space above the spans. Low obstacles come first, so that the later filters can still
    // reject what it allowed.
    if (s.filterLowHangingObstacles) rcFilterLowHangingWalkableObstacles(&ctx, cfg.walkableClimb, *p.solid);
    if (s.filterLedgeSpans) rcFilterLedgeSpans(&ctx, cfg.walkableHeight, cfg.walkableClimb, *p.solid);
    if (s.filterWalkableLowHeightSpans) rcFilterWalkableLowHeightSpans(&ctx, cfg.walkableHeight, *p.solid);

    p.chf = rcAllocCompactHeightfield();
    if (!p.chf || !rcBuildCompactHeightfield(&ctx, cfg.walkableHeight, cfg.walkableClimb, *p.solid, *p.chf)) {
        error = "cannot compact the height field";
        return false;
    }
    // Ground inside solid boxes goes; a box's own top (at its top) stays.
    for (const NavGeometry::Solid& solid : g.solids) {
        float corners[12];
        for (int i = 0; i < 4; ++i) {
            corners[i * 3] = solid.corners[i].x;
            corners[i * 3 + 1] = solid.bottom;
            corners[i * 3 + 2] = solid.corners[i].z;
        }
        // The range stops one cell below the top to spare the surface there: a box from 0 to 2
        // with cells 0.2 high clears 0 to 1.8. A box no taller than one cell is skipped. This
        // precedes erosion, so the agent's radius is also kept from the cleared ground.
        if (solid.top - cfg.ch > solid.bottom)
            rcMarkConvexPolyArea(&ctx, corners, 4, solid.bottom, solid.top - cfg.ch, RC_NULL_AREA, *p.chf);
    }
    if (!rcErodeWalkableArea(&ctx, cfg.walkableRadius, *p.chf)) {
        error = "cannot erode the walkable area";
        return false;
    }
    // Watershed partitioning needs the distance field first; the monotone one does not. The border
    // size is 0 because this is a single mesh without neighbouring tiles.
    if (s.watershed) {
        if (!rcBuildDistanceField(&ctx, *p.chf) ||
            !rcBuildRegions(&ctx, *p.chf, 0, cfg.minRegionArea, cfg.mergeRegionArea)) {
            error = "cannot build regions";
            return false;
        }
    } else if (!rcBuildRegionsMonotone(&ctx, *p.chf, 0, cfg.minRegionArea, cfg.mergeRegionArea)) {
        error = "cannot build regions";
        return false;
    }
    p.cset = rcAllocContourSet();
    if (!p.cset || !rcBuildContours(&ctx, *p.chf, cfg.maxSimplificationError, cfg.maxEdgeLen, *p.cset)) {
        error = "cannot build contours";
        return false;
    }
    p.pmesh = rcAllocPolyMesh();
    if (!p.pmesh || !rcBuildPolyMesh(&ctx, *p.cset, cfg.maxVertsPerPoly, *p.pmesh)) {
        error = "cannot build polygons";
        return false;
    }
    p.dmesh = rcAllocPolyMeshDetail();
    if (!p.dmesh || !rcBuildPolyMeshDetail(&ctx, *p.pmesh, *p.chf, cfg.detailSampleDist,
                                           cfg.detailSampleMaxError, *p.dmesh)) {
        error = "cannot build the detail mesh";
        return false;
    }
    if (p.pmesh->npolys == 0) {
        error = "no walkable surface";
        return false;
    }
    // Polygons store vertex indices in 16 bits, with 0xffff reserved for "none".
    if (p.pmesh->nverts >= 0xffff) {
        error = "too many vertices for one mesh";
        return false;
    }
    // A default dtQueryFilter passes only polygons with at least one flag set, so a flag of 0
    // would make a polygon invisible to queries.
    for (int i = 0; i < p.pmesh->npolys; ++i)
        p.pmesh->flags[i] = p.pmesh->areas[i] == RC_WALKABLE_AREA ? 1 : 0;

    dtNavMeshCreateParams params{};
    params.verts = p.pmesh->verts;
    params.vertCount = p.pmesh->nverts;
    params.polys = p.pmesh->polys;
    params.polyAreas = p.pmesh->areas;
    params.polyFlags = p.pmesh->flags;
    params.polyCount = p.pmesh->npolys;
    params.nvp = p.pmesh->nvp;
    params.detailMeshes = p.dmesh->meshes;
    params.detailVerts = p.dmesh->verts;
    params.detailVertsCount = p.dmesh->nverts;
    params.detailTris = p.dmesh->tris;
    params.detailTriCount = p.dmesh->ntris;
    // Detour takes these three in world units, unlike the cell counts given to Recast above.
    params.walkableHeight = s.agentHeight;
    params.walkableRadius = s.agentRadius;
    params.walkableClimb = s.agentMaxClimb;
    rcVcopy(params.bmin, p.pmesh->bmin);
    rcVcopy(params.bmax, p.pmesh->bmax);
    params.cs = cfg.cs;
    params.ch = cfg.ch;
    params.buildBvTree = true;
    unsigned char* data = nullptr;
    int dataSize = 0;
    if (!dtCreateNavMeshData(&params, &data, &dataSize)) {
        error = "cannot make the navigation data";
        return false;
    }
    out.mesh = dtAllocNavMesh();
    // DT_TILE_FREE_DATA makes the mesh the owner of the buffer once it is loaded. Without a mesh
    // nothing has taken it, so it is freed here.
    if (!out.mesh || dtStatusFailed(out.mesh->init(data, dataSize, DT_TILE_FREE_DATA))) {
        if (!out.mesh) dtFree(data);
        out.Reset();
        error = "cannot load the navigation data";
        return false;
    }
    out.query = dtAllocNavMeshQuery();
    if (!out.query || dtStatusFailed(out.query->init(out.mesh, 4096))) {
        out.Reset();
        error = "cannot make the mesh query";
        return false;
    }
    stats.polygons = p.pmesh->npolys;
    stats.vertices = p.pmesh->nverts;
    stats.milliseconds =
        std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - t0).count();
    return true;
}

// Needs an initialised crowd: preset 0 is read first, so the fields not set here keep Detour's
// defaults. Sampling cost grows with divs x rings x depth, from 5 x 2 x 1 = 10 for preset 0 to 7 x
// 3 x 3 = 63 for preset 3.
void SetAvoidancePresets(dtCrowd& crowd) {
    dtObstacleAvoidanceParams params = *crowd.getObstacleAvoidanceParams(0);
    const unsigned char divs[4] = {5, 5, 7, 7}, rings[4] = {2, 2, 2, 3}, depth[4] = {1, 2, 3, 3};
    for (int i = 0; i < 4; ++i) {
        params.velBias = 0.5f;
        params.adaptiveDivs = divs[i];
        params.adaptiveRings = rings[i];
        params.adaptiveDepth = depth[i];
        crowd.setObstacleAvoidanceParams(i, &params);
    }
}

// ParamsOf starts from these flags and takes some away for agents far from the focus.
unsigned char DefaultUpdateFlags() {
    return DT_CROWD_ANTICIPATE_TURNS | DT_CROWD_OPTIMIZE_VIS | DT_CROWD_OPTIMIZE_TOPO |
           DT_CROWD_OBSTACLE_AVOIDANCE | DT_CROWD_SEPARATION;
}

} // namespace navdetail
} // namespace nf
