// The "chase" workload twice in one process: through the engine's world, objects, colliders,
// rigid bodies, path agents and frame loop, and written straight on Bullet and Detour.
// Prints medians, the ratio per row and the cross-checks.
#include "engine/assets/SceneSettings.h"
#include "engine/nav/NavBuild.h"
#include "engine/nav/NavMesh.h"
#include "engine/nav/NavMeshAgent.h"
#include "engine/nav/NavSceneGeometry.h"
#include "engine/nav/Register.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/Collider.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/physics/Register.h"
#include "engine/physics/Rigidbody.h"
#include "engine/scene/World.h"

#include <btBulletDynamicsCommon.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

namespace {

using nf::Vec3;
using Clock = std::chrono::steady_clock;
// The one step length both sides advance by per frame. Player() works from frame numbers at 60 per
// second on its own, so changing this value alone would not slow or speed up the player to match.
constexpr float kDt = 1.0f / 60;
constexpr int kRays = 200;
constexpr float kRayLength = 100;

double Ms(Clock::time_point a, Clock::time_point b) {
    return std::chrono::duration<double, std::milli>(b - a).count();
}

std::vector<Vec3> ObstacleCentres() {
    std::vector<Vec3> out;
    for (int i = 0; i < 8; ++i)
        for (int j = 0; j < 5; ++j)
            out.push_back({-70.0f + 20 * i, 1.5f, -80.0f + 40 * j});
    return out;
}

// A 10 by 10 grid of unit cubes, already resting on the floor at height 0.5 with gaps of 1 between
// them. Their z range, -29 to -11, lies between two obstacle rows, so nothing overlaps at the
// start and any later height change counts as drift.
std::vector<Vec3> LooseBoxCentres() {
    std::vector<Vec3> out;
    for (int i = 0; i < 10; ++i)
        for (int j = 0; j < 10; ++j)
            out.push_back({-9.0f + 2 * i, 0.5f, -29.0f + 2 * j});
    return out;
}

// Shared by the library build, the engine build and the size of the library's crowd. Both sides
// must read the same values here, or they would be timed on different meshes.
nf::NavBuildSettings Settings() {
    nf::NavBuildSettings s;
    s.filterLowHangingObstacles = s.filterLedgeSpans = s.filterWalkableLowHeightSpans = false;
    s.maxAgents = 1024;
    return s;
}

// Boxes are given as centre and half size. The loose boxes are left out because they can move, so
// the agents' mesh has holes for the 40 obstacles only.
nf::NavGeometry Geometry() {
    nf::NavGeometry g;
    g.AddBox({0, -0.5f, 0}, {100, 0.5f, 100});
    for (Vec3 c : ObstacleCentres())
        g.AddBox(c, {1.5f, 1.5f, 1.5f});
    return g;
}

// The workload's formulas in double, handed on as the float vectors the engine and Bullet
// take; the ray fan's hit count depends on these last bits (see the note printed at the end).
Vec3 Player(int f) {
    // A tenth of a radian per second on a circle of radius 60 is 6 units per second, a little
    // faster than the agents' top speed of 5. Frame 600 gives a = 1 radian, about (32.4, 0, 50.5).
    const double a = 0.1 * f / 60.0;
    return {float(60 * std::cos(a)), 0, float(60 * std::sin(a))};
}

Vec3 RayDirection(int i) {
    // The fan covers the full circle in steps of 360 / 200 = 1.8 degrees; ray 50 points along +z.
    const double a = 2 * 3.14159265358979323846 * i / kRays;
    return {float(std::cos(a)), 0, float(std::sin(a))};
}

// Spawn points before snapping, from xorshift32 seeded 12345.
std::vector<Vec3> SpawnPoints(int n) {
    // Xorshift must not start at zero, since it would then stay at zero for good. A fixed seed
    // gives both sides the same points, and a smaller horde gets the first points of a larger one.
    uint32_t x = 12345;
    auto next = [&] {
        x ^= x << 13;
        x ^= x >> 17;
        x ^= x << 5;
        return double(x) / 4294967296.0;
    };
    const auto obstacles = ObstacleCentres();
    std::vector<Vec3> out;
    while (int(out.size()) < n) {
        // x is drawn before z, and a rejected point uses up two draws as well. Changing either
        // would move every later spawn point.
        const float px = float(-95 + 190 * next()), pz = float(-95 + 190 * next());
        // Rejects a point closer than 2.5 on both axes: the box's half size of 1.5 plus a margin
        // of 1. Beside the obstacle at (10, 0), the point (12, 2) is dropped while (12, 3) is
        // kept.
        bool bad = false;
        for (Vec3 o : obstacles)
            bad |= std::abs(px - o.x) < 2.5f && std::abs(pz - o.z) < 2.5f;
        if (!bad) out.push_back({px, 0, pz});
    }
    return out;
}

// The vectors hold one time in milliseconds per measured frame, without the warm-up. Hits and
// requests are sums over those frames, while the distance and the drift are taken once, after the
// last frame.
struct Result {
    std::vector<double> frame, agents, rays, physics;
    long long hits = 0;
    long long requests = 0;
    double meanDistance = 0;
    double looseDrift = 0; // the largest height change of a loose box at the end
    int badSteps = 0;      // frames without exactly one physics step
};

struct EngineBuildInfo {
    double ms = 0; // collecting the colliders and building
    nf::NavBuildStats stats;
};

// The ray fan against the exact boxes (slab test in double): what a ray cast without
// tolerance counts over the measured frames. Only the obstacles can be hit: the rays run
// level at 1.5, above the loose boxes (tops at 1) and the floor (top at 0).
long long ExactFanHits(int warm, int frames) {
    const auto obstacles = ObstacleCentres();
    long long hits = 0;
    for (int f = warm; f < warm + frames; ++f) {
        const Vec3 P = Player(f);
        // A ray adds at most one hit however many boxes it crosses, because the box loop stops at
        // the first one found. That matches the closest-hit queries on the other two sides.
        for (int i = 0; i < kRays; ++i) {
            const double a = 2 * 3.14159265358979323846 * i / kRays;
            // The start is the float position the other sides cast from, widened to double, but
            // the direction stays in double and is not rounded.
            const double o[2] = {P.x, P.z}, d[2] = {std::cos(a), std::sin(a)};
            bool any = false;
            for (size_t b = 0; b < obstacles.size() && !any; ++b) {
                const double c[2] = {obstacles[b].x, obstacles[b].z};
                // t0 to t1 is the stretch of the ray still inside every slab looked at so far,
                // beginning as the whole ray from 0 to 100. Once t0 passes t1 the box is missed
                // and the axis loop ends.
                double t0 = 0, t1 = kRayLength;
                for (int k = 0; k < 2 && t0 <= t1; ++k) {
                    // A ray parallel to this slab has no crossing points to divide for. It either
                    // lies within the slab and leaves the range alone, or lies outside and empties
                    // the range.
                    if (d[k] == 0) {
                        if (std::abs(o[k] - c[k]) > 1.5) t0 = t1 + 1;
                        continue;
                    }
                    // From (60, 0) along +x, the box centred at x = 70 gives 8.5 and 11.5. Along
                    // -x, the box at x = 50 gives 11.5 first and then 8.5, which the swap puts in
                    // order.
                    double ta = (c[k] - 1.5 - o[k]) / d[k], tb = (c[k] + 1.5 - o[k]) / d[k];
                    if (ta > tb) std::swap(ta, tb);
                    t0 = std::max(t0, ta);
                    t1 = std::min(t1, tb);
                }
                any = t0 <= t1;
            }
            hits += any;
        }
    }
    return hits;
}

// Takes a copy, so the caller's values keep their order. An even count gives the upper of the two
// middle values, as in element 300 of 600 frames, and an empty list gives 0.
double Median(std::vector<double> v) {
    if (v.empty()) return 0;
    std::sort(v.begin(), v.end());
    return v[v.size() / 2];
}

// --- straight on the libraries ---

struct BulletScene {
    btDefaultCollisionConfiguration config;
    btCollisionDispatcher dispatcher{&config};
    btDbvtBroadphase broadphase;
    btSequentialImpulseConstraintSolver solver;
    btDiscreteDynamicsWorld world{&dispatcher, &broadphase, &solver, &config};
    std::vector<std::unique_ptr<btCollisionShape>> shapes;
    std::vector<std::unique_ptr<btMotionState>> states;
    std::vector<std::unique_ptr<btRigidBody>> bodies;

