/*
 * Checks the generated textures as pixel arrays and as encoded PNG bytes. One set is generated for
 * the whole suite and read by the tests, while the repeatability test makes a second set to
 * compare. The channel count and the tiling flag decide which textures the alpha and seam tests
 * look at, and both tests demand a minimum number so they cannot pass on nothing. Seams and
 * animation are judged against the texture's own typical change rather than a fixed limit.
 */
#include "tools/gen_textures/Texture.h"

#include <gtest/gtest.h>

#include <cmath>
#include <set>

namespace nf::gen {
namespace {

class GeneratedTextures : public ::testing::Test {
protected:
    static void SetUpTestSuite() { s_Textures = new std::vector<Texture>(generateTextures()); }
    static void TearDownTestSuite() {
        delete s_Textures;
        s_Textures = nullptr;
    }
    static const std::vector<Texture>& textures() { return *s_Textures; }
    // Searches by exact name and returns null if there is none. The pointer refers into the shared
    // vector and is valid until the suite is torn down.
    static const Texture* find(const std::string& name) {
        for (const Texture& t : textures())
            if (t.name == name) return &t;
        return nullptr;
    }
    static std::vector<Texture>* s_Textures;
};
std::vector<Texture>* GeneratedTextures::s_Textures = nullptr;

// Pixels are stored row by row with their channels side by side: in an RGB texture 4 wide, red at
// (1, 2) is index (2 * 4 + 1) * 3 = 27. Coordinates are not range-checked.
int pixel(const Texture& t, int x, int y, int c) {
    return t.pixels[static_cast<size_t>((y * t.width + x) * t.channels + c)];
}

// Mean absolute colour difference between column a and column b (or rows, when `rows`).
double lineDifference(const Texture& t, int a, int b, bool rows) {
    // A row is as long as the width and a column as long as the height. Alpha is left out, so the
    // result is in colour steps from 0 to 255.
    const int n = rows ? t.width : t.height;
    double sum = 0;
    for (int i = 0; i < n; ++i)
        for (int c = 0; c < 3; ++c)
            sum += rows ? std::abs(pixel(t, i, a, c) - pixel(t, i, b, c))
                        : std::abs(pixel(t, a, i, c) - pixel(t, b, i, c));
    return sum / (n * 3);
}

uint32_t readBigEndian(const std::vector<uint8_t>& b, size_t at) {
    // Each high byte is widened to unsigned before the shift, as shifting a promoted signed int by
    // 24 could reach the sign bit. The bytes 00 00 02 00 give 512.
    return (uint32_t{b[at]} << 24) | (uint32_t{b[at + 1]} << 16) | (uint32_t{b[at + 2]} << 8) | b[at + 3];
}

TEST_F(GeneratedTextures, SecondRunGivesTheSamePngBytes) {
    const std::vector<Texture> again = generateTextures();
    ASSERT_EQ(again.size(), textures().size());
    for (size_t i = 0; i < again.size(); ++i) {
        SCOPED_TRACE(again[i].name);
        EXPECT_EQ(encodePng(again[i]), encodePng(textures()[i]));
    }
}

TEST_F(GeneratedTextures, PngHeaderMatchesEveryTexture) {
    const uint8_t signature[8] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};
    std::set<std::string> names;
    for (const Texture& t : textures()) {
        SCOPED_TRACE(t.name);
        EXPECT_TRUE(names.insert(t.name).second) << "duplicate name";
        ASSERT_TRUE(t.channels == 3 || t.channels == 4);
        // Checked before encoding and before later index arithmetic relies on the size.
        ASSERT_EQ(t.pixels.size(), static_cast<size_t>(t.width * t.height * t.channels));
        const std::vector<uint8_t> png = encodePng(t);
        // 33 bytes are the 8-byte signature and the whole IHDR chunk: length 4, type 4, data 13,
        // checksum 4. The fixed offsets below fall inside them.
        ASSERT_GT(png.size(), 33u);
        EXPECT_TRUE(std::equal(signature, signature + 8, png.begin()));
        EXPECT_EQ(std::string(png.begin() + 12, png.begin() + 16), "IHDR");
        EXPECT_EQ(readBigEndian(png, 16), static_cast<uint32_t>(t.width));
        EXPECT_EQ(readBigEndian(png, 20), static_cast<uint32_t>(t.height));
        EXPECT_EQ(png[25], t.channels == 4 ? 6 : 2); // colour type: RGBA or RGB
    }
}

TEST_F(GeneratedTextures, AlphaTexturesHaveClearAndSolidParts) {
    int withAlpha = 0;
    for (const Texture& t : textures()) {
        if (t.channels != 4) continue;
        SCOPED_TRACE(t.name);
        ++withAlpha;
        // The limits start reversed so the first alpha value sets both.
        int lo = 255, hi = 0;
        // Alpha is the fourth byte of each pixel, hence the start at 3 and the stride of 4.
        for (size_t i = 3; i < t.pixels.size(); i += 4)
            lo = std::min<int>(lo, t.pixels[i]), hi = std::max<int>(hi, t.pixels[i]);
        EXPECT_LT(lo, 16) << "nothing is see-through";
        EXPECT_GT(hi - lo, 96) << "alpha barely varies";
        EXPECT_TRUE(t.usesAlpha);
    }
    EXPECT_GT(withAlpha, 20);
}

TEST_F(GeneratedTextures, SurfacesWrapWithoutSeamAndHaveDetail) {
    int tiling = 0;
    for (const Texture& t : textures()) {
        if (!t.tiles) continue;
        SCOPED_TRACE(t.name);
        ++tiling;
        for (bool rows : {false, true}) {
            // The number of lines along the tested direction. There are n - 1 neighbouring pairs
            // inside, and the seam is the pair from the last line back to the first.
            const int n = rows ? t.height : t.width;
            double interior = 0;
            for (int i = 0; i + 1 < n; ++i)
                interior += lineDifference(t, i, i + 1, rows);
            interior /= (n - 1);
            const double seam = lineDifference(t, n - 1, 0, rows);
            // If neighbouring lines differ by 4 on average, the seam may differ by up to 11. The
            // added 1 gives low-contrast surfaces some room.
            EXPECT_LE(seam, 2.5 * interior + 1.0) << (rows ? "top/bottom" : "left/right") << " seam";
            // A flat or nearly flat surface means a noise layer produced nothing.
            EXPECT_GT(interior, 0.5);
        }
    }
    EXPECT_GE(tiling, 10);
}

TEST_F(GeneratedTextures, CausticsFramesMoveAndLoop) {
    std::vector<const Texture*> frames;
    for (int i = 0; i < 16; ++i) {
        char name[32];
        // The frame number is padded to two digits, so frame 3 is looked up as caustics_03.
        std::snprintf(name, sizeof name, "caustics_%02d", i);
        frames.push_back(find(name));
        ASSERT_NE(frames.back(), nullptr) << name;
    }
    // Mean byte difference over all channels. It walks the first texture's size, so both frames
    // need the same dimensions and channels.
    const auto diff = [](const Texture& a, const Texture& b) {
        double sum = 0;
        for (size_t i = 0; i < a.pixels.size(); ++i)
            sum += std::abs(a.pixels[i] - b.pixels[i]);
        return sum / static_cast<double>(a.pixels.size());
    };
    double step = 0;
    // Fifteen neighbouring pairs are measured and the largest change is kept as the yardstick for
    // the wrap-around.
    for (int i = 0; i + 1 < 16; ++i) {
        const double d = diff(*frames[i], *frames[i + 1]);
        EXPECT_GT(d, 0.5) << "frame " << i << " does not move";
        step = std::max(step, d);
    }
    // The last frame leads back into the first like any other step.
    EXPECT_LE(diff(*frames[15], *frames[0]), 1.5 * step);
}

TEST_F(GeneratedTextures, NoTwoTexturesAreIdentical) {
    for (size_t i = 0; i < textures().size(); ++i)
        for (size_t j = i + 1; j < textures().size(); ++j)
            EXPECT_FALSE(textures()[i].pixels == textures()[j].pixels)
                << textures()[i].name << " == " << textures()[j].name;
}

} // namespace
} // namespace nf::gen
