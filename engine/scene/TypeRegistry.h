#pragma once
// The component type registry: each type registers its name (as scene files spell it), a
// factory, its fields in declaration order and its message handlers, once. A component, engine
// or game, keeps its table beside its code, in a static RegisterType() at the top of its .cpp,
// which its module's register.cpp calls; the records and enums its fields use are registered
// there too (or in register.cpp when several types share them), before the first field that
// needs them:
//
//   void Gate::RegisterType() {
//       TypeRegistry::Get()
//           .Add<Gate>("Gate")
//           .Field("openTime", &Gate::openTime)       // a setting: scene files may set it
//           .State("state", &Gate::state)             // working state: dumped and hashed only
//           .Handler<&Gate::Action>(msg::Action.str()); // void(), void(float), void(int),
//   }                                                   // void(bool), or a Routine
//
// The handler's signature is a template parameter: a wrong argument type fails to compile.

#include "engine/scene/Field.h"
#include "engine/scene/Message.h"
#include "engine/scene/Routine.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <type_traits>
#include <typeindex>
#include <unordered_map>
#include <vector>

namespace nf {

class Component;
using HandlerFn = void (*)(Component*, const MessageArg&);

// The per-frame hooks of Component a type may override. The frame walks each hook's list of
// the components whose type overrides it, so a scene of mostly passive parts (renderers,
// colliders) costs nothing in the walks.
enum FrameHook : uint8_t {
    kFixedUpdateHook = 1,
    kUpdateHook = 2,
    kLateUpdateHook = 4,
    kGuiHook = 8,
    kAllFrameHooks = 15,
};

namespace detail {
// A type that does not declare a hook names the base's, whose member pointer has the base's
// type; a hook that cannot be named here (private, overloaded) counts as overridden.
template <class T> constexpr uint8_t FrameHooksOf() {
    using Base = void (Component::*)();
    uint8_t hooks = 0;
    if constexpr (!requires { requires std::is_same_v<decltype(&T::FixedUpdate), Base>; })
        hooks |= kFixedUpdateHook;
    if constexpr (!requires { requires std::is_same_v<decltype(&T::Update), Base>; }) hooks |= kUpdateHook;
    if constexpr (!requires { requires std::is_same_v<decltype(&T::LateUpdate), Base>; })
        hooks |= kLateUpdateHook;
    if constexpr (!requires { requires std::is_same_v<decltype(&T::OnGUI), Base>; }) hooks |= kGuiHook;
    return hooks;
}
} // namespace detail

struct TypeInfo {
    std::string name;
    std::type_index type = typeid(void);
    std::function<std::shared_ptr<Component>()> create; // empty for abstract types
    std::vector<FieldInfo> fields;                      // declaration order
    std::vector<HandlerFn> handlers;                    // indexed by MessageName::id()
    std::vector<MessageName> handlerNames;
    uint8_t frameHooks = kAllFrameHooks; // FrameHook bits the type overrides

