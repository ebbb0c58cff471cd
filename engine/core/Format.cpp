/*
 * Turns numbers into screen text and hex text into colours. FormatNumber and FormatFixed answer
 * NaN and infinities with words first, so only finite values reach the digit code. FormatNumber
 * then picks float or double precision and Shortest lays out the digits, while FormatFixed leaves
 * rounding to ToCharsFixed and tidies the sign.
 */
#include "engine/core/Format.h"

#include "engine/core/CharConv.h"

#include <algorithm>
#include <array>
#include <charconv>
#include <cmath>
#include <cstdlib>
#include <string_view>

namespace nf {

namespace {

const char* NonFinite(double v) {
    if (std::isnan(v)) return "NaN";
    return v > 0 ? "Infinity" : "-Infinity";
}

// Largest fixed output: 309 integer digits of a double plus sign, point and 20 decimals.
using Buffer = std::array<char, 400>;

// Shortest round-trip digits, then laid out by hand: fixed to_chars counts characters, so it
// would print 1e15f as "999999986991104" rather than "1000000000000000".
template <typename T> std::string Shortest(T v) {
    Buffer sci;
    auto res = ToCharsScientific(sci.data(), sci.data() + sci.size(), v);
    std::string_view s(sci.data(), static_cast<size_t>(res.ptr - sci.data()));
    size_t e = s.find('e');
    const char* exp = s.data() + e + 1;
    // from_chars does not accept a leading plus, so it is stepped over; a minus is left for it to
    // read.
    if (*exp == '+') ++exp;
    int exponent = 0;
    std::from_chars(exp, s.data() + s.size(), exponent);
    if (exponent < -5 || exponent > 15) {
        std::string out(s);
        out[e] = 'E';
        return out;
    }
    std::string out = v < 0 ? "-" : "";
    std::string digits;
    for (char ch : s.substr(0, e)) {
        if (ch >= '0' && ch <= '9') digits += ch;
    }
    // For 0.00012 the digits are "12" and the exponent -4, so three zeros follow the point.
    if (exponent < 0) return out + "0." + std::string(static_cast<size_t>(-exponent - 1), '0') + digits;
    size_t whole = static_cast<size_t>(exponent) + 1;
    // 1e15f has the single digit "1" and exponent 15: whole is 16, and 15 zeros are added.
    if (digits.size() <= whole) return out + digits + std::string(whole - digits.size(), '0');
    return out + digits.substr(0, whole) + "." + digits.substr(whole);
}

} // namespace

std::string FormatNumber(double v) {
    if (!std::isfinite(v)) return NonFinite(v);
    if (v == 0) return "0";
    // Out-of-range doubles become inf as floats and so fail the equality test.
    float f = static_cast<float>(v);
    // 0.1f widened to double passes this test and prints "0.1"; printed as a double it would show
    // the float's error, "0.10000000149011612".
    if (static_cast<double>(f) == v) return Shortest(f);
    return Shortest(v);
}

std::string FormatFixed(double v, int decimals) {
    if (!std::isfinite(v)) return NonFinite(v);
    decimals = std::clamp(decimals, 0, 20);
    Buffer buf;
    auto res = ToCharsFixed(buf.data(), buf.data() + buf.size(), v, decimals);
    std::string out(buf.data(), res.ptr);
    // A small negative such as -0.001 at two decimals rounds to "-0.00"; with no digit but zero
    // left, the sign goes.
    if (out[0] == '-' && out.find_first_of("123456789") == std::string::npos) out.erase(0, 1);
    return out;
}

std::string PadInt(int v, int width) {
    width = std::clamp(width, 0, 64); // a bad width must not ask for gigabytes
    // Widened first, because the magnitude of INT_MIN does not fit an int.
    long long magnitude = std::llabs(static_cast<long long>(v));
    std::string digits = std::to_string(magnitude);
    int signWidth = v < 0 ? 1 : 0;
    // PadInt(-5, 3) leaves 3 - 1 - 1 = 1 zero, giving "-05". A number wider than width makes this
    // negative and is printed in full.
    int pad = width - signWidth - static_cast<int>(digits.size());
    std::string out = v < 0 ? "-" : "";
    if (pad > 0) out.append(static_cast<size_t>(pad), '0');
    return out + digits;
}

bool ParseHexColor(std::string_view text, Color& out) {
    if (text.empty() || text[0] != '#') return false;
    std::string_view hex = text.substr(1);
    if (hex.size() != 6 && hex.size() != 8) return false;
    uint32_t value = 0;
    for (char c : hex) {
        int d = c >= '0' && c <= '9'   ? c - '0'
                : c >= 'a' && c <= 'f' ? c - 'a' + 10
                : c >= 'A' && c <= 'F' ? c - 'A' + 10
                                       : -1;
        if (d < 0) return false;
        // Each digit shifts in four bits, so eight digits fill the 32 bits exactly.
        value = value << 4 | uint32_t(d);
    }
    // Without alpha, the value moves up a byte and gets 0xff below, so both forms unpack alike:
    // "#FF8000" becomes 0xFF8000FF. out is written only after every digit has passed.
    if (hex.size() == 6) value = value << 8 | 0xffu;
    out = {float((value >> 24) & 0xff) / 255.0f, float((value >> 16) & 0xff) / 255.0f,
           float((value >> 8) & 0xff) / 255.0f, float(value & 0xff) / 255.0f};
    return true;
}

} // namespace nf
