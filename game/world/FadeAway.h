#pragma once
// Fades the drawn parts of its object (a bullet hole, a scorch) to nothing before the object is
// removed, so marks do not blink out. Each faded part gets a material of its own when the fade
// begins; until then the marks share theirs and draw together.

#include "engine/scene/Component.h"

#include <memory>
#include <vector>

namespace nf {

class Material;

class FadeAway : public Component {
public:
    static void RegisterType();

    float delay = 20;   // s at full strength
    float duration = 8; // s from full strength to clear
    float age = 0;      // state: s since the object started

    void Update() override;
    float Strength() const; // 1 before the fade, 0 once it is over

private:
    std::vector<std::pair<std::shared_ptr<Material>, float>> faded_; // material, its first alpha
};

} // namespace nf
