/*
 * Turns chains of bones part of the way toward a world target. Start stores each chain's rest pose
 * and its look and up directions in the space of the chain's parent; LateUpdate does nothing until
 * that has run. Each frame then puts unanimated bones back to rest, measures heading and pitch to
 * the target, shapes and eases them, and spreads the bend over the chain. Listed joints are saved
 * before the bends and blended back after them.
 */
#include "game/player/HeadLook.h"

#include "engine/core/Time.h"
#include "engine/scene/SceneObject.h"
#include "engine/scene/TypeRegistry.h"

#include <algorithm>
#include <cmath>

namespace nf {

void HeadLook::RegisterType() {
    RecordBuilder<BendingSegment>("BendingSegment")
        .Field("firstTransform", &BendingSegment::firstTransform)
        .Field("lastTransform", &BendingSegment::lastTransform)
        .Field("thresholdAngleDifference", &BendingSegment::thresholdAngleDifference)
        .Field("bendingMultiplier", &BendingSegment::bendingMultiplier)
        .Field("maxAngleDifference", &BendingSegment::maxAngleDifference)
        .Field("maxBendingAngle", &BendingSegment::maxBendingAngle)
        .Field("responsiveness", &BendingSegment::responsiveness);
    RecordBuilder<NonAffectedJoints>("NonAffectedJoints")
        .Field("joint", &NonAffectedJoints::joint)
        .Field("effect", &NonAffectedJoints::effect);
    TypeRegistry::Get()
        .Add<HeadLook>("HeadLook")
        .Field("segments", &HeadLook::segments)
        .Field("nonAffectedJoints", &HeadLook::nonAffectedJoints)
        .Field("headLookVector", &HeadLook::headLookVector)
        .Field("headUpVector", &HeadLook::headUpVector)
        .Field("target", &HeadLook::target)
        .Field("effect", &HeadLook::effect);
}

namespace {
// The sign comes from the side of axis the cross product falls on: about +y, going from +z to +x
// is +90 and from +z to -x is -90.
float SignedAngle(Vec3 from, Vec3 to, Vec3 axis) {
    const float a = Angle(from, to);
    return Dot(Cross(from, to), axis) < 0 ? -a : a;
}
} // namespace

// Walks up from the last bone to the first, then reverses, so index 0 is the top bone. A null end
// gives an empty chain; the same object at both ends gives one bone.
std::vector<SceneObject*> HeadLook::Chain(const BendingSegment& s) {
    std::vector<SceneObject*> chain;
    SceneObject* first = s.firstTransform.get();
    for (SceneObject* o = s.lastTransform.get(); o; o = o->Parent()) {
        chain.push_back(o);
        if (o == first) {
            std::reverse(chain.begin(), chain.end());
            return chain;
        }
    }
    return {}; // last is not below first: not a chain
}

void HeadLook::Start() {
    for (BendingSegment& s : segments) {
        const auto chain = Chain(s);
        s.chainLength = int(chain.size());
        s.origRotations.clear();
        for (SceneObject* b : chain)
            s.origRotations.push_back(b->LocalRotation());
        if (chain.empty()) continue;
        SceneObject* base = chain.front()->Parent();
        SceneObject* last = chain.back();
        // The rest look and up directions, in the space of the chain's parent.
        const Vec3 look = last->TransformDirection(headLookVector);
        const Vec3 up = last->TransformDirection(headUpVector);
        s.referenceLookDir = Normalized(base ? base->InverseTransformDirection(look) : look);
        s.referenceUpDir = Normalized(base ? base->InverseTransformDirection(up) : up);
        s.dirUp = s.referenceUpDir;
    }
    ready_ = true;
}

void HeadLook::LateUpdate() {
    if (!ready_) return;
    const float dt = time().deltaTime;
    std::vector<Quat> keep;
    // An unset joint still takes a slot, so that keep[i] matches nonAffectedJoints[i] in the last
    // loop.
    for (const NonAffectedJoints& j : nonAffectedJoints)
        keep.push_back(j.joint ? j.joint->Rotation() : kIdentity);

    for (BendingSegment& s : segments) {
        const auto chain = Chain(s);
        // origRotations was sized in Start, so a chain whose length has changed since no longer
        // fits it and is left alone.
        if (chain.empty() || int(chain.size()) != s.chainLength) continue;
        // An animated bone brings its own pose each frame; a still one goes back to rest first
        // so that bends do not pile up.
        s.written.resize(chain.size(), Quat(0, 0, 0, 0));
        for (size_t i = 0; i < chain.size(); ++i) {
            if (chain[i]->LocalRotation() == s.written[i])
                chain[i]->SetLocalRotation(s.origRotations[i]);
            else
                s.origRotations[i] = chain[i]->LocalRotation();
        }
        SceneObject* base = chain.front()->Parent();
        SceneObject* last = chain.back();
        // Measured after the return to rest, so last frame's bend of still bones does not shift
        // the aim.
        Vec3 want = target - last->Position();
        if (base) want = base->InverseTransformDirection(want);
        if (Length(want) < 1e-5f) continue;
        want = Normalized(want);

        // Heading about the reference up, pitch out of the reference plane.
        const Vec3 up = s.referenceUpDir;
        const Vec3 flatWant = ProjectOnPlane(want, up);
        const Vec3 right = Normalized(Cross(up, s.referenceLookDir));
        float h = Length(flatWant) > 1e-5f ? SignedAngle(s.referenceLookDir, flatWant, up) : 0;
        float v = -SignedAngle(Normalized(flatWant), want, right);
        // With the default multiplier 0.6 and a threshold of 10, an offset of -90 shrinks to -80
        // and gives -48; an offset of 180 gives 102 and is cut to 80.
        auto shape = [&](float a) {
            const float past = std::max(std::abs(a) - s.thresholdAngleDifference, 0.0f);
            return Clamp(std::copysign(past, a) * s.bendingMultiplier, -s.maxBendingAngle, s.maxBendingAngle);
        };
        h = shape(h);
        v = shape(v);
        // Ease toward the wanted bend, never lagging it by more than maxAngleDifference.
        const float k = Clamp01(dt * s.responsiveness);
        // At dt 0.02 and responsiveness 5, k is 0.1: from 0 toward 54 the easing gives 5.4, and
        // the clamp to 24..84 lifts that to 24 at once.
        s.angleH = Clamp(Lerp(s.angleH, h, k), h - s.maxAngleDifference, h + s.maxAngleDifference);
        s.angleV = Clamp(Lerp(s.angleV, v, k), v - s.maxAngleDifference, v + s.maxAngleDifference);

        // Child bones inherit their parents' turn, so the shares add up: at full effect, a heading
        // of 54 over three bones is 18 each, and the last bone turns by 54.
        const float share = effect / float(chain.size());
        const Quat bend = AngleAxis(s.angleH * share, up) * AngleAxis(-s.angleV * share, right);
        // Each bone adds its share, turned in the chain parent's space.
        const Quat baseRot = base ? base->Rotation() : kIdentity;
        const Quat worldBend = baseRot * bend * Inverse(baseRot);
        for (SceneObject* b : chain)
            b->SetRotation(worldBend * b->Rotation());
        // Read back once the whole chain is turned, so next frame's equality test compares against
        // what the bones really hold.
        for (size_t i = 0; i < chain.size(); ++i)
            s.written[i] = chain[i]->LocalRotation();
    }

    for (size_t i = 0; i < nonAffectedJoints.size(); ++i)
        if (SceneObject* j = nonAffectedJoints[i].joint.get())
            j->SetRotation(Slerp(j->Rotation(), keep[i], nonAffectedJoints[i].effect));
}

} // namespace nf
