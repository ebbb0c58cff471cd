#pragma once
// Types the text of the UI label on its object out letter by letter, and removes the object
// 8 s of game time after it started, typed out or not.

#include "engine/scene/Component.h"
#include "engine/scene/Routine.h"

#include <string>
#include <string_view>

namespace nf {

class TypeWriterEffect : public Component {
public:
    static void RegisterType();

    float delay = 0.1f;      // seconds between two letters
    std::string fullText;    // taken from the label at start
    std::string currentText; // the part shown so far

    void Start() override;
    // Removes the object; called by name 8 s after start.
    void wait();
    Routine ShowText();

    // Text length in 16-bit units, and the longest prefix of whole characters that fits in
    // `units` of them (a character outside the basic plane takes two units).
    static size_t Utf16Length(std::string_view text);
    static std::string_view Utf16Prefix(std::string_view text, size_t units);
};

} // namespace nf
