// The "chase" workload twice in one process: through the engine's world, objects, path agents
// and frame loop, and written straight on Bullet and Detour. Prints medians and the ratio.
#include "engine/nav/NavBuild.h"
#include "engine/nav/NavMesh.h"
#include "engine/nav/NavMeshAgent.h"
#include "engine/nav/Register.h"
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
constexpr float kDt = 1.0f / 60;
constexpr float kPi = 3.14159265358979f;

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

nf::NavBuildSettings Settings() {
    nf::NavBuildSettings s;
    s.filterLowHangingObstacles = s.filterLedgeSpans = s.filterWalkableLowHeightSpans = false;
    s.maxAgents = 1024;
    return s;
}

nf::NavGeometry Geometry() {
    nf::NavGeometry g;
    g.AddBox({0, -0.5f, 0}, {100, 0.5f, 100});
    for (Vec3 c : ObstacleCentres())
        g.AddBox(c, {1.5f, 1.5f, 1.5f});
    return g;
}

Vec3 Player(int f) {
    const float a = 0.1f * f / 60.0f;
    return {60 * std::cos(a), 0, 60 * std::sin(a)};
}

// Spawn points before snapping, from xorshift32 seeded 12345.
std::vector<Vec3> SpawnPoints(int n) {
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
        const float px = float(-95 + 190 * next()), pz = float(-95 + 190 * next());
        bool bad = false;
        for (Vec3 o : obstacles)
            bad |= std::abs(px - o.x) < 2.5f && std::abs(pz - o.z) < 2.5f;
        if (!bad) out.push_back({px, 0, pz});
    }
    return out;
}

struct Result {
    std::vector<double> frame, agents, rays, physics;
    long long hits = 0;
    long long requests = 0;
    double meanDistance = 0;
};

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

    void Add(Vec3 c, Vec3 h, float mass) {
        shapes.push_back(std::make_unique<btBoxShape>(btVector3(h.x, h.y, h.z)));
        btVector3 inertia(0, 0, 0);
        if (mass > 0) shapes.back()->calculateLocalInertia(mass, inertia);
        states.push_back(std::make_unique<btDefaultMotionState>(
            btTransform(btQuaternion::getIdentity(), btVector3(c.x, c.y, c.z))));
        btRigidBody::btRigidBodyConstructionInfo info(mass, states.back().get(), shapes.back().get(),
                                                      inertia);
        bodies.push_back(std::make_unique<btRigidBody>(info));
        if (mass > 0) bodies.back()->setActivationState(DISABLE_DEACTIVATION);
        world.addRigidBody(bodies.back().get());
    }
    BulletScene() {
        world.setGravity(btVector3(0, -9.8f, 0));
        Add({0, -0.5f, 0}, {100, 0.5f, 100}, 0);
        for (Vec3 c : ObstacleCentres())
            Add(c, {1.5f, 1.5f, 1.5f}, 0);
        for (int i = 0; i < 10; ++i)
            for (int j = 0; j < 10; ++j)
                Add({-9.0f + 2 * i, 0.5f, -29.0f + 2 * j}, {0.5f, 0.5f, 0.5f}, 1);
    }
    ~BulletScene() {
        for (auto& b : bodies)
            world.removeRigidBody(b.get());
    }
    int Fan(Vec3 p) {
        int hits = 0;
        const btVector3 from(p.x, p.y + 1.5f, p.z);
        for (int i = 0; i < 200; ++i) {
            const float a = 2 * kPi * i / 200;
            const btVector3 to = from + btVector3(std::cos(a), 0, std::sin(a)) * 100;
            btCollisionWorld::ClosestRayResultCallback cb(from, to);
            world.rayTest(from, to, cb);
            hits += cb.hasHit();
        }
        return hits;
    }
};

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
    if (!nf::navdetail::BuildDetourMesh(Geometry(), Settings(), mesh, stats, error)) {
        std::fprintf(stderr, "build failed: %s\n", error.c_str());
        std::exit(1);
    }
    BulletScene bullet;
    dtCrowd* crowd = dtAllocCrowd();
    crowd->init(std::max(n, 8), 0.5f, mesh.mesh);
    nf::navdetail::SetAvoidancePresets(*crowd);
    dtQueryFilter filter;
    const float place[3] = {5, 5, 5}, targetExt[3] = {10, 10, 10};
    const dtCrowdAgentParams params = RawParams();
    for (Vec3 p : SpawnPoints(n)) {
        dtPolyRef ref;
        float q[3];
        mesh.query->findNearestPoly(&p.x, place, &filter, &ref, q);
        crowd->addAgent(q, &params);
    }
    auto last = Clock::now();
    Vec3 target{0};
    for (int f = 0; f < warm + frames; ++f) {
        const auto t0 = Clock::now();
        const Vec3 P = Player(f);
        dtPolyRef tref = 0;
        mesh.query->findNearestPoly(&P.x, targetExt, &filter, &tref, &target.x);
        long long req = 0;
        for (int k = 0; k < n; ++k)
            if (r == 1 || (f + k) % r == 0) {
                crowd->requestMoveTarget(k, tref, &target.x);
                ++req;
            }
        crowd->update(kDt, nullptr);
        const auto t1 = Clock::now();
        const int hits = bullet.Fan(P);
        const auto t2 = Clock::now();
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
    const Vec3 P = Player(warm + frames - 1);
    for (int k = 0; k < n; ++k) {
        const float* p = crowd->getAgent(k)->npos;
        res.meanDistance += nf::Distance(Vec3(p[0], p[1], p[2]), P) / n;
    }
    dtFreeCrowd(crowd);
    return res;
}

