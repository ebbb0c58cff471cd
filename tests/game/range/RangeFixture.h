#pragma once
// A hand-built range for the target and training-run tests: a score component, a range manager
// and n pop-up targets whose pivots carry a body box (multiplier 1), a head box (multiplier 2)
// and a box left at the class default multiplier. Hits go in as the weapons send them: an
// "ApplyDamage" upwards from the box.

#include "engine/audio/AudioService.h"
#include "engine/scene/SceneObject.h"
#include "game/conventions/Conventions.h"
#include "game/flow/ScoreManager.h"
#include "game/range/ObjectDamage.h"
#include "game/range/Target.h"
#include "game/range/TargetManager.h"
#include "tests/game/GameFixture.h"

#include <string>
#include <vector>

namespace nf::testing {

class RangeFixture : public GameFixture {
protected:
    // Loads the range and runs its first frame, in which every target starts to rise.
    void Build(int targets, const std::string& managerFields = "", float firstDt = 1.0f / 60.0f) {
        std::string refs, objects;
        for (int i = 0; i < targets; ++i) {
            const std::string n = "T" + std::to_string(i);
            if (i) refs += ", ";
            refs += R"({"ref": ")" + n + R"(", "component": "Target"})";
            const std::string me = R"({"ref": ")" + n + R"(", "component": "Target"})";
            objects += R"(, {"name": ")" + n + R"(", "position": [)" + std::to_string(i * 2) + R"(, 0, 10],
              "components": [{"type": "Target", "pivot": {"ref": ")" +
                       n + R"(/Pivot"},
                "scoreManager": {"ref": "ScoreManager", "component": "ScoreManager"},
                "targetManager": {"ref": "Range", "component": "TargetManager"}}],
              "children": [{"name": "Pivot", "children": [
                {"name": "Body", "components": [{"type": "ObjectDamage", "mainDamageReceiver": )" +
                       me + R"(, "multiplier": 1}]},
                {"name": "Head", "components": [{"type": "ObjectDamage", "mainDamageReceiver": )" +
                       me + R"(, "multiplier": 2, "head": true}]},
                {"name": "Plain", "components": [{"type": "ObjectDamage", "mainDamageReceiver": )" +
                       me + R"(}]}]}]})";
        }
        const std::string scene = R"({"objects": [
          {"name": "ScoreManager", "components": [{"type": "AudioSource", "playOnAwake": false},
            {"type": "ScoreManager", "hitSound": "generated/sounds/hit_marker.wav",
             "aSource": {"ref": "ScoreManager", "component": "AudioSource"}}]},
          {"name": "Range", "components": [{"type": "AudioSource", "playOnAwake": false},
            {"type": "TargetManager", "allTargets": [)" +
                                  refs + R"(], "aSource": {"ref": "Range", "component": "AudioSource"},
             "countdownSound": "generated/sounds/range_countdown.wav",
             "mySkin": "templates/range/range.skin")" +
                                  managerFields + "}]}" + objects + "]}";
        ASSERT_TRUE(LoadScene(scene));
        ASSERT_EQ(log().ErrorCount(), 0) << scene;
        range = world().FindObjectOfType<TargetManager>();
        score = world().FindObjectOfType<ScoreManager>();
        ASSERT_NE(range, nullptr);
        ASSERT_NE(score, nullptr);
        for (int i = 0; i < targets; ++i)
            this->targets.push_back(world().FindByPath("T" + std::to_string(i))->GetComponent<Target>());
        Frames(1, firstDt);
    }

    Target& T(int i = 0) { return *targets[size_t(i)]; }
    SceneObject& PivotOf(int i = 0) { return *world().FindByPath("T" + std::to_string(i) + "/Pivot"); }

    // A shot as the weapons send it, on "Body", "Head" or "Plain" of target i.
    void Hit(const std::string& box, float damage, int i = 0) {
        SceneObject* o = world().FindByPath("T" + std::to_string(i) + "/Pivot/" + box);
        ASSERT_NE(o, nullptr) << box;
        o->SendMessageUpwards(msg::ApplyDamage, MessageArg(damage));
    }

    bool IsUp(int i = 0) { return Target::SameRotation(PivotOf(i).LocalRotation(), Target::Up()); }
    bool IsDown(int i = 0) { return Target::SameRotation(PivotOf(i).LocalRotation(), Target::Down()); }

    // Frames until the condition holds, at most `limit`; the frames it took, or -1.
    template <class F> int FramesUntil(F done, int limit = 2000, float dt = 1.0f / 60.0f) {
        for (int i = 0; i < limit; ++i) {
            if (done()) return i;
            Frames(1, dt);
        }
        return done() ? limit : -1;
    }

    int PlaysOf(const std::string& clip) {
        int n = 0;
        if (AudioService* a = audio())
            for (const auto& p : a->Plays())
                n += p.clip.find(clip) != std::string::npos;
        return n;
    }

    TargetManager* range = nullptr;
    ScoreManager* score = nullptr;
    std::vector<Target*> targets;
};

} // namespace nf::testing
