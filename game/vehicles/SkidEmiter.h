#pragma once
// A marker the vehicle scenes carry; it has no settings and does nothing.

#include "engine/scene/Component.h"

namespace nf {

class SkidEmiter : public Component {
public:
    static void RegisterType();
};

} // namespace nf
