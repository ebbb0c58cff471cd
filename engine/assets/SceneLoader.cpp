/*
 * Builds scene objects from JSON, for whole scenes, for templates placed into a running world, and
 * for scenes loaded a step at a time. A Builder creates the objects, fills component fields
 * through the type registry and queues references; ResolveRefs must run after building, because a
 * reference may name an object that comes later. A bad entry is logged and counted while the rest
 * still loads. Job spreads this work over calls to Step, keeps the new roots inactive, shows them
 * to the registered load stages as a ScenePreview, and then swaps them in. RunSceneLoadStages
 * gives the same stages a preview of roots that are already built.
 */
#include "engine/assets/SceneLoader.h"

#include "engine/assets/SceneSettings.h"
#include "engine/core/Format.h"
#include "engine/core/JsonText.h"
#include "engine/core/Limits.h"
#include "engine/scene/AssetCache.h"
#include "engine/scene/Layers.h"
#include "engine/scene/TypeRegistry.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <map>

namespace nf {

using nlohmann::json;

// The parsed document, not built objects: instances are made from it anew.
struct Template::Impl {
    json root;
};
// Defined after Impl, because the owning pointer needs the complete type to delete it.
Template::~Template() = default;

namespace {

std::string Describe(const json& v) {
    switch (v.type()) {
    case json::value_t::null:
        return "null";
    case json::value_t::boolean:
        return "a flag";
    case json::value_t::string:
        return "text";
    case json::value_t::array:
        return "a list";
    case json::value_t::object:
        return "an object";
    case json::value_t::discarded:
        return "nothing";
    default:
        return "a number";
    }
}

// `out` is written even when the number turns out not to be finite, so callers must look at the
// result before using it.
bool FiniteNumber(const json& v, double& out) {
    if (!v.is_number()) return false;
    out = v.get<double>();
    return std::isfinite(out);
}

// A finite number that also fits a float (1e300 would become infinity).
bool FloatNumber(const json& v, double& out) {
    return FiniteNumber(v, out) && std::fabs(out) <= double(std::numeric_limits<float>::max());
}

// Whole values print without a fraction, 100.0 as "100", and others as JSON would, 0.5 as "0.5".
// The 1e15 bound keeps the cast to int64_t in range.
std::string Number(double d) {
    if (d == std::floor(d) && std::fabs(d) < 1e15) return std::to_string(int64_t(d));
    json j = d;
    return j.dump();
}

// A reference that has been read but not yet looked up. `field` points straight into a component's
// storage, so that storage must neither move nor be freed before ResolveRefs has run.
struct PendingRef {
    void* field;
    const FieldType* type;
    std::string path;
    std::string component;
    SceneObject* base; // null: a path from the scene's roots
    std::string where;
};

// Builds objects from object descriptions. One per file load or instantiation.
class Builder {
public:
    Builder(World& w, std::string file) : world_(w), file_(std::move(file)) {}

    int errors = 0;
    std::vector<SceneObject*> roots;

    // Messages read "file: where: what". The count lets LoadSceneText tell an empty scene from one
    // where nothing could be built.
    void Error(const std::string& where, const std::string& what) {
        world_.log().Error(file_ + ": " + (where.empty() ? "" : where + ": ") + what);
        ++errors;
    }

    // False once the load has made as many objects as one load may; reported once.
    bool RoomForObject(const std::string& where) {
        if (objectsMade_ < kMaxObjectsPerLoad) return true;
        if (!overLimit_)
            Error(where, "more than " + std::to_string(kMaxObjectsPerLoad) +
                             " objects in one load (kMaxObjectsPerLoad); the rest is left out");
        overLimit_ = true;
        return false;
    }

