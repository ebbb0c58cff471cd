/*
 * Turns paths relative to the content folder into checked files and loads them through the loader
 * registered for the asset type. A path is resolved, reduced to one spelling and paired with the
 * type to form the cache key, and a loader runs only when that key is absent. The loader table,
 * the cache and the root are shared by the whole process and take no lock here. A type's loader
 * must be registered before its first load.
 */
#include "engine/scene/AssetCache.h"

#include <algorithm>
#include <map>
#include <unordered_map>

namespace nf {

namespace {
struct LoaderEntry {
    std::string kind;
    AssetLoader load;
};
// A static inside a function is built on first use, so loaders can be registered during static
// initialisation, whatever the order of the source files.
std::unordered_map<std::type_index, LoaderEntry>& Loaders() {
    static std::unordered_map<std::type_index, LoaderEntry> loaders;
    return loaders;
}
// The type is part of the key because values are stored as void: the typed LoadAsset casts back
// without a check. A file loaded as two types has two entries.
std::map<std::pair<std::type_index, std::string>, std::shared_ptr<void>>& Cache() {
    static std::map<std::pair<std::type_index, std::string>, std::shared_ptr<void>> cache;
    return cache;
}
std::filesystem::path& Root() {
    static std::filesystem::path root = "content";
    return root;
}
} // namespace

void RegisterAssetLoader(std::type_index type, std::string kindName, AssetLoader loader) {
    Loaders()[type] = LoaderEntry{std::move(kindName), std::move(loader)};
}

bool HasAssetLoader(std::type_index type) {
    return Loaders().count(type) != 0;
}

std::string AssetKindName(std::type_index type) {
    auto it = Loaders().find(type);
    return it == Loaders().end() ? std::string("asset") : it->second.kind;
}

void SetContentRoot(const std::filesystem::path& root) {
    Root() = root;
    // Keys are relative to the root, so the same key could now mean a different file.
    ClearAssetCache();
}
const std::filesystem::path& ContentRoot() {
    return Root();
}

bool ResolveContentPath(std::string_view relative, std::filesystem::path& out, std::string& error) {
    namespace fs = std::filesystem;
    if (relative.empty()) {
        error = "empty path";
        return false;
    }
    fs::path rel(relative);
    // On Windows "C:a.json" is not absolute but has a root name, and joining it could discard the
    // content root.
    if (rel.is_absolute() || rel.has_root_name()) {
        error = "path must be relative to the content folder";
        return false;
    }
    for (const auto& part : rel)
        if (part == "..") {
            error = "path leaves the content folder";
            return false;
        }
    std::error_code ec;
    fs::path root = fs::weakly_canonical(Root(), ec);
    // Follows links in the part of the path that exists, so a link leading outside is caught
    // below, while a missing file still resolves.
    fs::path full = fs::weakly_canonical(Root() / rel, ec);
    if (ec) {
        error = "cannot resolve path";
        return false;
    }
    // Compares whole path parts, not characters: "/data/content2/a" is not inside "/data/content",
    // though the text begins the same.
    auto [r, f] = std::mismatch(root.begin(), root.end(), full.begin(), full.end());
    if (r != root.end()) {
        error = "path leaves the content folder";
        return false;
    }
    out = full;
    return true;
}

bool ContentKey(std::string_view relative, std::string& key, std::string& error) {
    namespace fs = std::filesystem;
    fs::path full;
    if (!ResolveContentPath(relative, full, error)) return false;
    std::error_code ec;
    fs::path root = fs::weakly_canonical(Root(), ec);
    key = full.lexically_relative(root).generic_string();
    if (ec || key.empty()) {
        error = "cannot resolve path";
        return false;
    }
    return true;
}

bool ResolveContentReference(const std::filesystem::path& file, std::string_view reference,
                             std::filesystem::path& out, std::string& error) {
    namespace fs = std::filesystem;
    std::error_code ec;
    fs::path root = fs::weakly_canonical(Root(), ec);
    fs::path dir = fs::weakly_canonical(file, ec).parent_path();
    fs::path fromRoot = dir.lexically_relative(root);
    if (ec || fromRoot.empty() || *fromRoot.begin() == "..") {
        error = "the referring file lies outside the content folder";
        return false;
    }
    fs::path ref(reference);
    if (ref.is_absolute() || ref.has_root_name()) {
        error = "path must be relative to the content folder";
        return false;
    }
    // ".." may climb within the content folder here, never out of it.
    fs::path joined = (fromRoot / ref).lexically_normal();
    if (joined.empty() || *joined.begin() == "..") {
        error = "path leaves the content folder";
        return false;
    }
    return ResolveContentPath(joined.generic_string(), out, error);
}

std::shared_ptr<void> LoadAsset(std::type_index type, std::string_view path, std::string& error) {
    std::string name;
    if (!ContentKey(path, name, error)) return nullptr;
    auto key = std::make_pair(type, name);
    auto& cache = Cache();
    // A hit returns before the disk is looked at, so a file changed or deleted since then still
    // gives the earlier asset.
    if (auto it = cache.find(key); it != cache.end()) return it->second;
    auto lit = Loaders().find(type);
    if (lit == Loaders().end()) {
        error = "no loader for this kind of asset";
        return nullptr;
    }
    std::error_code ec;
    std::filesystem::path file = std::filesystem::weakly_canonical(ContentRoot(), ec) / name;
    auto status = std::filesystem::status(file, ec);
    if (!std::filesystem::exists(status)) {
        error = "missing file";
        return nullptr;
    }
    if (!std::filesystem::is_regular_file(status)) {
        error = "not a regular file";
        return nullptr;
    }
    auto value = lit->second.load(file, error);
    // Failures are not cached, so the next request tries the file again.
    if (value) cache.emplace(std::move(key), value);
    return value;
}

// Drops only the cache's own references: assets still held elsewhere live on, and a later load
// creates a separate object.
void ClearAssetCache() {
    Cache().clear();
}

} // namespace nf
