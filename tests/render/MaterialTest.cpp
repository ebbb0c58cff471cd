/*
 * Checks how materials store named properties, how renderers share or split them, and how JSON
 * material files load or fail. The renderer tests need only a World and compare material pointers
 * to see who shares with whom. The file tests write JSON and a small PNG into a temporary content
 * root, then load them by relative path through the asset cache. That cache is emptied before and
 * after each of these tests, so a material cached by one is not handed to the next.
 */
#include "engine/render/MeshRenderer.h"
#include "engine/render/Register.h"
#include "engine/render/RenderService.h"
#include "engine/scene/AssetCache.h"
#include "engine/scene/SceneObject.h"
#include "engine/scene/World.h"

#define STB_IMAGE_WRITE_STATIC
#define STB_IMAGE_WRITE_IMPLEMENTATION
#include <stb_image_write.h>

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

namespace nf {
namespace {

namespace fs = std::filesystem;

TEST(MaterialProperties, NamedPropertiesReadBack) {
    Material m;
    auto tex = Texture::Solid(Color(1, 0, 0, 1));
    auto caustic = Texture::Solid(Color(0, 0, 1, 1));
    // _MainTex and _EmissionMap write through to the mainTexture and emissionMap fields, so code
    // using either route sees the same texture.
    m.SetTexture("_MainTex", tex);
    m.SetTexture("_EmissionMap", caustic);
    m.SetTexture("_DetailTex", tex);
    EXPECT_EQ(m.mainTexture, tex);
    EXPECT_EQ(m.emissionMap, caustic);
    EXPECT_EQ(m.GetTexture("_EmissionMap"), caustic);
    EXPECT_EQ(m.GetTexture("_DetailTex"), tex);
    EXPECT_EQ(m.GetTexture("_Missing"), nullptr);

    const Mat4 orient = glm::mat4_cast(LookRotation({10, 10, 5}, {5, 10, 10}));
    // A matrix that was never set reads as identity rather than zero, so using it leaves vectors
    // unchanged.
    EXPECT_EQ(m.GetMatrix("_CausticsLightOrientation"), Mat4(1.0f));
    m.SetMatrix("_CausticsLightOrientation", orient);
    EXPECT_EQ(m.GetMatrix("_CausticsLightOrientation"), orient);
    EXPECT_TRUE(m.HasProperty("_CausticsLightOrientation"));

    m.SetColor("_Color", {0.5f, 0.25f, 1, 1});
    EXPECT_EQ(m.color, Color(0.5f, 0.25f, 1, 1));
    m.SetColor("_EmissionColor", {1, 1, 0, 1});
    EXPECT_EQ(m.emissionColor, Color(1, 1, 0, 1));
    m.SetFloat("_Glossiness", 0.7f);
    EXPECT_FLOAT_EQ(m.GetFloat("_Glossiness"), 0.7f);
    // An unset float reads as 0, so it takes HasProperty to tell it from one set to 0.
    EXPECT_FLOAT_EQ(m.GetFloat("_Unset"), 0);
    EXPECT_FALSE(m.HasProperty("_Unset"));

    // A clone carries every property and then goes its own way.
    auto copy = m.Clone();
    EXPECT_EQ(copy->GetMatrix("_CausticsLightOrientation"), orient);
    copy->SetFloat("_Glossiness", 0.1f);
    EXPECT_FLOAT_EQ(m.GetFloat("_Glossiness"), 0.7f);
}

class RendererMaterials : public ::testing::Test {
protected:
    MeshRenderer& Add(const char* name) { return world.CreateObject(name).AddComponent<MeshRenderer>(); }
    World world;
};

TEST_F(RendererMaterials, SharedMaterialChangeShowsOnEveryUser) {
    auto shared = std::make_shared<Material>();
    auto& a = Add("A");
    auto& b = Add("B");
    a.material.ptr = shared;
    b.material.ptr = shared;
    a.SharedMaterial()->SetTexture("_EmissionMap", Texture::Solid(Color(1)));
    EXPECT_EQ(b.SharedMaterial()->emissionMap, shared->emissionMap);

    // An instance is private to its renderer and stays the same object.
    auto inst = a.MaterialInstance();
    // MaterialInstance gives this renderer its own material, and from then on its SharedMaterial
    // returns that one too, while b stays on the first.
    EXPECT_NE(inst, shared);
    EXPECT_EQ(a.MaterialInstance(), inst);
    inst->SetColor("_Color", {0, 1, 0, 1});
    EXPECT_EQ(b.SharedMaterial()->color, Color(1));
    EXPECT_EQ(a.SharedMaterial(), inst);
}

TEST_F(RendererMaterials, EqualInlineFieldsShareOneMaterial) {
    auto& a = Add("A");
    auto& b = Add("B");
    auto& c = Add("C");
    a.color = b.color = {0.2f, 0.3f, 0.4f, 1};
    c.color = {0.9f, 0.3f, 0.4f, 1};
    // Pointers are compared, so this asks for one shared object, not two with equal contents; c
    // differs in red alone and must get another.
    EXPECT_EQ(a.SharedMaterial(), b.SharedMaterial());
    EXPECT_NE(a.SharedMaterial(), c.SharedMaterial());
    EXPECT_EQ(a.SharedMaterial()->color, a.color);
    // Changing the inline fields later picks the matching material.
    c.color = a.color;
    EXPECT_EQ(c.SharedMaterial(), a.SharedMaterial());
}

class MaterialFiles : public ::testing::Test {
protected:
    void SetUp() override {
        RegisterRenderTypes();
        // The process id keeps test processes running side by side out of each other's folders.
        dir = fs::temp_directory_path() / ("nf_render_mat_" + std::to_string(::getpid()));
        fs::create_directories(dir / "materials");
        fs::create_directories(dir / "textures");
        // Two rows of two RGBA pixels: red, green, then blue, white. The stride passed below is 2
        // * 4 = 8 bytes.
        const uint8_t px[16] = {255, 0, 0, 255, 0, 255, 0, 255, 0, 0, 255, 255, 255, 255, 255, 255};
        ASSERT_TRUE(stbi_write_png((dir / "textures/t.png").string().c_str(), 2, 2, 4, px, 8));
        SetContentRoot(dir);
        ClearAssetCache();
    }
    void TearDown() override {
        ClearAssetCache();
        fs::remove_all(dir);
    }
    // The temporary stream closes at the end of the statement, so the text is written out before a
    // load reads it. The folder must already exist, as ofstream creates none.
    void Write(const std::string& rel, const std::string& text) { std::ofstream(dir / rel) << text; }
    fs::path dir;
};

TEST_F(MaterialFiles, LoadsFieldsAndTexture) {
    Write("materials/floor.json",
          R"({"shader": "Caustics", "color": [0.5, 0.5, 0.5], "texture": "textures/t.png",
        "tiling": [4, 2], "emission": [1, 1, 1], "blend": "Transparent", "floats": {"_Scale": 2}})");
    std::string error;
    auto m = LoadAsset<Material>("materials/floor.json", error);
    ASSERT_TRUE(m) << error;
    EXPECT_EQ(m->shader, ShaderKind::Caustics);
    EXPECT_EQ(m->blend, BlendMode::Transparent);
    // The file gives three numbers, so alpha is filled in as 1.
    EXPECT_EQ(m->color, Color(0.5f, 0.5f, 0.5f, 1));
    EXPECT_EQ(m->tiling, Vec2(4, 2));
    EXPECT_FLOAT_EQ(m->GetFloat("_Scale"), 2);
    ASSERT_TRUE(m->mainTexture);
    EXPECT_EQ(m->mainTexture->width, 2);
    // Rows from the top: the first pixel is red, the last white.
    EXPECT_EQ(m->mainTexture->GetPixel(0, 0), Color(1, 0, 0, 1));
    EXPECT_EQ(m->mainTexture->GetPixel(1, 1), Color(1, 1, 1, 1));
    // The same path gives the same shared material.
    EXPECT_EQ(LoadAsset<Material>("materials/floor.json", error), m);
}

struct BadMaterial {
    const char* text;
    const char* fragment; // expected in the error line
};

class BadMaterialFiles : public MaterialFiles, public ::testing::WithParamInterface<BadMaterial> {};

// A failed load returns null and leaves a message in error that names both the file and what was
// wrong, so a bad file can be found from the text alone.
TEST_P(BadMaterialFiles, FailWithFileAndField) {
    Write("materials/bad.json", GetParam().text);
    std::string error;
    EXPECT_FALSE(LoadAsset<Material>("materials/bad.json", error));
    EXPECT_NE(error.find("bad.json"), std::string::npos) << error;
    EXPECT_NE(error.find(GetParam().fragment), std::string::npos) << error;
}

// A colour of two numbers is refused although three are enough, a misspelt key is reported instead
// of skipped, and a missing texture fails the material that names it.
INSTANTIATE_TEST_SUITE_P(Cases, BadMaterialFiles,
                         ::testing::Values(BadMaterial{"{not json", "not a JSON object"},
                                           BadMaterial{R"({"shader": "Glass"})", "\"shader\""},
                                           BadMaterial{R"({"color": [1, 2]})", "\"color\""},
                                           BadMaterial{R"({"colour": [1, 1, 1]})", "unknown field"},
                                           BadMaterial{R"({"texture": "textures/none.png"})", "\"texture\""},
                                           BadMaterial{R"({"texture": "../outside.png"})", "\"texture\""},
                                           BadMaterial{R"({"floats": {"_A": "x"}})", "floats._A"}));

TEST_F(MaterialFiles, BrokenPngIsAnErrorNotACrash) {
    Write("textures/broken.png", "definitely not a png");
    std::string error;
    EXPECT_FALSE(LoadAsset<Texture>("textures/broken.png", error));
    EXPECT_NE(error.find("broken.png"), std::string::npos) << error;
}

} // namespace
} // namespace nf
