/*
 * Registers the button component under the name "Button", which lets scene data set its three
 * fields by name.
 */
#include "engine/ui/UiButton.h"

#include "engine/scene/TypeRegistry.h"

namespace nf {

void UiButton::RegisterType() {
    TypeRegistry::Get()
        .Add<UiButton>("Button")
        .Field("interactable", &UiButton::interactable)
        .Field("onClick", &UiButton::onClick)
        .Field("cancel", &UiButton::cancel);
}

} // namespace nf
