#pragma once
// The minimap's icon registry: one per world. A marked object registers itself with an icon
// template (a UI image); the registry makes its own copy of the image under a canvas of its
// own and, in every GUI pass, places the copy over the map at the object's place, as the map
// camera of the live MinimapView sees it (clamped to the map's edge). Removing an object
// takes every record of it out, destroys their copies and keeps the others in order.

#include "engine/core/math.h"
#include "engine/scene/Ref.h"
#include "engine/scene/World.h"

#include <vector>

namespace nf {

class SceneObject;
class UiImage;
class MinimapView;

struct MapObject {
    Ref<UiImage> icon;      // the registry's copy, shown on the map
    Ref<SceneObject> owner; // the marked object
};

class MinimapIcons : public WorldService {
public:
    explicit MinimapIcons(World& world) : world_(world) {}
    static MinimapIcons& Of(World& world) { return world.GetOrAddService<MinimapIcons>(); }

    // The two calls the game makes.
    static void Register(SceneObject& owner, const UiImage* image);
    static void Remove(SceneObject& owner);

    int Order() const override { return 90; } // icons are placed before the GUI pass collects canvases
    void BeginGui() override;
    void OnObjectDestroyed(SceneObject& o) override;
    void OnClear() override;

    const std::vector<MapObject>& Records() const { return records_; }
    void AddView(MinimapView* v);
    void RemoveView(MinimapView* v);

    static constexpr float kDefaultIconSize = 16; // GUI units, for a template with no rectangle

private:
    SceneObject& IconRoot();
    void Drop(SceneObject& owner);

    World& world_;
    std::vector<MapObject> records_;
    std::vector<Ref<MinimapView>> views_;
    Ref<SceneObject> root_;
};

} // namespace nf
