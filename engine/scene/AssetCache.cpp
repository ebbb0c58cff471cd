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
std::unordered_map<std::type_index, LoaderEntry>& Loaders() {
    static std::unordered_map<std::type_index, LoaderEntry> loaders;
    return loaders;
}
std::map<std::pair<std::type_index, std::string>, std::shared_ptr<void>>& Cache() {
    static std::map<std::pair<std::type_index, std::string>, std::shared_ptr<void>> cache;
    return cache;
}
// The same assets by the path as the caller wrote it: a hit skips resolving the path, which
// asks the file system about every folder on the way (slow in the browser's file system, and a
// template instantiated on every shot asks for the same few paths each time).
using ByPathMap =
    std::unordered_map<std::type_index, std::map<std::string, std::shared_ptr<void>, std::less<>>>;
ByPathMap& ByPath() {
    static ByPathMap byPath;
    return byPath;
}
std::filesystem::path& Root() {
    static std::filesystem::path root = "content";
    return root;
}
// Resolved folders, by the path as joined: a file's folder is resolved once and the file itself
// checked for being a link, instead of asking about every folder on the way for each file.
// Emptied with the cache (a folder that becomes a link meanwhile is seen after that).
std::unordered_map<std::string, std::filesystem::path>& CanonicalDirs() {
    static std::unordered_map<std::string, std::filesystem::path> dirs;
    return dirs;
}
// Content keys by the path as written (see ContentKey); emptied with the cache.
std::map<std::string, std::string, std::less<>>& Keys() {
    static std::map<std::string, std::string, std::less<>> keys;
    return keys;
}
struct ResolvedRoot {
    std::filesystem::path of, root;
};
ResolvedRoot& RootCache() {
    static ResolvedRoot cache;
    return cache;
}
const std::filesystem::path& CanonicalRoot() {
    auto& [of, root] = RootCache();
    if (root.empty() || of.native() != Root().native()) {
        std::error_code ec;
        root = std::filesystem::weakly_canonical(Root(), ec);
        of = Root();
        if (ec) root.clear();
    }
    return root;
}
// What weakly_canonical(path) gives, from the resolved folder where that can be had.
std::filesystem::path ResolveFile(const std::filesystem::path& path, std::error_code& ec) {
    namespace fs = std::filesystem;
    const fs::path name = path.filename();
    if (!name.empty() && name != "." && name != "..") {
        auto& dirs = CanonicalDirs();
        auto it = dirs.find(path.parent_path().native());
        if (it == dirs.end()) {
            std::error_code dirError;
            fs::path dir = fs::canonical(path.parent_path(), dirError);
            if (!dirError) it = dirs.emplace(path.parent_path().native(), std::move(dir)).first;
        }
        if (it != dirs.end()) {
            std::error_code linkError;
            const fs::file_status st = fs::symlink_status(it->second / name, linkError);
            if (!linkError && !fs::is_symlink(st)) return it->second / name;
        }
    }
    return fs::weakly_canonical(path, ec);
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
    const fs::path& root = CanonicalRoot();
    fs::path full = ResolveFile(Root() / rel, ec);
    if (ec || root.empty()) {
        error = "cannot resolve path";
        return false;
    }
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
    // Each template an instance names is checked for cycles by this name, on every instance.
    auto& known = Keys();
    if (auto it = known.find(relative); it != known.end()) {
        key = it->second;
        return true;
    }
    fs::path full;
    if (!ResolveContentPath(relative, full, error)) return false;
    key = full.lexically_relative(CanonicalRoot()).generic_string();
    if (key.empty()) {
        error = "cannot resolve path";
        return false;
    }
    known.emplace(std::string(relative), key);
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
    auto& byPath = ByPath()[type];
    if (auto it = byPath.find(path); it != byPath.end()) return it->second;
    std::string name;
    if (!ContentKey(path, name, error)) return nullptr;
    auto key = std::make_pair(type, name);
    auto& cache = Cache();
    if (auto it = cache.find(key); it != cache.end()) {
        byPath.emplace(std::string(path), it->second);
        return it->second;
    }
    auto lit = Loaders().find(type);
    if (lit == Loaders().end()) {
        error = "no loader for this kind of asset";
        return nullptr;
    }
    std::error_code ec;
    std::filesystem::path file = CanonicalRoot() / name;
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
    if (value) {
        cache.emplace(std::move(key), value);
        byPath.emplace(std::string(path), value);
    }
    return value;
}

void ClearAssetCache() {
    Cache().clear();
    ByPath().clear();
    CanonicalDirs().clear();
    Keys().clear();
    RootCache() = {};
}

} // namespace nf
