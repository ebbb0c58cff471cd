/*
 * Holds a text's content and look as plain data with defaults, so a scene need set only what
 * differs.
 */
#pragma once

#include "engine/core/math.h"
#include "engine/scene/Component.h"
#include "engine/ui/GuiStyle.h"

#include <string>

namespace nf {

class UiText : public Component {
public:
    static void RegisterType();

    std::string text;
    int fontSize = 14; // canvas units
    Color color{1, 1, 1, 1};
    TextAnchor alignment = TextAnchor::UpperLeft;
    bool richText = true;
};

} // namespace nf
