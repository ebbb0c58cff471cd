// The render-scale governor against a frame whose cost it can change: a fixed part plus pixel
// work that grows with the square of the scale.
#include "engine/render/RenderScaleGovernor.h"

#include <gtest/gtest.h>

namespace nf {
namespace {

struct Load {
    const char* name;
    double fixedMs, pixelMsAtFull; // cost of a frame at scale 1
    float settles;                 // scale it should hold
};

double FrameSeconds(const Load& l, float scale) {
    return (l.fixedMs + l.pixelMsAtFull * scale * scale) / 1000.0;
}

class GovernorTest : public ::testing::TestWithParam<Load> {};

TEST_P(GovernorTest, SettlesOnTheLargestScaleThatHoldsTheTarget) {
    const Load& l = GetParam();
    RenderScaleGovernor g;
    for (int i = 0; i < 600; ++i)
        g.Update(FrameSeconds(l, g.scale()));
    EXPECT_NEAR(g.scale(), l.settles, 1e-4f);
    // Held: another ten seconds change nothing, and the frame fits the budget unless the
    // scale is already at its floor.
    const int changes = g.changes();
    for (int i = 0; i < 600; ++i)
        g.Update(FrameSeconds(l, g.scale()));
    EXPECT_EQ(g.changes(), changes) << "no swinging between two steps";
    if (g.scale() > 0.5f) {
        EXPECT_LE(FrameSeconds(l, g.scale()), 1.0 / 60);
    }
}

INSTANTIATE_TEST_SUITE_P(Loads, GovernorTest,
                         ::testing::Values(Load{"Light", 2, 8, 1.0f}, Load{"PixelBound", 4, 20, 0.7f},
                                           Load{"JustOver", 1, 17, 0.9f}, Load{"FarTooHeavy", 5, 80, 0.5f}),
                         [](const auto& tc) { return std::string(tc.param.name); });

TEST(Governor, RisesAgainWhenTheLoadGoes) {
    RenderScaleGovernor g;
    const Load heavy{"", 4, 40, 0}, light{"", 2, 6, 0};
    for (int i = 0; i < 600; ++i)
        g.Update(FrameSeconds(heavy, g.scale()));
    EXPECT_LT(g.scale(), 0.65f);
    for (int i = 0; i < 600; ++i)
        g.Update(FrameSeconds(light, g.scale()));
    EXPECT_FLOAT_EQ(g.scale(), 1.0f);
}

TEST(Governor, IgnoresFramesThatSayNothing) {
    RenderScaleGovernor g;
    for (int i = 0; i < 300; ++i)
        g.Update(-1.0);
    EXPECT_FLOAT_EQ(g.scale(), 1.0f);
    RenderScaleGovernorSettings s;
    s.targetFps = 0; // no target: nothing to hold
    RenderScaleGovernor off(s);
    for (int i = 0; i < 300; ++i)
        off.Update(1.0);
    EXPECT_FLOAT_EQ(off.scale(), 1.0f);
}

} // namespace
} // namespace nf
