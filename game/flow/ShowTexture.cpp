/*
 * Draws one texture over the full screen rectangle in each GUI pass. Start turns the flag on
 * whatever the scene stored, so afterwards clearing it or removing the texture is what stops the
 * drawing.
 */
#include "game/flow/ShowTexture.h"

#include "engine/render/Texture.h"
#include "engine/scene/TypeRegistry.h"
#include "engine/scene/World.h"
#include "engine/ui/Gui.h"

namespace nf {

void ShowTexture::RegisterType() {
    TypeRegistry::Get()
        .Add<ShowTexture>("ShowTexture")
        .Field("show", &ShowTexture::show)
        .Field("textureToShow", &ShowTexture::textureToShow);
}

void ShowTexture::Start() {
    show = true;
}

void ShowTexture::OnGUI() {
    if (!show || !textureToShow) return; // no picture: nothing to cover the screen with
    const Screen& s = world().screen();
    Gui::Of(world()).DrawTexture({0, 0, float(s.width), float(s.height)}, textureToShow);
}

} // namespace nf
