#pragma once

namespace nf {

// Registers Animation and Animator, the wrap-mode enum and the loaders of clips
// ("AnimationClip") and controllers ("AnimatorController"). Safe to call more than once.
void RegisterAnimTypes();

} // namespace nf
