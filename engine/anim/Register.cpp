/*
 * Makes clips and controllers loadable as assets and registers the two components that play them.
 */
#include "engine/anim/Register.h"

#include "engine/anim/Animation.h"
#include "engine/anim/Animator.h"
#include "engine/scene/AssetCache.h"
#include "engine/scene/TypeRegistry.h"

namespace nf {

void RegisterAnimTypes() {
    // The loaders share one signature returning shared_ptr<void>; the typed pointer converts to it
    // and keeps its own deleter. The reason for a failed load comes back through error.
    RegisterAssetLoader(typeid(AnimationClip), "AnimationClip",
                        [](const std::filesystem::path& file, std::string& error) -> std::shared_ptr<void> {
                            return LoadAnimationClipFile(file.string(), error);
                        });
    RegisterAssetLoader(typeid(AnimatorController), "AnimatorController",
                        [](const std::filesystem::path& file, std::string& error) -> std::shared_ptr<void> {
                            return LoadAnimatorControllerFile(file.string(), error);
                        });
    Animation::RegisterType();
    Animator::RegisterType();
}

} // namespace nf
