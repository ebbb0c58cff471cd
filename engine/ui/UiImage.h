#pragma once

#include "engine/core/math.h"
#include "engine/scene/Component.h"

#include <string>

namespace nf {

class UiImage : public Component {
public:
    static void RegisterType();

    std::string sprite; // texture path under content/; empty fills with the colour
    Color color{1, 1, 1, 1};
    float fillAmount = 1;  // 0..1, shown from the left edge
    bool hidesHud = false; // a full-screen panel: while shown, the immediate-mode HUD is not drawn
};

} // namespace nf
