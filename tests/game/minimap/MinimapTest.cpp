// The map square from the screen width, its overlay and frame, and the icon registry: own
// copies placed over the map, gone with their object in the same frame, order kept.

#include "game/minimap/Minimap.h"
#include "engine/app/MinimapIcons.h"
#include "engine/app/MinimapView.h"
#include "engine/render/Camera.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Gui.h"
#include "engine/ui/UiImage.h"
#include "engine/ui/UiRect.h"
#include "game/minimap/makeMapObject.h"
#include "tests/game/GameFixture.h"

#include <string>

namespace nf::testing {
namespace {

// A map camera 40 units above the origin looking down, following "Hero"; the minimap on its own
// object; two marked objects with their icon templates (not under a canvas, so never drawn).
constexpr const char* kMap = R"({"objects":[
  {"name":"Hero","position":[0,0,0]},
  {"name":"MapCamera","components":[{"type":"Camera","enabled":false,"orthographic":true,"orthographicSize":20,
     "clearFlags":"SolidColor","depth":5},
    {"type":"MinimapView","target":{"ref":"Hero"},"height":40,"rotateWithTarget":false}]},
  {"name":"Map","components":[{"type":"Minimap","borderTexture":"generated/textures/minimap_border.png",
    "effectTexture":"generated/textures/minimap_overlay.png","minimapCamera":{"ref":"MapCamera","component":"Camera"}}]},
  {"name":"Zombie","position":[5,0,10],"components":[{"type":"makeMapObject","image":{"ref":"Zombie/Icon","component":"Image"}}],
   "children":[{"name":"Icon","components":[{"type":"UiRect","size":[14,14]},{"type":"Image","sprite":"generated/textures/minimap_enemy.png","color":[1,0.5,0.5,1]}]}]},
  {"name":"Box","position":[-30,0,-30],"components":[{"type":"makeMapObject","image":{"ref":"Box/Icon","component":"Image"}}],
   "children":[{"name":"Icon","components":[{"type":"Image","sprite":"generated/textures/minimap_pickup.png"}]}]}
]})";

class MinimapTest : public GameFixture {
protected:
    void Load(int width, int height) {
        world().screen() = {width, height};
        ASSERT_TRUE(LoadScene(kMap));
        map = world().FindByPath("Map")->GetComponent<Minimap>();
        cam = world().FindByPath("MapCamera")->GetComponent<Camera>();
        Frames(2);
    }
    const std::vector<MapObject>& Records() { return MinimapIcons::Of(world()).Records(); }
    // The drawn icon rectangles (retained images of the registry's canvas), in draw order.
    std::vector<GuiDraw> IconDraws() {
        std::vector<GuiDraw> out;
        for (const GuiDraw& d : Gui::Of(world()).Draws())
            if (d.retained && d.kind == GuiDraw::Kind::Image &&
                d.texture.find("minimap_") != std::string::npos)
                out.push_back(d);
        return out;
    }
    Minimap* map = nullptr;
    Camera* cam = nullptr;
};

struct SquareCase {
    int width, height;
    int tenth;
    float size;
};
class MinimapSquare : public MinimapTest, public ::testing::WithParamInterface<SquareCase> {};

