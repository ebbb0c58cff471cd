#pragma once
// A small game world for component tests: the application's services, every type registered,
// the real content folder, a temporary data folder, silent audio that records each play, the
// GUI's recording back end, and frames at a fixed 1/60 s with the scripted input layer.

#include "engine/app/Application.h"
#include "engine/assets/SceneLoader.h"
#include "engine/audio/AudioService.h"
#include "engine/scene/AssetCache.h"
#include "game/RegisterGame.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <memory>
#include <string>

namespace nf::testing {

class GameFixture : public ::testing::Test {
protected:
    void SetUp() override {
        RegisterAllTypes();
        AudioService::SetDefaults({AudioBackend::Null, "", /*record=*/true});
        const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
        dataDir_ = std::filesystem::temp_directory_path() / ("nf_game_" + std::to_string(::getpid()) + "_" +
                                                             info->test_suite_name() + "_" + info->name());
        std::filesystem::remove_all(dataDir_);
        AppConfig config;
        config.contentRoot = NF_CONTENT_DIR;
        config.dataDir = dataDir_;
        app_ = std::make_unique<Application>(config);
    }
    void TearDown() override {
        app_.reset();
        std::error_code ec;
        std::filesystem::remove_all(dataDir_, ec);
    }

    Application& app() { return *app_; }
    World& world() { return app_->world(); }
    Input& input() { return app_->input(); }
    Log& log() { return app_->world().log(); }
    SettingsStore& settings() { return app_->settings(); }

    // Runs n frames of dt seconds.
    void Frames(int n, float dt = 1.0f / 60.0f) {
        for (int i = 0; i < n; ++i)
            app_->Frame(dt);
    }
    // Runs frames until `seconds` of game time have passed (at time scale 1).
    void Seconds(double seconds, float dt = 1.0f / 60.0f) { Frames(int(seconds / dt + 0.5), dt); }

    // Loads scene JSON text into the world (see docs/SCENES.md); false if nothing loaded.
    bool LoadScene(std::string_view json, std::string_view name = "test.json") {
        return LoadSceneText(world(), json, name);
    }
    // Loads a scene file under content/.
    bool LoadSceneFile(const std::string& path) { return nf::LoadSceneFile(world(), path); }

    // Instantiates a template under content/ at a place.
    SceneObject* Spawn(const std::string& templatePath, Vec3 position = {}, Quat rotation = kIdentity) {
        std::string error;
        auto tmpl = LoadAsset<Template>(templatePath, error);
        if (!tmpl) {
            ADD_FAILURE() << templatePath << ": " << error;
            return nullptr;
        }
        return Instantiate(world(), *tmpl, position, rotation);
    }

    AudioService* audio() { return world().service<AudioService>(); }

    // An asset field's value as a scene file would set it: the path and the loaded file.
    template <class T> static Asset<T> Load(const std::string& path) {
        std::string error;
        Asset<T> a;
        a.path = path;
        a.ptr = LoadAsset<T>(path, error);
        EXPECT_TRUE(a.ptr) << path << ": " << error;
        return a;
    }

private:
    std::filesystem::path dataDir_;
    std::unique_ptr<Application> app_;
};

} // namespace nf::testing