    // Makes one entry with its subtree, or returns null when the entry itself cannot be made. An
    // entry with a "template" takes two passes: the template's document is built first, then the
    // entry is applied on top. A null refBase makes references start at the scene's roots.
    SceneObject* Build(const json& j, SceneObject* parent, SceneObject* refBase,
                       const std::string& parentPath, int templateDepth) {
        // Once the limit is hit, the remaining entries end here quietly, since RoomForObject has
        // already reported it.
        if (overLimit_) return nullptr;
        if (!j.is_object()) {
            Error(parentPath.empty() ? "objects" : parentPath,
                  "an object entry must be an object, not " + Describe(j));
            return nullptr;
        }
        SceneObject* obj = nullptr;
        std::string path;
        if (auto t = j.find("template"); t != j.end()) {
            // This name serves the error messages only. The object is created under the template's
            // own name, and ApplyObject renames it afterwards.
            std::string name =
                j.contains("name") && j["name"].is_string() ? j["name"].get<std::string>() : "";
            path = parentPath.empty() ? name : parentPath + "/" + name;
            if (!t->is_string()) {
                Error(path, "template: expected a path, not " + Describe(*t));
                return nullptr;
            }
            const std::string tpath = t->get<std::string>();
            // Compared by the file they name, so "a.json" and "./a.json" are one template.
            std::string key, err;
            if (!ContentKey(tpath, key, err)) {
                Error(path, "template: \"" + tpath + "\": " + err);
                return nullptr;
            }
            // stack_ holds the templates being built right now, not those used so far. The same
            // template twice side by side is fine; A inside B inside A is refused, as it would
            // recurse without end.
            if (std::find(stack_.begin(), stack_.end(), key) != stack_.end()) {
                Error(path, "template: \"" + tpath + "\" includes itself");
                return nullptr;
            }
            if (templateDepth >= kMaxTemplateDepth) {
                Error(path, "template: \"" + tpath + "\" is nested deeper than " +
                                std::to_string(kMaxTemplateDepth) + " templates (kMaxTemplateDepth)");
                return nullptr;
            }
            auto tmpl = LoadAsset<Template>(tpath, err);
            if (!tmpl) {
                Error(path, "template: \"" + tpath + "\": " + err);
                return nullptr;
            }
            // While the template is built, errors must name its file, and the key on the stack
            // must block it from including itself. Both are undone before the entry's overrides
            // are applied, because errors in those belong to the including file.
            stack_.push_back(key);
            std::string savedFile = file_;
            file_ = tpath;
            // The null refBase lets the template's first object become the base of its own
            // references. The instance entry below keeps the caller's base, so its references are
            // read from where the entry stands.
            obj = Build(tmpl->impl().root, parent, nullptr, parentPath, templateDepth + 1);
            file_ = savedFile;
            stack_.pop_back();
            if (!obj) return nullptr;
            // The instance entry overrides what the template set.
            ApplyObject(*obj, j, refBase, parentPath, /*isInstance=*/true, templateDepth);
            return obj;
        }
        std::string name;
        if (auto n = j.find("name"); n != j.end() && n->is_string() && !n->get<std::string>().empty()) {
            name = n->get<std::string>();
        } else {
            // An object without a name is still built, under this placeholder, so its children and
            // components are not lost. It counts as an error.
            name = "(no name)";
            Error(parentPath.empty() ? "objects" : parentPath, "an object has no name");
        }
        // Asked before the object exists, so objectsMade_ stops exactly at kMaxObjectsPerLoad.
        if (!RoomForObject(parentPath.empty() ? name : parentPath + "/" + name)) return nullptr;
        ++objectsMade_;
        obj = &world_.CreateObject(name, parent);
        // Objects under a parent are not listed, so roots stays empty when a template is
        // instantiated below an existing object.
        if (!parent) roots.push_back(obj);
        // Children are handed a refBase that is already set, so it is the template's first object
        // that takes this branch.
        if (!refBase && !stack_.empty()) refBase = obj; // references inside a template start at its root
        ApplyObject(*obj, j, refBase ? refBase : nullptr, parentPath, false, templateDepth);
        return obj;
    }

    // Applies the keys that are present and leaves everything else as it was, which is what lets
    // an instance override just part of its template. With isInstance set, components and named
    // children are matched to existing ones before new ones are made.
    void ApplyObject(SceneObject& o, const json& j, SceneObject* refBase, const std::string& parentPath,
                     bool isInstance, int templateDepth) {
        // Renamed before `path` is formed, so the messages below show the instance's name. A newly
        // built object got its name in Build.
        if (isInstance) {
            if (auto n = j.find("name"); n != j.end() && n->is_string() && !n->get<std::string>().empty())
                o.name = n->get<std::string>();
        }
        const std::string path = parentPath.empty() ? o.name : parentPath + "/" + o.name;
        // nlohmann::json keeps the keys of an object sorted, so they are handled alphabetically
        // and not in file order: "children" are built before "components" are added.
        for (auto it = j.begin(); it != j.end(); ++it) {
            const std::string& key = it.key();
            const json& v = it.value();
            if (key == "name" || key == "template") continue;
            if (key == "tag") {
                if (v.is_string())
                    o.tag = v.get<std::string>();
                else
                    Error(path, "tag: expected text, not " + Describe(v));
            } else if (key == "layer") {
                // -1 stands for a value that is neither a whole number nor text. Valid layers are
                // 0..31, because a layer is also a bit in the 32-bit LayerMask.
                int layer = -1;
                if (v.is_number_integer())
                    layer = v.get<int>();
                else if (v.is_string())
                    layer = LayerFromName(v.get<std::string>());
                if (layer < 0 || layer > 31)
                    Error(path, "layer: unknown layer " + v.dump());
                else
                    o.layer = layer;
            } else if (key == "active") {
                if (v.is_boolean())
                    o.SetActive(v.get<bool>());
                else
                    Error(path, "active: expected a flag, not " + Describe(v));
            } else if (key == "position") {
                Vec3 p;
                if (ReadVec(v, 3, &p.x, path, "position")) o.SetLocalPosition(p);
            } else if (key == "rotation") {
                Quat q;
                if (ReadQuat(v, q, path, "rotation")) o.SetLocalRotation(q);
            } else if (key == "scale") {
                Vec3 s;
                if (ReadVec(v, 3, &s.x, path, "scale")) o.SetLocalScale(s);
            } else if (key == "components") {
                if (!v.is_array()) {
                    Error(path, "components: expected a list, not " + Describe(v));
                    continue;
                }
                for (const json& c : v)
                    ApplyComponent(o, c, refBase, path, isInstance);
            } else if (key == "children") {
                if (!v.is_array()) {
                    Error(path, "children: expected a list, not " + Describe(v));
                    continue;
                }
                for (const json& c : v) {
                    // An instance's child entry with the name of an existing child changes it.
                    SceneObject* existing = nullptr;
                    // Matching is by name, and only for entries without a "template": such an
                    // entry adds a further object even when a child of that name exists. Outside
                    // an instance there is no matching, so two children may share a name.
                    if (isInstance && c.is_object() && !c.contains("template") && c.contains("name") &&
                        c["name"].is_string())
                        existing = o.Child(c["name"].get<std::string>());
                    if (existing)
                        ApplyObject(*existing, c, refBase, path, true, templateDepth);
                    else
                        Build(c, &o, refBase, path, templateDepth);
                }
            } else {
                Error(path, "unknown key \"" + key + "\"");
            }
        }
    }

