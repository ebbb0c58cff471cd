/*
 * Mixes weighted clip samples and writes the result onto scene objects. SampleClip resolves the
 * objects a clip drives, evaluates each track at the clip time and adds the values to a PoseBlend.
 * Several clips can add to the same blend before one Apply writes each object and property once.
 * The blend keeps plain object pointers, so the objects must stay alive from Add to Apply.
 */
#include "engine/anim/AnimSampling.h"

#include "engine/scene/SceneObject.h"
#include "engine/scene/World.h"

namespace nf::animdetail {

void TrackTargets::Resolve(const AnimationClip& c, SceneObject& root, Component& owner) {
    // The quick way out holds while no target has been lost since the last look-up. A destroyed
    // object empties its reference and forces a new search, while a path already reported missing
    // does not, so it costs no search and no log line per frame.
    if (clip == &c && objects.size() == c.tracks.size()) {
        bool lost = false;
        for (size_t i = 0; i < objects.size(); ++i)
            lost |= !objects[i] && !reported[i];
        if (!lost) return;
    }
    if (clip != &c) {
        // Another clip: its tracks name other objects, so nothing of the last clip's look-up holds.
        objects.clear();
        reported.clear();
    }
    clip = &c;
    objects.resize(c.tracks.size());
    reported.resize(c.tracks.size(), false);
    for (size_t i = 0; i < c.tracks.size(); ++i) {
        if (objects[i]) continue;
        const std::string& path = c.tracks[i].path;
        SceneObject* o = path.empty() ? &root : root.FindChild(path);
        objects[i] = MakeRef(o);
        if (!o && !reported[i]) {
            reported[i] = true;
            owner.log().Error(owner.TypeName() + " on \"" + root.Path() + "\": clip \"" + c.name +
                              "\" has no object \"" + path + "\"");
        }
    }
}

void PoseBlend::Add(SceneObject& o, AnimProperty p, Vec3 value, float weight) {
    if (weight <= 0) return;
    Channel* ch = nullptr;
    for (Channel& c : channels_)
        if (c.object == &o && c.property == p) ch = &c;
    if (!ch) {
        channels_.push_back({&o, p});
        ch = &channels_.back();
    }
    if (p == AnimProperty::LocalRotation) {
        Quat q = Euler(value);
        // q and -q are the same rotation, but summed with opposite signs they would cancel.
        // Flipping q to the side of the running sum prevents that.
        if (ch->weight > 0 && glm::dot(q, ch->rot) < 0) q = -q;
        ch->rot = Quat(ch->rot.w + q.w * weight, ch->rot.x + q.x * weight, ch->rot.y + q.y * weight,
                       ch->rot.z + q.z * weight);
    } else {
        ch->sum += value * weight;
    }
    ch->weight += weight;
}

void PoseBlend::Apply() {
    for (Channel& c : channels_) {
        SceneObject& o = *c.object;
        const float w = c.weight;
        switch (c.property) {
        case AnimProperty::LocalPosition:
        case AnimProperty::LocalScale: {
            const Vec3 cur = c.property == AnimProperty::LocalPosition ? o.LocalPosition() : o.LocalScale();
            // A total weight of 1 or more gives the weighted mean: 2 and 4 at weight 1 each give 6
            // / 2 = 3. Below 1 the object's current value fills the rest: 8 at weight 0.25 over a
            // current 4 gives 2 + 3 = 5.
            const Vec3 v = w >= 1 ? c.sum / w : c.sum + cur * (1 - w);
            if (c.property == AnimProperty::LocalPosition)
                o.SetLocalPosition(v);
            else
                o.SetLocalScale(v);
            break;
        }
        case AnimProperty::LocalRotation: {
            const Quat q = glm::normalize(c.rot);
            o.SetLocalRotation(w >= 1 ? q : Slerp(o.LocalRotation(), q, w));
            break;
        }
        case AnimProperty::Active: {
            // Flags are a weighted vote: on at 0.3 against off at 0.7 gives 0.3, so off. An exact
            // tie is also off.
            const bool on = c.sum.x / w > 0.5f;
            if (o.activeSelf() != on) o.SetActive(on);
            break;
        }
        case AnimProperty::RendererEnabled:
            if (RendererFlagHook hook = GetRendererFlagHook()) hook(o, c.sum.x / w > 0.5f);
            break;
        }
    }
    channels_.clear();
}

void SampleClip(const AnimationClip& clip, float clipTime, float weight, TrackTargets& targets,
                SceneObject& root, Component& owner, PoseBlend& blend) {
    if (weight <= 0) return;
    targets.Resolve(clip, root, owner);
    for (size_t i = 0; i < clip.tracks.size(); ++i)
        if (SceneObject* o = targets.objects[i].get())
            blend.Add(*o, clip.tracks[i].property, clip.tracks[i].Evaluate(clipTime), weight);
}

} // namespace nf::animdetail
