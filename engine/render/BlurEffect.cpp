/*
 * Registers the blur component's two settings as scene fields; no drawing happens here.
 */
#include "engine/render/BlurEffect.h"

#include "engine/scene/TypeRegistry.h"

namespace nf {

void BlurEffect::RegisterType() {
    TypeRegistry::Get()
        .Add<BlurEffect>("BlurEffect")
        .Field("iterations", &BlurEffect::iterations)
        .Field("blurSpread", &BlurEffect::blurSpread);
}

} // namespace nf
