/*
 * Pins the exact text that the number formatters give. FormatNumber is run through a parameterised
 * table, so each row reports as its own test, while FormatFixed and PadInt loop over local tables
 * and print the failing input. The rows sit at the edges where the text changes form: ties, signed
 * zero, exponents, non-finite values and very large widths.
 */
#include "engine/core/Format.h"

#include <gtest/gtest.h>

#include <climits>
#include <cmath>
#include <limits>

namespace nf {
namespace {

struct NumberCase {
    double v;
    const char* text;
};

class FormatNumberTest : public ::testing::TestWithParam<NumberCase> {};

TEST_P(FormatNumberTest, PrintsShortestText) {
    EXPECT_EQ(FormatNumber(GetParam().v), GetParam().text);
}

constexpr double kInf = std::numeric_limits<double>::infinity();

// A value that is exactly a float is printed with just the digits a float needs: 0.1f widened to
// double is not 0.1, yet the text is "0.1". The switch to exponent form is pinned from both sides:
// 1e15 stays plain and 1e16 does not, 0.00001 stays plain and 0.000001 does not.
INSTANTIATE_TEST_SUITE_P(
    Format, FormatNumberTest,
    ::testing::Values(NumberCase{100, "100"}, NumberCase{99.5, "99.5"}, NumberCase{0.1f, "0.1"},
                      NumberCase{0.1, "0.1"}, NumberCase{-3, "-3"}, NumberCase{0, "0"}, NumberCase{-0.0, "0"},
                      NumberCase{1.0f / 3.0f, "0.33333334"}, NumberCase{123456.79f, "123456.79"},
                      NumberCase{16777216, "16777216"},
                      NumberCase{16777217, "16777217"}, // not a float: printed as the double it is
                      NumberCase{0.1 + 0.2, "0.30000000000000004"}, NumberCase{1e7, "10000000"},
                      NumberCase{1e15, "1000000000000000"}, NumberCase{1e15f, "1000000000000000"},
                      NumberCase{-2.5e15, "-2500000000000000"}, NumberCase{1e16, "1E+16"},
                      NumberCase{1.5e20f, "1.5E+20"}, NumberCase{1e300, "1E+300"},
                      NumberCase{0.0001, "0.0001"}, NumberCase{0.00001, "0.00001"},
                      NumberCase{0.000001, "1E-06"}, NumberCase{-2.5e-7f, "-2.5E-07"},
                      NumberCase{std::nan(""), "NaN"}, NumberCase{kInf, "Infinity"},
                      NumberCase{-kInf, "-Infinity"}));

// The list holds the smallest normal float and the largest finite one, so both exponent forms must
// read back exactly too.
TEST(Format, NumberReadsBackAsTheSameFloat) {
    for (float f : {0.7f, 3.14159265f, 1e-3f, 65504.0f, 1.17549435e-38f, 3.4028235e38f, -123.456f}) {
        EXPECT_EQ(std::stof(FormatNumber(f)), f) << FormatNumber(f);
    }
}

struct FixedCase {
    double v;
    int decimals;
    const char* text;
};

TEST(Format, Fixed) {
    FixedCase cases[] = {
        {3.14159, 2, "3.14"},
        {3.14159, 0, "3"},
        {2.5, 0, "2"},
        {3.5, 0, "4"}, // ties to even
        {1, 3, "1.000"},
        {-1.25, 1, "-1.2"},
        {-0.001, 2, "0.00"}, // no "-0.00"
        {-0.0, 1, "0.0"},
        {99.999, 2, "100.00"},
        {7.5, -3, "8"},                      // negative decimals = 0
        {0.1, 25, "0.10000000000000000555"}, // at most 20 decimals
        {1e20, 1, "100000000000000000000.0"},
        {kInf, 2, "Infinity"},
        {std::nan(""), 2, "NaN"},
    };
    for (const FixedCase& c : cases)
        EXPECT_EQ(FormatFixed(c.v, c.decimals), c.text) << c.v << " to " << c.decimals;
    // One sign, 309 whole digits, the point and 20 decimals make 331 characters.
    EXPECT_EQ(FormatFixed(-1.7976931348623157e308, 20).size(), 331u); // the widest double fits
}

TEST(Format, PadInt) {
    struct {
        int v, width;
        const char* text;
    } cases[] = {
        {5, 2, "05"},
        {-5, 2, "-5"},
        {-5, 3, "-05"},
        {123, 2, "123"},
        {0, 3, "000"},
        {0, 0, "0"},
        {7, -4, "7"},
        {42, 5, "00042"},
        {INT_MIN, 1, "-2147483648"},
        {INT_MAX, 12, "002147483647"},
    };
    // The width counts the minus sign and is a minimum: -5 at width 3 gains one zero, at width 2
    // none, and 123 at width 2 keeps all its digits.
    for (auto c : cases)
        EXPECT_EQ(PadInt(c.v, c.width), c.text) << c.v << " width " << c.width;
    EXPECT_EQ(PadInt(1, 1 << 30).size(), 64u); // a silly width is capped, not allocated
}

} // namespace
} // namespace nf
