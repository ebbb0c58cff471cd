/*
 * Hides and locks the pointer when the component starts, then on each GUI pass lets the release
 * key undo that and offers a button that locks it again, going by the lock state held in the input
 * service.
 */
#include "game/player/LockCursor.h"

#include "engine/app/AppServices.h"
#include "engine/app/InputService.h"
#include "engine/scene/TypeRegistry.h"
#include "engine/ui/Gui.h"
#include "game/conventions/Conventions.h"

namespace nf {

void LockCursor::RegisterType() {
    TypeRegistry::Get().Add<LockCursor>("LockCursor");
}

void LockCursor::Start() {
    if (AppServices* app = world().service<AppServices>()) app->SetTargetFrameRate(120);
    Input& in = world().GetOrAddService<InputService>().input();
    in.cursorVisible = false;
    in.SetCursorLock(CursorLock::Locked);
}

void LockCursor::OnGUI() {
    Input& in = world().GetOrAddService<InputService>().input();
    Gui& gui = Gui::Of(world());
    if (gui.CurrentEvent().IsKeyDown(keyname::ReleaseCursor)) {
        in.cursorVisible = true;
        in.SetCursorLock(CursorLock::None);
    }
    if (in.cursorLock != CursorLock::None) return;
    // On a screen 1920 wide the button runs from 1800 to 1900, leaving a margin of 20 on the
    // right.
    const float w = float(world().screen().width);
    if (gui.Button({w - 120, 20, 100, 30}, "Lock Cursor")) {
        in.cursorVisible = false;
        in.SetCursorLock(CursorLock::Locked);
    }
}

} // namespace nf
