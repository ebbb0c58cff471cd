#pragma once

#include "engine/scene/Component.h"
#include "engine/ui/UiCall.h"

namespace nf {

class UiButton : public Component {
public:
    static void RegisterType();

    bool interactable = true; // false: no clicks, and the object's image is dimmed
    UiCall onClick;
    bool cancel = false; // a menu's Back (Backspace, a controller's B) presses it
};

} // namespace nf
