#include "engine/nav/NavMesh.h"

#include "engine/core/Time.h"
#include "engine/nav/NavBuild.h"
#include "engine/nav/NavMeshAgent.h"
#include "engine/nav/NavSceneGeometry.h"

#include <DetourCommon.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <map>

namespace nf {

namespace {
// Built on first use, so sources can register during static initialisation. The map is ordered by
// name, so sources run in the same order however they were registered, which helps gathered
// geometry match a prepared mesh's.
std::map<std::string, NavGeometrySource>& Sources() {
    static std::map<std::string, NavGeometrySource> sources;
    return sources;
}

// How far from a requested point the mesh is searched when placing agents and destinations.
constexpr float kPlaceHalfExtents[3] = {5.0f, 5.0f, 5.0f};

std::string Where(Vec3 p) {
    char buf[96];
    std::snprintf(buf, sizeof buf, "(%.2f, %.2f, %.2f)", double(p.x), double(p.y), double(p.z));
    return buf;
}

Vec3 ToVec(const float* v) {
    return {v[0], v[1], v[2]};
}

// Crowd slots for a number of agents: the build's figure, doubled until they fit.
int CrowdSlots(int agents, int base) {
    // The floor of 8 also keeps the doubling finite when base is zero or negative. 100 agents with
    // a base of 30 give 30, 60, 120.
    int cap = std::max(8, base);
    while (cap < agents)
        cap *= 2;
    return cap;
}
} // namespace

// A source registered under a name already in use replaces the earlier one.
void AddNavGeometrySource(std::string name, NavGeometrySource source) {
    Sources()[std::move(name)] = std::move(source);
}
void RemoveNavGeometrySource(const std::string& name) {
    Sources().erase(name);
}

float NavPath::Length() const {
    float d = 0;
    for (size_t i = 1; i < corners.size(); ++i)
        d += Distance(corners[i - 1], corners[i]);
    return d;
}

struct NavMeshService::Impl {
    navdetail::DetourMesh detour;
    // A mesh built during loading, with what it was built from (see Prepare).
    navdetail::DetourMesh prepared;
    NavGeometry preparedFrom;
    NavBuildSettings preparedWith;
    NavBuildStats preparedStats;
    dtCrowd* crowd = nullptr;
    int capacity = 0;
    float crowdRadius = 0;
    dtQueryFilter filter;
    std::vector<NavMeshAgent*> agents;
    std::vector<NavMeshAgent*> byIndex; // crowd index -> agent
    // The last snapped point and its polygon: many agents are often sent to one point.
    bool cacheValid = false;
    Vec3 cachePoint{0};
    dtPolyRef cacheRef = 0;
    // The last search and its answer: a horde asks for the player's own point once per zombie
    // each frame, and the search over a box of the mesh is most of what a new destination costs.
    bool lastValid = false;
    Vec3 lastPoint{0}, lastExtents{0}, lastFound{0};
    dtPolyRef lastRef = 0;

    ~Impl() { dtFreeCrowd(crowd); }

    void ForgetSearches() { cacheValid = lastValid = false; }

    bool Nearest(Vec3 p, const float* ext, dtPolyRef& ref, Vec3& out) {
        if (!detour.query) return false;
        if (cacheValid && p == cachePoint) {
            ref = cacheRef;
            out = cachePoint;
            return true;
        }
        const Vec3 extents = ToVec(ext);
        if (lastValid && p == lastPoint && extents == lastExtents) {
            ref = lastRef;
            out = lastFound;
            return true;
        }
        float q[3];
        ref = 0;
        if (dtStatusFailed(detour.query->findNearestPoly(&p.x, ext, &filter, &ref, q)) || !ref) return false;
        out = ToVec(q);
        lastValid = true;
        lastPoint = p;
        lastExtents = extents;
        lastFound = out;
        lastRef = ref;
        return true;
    }
    // In a rationed crowd, a destination on the polygon the agent is already bound for moves
    // the end of its corridor instead of planning anew (a plan also drops the agent's wall
    // outline, which the next update queries again): a chaser's target creeps a little each
    // frame, and a horde would otherwise plan every agent's path every frame.
    bool rationed = false;
    bool MoveTargetInPlace(int idx, dtPolyRef ref, Vec3 p) {
        if (!rationed) return false;
        dtCrowdAgent* ag = crowd->getEditableAgent(idx);
        if (!ag || ag->targetState != DT_CROWDAGENT_TARGET_VALID || ag->partial || ag->targetRef != ref ||
            ag->corridor.getLastPoly() != ref)
            return false;
        if (!ag->corridor.moveTargetPosition(&p.x, detour.query, &filter)) return false;
        dtVcopy(ag->targetPos, ag->corridor.getTarget());
        return true;
    }
    void Remember(Vec3 p, dtPolyRef ref) {
        cacheValid = true;
        cachePoint = p;
        cacheRef = ref;
    }

