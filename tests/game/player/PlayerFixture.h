#pragma once
// The player template on a small level built per test, with a scripted pad: axes and held
// buttons are fed every frame, taps go down for exactly one frame.

#include "engine/physics/CharacterController.h"
#include "engine/scene/SceneObject.h"
#include "engine/scene/World.h"
#include "game/conventions/Conventions.h"
#include "game/player/FPSController.h"
#include "game/player/HealthScript.h"
#include "game/player/MouseLook.h"
#include "tests/game/GameFixture.h"

#include <set>
#include <string>
#include <vector>

namespace nf::testing {

// Objects of a level: {"name": ..., "position": ..., "scale": ..., "rotation": ...} boxes with colliders.
inline std::string BoxJson(const std::string& name, Vec3 pos, Vec3 scale, Vec3 rot = Vec3(0)) {
    auto v = [](Vec3 a) {
        return "[" + std::to_string(a.x) + "," + std::to_string(a.y) + "," + std::to_string(a.z) + "]";
    };
    return R"({"name":")" + name + R"(","position":)" + v(pos) + R"(,"scale":)" + v(scale) +
           R"(,"rotation":)" + v(rot) +
           R"(,"components":[{"type":"BoxCollider"},{"type":"MeshRenderer","mesh":"Box"}]})";
}

class PlayerFixture : public GameFixture {
protected:
    struct Pad {
        float h = 0, v = 0, mx = 0, my = 0;
        std::set<std::string> held; // buttons
        std::set<std::string> keys; // keys held
        std::vector<std::string> tapNext, tapUp;
    };

    void SetUp() override {
        GameFixture::SetUp();
        app().inputService().AddFeeder([this](Input& in) {
            in.SetAxis("Horizontal", pad.h);
            in.SetAxis("Vertical", pad.v);
            in.SetAxis("Mouse X", pad.mx);
            in.SetAxis("Mouse Y", pad.my);
            for (const char* b : {"Jump", "Run", "Crouch", "Prone", "Fire2", "Use"})
                in.SetButton(b, pad.held.count(b) > 0);
            for (const auto& b : pad.tapNext)
                in.SetButton(b, true);
            pad.tapUp = std::move(pad.tapNext);
            pad.tapNext.clear();
            in.SetKey("W", pad.keys.count("W") > 0);
        });
    }

    // A 40 x 40 floor with its top at y = 0, plus `extra` objects (JSON, comma-joined).
    void Level(const std::string& extra = "") {
        std::string objs = BoxJson("Ground", {0, -0.5f, 0}, {40, 1, 40});
        if (!extra.empty()) objs += "," + extra;
        ASSERT_TRUE(LoadScene(R"({"objects":[)" + objs + "]}"));
    }

    // The player standing at (x, 0, z) after it has settled on the ground.
    void SpawnPlayer(Vec3 feet = {0, 0, 0}, int settleFrames = 10) {
        player = Spawn("templates/player/player.json", feet + Vec3(0, 1.02f, 0));
        ASSERT_NE(player, nullptr);
        fps = player->GetComponent<FPSController>();
        health = player->GetComponent<HealthScript>();
        cc = player->GetComponent<CharacterController>();
        ASSERT_TRUE(fps && health && cc);
        Frames(settleFrames);
    }

    void Tap(const std::string& button) { pad.tapNext.push_back(button); }

    // Horizontal speed over `frames` frames of input already set.
    float GroundSpeed(int frames = 20) {
        const Vec3 a = player->Position();
        Frames(frames);
        Vec3 d = player->Position() - a;
        d.y = 0;
        return Length(d) / (frames / 60.0f);
    }

    Pad pad;
    SceneObject* player = nullptr;
    FPSController* fps = nullptr;
    HealthScript* health = nullptr;
    CharacterController* cc = nullptr;
};

} // namespace nf::testing
