#pragma once
// Field descriptions: how the loader, the runner's --dump and the state hash read and write
// a component's public fields by name, without the component knowing any file format.

#include "engine/core/math.h"
#include "engine/scene/Ref.h"

#include <cstdint>
#include <memory>
#include <string>
#include <type_traits>
#include <typeindex>
#include <utility>
#include <vector>

namespace nf {

class Component;
class SceneObject;
struct TypeInfo;

Ref<SceneObject> MakeRef(SceneObject* o); // empty for null

// A set of the 32 physics and camera layers by bit.
struct LayerMask {
    uint32_t bits = 0xffffffffu;
    constexpr LayerMask() = default;
    constexpr explicit LayerMask(uint32_t b) : bits(b) {}
    constexpr bool Contains(int layer) const { return layer >= 0 && layer < 32 && (bits >> layer) & 1u; }
    static constexpr LayerMask None() { return LayerMask(0); }
    static constexpr LayerMask All() { return LayerMask(0xffffffffu); }
    static constexpr LayerMask Of(int layer) { return LayerMask(1u << layer); }
    bool operator==(const LayerMask&) const = default;
};

// A reference to a file under content/ (a sound, a texture, a template). The owning module
// loads it; `ptr` is empty when the path is empty or the file could not be loaded.
template <class T> struct Asset {
    std::string path;
    std::shared_ptr<T> ptr;
    T* get() const { return ptr.get(); }
    T* operator->() const { return ptr.get(); }
    explicit operator bool() const { return ptr != nullptr; }
};

enum class FieldKind {
    Bool,
    Int,
    Float,
    Double,
    String,
    Vec2,
    Vec3,
    Vec4,
    Quat,
    LayerMask,
    Enum,
    ObjectRef,
    ComponentRef,
    Asset,
    List,
    Record
};

struct EnumInfo {
    std::string name;
    std::vector<std::pair<std::string, int>> values;
    const char* NameOf(int v) const {
        for (auto& [n, x] : values)
            if (x == v) return n.c_str();
        return nullptr;
    }
    bool ValueOf(std::string_view n, int& out) const {
        for (auto& [k, x] : values)
            if (k == n) {
                out = x;
                return true;
            }
        return false;
    }
};

struct FieldInfo;

// A struct of plain fields used as an element of a list field (e.g. surface tables).
struct RecordInfo {
    std::string name;
    std::vector<FieldInfo> fields;
};

// Everything the engine needs to handle one field type. Built once per C++ type.
struct FieldType {
    FieldKind kind{};
    std::string typeName; // enum, component, asset or record name
    const EnumInfo* enumInfo = nullptr;
    const RecordInfo* record = nullptr;
    const FieldType* element = nullptr; // for lists
    std::type_index assetType = typeid(void);
    int enumSize = 4; // bytes of the enum's storage

