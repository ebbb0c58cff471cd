#pragma once

#include "engine/scene/Ref.h"
#include "engine/ui/GuiStyle.h"

#include <string>

namespace nf {

class SceneObject;
class World;

// A bound call: `method` sent to `target` (every component of that object), with `arg` when
// hasArg is set. A scene binds "LevelSelection(2)" as
//   {"target": {"ref": "Menu"}, "method": "LevelSelection", "arg": 2, "hasArg": true}.
struct UiCall {
    Ref<SceneObject> target;
    std::string method;
    int arg = 0;
    bool hasArg = false;
    std::string source; // the button's path, for error lines; not a scene field

    void Invoke(World& world) const;
};

// One canvas button that menu moves can reach.
struct UiFocusItem {
    GuiRect rect; // pixels from the screen's top-left
    UiCall call;  // source: the button's path
    bool cancel = false;
};

} // namespace nf
