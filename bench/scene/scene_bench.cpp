// Message delivery against a hand-written walk, and the cost of resuming waiting routines.
// Prints the ratios after the runs; goals: a message within 3x the hand-written walk, and
// 10,000 waiting routines resumed in under 1 ms per frame.

#include "engine/scene/SceneObject.h"
#include "engine/scene/TypeRegistry.h"
#include "engine/scene/World.h"

#include <benchmark/benchmark.h>
#include <cstdio>
#include <map>
#include <string>

namespace nf {
namespace {

// The handler does almost nothing, so the figures show the cost of reaching it. The message runs
// and the hand-written walks call the same Hit.
struct Receiver : Component {
    float total = 0;
    void Hit(float damage) { total += damage; }
};

// Made once, outside the timed loops. Its text must equal the handler name registered below, or
// the message would not match Hit.
const MessageName kHit{"Hit"};

// Every Chain calls this, and the library may run a benchmark function several times, so Add has
// to accept the same type and name again.
void RegisterBenchTypes() {
    TypeRegistry::Get().Add<Receiver>("BenchReceiver").Handler<&Receiver::Hit>("Hit");
}

// A leaf under depth - 1 parents, each with one handler.
struct Chain {
    World world;
    SceneObject* top = nullptr;
    SceneObject* leaf = nullptr;
    // Depth counts the leaf too: 5 makes Level0 to Level4, with top at Level0 and leaf at Level4
    // under four parents. It must be at least 1, since the benchmarks use top and leaf without a
    // null check.
    explicit Chain(int depth) {
        RegisterBenchTypes();
        SceneObject* parent = nullptr;
        for (int i = 0; i < depth; ++i) {
            SceneObject& o = world.CreateObject("Level" + std::to_string(i), parent);
            o.AddComponent<Receiver>();
            if (!top) top = &o;
            parent = &o;
        }
        leaf = parent;
    }
};

void BM_MessageUpwards(benchmark::State& state) {
    Chain chain(int(state.range(0)));
    for (auto _ : state)
        chain.leaf->SendMessageUpwards(kHit, 1.5f);
    // Reading the total after the loop keeps the additions observable, so the optimiser cannot
    // drop them.
    benchmark::DoNotOptimize(chain.leaf->GetComponent<Receiver>()->total);
}
// The argument becomes part of the reported name, as in "BM_MessageUpwards/5". The table in main
// looks results up by exactly these names, so a changed depth must be changed there too.
BENCHMARK(BM_MessageUpwards)->Arg(5)->Arg(65);

// What a programmer would write without messages: walk up, find the component, call it.
void BM_HandWrittenWalk(benchmark::State& state) {
    Chain chain(int(state.range(0)));
    for (auto _ : state) {
        for (SceneObject* o = chain.leaf; o; o = o->Parent())
            if (auto* r = o->GetComponent<Receiver>()) r->Hit(1.5f);
        // Makes the compiler treat memory as read and written here, so it cannot merge the
        // additions of several iterations into one.
        benchmark::ClobberMemory();
    }
    benchmark::DoNotOptimize(chain.leaf->GetComponent<Receiver>()->total);
}
BENCHMARK(BM_HandWrittenWalk)->Arg(5)->Arg(65);

void BM_MessageDownwards(benchmark::State& state) {
    Chain chain(int(state.range(0)));
    for (auto _ : state)
        chain.top->BroadcastMessage(kHit, 1.5f);
    benchmark::DoNotOptimize(chain.leaf->GetComponent<Receiver>()->total);
}
BENCHMARK(BM_MessageDownwards)->Arg(5)->Arg(65);

void BM_HandWrittenDownWalk(benchmark::State& state) {
    Chain chain(int(state.range(0)));
    for (auto _ : state) {
        // Following the first child alone visits the whole chain because no level has more than
        // one. With siblings this walk would skip objects and no longer match a broadcast.
        for (SceneObject* o = chain.top; o; o = o->Children().empty() ? nullptr : o->Children()[0])
            if (auto* r = o->GetComponent<Receiver>()) r->Hit(1.5f);
        benchmark::ClobberMemory();
    }
    benchmark::DoNotOptimize(chain.leaf->GetComponent<Receiver>()->total);
}
BENCHMARK(BM_HandWrittenDownWalk)->Arg(5)->Arg(65);

// The fields routines and timed must be set before the component starts, as Start reads them once
// to decide how many routines to launch and of which kind. The routines loop without end, so the
// number waiting stays the same from frame to frame.
struct Waiter : Component {
    int routines = 0;
    bool timed = false;
    int64_t resumes = 0;
    Routine NextFrames() {
        while (true) {
            co_await NextFrame();
            ++resumes;
        }
    }
    Routine Waits() {
        while (true) {
            co_await Wait(0.001); // shorter than a frame: due every frame
            ++resumes;
        }
    }
    void Start() override {
        for (int i = 0; i < routines; ++i)
            StartRoutine(timed ? Waits() : NextFrames());
    }
};

// 10,000 routines over 100 components; each frame resumes all of them.
void RoutineFrames(benchmark::State& state, bool timed, int routines) {
    World world;
    for (int i = 0; i < 100; ++i) {
        std::string name = "W"; // appended: gcc 12 warns falsely on "W" + to_string(i) inlined here
        name += std::to_string(i);
        auto& w = world.CreateObject(name).AddComponent<Waiter>();
        // Integer division: 10,000 gives 100 routines to each component, but 250 would give 2 each
        // and only 200 in all. Use multiples of 100.
        w.routines = routines / 100;
        w.timed = timed;
    }
    world.Frame(1.0f / 60); // Start: every routine begins waiting
    for (auto _ : state)
        world.Frame(1.0f / 60);
    // Shows how many routines are still alive after the last frame, a check that the timing
    // covered the number asked for.
    state.counters["routines"] = double(world.routines().Count());
}
void BM_Frame10kNextFrame(benchmark::State& s) {
    RoutineFrames(s, false, 10000);
}
void BM_Frame10kWaits(benchmark::State& s) {
    RoutineFrames(s, true, 10000);
}
// The baseline: the same 100 objects and components with no routines. Main subtracts it to leave
// the cost of the routines themselves.
void BM_FrameNoRoutines(benchmark::State& s) {
    RoutineFrames(s, false, 0);
}
BENCHMARK(BM_Frame10kNextFrame)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_Frame10kWaits)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_FrameNoRoutines)->Unit(benchmark::kMicrosecond);

