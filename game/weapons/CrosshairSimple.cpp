#include "game/weapons/CrosshairSimple.h"

#include "engine/app/InputService.h"
#include "engine/render/Texture.h"
#include "engine/scene/TypeRegistry.h"
#include "engine/scene/World.h"
#include "engine/ui/Gui.h"
#include "game/conventions/Conventions.h"

namespace nf {

void CrosshairSimple::RegisterType() {
    TypeRegistry::Get()
        .Add<CrosshairSimple>("CrosshairSimple")
        .Field("crosshair", &CrosshairSimple::crosshair);
}

void CrosshairSimple::OnGUI() {
    if (!crosshair) return;
    if (world().GetOrAddService<InputService>().input().GetButton(button::Fire2)) return;
    // Integer halving: a 65-pixel-wide texture is drawn 32 wide, and on a 1920-wide screen its
    // left edge lies at 944.
    const int w = crosshair->width / 2;
    const int h = crosshair->height / 2;
    const float W = float(world().screen().width);
    const float H = float(world().screen().height);
    GuiService::Of(world()).DrawTexture(GuiRect{(W - float(w)) / 2, (H - float(h)) / 2, float(w), float(h)},
                                        crosshair);
}

} // namespace nf
