#pragma once
// Styles and skins of the immediate-mode GUI pass. A skin is a JSON asset under content/:
//   {"label": {...}, "button": {...}, "box": {...},
//    "customStyles": [{"name": "Title", "fontSize": 40, "textColor": [1, 0.8, 0, 1],
//                      "alignment": "MiddleCenter", "richText": true}]}

#include "engine/core/math.h"

#include <string>
#include <string_view>
#include <vector>

namespace nf {

// A rectangle in GUI units from the top-left corner of the screen (see Screen).
struct GuiRect {
    float x = 0, y = 0, width = 0, height = 0;
    bool Contains(Vec2 p) const { return p.x >= x && p.x < x + width && p.y >= y && p.y < y + height; }
    bool operator==(const GuiRect&) const = default;
};

enum class TextAnchor : int32_t {
    UpperLeft,
    UpperCenter,
    UpperRight,
    MiddleLeft,
    MiddleCenter,
    MiddleRight,
    LowerLeft,
    LowerCenter,
    LowerRight
};
const char* TextAnchorName(TextAnchor a);

struct GuiStyle {
    std::string name;
    int fontSize = 0;            // pixels; 0 takes the pass default (16)
    Color textColor{1, 1, 1, 1}; // multiplied by the drawing colour
    TextAnchor alignment = TextAnchor::UpperLeft;
    bool richText = true;         // false shows tags as typed
    Color background{0, 0, 0, 0}; // box and button fill; alpha 0 draws none
    float rounding = 4;           // corner radius of the fill; half the side draws a circle
};

struct GuiSkin {
    GuiStyle label{"label"};
    GuiStyle button{"button", 0, {1, 1, 1, 1}, TextAnchor::MiddleCenter, true, {0.25f, 0.25f, 0.25f, 0.85f}};
    GuiStyle box{"box", 0, {1, 1, 1, 1}, TextAnchor::UpperCenter, true, {0, 0, 0, 0.5f}};
    std::vector<GuiStyle> customStyles;

    // The custom style of that name, or null.
    const GuiStyle* FindStyle(std::string_view name) const;
    // The custom style of that name, else the label style.
    const GuiStyle& GetStyle(std::string_view name) const;

    static const GuiSkin& Default();
};

// Reads a skin from JSON text. Bad fields get one error line each (naming `file` and the
// field) and keep their defaults; false only when the text is not a JSON object.
bool ParseGuiSkin(std::string_view json, std::string_view file, GuiSkin& out, std::string& error);

} // namespace nf
