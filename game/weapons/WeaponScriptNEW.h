#pragma once
// One first-person weapon: fire modes (semi, auto, burst, shotgun, launcher), the spread value
// that grows while firing and moving, the rate gate, magazines or loose bullets, reloading,
// switching between its two fire modes, drawing and putting away, hit-scan shots with impact
// marks and damage, aiming with zoom, the muzzle flash and the weapon's HUD. The inventory
// keeps one weapon active and sends it "DrawWeapon" and "Deselect".

#include "engine/core/math.h"
#include "engine/physics/PhysicsTypes.h"
#include "engine/scene/Component.h"
#include "engine/scene/Field.h"
#include "engine/scene/Ref.h"
#include "engine/scene/Routine.h"

#include <string>

namespace nf {

class SceneObject;
class UiText;
class Texture;
class Template;
class MeshRenderer;
class Light;
class Camera;
class Animation;
class AudioSource;
struct AudioClip;
struct GuiSkin;
class FPSController;
class WeaponManager;

class WeaponScriptNEW : public Component {
public:
    static void RegisterType();

    // Stored as 32-bit values; scene files name them ("semi", "auto", ...).
    enum class fireMode : int32_t { none = 0, semi = 1, auto_ = 2, burst = 3, shotgun = 4, launcher = 5 };
    enum class Ammo : int32_t { Magazines = 0, Bullets = 1 };
    enum class Aim : int32_t { Simple = 0, Sniper = 1 };

    Ref<UiText> AmmoDetails;                  // "bullets / spare"
    Ref<UiText> fireModeTxt;                  // name of the mode in force
    fireMode currentMode = fireMode::semi;    // state: the mode in force
    fireMode firstMode = fireMode::semi;      // in force when the weapon starts
    fireMode secondMode = fireMode::launcher; // none = one mode only
    Ammo ammoMode = Ammo::Magazines;          // how `magazines` counts the spare supply
    Aim aimMode = Aim::Simple;                // aiming style; the scope view reads it

    // Weapon configuration.
    LayerMask layerMask = LayerMask::None(); // what bullets and pellets can hit
    int damage = 50;                         // per bullet or pellet
    int bulletsPerMag = 50;                  // magazine capacity
    int magazines = 5;                       // spare magazines; loose bullets after start in Bullets mode
    float fireRateFirstMode = 0.1f;          // s between shots in the first mode
    float fireRateSecondMode = 0.1f;         // s between shots in the second mode
    float range = 250;                       // units a shot reaches
    float force = 200;                       // push on a hit rigid body

    // Accuracy: the spread value stays within [base, max] of the aiming state.
    float baseInaccuracyAIM = 0.005f;
    float baseInaccuracyHIP = 1.5f;
    float inaccuracyIncreaseOverTime = 0.2f; // per firing frame
    float inaccuracyDecreaseOverTime = 0.5f; // per calm frame; added per frame of fast movement
    float maxInaccuracyHIP = 5;
    float maxInaccuracyAIM = 1;

    // Aiming.
    Vec3 aimPosition{0};         // local position while aiming
    bool aiming = false;         // state; the player's death sets it
    float zoomSpeed = 0.5f;      // divisor of the zoom-in rate
    int FOV = 40;                // degrees, main camera while aiming
    int weaponFOV = 45;          // degrees, weapon camera, set on draw
    Asset<Texture> scopeTexture; // full-screen scope picture of the scope view
    float aimSpeed = 0.25f;      // s from the aim press until the scope view shows

    // Burst.
    int shotsPerBurst = 3;
    float burstTime = 0.07f; // s between the shots of a burst

    // Shotgun.
    int pelletsPerShot = 10;

    // Launcher.
    Asset<Template> projectilePrefab; // template with a Projectile
    float projectileSpeed = 30;       // units/s handed to the projectile
    float projectileGravity = 0;      // fall factor handed to the projectile
    int projectiles = 20;             // carried; each launch takes one
    Ref<SceneObject> launchPosition;  // where projectiles leave, along its forward axis
    bool reloadProjectile = false;    // reload after every launch
    Asset<AudioClip> soundReloadLauncher;
    Ref<MeshRenderer> rocket; // the loaded projectile shown in the launcher

    // Kickback.
    Ref<SceneObject> kickGO;   // node the recoil turns
    float kickUp = 0.5f;       // degrees up per shot
    float kickSideways = 0.5f; // largest sideways degrees per shot

