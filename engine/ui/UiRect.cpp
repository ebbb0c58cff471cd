/*
 * Registers the layout component and computes its rectangle inside a given parent rectangle.
 */
#include "engine/ui/UiRect.h"

#include "engine/scene/TypeRegistry.h"

namespace nf {

void UiRect::RegisterType() {
    TypeRegistry::Get()
        .Add<UiRect>("UiRect")
        .Field("anchorMin", &UiRect::anchorMin)
        .Field("anchorMax", &UiRect::anchorMax)
        .Field("pivot", &UiRect::pivot)
        .Field("position", &UiRect::position)
        .Field("size", &UiRect::size);
}

// With the default fields and a parent of 800 by 600 at 0,0, both anchors land on 400,300, the
// span is 0, and the result is 100 by 100 at 350,250.
GuiRect UiRect::Place(GuiRect parent) const {
    const float ax0 = parent.x + anchorMin.x * parent.width, ay0 = parent.y + anchorMin.y * parent.height;
    const float ax1 = parent.x + anchorMax.x * parent.width, ay1 = parent.y + anchorMax.y * parent.height;
    const float w = (ax1 - ax0) + size.x, h = (ay1 - ay0) + size.y;
    const float px = ax0 + (ax1 - ax0) * pivot.x + position.x;
    const float py = ay0 + (ay1 - ay0) * pivot.y + position.y;
    return {px - w * pivot.x, py - h * pivot.y, w, h};
}

} // namespace nf