TEST_P(MinimapSquare, SquareIsTwoTenthsOfTheWidthTenFromTheTopLeft) {
    const SquareCase c = GetParam();
    Load(c.width, c.height);
    EXPECT_TRUE(cam->enabled()); // switched on at start
    EXPECT_EQ(map->adjustSize, c.tenth);
    const PixelRect r = cam->GetPixelRect(); // bottom-left origin
    EXPECT_NEAR(r.x, 10, 1e-3f);
    EXPECT_NEAR(r.width, c.size, 1e-3f);
    EXPECT_NEAR(r.height, c.size, 1e-3f);
    EXPECT_NEAR(r.y, float(c.height) - c.size - 10, 1e-3f);
    // The overlay, then the frame, over the same square counted from the top left.
    std::vector<const GuiDraw*> textures = Gui::Of(world()).DrawsOfKind(GuiDraw::Kind::Texture);
    ASSERT_EQ(textures.size(), 2u);
    EXPECT_NE(textures[0]->texture.find("minimap_overlay"), std::string::npos);
    EXPECT_NE(textures[1]->texture.find("minimap_border"), std::string::npos);
    for (const GuiDraw* d : textures) {
        EXPECT_FLOAT_EQ(d->rect.x, 10);
        EXPECT_FLOAT_EQ(d->rect.y, 10);
        EXPECT_FLOAT_EQ(d->rect.width, c.size);
        EXPECT_FLOAT_EQ(d->rect.height, c.size);
    }
}
INSTANTIATE_TEST_SUITE_P(Widths, MinimapSquare,
                         ::testing::Values(SquareCase{1280, 720, 128, 256}, SquareCase{1285, 720, 128, 256},
                                           SquareCase{2400, 1080, 240, 480}));

TEST_F(MinimapTest, TheSquareFollowsAResizedScreen) {
    Load(1280, 720);
    world().screen() = {1920, 1080};
    Frames(1);
    EXPECT_EQ(map->adjustSize, 192);
    EXPECT_NEAR(cam->GetPixelRect().width, 384, 1e-3f);
    EXPECT_NEAR(cam->GetPixelRect().y, 1080 - 384 - 10, 1e-3f);
}

TEST_F(MinimapTest, IconsAreOwnCopiesPlacedOverTheMapAtTheirObjects) {
    Load(1280, 720);
    ASSERT_EQ(Records().size(), 2u);
    const MapObject& zombie = Records()[0];
    EXPECT_EQ(zombie.owner.get(), world().FindByPath("Zombie"));
    const UiImage* tmpl = world().FindByPath("Zombie/Icon")->GetComponent<UiImage>();
    ASSERT_NE(zombie.icon.get(), nullptr);
    EXPECT_NE(zombie.icon.get(), tmpl);
    EXPECT_EQ(zombie.icon->sprite, tmpl->sprite);
    EXPECT_EQ(zombie.icon->color, tmpl->color);
    // The camera looks down on the origin with +z up the map: the zombie at (5, 10) sits right of
    // and above the square's centre, where the camera projects it (GUI y from the top).
    const Vec3 s = cam->WorldToScreenPoint({5, 0, 10});
    const auto draws = IconDraws();
    ASSERT_EQ(draws.size(), 2u);
    const GuiDraw& z = draws[0];
    EXPECT_NEAR(z.rect.x + z.rect.width / 2, s.x, 0.5f);
    EXPECT_NEAR(z.rect.y + z.rect.height / 2, 720 - s.y, 0.5f);
    EXPECT_FLOAT_EQ(z.rect.width, 14);
    EXPECT_GT(z.rect.x, 10 + 128);
    EXPECT_LT(z.rect.y + 7, 10 + 128);
    // The box lies off the map: clamped to its lower-left edge, inside the square.
    const GuiDraw& b = draws[1];
    EXPECT_GE(b.rect.x, 10);
    EXPECT_LE(b.rect.y + b.rect.height, 266);
    EXPECT_NEAR(b.rect.x + b.rect.width / 2, 10 + 12, 0.5f);
    // Moving the object moves its icon in the next pass.
    world().FindByPath("Zombie")->SetPosition({0, 0, 0});
    Frames(1);
    const auto moved = IconDraws();
    ASSERT_EQ(moved.size(), 2u);
    EXPECT_NEAR(moved[0].rect.x + moved[0].rect.width / 2, 10 + 128, 0.5f);
    EXPECT_NEAR(moved[0].rect.y + moved[0].rect.height / 2, 10 + 128, 0.5f);
}

