// Ray casts through PhysicsWorld against the same casts made straight on Bullet, and the
// cost of one character move. Prints the ray ratio (ours / Bullet's) at the end.
#include "engine/physics/BoxCollider.h"
#include "engine/physics/CharacterController.h"
#include "engine/physics/Collider.h"
#include "engine/physics/PhysicsWorld.h"

#include <benchmark/benchmark.h>
#include <btBulletCollisionCommon.h>

#include <cstdio>
#include <map>
#include <memory>
#include <random>
#include <string>
#include <vector>

namespace {

// Three timed loops run under main. RaysOurs and RaysBullet fill their worlds from one shared
// Scene and cast the same segments, so their times and "hits" counters can be compared, while
// MoverMove builds a floor and crates of its own. Each sets up before its state loop, which leaves
// only the casts or moves timed. Collect stores the time per iteration under the benchmark's name,
// and main looks the names up afterwards.
constexpr int kBoxes = 1000;
constexpr int kRays = 10000;

// The fixed seed gives the same boxes and rays on each run with the same library. Adding or
// reordering a draw changes everything drawn after it. Heights are scaled by 0.1, so they span -5
// to 5 against -50 to 50 sideways.
struct Scene {
    std::vector<nf::Vec3> pos, size;
    std::vector<nf::Vec3> from, to;
    Scene() {
        std::mt19937 rng(7);
        std::uniform_real_distribution<float> u(-50, 50), s(0.5f, 3);
        for (int i = 0; i < kBoxes; ++i) {
            pos.push_back({u(rng), u(rng) * 0.1f, u(rng)});
            size.push_back({s(rng), s(rng), s(rng)});
        }
        for (int i = 0; i < kRays; ++i) {
            nf::Vec3 a{u(rng), u(rng) * 0.1f, u(rng)}, b{u(rng), u(rng) * 0.1f, u(rng)};
            from.push_back(a);
            to.push_back(b);
        }
    }
};
// Built on the first call, which both ray benchmarks make before their timed loop.
const Scene& TheScene() {
    static Scene s;
    return s;
}

void RaysOurs(benchmark::State& state) {
    const Scene& sc = TheScene();
    nf::World world;
    auto& physics = world.GetOrAddService<nf::PhysicsWorld>();
    for (int i = 0; i < kBoxes; ++i) {
        nf::SceneObject& o = world.CreateObject("Box");
        o.SetPosition(sc.pos[size_t(i)]);
        o.AddComponent<nf::BoxCollider>().size = sc.size[size_t(i)];
    }
    world.Frame(0.02f);
    int hits = 0;
    for (auto _ : state) {
        for (int i = 0; i < kRays; ++i) {
            // The direction is not normalised; its length goes in as the distance. A segment from
            // (0,0,0) to (3,0,4) passes 5.
            nf::Vec3 d = sc.to[size_t(i)] - sc.from[size_t(i)];
            nf::RaycastHit h;
            hits += physics.Raycast(sc.from[size_t(i)], d, h, nf::Length(d), nf::LayerMask::All(),
                                    nf::QueryTriggers::Ignore);
        }
    }
    // hits sums over all iterations, so this is the count for one pass: 12000 hits in 3 iterations
    // give 4000.
    state.counters["hits"] = double(hits) / double(state.iterations());
}

void RaysBullet(benchmark::State& state) {
    const Scene& sc = TheScene();
    btDefaultCollisionConfiguration config;
    btCollisionDispatcher dispatcher(&config);
    btDbvtBroadphase broadphase;
    btCollisionWorld cw(&dispatcher, &broadphase, &config);
    // Bullet keeps raw pointers, so these vectors own the shapes and objects for as long as the
    // world uses them.
    std::vector<std::unique_ptr<btBoxShape>> shapes;
    std::vector<std::unique_ptr<btCollisionObject>> objects;
    for (int i = 0; i < kBoxes; ++i) {
        // btBoxShape takes half extents: a size of (2,1,3) becomes (1,0.5,1.5).
        nf::Vec3 h = sc.size[size_t(i)] * 0.5f;
        shapes.push_back(std::make_unique<btBoxShape>(btVector3(h.x, h.y, h.z)));
        auto o = std::make_unique<btCollisionObject>();
        o->setCollisionShape(shapes.back().get());
        nf::Vec3 p = sc.pos[size_t(i)];
        o->setWorldTransform(btTransform(btQuaternion::getIdentity(), btVector3(p.x, p.y, p.z)));
        o->setCollisionFlags(btCollisionObject::CF_STATIC_OBJECT);
        cw.addCollisionObject(o.get());
        objects.push_back(std::move(o));
    }
    cw.updateAabbs();
    int hits = 0;
    for (auto _ : state) {
        for (int i = 0; i < kRays; ++i) {
            nf::Vec3 a = sc.from[size_t(i)], b = sc.to[size_t(i)];
            btVector3 ba(a.x, a.y, a.z), bb(b.x, b.y, b.z);
            // A new callback for each ray, as it remembers the closest hit and would carry it into
            // the next cast.
            btCollisionWorld::ClosestRayResultCallback cb(ba, bb);
            cw.rayTest(ba, bb, cb);
            hits += cb.hasHit();
        }
    }
    state.counters["hits"] = double(hits) / double(state.iterations());
    // The objects are destroyed before cw, being declared later, so cw must let go of them first.
    for (auto& o : objects)
        cw.removeCollisionObject(o.get());
}

void MoverMove(benchmark::State& state) {
    nf::World world;
    world.GetOrAddService<nf::PhysicsWorld>();
    nf::SceneObject& floor = world.CreateObject("Floor");
    // Centre -0.5 with height 1 puts the floor's top at y = 0.
    floor.SetPosition({0, -0.5f, 0});
    floor.AddComponent<nf::BoxCollider>().size = {200, 1, 200};
    std::mt19937 rng(3);
    std::uniform_real_distribution<float> u(-40, 40);
    for (int i = 0; i < 200; ++i) {
        nf::SceneObject& o = world.CreateObject("Crate");
        o.SetPosition({u(rng), 0.5f, u(rng)});
        o.AddComponent<nf::BoxCollider>();
    }
    nf::SceneObject& p = world.CreateObject("Player");
    p.SetPosition({0, 1.1f, 0});
    auto& cc = p.AddComponent<nf::CharacterController>();
    world.Frame(1.0f / 60);
    int frame = 0;
    for (auto _ : state) {
        // Calls 0 to 299 ask for +x and 300 to 599 for -x, so a leg covers at most 30 units and
        // stays over the 200-wide floor.
        float side = (frame++ / 300) % 2 ? -1.0f : 1.0f; // walk back and forth
        benchmark::DoNotOptimize(cc.Move({0.1f * side, -0.1f, 0.03f * side}));
    }
}

// Both ray benchmarks need the same unit, because the stored times are in it and are divided
// directly.
BENCHMARK(RaysOurs)->Unit(benchmark::kMillisecond);
BENCHMARK(RaysBullet)->Unit(benchmark::kMillisecond);
BENCHMARK(MoverMove)->Unit(benchmark::kMicrosecond);

// Keeps each run's time per iteration so the ratio can be printed after the table.
class Collect : public benchmark::ConsoleReporter {
public:
    // A later run with the same name replaces the earlier time.
    void ReportRuns(const std::vector<Run>& runs) override {
        for (const Run& r : runs)
            if (r.iterations > 0) perIteration[r.benchmark_name()] = r.GetAdjustedRealTime();
        ConsoleReporter::ReportRuns(runs);
    }
    std::map<std::string, double> perIteration;
};

} // namespace

int main(int argc, char** argv) {
    benchmark::Initialize(&argc, argv);
    Collect reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    auto& t = reporter.perIteration;
    // A command-line filter can leave a benchmark out, so the names are checked before operator[]
    // would insert a zero.
    if (t.count("RaysOurs") && t.count("RaysBullet") && t["RaysBullet"] > 0)
        std::printf("ray casts, PhysicsWorld / Bullet: %.2fx (goal: within 1.2x)\n",
                    t["RaysOurs"] / t["RaysBullet"]);
    if (t.count("MoverMove")) std::printf("one mover move: %.2f us (goal: under 20 us)\n", t["MoverMove"]);
    benchmark::Shutdown();
    return 0;
}