    // With merge, the entry changes the object's component of that type and adds one only when
    // there is none. Without merge each valid entry adds its own component, so an object can hold
    // two of one type.
    void ApplyComponent(SceneObject& o, const json& c, SceneObject* refBase, const std::string& path,
                        bool merge) {
        // "component" names the type where the component has a field called "type" (Light).
        const char* typeKey = c.is_object() && c.contains("component") ? "component" : "type";
        if (!c.is_object() || !c.contains(typeKey) || !c[typeKey].is_string()) {
            Error(path, "a component entry needs a \"type\"");
            return;
        }
        const std::string typeName = c[typeKey].get<std::string>();
        const TypeInfo* type = TypeRegistry::Get().Find(typeName);
        if (!type) {
            Error(path, "unknown component type \"" + typeName + "\"");
            return;
        }
        Component* comp = merge ? o.FindComponent(typeName) : nullptr;
        if (!comp) {
            // Checked only when a component must be made; an existing one can be changed without a
            // create function.
            if (!type->create) {
                Error(path, typeName + ": cannot be created (abstract type)");
                return;
            }
            comp = &o.AddComponent(type->create(), type);
        }
        for (auto it = c.begin(); it != c.end(); ++it) {
            const std::string& key = it.key();
            const std::string where = path + ": " + typeName + "." + key;
            // When "component" names the type, a key "type" does not stop here and is looked up as
            // an ordinary field.
            if (key == typeKey) continue;
            // The enabled flag belongs to the component itself, so it is taken before the search
            // through the type's fields.
            if (key == "enabled") {
                if (it->is_boolean())
                    comp->SetEnabled(it->get<bool>());
                else
                    Error(where, "expected a flag, not " + Describe(*it));
                continue;
            }
            const FieldInfo* f = type->FindField(key);
            if (!f) {
                Error(path + ": " + typeName, "unknown field \"" + key + "\"");
                continue;
            }
            // Such a field is refused here, yet it is still in the type's field list, so dumps and
            // hashes include it.
            if (f->state) {
                Error(where, "is working state that the game keeps; a file cannot set it");
                continue;
            }
            ReadValue(f->Address(comp), *f->type, *it, where, refBase, f);
        }
    }

    // The list must have exactly n elements. ApplyObject reads into a local first and sets the
    // transform only when this returns true.
    bool ReadVec(const json& v, size_t n, float* out, const std::string& path, const std::string& field) {
        if (!v.is_array() || v.size() != n) {
            Error(path, field + ": expected a list of " + std::to_string(n) + " numbers");
            return false;
        }
        for (size_t i = 0; i < n; ++i) {
            double d;
            if (!FloatNumber(v[i], d)) {
                Error(path,
                      field + ": element " + std::to_string(i) + " is not a finite number in float range");
                return false;
            }
            out[i] = float(d);
        }
        return true;
    }

    // A file gives x, y, z, w while the Quat constructor takes w first, hence f[3] in front. The
    // result is normalized, so [0, 0, 0, 2] becomes no rotation. Any other list must hold three
    // Euler angles, and q stays as it was on failure.
    bool ReadQuat(const json& v, Quat& q, const std::string& path, const std::string& field) {
        if (v.is_array() && v.size() == 4) {
            float f[4];
            if (!ReadVec(v, 4, f, path, field)) return false;
            q = glm::normalize(Quat(f[3], f[0], f[1], f[2]));
            return true;
        }
        Vec3 e;
        if (!ReadVec(v, 3, &e.x, path, field + " (Euler degrees)")) return false;
        q = Euler(e);
        return true;
    }

