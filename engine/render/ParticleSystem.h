#pragma once
// Simple particle effects: camera-facing quads simulated on the CPU in world space.
// Templates set the fields (muzzle flash, blood, dust, splash, fireball, smoke trail).

#include "engine/core/Random.h"
#include "engine/core/math.h"
#include "engine/render/Material.h"
#include "engine/scene/Component.h"
#include "engine/scene/Field.h"

#include <memory>
#include <vector>

namespace nf {

struct Particle {
    Vec3 position;
    Vec3 velocity;
    float age = 0;
    float lifetime = 1;
    float size = 1;
};

class ParticleSystem : public Component {
public:
    static void RegisterType();

    float duration = 1; // seconds of emission per cycle
    bool looping = true;
    bool playOnAwake = true;
    float startLifetime = 1;  // seconds; each particle
    float lifetimeJitter = 0; // +/- fraction of startLifetime
    float startSpeed = 2;     // units/s along the emission cone
    float speedJitter = 0;    // +/- fraction of startSpeed
    float startSize = 0.3f;   // units
    float endSize = 0.3f;     // size at the end of life
    Color startColor{1, 1, 1, 1};
    Color endColor{1, 1, 1, 0};
    float emissionRate = 10; // particles per second while emitting
    int burstCount = 0;      // particles at the start of each cycle
    float coneAngle = 25;    // degrees off the object's forward axis; 180 emits all round
    float shapeRadius = 0;   // units; particles start within this sphere
    Vec3 gravity{0, 0, 0};   // units/s^2, world space
    float drag = 0;          // fraction of velocity lost per second
    int maxParticles = 200;
    BlendMode blend = BlendMode::Additive;
    Asset<Texture> texture; // alpha shapes each particle; a soft dot when empty

    void Play();
    void Stop(bool clear = false); // stops emitting; live particles finish unless cleared
    void Emit(int count);
    void Clear() { particles_.clear(); }
    bool IsPlaying() const { return playing_; }
    bool IsAlive() const { return playing_ || !particles_.empty(); }
    const std::vector<Particle>& Particles() const { return particles_; }
    Color ColorAt(const Particle& p) const;
    float SizeAt(const Particle& p) const;
    std::shared_ptr<Material> GetMaterial();

    void Simulate(float dt); // Update calls this with the frame's game time

    void Awake() override;
    void OnEnable() override;
    void OnDisable() override;
    void Update() override;

private:
    std::vector<Particle> particles_;
    std::shared_ptr<Material> material_;
    bool playing_ = false;
    float cycleTime_ = 0;
    float emitDebt_ = 0;
    Random rng_; // its own stream: effects never shift the game's random numbers
};

} // namespace nf