    // h is the half size, which is what btBoxShape expects. Mass 0 makes a static body in Bullet
    // and needs no inertia; a moving box without its inertia computed could not be turned by
    // contacts.
    void Add(Vec3 c, Vec3 h, float mass) {
        shapes.push_back(std::make_unique<btBoxShape>(btVector3(h.x, h.y, h.z)));
        btVector3 inertia(0, 0, 0);
        if (mass > 0) shapes.back()->calculateLocalInertia(mass, inertia);
        states.push_back(std::make_unique<btDefaultMotionState>(
            btTransform(btQuaternion::getIdentity(), btVector3(c.x, c.y, c.z))));
        btRigidBody::btRigidBodyConstructionInfo info(mass, states.back().get(), shapes.back().get(),
                                                      inertia);
        bodies.push_back(std::make_unique<btRigidBody>(info));
        // Keeps the loose boxes from falling asleep once at rest. Otherwise their physics cost
        // would fade during the run, while the engine's bodies go on being simulated.
        if (mass > 0) bodies.back()->setActivationState(DISABLE_DEACTIVATION);
        world.addRigidBody(bodies.back().get());
    }
    BulletScene() {
        world.setGravity(btVector3(0, -9.8f, 0));
        // The order fixes the indices: the floor is body 0, the obstacles are 1 to 40 and the
        // loose boxes start at 41. RunLibraries relies on that when it measures the drift.
        Add({0, -0.5f, 0}, {100, 0.5f, 100}, 0);
        for (Vec3 c : ObstacleCentres())
            Add(c, {1.5f, 1.5f, 1.5f}, 0);
        for (Vec3 c : LooseBoxCentres())
            Add(c, {0.5f, 0.5f, 0.5f}, 1);
    }
    // Runs before the members are destroyed. The bodies are freed before the world is, so they
    // have to leave it here or it would be left with dangling pointers.
    ~BulletScene() {
        for (auto& b : bodies)
            world.removeRigidBody(b.get());
    }
    int Fan(Vec3 p) {
        int hits = 0;
        // The fan runs level at half the obstacles' height. The end point is worked out in float,
        // and the hit count is sensitive to that rounding.
        const btVector3 from(p.x, p.y + 1.5f, p.z);
        for (int i = 0; i < kRays; ++i) {
            const Vec3 d = RayDirection(i);
            const btVector3 to = from + btVector3(d.x, d.y, d.z) * kRayLength;
            btCollisionWorld::ClosestRayResultCallback cb(from, to);
            world.rayTest(from, to, cb);
            hits += cb.hasHit();
        }
        return hits;
    }
};

// Must agree with what RunEngine gives its agents: radius 0.5, height 2, speed 5, acceleration 8.
// The ranges follow from the radius, 6 units for neighbours and 15 for shortening paths. The flags
// and avoidance type come from the engine's own constants.
dtCrowdAgentParams RawParams() {
    dtCrowdAgentParams p{};
    p.radius = 0.5f;
    p.height = 2;
    p.maxAcceleration = 8;
    p.maxSpeed = 5;
    p.collisionQueryRange = p.radius * 12;
    p.pathOptimizationRange = p.radius * 30;
    p.separationWeight = 2;
    p.updateFlags = nf::navdetail::DefaultUpdateFlags();
    p.obstacleAvoidanceType = nf::navdetail::kMediumAvoidance;
    return p;
}

Result RunLibraries(int n, int r, int warm, int frames) {
    Result res;
    nf::navdetail::DetourMesh mesh;
    nf::NavBuildStats stats;
    std::string error;
    // There is nothing to compare without a mesh, so a failed build ends the whole process.
    if (!nf::navdetail::BuildDetourMesh(Geometry(), Settings(), mesh, stats, error)) {
        std::fprintf(stderr, "build failed: %s\n", error.c_str());
        std::exit(1);
    }
    BulletScene bullet;
    dtCrowd* crowd = dtAllocCrowd();
    // As many slots as the engine's crowd makes for the same settings, so both sides pay for
    // the same grid and agent arrays.
    crowd->init(std::max(n, Settings().maxAgents), 0.5f, mesh.mesh);
    nf::navdetail::SetAvoidancePresets(*crowd);
    dtQueryFilter filter;
    // Half sizes of the search box, 5 units for placing an agent and 10 for the player's target.
    // The engine's driver also passes 10 to its own search.
    const float place[3] = {5, 5, 5}, targetExt[3] = {10, 10, 10};
    const dtCrowdAgentParams params = RawParams();
    for (Vec3 p : SpawnPoints(n)) {
        dtPolyRef ref;
        float q[3];
        // Detour wants three floats in a row, so this relies on Vec3 holding x, y and z one after
        // another.
        mesh.query->findNearestPoly(&p.x, place, &filter, &ref, q);
        crowd->addAgent(q, &params);
    }
    // Each frame is timed from the end of the one before, so the small cost of the loop and of
    // storing figures is included. RunEngine does the same with prev.
    auto last = Clock::now();
    Vec3 target{0};
    for (int f = 0; f < warm + frames; ++f) {
        const auto t0 = Clock::now();
        const Vec3 P = Player(f);
        dtPolyRef tref = 0;
        mesh.query->findNearestPoly(&P.x, targetExt, &filter, &tref, &target.x);
        long long req = 0;
        // k is the agent's slot in the crowd: a fresh crowd fills its slots in order from 0. With
        // r = 10, each agent gets a new target every tenth frame and a tenth of them ask per
        // frame, so 50 agents make 5 requests.
        for (int k = 0; k < n; ++k)
            if (r == 1 || (f + k) % r == 0) {
                crowd->requestMoveTarget(k, tref, &target.x);
                ++req;
            }
        crowd->update(kDt, nullptr);
        const auto t1 = Clock::now();
        const int hits = bullet.Fan(P);
        const auto t2 = Clock::now();
        // With 0 substeps allowed, Bullet takes a single step of the length given and does no
        // catching up or interpolation. Each frame thus costs exactly one physics step.
        bullet.world.stepSimulation(kDt, 0, kDt);
        const auto t3 = Clock::now();
        if (f >= warm) {
            res.frame.push_back(Ms(last, t3));
            res.agents.push_back(Ms(t0, t1));
            res.rays.push_back(Ms(t1, t2));
            res.physics.push_back(Ms(t2, t3));
            res.hits += hits;
            res.requests += req;
        }
        last = t3;
    }
    // The last frame the loop ran, so the agents are compared with the player position they were
    // last sent towards.
    const Vec3 P = Player(warm + frames - 1);
    for (int k = 0; k < n; ++k) {
        const float* p = crowd->getAgent(k)->npos;
        res.meanDistance += nf::Distance(Vec3(p[0], p[1], p[2]), P) / n;
    }
    // Skips the floor and the 40 obstacles. 0.5 is the height at which the loose boxes started.
    for (size_t b = 41; b < bullet.bodies.size(); ++b)
        res.looseDrift = std::max(res.looseDrift,
                                  double(std::abs(bullet.bodies[b]->getCenterOfMassPosition().y() - 0.5f)));
    // The crowd refers to the navigation mesh, so it is freed while mesh is still alive.
    dtFreeCrowd(crowd);
    return res;
}

// --- through the engine ---

// Timestamps taken by two services placed before and after every other one, so the
// physics step and the agent step are timed from inside World::Frame.
struct Probe : nf::WorldService {
    explicit Probe(nf::World&, int order) : order_(order) {}
    int Order() const override { return order_; }
    // Only the latest step's time is kept. If a frame ran several fixed steps, the physics figure
    // would cover just the last one, which is why the steps are counted and checked in RunEngine.
    void FixedStep(float) override {
        fixed = Clock::now();
        ++steps;
    }
    void AfterRoutines() override { after = Clock::now(); }
    int order_;
    Clock::time_point fixed, after;
    int steps = 0;
};
// The two ends are separate types because the world finds a service by its type.
struct ProbeFirst : Probe {
    explicit ProbeFirst(nf::World& w) : Probe(w, -1000) {}
};
struct ProbeLast : Probe {
    explicit ProbeLast(nf::World& w) : Probe(w, 1000) {}
};

// The player's part of each frame as game code would write it: the target for the
// agents and the ray fan, in Update.
class ChaseDriver : public nf::Component {
public:
    int r = 1;
    std::vector<nf::NavMeshAgent*> agents;
    // Counts its own updates from 0 and so stays level with the loop counter in RunEngine,
    // provided the world updates it once per frame. Both sides then chase the same player
    // positions.
    int frame = 0;
    int lastHits = 0;
    long long lastRequests = 0;
    double destinationsMs = 0, raysMs = 0;

