#pragma once

#include "engine/core/math.h"
#include "engine/scene/Component.h"
#include "engine/ui/GuiStyle.h"

namespace nf {

class UiRect : public Component {
public:
    static void RegisterType();

    Vec2 anchorMin{0.5f, 0.5f}; // fractions of the parent, from its top-left
    Vec2 anchorMax{0.5f, 0.5f};
    Vec2 pivot{0.5f, 0.5f}; // the point of this rectangle that `position` places
    Vec2 position{0, 0};    // canvas units from the anchors' reference point (+y down)
    Vec2 size{100, 100};    // canvas units added to the anchors' span

    GuiRect Place(GuiRect parent) const;
};

} // namespace nf
