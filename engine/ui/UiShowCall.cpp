/*
 * Registers the component and sends its bound call whenever it is enabled.
 */
#include "engine/ui/UiShowCall.h"

#include "engine/scene/SceneObject.h"
#include "engine/scene/TypeRegistry.h"
#include "engine/scene/World.h"

namespace nf {

void UiShowCall::RegisterType() {
    TypeRegistry::Get().Add<UiShowCall>("ShowCall").Field("onShow", &UiShowCall::onShow);
}

void UiShowCall::OnEnable() {
    // The path goes into a copy, leaving the registered onShow unchanged.
    UiCall call = onShow;
    call.source = object().Path();
    call.Invoke(world());
}

} // namespace nf
