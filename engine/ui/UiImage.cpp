/*
 * Registers the image component under the name "Image", with its texture, tint, fill and HUD
 * switch as scene fields.
 */
#include "engine/ui/UiImage.h"

#include "engine/scene/TypeRegistry.h"

namespace nf {

void UiImage::RegisterType() {
    TypeRegistry::Get()
        .Add<UiImage>("Image")
        .Field("sprite", &UiImage::sprite)
        .Field("color", &UiImage::color)
        .Field("fillAmount", &UiImage::fillAmount)
        .Field("hidesHud", &UiImage::hidesHud);
}

} // namespace nf
