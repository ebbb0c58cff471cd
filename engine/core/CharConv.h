/*
 * Gives the same four number and text functions one of two bodies, chosen by the library's feature
 * macro. With it they forward to to_chars and from_chars. Without it, ShortestDigits finds the
 * digits and exponent, Scientific or Fixed lays them out as a string, and Put copies that into the
 * caller's buffer whole or not at all. Callers must take the length from the returned ptr and not
 * count on a terminating zero.
 */
#pragma once
// Number text through std::to_chars where the standard library has the floating-point forms.
// The web build's library (libc++ of Emscripten 3.1.6) has none, so there the same output is
// made from printf with the fewest digits that read back as the same value.
//
//   char buf[64];
//   auto res = nf::ToChars(buf, buf + sizeof buf, 0.3f); // "0.3"

#include <charconv>
#include <system_error>

#if !defined(__cpp_lib_to_chars)
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#endif

namespace nf {

#if defined(__cpp_lib_to_chars)

template <typename T> std::to_chars_result ToChars(char* first, char* last, T v) {
    return std::to_chars(first, last, v);
}
template <typename T> std::to_chars_result ToCharsScientific(char* first, char* last, T v) {
    return std::to_chars(first, last, v, std::chars_format::scientific);
}
inline std::to_chars_result ToCharsFixed(char* first, char* last, double v, int decimals) {
    return std::to_chars(first, last, v, std::chars_format::fixed, decimals);
}
// A number too large for a double also sets ec, so it is refused like text that is no number.
inline bool ParseDouble(const char* first, const char* last, double& out) {
    return std::from_chars(first, last, out).ec == std::errc();
}

#else

namespace charconv_detail {

// Nothing is written when s does not fit; ptr is then last, as std::to_chars has it.
inline std::to_chars_result Put(char* first, char* last, const std::string& s) {
    if (s.size() > size_t(last - first)) return {last, std::errc::value_too_large};
    std::memcpy(first, s.data(), s.size());
    return {first + s.size(), std::errc()};
}

// The shortest digits that read back as v, with the decimal exponent of the first digit.
template <typename T> void ShortestDigits(T v, bool& negative, std::string& digits, int& exponent) {
    char buf[64];
    const int most = sizeof(T) == 4 ? 9 : 17;
    // Tries one digit, then two, and so on; 9 digits for a float and 17 for a double are enough to
    // bring back any finite value, so the loop can stop there unchecked. For 0.3f the first try
    // prints "3e-01", which reads back equal, giving digits "3" and exponent -1.
    for (int p = 1; p <= most; ++p) {
        std::snprintf(buf, sizeof buf, "%.*e", p - 1, double(v));
        // A float is read back with strtof, since going through a double would round twice and
        // could land on a neighbour.
        const T back = sizeof(T) == 4 ? T(std::strtof(buf, nullptr)) : T(std::strtod(buf, nullptr));
        if (back == v || p == most) break;
    }
    const char* e = std::strchr(buf, 'e');
    exponent = std::atoi(e + 1);
    negative = buf[0] == '-';
    digits.clear();
    // Keeping only digits drops the sign and the decimal mark, whatever the C locale uses for it.
    for (const char* c = buf; c < e; ++c)
        if (*c >= '0' && *c <= '9') digits += *c;
    while (digits.size() > 1 && digits.back() == '0')
        digits.pop_back();
}

// The exponent has a sign and at least two digits, to match std::to_chars: digits "15" with
// exponent 7 give "1.5e+07".
inline std::string Scientific(bool negative, const std::string& digits, int exponent) {
    std::string s = negative ? "-" : "";
    s += digits[0];
    if (digits.size() > 1) s += "." + digits.substr(1);
    char e[16];
    std::snprintf(e, sizeof e, "e%c%02d", exponent < 0 ? '-' : '+', exponent < 0 ? -exponent : exponent);
    return s + e;
}

// The point goes after exponent + 1 digits. Digits "12" give "0.0012" for exponent -3, "1.2" for 0
// and "1200" for 3, where zeros fill the missing places.
inline std::string Fixed(bool negative, const std::string& digits, int exponent) {
    std::string s = negative ? "-" : "";
    if (exponent < 0) return s + "0." + std::string(size_t(-exponent - 1), '0') + digits;
    const size_t whole = size_t(exponent) + 1;
    if (digits.size() <= whole) return s + digits + std::string(whole - digits.size(), '0');
    return s + digits.substr(0, whole) + "." + digits.substr(whole);
}

} // namespace charconv_detail

// Shortest round trip; fixed or scientific, whichever is shorter (fixed on a tie).
template <typename T> std::to_chars_result ToChars(char* first, char* last, T v) {
    // -0 compares equal to 0, so its sign has to come from signbit.
    if (v == 0) return charconv_detail::Put(first, last, std::signbit(v) ? "-0" : "0");
    bool negative = false;
    std::string digits;
    int exponent = 0;
    charconv_detail::ShortestDigits(v, negative, digits, exponent);
    const std::string sci = charconv_detail::Scientific(negative, digits, exponent);
    const std::string fix = charconv_detail::Fixed(negative, digits, exponent);
    return charconv_detail::Put(first, last, fix.size() <= sci.size() ? fix : sci);
}
template <typename T> std::to_chars_result ToCharsScientific(char* first, char* last, T v) {
    if (v == 0) return charconv_detail::Put(first, last, std::signbit(v) ? "-0e+00" : "0e+00");
    bool negative = false;
    std::string digits;
    int exponent = 0;
    charconv_detail::ShortestDigits(v, negative, digits, exponent);
    return charconv_detail::Put(first, last, charconv_detail::Scientific(negative, digits, exponent));
}
inline std::to_chars_result ToCharsFixed(char* first, char* last, double v, int decimals) {
    const int n = std::snprintf(first, size_t(last - first), "%.*f", decimals, v);
    // snprintf returns the length it wanted and also needs a byte for its terminator, so a result
    // exactly as long as the buffer has lost its last character and counts as too large.
    if (n < 0 || n >= last - first) return {last, std::errc::value_too_large};
    return {first + n, std::errc()};
}
inline bool ParseDouble(const char* first, const char* last, double& out) {
    // strtod needs terminated text, which the range need not be, hence the copy.
    const std::string s(first, last);
    char* end = nullptr;
    out = std::strtod(s.c_str(), &end);
    // The whole text must be used up: "12x" stops at the x and fails, and so does empty text.
    return end == s.c_str() + s.size() && !s.empty();
}

#endif

} // namespace nf