// --- through the engine ---

Result RunEngine(int n, int r, int warm, int frames) {
    Result res;
    nf::World world;
    world.log().SetCapture(false);
    world.time().fixedDeltaTime = kDt;
    auto& nav = world.GetOrAddService<nf::NavMeshService>();
    nav.autoBuild = false;
    if (!nav.Build(Geometry(), Settings())) std::exit(1);
    std::vector<nf::NavMeshAgent*> agents;
    int k = 0;
    for (Vec3 p : SpawnPoints(n)) {
        nf::SceneObject& o = world.CreateObject("Agent" + std::to_string(k++));
        o.SetPosition(p);
        auto& a = o.AddComponent<nf::NavMeshAgent>();
        a.speed = 5;
        a.radius = 0.5f;
        a.height = 2;
        a.acceleration = 8;
        agents.push_back(&a);
    }
    auto last = Clock::now();
    for (int f = 0; f < warm + frames; ++f) {
        const auto t0 = Clock::now();
        const Vec3 P = Player(f);
        Vec3 target;
        long long req = 0;
        if (nav.SamplePosition(P, 10, target))
            for (int i = 0; i < n; ++i)
                if (r == 1 || (f + i) % r == 0) {
                    agents[size_t(i)]->SetDestination(target);
                    ++req;
                }
        world.Frame(kDt);
        const auto t1 = Clock::now();
        if (f >= warm) {
            res.frame.push_back(Ms(last, t1));
            res.agents.push_back(Ms(t0, t1));
            res.requests += req;
        }
        last = t1;
    }
    const Vec3 P = Player(warm + frames - 1);
    for (auto* a : agents)
        res.meanDistance += nf::Distance(a->object().Position(), P) / std::max(n, 1);
    return res;
}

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
    for (int i = 1; i + 1 < argc; ++i) {
        if (!std::strcmp(argv[i], "--runs")) runs = std::atoi(argv[i + 1]);
        if (!std::strcmp(argv[i], "--frames")) frames = std::atoi(argv[i + 1]);
    }
    nf::RegisterNavTypes();
    nf::navdetail::DetourMesh mesh;
    nf::NavBuildStats stats;
    std::string error;
    nf::navdetail::BuildDetourMesh(Geometry(), Settings(), mesh, stats, error);
    const auto vox = nf::VoxelSizes(Settings());
    std::printf("chase: mesh %d polygons, %d vertices, build %.1f ms (walkableHeight %d, walkableRadius %d, "
                "walkableClimb %d)\n",
                stats.polygons, stats.vertices, stats.milliseconds, vox.walkableHeight, vox.walkableRadius,
                vox.walkableClimb);
    std::printf(
        "note: engine physics is not in main yet; the engine side runs agents only (no ray fan, no loose\n"
        "      boxes), the library side runs the full workload, so 'frame' ratios compare unlike work and\n"
        "      'agents' is the like-for-like row.\n");

    struct Config {
        int n, r;
    };
    const Config configs[] = {{0, 1}, {50, 1}, {200, 1}, {1000, 1}, {50, 10}, {200, 10}, {1000, 10}};
    struct Row {
        Stat libFrame, libAgents, libRays, libPhys, engFrame, engAgents;
        long long libHits = 0, libReq = 0, engReq = 0;
        double libMean = 0, engMean = 0;
    };
    std::vector<Row> rows(std::size(configs));
    for (int run = 0; run < runs; ++run)
        for (size_t c = 0; c < std::size(configs); ++c) {
            const Result lib = RunLibraries(configs[c].n, configs[c].r, warm, frames);
            const Result eng = RunEngine(configs[c].n, configs[c].r, warm, frames);
            Row& row = rows[c];
            row.libFrame.Add(Median(lib.frame));
            row.libAgents.Add(Median(lib.agents));
            row.libRays.Add(Median(lib.rays));
            row.libPhys.Add(Median(lib.physics));
            row.engFrame.Add(Median(eng.frame));
            row.engAgents.Add(Median(eng.agents));
            row.libHits = lib.hits;
            row.libReq = lib.requests;
            row.engReq = eng.requests;
            row.libMean = lib.meanDistance;
            row.engMean = eng.meanDistance;
        }
    std::printf("\nmedian of %d run medians, ms per frame [min-max]; %d measured frames after %d warm-up\n",
                runs, frames, warm);
    std::printf("%-8s %-22s %-22s %-22s %-22s | %-22s %-22s | %-7s %-7s\n", "config", "lib frame",
                "lib agents", "lib rays", "lib physics", "engine frame", "engine agents", "frame x",
                "agents x");
    auto cell = [](const Stat& s) {
        static char buf[8][64];
        static int i = 0;
        char* b = buf[i++ % 8];
        std::snprintf(b, 64, "%.3f [%.3f-%.3f]", s.med(), s.lo(), s.hi());
        return b;
    };
    for (size_t c = 0; c < std::size(configs); ++c) {
        const Row& r = rows[c];
        char name[32];
        std::snprintf(name, sizeof name, "N=%d R=%d", configs[c].n, configs[c].r);
        std::printf("%-8s %-22s %-22s %-22s %-22s | %-22s %-22s | %-7.2f %-7.2f\n", name, cell(r.libFrame),
                    cell(r.libAgents), cell(r.libRays), cell(r.libPhys), cell(r.engFrame), cell(r.engAgents),
                    r.libFrame.med() > 0 ? r.engFrame.med() / r.libFrame.med() : 0,
                    r.libAgents.med() > 0 ? r.engAgents.med() / r.libAgents.med() : 0);
    }
    std::printf("\ncross-checks\n");
    for (size_t c = 0; c < std::size(configs); ++c) {
        const Row& r = rows[c];
        std::printf(
            "N=%d R=%d: ray hits (library) %lld %s; requests per frame library %.1f engine %.1f; mean "
            "agent-to-player distance library %.2f engine %.2f\n",
            configs[c].n, configs[c].r, r.libHits,
            frames == 600 ? (r.libHits == 38104 ? "(= 38104)" : "(expected 38104)") : "",
            double(r.libReq) / frames, double(r.engReq) / frames, r.libMean, r.engMean);
    }
    return 0;
}
