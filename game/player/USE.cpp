/*
 * Casts a ray forward from its object every frame; a hit lets the Use button send the action
 * message and turns the prompt on. The showGui flag carries that result from Update to OnGUI.
 */
#include "game/player/USE.h"

#include "engine/app/InputService.h"
#include "engine/physics/Collider.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/scene/SceneObject.h"
#include "engine/scene/TypeRegistry.h"
#include "engine/ui/Gui.h"
#include "game/conventions/Conventions.h"

namespace nf {

void USE::RegisterType() {
    TypeRegistry::Get()
        .Add<USE>("USE")
        .Field("maxRayDistance", &USE::maxRayDistance)
        .Field("layerMask", &USE::layerMask)
        .Field("mySkin", &USE::mySkin)
        .State("showGui", &USE::showGui);
}

void USE::Update() {
    PhysicsWorld* pw = world().service<PhysicsWorld>();
    SceneObject& self = object();
    // Cleared first, so a frame without a physics service does not keep an earlier collider.
    hit = {};
    if (pw && pw->Raycast(self.Position(), self.Forward(), hit, maxRayDistance, layerMask)) {
        showGui = true;
        const Input& in = world().GetOrAddService<InputService>().input();
        // A usable thing must answer; one that does not is a scene fault worth a log line.
        if (in.GetButtonDown(button::Use) && hit.collider)
            hit.collider->object().BroadcastMessage(msg::Action, {}, Receiver::Required);
    } else {
        showGui = false;
    }
}

void USE::OnGUI() {
    if (!showGui) return;
    const GuiSkin* skin = mySkin.get();
    // The prompt uses the style at index 1, so two are needed. Without them only the text is
    // missing; the Use button still works.
    if (!skin || skin->customStyles.size() < 2) return;
    const Screen& s = world().screen();
    // Centres the 800 wide label: on a 1920 wide screen it starts at 560.
    const float w = float(s.width / 2 - 400);
    const float h = float(s.height);
    Gui::Of(world()).Label({w, h - h / 1.4f, 800, 100}, "Press key <color=#88FF6AFF> << E >> </color> to Use",
                           skin->customStyles[1]);
}

} // namespace nf
