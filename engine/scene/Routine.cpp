/*
 * Drives coroutines from wait to wait. Start takes over a frame, gives it an entry and runs its
 * first step; a wait records in that entry when to go on, and ResumeDue resumes the entries whose
 * time or frame has come. A nested routine shares its caller's entry, so current names the
 * innermost frame while root is the outermost. Finish destroys the frames but leaves the entry in
 * the list, and Compact removes it once running_ is 0, so no entry reference or index in use goes
 * stale.
 */
#include "engine/scene/Routine.h"

#include <algorithm>

namespace nf {

Routine& Routine::operator=(Routine&& o) noexcept {
    if (this != &o) {
        if (h_) h_.destroy();
        h_ = o.h_;
        o.h_ = {};
    }
    return *this;
}

Routine::~Routine() {
    if (h_) h_.destroy();
}

std::coroutine_handle<> Routine::await_suspend(std::coroutine_handle<promise_type> caller) noexcept {
    RoutineEntry* entry = caller.promise().entry;
    // The nested frame needs the caller's entry so that its own waits reach the scheduler.
    // Returning h_ then starts it straight away.
    h_.promise().entry = entry;
    h_.promise().continuation = caller;
    if (entry) entry->current = h_;
    return h_;
}

std::coroutine_handle<>
Routine::promise_type::FinalAwaiter::await_suspend(std::coroutine_handle<promise_type> h) noexcept {
    auto& p = h.promise();
    if (p.continuation) {
        // The finished frame stays suspended until its Routine object is destroyed; control passes
        // to the caller, which becomes the one to resume.
        if (p.entry) p.entry->current = p.continuation;
        return p.continuation;
    }
    if (p.entry) p.entry->state = RoutineEntry::State::Finished;
    return std::noop_coroutine();
}

void Routine::promise_type::unhandled_exception() {
    // Nothing throws across components: a routine that throws simply ends.
    if (entry) entry->stopRequested = true;
}

void WaitSeconds::await_suspend(std::coroutine_handle<Routine::promise_type> h) const noexcept {
    RoutineEntry* e = h.promise().entry;
    if (!e) return; // a routine never started through a scheduler stays suspended
    e->current = h;
    e->state = RoutineEntry::State::WaitingTime;
    e->wakeTime = e->scheduler->Now() + seconds;
    // ResumeDue skips entries that began waiting in the current frame, so Wait(0) still resumes a
    // frame later. Wait(2.5) at time 10 gives wakeTime 12.5.
    e->waitFrame = e->scheduler->Frame();
}

void WaitFrame::await_suspend(std::coroutine_handle<Routine::promise_type> h) const noexcept {
    RoutineEntry* e = h.promise().entry;
    if (!e) return;
    e->current = h;
    e->state = RoutineEntry::State::WaitingFrame;
    e->waitFrame = e->scheduler->Frame();
}

RoutineScheduler::~RoutineScheduler() {
    for (auto& e : entries_)
        if (e->root) e->root.destroy();
}

RoutineId RoutineScheduler::Start(Component* owner, Routine routine) {
    Routine::Handle h = routine.release();
    if (!h) return {};
    auto entry = std::make_unique<RoutineEntry>();
    RoutineEntry& e = *entry;
    e.root = h;
    e.current = h;
    e.owner = owner;
    e.scheduler = this;
    e.id = nextId_++;
    h.promise().entry = &e;
    entries_.push_back(std::move(entry));
    const RoutineId id{e.id};
    Resume(e); // may finish and free the entry
    return id;
}

void RoutineScheduler::Resume(RoutineEntry& e) {
    e.state = RoutineEntry::State::Running;
    ++running_;
    e.current.resume();
    --running_;
    if (e.state == RoutineEntry::State::Running) e.state = RoutineEntry::State::Finished; // threw
    if (e.state == RoutineEntry::State::Finished || e.stopRequested) Finish(e);
    if (running_ == 0 && dirty_) Compact();
}

void RoutineScheduler::Finish(RoutineEntry& e) {
    // A nested Routine awaited as a temporary lives in its caller's frame, so destroying the root
    // takes it along.
    if (e.root) e.root.destroy();
    e.root = {};
    e.current = {};
    e.state = RoutineEntry::State::Finished;
    dirty_ = true;
}

void RoutineScheduler::ResumeDue() {
    // Routines started during this pass are appended past n and left out. References to entries
    // survive the vector growing because it holds them by pointer.
    const size_t n = entries_.size();
    ++running_; // no compaction while this pass walks the entries
    for (size_t i = 0; i < n; ++i) {
        RoutineEntry& e = *entries_[i];
        if (e.waitFrame >= frame_) continue;
        // The 1e-9 margin keeps rounding in summed time from delaying a wake by a frame.
        if ((e.state == RoutineEntry::State::WaitingTime && time_ + 1e-9 >= e.wakeTime) ||
            e.state == RoutineEntry::State::WaitingFrame)
            Resume(e);
    }
    --running_;
    if (running_ == 0 && dirty_) Compact();
}

void RoutineScheduler::Stop(RoutineId id) {
    for (auto& e : entries_) {
        if (e->id != id.value || !e->root) continue;
        if (e->state == RoutineEntry::State::Running)
            e->stopRequested = true;
        else
            Finish(*e);
        break;
    }
    if (running_ == 0 && dirty_) Compact();
}

void RoutineScheduler::StopAll(Component* owner) {
    for (auto& e : entries_) {
        if (e->owner != owner || !e->root) continue;
        if (e->state == RoutineEntry::State::Running)
            e->stopRequested = true; // it is on the stack: it ends at its next wait
        else
            Finish(*e);
    }
    if (running_ == 0 && dirty_) Compact();
}

// A routine asked to stop counts as ended here, even while its frame is still on the stack.
bool RoutineScheduler::IsRunning(RoutineId id) const {
    for (auto& e : entries_)
        if (e->id == id.value) return e->root && !e->stopRequested;
    return false;
}

int RoutineScheduler::CountOf(const Component* owner) const {
    int n = 0;
    for (auto& e : entries_)
        n += e->owner == owner && e->root && !e->stopRequested;
    return n;
}

size_t RoutineScheduler::Count() const {
    size_t n = 0;
    for (auto& e : entries_)
        n += e->root && !e->stopRequested;
    return n;
}

void RoutineScheduler::Compact() {
    std::erase_if(entries_, [](const std::unique_ptr<RoutineEntry>& e) { return !e->root; });
    dirty_ = false;
}

} // namespace nf
