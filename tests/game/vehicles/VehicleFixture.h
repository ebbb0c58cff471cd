#pragma once
// A flat level with the player template, a shipped vehicle template and a vehicle camera built
// beside them, plus two control sets (on foot active, driving inactive) in the vehicle's list.
// A scripted pad feeds the input layer; taps and key presses last one frame.

#include "engine/physics/Drivetrain.h"
#include "engine/render/Camera.h"
#include "engine/scene/SceneObject.h"
#include "engine/scene/World.h"
#include "game/conventions/Conventions.h"
#include "game/player/MouseLook.h"
#include "game/vehicles/VehicleCamera.h"
#include "game/vehicles/VehicleScript.h"
#include "tests/game/GameFixture.h"

#include <set>
#include <string>
#include <vector>

namespace nf::testing {

class VehicleFixture : public GameFixture {
protected:
    struct Pad {
        float h = 0, v = 0, mx = 0, my = 0, scroll = 0;
        std::set<std::string> keys, buttons;
        std::set<int> pointers;
        std::vector<std::string> tapKeys, tapButtons, upKeys, upButtons;
    };

    void SetUp() override {
        GameFixture::SetUp();
        app().inputService().AddFeeder([this](Input& in) {
            in.SetAxis(axis_name::Horizontal, pad.h);
            in.SetAxis(axis_name::Vertical, pad.v);
            in.SetAxis(axis_name::MouseX, pad.mx);
            in.SetAxis(axis_name::MouseY, pad.my);
            in.SetAxis(axis_name::MouseScrollWheel, pad.scroll);
            for (const auto& k : pad.upKeys)
                in.SetKey(k, false);
            for (const auto& b : pad.upButtons)
                in.SetButton(b, false);
            for (const auto& k : heldKeys_) // let go of keys no longer held
                if (!pad.keys.count(k)) in.SetKey(k, false);
            for (const auto& b : heldButtons_)
                if (!pad.buttons.count(b)) in.SetButton(b, false);
            heldKeys_ = pad.keys;
            heldButtons_ = pad.buttons;
            for (const auto& k : pad.keys)
                in.SetKey(k, true);
            for (const auto& b : pad.buttons)
                in.SetButton(b, true);
            for (int p = 0; p < 2; ++p)
                in.SetPointerButton(p, pad.pointers.count(p) > 0);
            for (const auto& k : pad.tapKeys)
                in.SetKey(k, true);
            for (const auto& b : pad.tapButtons)
                in.SetButton(b, true);
            pad.upKeys = std::move(pad.tapKeys);
            pad.upButtons = std::move(pad.tapButtons);
            pad.tapKeys.clear();
            pad.tapButtons.clear();
        });
    }

    // A 200 x 200 floor with its top at y = 0, the player at the origin facing +z and the
    // vehicle `vehiclePath` standing 6 units ahead.
    void Build(const std::string& vehiclePath = "templates/vehicles/jeep.json") {
        ASSERT_TRUE(LoadScene(R"({"objects":[
            {"name":"Ground","position":[0,-0.5,0],"scale":[200,1,200],
             "components":[{"type":"BoxCollider"},{"type":"MeshRenderer","mesh":"Box"}]},
            {"name":"VehicleCam","position":[0,5,-10],
             "components":[{"type":"Camera"},{"type":"AudioListener"},{"type":"VehicleCamera"}]},
            {"name":"OnFoot","components":[{"type":"TouchControls"}]},
            {"name":"Driving","active":false,"components":[{"type":"TouchControls","look":false}]}
        ]})"));
        player = Spawn("templates/player/player.json", {0, 1.02f, 0});
        ASSERT_NE(player, nullptr);
        vehicle = Spawn(vehiclePath, {0, 0.55f, 6});
        ASSERT_NE(vehicle, nullptr);
        script = vehicle->FindChild("Door")->GetComponent<VehicleScript>();
        ASSERT_NE(script, nullptr);
        script->vehicleCam = MakeRef(world().Find("VehicleCam"));
        script->_controls = {MakeRef(world().FindByPath("OnFoot")), MakeRef(world().FindByPath("Driving"))};
        cam = world().Find("VehicleCam")->GetComponent<VehicleCamera>();
        Frames(30); // settled on the ground and on its springs
    }

    void TapKey(const std::string& k) { pad.tapKeys.push_back(k); }
    void TapButton(std::string_view b) { pad.tapButtons.emplace_back(b); }

    // Gets in through "Action" and waits out the half second before E counts.
    void GetIn() {
        vehicle->FindChild("Door")->SendMessage(msg::Action);
        Seconds(0.6);
        ASSERT_TRUE(script->inVehicle);
    }

    SceneObject* Obj(const std::string& path) { return world().FindByPath(path); }
    Camera* CameraOn(std::string_view tag) {
        for (SceneObject* o :
             {player->FindChild("CameraPivot/CameraBob/CameraShake/FallEffect/MainCamera"),
              player->FindChild("CameraPivot/CameraBob/CameraShake/FallEffectWep/WeaponCamera")})
            if (o && o->tag == tag) return o->GetComponent<Camera>();
        return nullptr;
    }
    MouseLook* BodyLook() { return player->GetComponent<MouseLook>(); }

    Pad pad;
    std::set<std::string> heldKeys_, heldButtons_;
    SceneObject* player = nullptr;
    SceneObject* vehicle = nullptr;
    VehicleScript* script = nullptr;
    VehicleCamera* cam = nullptr;
};

} // namespace nf::testing