    // `info` carries the limits of a named field; list elements have none.
    void ReadValue(void* addr, const FieldType& t, const json& v, const std::string& where,
                   SceneObject* refBase, const FieldInfo* info = nullptr) {
        // Reports a value of the wrong kind; the field keeps what it held.
        auto wrong = [&](const char* expected) {
            Error(where, std::string("expected ") + expected + ", not " + Describe(v));
        };
        // Both ends are allowed. With limits 0 to 10 the value 12 is reported as "12 is above the
        // limit of 10" and refused, not clamped. Int, Float and Double fields use this check.
        auto inLimits = [&](double x) {
            if (!info || (x >= info->min && x <= info->max)) return true;
            std::string bound = x < info->min ? "below the least, " + Number(info->min)
                                              : "above the limit of " + Number(info->max);
            Error(where,
                  Number(x) + " is " + bound + (info->limit ? std::string(" (") + info->limit + ")" : ""));
            return false;
        };
        double d = 0;
        switch (t.kind) {
        case FieldKind::Bool:
            if (v.is_boolean())
                *static_cast<bool*>(addr) = v.get<bool>();
            else
                wrong("a flag");
            break;
        // 3.0 is accepted as 3, 3.5 is refused. The range is tested on the double, because casting
        // one outside int is undefined behaviour.
        case FieldKind::Int:
            if (!FiniteNumber(v, d) || d != std::floor(d) || d < std::numeric_limits<int>::min() ||
                d > std::numeric_limits<int>::max())
                wrong("a whole number");
            else if (inLimits(d))
                *static_cast<int*>(addr) = int(d);
            break;
        case FieldKind::Float:
            if (!FloatNumber(v, d))
                wrong("a finite number");
            else if (inLimits(d))
                *static_cast<float*>(addr) = float(d);
            break;
        case FieldKind::Double:
            if (!FiniteNumber(v, d))
                wrong("a finite number");
            else if (inLimits(d))
                *static_cast<double*>(addr) = d;
            break;
        case FieldKind::String:
            if (v.is_string())
                *static_cast<std::string*>(addr) = v.get<std::string>();
            else
                wrong("text");
            break;
        case FieldKind::Vec2:
            ReadVec(v, 2, static_cast<float*>(addr), where, "value");
            break;
        case FieldKind::Vec3:
            ReadVec(v, 3, static_cast<float*>(addr), where, "value");
            break;
        // Four numbers or a hex colour. The colour is parsed into a local, so text that is no
        // colour leaves the field alone.
        case FieldKind::Vec4:
            if (v.is_string()) {
                Vec4 c;
                if (ParseHexColor(v.get<std::string>(), c))
                    *static_cast<Vec4*>(addr) = c;
                else
                    Error(where, "expected a colour \"#RRGGBB\" or \"#RRGGBBAA\"");
            } else {
                ReadVec(v, 4, static_cast<float*>(addr), where, "value");
            }
            break;
        case FieldKind::Quat:
            ReadQuat(v, *static_cast<Quat*>(addr), where, "value");
            break;
        case FieldKind::LayerMask: {
            // Bits gather here and reach the field only if every name was known. Layers 3 and 5
            // give 8 + 32 = 40; an empty list gives 0, no layer at all.
            uint32_t bits = 0;
            bool ok = true;
            auto addName = [&](const json& n) {
                int layer = n.is_string() ? LayerFromName(n.get<std::string>()) : -1;
                if (layer < 0) {
                    Error(where, "unknown layer " + n.dump());
                    ok = false;
                } else {
                    bits |= 1u << layer;
                }
            };
            // A number is the bits, as unsigned or as a signed 32-bit value (-1 is every layer).
            if (v.is_number_integer() && v.get<int64_t>() >= INT32_MIN && v.get<int64_t>() <= 0xffffffffll)
                bits = uint32_t(v.get<int64_t>());
            else if (v.is_string())
                addName(v);
            else if (v.is_array())
                for (const json& n : v)
                    addName(n);
            else {
                wrong("a list of layer names");
                ok = false;
            }
            if (ok) static_cast<LayerMask*>(addr)->bits = bits;
            break;
        }
        // Takes a name or a number, but a number only when the enum has a name for it. The field
        // is written as 32 bits.
        case FieldKind::Enum: {
            int value = 0;
            if (v.is_string() && t.enumInfo && t.enumInfo->ValueOf(v.get<std::string>(), value))
                *static_cast<int32_t*>(addr) = value;
            else if (v.is_number_integer() && t.enumInfo && t.enumInfo->NameOf(v.get<int>()))
                *static_cast<int32_t*>(addr) = v.get<int>();
            else {
                std::string names;
                if (t.enumInfo)
                    for (auto& [n, x] : t.enumInfo->values)
                        names += (names.empty() ? "" : ", ") + n;
                Error(where, "expected one of " + names + ", not " + v.dump());
            }
            break;
        }
        case FieldKind::ObjectRef:
        case FieldKind::ComponentRef: {
            // null writes nothing and queues nothing, so the field keeps what it held.
            if (v.is_null()) break;
            if (!v.is_object() || !v.contains("ref") || !v["ref"].is_string()) {
                wrong("{\"ref\": \"Object/Path\"}");
                break;
            }
            std::string comp;
            if (auto c = v.find("component"); c != v.end()) {
                if (c->is_string())
                    comp = c->get<std::string>();
                else
                    Error(where, "component: expected a type name");
            }
            // Queued, because the target may not be built yet. When an instance sets a field its
            // template also set, both wait here and are resolved in this order, so the instance's
            // target is written last.
            refs_.push_back({addr, &t, v["ref"].get<std::string>(), comp, refBase, where});
            break;
        }
        case FieldKind::Asset: {
            if (v.is_null() || (v.is_string() && v.get<std::string>().empty())) break;
            if (!v.is_string()) {
                wrong("a content path");
                break;
            }
            // The path is kept even when the asset then fails to load, so dumps and state hashes
            // still show what was asked for.
            const std::string p = v.get<std::string>();
            *t.assetPath(addr) = p;
            if (!HasAssetLoader(t.assetType)) {
                Error(where, "\"" + p + "\": this kind of asset cannot be loaded here");
                break;
            }
            std::string err;
            auto value = LoadAsset(t.assetType, p, err);
            if (!value)
                Error(where, "\"" + p + "\": " + err);
            else
                t.assetSet(addr, std::move(value));
            break;
        }
        case FieldKind::List: {
            if (!v.is_array()) {
                wrong("a list");
                break;
            }
            // A list set again (an instance over its template) drops the old elements; their
            // references still waiting to resolve would write into freed storage.
            if (const size_t old = t.listSize(addr); old > 0 && !refs_.empty()) {
                // Elements lie in one block, so their bytes tell which references to drop: three
                // elements of 16 bytes cover lo to lo + 48, and a reference at lo + 20 sits in
                // element 1.
                const char* lo = static_cast<const char*>(t.listAt(addr, 0));
                const char* hi = lo + old * t.elementSize;
                std::erase_if(refs_, [&](const PendingRef& r) {
                    const char* p = static_cast<const char*>(r.field);
                    return p >= lo && p < hi;
                });
            }
            // Resized once, before any element is read. Growing the list element by element could
            // move the storage and leave queued references pointing at the old place.
            t.listResize(addr, v.size());
            for (size_t i = 0; i < v.size(); ++i)
                ReadValue(t.listAt(addr, i), *t.element, v[i], where + "[" + std::to_string(i) + "]",
                          refBase);
            break;
        }
        case FieldKind::Record: {
            if (!v.is_object() || !t.record) {
                wrong("an object");
                break;
            }
            // Fields the record does not mention keep their values, and an unknown key is reported
            // without stopping the others. Unlike list elements, record fields pass their
            // FieldInfo on, so their limits apply.
            for (auto it = v.begin(); it != v.end(); ++it) {
                const FieldInfo* f = nullptr;
                for (const auto& rf : t.record->fields)
                    if (rf.name == it.key()) f = &rf;
                if (!f) {
                    Error(where, "unknown field \"" + it.key() + "\"");
                    continue;
                }
                ReadValue(f->Address(addr), *f->type, *it, where + "." + it.key(), refBase, f);
            }
            break;
        }
        }
    }

