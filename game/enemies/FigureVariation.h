#pragma once
// Gives every zombie or soldier its own look: clothes and skin from palettes, a broader or narrower,
// taller or shorter upper body, a head held at its own angle. The draws come from a stream of the
// figure's own, seeded from the world's seed and the object's id, so the same seed gives the same
// crowd while the world's stream, and with it play and recorded runs, is left as it was.

#include "engine/core/math.h"
#include "engine/scene/Component.h"

#include <string>
#include <vector>

namespace nf {

// One colour choice shared by several parts (both sleeves, the torso: one shirt).
struct LookSlot {
    std::vector<std::string> parts; // paths below the figure's root, each with a MeshRenderer
    std::vector<Color> colors;      // one is drawn
};

// A part turned from its template pose by up to maxAngles (degrees, each way) per axis.
struct LookTilt {
    std::string part;
    Vec3 maxAngles{0, 0, 0};
};

class FigureVariation : public Component {
public:
    static void RegisterType();

    std::vector<LookSlot> slots;
    float shade = 0.08f;               // colours come one step darker, as drawn or lighter by this share
    std::string body = "Body";         // the part scaled for height and build
    Vec2 height{1, 1};                 // range of the body's vertical scale
    Vec2 build{1, 1};                  // range of its sideways and front-to-back scale
    std::vector<std::string> keepSize; // below the body and kept at their own size: limbs
    std::vector<LookTilt> tilts;
    int look = -1; // state: the drawn look's number, -1 before it is drawn

    void Awake() override;
    // The stream's seed for one figure: the same world seed and id always give the same look.
    static uint64_t LookSeed(uint64_t worldSeed, uint64_t objectId);
};

} // namespace nf