TEST_F(MinimapTest, TheMapCameraFollowsItsTarget) {
    Load(1280, 720);
    world().FindByPath("Hero")->SetPosition({7, 1, -3});
    Frames(1);
    const Vec3 p = cam->object().Position();
    EXPECT_NEAR(p.x, 7, 1e-4f);
    EXPECT_NEAR(p.y, 41, 1e-4f);
    EXPECT_NEAR(p.z, -3, 1e-4f);
    EXPECT_NEAR(Length(cam->object().Forward() - Vec3(0, -1, 0)), 0, 1e-4f);
}

TEST_F(MinimapTest, ADestroyedObjectsIconGoesInTheSameFrameAndTheOthersKeepTheirOrder) {
    ASSERT_TRUE(LoadScene(kMap));
    ASSERT_TRUE(LoadScene(R"({"objects":[
      {"name":"Third","position":[1,0,1],"components":[{"type":"makeMapObject","image":{"ref":"Third/Icon","component":"Image"}}],
       "children":[{"name":"Icon","components":[{"type":"Image","sprite":"generated/textures/minimap_objective.png"}]}]}]})"));
    Frames(2);
    ASSERT_EQ(Records().size(), 3u);
    const UiImage* firstIcon = Records()[0].icon.get();
    SceneObject* box = world().FindByPath("Box");
    world().Destroy(*box);
    Frames(1);
    ASSERT_EQ(Records().size(), 2u);
    EXPECT_EQ(Records()[0].owner.get(), world().FindByPath("Zombie"));
    EXPECT_EQ(Records()[1].owner.get(), world().FindByPath("Third"));
    EXPECT_EQ(Records()[0].icon.get(), firstIcon);
    EXPECT_EQ(world().Find("MapIcon Box"), nullptr); // the copy went too
    Frames(1);
    const auto draws = IconDraws();
    ASSERT_EQ(draws.size(), 2u);
    EXPECT_NE(draws[0].texture.find("minimap_enemy"), std::string::npos);
    EXPECT_NE(draws[1].texture.find("minimap_objective"), std::string::npos);
}

TEST_F(MinimapTest, TwoMarkersOnOneObjectMakeTwoIconsAndDisablingEitherRemovesBoth) {
    ASSERT_TRUE(LoadScene(kMap));
    SceneObject* zombie = world().FindByPath("Zombie");
    auto& second = zombie->AddComponent<makeMapObject>();
    second.image = MakeRef(world().FindByPath("Box/Icon")->GetComponent<UiImage>());
    Frames(2);
    int ofZombie = 0;
    for (const MapObject& r : Records())
        ofZombie += r.owner.get() == zombie;
    ASSERT_EQ(ofZombie, 2);
    second.SetEnabled(false);
    Frames(1);
    ASSERT_EQ(Records().size(), 1u);
    EXPECT_EQ(Records()[0].owner.get(), world().FindByPath("Box"));
    // Registration is at start only: switched on again, the object has no icon.
    second.SetEnabled(true);
    Frames(2);
    EXPECT_EQ(Records().size(), 1u);
}

TEST_F(MinimapTest, ADeactivatedObjectLosesItsIconForGood) {
    Load(1280, 720);
    SceneObject* zombie = world().FindByPath("Zombie");
    zombie->SetActive(false);
    EXPECT_EQ(Records().size(), 1u);
    zombie->SetActive(true);
    Frames(2);
    EXPECT_EQ(Records().size(), 1u);
    EXPECT_EQ(IconDraws().size(), 1u);
}

TEST_F(MinimapTest, AMarkerWithNoTemplateStillShowsAPlainIconAndNoMapViewShowsNone) {
    ASSERT_TRUE(LoadScene(R"({"objects":[{"name":"Lone","components":[{"type":"makeMapObject"}]}]})"));
    Frames(2);
    ASSERT_EQ(Records().size(), 1u);
    EXPECT_FLOAT_EQ(Records()[0].icon->object().GetComponent<UiRect>()->size.x,
                    MinimapIcons::kDefaultIconSize);
    EXPECT_FALSE(Records()[0].icon->object().activeSelf()); // nothing to place it over
    EXPECT_EQ(log().ErrorCount(), 0);
}

} // namespace
} // namespace nf::testing