    // Component references: does this component fit, and store it.
    bool (*acceptsComponent)(Component*) = nullptr;
    void (*setComponent)(void* field, Component* c) = nullptr;
    Component* (*getComponent)(const void* field) = nullptr;
    // Object references.
    void (*setObject)(void* field, SceneObject* o) = nullptr;
    SceneObject* (*getObject)(const void* field) = nullptr;
    // Assets: the path and the loaded value, type-erased.
    std::string* (*assetPath)(void* field) = nullptr;
    std::shared_ptr<void> (*assetGet)(const void* field) = nullptr;
    void (*assetSet)(void* field, std::shared_ptr<void> value) = nullptr;
    // Lists.
    size_t (*listSize)(const void* field) = nullptr;
    void (*listResize)(void* field, size_t n) = nullptr;
    void* (*listAt)(void* field, size_t i) = nullptr;
    size_t elementSize = 0; // bytes between two list elements
};

struct FieldInfo {
    std::string name;
    const FieldType* type = nullptr;
    void* (*address)(void* owner, const void* member) = nullptr; // owner: component or record
    std::shared_ptr<void> member;                                // the member pointer, erased
    // Numbers a file may set (Int, Float, Double); `limit` names the bound in errors.
    double min = -1.7976931348623157e308;
    double max = 1.7976931348623157e308;
    const char* limit = nullptr;
    // Working state (a magazine's bullets): read by --dump and the state hash, never set by a file.
    bool state = false;
    void* Address(void* owner) const { return address(owner, member.get()); }
};

// Registries of named enums and records, filled by the subsystems' registration functions.
// A field type holds its enum's slot, which stays put and is filled whenever the enum is
// registered, so the order of enum and field registration does not matter.
const EnumInfo* FindEnum(std::type_index t);
const EnumInfo* EnumSlot(std::type_index t);
void AddEnum(std::type_index t, EnumInfo info);
const RecordInfo* FindRecord(std::type_index t);
RecordInfo* AddRecord(std::type_index t, std::string name);
const TypeInfo* FindTypeByIndex(std::type_index t);
std::shared_ptr<void> LoadAssetErased(std::type_index t, const std::string& path); // engine/assets fills it

template <class T> struct is_ref : std::false_type {};
template <class T> struct is_ref<Ref<T>> : std::true_type { using type = T; };
template <class T> struct is_asset : std::false_type {};
template <class T> struct is_asset<Asset<T>> : std::true_type { using type = T; };
template <class T> struct is_vector : std::false_type {};
template <class T, class A> struct is_vector<std::vector<T, A>> : std::true_type { using type = T; };

template <class T> const FieldType& FieldTypeOf();

namespace detail {
template <class T> FieldType MakeFieldType() {
    FieldType t;
    if constexpr (std::is_same_v<T, bool>)
        t.kind = FieldKind::Bool;
    else if constexpr (std::is_same_v<T, int>)
        t.kind = FieldKind::Int;
    else if constexpr (std::is_same_v<T, float>)
        t.kind = FieldKind::Float;
    else if constexpr (std::is_same_v<T, double>)
        t.kind = FieldKind::Double;
    else if constexpr (std::is_same_v<T, std::string>)
        t.kind = FieldKind::String;
    else if constexpr (std::is_same_v<T, Vec2>)
        t.kind = FieldKind::Vec2;
    else if constexpr (std::is_same_v<T, Vec3>)
        t.kind = FieldKind::Vec3;
    else if constexpr (std::is_same_v<T, Vec4>)
        t.kind = FieldKind::Vec4;
    else if constexpr (std::is_same_v<T, Quat>)
        t.kind = FieldKind::Quat;
    else if constexpr (std::is_same_v<T, LayerMask>)
        t.kind = FieldKind::LayerMask;
    else if constexpr (std::is_enum_v<T>) {
        static_assert(sizeof(T) == 4, "enum fields are stored as 32-bit values");
        t.kind = FieldKind::Enum;
        t.enumInfo = EnumSlot(typeid(T));
        t.typeName = t.enumInfo->name;
    } else if constexpr (is_ref<T>::value) {
        using U = typename is_ref<T>::type;
        if constexpr (std::is_same_v<U, SceneObject>) {
            t.kind = FieldKind::ObjectRef;
            t.typeName = "SceneObject";
            t.setObject = [](void* f, SceneObject* o) { *static_cast<T*>(f) = MakeRef(o); };
            t.getObject = [](const void* f) -> SceneObject* { return static_cast<const T*>(f)->get(); };
        } else {
            t.kind = FieldKind::ComponentRef;
            t.acceptsComponent = [](Component* c) { return dynamic_cast<U*>(c) != nullptr; };
            t.setComponent = [](void* f, Component* c) {
                *static_cast<T*>(f) = MakeRef(dynamic_cast<U*>(c));
            };
            t.getComponent = [](const void* f) -> Component* { return static_cast<const T*>(f)->get(); };
        }
    } else if constexpr (is_asset<T>::value) {
        using U = typename is_asset<T>::type;
        t.kind = FieldKind::Asset;
        t.assetType = typeid(U);
        t.assetPath = [](void* f) { return &static_cast<T*>(f)->path; };
        t.assetGet = [](const void* f) -> std::shared_ptr<void> { return static_cast<const T*>(f)->ptr; };
        t.assetSet = [](void* f, std::shared_ptr<void> v) {
            static_cast<T*>(f)->ptr = std::static_pointer_cast<U>(std::move(v));
        };
    } else if constexpr (is_vector<T>::value) {
        using E = typename is_vector<T>::type;
        t.kind = FieldKind::List;
        t.element = &FieldTypeOf<E>();
        t.listSize = [](const void* f) { return static_cast<const T*>(f)->size(); };
        t.listResize = [](void* f, size_t n) { static_cast<T*>(f)->resize(n); };
        t.listAt = [](void* f, size_t i) -> void* { return &(*static_cast<T*>(f))[i]; };
        t.elementSize = sizeof(E);
    } else {
        static_assert(std::is_class_v<T>, "unsupported field type");
        t.kind = FieldKind::Record;
        t.record = FindRecord(typeid(T));
        if (t.record) t.typeName = t.record->name;
    }
    return t;
}
} // namespace detail

// One description per C++ type. Enums and records must be registered before the first
// field of their type is declared.
template <class T> const FieldType& FieldTypeOf() {
    static const FieldType type = detail::MakeFieldType<T>();
    return type;
}

template <class Owner, class T> FieldInfo MakeField(std::string name, T Owner::*member) {
    FieldInfo f;
    f.name = std::move(name);
    f.type = &FieldTypeOf<T>();
    using MP = T Owner::*;
    f.member = std::make_shared<MP>(member);
    f.address = [](void* owner, const void* m) -> void* {
        return &(static_cast<Owner*>(owner)->*(*static_cast<const MP*>(m)));
    };
    return f;
}

// Record types (plain structs used in list fields) register their fields once.
template <class R> class RecordBuilder {
public:
    explicit RecordBuilder(std::string name) : info_(AddRecord(typeid(R), std::move(name))) {}
    template <class T> RecordBuilder& Field(std::string name, T R::*member) {
        info_->fields.push_back(MakeField<R, T>(std::move(name), member));
        return *this;
    }

private:
    RecordInfo* info_;
};

template <class E> void RegisterEnum(std::string name, std::vector<std::pair<std::string, int>> values) {
    AddEnum(typeid(E), EnumInfo{std::move(name), std::move(values)});
}

} // namespace nf
