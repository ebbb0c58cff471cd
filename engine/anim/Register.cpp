/*
 * Makes the animation types known to the engine by name: the wrap-mode enum, loaders for the two
 * asset types, and the fields of both components.
 */
#include "engine/anim/Register.h"

#include "engine/anim/Animation.h"
#include "engine/anim/Animator.h"
#include "engine/scene/AssetCache.h"
#include "engine/scene/TypeRegistry.h"

namespace nf {

void RegisterAnimTypes() {
    // The numbers are spelled out because they are not consecutive.
    RegisterEnum<WrapMode>("WrapMode",
                           {{"Default", 0}, {"Once", 1}, {"Loop", 2}, {"PingPong", 4}, {"ClampForever", 8}});
    RegisterAssetLoader(typeid(AnimationClip), "AnimationClip",
                        [](const std::filesystem::path& file, std::string& error) -> std::shared_ptr<void> {
                            return LoadAnimationClipFile(file.string(), error);
                        });
    RegisterAssetLoader(typeid(AnimatorController), "AnimatorController",
                        [](const std::filesystem::path& file, std::string& error) -> std::shared_ptr<void> {
                            return LoadAnimatorControllerFile(file.string(), error);
                        });
    TypeRegistry::Get()
        .Add<Animation>("Animation")
        .Field("clip", &Animation::clip)
        .Field("clips", &Animation::clips)
        .Field("wrapMode", &Animation::wrapMode)
        .Field("playAutomatically", &Animation::playAutomatically);
    // Only the settings are registered; the current state, clocks and parameter values are not.
    TypeRegistry::Get()
        .Add<Animator>("Animator")
        .Field("controller", &Animator::controller)
        .Field("speed", &Animator::speed);
}

} // namespace nf