    // With a base, the path is relative to it, and "" or "." is the base itself. Without one,
    // "Ship/Gun" looks for "Gun" below this load's roots named "Ship" before asking the world, so
    // a scene built beside a running one finds its own objects first.
    SceneObject* FindPath(const std::string& path, SceneObject* base) const {
        if (base) {
            if (path.empty() || path == ".") return base;
            return base->FindChild(path);
        }
        size_t slash = path.find('/');
        std::string head = path.substr(0, slash);
        for (SceneObject* r : roots) {
            if (r->name != head) continue;
            if (slash == std::string::npos) return r;
            if (SceneObject* o = r->FindChild(path.substr(slash + 1))) return o;
        }
        return world_.FindByPath(path);
    }

    // Needs the whole tree to be built. A reference that cannot be resolved is reported and its
    // field is left untouched, and the others are still tried.
    void ResolveRefs() {
        for (const PendingRef& r : refs_) {
            SceneObject* target = FindPath(r.path, r.base);
            if (!target) {
                Error(r.where, "reference \"" + r.path + "\" does not resolve");
                continue;
            }
            if (r.type->kind == FieldKind::ObjectRef) {
                r.type->setObject(r.field, target);
                continue;
            }
            Component* found = nullptr;
            // Takes the first component that fits. A given type name must match exactly, and the
            // field's type must accept the component as well.
            for (auto& c : target->Components()) {
                if (!r.component.empty() && c->TypeName() != r.component) continue;
                if (r.type->acceptsComponent(c.get())) {
                    found = c.get();
                    break;
                }
            }
            if (!found) {
                Error(r.where,
                      "reference \"" + r.path + "\" has no " +
                          (r.component.empty() ? std::string("component of the field's type") : r.component));
                continue;
            }
            r.type->setComponent(r.field, found);
        }
        // The queued pointers aim into component storage, so they are not kept beyond this point.
        refs_.clear();
    }