    const FieldInfo* FindField(std::string_view field) const;
    HandlerFn Handler(const MessageName& m) const {
        return m.id() < handlers.size() ? handlers[m.id()] : nullptr;
    }
};

void StartRoutineFor(Component* c, Routine r); // defined with Component

namespace detail {
template <class> struct MethodTraits;
template <class C, class R> struct MethodTraits<R (C::*)()> {
    using Ret = R;
    using Arg = void;
};
template <class C, class R, class A> struct MethodTraits<R (C::*)(A)> {
    using Ret = R;
    using Arg = std::remove_cvref_t<A>;
};

template <class T, auto M> void CallHandler(Component* c, const MessageArg& a) {
    using Traits = MethodTraits<decltype(M)>;
    T* self = static_cast<T*>(c);
    auto call = [&]() -> decltype(auto) {
        if constexpr (std::is_void_v<typename Traits::Arg>)
            return (self->*M)();
        else if constexpr (std::is_same_v<typename Traits::Arg, float>)
            return (self->*M)(a.AsNumber());
        else if constexpr (std::is_same_v<typename Traits::Arg, int>)
            return (self->*M)(a.AsWhole());
        else if constexpr (std::is_same_v<typename Traits::Arg, bool>)
            return (self->*M)(a.AsFlag());
        else
            static_assert(!sizeof(T), "handlers take no argument, a float, an int or a bool");
    };
    if constexpr (std::is_same_v<typename Traits::Ret, Routine>)
        StartRoutineFor(c, call());
    else
        call();
}
} // namespace detail

template <class T> class TypeBuilder {
public:
    explicit TypeBuilder(TypeInfo* info) : info_(info) {}

    template <class V, class Owner> TypeBuilder& Field(std::string name, V Owner::*member) {
        static_assert(std::is_base_of_v<Owner, T>);
        info_->fields.push_back(MakeField<T, V>(std::move(name), static_cast<V T::*>(member)));
        return *this;
    }
    // Working state the component keeps for itself: dumped and hashed like a field, refused in
    // scene and template files.
    template <class V, class Owner> TypeBuilder& State(std::string name, V Owner::*member) {
        Field(std::move(name), member);
        info_->fields.back().state = true;
        return *this;
    }
    // Bounds what a file may set the field just added to; `limit` names the bound in errors.
    TypeBuilder& Limit(double min, double max, const char* limit) {
        FieldInfo& f = info_->fields.back();
        f.min = min;
        f.max = max;
        f.limit = limit;
        return *this;
    }
    template <auto M> TypeBuilder& Handler(std::string_view message) {
        Bind(MessageName(message), &detail::CallHandler<T, M>);
        return *this;
    }
    // Takes over the fields and handlers of a registered base type.
    template <class B> TypeBuilder& Base() {
        static_assert(std::is_base_of_v<B, T>);
        const TypeInfo* b = FindTypeByIndex(typeid(B));
        if (!b) return *this;
        for (const auto& f : b->fields) {
            FieldInfo copy = f;
            // The base's accessor expects a B*; a T* converts to it by this offset-free cast.
            copy.member = std::make_shared<FieldInfo>(f);
            copy.address = [](void* owner, const void* m) {
                const FieldInfo& inner = *static_cast<const FieldInfo*>(m);
                return inner.Address(static_cast<B*>(static_cast<T*>(owner)));
            };
            info_->fields.push_back(std::move(copy));
        }
        for (size_t i = 0; i < b->handlerNames.size(); ++i)
            Bind(b->handlerNames[i], b->Handler(b->handlerNames[i]));
        return *this;
    }
    const TypeInfo& Info() const { return *info_; }

private:
    void Bind(MessageName m, HandlerFn fn) {
        if (info_->handlers.size() <= m.id()) info_->handlers.resize(m.id() + 1, nullptr);
        if (!info_->handlers[m.id()]) info_->handlerNames.push_back(m);
        info_->handlers[m.id()] = fn;
    }
    TypeInfo* info_;
};

class TypeRegistry {
public:
    static TypeRegistry& Get();

    // Registers T under `name` (exactly as scene files spell it). Registering the same
    // type twice returns the first registration untouched, so subsystem registration
    // functions may run more than once.
    template <class T> TypeBuilder<T> Add(std::string name) {
        bool fresh = false;
        TypeInfo* info = Insert(typeid(T), std::move(name), fresh);
        if (fresh) info->frameHooks = detail::FrameHooksOf<T>();
        if (fresh && !std::is_abstract_v<T>) {
            if constexpr (!std::is_abstract_v<T> && std::is_default_constructible_v<T>)
                info->create = [] { return std::shared_ptr<Component>(std::make_shared<T>()); };
        }
        return TypeBuilder<T>(fresh ? info : &scratch_);
    }

    const TypeInfo* Find(std::string_view name) const;
    const TypeInfo* Find(std::type_index type) const;
    template <class T> const TypeInfo* Of() const { return Find(typeid(T)); }
    std::vector<const TypeInfo*> All() const;

private:
    TypeInfo* Insert(std::type_index type, std::string name, bool& fresh);
    std::vector<std::unique_ptr<TypeInfo>> types_;
    std::unordered_map<std::string, TypeInfo*> byName_;
    std::unordered_map<std::type_index, TypeInfo*> byType_;
    TypeInfo scratch_; // swallows a repeated registration
};

} // namespace nf
