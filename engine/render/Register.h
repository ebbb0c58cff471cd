#pragma once

namespace nf {

// Registers Camera, Light, MeshRenderer, ParticleSystem, BlurEffect and
// SceneRenderSettings with their fields, and the Texture (PNG), Material (JSON) and
// Mesh (OBJ) asset loaders. Safe to call more than once.
void RegisterRenderTypes();

} // namespace nf