    void ReadSettings(const json& s) {
        auto& settings = world_.GetOrAddService<SceneSettings>();
        // Cleared before the new value is checked, so settings from an earlier scene do not mix
        // with the new ones.
        settings.ClearAll();
        if (!s.is_object()) {
            Error("settings", "expected an object");
            return;
        }
        for (auto it = s.begin(); it != s.end(); ++it) {
            SceneSettings::Value v;
            double d;
            if (it->is_string()) {
                v.isText = true;
                v.text = it->get<std::string>();
            } else if (it->is_boolean()) {
                // A flag is stored as 1 or 0 and a lone number as a list of one, so a reader deals
                // with just numbers or text.
                v.numbers = {it->get<bool>() ? 1.0 : 0.0};
            } else if (FiniteNumber(*it, d)) {
                v.numbers = {d};
            } else if (it->is_array()) {
                bool ok = true;
                for (const json& e : *it) {
                    if (FiniteNumber(e, d))
                        v.numbers.push_back(d);
                    else
                        ok = false;
                }
                // One bad element drops the whole setting: a shortened list would put the later
                // numbers at the wrong index.
                if (!ok) {
                    Error("settings: " + it.key(), "expected finite numbers");
                    continue;
                }
            } else {
                Error("settings: " + it.key(), "expected a number, text or a list of numbers");
                continue;
            }
            settings.Set(it.key(), std::move(v));
        }
    }

    void ReadLayers(const json& l) {
        if (!l.is_object()) {
            Error("layers", "expected an object of layer number to name");
            return;
        }
        for (auto it = l.begin(); it != l.end(); ++it) {
            // The whole key is the number: "7x" is no layer.
            const std::string& k = it.key();
            int n = -1;
            // At most two digits, which keeps stoi from overflowing. "07" is layer 7; "32" passes
            // here and is refused by the range test below.
            if (!k.empty() && k.size() <= 2 &&
                std::all_of(k.begin(), k.end(), [](char ch) { return ch >= '0' && ch <= '9'; }))
                n = std::stoi(k);
            if (n < 0 || n > 31 || !it->is_string())
                Error("layers: " + it.key(), "expected a layer 0..31 and a name");
            else
                SetLayerName(n, it->get<std::string>());
        }
    }

    // Reads a whole scene document: settings, layers, objects.
    void Scene(const json& doc) {
        if (!doc.is_object()) {
            Error("", "a scene file must hold an object");
            return;
        }
        // Objects wait until this loop is over, so that layer names given in the same file are
        // known when an object or a mask uses them.
        for (auto it = doc.begin(); it != doc.end(); ++it) {
            if (it.key() == "settings")
                ReadSettings(*it);
            else if (it.key() == "layers")
                ReadLayers(*it);
            else if (it.key() != "objects" && it.key() != "comment")
                Error("", "unknown key \"" + it.key() + "\"");
        }
        // A document without "objects" is valid and builds nothing.
        auto objs = doc.find("objects");
        if (objs == doc.end()) return;
        if (!objs->is_array()) {
            Error("objects", "expected a list");
            return;
        }
        for (const json& o : *objs)
            Build(o, nullptr, nullptr, "", 0);
    }

    void SetFile(std::string f) { file_ = std::move(f); }

private:
    World& world_;
    std::string file_;
    std::vector<PendingRef> refs_;
    // Pushed and popped around the building of a template's document in Build.
    std::vector<std::string> stack_; // content keys of the templates being built
    // Counts over the whole load, objects from templates included, which is why a load must use a
    // single Builder.
    int objectsMade_ = 0;
    bool overLimit_ = false;
};

// A file below the content root is shown relative to it with forward slashes, such as
// "scenes/a.json"; one outside it keeps its whole path. The name is more than display: it becomes
// a template's Path(), which Instantiate uses to load it.
std::string DisplayName(const std::filesystem::path& file) {
    std::error_code ec;
    auto rel = std::filesystem::relative(file, ContentRoot(), ec);
    if (!ec && !rel.empty() && *rel.begin() != "..") return rel.generic_string();
    return file.generic_string();
}

// Relative paths start at the content root, not at the working directory.
std::filesystem::path FullPath(const std::filesystem::path& file) {
    return file.is_absolute() ? file : ContentRoot() / file;
}

// A local static is created on first use, so a stage may be registered during static
// initialization. The map runs stages in order of name, not of registration.
std::map<std::string, SceneLoadStage>& LoadStages() {
    static std::map<std::string, SceneLoadStage> stages;
    return stages;
}

// The scene of `roots` as it will start: their activity as given, and what the components
// that will be live say their Start will switch.
ScenePreview MakePreview(const World& world, const std::vector<SceneObject*>& roots,
                         std::vector<bool> active) {
    ScenePreview preview;
    preview.roots = roots;
    preview.active = std::move(active);
    // This goes through the whole world, so Contains picks out the components below the given
    // roots. `planned` grows during the loop and WillBeActive reads it, so a component that an
    // earlier plan switches off is not asked.
    for (Component* c : world.AllComponents())
        if (!c->IsDestroyed() && preview.Contains(c->object()) && c->enabled() &&
            preview.WillBeActive(c->object()))
            c->PlanStart(preview.planned);
    return preview;
}

// Parse, build hidden, resolve references, one step per load stage, swap. Progress goes
// 0.2, 0.4, 0.5, then evenly through the stages to 0.9, and 1 once swapped.
class Job : public SceneLoadJob {
public:
    // The stages are copied, so adding or removing one during the load changes neither this job's
    // steps nor its progress.
    Job(World& w, std::filesystem::path file)
        : world_(w), file_(std::move(file)), builder_(w, DisplayName(file_)) {
        for (auto& [name, stage] : LoadStages())
            stages_.emplace_back(name, stage);
    }

