#pragma once
// Limits on what a file may ask of the engine. Anything beyond one is refused with an error that
// names the limit; each sits far above what shipped content uses.

#include <cstdint>

namespace nf {

// Largest file any reader opens (scenes, templates, clips, timelines, materials, meshes).
inline constexpr int64_t kMaxFileBytes = 64LL << 20;
// Objects one scene file or one instantiation may create, templates included.
inline constexpr int kMaxObjectsPerLoad = 200000;
// Templates inside templates, counted from the file that names the first one.
inline constexpr int kMaxTemplateDepth = 16;
// Particles one system may hold, and bursts may emit.
inline constexpr int kMaxParticlesPerSystem = 100000;
// Events one clip may fire in one frame; a looping clip far shorter than a frame would
// otherwise fire without end.
inline constexpr int kMaxClipEventsPerFrame = 64;
// Shortest clip length in seconds; a clip with keys or events must last at least this.
inline constexpr float kMinClipLength = 1e-3f;

} // namespace nf
