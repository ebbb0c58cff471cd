// Every mission of the shipped mission scene, found through the level manager's list: its soldiers
// see a player who steps into the open in front of them, and no top the player can climb keeps
// the zombies from reaching and hurting him.

#include "engine/audio/AudioSource.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/Collider.h"
#include "engine/physics/Rigidbody.h"
#include "game/conventions/Conventions.h"
#include "game/enemies/AIagent.h"
#include "game/enemies/ZombiesAi.h"
#include "game/flow/LevelManager.h"
#include "game/player/HealthScript.h"
#include "tests/game/flow/FlowFixture.h"

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

namespace nf::testing {
namespace {

// What the shipped player can get onto from a standing jump: jump speed 8 against gravity 24
// lifts the feet 1.33, and the mover steps up another 0.3 at the top.
constexpr float kClimb = 1.65f;
constexpr float kJumpAcross = 4.5f; // running jump, horizontal gap between two tops
constexpr float kStep = 0.3f;       // lower tops the player walks onto like the ground
constexpr float kFeet = 1.05f;      // the player's centre above its feet

class MissionContent : public FlowFixture {
protected:
    int MissionCount() {
        settings().SetInt(key::SelectedLevel, 0);
        EXPECT_TRUE(app().scenes().LoadSceneNow(scene::Missions));
        const LevelManager* levels = world().FindObjectOfType<LevelManager>();
        EXPECT_NE(levels, nullptr);
        return levels ? int(levels->missions.size()) : 0;
    }
    SceneObject* StartMission(int m) {
        settings().SetInt(key::SelectedLevel, m);
        if (!app().scenes().LoadSceneNow(scene::Missions)) return nullptr;
        Frames(2);
        const LevelManager* levels = world().FindObjectOfType<LevelManager>();
        return levels && m < int(levels->missions.size()) ? levels->missions[size_t(m)].get() : nullptr;
    }
    // Puts the player's feet at `feet` and keeps him there, still.
    void PlacePlayer(Vec3 feet) {
        SceneObject* p = world().FindWithTag(tag::Player);
        ASSERT_NE(p, nullptr);
        p->SetPosition(feet + Vec3{0, kFeet, 0});
    }
};

TEST_F(MissionContent, EverySoldierChasesAPlayerSixUnitsInFrontWithinTwoSeconds) {
    const int missions = MissionCount();
    ASSERT_GT(missions, 0);
    int soldiers = 0;
    for (int m = 0; m < missions; ++m) {
        ASSERT_NE(StartMission(m), nullptr) << m;
        const int inMission = int(world().FindObjectsOfType<AIagent>().size());
        for (int k = 0; k < inMission; ++k) {
            SCOPED_TRACE("mission " + std::to_string(m) + ", soldier " + std::to_string(k));
            ASSERT_NE(StartMission(m), nullptr);
            AIagent* ai = world().FindObjectsOfType<AIagent>()[size_t(k)];
            const int chasesBefore = log().Count("Chase");
            const Vec3 at = ai->object().Position() + ai->object().Forward() * 6.0f;
            PlacePlayer(at);
            bool chased = false;
            for (int f = 0; f < 120 && !chased; ++f) {
                Frames(1);
                chased = ai->CurrentState != AIagent::STATES::PATROL && log().Count("Chase") > chasesBefore;
            }
            EXPECT_TRUE(chased) << "player at " << at.x << ", " << at.z;
            ++soldiers;
        }
    }
    EXPECT_GT(soldiers, 0) << "the missions hold soldiers";
}

struct Top {
    std::string path;
    Bounds box;
};

// Static boxes of the mission with room on top for the player; a top with another box sitting
// on all of it (a stack) is no place to stand.
std::vector<Top> StandableTops(SceneObject& mission) {
    std::vector<Top> all;
    for (BoxCollider* b : mission.GetComponentsInChildren<BoxCollider>()) {
        if (!b->IsLive() || b->isTrigger) continue;
        if (const Rigidbody* rb = b->attachedRigidbody(); rb && !rb->isKinematic) continue;
        all.push_back({b->object().Path(), b->bounds()});
    }
    auto covered = [&](const Bounds& a) {
        return std::any_of(all.begin(), all.end(), [&](const Top& o) {
            const Bounds& c = o.box;
            return std::abs(c.min().y - a.max().y) < 0.05f && c.min().x <= a.min().x + 0.01f &&
                   c.max().x >= a.max().x - 0.01f && c.min().z <= a.min().z + 0.01f &&
                   c.max().z >= a.max().z - 0.01f;
        });
    };
    std::vector<Top> out;
    for (const Top& t : all)
        if (t.box.size().x >= 0.8f && t.box.size().z >= 0.8f && !covered(t.box)) out.push_back(t);
    return out;
}

float Gap(const Bounds& a, const Bounds& b) {
    const float dx = std::max({0.0f, a.min().x - b.max().x, b.min().x - a.max().x});
    const float dz = std::max({0.0f, a.min().z - b.max().z, b.min().z - a.max().z});
    return std::sqrt(dx * dx + dz * dz);
}

// The tops the player can reach from the ground, by jumps of at most kClimb up and kJumpAcross
// over, one top after another; the ground itself is the lowest wide top.
std::vector<Top> ClimbableTops(const std::vector<Top>& tops) {
    if (tops.empty()) return {};
    const auto ground = std::max_element(tops.begin(), tops.end(), [](const Top& a, const Top& b) {
        return a.box.size().x * a.box.size().z < b.box.size().x * b.box.size().z;
    });
    std::vector<bool> reached(tops.size(), false);
    reached[size_t(ground - tops.begin())] = true;
    for (bool grew = true; grew;) {
        grew = false;
        for (size_t i = 0; i < tops.size(); ++i) {
            if (reached[i]) continue;
            for (size_t j = 0; j < tops.size() && !reached[i]; ++j) {
                if (!reached[j]) continue;
                const float up = tops[i].box.max().y - tops[j].box.max().y;
                if (up <= kClimb && Gap(tops[i].box, tops[j].box) <= kJumpAcross) reached[i] = grew = true;
            }
        }
    }
    std::vector<Top> out;
    const float groundTop = ground->box.max().y;
    for (size_t i = 0; i < tops.size(); ++i)
        if (reached[i] && tops[i].box.max().y > groundTop + kStep) out.push_back(tops[i]);
    return out;
}

TEST_F(MissionContent, NoClimbableTopIsSafeFromTheZombies) {
    const int missions = MissionCount();
    ASSERT_GT(missions, 0);
    for (int m = 0; m < missions; ++m) {
        SceneObject* root = StartMission(m);
        ASSERT_NE(root, nullptr) << m;
        if (world().FindObjectsOfType<ZombiesAi>().empty()) continue;
        const std::vector<Top> perches = ClimbableTops(StandableTops(*root));
        for (size_t k = 0; k < perches.size(); ++k) {
            SCOPED_TRACE("mission " + std::to_string(m) + ": " + perches[k].path);
            ASSERT_NE(StartMission(m), nullptr);
            const Bounds& box = perches[k].box;
            PlacePlayer({box.center.x, box.max().y + 0.05f, box.center.z});
            HealthScript* health = world().FindWithTag(tag::Player)->GetComponent<HealthScript>();
            ASSERT_NE(health, nullptr);
            const float before = health->hitPoints;
            bool hurt = false;
            for (int f = 0; f < 30 * 60 && !hurt; ++f) {
                Frames(1);
                hurt = health->hitPoints < before;
            }
            EXPECT_TRUE(hurt) << "the top at " << box.max().y << " is out of the zombies' reach";
        }
    }
}

TEST_F(MissionContent, EveryMissionPlaysItsOwnAmbienceLoop) {
    const int missions = MissionCount();
    ASSERT_GT(missions, 0);
    for (int m = 0; m < missions; ++m) {
        SceneObject* root = StartMission(m);
        ASSERT_NE(root, nullptr) << m;
        const AudioSource* bed = root->GetComponent<AudioSource>();
        ASSERT_NE(bed, nullptr) << root->name << ": add a looping AudioSource with an ambience_ clip";
        EXPECT_TRUE(bed->loop) << root->name;
        EXPECT_TRUE(bed->IsPlaying()) << root->name;
        EXPECT_NE(bed->clip.path.find("ambience_"), std::string::npos) << root->name;
    }
}

} // namespace
} // namespace nf::testing
