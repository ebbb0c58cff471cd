#pragma once
#include <memory>
#include <type_traits>

namespace nf {

// A reference to a scene object or component that reads as empty once the other is
// destroyed. Destruction is applied at the end of the frame, so a Ref stays valid for the
// rest of the frame in which Destroy was called.
template <class T> class Ref {
public:
    Ref() = default;
    Ref(std::nullptr_t) {}
    template <class U, class = std::enable_if_t<std::is_convertible_v<U*, T*>>>
    Ref(const std::shared_ptr<U>& p) : ptr_(p.get()), alive_(p) {}
    template <class U, class = std::enable_if_t<std::is_convertible_v<U*, T*>>>
    Ref(const Ref<U>& o) : ptr_(o.ptr_), alive_(o.alive_) {}

    // Builds a Ref from a raw pointer whose owner is known (objects and components).
    static Ref FromOwned(T* p, std::weak_ptr<void> alive) {
        Ref r;
        r.ptr_ = p;
        r.alive_ = std::move(alive);
        return r;
    }

    T* get() const { return alive_.expired() ? nullptr : ptr_; }
    T* operator->() const { return get(); }
    T& operator*() const { return *get(); }
    explicit operator bool() const { return get() != nullptr; }
    bool operator==(const Ref& o) const { return get() == o.get(); }
    bool operator==(const T* p) const { return get() == p; }
    void reset() {
        ptr_ = nullptr;
        alive_.reset();
    }

private:
    template <class U> friend class Ref;
    T* ptr_ = nullptr;
    std::weak_ptr<void> alive_;
};

} // namespace nf
