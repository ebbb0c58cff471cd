// Scene and template files that ask too much: each is refused with one error naming the file and
// the limit, nothing crashes or hangs, and what could load still does.

#include "engine/assets/SceneLoader.h"
#include "engine/core/Limits.h"
#include "engine/scene/AssetCache.h"
#include "engine/scene/SceneObject.h"
#include "engine/scene/TypeRegistry.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>

namespace nf {
namespace {

namespace fs = std::filesystem;

struct Gauge : Component {
    int count = 0;
    float level = 0;
    float scale = 1;
    Vec3 offset{0};
};

// Limit applies to the field added just before it, count; its last argument is the name an error
// quotes. The other fields have no bounds of their own.
void RegisterGauge() {
    RegisterAssetTypes();
    TypeRegistry::Get()
        .Add<Gauge>("Gauge")
        .Field("count", &Gauge::count)
        .Limit(0, 1000, "kTestGaugeCount")
        .Field("level", &Gauge::level)
        .Field("scale", &Gauge::scale)
        .Field("offset", &Gauge::offset);
}

class LimitsTest : public ::testing::Test {
protected:
    void SetUp() override {
        RegisterGauge();
        dir_ = fs::temp_directory_path() / ("nf_limits_" + std::to_string(::getpid()) + "_" +
                                            ::testing::UnitTest::GetInstance()->current_test_info()->name());
        fs::remove_all(dir_);
        fs::create_directories(dir_ / "templates");
        SetContentRoot(dir_);
    }
    void TearDown() override {
        SetContentRoot("content");
        fs::remove_all(dir_);
    }
    void Write(const std::string& rel, const std::string& text) {
        fs::create_directories((dir_ / rel).parent_path());
        std::ofstream(dir_ / rel, std::ios::binary) << text;
    }
    std::vector<std::string> Errors() {
        std::vector<std::string> out;
        for (const auto& l : world_.log().Lines())
            if (l.kind == Log::Kind::Error) out.push_back(l.text);
        return out;
    }
    // The ASSERT leaves this helper and not the calling test, which runs on after a failure.
    // Exactly one error is demanded, so a test that loads several times must clear the log between
    // loads.
    void ExpectOneError(std::initializer_list<const char*> fragments) {
        auto errors = Errors();
        ASSERT_EQ(errors.size(), 1u) << (errors.empty() ? "" : errors[0] + " | " + errors.back());
        for (const char* f : fragments)
            EXPECT_NE(errors[0].find(f), std::string::npos) << errors[0] << " lacks " << f;
    }

    fs::path dir_;
    World world_;
};

// A field set out of its bounds, or a number no float holds, keeps its default and names
// file, object, component and field; the other fields of the same component still load.
struct FieldCase {
    const char* name;
    const char* fields;
    const char* fragment;
};

class FieldLimitTest : public LimitsTest, public ::testing::WithParamInterface<FieldCase> {};

TEST_P(FieldLimitTest, OneErrorAndTheRestOfTheComponentLoads) {
    const FieldCase& c = GetParam();
    // For BelowLimit the component becomes {"type": "Gauge", "count": -1, "level": 2}. Finding 2
    // in level afterwards shows that the refused field beside it did not end the component.
    const std::string scene =
        std::string(R"({"objects": [{"name": "Dial", "components": [{"type": "Gauge", )") + c.fields +
        R"(, "level": 2}]}]})";
    ASSERT_TRUE(LoadSceneText(world_, scene, "dial.json"));
    ExpectOneError({"dial.json", "Dial", c.fragment});
    auto* g = world_.FindByPath("Dial")->GetComponent<Gauge>();
    ASSERT_NE(g, nullptr);
    EXPECT_EQ(g->level, 2.0f);
    EXPECT_EQ(g->count, 0);
    // One element out of range leaves the whole vector at its default, not a mix of old and new
    // numbers.
    EXPECT_EQ(g->offset, Vec3(0));
    EXPECT_EQ(g->scale, 1.0f);
}

// 2000000000 still fits a 32-bit int, whose largest value is 2147483647, so that case reaches the
// limit check and not an overflow. 1e300 is a valid double but far above the largest float, about
// 3.4e38. The lambda turns name into the test's suffix, so names must be unique and free of spaces
// and punctuation.
INSTANTIATE_TEST_SUITE_P(
    Fields, FieldLimitTest,
    ::testing::Values(FieldCase{"AboveLimit", R"("count": 2000000000)",
                                "Gauge.count: 2000000000 is above the limit of 1000 (kTestGaugeCount)"},
                      FieldCase{"BelowLimit", R"("count": -1)", "below the least"},
                      FieldCase{"HugeVector", R"("offset": [1e300, 0, 0])", "offset"},
                      FieldCase{"HugeFloat", R"("scale": 1e300)", "Gauge.scale: expected a finite number"},
                      FieldCase{"TextForNumber", R"("count": "many")",
                                "Gauge.count: expected a whole number"}),
    [](const auto& p) { return std::string(p.param.name); });

// Sixteen levels of templates with four children each would be 4^16 objects.
TEST_F(LimitsTest, FanOutOfNestedTemplatesStopsAtTheObjectLimit) {
    // Builds t0 to t15, where each file up to t14 names the next one four times and t15 holds four
    // plain leaves. Sixteen small files are enough to ask for 4^16 = 4294967296 leaves.
    for (int level = 0; level < 16; ++level) {
        std::string child = level == 15
                                ? R"({"name": "Leaf"})"
                                : R"({"template": "templates/t)" + std::to_string(level + 1) + R"(.json"})";
        Write("templates/t" + std::to_string(level) + ".json",
              R"({"name": "N", "children": [)" + child + "," + child + "," + child + "," + child + "]}");
    }
    ASSERT_TRUE(LoadSceneText(
        world_, R"({"objects": [{"template": "templates/t0.json"}, {"name": "After"}]})", "fan.json"));
    auto errors = Errors();
    // The limit is met deep inside nested templates, yet it must be reported once and not again by
    // each branch that is cut short.
    ASSERT_EQ(errors.size(), 1u);
    EXPECT_NE(errors[0].find("kMaxObjectsPerLoad"), std::string::npos) << errors[0];
    int objects = 0;
    world_.ForEachObject([&](const SceneObject&) { ++objects; });
    // The world was empty before, so this counts what the load made: objects created up to the
    // limit stay, and none is made beyond it.
    EXPECT_EQ(objects, kMaxObjectsPerLoad);
}

TEST_F(LimitsTest, TemplateDepthIsItsOwnLimit) {
    // Four levels past the limit, with a single child per level, so the object count grows by one
    // per level and not fourfold as in the fan-out test.
    const int levels = kMaxTemplateDepth + 4;
    for (int level = 0; level < levels; ++level)
        Write("templates/d" + std::to_string(level) + ".json",
              R"({"name": "D", "children": [{"template": "templates/d)" + std::to_string(level + 1) +
                  R"(.json"}]})");
    Write("templates/d" + std::to_string(levels) + ".json", R"({"name": "Bottom"})");
    ASSERT_TRUE(LoadSceneText(world_, R"({"objects": [{"template": "templates/d0.json"}]})", "deep.json"));
    ExpectOneError({"kMaxTemplateDepth"});
}

