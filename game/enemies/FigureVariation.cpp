/*
 * Draws one figure's look on waking and applies it in a fixed order: slot colours, body scale,
 * then tilts. The draws share one generator seeded by LookSeed, so an added slot or tilt shifts
 * the draws after it and changes existing figures.
 */
#include "game/enemies/FigureVariation.h"

#include "engine/core/Random.h"
#include "engine/render/MeshRenderer.h"
#include "engine/scene/SceneObject.h"
#include "engine/scene/TypeRegistry.h"
#include "engine/scene/World.h"

namespace nf {

void FigureVariation::RegisterType() {
    RecordBuilder<LookSlot>("LookSlot").Field("parts", &LookSlot::parts).Field("colors", &LookSlot::colors);
    RecordBuilder<LookTilt>("LookTilt")
        .Field("part", &LookTilt::part)
        .Field("maxAngles", &LookTilt::maxAngles);
    TypeRegistry::Get()
        .Add<FigureVariation>("FigureVariation")
        .Field("slots", &FigureVariation::slots)
        .Field("shade", &FigureVariation::shade)
        .Field("body", &FigureVariation::body)
        .Field("height", &FigureVariation::height)
        .Field("build", &FigureVariation::build)
        .Field("keepSize", &FigureVariation::keepSize)
        .Field("tilts", &FigureVariation::tilts)
        .State("look", &FigureVariation::look);
}

uint64_t FigureVariation::LookSeed(uint64_t worldSeed, uint64_t objectId) {
    // splitmix64 of both, so neighbouring ids land far apart in the stream.
    uint64_t z = worldSeed * 0x9E3779B97F4A7C15ull + objectId + 0x632BE59BD9B4E019ull;
    z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
    z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
    return z ^ (z >> 31);
}

void FigureVariation::Awake() {
    // Scale and tilt are applied on top of what the parts already have, so a second pass would
    // compound them.
    if (look >= 0) return; // drawn already: a copy of a varied figure keeps its look
    Random rng(LookSeed(world().seed(), object().id()));
    // The mask clears the top bit, so the number is 0 or more and can't be taken for the undrawn
    // -1.
    look = int(rng.NextU32() & 0x7fffffff);

    for (const LookSlot& slot : slots) {
        if (slot.colors.empty()) continue;
        Color c = slot.colors[size_t(rng.Range(0, int(slot.colors.size())))];
        // Three steps only, so figures still share a few materials and draw together.
        const float step = float(rng.Range(-1, 2)) * shade;
        // With shade 0.08 the factor is 0.92, 1 or 1.08; a channel of 0.95 would reach 1.026 and
        // is held at 1. Alpha stays as given.
        c = Color(glm::clamp(Vec3(c) * (1 + step), Vec3(0), Vec3(1)), c.a);
        for (const std::string& path : slot.parts)
            if (SceneObject* part = object().FindChild(path))
                if (auto* r = part->GetComponent<MeshRenderer>()) r->color = c;
    }

    if (SceneObject* b = object().FindChild(body)) {
        const float h = rng.Range(height.x, height.y), w = rng.Range(build.x, build.y);
        const Vec3 base = b->LocalScale();
        b->SetLocalScale(base * Vec3(w, h, w));
        // Dividing by the body's factors cancels them: at w = 1.25 a limb of scale 1 becomes 0.8,
        // and 0.8 * 1.25 is 1 again. Both ranges must therefore stay clear of 0.
        for (const std::string& path : keepSize)
            if (SceneObject* limb = b->FindChild(path))
                limb->SetLocalScale(limb->LocalScale() / Vec3(w, h, w));
    }

    for (const LookTilt& t : tilts)
        if (SceneObject* part = object().FindChild(t.part)) {
            // Braces fix the order of the draws as x, y, z; as arguments in parentheses the
            // compiler could choose another order.
            const Vec3 e{rng.Range(-t.maxAngles.x, t.maxAngles.x), rng.Range(-t.maxAngles.y, t.maxAngles.y),
                         rng.Range(-t.maxAngles.z, t.maxAngles.z)};
            part->SetLocalRotation(part->LocalRotation() * Euler(e));
        }
}

} // namespace nf