    void Update() override {
        const auto t0 = Clock::now();
        const Vec3 P = Player(frame);
        auto& nav = *world().service<nf::NavMeshService>();
        Vec3 target;
        lastRequests = 0;
        // When no mesh point lies near the player, nobody gets a new destination this frame and
        // the request count stays 0.
        if (nav.SamplePosition(P, 10, target))
            for (size_t k = 0; k < agents.size(); ++k)
                if (r == 1 || (frame + int(k)) % r == 0) {
                    agents[k]->SetDestination(target);
                    ++lastRequests;
                }
        const auto t1 = Clock::now();
        auto& physics = *world().service<nf::PhysicsWorld>();
        const Vec3 from = P + Vec3(0, 1.5f, 0);
        lastHits = 0;
        nf::RaycastHit hit;
        for (int i = 0; i < kRays; ++i)
            lastHits += physics.Raycast(from, RayDirection(i), hit, kRayLength);
        const auto t2 = Clock::now();
        destinationsMs = Ms(t0, t1);
        raysMs = Ms(t1, t2);
        ++frame;
    }
};

void SetNavSceneSettings(nf::World& world) {
    auto& scene = world.GetOrAddService<nf::SceneSettings>();
    auto number = [](double v) {
        nf::SceneSettings::Value value;
        value.numbers = {v};
        return value;
    };
    scene.Set(nf::kNavAgentRadiusKey, number(0.5));
    scene.Set(nf::kNavAgentHeightKey, number(2.0));
    scene.Set(nf::kNavMaxClimbKey, number(0.6));
    scene.Set(nf::kNavMaxSlopeKey, number(45));
}

// Takes the half size, like the library side, but the collider wants the full size, hence the
// doubling: 1.5 becomes a box 3 units wide.
nf::SceneObject& AddBox(nf::World& world, const std::string& name, Vec3 centre, Vec3 half) {
    nf::SceneObject& o = world.CreateObject(name);
    o.SetPosition(centre);
    o.AddComponent<nf::BoxCollider>().size = half * 2.0f;
    return o;
}

struct EngineScene {
    nf::World world;
    std::vector<nf::Rigidbody*> loose;
    double collectAndBuildMs = 0;
    EngineScene() {
        world.log().SetCapture(false);
        // Equal to the time passed to Frame, so that each frame runs one fixed step. RunEngine
        // counts the frames where that does not hold.
        world.time().fixedDeltaTime = kDt;
        world.GetOrAddService<ProbeFirst>();
        world.GetOrAddService<nf::PhysicsWorld>().SetGravity({0, -9.8f, 0});
        auto& nav = world.GetOrAddService<nf::NavMeshService>();
        world.GetOrAddService<ProbeLast>();
        SetNavSceneSettings(world);
        AddBox(world, "Floor", {0, -0.5f, 0}, {100, 0.5f, 100});
        int k = 0;
        for (Vec3 c : ObstacleCentres())
            AddBox(world, "Obstacle" + std::to_string(k++), c, {1.5f, 1.5f, 1.5f});
        for (Vec3 c : LooseBoxCentres()) {
            nf::SceneObject& o = AddBox(world, "Loose" + std::to_string(k++), c, {0.5f, 0.5f, 0.5f});
            // Added before the mesh is built. The build reads static colliders, so a box that can
            // move has to have its body by then to stay out of the mesh.
            auto& rb = o.AddComponent<nf::Rigidbody>();
            rb.mass = 1; // the engine's bodies never sleep
            loose.push_back(&rb);
        }
        // The mesh comes from the colliders, as a loaded scene's does; the span filters are
        // off as the workload asks.
        nav.settings = Settings();
        // Covers gathering the colliders as well as building; the build's own time is reported
        // separately in its stats.
        const auto t0 = Clock::now();
        if (!nav.BuildFromWorld()) {
            std::fprintf(stderr, "engine: navigation mesh build failed\n");
            std::exit(1);
        }
        collectAndBuildMs = Ms(t0, Clock::now());
    }
};

// Mirrors RunLibraries step for step. With info set, it also hands back the mesh figures, which
// main gets from a run with no agents and a single frame.
Result RunEngine(int n, int r, int warm, int frames, EngineBuildInfo* info = nullptr) {
    Result res;
    EngineScene scene;
    nf::World& world = scene.world;
    auto& nav = *world.service<nf::NavMeshService>();
    if (info) {
        info->ms = scene.collectAndBuildMs;
        info->stats = nav.LastBuild();
    }
    nf::SceneObject& player = world.CreateObject("Player");
    auto& driver = player.AddComponent<ChaseDriver>();
    driver.r = r;
    int k = 0;
    for (Vec3 p : SpawnPoints(n)) {
        nf::SceneObject& o = world.CreateObject("Agent" + std::to_string(k++));
        o.SetPosition(p);
        auto& a = o.AddComponent<nf::NavMeshAgent>();
        a.speed = 5;
        a.radius = 0.5f;
        a.height = 2;
        a.acceleration = 8;
        // The driver only borrows these pointers; the world keeps the agents. They are added in
        // spawn order, so index k takes its turn in the same frames as slot k on the library side.
        driver.agents.push_back(&a);
    }
    const auto& first = *world.service<ProbeFirst>();
    const auto& last = *world.service<ProbeLast>();
    auto prev = Clock::now();
    for (int f = 0; f < warm + frames; ++f) {
        const int stepsBefore = first.steps;
        const auto beforeAgents = Clock::now();
        world.Frame(kDt);
        const auto t1 = Clock::now();
        (void)beforeAgents;
        // More or fewer than one step would make the physics time incomparable with the library's.
        // Warm-up frames are checked too.
        if (first.steps - stepsBefore != 1) res.badSteps++;
        if (f >= warm) {
            res.frame.push_back(Ms(prev, t1));
            // Agents: the destinations given in Update plus the crowd step of the frame.
            res.agents.push_back(driver.destinationsMs + Ms(first.after, last.after));
            res.rays.push_back(driver.raysMs);
            // From the first probe's stamp to the last one's, so it includes whatever other
            // services do in their fixed step.
            res.physics.push_back(Ms(first.fixed, last.fixed));
            res.hits += driver.lastHits;
            res.requests += driver.lastRequests;
        }
        prev = t1;
    }
    const Vec3 P = Player(warm + frames - 1);
    for (auto* a : driver.agents)
        res.meanDistance += nf::Distance(a->object().Position(), P) / std::max(n, 1);
    for (auto* rb : scene.loose)
        res.looseDrift = std::max(res.looseDrift, double(std::abs(rb->position().y - 0.5f)));
    return res;
}

// Holds one value per run, each already the median of that run's frames. The spread from lo to hi
// therefore shows how much runs differ, not how much single frames do.
struct Stat {
    std::vector<double> runs;
    void Add(double v) { runs.push_back(v); }
    double med() const { return Median(runs); }
    double lo() const { return runs.empty() ? 0 : *std::min_element(runs.begin(), runs.end()); }
    double hi() const { return runs.empty() ? 0 : *std::max_element(runs.begin(), runs.end()); }
};

} // namespace