// Keeps each run's time per iteration (ns) so the ratios can be printed at the end.
class Collector : public benchmark::ConsoleReporter {
public:
    std::map<std::string, double> ns;
    // Works from the raw total in seconds, so the stored value is in nanoseconds whatever unit the
    // table shows: 0.5 s over 1,000,000 iterations gives 500. Calling the base class afterwards
    // keeps the normal table.
    void ReportRuns(const std::vector<Run>& runs) override {
        for (const Run& r : runs)
            if (r.iterations > 0)
                ns[r.benchmark_name()] = r.real_accumulated_time * 1e9 / double(r.iterations);
        ConsoleReporter::ReportRuns(runs);
    }
};

} // namespace
} // namespace nf

int main(int argc, char** argv) {
    benchmark::Initialize(&argc, argv);
    // A mistyped flag ends the program here, before any benchmark has run.
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
    nf::Collector collector;
    benchmark::RunSpecifiedBenchmarks(&collector);
    benchmark::Shutdown();
    auto& ns = collector.ns;
    // Asks without inserting, unlike the index operator, so a benchmark that was filtered out
    // stays absent.
    auto has = [&](const char* n) { return ns.count(n) != 0; };
    struct Pair {
        const char* what;
        const char* message;
        const char* hand;
    };
    // Each row pairs a message run with the walk over a chain of the same depth. The texts count
    // parents or children, one less than the depth in the name.
    const Pair pairs[] = {
        {"upwards through 4 parents", "BM_MessageUpwards/5", "BM_HandWrittenWalk/5"},
        {"upwards through 64 parents", "BM_MessageUpwards/65", "BM_HandWrittenWalk/65"},
        {"downwards through 4 children", "BM_MessageDownwards/5", "BM_HandWrittenDownWalk/5"},
        {"downwards through 64 children", "BM_MessageDownwards/65", "BM_HandWrittenDownWalk/65"},
    };
    for (const Pair& p : pairs)
        if (has(p.message) && has(p.hand))
            std::printf("message %s: %.0f ns, hand-written walk %.0f ns, ratio %.2fx (goal < 3x)\n", p.what,
                        ns[p.message], ns[p.hand], ns[p.message] / ns[p.hand]);
    // If the baseline was filtered out this is 0, and the second figure equals the first. With
    // 900,000 ns against a baseline of 100,000 ns the line reads 0.900 ms and 0.800 ms.
    const double empty = has("BM_FrameNoRoutines") ? ns["BM_FrameNoRoutines"] : 0;
    for (const char* name : {"BM_Frame10kNextFrame", "BM_Frame10kWaits"})
        if (has(name))
            std::printf("%s: %.3f ms per frame, %.3f ms above an empty frame (goal < 1 ms)\n", name,
                        ns[name] / 1e6, (ns[name] - empty) / 1e6);
    return 0;
}
