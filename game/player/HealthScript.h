#pragma once
// The player's hit points: damage, fall damage, healing (overflow goes to the score),
// regeneration, the damage overlay with a short red flash of the picture, the view shake, the
// health text and bar, and death with the game-over screen and game time frozen.

#include "engine/core/math.h"
#include "engine/scene/Component.h"
#include "engine/scene/Field.h"
#include "engine/scene/Ref.h"
#include "engine/scene/Routine.h"

namespace nf {

class SceneObject;
class UiText;
class UiImage;
class AudioSource;
struct AudioClip;
struct GuiSkin;
class Texture;
class ScoreManager;

class HealthScript : public Component {
public:
    static void RegisterType();

    Ref<UiText> healthText;           // hit points as text
    Ref<UiImage> _healthBar;          // fill = hitPoints / 100
    Ref<SceneObject> gameOver;        // hidden at start, shown on death
    float hitPoints = 0;              // may hold fractions (regeneration, healing)
    int maxHitPoints = 0;             // the most that healing restores
    bool regeneration = false;        // grow back over time; also starts us at maxHitPoints
    float regenerationSpeed = 0;      // hit points per second
    Ref<AudioSource> aSource;         // pain and fall-damage sounds
    Asset<AudioClip> painSound;       // every accepted hit
    Asset<AudioClip> fallDamageSound; // after fall damage
    Ref<SceneObject> deadReplacement; // kept for scenes that set it; not read
    Asset<GuiSkin> mySkin;            // kept for scenes that set it; not read
    Ref<SceneObject> radar;           // not read
    Asset<Texture> damageTexture;     // full-screen damage overlay
    float t = 0;                      // seconds left of the damage flash
    float alpha = 0;                  // overlay opacity; runs from 2 down after a hit
    bool isDead = false;              // not read
    Ref<SceneObject> camShake;        // view node moved by the shake

    void Start() override;
    void Update() override;
    void OnGUI() override;

    void PlayerDamage(int damage);
    void Medic(int medic);
    void PlayerFallDamage(float dam);
    // "Shake": about one second of shrinking random offsets on camShake. The number is not read.
    Routine Shake(float unused);

private:
    // Caches, kept out of the field table.
    Ref<ScoreManager> scoreManager; // found by name when healing overflows
    Vec3 originalPos{0};            // camShake's local rest position, taken at start

    void Die();
};

} // namespace nf
