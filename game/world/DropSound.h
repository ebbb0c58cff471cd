#pragma once
// A drop sound picked at random whenever the object collides with anything.

#include "engine/scene/Component.h"
#include "engine/scene/Field.h"
#include "engine/scene/Ref.h"

#include <vector>

namespace nf {

class AudioSource;
struct AudioClip;

class DropSound : public Component {
public:
    static void RegisterType();

    std::vector<Asset<AudioClip>> sound; // picked from uniformly
    Ref<AudioSource> aSource;            // plays the pick

    void OnCollisionEnter(const Collision& collision) override;

private:
    void PlayDropSound();
};

} // namespace nf
