#pragma once
// A marker component with no settings and no behaviour; scenes may carry it.

#include "engine/scene/Component.h"

namespace nf {

class Destroyer : public Component {
public:
    static void RegisterType();
};

} // namespace nf
