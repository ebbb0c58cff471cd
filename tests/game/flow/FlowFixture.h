#pragma once
// Helpers shared by the game flow tests: clicks through the input layer and the flow
// components of the loaded scene.

#include "engine/ui/Canvas.h"
#include "engine/ui/Gui.h"
#include "engine/ui/UiButton.h"
#include "engine/ui/UiImage.h"
#include "engine/ui/UiRect.h"
#include "engine/ui/UiText.h"
#include "tests/game/GameFixture.h"

#include <string>

namespace nf::testing {

class FlowFixture : public GameFixture {
protected:
    // One frame in which the pointer goes down and up over the object's rectangle.
    void ClickOn(const std::string& path) {
        SceneObject* o = world().FindByPath(path);
        ASSERT_NE(o, nullptr) << path;
        const Canvas* canvas = nullptr;
        for (SceneObject* p = o; p && !canvas; p = p->Parent())
            canvas = p->GetComponent<Canvas>();
        ASSERT_NE(canvas, nullptr) << path;
        const GuiRect r = canvas->PixelRect(*o);
        ClickAt(Vec2{r.x + r.width / 2, r.y + r.height / 2});
    }

    // The same over the middle of something the immediate-mode GUI drew (in GUI units).
    void ClickOnDraw(const GuiDraw& d) {
        ClickAt(Vec2{d.rect.x + d.rect.width / 2, d.rect.y + d.rect.height / 2} * world().screen().guiScale);
    }

    // One frame in which the pointer goes down and up at a window pixel.
    void ClickAt(Vec2 at) {
        const int id = app().inputService().AddFeeder([at](Input& in) {
            in.SetPointerPosition(at);
            in.SetPointerButton(0, true, InputSource::Mouse);
            in.SetPointerButton(0, false, InputSource::Mouse);
        });
        Frames(1);
        app().inputService().RemoveFeeder(id);
    }

    // Frames until the scene manager has swapped in a scene, at most `limit`.
    bool FramesUntilLoaded(int loadsBefore, int limit = 600) {
        for (int i = 0; i < limit; ++i) {
            if (app().scenes().LoadsCompleted() > loadsBefore) return true;
            Frames(1);
        }
        return app().scenes().LoadsCompleted() > loadsBefore;
    }

    float TimeScale() { return world().time().timeScale; }
};

} // namespace nf::testing