int main(int argc, char** argv) {
    int runs = 5, warm = 60, frames = 600;
    // Stops one short of the end, so an option without its value is ignored. Text that is not a
    // number reads as 0 and is raised to 1, which keeps the later divisions by frames valid.
    for (int i = 1; i + 1 < argc; ++i) {
        if (!std::strcmp(argv[i], "--runs")) runs = std::max(1, std::atoi(argv[i + 1]));
        if (!std::strcmp(argv[i], "--frames")) frames = std::max(1, std::atoi(argv[i + 1]));
    }
    nf::RegisterNavTypes();
    nf::RegisterPhysicsTypes();
    {
        nf::navdetail::DetourMesh mesh;
        nf::NavBuildStats stats;
        std::string error;
        nf::navdetail::BuildDetourMesh(Geometry(), Settings(), mesh, stats, error);
        EngineBuildInfo eng;
        RunEngine(0, 1, 0, 1, &eng);
        const auto vox = nf::VoxelSizes(Settings());
        std::printf("chase: walkableHeight %d, walkableRadius %d, walkableClimb %d\n", vox.walkableHeight,
                    vox.walkableRadius, vox.walkableClimb);
        std::printf("mesh (library, from boxes): %d polygons, %d vertices, %d triangles in, build %.1f ms\n",
                    stats.polygons, stats.vertices, stats.triangles, stats.milliseconds);
        std::printf(
            "mesh (engine, from the scene's static colliders): %d polygons, %d vertices, %d triangles "
            "in, build %.1f ms, with collecting %.1f ms\n",
            eng.stats.polygons, eng.stats.vertices, eng.stats.triangles, eng.stats.milliseconds, eng.ms);
    }

    struct Config {
        int n, r;
    };
    // n is the number of agents and r the number of frames between an agent's requests. The row
    // without agents shows the rays and physics with next to no agent work beside them.
    const Config configs[] = {{0, 1}, {50, 1}, {200, 1}, {1000, 1}, {50, 10}, {200, 10}, {1000, 10}};
    struct Side {
        Stat frame, agents, rays, physics;
        long long hits = 0, requests = 0;
        double mean = 0, drift = 0;
        int badSteps = 0;
    };
    struct Row {
        Side lib, eng;
    };
    // Times gather one median per run. The hits, requests and mean distance are those of the last
    // run, while the drift keeps the worst run and bad steps add up, so one bad run still shows.
    auto add = [&](Side& side, const Result& r) {
        side.frame.Add(Median(r.frame));
        side.agents.Add(Median(r.agents));
        side.rays.Add(Median(r.rays));
        side.physics.Add(Median(r.physics));
        side.hits = r.hits;
        side.requests = r.requests;
        side.mean = r.meanDistance;
        side.drift = std::max(side.drift, r.looseDrift);
        side.badSteps += r.badSteps;
    };
    std::vector<Row> rows(std::size(configs));
    // Runs interleaved across configurations and sides.
    for (int run = 0; run < runs; ++run)
        for (size_t c = 0; c < std::size(configs); ++c) {
            // The two sides run back to back for each configuration, so a slow spell of the
            // machine is more likely to touch both than to skew their ratio.
            add(rows[c].lib, RunLibraries(configs[c].n, configs[c].r, warm, frames));
            add(rows[c].eng, RunEngine(configs[c].n, configs[c].r, warm, frames));
        }

    std::printf("\nms per frame: median of %d run medians [min-max of the run medians]; %d measured frames "
                "after %d warm-up; ratio = engine / library\n",
                runs, frames, warm);
    // One printf uses two results at once, so a single shared buffer would print the same text
    // twice. The 16 buffers are reused in turn, and a returned pointer holds its text for the next
    // 15 calls.
    auto cell = [](const Stat& s) {
        static char buf[16][40];
        static int i = 0;
        char* b = buf[i++ % 16];
        std::snprintf(b, 40, "%.3f [%.3f-%.3f]", s.med(), s.lo(), s.hi());
        return b;
    };
    // A library median of 0 gives a ratio of 0 instead of a division by zero.
    auto ratio = [](const Stat& e, const Stat& l) { return l.med() > 0 ? e.med() / l.med() : 0.0; };
    const char* parts[] = {"frame", "agents", "rays", "physics"};
    std::printf("%-12s %-8s %-22s %-22s %-6s\n", "config", "part", "library", "engine", "ratio");
    for (size_t c = 0; c < std::size(configs); ++c) {
        const Row& r = rows[c];
        char name[32];
        std::snprintf(name, sizeof name, "N=%d R=%d", configs[c].n, configs[c].r);
        // Same order as parts, since one index picks the label and both figures.
        const Stat* lib[] = {&r.lib.frame, &r.lib.agents, &r.lib.rays, &r.lib.physics};
        const Stat* eng[] = {&r.eng.frame, &r.eng.agents, &r.eng.rays, &r.eng.physics};
        for (int p = 0; p < 4; ++p)
            std::printf("%-12s %-8s %-22s %-22s %.2f\n", p == 0 ? name : "", parts[p], cell(*lib[p]),
                        cell(*eng[p]), ratio(*eng[p], *lib[p]));
    }

    // The fan does not depend on the number of agents, so one count serves for every row.
    const long long exact = ExactFanHits(warm, frames);
    std::printf("\ncross-checks (measured frames %d..%d)\n", warm, warm + frames - 1);
    for (size_t c = 0; c < std::size(configs); ++c) {
        const Row& r = rows[c];
        std::printf(
            "N=%-4d R=%-2d ray hits library %lld engine %lld; requests per frame library %.1f engine %.1f; "
            "mean agent-to-player distance library %.2f engine %.2f; loose boxes moved at most library "
            "%.4f engine %.4f%s\n",
            configs[c].n, configs[c].r, r.lib.hits, r.eng.hits, double(r.lib.requests) / frames,
            double(r.eng.requests) / frames, r.lib.mean, r.eng.mean, r.lib.drift, r.eng.drift,
            r.eng.badSteps ? "; ENGINE FRAMES WITHOUT EXACTLY ONE PHYSICS STEP" : "");
    }
    // The counts grow with the number of measured frames, so the fixed figures in this text can
    // only be compared with a run over the same frames. The row without agents supplies the two
    // measured counts.
    std::printf(
        "ray hits: the workload's figure is 38104 (library %lld, engine %lld); the exact boxes give %lld.\n"
        "  Bullet's ray against a box (a convex cast with a tolerance) also reports grazing hits up to a "
        "few\n"
        "  hundredths outside an edge, so the count rests on the last bits of each ray's ends: P(f) and the\n"
        "  direction are evaluated in double and handed on as floats, the end is from + direction x 100 in\n"
        "  float, as the library side does (38104). The engine's ray cast rescales the direction to unit\n"
        "  length first, which moves those bits and two grazing rays: 38106 with the same Bullet.\n",
        rows[0].lib.hits, rows[0].eng.hits, exact);
    return 0;
}
