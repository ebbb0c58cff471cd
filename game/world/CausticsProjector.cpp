/*
 * Plays a looping texture animation by working out the frame from the game clock alone, so no
 * frame counter is kept. Start looks up the renderer and Update writes to its shared material, so
 * the change also shows on other objects drawn with it. With no textures listed, the light matrix
 * is still set.
 */
#include "game/world/CausticsProjector.h"

#include "engine/core/Time.h"
#include "engine/render/Material.h"
#include "engine/render/MeshRenderer.h"
#include "engine/scene/SceneObject.h"
#include "engine/scene/TypeRegistry.h"

#include <cmath>
#include <cstdint>

namespace nf {

void CausticsProjector::RegisterType() {
    TypeRegistry::Get()
        .Add<CausticsProjector>("CausticsProjector")
        .Field("FramesPerSecond", &CausticsProjector::FramesPerSecond)
        .Field("renderer", &CausticsProjector::renderer)
        .Field("causticsTextures", &CausticsProjector::causticsTextures);
}

size_t CausticsProjector::FrameAt(double clock, int framesPerSecond, size_t count) {
    if (count == 0) return 0;
    // Whole part, toward zero; a negative rate still lands on a frame of the list.
    const auto n = int64_t(clock * double(framesPerSecond));
    const auto c = int64_t(count);
    // The second modulo brings a negative remainder back into range: at 0.5 s and -30 frames per
    // second n is -15, and with 8 frames -7 becomes 1.
    return size_t(((n % c) + c) % c);
}

Mat4 CausticsProjector::LightOrientation() {
    return TRS(Vec3(0), LookRotation(Vec3(10, 10, 5), Vec3(5, 10, 10)), Vec3(1));
}

void CausticsProjector::Start() {
    // Replaces any renderer a scene has set in the field.
    renderer = MakeRef(GetComponent<MeshRenderer>());
}

void CausticsProjector::Update() {
    MeshRenderer* r = renderer.get();
    if (!r) return;
    const std::shared_ptr<Material> m = r->SharedMaterial();
    if (!m) return;
    if (!causticsTextures.empty()) {
        const size_t n = FrameAt(time().time, FramesPerSecond, causticsTextures.size());
        m->SetTexture("_EmissionMap", causticsTextures[n].ptr);
    }
    m->SetMatrix("_CausticsLightOrientation", LightOrientation());
}

} // namespace nf