    // Crosshair.
    Asset<Texture> crosshairFirstModeHorizontal; // left and right arms; sizes all four
    Asset<Texture> crosshairFirstModeVertical;   // upper and lower arms
    Asset<Texture> crosshairSecondMode;          // launcher crosshair

    // Impact templates by surface.
    Asset<Template> Concrete;
    Asset<Template> Wood;
    Asset<Template> Metal;
    Asset<Template> Dirt; // also for grass
    Asset<Template> Blood;
    Asset<Template> Water;
    Asset<Template> Untagged; // any other tag

    // Audio.
    Ref<AudioSource> aSource; // plays every weapon sound
    Asset<AudioClip> soundDraw;
    Asset<AudioClip> soundFire;
    Asset<AudioClip> soundReload;
    Asset<AudioClip> soundEmpty;
    Asset<AudioClip> switchModeSound;

    // Animation.
    Ref<Animation> weaponAnim;
    std::string fireAnim = "Fire";
    float fireAnimSpeed = 1; // 0..5; bullets and launches
    std::string drawAnim = "Draw";
    float drawAnimSpeed = 1; // 0..5
    float drawTime = 1.5f;   // s, 0..5
    std::string reloadAnim = "Reload";
    float reloadAnimSpeed = 1;               // 0..5
    float reloadTime = 1.5f;                 // s, 0..5
    std::string fireEmptyAnim = "FireEmpty"; // empty: no dry-fire clip
    std::string switchAnim = "SwitchAnim";

    // Other.
    Ref<FPSController> fpscontroller; // the player's speed widens the spread
    Ref<WeaponManager> wepManager;    // locked during a launcher reload
    Asset<GuiSkin> mySkin;
    Ref<MeshRenderer> muzzleFlash;
    Ref<Light> muzzleLight;
    Ref<Camera> mainCamera;    // zooms while aiming
    Ref<Camera> wepCamera;     // draws the weapon
    bool withSilencer = false; // no muzzle flash
    bool reloading = false;    // state
    bool selected = false;     // state: drawn, accepts fire and reload

    // Working state (not scene settings; public for the HUD, the inventory and tests).
    float fireRate = 0.1f;           // s, interval of the mode in force
    float maximumInaccuracy = 0;     // upper spread bound in force
    float triggerTime = 0.05f;       // the spread value
    float baseInaccuracy = 0;        // lower spread bound in force
    Vec3 hipPosition{0};             // local position from the hip
    bool canSwicthMode = true;       // the fire mode may be switched now
    bool draw = false;               // the draw is under way
    bool playing = false;            // a dry click is under way
    bool isFiring = false;           // counts as firing this frame
    bool bursting = false;           // a burst is under way
    int64_t m_LastFrameShot = -10;   // frame of the last shot
    double nextFireTime = 0;         // game time of the earliest next shot
    int bulletsLeft = 0;             // in the magazine
    RaycastHit hit;                  // last shot ray
    float camFOV = 60;               // degrees, the main camera's normal view
    float adjustMaxCroshairSize = 6; // crosshair gap pixels per unit of spread
    bool inScope = false;            // the scope picture replaces the crosshair
    double scopeTime = 0;            // game time at which the scope view shows

    void Awake() override;
    void Update() override;
    void LateUpdate() override;
    void OnGUI() override;

    // Messages from the inventory.
    Routine DrawWeapon();
    void Deselect();

    // Fire modes and shots.
    void FireSemi();
    Routine FireBurst();
    void FireShotgun();
    void FireOneBullet();
    void FireOnePellet();

    // Launcher mode: one projectile per press through the rate gate, an optional reload after
    // each launch, and the loaded projectile model hidden and shown again.
    void FireLauncher();
    void FireProjectile();
    Routine ReloadLauncher();
    Routine DisableProjectileRenderer();
    void EnableProjectileRenderer(); // reached only by name, from a clip event

    Routine Reload();
    Routine OutOfAmmo();
    Routine FirstFireMode();
    Routine SecondFireMode();

    static const char* ModeName(fireMode m);

private:
    bool RearmAndDue();
    bool CastShot(Vec3& direction);
    void ResolveHit(Vec3 direction, bool bullet);
    void ShotFeedback();
    void Kick();
    void PlayClip(const std::string& name, float speed, bool setSpeed, bool rewind, bool stopOthers);
    void SpreadUpdate();
    void AimStateAndZoom();
    void WriteTexts();
    bool setUp_ = false;
    uint32_t bloodSplats_ = 0; // laid so far: tells apart the pellets of one shot
};

} // namespace nf
