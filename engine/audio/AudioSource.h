#pragma once
// Sound sources and the listener. A source plays its clip (Play), extra one-shots over it
// (PlayOneShot) and stops them all with Stop or when it is switched off. Sounds run on real
// (unscaled) time, so the menus at time scale 0 still sound; AudioService::SetPaused holds them.

#include "engine/audio/AudioClip.h"
#include "engine/core/math.h"
#include "engine/scene/Component.h"
#include "engine/scene/Field.h"

#include <cstdint>

namespace nf {

class World;

class AudioSource : public Component {
public:
    static void RegisterType();

    Asset<AudioClip> clip;
    float volume = 1; // 0..1
    float pitch = 1;  // playback speed; also shortens the clip's time
    bool loop = false;
    float spatialBlend = 0;  // 0 plays flat (2D), 1 at the object's position (3D); 0.5 and up counts as 3D
    bool playOnAwake = true; // plays whenever the source becomes live
    float minDistance = 1;   // units; full volume inside
    float maxDistance = 500; // units; no further fading beyond
    bool mute = false;
    bool music = false; // the music volume scales it instead of the effects volume

    void OnEnable() override;
    void OnDisable() override;

    void Play();
    void Stop(); // the clip and every one-shot
    void Pause();
    void UnPause();
    bool IsPlaying() const; // the clip or a one-shot is sounding (not paused)
    void PlayOneShot(const Asset<AudioClip>& c, float volumeScale = 1) { PlayOneShot(c.ptr, volumeScale); }
    void PlayOneShot(std::shared_ptr<AudioClip> c, float volumeScale = 1);
    double time() const; // seconds into the clip
    void SetTime(double seconds);

    // A temporary object at `position` that plays `clip` once and is destroyed when it ends.
    static AudioSource* PlayClipAtPoint(World& world, std::shared_ptr<AudioClip> clip, Vec3 position,
                                        float volume = 1);
    static AudioSource* PlayClipAtPoint(World& world, const Asset<AudioClip>& c, Vec3 position,
                                        float volume = 1) {
        return PlayClipAtPoint(world, c.ptr, position, volume);
    }

    bool destroyWhenDone = false; // set by PlayClipAtPoint; not a scene field

private:
    friend class AudioService;
    uint64_t voice_ = 0; // the clip's voice, 0 when none
};

} // namespace nf
