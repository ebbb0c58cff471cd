#pragma once
// Launchers, projectiles, mines and explosions on hand-built objects: the weapon fixture's
// holder and scripted buttons, small templates from the test content folder, and a probe that
// records the damage messages an object and its parents receive, in order.

#include "engine/physics/Collider.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/physics/Rigidbody.h"
#include "engine/scene/TypeRegistry.h"
#include "tests/game/weapons/WeaponFixture.h"

#include <string>
#include <vector>

namespace nf::testing {

// One line per message received: "ApplyDamage 42.5".
class BlastProbe : public Component {
public:
    struct Got {
        std::string message;
        float amount;
    };
    std::vector<Got> got;
    std::function<void(BlastProbe&)> onApplyDamage; // runs inside the "ApplyDamage" handler

    void ApplyDamage(float d) {
        got.push_back({"ApplyDamage", d});
        if (onApplyDamage) onApplyDamage(*this);
    }
    void PlayerDamage(float d) { got.push_back({"PlayerDamage", d}); }
    void Shake(float d) { got.push_back({"Shake", d}); }
    int Count(std::string_view m) const {
        int n = 0;
        for (const Got& g : got)
            n += g.message == m;
        return n;
    }
};

class ExplosivesFixture : public WeaponFixture {
protected:
    void SetUp() override {
        WeaponFixture::SetUp();
        static bool registered = false;
        if (!registered) {
            TypeRegistry::Get()
                .Add<BlastProbe>("BlastProbe")
                .Handler<&BlastProbe::ApplyDamage>("ApplyDamage")
                .Handler<&BlastProbe::PlayerDamage>("PlayerDamage")
                .Handler<&BlastProbe::Shake>("Shake");
            registered = true;
        }
    }

    // The small templates these tests instantiate, under content/templates/test/explosives/.
    static Asset<Template> TestTemplate(const std::string& file) {
        return Load<Template>("templates/test/explosives/" + file);
    }
    // An empty object named "Blast": instances are counted by name.
    static Asset<Template> Marker() { return TestTemplate("blast_marker.json"); }

    // A static box with a probe on it.
    BlastProbe& ProbeBox(const std::string& name, Vec3 centre, Vec3 size, SceneObject* parent = nullptr) {
        SceneObject& o = AddBox(name, "Untagged", centre, size, false, parent);
        return o.AddComponent<BlastProbe>();
    }
};

} // namespace nf::testing
