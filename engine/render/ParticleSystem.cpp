/*
 * Emits particles into one vector, ages and moves them on each Update, and gives the renderer
 * their colour, size and material. Play starts a cycle, Simulate turns elapsed time into whole
 * particles through emitDebt_, and Emit adds them up to the cap. Stop ends emission, while
 * Simulate goes on moving what is still alive. Colour and size are worked out from age when asked
 * for, so edits to those fields reach live particles too.
 */
#include "engine/render/ParticleSystem.h"

#include "engine/core/Limits.h"
#include "engine/render/RenderService.h"
#include "engine/scene/SceneObject.h"
#include "engine/scene/TypeRegistry.h"
#include "engine/scene/World.h"

#include <algorithm>
#include <cmath>

namespace nf {

void ParticleSystem::RegisterType() {
    TypeRegistry::Get()
        .Add<ParticleSystem>("ParticleSystem")
        .Field("duration", &ParticleSystem::duration)
        .Field("looping", &ParticleSystem::looping)
        .Field("playOnAwake", &ParticleSystem::playOnAwake)
        .Field("startLifetime", &ParticleSystem::startLifetime)
        .Field("lifetimeJitter", &ParticleSystem::lifetimeJitter)
        .Field("startSpeed", &ParticleSystem::startSpeed)
        .Field("speedJitter", &ParticleSystem::speedJitter)
        .Field("startSize", &ParticleSystem::startSize)
        .Field("endSize", &ParticleSystem::endSize)
        .Field("startColor", &ParticleSystem::startColor)
        .Field("endColor", &ParticleSystem::endColor)
        .Field("emissionRate", &ParticleSystem::emissionRate)
        .Field("burstCount", &ParticleSystem::burstCount)
        .Limit(0, kMaxParticlesPerSystem, "kMaxParticlesPerSystem")
        .Field("coneAngle", &ParticleSystem::coneAngle)
        .Field("shapeRadius", &ParticleSystem::shapeRadius)
        .Field("gravity", &ParticleSystem::gravity)
        .Field("drag", &ParticleSystem::drag)
        .Field("maxParticles", &ParticleSystem::maxParticles)
        .Limit(0, kMaxParticlesPerSystem, "kMaxParticlesPerSystem")
        .Field("blend", &ParticleSystem::blend)
        .Field("texture", &ParticleSystem::texture);
}

void ParticleSystem::Awake() {
    // Seeded from the object's id, so the same id repeats the same sequence. This comes before
    // Play, whose burst already draws random numbers.
    rng_.Seed(object().id() * 7919u + 17u);
    if (playOnAwake) Play();
}

void ParticleSystem::OnEnable() {
    world().GetOrAddService<RenderService>().Add(this);
}
void ParticleSystem::OnDisable() {
    if (auto* s = world().service<RenderService>()) s->Remove(this);
}
void ParticleSystem::Update() {
    Simulate(time().deltaTime);
}

// Restarts the cycle without clearing, so particles from an earlier Play live on.
void ParticleSystem::Play() {
    playing_ = true;
    cycleTime_ = 0;
    emitDebt_ = 0;
    if (burstCount > 0) Emit(burstCount);
}

void ParticleSystem::Stop(bool clear) {
    playing_ = false;
    if (clear) particles_.clear();
}

void ParticleSystem::Emit(int count) {
    const SceneObject& o = object();
    const Vec3 origin = o.Position();
    const Quat rot = o.Rotation();
    const float cone = Clamp(coneAngle, 0.0f, 180.0f) * kDeg2Rad;
    const int cap = Clamp(maxParticles, 0, kMaxParticlesPerSystem); // code may set any number
    // A request beyond the cap is cut short: with 195 alive and a cap of 200, Emit(10) adds 5.
    for (int i = 0; i < count && int(particles_.size()) < cap; ++i) {
        // A direction within the cone about forward, even over the cap's area.
        const float cosT = Lerp(1.0f, std::cos(cone), rng_.Value());
        // With coneAngle 60, cosT is spread evenly over 0.5 to 1; at 180 it covers -1 to 1, the
        // whole sphere. The max keeps rounding from putting a negative number under the root.
        const float sinT = std::sqrt(std::max(0.0f, 1 - cosT * cosT));
        const float phi = rng_.Range(0.0f, 2 * kPi);
        const Vec3 local{sinT * std::cos(phi), sinT * std::sin(phi), cosT};
        Particle p;
        p.position = origin + (shapeRadius > 0 ? rng_.InsideUnitSphere() * shapeRadius : Vec3(0));
        const float speed = startSpeed * (1 + speedJitter * rng_.Range(-1.0f, 1.0f));
        p.velocity = Rotate(rot, local) * speed;
        // The floor keeps ColorAt and SizeAt from dividing by zero.
        p.lifetime = std::max(1e-3f, startLifetime * (1 + lifetimeJitter * rng_.Range(-1.0f, 1.0f)));
        p.size = startSize;
        particles_.push_back(p);
    }
}

void ParticleSystem::Simulate(float dt) {
    if (dt < 0) dt = 0;
    for (Particle& p : particles_) {
        p.age += dt;
        p.velocity += gravity * dt;
        // Held at zero, so a long step with strong drag halts a particle rather than reversing it.
        p.velocity *= std::max(0.0f, 1 - drag * dt);
        p.position += p.velocity * dt;
    }
    // Expired particles go before new ones are emitted, which frees room under the cap.
    std::erase_if(particles_, [](const Particle& p) { return p.age >= p.lifetime; });
    if (!playing_) return;
    cycleTime_ += dt;
    if (cycleTime_ >= duration) {
        if (looping && duration > 0) {
            // The remainder carries over: 1.05 s into a 1 s cycle restarts at 0.05. A step that
            // spans several cycles still gives one burst.
            cycleTime_ = std::fmod(cycleTime_, duration);
            if (burstCount > 0) Emit(burstCount);
        } else {
            playing_ = false;
        }
    }
    emitDebt_ += std::max(0.0f, emissionRate) * dt;
    // The fraction waits for later steps: at 10 per second and dt 0.016 the debt grows by 0.16, so
    // the seventh step emits one.
    const int n = int(emitDebt_);
    emitDebt_ -= float(n);
    if (n > 0) Emit(n);
}

Color ParticleSystem::ColorAt(const Particle& p) const {
    const float t = Clamp01(p.age / p.lifetime);
    return startColor + (endColor - startColor) * t;
}

float ParticleSystem::SizeAt(const Particle& p) const {
    return LerpUnclamped(startSize, endSize, Clamp01(p.age / p.lifetime));
}

std::shared_ptr<Material> ParticleSystem::GetMaterial() {
    if (!material_) {
        material_ = std::make_shared<Material>();
        material_->name = "particles";
        material_->shader = ShaderKind::Particle;
    }
    // Set again on each call so that edits to blend and texture show. Opaque becomes Transparent,
    // because the fade in ColorAt's alpha needs blending.
    material_->blend = blend == BlendMode::Opaque ? BlendMode::Transparent : blend;
    material_->mainTexture = texture.ptr;
    return material_;
}

} // namespace nf
