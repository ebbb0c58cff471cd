#pragma once
// The scene's score and rank, drawn in the lower left corner, and the hit marker flash.

#include "engine/scene/Component.h"
#include "engine/scene/Field.h"
#include "engine/scene/Ref.h"

namespace nf {

struct AudioClip;
class AudioSource;
class Texture;
struct GuiSkin;

class ScoreManager : public Component {
public:
    static void RegisterType();

    int currentScore = 0;               // points of this scene; not stored
    Asset<Texture> hitCrosshairTexture; // marker at the screen centre
    float alphaHit = 0;                 // marker opacity; 1 on a hit, falls 1 per game second
    Asset<AudioClip> hitSound;          // with each marker
    Asset<GuiSkin> mySkin;              // its first custom style draws the numbers
    int pointsToNextRank = 50;          // score that raises the rank; grows by the total reached
    int lvl = 0;                        // rank level; rises at most 1 per addScore
    Asset<AudioClip> levelUpSound;      // on a rank rise
    bool playerDead = false;            // hides the display for the rest of the scene
    Ref<AudioSource> aSource;           // plays both sounds

    void Update() override;
    void OnGUI() override;

    void addScore(int val);
    Routine DrawCrosshair();
    void PlayerDead();
};

} // namespace nf
