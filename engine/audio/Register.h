#pragma once

namespace nf {

// Adds AudioSource and AudioListener to the type registry and the "AudioClip" (WAV) loader.
// Safe to call more than once.
void RegisterAudioTypes();

} // namespace nf
