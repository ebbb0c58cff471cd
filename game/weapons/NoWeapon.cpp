/*
 * Draws a square crosshair around the screen centre; with a side of 32 on a 1920 by 1080 screen
 * its corner lies at 944, 524.
 */
#include "game/weapons/NoWeapon.h"

#include "engine/render/Texture.h"
#include "engine/scene/World.h"
#include "engine/ui/Gui.h"

namespace nf {

void NoWeapon::OnGUI() {
    if (!crossTexture) return;
    const float W = float(world().screen().width);
    const float H = float(world().screen().height);
    GuiService::Of(world()).DrawTexture(GuiRect{(W - cSize) / 2, (H - cSize) / 2, cSize, cSize},
                                        crossTexture);
}

} // namespace nf
