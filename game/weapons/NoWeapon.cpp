#include "game/weapons/NoWeapon.h"

#include "engine/render/Texture.h"
#include "engine/scene/TypeRegistry.h"
#include "engine/scene/World.h"
#include "engine/ui/Gui.h"
#include "game/conventions/Conventions.h"

namespace nf {

void NoWeapon::RegisterType() {
    TypeRegistry::Get()
        .Add<NoWeapon>("NoWeapon")
        .Field("cSize", &NoWeapon::cSize)
        .Field("crossTexture", &NoWeapon::crossTexture)
        .Handler<&NoWeapon::DrawWeapon>(msg::DrawWeapon.str())
        .Handler<&NoWeapon::Deselect>(msg::Deselect.str());
}

void NoWeapon::OnGUI() {
    if (!crossTexture) return;
    const float W = float(world().screen().width);
    const float H = float(world().screen().height);
    GuiService::Of(world()).DrawTexture(GuiRect{(W - cSize) / 2, (H - cSize) / 2, cSize, cSize},
                                        crossTexture);
}

} // namespace nf
