#pragma once
#include "engine/core/math.h"

#include <string>
#include <string_view>

namespace nf {

// Numbers for the screen. A value that is exactly a float prints the fewest digits that read
// back as that float (0.1f -> "0.1", 100 -> "100", no ".0"); other doubles the fewest that read
// back as the double. Plain digits for decimal exponents -5..15, else "1.5E+16" / "1E-06".
// Non-finite values print "NaN", "Infinity", "-Infinity"; -0 prints "0".
std::string FormatNumber(double v);

// Exactly `decimals` digits after the point (clamped to 0..20), rounded; "-0.00" prints "0.00".
std::string FormatFixed(double v, int decimals);

// Zero padded to `width` characters counting the sign: PadInt(5, 2) "05", PadInt(-5, 3) "-05".
std::string PadInt(int v, int width);

// "#RRGGBB" or "#RRGGBBAA" (alpha 1 when left out); false for anything else.
bool ParseHexColor(std::string_view text, Color& out);

} // namespace nf
