/*
 * Turns reflected fields into JSON text for inspection and into hashes for comparing states of a
 * world. ValueJson and HashValue walk the same FieldType descriptions, recursing into lists and
 * records: one builds readable JSON, the other feeds bytes to a Hasher. FieldToJson parses a
 * request, finds the object and component, and prints a single field. StateHash folds the world
 * into one number; when two of those differ, ObjectStateLines gives text that can be compared line
 * by line to find the object or field.
 */
#include "engine/assets/SceneLoader.h"
#include "engine/core/JsonText.h"
#include "engine/scene/TypeRegistry.h"

#include <cstdio>
#include <cstring>

namespace nf {

using nlohmann::json;

namespace {

// Reads n floats in a row from f. Callers pass the address of a vector's x, so this relies on the
// components lying next to each other in memory.
json VecJson(const float* f, int n) {
    json a = json::array();
    for (int i = 0; i < n; ++i)
        a.push_back(f[i]);
    return a;
}

// The const_casts below are there because the field accessors take a mutable address; nothing is
// written through them. A kind that no case handles comes out as null.
json ValueJson(const void* addr, const FieldType& t) {
    switch (t.kind) {
    case FieldKind::Bool:
        return *static_cast<const bool*>(addr);
    case FieldKind::Int:
        return *static_cast<const int*>(addr);
    case FieldKind::Float:
        return *static_cast<const float*>(addr);
    case FieldKind::Double:
        return *static_cast<const double*>(addr);
    case FieldKind::String:
        return *static_cast<const std::string*>(addr);
    case FieldKind::Vec2:
        return VecJson(static_cast<const float*>(addr), 2);
    case FieldKind::Vec3:
        return VecJson(static_cast<const float*>(addr), 3);
    case FieldKind::Vec4:
        return VecJson(static_cast<const float*>(addr), 4);
    // A rotation prints as three Euler angles, one of the forms the scene loader reads back, and
    // not as its four stored components.
    case FieldKind::Quat: {
        Vec3 e = EulerAngles(*static_cast<const Quat*>(addr));
        return VecJson(&e.x, 3);
    }
    case FieldKind::LayerMask:
        return static_cast<const LayerMask*>(addr)->bits;
    // Read as 32 bits, so an enum field must have that size. A value without a name prints as its
    // number.
    case FieldKind::Enum: {
        int v = *static_cast<const int32_t*>(addr);
        if (t.enumInfo)
            if (const char* n = t.enumInfo->NameOf(v)) return n;
        return v;
    }
    case FieldKind::ObjectRef: {
        SceneObject* o = t.getObject(addr);
        return o ? json(o->Path()) : json(nullptr);
    }
    // Path and type joined by a colon, as in "Ship/Gun:Turret", the same form FieldToJson takes
    // before the dot. An unset reference is null.
    case FieldKind::ComponentRef: {
        Component* c = t.getComponent(addr);
        return c ? json(c->object().Path() + ":" + c->TypeName()) : json(nullptr);
    }
    case FieldKind::Asset:
        return *t.assetPath(const_cast<void*>(addr));
    case FieldKind::List: {
        json a = json::array();
        size_t n = t.listSize(addr);
        for (size_t i = 0; i < n; ++i)
            a.push_back(ValueJson(t.listAt(const_cast<void*>(addr), i), *t.element));
        return a;
    }
    case FieldKind::Record: {
        json o = json::object();
        if (t.record)
            for (const auto& f : t.record->fields)
                o[f.name] = ValueJson(f.Address(const_cast<void*>(addr)), *f.type);
        return o;
    }
    }
    return nullptr;
}

// FNV-1a over the bytes that make up the state.
struct Hasher {
    uint64_t h = 1469598103934665603ull;
    void Bytes(const void* p, size_t n) {
        auto* b = static_cast<const unsigned char*>(p);
        for (size_t i = 0; i < n; ++i) {
            h ^= b[i];
            h *= 1099511628211ull;
        }
    }
    // The length goes in first, so the texts "ab", "c" and "a", "bc" give different byte streams.
    // It is widened to 64 bits to have one size on every platform.
    void Text(const std::string& s) {
        uint64_t n = s.size();
        Bytes(&n, sizeof n);
        Bytes(s.data(), s.size());
    }
    // Hashes the raw bytes of v, so T must have no padding; the calls here pass plain numbers.
    template <class T> void Pod(const T& v) { Bytes(&v, sizeof v); }
};

// References are hashed by path and not by pointer, since addresses change from run to run. Floats
// go in bit by bit: 0.0 and -0.0 compare equal but hash differently.
void HashValue(Hasher& h, const void* addr, const FieldType& t) {
    switch (t.kind) {
    case FieldKind::Bool:
        h.Pod(uint8_t(*static_cast<const bool*>(addr)));
        break;
    case FieldKind::Int:
        h.Pod(*static_cast<const int*>(addr));
        break;
    case FieldKind::Float:
        h.Pod(*static_cast<const float*>(addr));
        break;
    case FieldKind::Double:
        h.Pod(*static_cast<const double*>(addr));
        break;
    case FieldKind::String:
        h.Text(*static_cast<const std::string*>(addr));
        break;
    case FieldKind::Vec2:
        h.Bytes(addr, 2 * sizeof(float));
        break;
    case FieldKind::Vec3:
        h.Bytes(addr, 3 * sizeof(float));
        break;
    case FieldKind::Vec4:
        h.Bytes(addr, 4 * sizeof(float));
        break;
    case FieldKind::Quat:
        h.Bytes(addr, 4 * sizeof(float));
        break;
    case FieldKind::LayerMask:
        h.Pod(static_cast<const LayerMask*>(addr)->bits);
        break;
    case FieldKind::Enum:
        h.Pod(*static_cast<const int32_t*>(addr));
        break;
    case FieldKind::ObjectRef: {
        SceneObject* o = t.getObject(addr);
        h.Text(o ? o->Path() : std::string());
        break;
    }
    case FieldKind::ComponentRef: {
        Component* c = t.getComponent(addr);
        h.Text(c ? c->object().Path() + ":" + c->TypeName() : std::string());
        break;
    }
    case FieldKind::Asset:
        h.Text(*t.assetPath(const_cast<void*>(addr)));
        break;
    // The count goes ahead of the elements, so the neighbouring lists [1], [2, 3] and [1, 2], [3]
    // do not hash alike.
    case FieldKind::List: {
        size_t n = t.listSize(addr);
        h.Pod(uint64_t(n));
        for (size_t i = 0; i < n; ++i)
            HashValue(h, t.listAt(const_cast<void*>(addr), i), *t.element);
        break;
    }
    case FieldKind::Record:
        if (t.record)
            for (const auto& f : t.record->fields)
                HashValue(h, f.Address(const_cast<void*>(addr)), *f.type);
        break;
    }
}

} // namespace

// "Ship/Gun:Turret.range" splits at the last colon (8) and the first dot after it (15) into
// "Ship/Gun", "Turret" and "range". A failure logs its reason and returns "null", which is also
// the text of an unset reference, so the log is what tells them apart.
std::string FieldToJson(World& world, std::string_view request) {
    size_t colon = request.rfind(':');
    size_t dot = colon == std::string_view::npos ? std::string_view::npos : request.find('.', colon);
    if (colon == std::string_view::npos || dot == std::string_view::npos) {
        world.log().Error("dump: \"" + std::string(request) +
                          "\" is not Object/Path:Component.field or *TypeName:Component.field");
        return "null";
    }
    std::string path(request.substr(0, colon));
    std::string comp(request.substr(colon + 1, dot - colon - 1));
    std::string field(request.substr(dot + 1));
    SceneObject* o = nullptr;
    if (!path.empty() && path[0] == '*') {
        // The object of the first live component of that type: checks need not know scene paths.
        const auto found = FindComponentsByTypeName(world, std::string_view(path).substr(1));
        if (!found.empty()) o = &found.front()->object();
    } else {
        o = world.FindByPath(path);
    }
    if (!o) {
        world.log().Error("dump: no object \"" + path + "\"");
        return "null";
    }
    // Position, rotation and the active flag belong to the object, so "Transform" is answered
    // here, before the component lookup.
    if (comp == "Transform") {
        if (field == "position") {
            Vec3 p = o->Position();
            return VecJson(&p.x, 3).dump();
        }
        if (field == "rotation") {
            Vec3 e = o->EulerAngles();
            return VecJson(&e.x, 3).dump();
        }
        if (field == "localPosition") {
            Vec3 p = o->LocalPosition();
            return VecJson(&p.x, 3).dump();
        }
        if (field == "active") return json(o->ActiveInHierarchy()).dump();
        world.log().Error("dump: Transform has no field \"" + field + "\"");
        return "null";
    }
    Component* c = o->FindComponent(comp);
    if (!c) {
        world.log().Error("dump: \"" + path + "\" has no component " + comp);
        return "null";
    }
    if (field == "enabled") return json(c->enabled()).dump();
    // A component without type information ends in the same error as an unknown field name.
    const FieldInfo* f = c->type() ? c->type()->FindField(field) : nullptr;
    if (!f) {
        world.log().Error("dump: " + comp + " has no field \"" + field + "\"");
        return "null";
    }
    return ValueJson(f->Address(c), *f->type).dump();
}

// The result depends on the order in which objects, components and fields are visited, not just on
// their values. Destroyed components that still sit in the list are left out.
uint64_t StateHash(const World& world) {
    Hasher h;
    world.ForEachObject([&](const SceneObject& o) {
        h.Text(o.Path());
        h.Pod(uint8_t(o.activeSelf()));
        Vec3 p = o.LocalPosition();
        Quat q = o.LocalRotation();
        Vec3 s = o.LocalScale();
        h.Bytes(&p, sizeof p);
        h.Bytes(&q, sizeof q);
        h.Bytes(&s, sizeof s);
        for (const auto& c : o.Components()) {
            if (c->IsDestroyed()) continue;
            h.Text(c->TypeName());
            h.Pod(uint8_t(c->enabled()));
            if (c->type())
                for (const auto& f : c->type()->fields)
                    HashValue(h, f.Address(c.get()), *f.type);
        }
    });
    return h.h;
}

// %a prints floats in hexadecimal without rounding, so two lines match only when the values do.
// The path is appended outside buf, so a long one is not cut off. Active and enabled flags go into
// StateHash but not into these lines.
std::string ObjectStateLines(const World& world) {
    std::string out;
    world.ForEachObject([&](const SceneObject& o) {
        const Vec3 p = o.LocalPosition(), s = o.LocalScale();
        const Quat q = o.LocalRotation();
        char buf[400];
        std::snprintf(buf, sizeof buf, " T %a %a %a | %a %a %a %a | %a %a %a\n", p.x, p.y, p.z, q.w, q.x, q.y,
                      q.z, s.x, s.y, s.z);
        out += "object: " + o.Path() + buf;
        for (const auto& c : o.Components()) {
            if (c->IsDestroyed() || !c->type()) continue;
            for (const auto& f : c->type()->fields) {
                // A fresh Hasher per field, so a line changes only with its own field and not with
                // those before it.
                Hasher h;
                HashValue(h, f.Address(c.get()), *f.type);
                std::snprintf(buf, sizeof buf, " %016llx\n", static_cast<unsigned long long>(h.h));
                out += "object: " + o.Path() + " " + c->TypeName() + "." + f.name + buf;
            }
        }
    });
    return out;
}

} // namespace nf
