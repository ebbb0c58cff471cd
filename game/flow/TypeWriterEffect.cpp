/*
 * Shows a label's text growing by one 16-bit unit per step, then destroys the object. Start saves
 * the label's text in `fullText`, starts the ShowText routine and books `wait` by name. The
 * routine and the booking run side by side, so a long text or a large `delay` can be cut off by
 * the removal.
 */
#include "game/flow/TypeWriterEffect.h"

#include "game/conventions/Conventions.h"

#include "engine/scene/SceneObject.h"
#include "engine/scene/TypeRegistry.h"
#include "engine/scene/World.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/UiText.h"

namespace nf {

void TypeWriterEffect::RegisterType() {
    TypeRegistry::Get()
        .Add<TypeWriterEffect>("TypeWriterEffect")
        .Field("delay", &TypeWriterEffect::delay)
        .Field("fullText", &TypeWriterEffect::fullText)
        .Field("currentText", &TypeWriterEffect::currentText)
        .Handler<&TypeWriterEffect::wait>(event::Wait)
        .Handler<&TypeWriterEffect::ShowText>(event::ShowText);
}

namespace {
constexpr double kLifetime = 8; // seconds of game time the label stays

// Bytes of the UTF-8 sequence that starts with `lead`, and the 16-bit units it makes. A stray
// byte counts as one unit so that bad text still types out and ends.
void Sequence(unsigned char lead, size_t& bytes, size_t& units) {
    if (lead < 0x80) {
        bytes = 1, units = 1;
    } else if ((lead & 0xE0) == 0xC0) {
        bytes = 2, units = 1;
    } else if ((lead & 0xF0) == 0xE0) {
        bytes = 3, units = 1;
    } else if ((lead & 0xF8) == 0xF0) {
        bytes = 4, units = 2;
    } else {
        bytes = 1, units = 1;
    }
}
} // namespace

size_t TypeWriterEffect::Utf16Length(std::string_view text) {
    size_t units = 0;
    for (size_t i = 0; i < text.size();) {
        size_t b = 0, u = 0;
        Sequence(static_cast<unsigned char>(text[i]), b, u);
        i += b;
        units += u;
    }
    return units;
}

// Stops before a character that would pass `units` or is cut off by the end of the text. For one
// letter and then a four-byte character, 2 units return just the letter and 3 return both.
std::string_view TypeWriterEffect::Utf16Prefix(std::string_view text, size_t units) {
    size_t i = 0, used = 0;
    while (i < text.size()) {
        size_t b = 0, u = 0;
        Sequence(static_cast<unsigned char>(text[i]), b, u);
        if (used + u > units || i + b > text.size()) break;
        i += b;
        used += u;
    }
    return text.substr(0, i);
}

void TypeWriterEffect::Start() {
    // The text has to be saved before ShowText runs, because its first step empties the label.
    if (const UiText* label = GetComponent<UiText>()) fullText = label->text;
    StartRoutine(ShowText());
    Invoke(event::Wait, kLifetime);
}

void TypeWriterEffect::wait() {
    world().Destroy(object());
}

Routine TypeWriterEffect::ShowText() {
    const size_t n = Utf16Length(fullText);
    // Counts from 0 to n inclusive: the first step shows nothing and the last the whole text, so
    // 10 units take 11 steps.
    for (size_t i = 0; i <= n; ++i) {
        currentText = std::string(Utf16Prefix(fullText, i));
        if (UiText* label = GetComponent<UiText>()) label->text = currentText;
        co_await Wait(delay);
    }
}

} // namespace nf
