#pragma once
// Loaded files under the content folder, shared by every user and cached by path. Modules
// register a loader per asset type (sounds, textures, templates, clips).

#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <typeindex>

namespace nf {

using AssetLoader =
    std::function<std::shared_ptr<void>(const std::filesystem::path& file, std::string& error)>;

void RegisterAssetLoader(std::type_index type, std::string kindName, AssetLoader loader);
bool HasAssetLoader(std::type_index type);
std::string AssetKindName(std::type_index type);

// The folder every asset and scene path is relative to.
void SetContentRoot(const std::filesystem::path& root);
const std::filesystem::path& ContentRoot();

// Resolves a relative path inside the content folder; false (with a reason) for an empty,
// absolute or escaping path ("..", or a link that leads outside).
bool ResolveContentPath(std::string_view relative, std::filesystem::path& out, std::string& error);
// The one name a content path has: resolved as above, then written relative to the content
// folder ("./a.json", "a//b/../a.json" and a link to a.json are all "a.json"). Caches and
// cycle checks compare these.
bool ContentKey(std::string_view relative, std::string& key, std::string& error);
// Resolves `reference`, written relative to the folder of `file` (a file inside the content
// folder), by the same rule: false when it leaves the content folder.
bool ResolveContentReference(const std::filesystem::path& file, std::string_view reference,
                             std::filesystem::path& out, std::string& error);

// Loads (or returns the cached) asset; empty with a reason on failure.
std::shared_ptr<void> LoadAsset(std::type_index type, std::string_view path, std::string& error);
template <class T> std::shared_ptr<T> LoadAsset(std::string_view path, std::string& error) {
    return std::static_pointer_cast<T>(LoadAsset(typeid(T), path, error));
}
void ClearAssetCache();

} // namespace nf
