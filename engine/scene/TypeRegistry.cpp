/*
 * Keeps the process-wide tables that describe component types, enums and records, and looks them
 * up by type or, for components, by name. Components live in the TypeRegistry singleton, the other
 * two in function-local maps built at first use. No entry is ever removed and the lookups hand out
 * pointers into the tables, so callers may keep those pointers.
 */
#include "engine/scene/TypeRegistry.h"

#include "engine/scene/AssetCache.h"
#include "engine/scene/Component.h"

#include <unordered_map>

namespace nf {

const FieldInfo* TypeInfo::FindField(std::string_view field) const {
    for (const auto& f : fields)
        if (f.name == field) return &f;
    return nullptr;
}

TypeRegistry& TypeRegistry::Get() {
    static TypeRegistry registry;
    return registry;
}

// A type seen before yields its first entry with `fresh` false. Add then builds into scratch_,
// emptied here, so repeated Field and Handler calls cannot add duplicates to the real entry.
TypeInfo* TypeRegistry::Insert(std::type_index type, std::string name, bool& fresh) {
    if (auto it = byType_.find(type); it != byType_.end()) {
        fresh = false;
        scratch_ = TypeInfo{};
        return it->second;
    }
    fresh = true;
    auto info = std::make_unique<TypeInfo>();
    info->name = std::move(name);
    info->type = type;
    // The info sits on the heap, so this pointer stays good in both maps while types_ grows.
    TypeInfo* raw = info.get();
    byName_[raw->name] = raw;
    byType_[type] = raw;
    types_.push_back(std::move(info));
    return raw;
}

const TypeInfo* TypeRegistry::Find(std::string_view name) const {
    auto it = byName_.find(std::string(name));
    return it == byName_.end() ? nullptr : it->second;
}

const TypeInfo* TypeRegistry::Find(std::type_index type) const {
    auto it = byType_.find(type);
    return it == byType_.end() ? nullptr : it->second;
}

std::vector<const TypeInfo*> TypeRegistry::All() const {
    std::vector<const TypeInfo*> out;
    for (auto& t : types_)
        out.push_back(t.get());
    return out;
}

const TypeInfo* FindTypeByIndex(std::type_index t) {
    return TypeRegistry::Get().Find(t);
}

// Extra types are kept outside the registry, so neither All() nor a search by name finds them, and
// their empty `create` means they have no factory.
const TypeInfo* EnsureTypeErased(std::type_index t, const char* fallbackName, uint8_t frameHooks) {
    auto& reg = TypeRegistry::Get();
    if (const TypeInfo* info = reg.Find(t)) return info;
    // Unregistered types (test helpers, engine internals) still get a name and no fields.
    static std::unordered_map<std::type_index, std::unique_ptr<TypeInfo>> extra;
    auto& slot = extra[t];
    if (!slot) {
        slot = std::make_unique<TypeInfo>();
        slot->name = fallbackName;
        slot->type = t;
        slot->frameHooks = frameHooks;
    }
    return slot.get();
}

namespace {
std::unordered_map<std::type_index, EnumInfo>& Enums() {
    static std::unordered_map<std::type_index, EnumInfo> enums;
    return enums;
}
std::unordered_map<std::type_index, std::unique_ptr<RecordInfo>>& Records() {
    static std::unordered_map<std::type_index, std::unique_ptr<RecordInfo>> records;
    return records;
}
} // namespace

// A slot without values counts as unregistered, since EnumSlot may have made it ahead of the
// registration.
const EnumInfo* FindEnum(std::type_index t) {
    auto it = Enums().find(t);
    return it == Enums().end() || it->second.values.empty() ? nullptr : &it->second;
}
// Creates an empty slot for an enum not registered yet. AddEnum later fills the same slot, so a
// pointer taken early sees the values.
const EnumInfo* EnumSlot(std::type_index t) {
    return &Enums()[t]; // map nodes never move, so the pointer stays good
}
void AddEnum(std::type_index t, EnumInfo info) {
    EnumInfo& slot = Enums()[t];
    if (slot.values.empty()) slot = std::move(info); // the first registration wins
}

const RecordInfo* FindRecord(std::type_index t) {
    auto it = Records().find(t);
    return it == Records().end() ? nullptr : it->second.get();
}
// A repeated registration keeps the same RecordInfo and its first name, so pointers already handed
// out stay valid.
RecordInfo* AddRecord(std::type_index t, std::string name) {
    auto& slot = Records()[t];
    if (!slot) {
        slot = std::make_unique<RecordInfo>();
        slot->name = std::move(name);
    } else {
        slot->fields.clear(); // registering again replaces the field list
    }
    return slot.get();
}

std::shared_ptr<void> LoadAssetErased(std::type_index t, const std::string& path) {
    std::string error;
    return LoadAsset(t, path, error);
}

} // namespace nf