    // Frees the old crowd, so each index into it becomes invalid. Callers must have a mesh and
    // must first set the agents' crowdIndex_ to -1, with a warp pending to bring them back.
    void MakeCrowd(int cap, float radius) {
        dtFreeCrowd(crowd);
        crowd = dtAllocCrowd();
        crowd->init(cap, radius, detour.mesh);
        navdetail::SetAvoidancePresets(*crowd);
        capacity = cap;
        crowdRadius = radius;
        byIndex.assign(size_t(cap), nullptr);
    }
};

NavMeshService::NavMeshService(World& world) : world_(world), impl_(std::make_unique<Impl>()) {}

// Agents may outlive the service. With service_ null their methods return early instead of
// reaching into freed memory.
NavMeshService::~NavMeshService() {
    for (NavMeshAgent* a : impl_->agents) {
        a->service_ = nullptr;
        a->crowdIndex_ = -1;
    }
}

bool NavMeshService::HasMesh() const {
    return impl_->detour.mesh != nullptr;
}

int NavMeshService::AgentCount() const {
    return int(impl_->agents.size());
}

void NavMeshService::ClearMesh() {
    // Agents standing on the old mesh are put back where they stand once a new one exists.
    for (NavMeshAgent* a : impl_->agents) {
        if (a->crowdIndex_ >= 0 && !a->warpPending_) {
            a->warpPending_ = true;
            a->warpTo_ = a->object().Position() - Vec3(0, a->baseOffset, 0);
        }
        a->crowdIndex_ = -1;
    }
    dtFreeCrowd(impl_->crowd);
    impl_->crowd = nullptr;
    impl_->capacity = 0;
    impl_->byIndex.clear();
    impl_->ForgetSearches();
    impl_->detour.Reset();
}

// Builds into a separate slot and leaves the mesh in play and its agents alone. Any earlier
// prepared mesh is dropped first, even if this build fails.
bool NavMeshService::Prepare(const NavGeometry& geometry, const NavBuildSettings& s) {
    Impl& m = *impl_;
    m.prepared.Reset();
    m.preparedFrom.Clear();
    std::string error;
    if (geometry.indices.empty() ||
        !navdetail::BuildDetourMesh(geometry, s, m.prepared, m.preparedStats, error)) {
        m.prepared.Reset();
        return false; // the build in play reports what is wrong, as it always has
    }
    m.preparedFrom = geometry;
    m.preparedWith = s;
    m.preparedStats.prepared = true;
    return true;
}

bool NavMeshService::HasPrepared() const {
    return impl_->prepared.mesh != nullptr;
}

// Replaces the mesh in play. The old one is cleared first, so a failed build leaves no mesh at
// all.
bool NavMeshService::Build(const NavGeometry& geometry, const NavBuildSettings& s) {
    // Set before the outcome is known, so that EnsureMesh does not repeat a failing build every
    // frame.
    autoTried_ = true;
    ClearMesh();
    settings = s;
    Impl& m = *impl_;
    if (m.prepared.mesh && m.preparedWith == s && m.preparedFrom == geometry) {
        // ClearMesh left detour empty, so after the swap prepared holds only nulls and its reset
        // below frees nothing in use.
        std::swap(m.detour.mesh, m.prepared.mesh);
        std::swap(m.detour.query, m.prepared.query);
        stats_ = m.preparedStats;
    } else {
        std::string error;
        if (!navdetail::BuildDetourMesh(geometry, s, m.detour, stats_, error)) {
            m.prepared.Reset();
            world_.log().Error("navigation mesh: " + error);
            return false;
        }
    }
    m.prepared.Reset();
    m.preparedFrom.Clear();
    // A crowd is set up for a largest agent radius, so the widest agent present counts as well as
    // the build settings.
    float radius = s.agentRadius;
    for (NavMeshAgent* a : impl_->agents)
        radius = std::max(radius, a->radius);
    impl_->MakeCrowd(CrowdSlots(int(impl_->agents.size()), s.maxAgents), radius);
    // Agents that joined before the mesh existed, or stood on the old one, are placed anew.
    auto agents = impl_->agents;
    for (NavMeshAgent* a : agents)
        if (a->crowdIndex_ < 0) {
            // Agents without a slot have no target in the new crowd, so a destination they still
            // hold is planned again in StepAgents. Clearing the report flag lets a failure on this
            // mesh be logged once more.
            a->destinationDirty_ = a->hasDestination_;
            a->reportedUnplaced_ = false;
        }
    return true;
}

bool NavMeshService::BuildFromWorld() {
    return BuildFromWorld(false);
}

// Gathers geometry from the registered sources and builds from it. When quiet and nothing was
// gathered, it returns before Build, so the current mesh stays and no error is logged.
bool NavMeshService::BuildFromWorld(bool quietWhenEmpty) {
    autoTried_ = true;
    settings = NavSettingsFromScene(world_, settings);
    NavGeometry g;
    for (auto& [name, source] : Sources())
        source(world_, g);
    // A prepared mesh stays: the old scene may try its automatic build while the new one loads.
    if (quietWhenEmpty && g.indices.empty()) return false;
    return Build(g, settings);
}

// Makes at most one automatic attempt; OnClear allows another. The query methods call this, so the
// first query in a scene may pay for a whole build.
bool NavMeshService::EnsureMesh() {
    if (!HasMesh() && autoBuild && !autoTried_) BuildFromWorld(true);
    return HasMesh();
}

// Finds the mesh point nearest to p within maxDistance; out is untouched on failure. The result is
// remembered, so sending many agents to it skips the search for each.
bool NavMeshService::SamplePosition(Vec3 p, float maxDistance, Vec3& out) const {
    const_cast<NavMeshService*>(this)->EnsureMesh();
    // Written as a negated comparison so that a NaN distance is refused as well.
    if (!impl_->detour.query || !(maxDistance >= 0)) return false;
    const float ext[3] = {maxDistance, maxDistance, maxDistance};
    dtPolyRef ref = 0;
    float q[3];
    if (dtStatusFailed(impl_->detour.query->findNearestPoly(&p.x, ext, &impl_->filter, &ref, q)) || !ref)
        return false;
    const Vec3 found = ToVec(q);
    // The search covers a box, not a sphere: with a distance of 1 its corner lies about 1.73 away,
    // so the true distance is checked here.
    if (Distance(found, p) > maxDistance) return false;
    out = found;
    impl_->Remember(found, ref);
    return true;
}

// Snaps both ends to the mesh, finds a polygon path and straightens it to corners. An unreachable
// goal still returns true with a path to the closest polygon reached, so callers must look at
// complete.
bool NavMeshService::FindPath(Vec3 from, Vec3 to, NavPath& out) const {
    out = {};
    const_cast<NavMeshService*>(this)->EnsureMesh();
    dtPolyRef a = 0, b = 0;
    Vec3 pa, pb;
    if (!impl_->Nearest(from, kPlaceHalfExtents, a, pa) || !impl_->Nearest(to, kPlaceHalfExtents, b, pb))
        return false;
    constexpr int kMax = 512;
    dtPolyRef polys[kMax];
    int n = 0;
    dtStatus st = impl_->detour.query->findPath(a, b, &pa.x, &pb.x, &impl_->filter, polys, &n, kMax);
    if (dtStatusFailed(st) || n == 0) return false;
    Vec3 end = pb;
    // The path stopped short of the goal's polygon, so its end moves to the point of the last
    // polygon closest to the goal.
    if (polys[n - 1] != b) {
        float c[3];
        impl_->detour.query->closestPointOnPoly(polys[n - 1], &pb.x, c, nullptr);
        end = ToVec(c);
    }
    float straight[kMax * 3];
    int ns = 0;
    impl_->detour.query->findStraightPath(&pa.x, &end.x, polys, n, straight, nullptr, nullptr, &ns, kMax);
    for (int i = 0; i < ns; ++i)
        out.corners.push_back(ToVec(&straight[i * 3]));
    out.complete = polys[n - 1] == b && !dtStatusDetail(st, DT_PARTIAL_RESULT);
    return ns > 0;
}

// True means the ray could be run, not that it struck something: with a clear way hit is simply
// to. False means that from has no mesh nearby or the query failed.
bool NavMeshService::Raycast(Vec3 from, Vec3 to, Vec3& hit) const {
    const_cast<NavMeshService*>(this)->EnsureMesh();
    dtPolyRef start = 0;
    Vec3 p;
    if (!impl_->Nearest(from, kPlaceHalfExtents, start, p)) return false;
    float t = 0, normal[3];
    dtPolyRef polys[256];
    int n = 0;
    if (dtStatusFailed(
            impl_->detour.query->raycast(start, &p.x, &to.x, &impl_->filter, &t, normal, polys, &n, 256)))
        return false;
    // Detour gives a t above 1 when the ray reaches its end without meeting a wall. Otherwise t is
    // the fraction covered, so 0.25 is a quarter of the way from the snapped start.
    hit = t > 1 ? to : p + (to - p) * t;
    return true;
}

// --- agents ---

namespace {
// The crowd parameters of an agent at a detail level: 0 in a crowd that is not rationed, 1 to 3
// near, between near and far, and beyond far in one that is. In a horde the neighbour and wall
// queries shrink, which is most of its cost in the proximity grid (a dense pile fills a query
// with far more agents than the six nearest it keeps). Past the near band no velocities are
// sampled and corridors are not shortcut by sight: a stream that follows the player needs
// little steering, while separation and the crowd's collision pass keep bodies apart and the
// corridor keeps them round walls. The two outer bands differ only in how often they re-path.
dtCrowdAgentParams ParamsOf(const NavMeshAgent& a, int detail = 0) {
    static constexpr float kQueryRadii[4] = {12, 8, 4, 4}; // times the agent's radius
    dtCrowdAgentParams p{};
    p.radius = a.radius;
    p.height = a.height;
    p.maxAcceleration = a.acceleration;
    p.maxSpeed = a.speed;
    p.collisionQueryRange = a.radius * kQueryRadii[std::clamp(detail, 0, 3)];
    p.pathOptimizationRange = a.radius * 30.0f;
    p.separationWeight = 2.0f;
    p.updateFlags = navdetail::DefaultUpdateFlags();
    p.obstacleAvoidanceType = navdetail::kMediumAvoidance;
    if (detail >= 2)
        p.updateFlags &= static_cast<unsigned char>(~(DT_CROWD_OBSTACLE_AVOIDANCE | DT_CROWD_OPTIMIZE_VIS));
    p.queryFilterType = 0;
    return p;
}

// Dropping the target alone would let the agent coast to rest under its acceleration limit;
// zeroing the velocities stops it at once. Resuming needs a new move request, since the target is
// gone.
void Halt(dtCrowd& crowd, int idx) {
    crowd.resetMoveTarget(idx);
    dtCrowdAgent* ag = crowd.getEditableAgent(idx);
    dtVset(ag->vel, 0, 0, 0);
    dtVset(ag->nvel, 0, 0, 0);
    dtVset(ag->dvel, 0, 0, 0);
}
} // namespace

// Registers the agent once; a second call for the same agent does nothing. With a mesh present it
// is placed immediately if it fits, otherwise the pending warp leaves that to StepAgents.
void NavMeshService::AddAgent(NavMeshAgent& a) {
    if (std::find(impl_->agents.begin(), impl_->agents.end(), &a) != impl_->agents.end()) return;
    impl_->agents.push_back(&a);
    a.service_ = this;
    // The serial spreads distant agents over different frames when they replan (see repathDue).
    a.serial_ = nextSerial_++;
    a.detail_ = a.pushedDetail_ = 0;
    a.repathDeferred_ = false;
    a.crowdIndex_ = -1;
    a.reportedUnplaced_ = false;
    a.warpPending_ = true;
    a.warpTo_ = a.object().Position();
    if (HasMesh()) {
        // Placed now, so that a destination given in the same frame takes at once.
        Vec3 snapped;
        dtPolyRef ref;
        if (impl_->Nearest(a.warpTo_, kPlaceHalfExtents, ref, snapped)) {
            a.warpPending_ = false;
            a.warpTo_ = snapped;
            // A full crowd grows; see Place below.
            const dtCrowdAgentParams p = ParamsOf(a, a.detail_);
            int idx = impl_->crowd->addAgent(&snapped.x, &p);
            // No free slot, or wider than this crowd was set up for. A slot already taken is given
            // back, as StepAgents will make a larger crowd and add everyone again.
            if (idx < 0 || a.radius > impl_->crowdRadius) {
                if (idx >= 0) impl_->crowd->removeAgent(idx);
                a.warpPending_ = true; // placed by the next update, after the crowd grows
            } else {
                a.crowdIndex_ = idx;
                impl_->byIndex[size_t(idx)] = &a;
                // The pushed values mirror what the crowd was last given, so StepAgents passes on
                // changes only. A new crowd agent is not halted, hence false even if isStopped is
                // set; the next step then halts it.
                a.pushedSpeed_ = a.speed;
                a.pushedAccel_ = a.acceleration;
                a.pushedRadius_ = a.radius;
                a.pushedHeight_ = a.height;
                a.pushedStopped_ = false;
                a.object().SetPosition(snapped + Vec3(0, a.baseOffset, 0));
                // Read back from the object, so that StepAgents later compares against what the
                // object really reports when it looks for outside moves.
                a.lastWritten_ = a.object().Position();
                if (a.hasDestination_) a.destinationDirty_ = true;
            }
        }
    }
}

// Frees the crowd slot and breaks the link both ways. It changes the agents list, so a caller
// looping over that list must loop over a copy, as OnClear does.
void NavMeshService::RemoveAgent(NavMeshAgent& a) {
    if (a.crowdIndex_ >= 0 && impl_->crowd) {
        impl_->crowd->removeAgent(a.crowdIndex_);
        impl_->byIndex[size_t(a.crowdIndex_)] = nullptr;
    }
    a.crowdIndex_ = -1;
    std::erase(impl_->agents, &a);
    a.service_ = nullptr;
}

void NavMeshService::OnClear() {
    auto agents = impl_->agents;
    for (NavMeshAgent* a : agents)
        RemoveAgent(*a);
    ClearMesh();
    autoTried_ = false; // the next scene builds its own
    rebuildRequested_ = false;
    hasFocus_ = false;
}

// Uses the same search box as StepAgents, so a target accepted here can also be placed there.
static bool NavAgentSnap(NavMeshService::Impl& impl, Vec3 p, dtPolyRef& ref, Vec3& out) {
    return impl.Nearest(p, kPlaceHalfExtents, ref, out);
}

void NavMeshService::AfterRoutines() {
    const double t0 = MonotonicSeconds();
    StepAgents();
    agentStepMs_ = (MonotonicSeconds() - t0) * 1e3;
}

void NavMeshService::StepAgents() {
    Impl& m = *impl_;
    if (rebuildRequested_) {
        rebuildRequested_ = false;
        BuildFromWorld(false);
    }
    EnsureMesh();
    const float dt = world_.time().deltaTime;
    if (!HasMesh()) {
        for (NavMeshAgent* a : m.agents)
            if (!a->reportedUnplaced_) {
                a->reportedUnplaced_ = true;
                world_.log().Error("NavMeshAgent on \"" + a->object().Path() + "\": no navigation mesh");
            }
        return;
    }

    // The crowd grows when agents are waiting for a slot or are wider than it allows.
    int want = 0;
    float radius = m.crowdRadius;
    for (NavMeshAgent* a : m.agents) {
        ++want;
        radius = std::max(radius, a->radius);
    }
    if (want > m.capacity || radius > m.crowdRadius) {
        const int cap = CrowdSlots(want, m.capacity);
        for (NavMeshAgent* a : m.agents)
            if (a->crowdIndex_ >= 0) {
                a->warpPending_ = true;
                a->warpTo_ = ToVec(m.crowd->getAgent(a->crowdIndex_)->npos);
                a->crowdIndex_ = -1;
                a->destinationDirty_ = a->hasDestination_ && !a->arrived_;
            }
        m.MakeCrowd(cap, radius);
    }

    // Detail levels: only a crowd larger than the full-detail figure, with a focus, is rationed.
    const bool ration = hasFocus_ && int(m.agents.size()) > detail.fullDetailUpTo;
    m.rationed = ration;
    detailCounts_ = {};
    for (NavMeshAgent* a : m.agents) {
        int level = 0;
        if (ration) {
            const Vec3 at = a->crowdIndex_ >= 0 ? ToVec(m.crowd->getAgent(a->crowdIndex_)->npos) : a->warpTo_;
            const float d = Distance(at, focus_);
            level = d <= detail.nearDistance ? 1 : d <= detail.farDistance ? 2 : 3;
        }
        a->detail_ = level;
        (level <= 1 ? detailCounts_.full : level == 2 ? detailCounts_.mid : detailCounts_.far)++;
    }
    const auto repathDue = [&](const NavMeshAgent& a) {
        if (a.detail_ <= 1) return true;
        const int every = std::max(1, a.detail_ == 2 ? detail.midRepathFrames : detail.farRepathFrames);
        return (crowdFrame_ + a.serial_) % uint32_t(every) == 0;
    };

    for (NavMeshAgent* a : m.agents) {
        // Someone else moved the object: the agent follows it, as a warp.
        if (a->crowdIndex_ >= 0 && !a->warpPending_) {
            const Vec3 now = a->object().Position();
            if (Distance(now, a->lastWritten_) > 1e-3f) {
                a->warpPending_ = true;
                a->warpTo_ = now - Vec3(0, a->baseOffset, 0);
            }
        }
        if (a->warpPending_) {
            dtPolyRef ref;
            Vec3 snapped;
            if (!m.Nearest(a->warpTo_, kPlaceHalfExtents, ref, snapped)) {
                if (!a->reportedUnplaced_) {
                    a->reportedUnplaced_ = true;
                    world_.log().Error("NavMeshAgent on \"" + a->object().Path() +
                                       "\": no navigation mesh near " + Where(a->warpTo_));
                }
                if (a->crowdIndex_ >= 0) {
                    m.crowd->removeAgent(a->crowdIndex_);
                    m.byIndex[size_t(a->crowdIndex_)] = nullptr;
                    a->crowdIndex_ = -1;
                }
                a->warpPending_ = false;
                a->lastWritten_ = a->object().Position();
                continue;
            }
            if (a->crowdIndex_ >= 0) {
                m.crowd->removeAgent(a->crowdIndex_);
                m.byIndex[size_t(a->crowdIndex_)] = nullptr;
            }
            const dtCrowdAgentParams p = ParamsOf(*a, a->detail_);
            a->crowdIndex_ = m.crowd->addAgent(&snapped.x, &p);
            a->pushedDetail_ = a->detail_;
            a->warpPending_ = false;
            a->reportedUnplaced_ = false;
            if (a->crowdIndex_ < 0) continue; // cannot happen after growing; tried again next frame
            m.byIndex[size_t(a->crowdIndex_)] = a;
            a->pushedSpeed_ = a->speed;
            a->pushedAccel_ = a->acceleration;
            a->pushedRadius_ = a->radius;
            a->pushedHeight_ = a->height;
            a->pushedStopped_ = false;
            a->object().SetPosition(snapped + Vec3(0, a->baseOffset, 0));
            a->lastWritten_ = a->object().Position();
            if (a->hasDestination_) a->destinationDirty_ = true;
        }
        if (a->crowdIndex_ < 0) continue;
        const int idx = a->crowdIndex_;
        if (a->speed != a->pushedSpeed_ || a->acceleration != a->pushedAccel_ ||
            a->radius != a->pushedRadius_ || a->height != a->pushedHeight_ ||
            a->detail_ != a->pushedDetail_) {
            const dtCrowdAgentParams p = ParamsOf(*a, a->detail_);
            m.crowd->updateAgentParameters(idx, &p);
            a->pushedDetail_ = a->detail_;
            a->pushedSpeed_ = a->speed;
            a->pushedAccel_ = a->acceleration;
            a->pushedRadius_ = a->radius;
            a->pushedHeight_ = a->height;
        }
        if (a->isStopped != a->pushedStopped_) {
            a->pushedStopped_ = a->isStopped;
            if (a->isStopped)
                Halt(*m.crowd, idx);
            else
                a->destinationDirty_ = a->hasDestination_;
        }
        if (a->repathDeferred_ && !a->isStopped && repathDue(*a)) {
            a->repathDeferred_ = false;
            a->destinationDirty_ = true;
        }
        if (a->destinationDirty_ && !a->isStopped) {
            a->destinationDirty_ = false;
            a->repathDeferred_ = false;
            const Vec3 pos = ToVec(m.crowd->getAgent(idx)->npos);
            if (a->stoppingDistance > 0 && Distance(pos, a->destination_) <= a->stoppingDistance) {
                if (!a->arrived_) Halt(*m.crowd, idx);
                a->arrived_ = true;
            } else {
                dtPolyRef ref;
                Vec3 snapped;
                if (m.Nearest(a->destination_, kPlaceHalfExtents, ref, snapped)) {
                    if (a->arrived_ || !m.MoveTargetInPlace(idx, ref, snapped))
                        m.crowd->requestMoveTarget(idx, ref, &snapped.x);
                    a->arrived_ = false;
                }
            }
        }
    }

    if (dt > 0) {
        m.crowd->update(dt, nullptr);
        ++crowdFrame_;
    }

    for (NavMeshAgent* a : m.agents) {
        if (a->crowdIndex_ < 0) continue;
        const dtCrowdAgent* ag = m.crowd->getAgent(a->crowdIndex_);
        const Vec3 pos = ToVec(ag->npos);
        if (a->hasDestination_ && !a->arrived_ && !a->isStopped && a->stoppingDistance > 0 &&
            a->remainingDistance() <= a->stoppingDistance) {
            a->arrived_ = true;
            Halt(*m.crowd, a->crowdIndex_);
        }
        SceneObject& o = a->object();
        // Past the near band of a horde, an object that its own code turned since the agent's
        // last write (a zombie faces the player each frame) keeps that turn: the agent's few
        // degrees toward its motion cannot be seen out there, and cost a turn per body per frame.
        const bool turnedElsewhere = a->detail_ >= 2 && o.TransformStamp() != a->lastStamp_;
        o.SetPosition(pos + Vec3(0, a->baseOffset, 0));
        a->lastWritten_ = o.Position();
        const Vec3 v{ag->vel[0], 0, ag->vel[2]};
        if (a->updateRotation && dt > 0 && Length(v) > 1e-3f && !turnedElsewhere) {
            const Quat target = LookRotation(v);
            const Quat current = o.Rotation();
            const float angle = Angle(current, target);
            const float step = a->angularSpeed * dt;
            o.SetRotation(angle <= step || angle < 1e-4f ? target : Slerp(current, target, step / angle));
        }
        a->lastStamp_ = o.TransformStamp();
    }
}

// --- the component ---

void NavMeshAgent::OnEnable() {
    world().GetOrAddService<NavMeshService>().AddAgent(*this);
}

void NavMeshAgent::OnDisable() {
    // Null when the service was destroyed or cleared its agents first.
    if (service_) service_->RemoveAgent(*this);
}

// False when the agent is off or no mesh lies near the target; the former destination then stays.
// Before a mesh exists any target is accepted as given, and StepAgents snaps it once the agent is
// placed.
bool NavMeshAgent::SetDestination(Vec3 target) {
    if (!service_) {
        log().Error("NavMeshAgent on \"" + object().Path() +
                    "\": SetDestination on an agent that is switched off");
        return false;
    }
    if (service_->HasMesh()) {
        dtPolyRef ref;
        Vec3 snapped;
        if (!NavAgentSnap(*service_->impl_, target, ref, snapped)) return false;
        target = snapped;
        if (crowdIndex_ >= 0 && !isStopped && !warpPending_) {
            dtCrowd& crowd = *service_->impl_->crowd;
            // Far out in a large crowd an agent already under way takes its new destination
            // at its turn (see NavDetailSettings); the field reads the new one at once.
            if (detail_ > 1 && hasDestination_ && !arrived_ && !destinationDirty_ &&
                crowd.getAgent(crowdIndex_)->targetState != DT_CROWDAGENT_TARGET_NONE) {
                // Only the destination and the flag change: the agent walks on towards its old
                // target until repathDue lets StepAgents plan the new one.
                destination_ = target;
                repathDeferred_ = true;
                return true;
            }
            // The agent is in the crowd and free to move, so the request goes out now rather than
            // in the next step, and the flags are cleared to keep StepAgents from repeating it.
            const Vec3 pos = ToVec(crowd.getAgent(crowdIndex_)->npos);
            destination_ = target;
            hasDestination_ = true;
            destinationDirty_ = false;
            repathDeferred_ = false;
            if (stoppingDistance > 0 && Distance(pos, target) <= stoppingDistance) {
                if (!arrived_) Halt(crowd, crowdIndex_);
                arrived_ = true;
            } else {
                if (!service_->impl_->MoveTargetInPlace(crowdIndex_, ref, target))
                    crowd.requestMoveTarget(crowdIndex_, ref, &target.x);
                arrived_ = false;
            }
            return true;
        }
    }
    // Reached without a mesh, or while the agent is stopped, waiting for a warp or outside the
    // crowd. StepAgents plans the path when that state ends.
    destination_ = target;
    hasDestination_ = true;
    destinationDirty_ = true;
    arrived_ = false;
    return true;
}

// The dirty and deferred flags are cleared as well, otherwise the next step could set the agent
// walking again.
void NavMeshAgent::ResetPath() {
    hasDestination_ = false;
    destinationDirty_ = false;
    repathDeferred_ = false;
    arrived_ = false;
    if (service_ && crowdIndex_ >= 0) Halt(*service_->impl_->crowd, crowdIndex_);
}

// Moves the agent at once and keeps its destination, which is planned again from the new place.
// False, with nothing changed, when there is no mesh near p.
bool NavMeshAgent::Warp(Vec3 p) {
    if (!service_ || !service_->HasMesh()) return false;
    dtPolyRef ref;
    Vec3 snapped;
    if (!NavAgentSnap(*service_->impl_, p, ref, snapped)) return false;
    auto& m = *service_->impl_;
    // The old slot is released first, so the add below can reuse it even in a full crowd.
    if (crowdIndex_ >= 0) {
        m.crowd->removeAgent(crowdIndex_);
        m.byIndex[size_t(crowdIndex_)] = nullptr;
        crowdIndex_ = -1;
    }
    const dtCrowdAgentParams params = ParamsOf(*this, detail_);
    crowdIndex_ = m.crowd->addAgent(&snapped.x, &params);
    pushedDetail_ = detail_;
    // No slot was free: the object still moves now, and StepAgents adds the agent after growing
    // the crowd.
    if (crowdIndex_ < 0) {
        warpPending_ = true;
        warpTo_ = snapped;
    } else {
        m.byIndex[size_t(crowdIndex_)] = this;
        pushedSpeed_ = speed;
        pushedAccel_ = acceleration;
        pushedRadius_ = radius;
        pushedHeight_ = height;
        pushedStopped_ = false;
    }
    object().SetPosition(snapped + Vec3(0, baseOffset, 0));
    // Recorded so that StepAgents does not mistake this move for one made by someone else.
    lastWritten_ = object().Position();
    if (hasDestination_) destinationDirty_ = true;
    return true;
}

// The crowd's actual velocity, not the desired one; zero for an agent outside the crowd.
Vec3 NavMeshAgent::velocity() const {
    if (!service_ || crowdIndex_ < 0) return Vec3(0);
    return ToVec(service_->impl_->crowd->getAgent(crowdIndex_)->vel);
}

// Adds up the way through the corners the crowd has ready. It is 0 without a destination, and the
// straight-line distance when there is no usable path yet.
float NavMeshAgent::remainingDistance() const {
    if (!hasDestination_) return 0;
    if (!service_ || crowdIndex_ < 0) return Distance(object().Position(), destination_);
    const dtCrowdAgent* ag = service_->impl_->crowd->getAgent(crowdIndex_);
    Vec3 at = ToVec(ag->npos);
    if (arrived_ || isStopped || ag->targetState != DT_CROWDAGENT_TARGET_VALID || ag->ncorners == 0)
        return Distance(at, destination_);
    float d = 0;
    for (int i = 0; i < ag->ncorners; ++i) {
        const Vec3 c = ToVec(&ag->cornerVerts[i * 3]);
        d += Distance(at, c);
        at = c;
    }
    // The crowd keeps only the next few corners. If the last one is not the path's end, the rest
    // is taken as a straight line, so the result can be too short on a long winding path.
    if (!(ag->cornerFlags[ag->ncorners - 1] & DT_STRAIGHTPATH_END)) d += Distance(at, destination_);
    return d;
}

} // namespace nf
