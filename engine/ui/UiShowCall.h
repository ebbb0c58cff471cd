#pragma once

#include "engine/scene/Component.h"
#include "engine/ui/UiCall.h"

namespace nf {

// A bound call made each time its object is shown (becomes active in the scene), as a button
// makes one on a click: a panel coming up tells the scene about it.
class UiShowCall : public Component {
public:
    static void RegisterType();

    UiCall onShow;

    void OnEnable() override;
};

} // namespace nf
