/*
 * Reads GUI skins from JSON and looks styles up by name. ParseGuiSkin sends each known section
 * through ReadStyle, which overwrites only the fields it finds valid and appends a line to the
 * shared error string for the others. Parsing carries on past bad fields, so one pass reports them
 * together, and callers must check the error text as well as the return value.
 */
#include "engine/ui/GuiStyle.h"

#include "engine/core/JsonText.h"

namespace nf {
namespace {

// The order must match TextAnchor, because the index is cast to and from the enum.
constexpr const char* kAnchorNames[] = {"UpperLeft",  "UpperCenter",  "UpperRight",
                                        "MiddleLeft", "MiddleCenter", "MiddleRight",
                                        "LowerLeft",  "LowerCenter",  "LowerRight"};

// Accepts three or four numbers, with alpha 1 when it is left out: [1, 0.8, 0] becomes (1, 0.8, 0,
// 1). The output is written only after every channel has been read, so a bad array leaves the old
// colour whole.
bool ReadColor(const nlohmann::json& j, Color& out) {
    if (!j.is_array() || (j.size() != 3 && j.size() != 4)) return false;
    Color c{1, 1, 1, 1};
    for (size_t i = 0; i < j.size(); ++i) {
        if (!JsonFloat(j[i], c[int(i)])) return false;
    }
    out = c;
    return true;
}

void ReadStyle(const nlohmann::json& j, std::string_view file, const std::string& where, GuiStyle& s,
               std::string& error) {
    auto bad = [&](const char* field) {
        if (!error.empty()) error += '\n';
        error += std::string(file) + ": " + where + ": bad field \"" + field + "\"";
    };
    if (!j.is_object()) {
        bad("style");
        return;
    }
    for (auto it = j.begin(); it != j.end(); ++it) {
        const std::string& k = it.key();
        const auto& v = it.value();
        if (k == "name") {
            if (v.is_string())
                s.name = v.get<std::string>();
            else
                bad("name");
        } else if (k == "fontSize") {
            // The type test comes first because get<int> throws on a non-number. A value written
            // as 40.0 is a float in JSON and is refused.
            if (v.is_number_integer() && v.get<int>() >= 0 && v.get<int>() <= 1000)
                s.fontSize = v.get<int>();
            else
                bad("fontSize");
        } else if (k == "textColor") {
            if (!ReadColor(v, s.textColor)) bad("textColor");
        } else if (k == "background") {
            if (!ReadColor(v, s.background)) bad("background");
        } else if (k == "richText") {
            if (v.is_boolean())
                s.richText = v.get<bool>();
            else
                bad("richText");
        } else if (k == "alignment") {
            bool found = false;
            if (v.is_string())
                for (int a = 0; a < 9; ++a)
                    if (v.get<std::string>() == kAnchorNames[a]) {
                        s.alignment = TextAnchor(a);
                        found = true;
                    }
            if (!found) bad("alignment");
        } else {
            bad(k.c_str());
        }
    }
}

} // namespace

// A value outside the enum falls back to "UpperLeft", so the result is never null.
const char* TextAnchorName(TextAnchor a) {
    int i = int(a);
    return i >= 0 && i < 9 ? kAnchorNames[i] : "UpperLeft";
}

// With duplicate names the first style in the list wins.
const GuiStyle* GuiSkin::FindStyle(std::string_view name) const {
    for (const GuiStyle& s : customStyles)
        if (s.name == name) return &s;
    return nullptr;
}

// Searches custom styles only, so asking for "button" gives the label style unless a custom style
// has that name. The reference points into the skin and is invalidated if customStyles
// reallocates.
const GuiStyle& GuiSkin::GetStyle(std::string_view name) const {
    const GuiStyle* s = FindStyle(name);
    return s ? *s : label;
}

const GuiSkin& GuiSkin::Default() {
    static const GuiSkin skin;
    return skin;
}

// Text that is not an object replaces the error string, while field errors are appended to it.
// Custom styles are added to those already in the output.
bool ParseGuiSkin(std::string_view text, std::string_view file, GuiSkin& out, std::string& error) {
    nlohmann::json j;
    std::string why;
    if (!ParseJsonObject(text, j, why)) {
        error = std::string(file) + ": " + why;
        return false;
    }
    for (auto it = j.begin(); it != j.end(); ++it) {
        const std::string& k = it.key();
        if (k == "label")
            ReadStyle(it.value(), file, k, out.label, error);
        else if (k == "button")
            ReadStyle(it.value(), file, k, out.button, error);
        else if (k == "box")
            ReadStyle(it.value(), file, k, out.box, error);
        else if (k == "customStyles" && it.value().is_array()) {
            for (size_t i = 0; i < it.value().size(); ++i) {
                GuiStyle s;
                ReadStyle(it.value()[i], file, "customStyles[" + std::to_string(i) + "]", s, error);
                // A style with bad fields is still added, so later entries keep their positions.
                out.customStyles.push_back(std::move(s));
            }
        } else {
            // Also reached when customStyles is present but is not an array.
            if (!error.empty()) error += '\n';
            error += std::string(file) + ": bad field \"" + k + "\"";
        }
    }
    return true;
}

} // namespace nf
