#pragma once
// Timed routines: C++20 coroutines owned by the component that started them.
//
//   Routine Gate::Open() {
//       anim->Play("OpenGate");
//       co_await Wait(2.5f);      // seconds of game time; frozen at time scale 0
//       co_await NextFrame();     // resumes in the next frame, even at time scale 0
//       co_await Close();         // runs another routine to its end, then goes on
//   }
//
// Rules: a started routine runs its first step at once, inside the call that starts it.
// Waiting routines resume after the per-frame steps, never in the frame they began
// waiting. Deactivating or destroying the owner's object ends its routines. Stopping all
// routines of a component from inside one of them ends that one too, at its next wait:
// a frame is never destroyed while it runs.

#if __has_include(<coroutine>)
#include <coroutine>
#else
// The web build's standard library keeps the coroutine types in std::experimental only.
#include <experimental/coroutine>
namespace std {
using std::experimental::coroutine_handle;
using std::experimental::coroutine_traits;
using std::experimental::noop_coroutine;
using std::experimental::suspend_always;
using std::experimental::suspend_never;
} // namespace std
#endif
#include <cstdint>
#include <memory>
#include <vector>

namespace nf {

class Component;
class RoutineScheduler;
struct RoutineEntry;

class [[nodiscard]] Routine {
public:
    struct promise_type {
        RoutineEntry* entry = nullptr;        // the started routine this frame belongs to
        std::coroutine_handle<> continuation; // the routine awaiting this one, if nested

        Routine get_return_object() {
            return Routine(std::coroutine_handle<promise_type>::from_promise(*this));
        }
        std::suspend_always initial_suspend() noexcept { return {}; }
        struct FinalAwaiter {
            bool await_ready() noexcept { return false; }
            std::coroutine_handle<> await_suspend(std::coroutine_handle<promise_type> h) noexcept;
            void await_resume() noexcept {}
        };
        FinalAwaiter final_suspend() noexcept { return {}; }
        void return_void() {}
        void unhandled_exception();
    };
    using Handle = std::coroutine_handle<promise_type>;

    Routine() = default;
    explicit Routine(Handle h) : h_(h) {}
    Routine(Routine&& o) noexcept : h_(o.h_) { o.h_ = {}; }
    Routine& operator=(Routine&& o) noexcept;
    Routine(const Routine&) = delete;
    Routine& operator=(const Routine&) = delete;
    ~Routine();

    Handle release() {
        Handle h = h_;
        h_ = {};
        return h;
    }
    explicit operator bool() const { return bool(h_); }

    // co_await a nested routine: it runs at once and the caller goes on when it ends.
    bool await_ready() const noexcept { return !h_ || h_.done(); }
    std::coroutine_handle<> await_suspend(std::coroutine_handle<promise_type> caller) noexcept;
    void await_resume() const noexcept {}

private:
    Handle h_;
};

// Identifies one started routine; stays safe to use after the routine ended.
struct RoutineId {
    uint64_t value = 0;
    explicit operator bool() const { return value != 0; }
};

struct WaitSeconds {
    double seconds;
    bool await_ready() const noexcept { return false; }
    void await_suspend(std::coroutine_handle<Routine::promise_type> h) const noexcept;
    void await_resume() const noexcept {}
};
struct WaitFrame {
    bool await_ready() const noexcept { return false; }
    void await_suspend(std::coroutine_handle<Routine::promise_type> h) const noexcept;
    void await_resume() const noexcept {}
};
inline WaitSeconds Wait(double seconds) {
    return {seconds};
}
inline WaitFrame NextFrame() {
    return {};
}

struct RoutineEntry {
    enum class State { Running, WaitingTime, WaitingFrame, Finished };
    Routine::Handle root;
    std::coroutine_handle<> current; // the innermost frame to resume
    Component* owner = nullptr;
    RoutineScheduler* scheduler = nullptr;
    uint64_t id = 0;
    State state = State::Running;
    bool stopRequested = false;
    double wakeTime = 0;
    int64_t waitFrame = 0;
};

// Runs the routines of one world. Entries live in a vector scanned once per frame, so
// resuming is a linear pass with no allocation.
class RoutineScheduler {
public:
    RoutineScheduler(const double& gameTime, const int64_t& frame) : time_(gameTime), frame_(frame) {}
    ~RoutineScheduler();
    RoutineScheduler(const RoutineScheduler&) = delete;
    RoutineScheduler& operator=(const RoutineScheduler&) = delete;

    RoutineId Start(Component* owner, Routine routine);
    void ResumeDue(); // once per frame, after the per-frame steps
    void Stop(RoutineId id);
    void StopAll(Component* owner);
    bool IsRunning(RoutineId id) const;
    int CountOf(const Component* owner) const;
    size_t Count() const; // started and not yet finished

    double Now() const { return time_; }
    int64_t Frame() const { return frame_; }

private:
    friend struct Routine::promise_type;
    void Resume(RoutineEntry& e);
    void Finish(RoutineEntry& e);
    void Compact();

    std::vector<std::unique_ptr<RoutineEntry>> entries_;
    const double& time_;
    const int64_t& frame_;
    uint64_t nextId_ = 1;
    int running_ = 0; // depth of routines on the stack
    bool dirty_ = false;
};

} // namespace nf
