#pragma once
// Locks and hides the pointer at start for looking; Escape frees it and a button locks it again.

#include "engine/scene/Component.h"

namespace nf {

class LockCursor : public Component {
public:
    static void RegisterType();

    void Start() override;
    void OnGUI() override;
};

} // namespace nf