    // Does one step and returns true while more remain. With two load stages, stage_ runs 0 read,
    // 1 build, 2 link, 3 and 4 the stages, 5 swap, 6 done. A failed job counts through the same
    // steps without doing their work, so it still reaches Done.
    bool Step() override {
        const int swapStage = 3 + int(stages_.size());
        if (stage_ == 0) {
            std::string text, err;
            // Only a file that cannot be read or parsed fails the job. Errors in single entries
            // are logged, and what could be built is still swapped in.
            if (!ReadTextFile(FullPath(file_), text, err) || !ParseJson(text, doc_, err, kMaxJsonDepth)) {
                builder_.Error("", err);
                failed_ = true;
            }
            stage_ = 1;
            progress_ = 0.2f;
            return true;
        }
        if (stage_ == 1) {
            if (!failed_) {
                world_.BeginBatch();
                builder_.Scene(doc_);
                // Built hidden: nothing of the new scene wakes before the swap.
                for (SceneObject* r : builder_.roots) {
                    // Remembers the flag the file gave the root before it is switched off; the
                    // swap puts it back. Hiding the roots is enough, as nothing below an inactive
                    // object is active.
                    wanted_.push_back(r->activeSelf());
                    r->SetActive(false);
                }
                world_.EndBatch();
            }
            stage_ = 2;
            progress_ = 0.4f;
            return true;
        }
        if (stage_ == 2) {
            if (!failed_) {
                // Linked before the preview, so a component's PlanStart and the load stages find
                // references already set.
                builder_.ResolveRefs();
                MakePreview();
            }
            stage_ = 3;
            progress_ = stages_.empty() ? 0.9f : 0.5f;
            return true;
        }
        if (stage_ < swapStage) {
            const size_t k = size_t(stage_ - 3);
            if (!failed_) stages_[k].second(world_, preview_);
            ++stage_;
            // Two stages give 0.5 + 0.4 * 1/2 = 0.7 and then 0.9.
            progress_ = 0.5f + 0.4f * float(k + 1) / float(stages_.size());
            return true;
        }
        if (stage_ == swapStage) {
            // After a failure the swap is skipped and the running scene stays.
            if (!failed_) {
                world_.ReplaceScene(builder_.roots);
                world_.BeginBatch();
                // wanted_ was filled in the order of the roots, so index i is the same root in
                // both lists.
                for (size_t i = 0; i < builder_.roots.size(); ++i)
                    builder_.roots[i]->SetActive(wanted_[i]);
                world_.EndBatch();
            }
            stage_ = swapStage + 1;
            progress_ = 1.0f;
        }
        return false;
    }
    float Progress() const override { return progress_; }
    // True for a failed job too, so Failed() must be asked as well.
    bool Done() const override { return stage_ > 3 + int(stages_.size()); }
    bool Failed() const override { return failed_; }
    // Names the step the next call to Step will do; the last, "starting", is the swap.
    std::string StageName() const override {
        static const char* const fixed[] = {"reading", "building", "linking"};
        if (stage_ < 3) return fixed[stage_];
        if (stage_ < 3 + int(stages_.size())) return stages_[size_t(stage_ - 3)].first;
        return Done() ? "" : "starting";
    }

private:
    // The nf:: is needed because this method hides the free function of the same name. wanted_ is
    // passed as a copy, since the swap still reads it.
    void MakePreview() { preview_ = nf::MakePreview(world_, builder_.roots, wanted_); }

