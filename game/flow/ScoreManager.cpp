/*
 * Adds up points, raises a level when a threshold is reached, and draws both numbers plus a hit
 * marker. Points arrive through addScore, while DrawCrosshair sets the marker's opacity after a
 * short wait; Update then lets it fade and OnGUI draws what the fields hold. PlayerDead stops the
 * drawing, but points, levels and sounds still go on.
 */
#include "game/flow/ScoreManager.h"

#include "engine/audio/AudioSource.h"
#include "engine/render/Texture.h"
#include "engine/scene/TypeRegistry.h"
#include "engine/scene/World.h"
#include "engine/ui/Gui.h"
#include "game/conventions/Conventions.h"

#include <limits>
#include <string>

namespace nf {

void ScoreManager::RegisterType() {
    TypeRegistry::Get()
        .Add<ScoreManager>("ScoreManager")
        .Field("currentScore", &ScoreManager::currentScore)
        .Field("hitCrosshairTexture", &ScoreManager::hitCrosshairTexture)
        .Field("alphaHit", &ScoreManager::alphaHit)
        .Field("hitSound", &ScoreManager::hitSound)
        .Field("mySkin", &ScoreManager::mySkin)
        .Field("pointsToNextRank", &ScoreManager::pointsToNextRank)
        .Field("lvl", &ScoreManager::lvl)
        .Field("levelUpSound", &ScoreManager::levelUpSound)
        .Field("playerDead", &ScoreManager::playerDead)
        .Field("aSource", &ScoreManager::aSource)
        .Handler<&ScoreManager::addScore>(event::AddScore)
        .Handler<&ScoreManager::DrawCrosshair>(event::DrawCrosshair)
        .Handler<&ScoreManager::PlayerDead>(event::PlayerDead);
}

namespace {
constexpr float kSoundVolume = 0.2f;

// Scores saturate: a total past the int range is undefined and would drop the threshold.
int SaturatingAdd(int a, int b) {
    // Summed in 64 bits, where two ints cannot overflow, and only then compared with the limits.
    const int64_t sum = int64_t(a) + int64_t(b);
    if (sum > std::numeric_limits<int>::max()) return std::numeric_limits<int>::max();
    if (sum < std::numeric_limits<int>::min()) return std::numeric_limits<int>::min();
    return int(sum);
}
} // namespace

void ScoreManager::addScore(int val) {
    currentScore = SaturatingAdd(currentScore, val);
    // From the default threshold of 50, a first 60 points give level 1 and a new threshold of 50 +
    // 60 = 110; another 60 make 120, so level 2 and 230.
    if (currentScore < pointsToNextRank) return;
    ++lvl;
    if (AudioSource* a = aSource.get()) a->PlayOneShot(levelUpSound, kSoundVolume);
    pointsToNextRank = SaturatingAdd(pointsToNextRank, currentScore);
}

Routine ScoreManager::DrawCrosshair() {
    co_await Wait(0.05);
    // Set, not added: a second hit during the fade starts it again from full.
    alphaHit = 1;
    if (AudioSource* a = aSource.get()) a->PlayOneShot(hitSound, kSoundVolume);
}

void ScoreManager::PlayerDead() {
    playerDead = true;
}

void ScoreManager::Update() {
    // The last step may land just below 0; the test then stops the fall.
    if (alphaHit > 0) alphaHit -= world().time().deltaTime;
}

void ScoreManager::OnGUI() {
    if (playerDead) return;
    Gui& gui = Gui::Of(world());
    // The drawing state is shared by every OnGUI of the pass; put it back afterwards.
    const GuiSkin* oldSkin = &gui.skin();
    const Color oldColor = gui.color;
    const float oldDepth = gui.depth;
    gui.SetSkin(mySkin.get());
    gui.depth = 2;
    // A skin without custom styles draws the numbers as labels.
    const GuiStyle& numbers =
        !gui.skin().customStyles.empty() ? gui.skin().customStyles[0] : gui.skin().label;
    const int w = world().screen().width, h = world().screen().height;
    gui.Label({40, float(h - 80), 100, 60}, " SCORE :");
    gui.Label({100, float(h - 80), 160, 60}, std::to_string(currentScore), numbers);
    gui.Label({40, float(h - 110), 100, 60}, " LVL :");
    gui.Label({100, float(h - 110), 160, 60}, std::to_string(lvl), numbers);
    // Set after the labels, so the fade tints the marker alone; half its 32 pixel size is taken
    // off to centre it.
    gui.color = {1, 1, 1, alphaHit};
    gui.DrawTexture({float(w / 2 - 16), float(h / 2 - 16), 32, 32}, hitCrosshairTexture);
    gui.SetSkin(oldSkin);
    gui.color = oldColor;
    gui.depth = oldDepth;
}

} // namespace nf
