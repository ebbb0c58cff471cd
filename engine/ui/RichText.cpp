/*
 * Turns text with color, b, i and size tags into runs of uniform look. Tokenize cuts the text into
 * tags and plain stretches and marks which tags have a partner; Walk then replays the tokens with
 * a stack of looks and hands each visible stretch to a callback. ParseRichText collects these into
 * runs, and StripRichText joins the runs' text. Malformed or unpaired tags are not errors: they
 * stay in the text as typed.
 */
#include "engine/ui/RichText.h"

#include "engine/core/Format.h"

#include <charconv>
#include <optional>

namespace nf {
namespace {

// The value is packed as 0xRRGGBBAA, the layout FromRgba unpacks.
struct NamedColor {
    const char* name;
    uint32_t rgba;
};
constexpr NamedColor kNamedColors[] = {
    {"aqua", 0x00ffffff},    {"black", 0x000000ff},    {"blue", 0x0000ffff},      {"brown", 0xa52a2aff},
    {"cyan", 0x00ffffff},    {"darkblue", 0x0000a0ff}, {"fuchsia", 0xff00ffff},   {"green", 0x008000ff},
    {"grey", 0x808080ff},    {"gray", 0x808080ff},     {"lightblue", 0xadd8e6ff}, {"lime", 0x00ff00ff},
    {"magenta", 0xff00ffff}, {"maroon", 0x800000ff},   {"navy", 0x000080ff},      {"olive", 0x808000ff},
    {"orange", 0xffa500ff},  {"purple", 0x800080ff},   {"red", 0xff0000ff},       {"silver", 0xc0c0c0ff},
    {"teal", 0x008080ff},    {"white", 0xffffffff},    {"yellow", 0xffff00ff},
};

// For example orange, 0xffa500ff, gives 255, 165, 0, 255 and so about (1, 0.647, 0, 1).
Color FromRgba(uint32_t v) {
    return {float((v >> 24) & 0xff) / 255.0f, float((v >> 16) & 0xff) / 255.0f,
            float((v >> 8) & 0xff) / 255.0f, float(v & 0xff) / 255.0f};
}

enum class TagKind { Color, Bold, Italic, Size };

// raw is a view into the parsed text, so tokens must not outlive it.
struct Token {
    enum class Type { Text, Open, Close };
    Type type = Type::Text;
    TagKind tag = TagKind::Bold;
    std::string_view raw; // the characters as typed
    Color color{};
    float size = 0;
    bool paired = false; // only paired tags take effect; the rest show as typed
};

// Reads "<...>" at text[0]; nullopt when it is not one of our tags with a valid value.
std::optional<Token> ReadTag(std::string_view text) {
    size_t end = text.find('>');
    if (end == std::string_view::npos) return std::nullopt;
    std::string_view inner = text.substr(1, end - 1);
    // Gives up on this '<' so that a real tag further on is still found: in "<3 <b>" the first
    // bracket fails here and the scan then reaches "<b>".
    if (inner.find('<') != std::string_view::npos) return std::nullopt;
    Token t;
    t.raw = text.substr(0, end + 1);
    if (!inner.empty() && inner[0] == '/') {
        t.type = Token::Type::Close;
        std::string_view name = inner.substr(1);
        if (name == "color")
            t.tag = TagKind::Color;
        else if (name == "b")
            t.tag = TagKind::Bold;
        else if (name == "i")
            t.tag = TagKind::Italic;
        else if (name == "size")
            t.tag = TagKind::Size;
        else
            return std::nullopt;
        return t;
    }
    t.type = Token::Type::Open;
    if (inner == "b") {
        t.tag = TagKind::Bold;
        return t;
    }
    if (inner == "i") {
        t.tag = TagKind::Italic;
        return t;
    }
    if (inner.starts_with("color=")) {
        t.tag = TagKind::Color;
        std::string_view v = inner.substr(6);
        // Strips quotes only as a matching pair; the length test keeps a single quote character
        // from counting as both ends.
        if (v.size() >= 2 && (v.front() == '"' || v.front() == '\'') && v.back() == v.front())
            v = v.substr(1, v.size() - 2);
        if (!ParseColor(v, t.color)) return std::nullopt;
        return t;
    }
    if (inner.starts_with("size=")) {
        t.tag = TagKind::Size;
        std::string_view v = inner.substr(5);
        int n = 0;
        auto [p, ec] = std::from_chars(v.data(), v.data() + v.size(), n);
        // The whole value must be a number from 1 to 1000. "20px" fails because parsing stops at
        // the 'p', and an overflowing number fails through ec.
        if (ec != std::errc() || p != v.data() + v.size() || n <= 0 || n > 1000) return std::nullopt;
        t.size = float(n);
        return t;
    }
    return std::nullopt;
}

std::vector<Token> Tokenize(std::string_view text) {
    std::vector<Token> out;
    size_t textStart = 0, i = 0;
    // Emits the plain text collected since the last tag, or nothing when two tags touch.
    auto flush = [&](size_t upTo) {
        if (upTo > textStart)
            out.push_back(Token{Token::Type::Text, TagKind::Bold, text.substr(textStart, upTo - textStart)});
    };
    while (i < text.size()) {
        if (text[i] == '<') {
            if (auto tag = ReadTag(text.substr(i))) {
                flush(i);
                i += tag->raw.size();
                textStart = i;
                out.push_back(*tag);
                continue;
            }
        }
        ++i;
    }
    flush(text.size());

    // Pair each closing tag with the nearest open tag of its kind; opens left inside that
    // pair were never closed and stay plain text.
    std::vector<size_t> open;
    for (size_t k = 0; k < out.size(); ++k) {
        if (out[k].type == Token::Type::Open) {
            open.push_back(k);
        } else if (out[k].type == Token::Type::Close) {
            // Searches from the innermost open tag outwards. In "<b><i>x</b>" the closing tag
            // skips <i>, pairs with <b>, and the resize drops both, so a later </i> cannot pair
            // across the boundary. A closing tag without a match leaves the stack untouched.
            for (size_t s = open.size(); s-- > 0;) {
                if (out[open[s]].tag != out[k].tag) continue;
                out[open[s]].paired = out[k].paired = true;
                open.resize(s);
                break;
            }
        }
    }
    return out;
}

// Calls emit with each visible stretch and the look in force there. Pairs are properly nested by
// the time they get here, so popping the top look always undoes the matching open tag.
template <class F> void Walk(std::string_view text, Color baseColor, float baseSize, F&& emit) {
    struct Look {
        Color color;
        float size;
        bool bold, italic;
        TagKind tag;
    };
    std::vector<Look> stack{{baseColor, baseSize, false, false, TagKind::Bold}};
    for (const Token& t : Tokenize(text)) {
        if (t.type == Token::Type::Text || !t.paired) {
            emit(t.raw, stack.back());
        } else if (t.type == Token::Type::Open) {
            Look l = stack.back();
            l.tag = t.tag;
            if (t.tag == TagKind::Color)
                l.color = Color(t.color.x, t.color.y, t.color.z, t.color.w * baseColor.w);
            if (t.tag == TagKind::Bold) l.bold = true;
            if (t.tag == TagKind::Italic) l.italic = true;
            // The size is absolute; baseSize does not scale it.
            if (t.tag == TagKind::Size) l.size = t.size;
            stack.push_back(l);
        } else if (stack.size() > 1) {
            stack.pop_back();
        }
    }
}

} // namespace

// Names are matched exactly, in lower case. An unknown name returns false and leaves the output as
// it was.
bool ParseColor(std::string_view v, Color& out) {
    if (!v.empty() && v[0] == '#') return ParseHexColor(v, out);
    for (const auto& n : kNamedColors)
        if (v == n.name) {
            out = FromRgba(n.rgba);
            return true;
        }
    return false;
}

std::vector<TextRun> ParseRichText(std::string_view text, Color baseColor, float baseSize) {
    std::vector<TextRun> runs;
    Walk(text, baseColor, baseSize, [&](std::string_view s, const auto& look) {
        if (s.empty()) return;
        // Neighbouring stretches with the same look are joined, so "x<b>y", whose tag is unpaired,
        // gives one run rather than three.
        if (!runs.empty() && runs.back().color == look.color && runs.back().size == look.size &&
            runs.back().bold == look.bold && runs.back().italic == look.italic) {
            runs.back().text += s;
            return;
        }
        runs.push_back(TextRun{std::string(s), look.color, look.size, look.bold, look.italic});
    });
    return runs;
}

std::string StripRichText(std::string_view text) {
    std::string out;
    // The colour and size passed here are arbitrary, since only the text is kept.
    for (const TextRun& r : ParseRichText(text, Color(1), 16))
        out += r.text;
    return out;
}

} // namespace nf