    World& world_;
    // Must stay declared before builder_, whose initializer reads it.
    std::filesystem::path file_;
    Builder builder_;
    json doc_;
    std::vector<bool> wanted_;
    std::vector<std::pair<std::string, SceneLoadStage>> stages_;
    ScenePreview preview_;
    int stage_ = 0;
    float progress_ = 0;
    bool failed_ = false;
};

} // namespace

// Checks only that the text parses and holds an object. Mistakes in its entries come to light when
// an instance is built, and are logged for each instance.
std::shared_ptr<Template> LoadTemplate(const std::filesystem::path& file, std::string& error) {
    std::string text;
    json doc;
    if (!ReadTextFile(file, text, error) || !ParseJson(text, doc, error, kMaxJsonDepth)) return nullptr;
    if (!doc.is_object()) {
        error = "a template file must hold one object";
        return nullptr;
    }
    auto t = std::shared_ptr<Template>(new Template());
    t->path_ = DisplayName(file);
    t->impl_ = std::make_unique<Template::Impl>();
    t->impl_->root = std::move(doc);
    return t;
}

// Goes through a made-up entry {"template": path}, so the checks for cycles, depth and object
// count apply as they do in a scene. Position and rotation replace those of the template's root,
// while its scale stays. Returns null when nothing was built, with the reason in the log.
SceneObject* Instantiate(World& world, const Template& tmpl, Vec3 position, Quat rotation,
                         SceneObject* parent) {
    Builder b(world, tmpl.Path());
    world.BeginBatch();
    json entry = {{"template", tmpl.Path()}};
    SceneObject* o = b.Build(entry, parent, nullptr, parent ? parent->Path() : "", 0);
    if (o) {
        b.ResolveRefs();
        o->SetPositionAndRotation(position, rotation);
    }
    world.EndBatch();
    return o;
}

// Adds to the world without replacing a scene or running load stages. True when at least one root
// was made, even with errors, or when there were no errors: an empty "objects" list succeeds, a
// list of nothing but bad entries fails.
bool LoadSceneText(World& world, std::string_view text, std::string_view fileName) {
    Builder b(world, std::string(fileName));
    json doc;
    std::string err;
    if (!ParseJson(text, doc, err, kMaxJsonDepth)) {
        b.Error("", err);
        return false;
    }
    world.BeginBatch();
    b.Scene(doc);
    b.ResolveRefs();
    world.EndBatch();
    return !b.roots.empty() || b.errors == 0;
}

bool LoadSceneFile(World& world, const std::filesystem::path& file) {
    std::string text, err;
    if (!ReadTextFile(FullPath(file), text, err)) {
        world.log().Error(DisplayName(file) + ": " + err);
        return false;
    }
    return LoadSceneText(world, text, DisplayName(file));
}

// For roots already in the world with their real active flags, so those are read from the objects
// themselves.
void RunSceneLoadStages(World& world, const std::vector<SceneObject*>& roots) {
    std::vector<bool> active;
    for (const SceneObject* r : roots)
        active.push_back(r->activeSelf());
    const ScenePreview preview = MakePreview(world, roots, std::move(active));
    // A copy: a stage may register another.
    const auto stages = LoadStages();
    for (const auto& [name, stage] : stages)
        stage(world, preview);
}

// A second stage under the same name replaces the first. A job that has begun keeps the stages it
// copied.
void AddSceneLoadStage(std::string name, SceneLoadStage stage) {
    LoadStages()[std::move(name)] = std::move(stage);
}
void RemoveSceneLoadStage(const std::string& name) {
    LoadStages().erase(name);
}

// Climbs to the topmost ancestor and looks that up, so the entries in roots must be objects
// without a parent.
bool ScenePreview::Contains(const SceneObject& o) const {
    const SceneObject* root = &o;
    while (root->Parent())
        root = root->Parent();
    return std::find(roots.begin(), roots.end(), root) != roots.end();
}

// An object will be active if it and all its ancestors are. While a job runs, its roots are
// switched off, so their flag comes from `active`. A planned switch beats both: with (door, off)
// and then (door, on) planned, the door counts as on.
bool ScenePreview::WillBeActive(const SceneObject& o) const {
    for (const SceneObject* at = &o; at; at = at->Parent()) {
        bool on = at->activeSelf();
        if (!at->Parent()) {
            const auto r = std::find(roots.begin(), roots.end(), at);
            if (r != roots.end()) on = active[size_t(r - roots.begin())];
        }
        // The last word a component's Start will have on this object.
        for (auto it = planned.rbegin(); it != planned.rend(); ++it)
            if (it->first == at) {
                on = it->second;
                break;
            }
        if (!on) return false;
    }
    return true;
}

// Nothing is read until the first Step. The job holds a reference to the world, which must outlive
// it.
std::unique_ptr<SceneLoadJob> BeginSceneLoad(World& world, const std::filesystem::path& file) {
    return std::make_unique<Job>(world, file);
}

// Must run before an entry can use "template", since Build gets templates through LoadAsset. The
// loader hands back shared_ptr<void>, which still destroys a Template correctly because the
// deleter travels with the pointer.
void RegisterAssetTypes() {
    RegisterAssetLoader(typeid(Template), "Template",
                        [](const std::filesystem::path& f, std::string& e) -> std::shared_ptr<void> {
                            return LoadTemplate(f, e);
                        });
}

} // namespace nf