// The cycle check compares the files named, not the spelling.
TEST_F(LimitsTest, TemplateIncludingItselfUnderAnotherSpellingIsACycle) {
    // The scene enters through ./templates/a.json while the file names itself in each of these
    // spellings, so in three of the four rounds the texts differ though the file is the same.
    for (const char* self :
         {"templates/a.json", "./templates/a.json", "templates//a.json", "templates/./a.json"}) {
        world_.Clear();
        // Both resets matter in each round: ExpectOneError counts all errors in the log, and a
        // cached template would be returned in place of the file rewritten below.
        world_.log().Clear();
        ClearAssetCache();
        Write("templates/a.json",
              std::string(R"({"name": "A", "children": [{"template": ")") + self + R"("}]})");
        ASSERT_TRUE(
            LoadSceneText(world_, R"({"objects": [{"template": "./templates/a.json"}]})", "cycle.json"));
        ExpectOneError({"includes itself"});
    }
    // A link inside the content folder is the file it leads to.
    fs::create_symlink(dir_ / "templates" / "a.json", dir_ / "templates" / "link.json");
    world_.Clear();
    world_.log().Clear();
    ClearAssetCache();
    // The link holds a path and not a copy, so it leads to this new text: a.json includes
    // link.json, which is a.json again.
    Write("templates/a.json", R"({"name": "A", "children": [{"template": "templates/link.json"}]})");
    ASSERT_TRUE(LoadSceneText(world_, R"({"objects": [{"template": "templates/a.json"}]})", "cycle.json"));
    ExpectOneError({"includes itself"});
}

// Paths are resolved once and remembered by their spelling; emptying the cache, or a new content
// folder, must resolve them afresh: a file turned into a link out of the folder is refused then,
// and the same spelling under another folder is that folder's file.
TEST_F(LimitsTest, RememberedPathsAreResolvedAgainAfterTheCacheIsEmptied) {
    Write("templates/a.json", R"({"name": "A"})");
    const auto outside = dir_.parent_path() / (dir_.filename().string() + "_outside.json");
    std::ofstream(outside) << R"({"name": "Outside"})";
    std::string err;
    const auto first = LoadAsset<Template>("templates/a.json", err);
    ASSERT_TRUE(first) << err;
    EXPECT_EQ(LoadAsset<Template>("./templates/a.json", err), first) << "one file, one asset";

    // Swaps the file for a link to the outside one under the same spelling. The next load must not
    // notice, since the remembered result is returned without resolving the path again.
    fs::remove(dir_ / "templates/a.json");
    fs::create_symlink(outside, dir_ / "templates/a.json");
    EXPECT_EQ(LoadAsset<Template>("templates/a.json", err), first) << "kept until the cache is emptied";
    ClearAssetCache();
    EXPECT_FALSE(LoadAsset<Template>("templates/a.json", err));
    EXPECT_NE(err.find("leaves the content folder"), std::string::npos) << err;

    const fs::path other = dir_ / "other";
    fs::create_directories(other / "templates");
    std::ofstream(other / "templates/a.json") << R"({"name": "B"})";
    // The cache is not emptied by hand here: changing the root has to be enough for the same
    // spelling to reach the new folder. The name B then tells which file was read.
    SetContentRoot(other);
    const auto second = LoadAsset<Template>("templates/a.json", err);
    ASSERT_TRUE(second) << err;
    SceneObject* made = Instantiate(world_, *second, Vec3{0}, kIdentity);
    ASSERT_TRUE(made);
    EXPECT_EQ(made->name, "B");
    fs::remove(outside);
}

TEST_F(LimitsTest, TemplatePathsOutsideTheContentFolderOrNotRegularFilesAreRefused) {
    // Opening a FIFO for reading normally waits for a writer, and none ever comes here, so a
    // loader that opened it before checking its type would hang the test.
    ASSERT_EQ(::mkfifo((dir_ / "templates" / "pipe.json").c_str(), 0644), 0);
    fs::create_directories(dir_ / "templates" / "folder.json");
    // The first three lead out of the content folder, the third by way of a real subfolder; the
    // last two stay inside but name a FIFO and a directory.
    for (const char* bad : {"/dev/zero", "../outside.json", "templates/../../x.json", "templates/pipe.json",
                            "templates/folder.json"}) {
        world_.Clear();
        world_.log().Clear();
        ClearAssetCache();
        const std::string scene =
            std::string(R"({"objects": [{"template": ")") + bad + R"(", "name": "T"}, {"name": "Kept"}]})";
        ASSERT_TRUE(LoadSceneText(world_, scene, "paths.json")) << bad;
        ExpectOneError({"paths.json", bad});
        EXPECT_NE(world_.FindByPath("Kept"), nullptr) << bad;
    }
}

// Whole files: too large, not a regular file (a FIFO would block, /dev/zero never ends).
TEST_F(LimitsTest, SceneFilesThatAreNoRegularFileOrTooLargeAreOneError) {
    ASSERT_EQ(::mkfifo((dir_ / "pipe.json").c_str(), 0644), 0);
    {
        std::ofstream big(dir_ / "big.json", std::ios::binary);
        big.seekp(kMaxFileBytes); // sparse: one byte past the limit
        big.put(' ');
    }
    struct Case {
        fs::path file;
        const char* fragment;
    };
    for (const Case& c :
         {Case{dir_ / "pipe.json", "not a regular file"}, Case{"/dev/zero", "not a regular file"},
          Case{dir_ / "big.json", "file size limit of 64 MiB"}}) {
        world_.log().Clear();
        // Unlike a refused template inside a scene, a refused scene file makes the load itself
        // return false. LoadTemplate gets the same paths and hands its error back through why.
        EXPECT_FALSE(LoadSceneFile(world_, c.file)) << c.file;
        ExpectOneError({c.fragment});
        std::string why;
        EXPECT_EQ(LoadTemplate(c.file, why), nullptr);
        EXPECT_NE(why.find(c.fragment), std::string::npos) << why;
    }
}

// 7x has trailing text, -1 is negative and 012 has a leading zero, so each is refused with its own
// error. 12 is still taken, and the object finds that layer by its name, Fine.
TEST_F(LimitsTest, LayerKeysMustBeWholeNumbers) {
    ASSERT_TRUE(LoadSceneText(world_, R"({"layers": {"7x": "Bad", "-1": "Neg", "012": "Long", "12": "Fine"},
                                          "objects": [{"name": "A", "layer": "Fine"}]})",
                              "layers.json"));
    auto errors = Errors();
    ASSERT_EQ(errors.size(), 3u);
    for (const auto& e : errors)
        EXPECT_NE(e.find("expected a layer 0..31"), std::string::npos) << e;
    EXPECT_EQ(world_.FindByPath("A")->layer, 12);
}

// The number given as tag provokes an error that quotes the object's name. The JSON escapes decode
// to a real newline and escape character; written raw, the newline would make the rest look like a
// separate log line.
TEST_F(LimitsTest, ControlCharactersInNamesAreEscapedInTheLog) {
    ASSERT_TRUE(LoadSceneText(world_, R"({"objects": [{"name": "Evil\nerror: forged\u001b[2J", "tag": 5}]})",
                              "names.json"));
    ExpectOneError({"Evil\\x0aerror: forged\\x1b[2J"});
    for (const auto& l : world_.log().Lines())
        for (unsigned char ch : l.text)
            EXPECT_GE(ch, 0x20) << l.text;
}

} // namespace
} // namespace nf
