/*
 * Counts damage against hit points and takes the vehicle apart in one pass when they run out.
 * ApplyDamage arrives through the handler registered here and calls Detonate. Detonate silences
 * and disables the hierarchy while it is still whole, then frees the wheels, places the explosion
 * and lets the remaining children go. The order matters: the walk finds scripts through the child
 * lists that the later steps empty.
 */
#include "game/world/Detach.h"

#include "engine/anim/Animation.h"
#include "engine/anim/Animator.h"
#include "engine/assets/SceneLoader.h"
#include "engine/audio/AudioListener.h"
#include "engine/audio/AudioSource.h"
#include "engine/physics/Collider.h"
#include "engine/physics/MeshCollider.h"
#include "engine/physics/Rigidbody.h"
#include "engine/render/Camera.h"
#include "engine/render/Light.h"
#include "engine/render/Mesh.h"
#include "engine/render/MeshRenderer.h"
#include "engine/scene/SceneObject.h"
#include "engine/scene/TypeRegistry.h"
#include "engine/scene/World.h"
#include "game/conventions/Conventions.h"
#include "game/vehicles/VehicleScript.h"

#include <memory>

namespace nf {

void Detach::RegisterType() {
    TypeRegistry::Get()
        .Add<Detach>("Detach")
        .Field("unparentWheels", &Detach::unparentWheels)
        .Field("hitPoints", &Detach::hitPoints)
        .Field("explosion", &Detach::explosion)
        .Field("body", &Detach::body)
        .Field("trigger", &Detach::trigger)
        .Field("vechicleScript", &Detach::vechicleScript)
        .Handler<&Detach::ApplyDamage>(msg::ApplyDamage.str());
}

namespace {

// What stops with the wreck: the behaviours (game components and the vehicle model), not what
// the wreck is made of (shapes, bodies, looks, lights) nor the camera.
bool IsScript(const Component& c) {
    // Works by exclusion: a component type not listed here counts as a script and is disabled with
    // the wreck.
    return !dynamic_cast<const Collider*>(&c) && !dynamic_cast<const Rigidbody*>(&c) &&
           !dynamic_cast<const MeshRenderer*>(&c) && !dynamic_cast<const Light*>(&c) &&
           !dynamic_cast<const Camera*>(&c) && !dynamic_cast<const AudioListener*>(&c) &&
           !dynamic_cast<const AudioSource*>(&c) && !dynamic_cast<const Animation*>(&c) &&
           !dynamic_cast<const Animator*>(&c);
}

// The wheel's looks as one point cloud in the wheel's own space, for its convex hull.
std::shared_ptr<CollisionMesh> HullOf(const SceneObject& wheel) {
    auto mesh = std::make_shared<CollisionMesh>();
    for (MeshRenderer* r : wheel.GetComponentsInChildren<MeshRenderer>()) {
        std::shared_ptr<Mesh> m = r->GetMesh();
        if (!m) continue;
        const SceneObject& o = r->object();
        // Points go through world space, so child meshes with their own offset, turn or scale land
        // correctly in the wheel's space.
        for (const Vertex& v : m->vertices)
            mesh->vertices.push_back(wheel.InverseTransformPoint(o.TransformPoint(v.position)));
    }
    // A wheel with nothing drawn still gets a small shape, so it falls as a body.
    if (mesh->vertices.empty())
        for (int i = 0; i < 8; ++i)
            mesh->vertices.emplace_back(i & 1 ? 0.2f : -0.2f, i & 2 ? 0.2f : -0.2f, i & 4 ? 0.2f : -0.2f);
    // The triples follow storage order, not the mesh's own faces; Detonate marks the collider
    // convex.
    for (uint32_t i = 0; i + 2 < mesh->vertices.size(); i += 3)
        mesh->indices.insert(mesh->indices.end(), {i, i + 1, i + 2});
    return mesh;
}

} // namespace

void Detach::ApplyDamage(float damage) {
    // Keeps the blast to a single time, since further damage can still arrive. From 100, two hits
    // of 60 leave 40, then -20 and detonate; a third returns here.
    if (hitPoints <= 0) return;
    hitPoints -= damage;
    if (hitPoints <= 0) Detonate();
}

void Detach::Detonate() {
    SceneObject& self = object();
    World& w = world();

    // Done separately because IsScript leaves audio sources out.
    for (AudioSource* s : self.GetComponentsInChildren<AudioSource>())
        s->SetEnabled(false);

    // Gathered first and disabled afterwards, so switching a component off cannot disturb the
    // walk. This component is a script too and ends up disabled.
    std::vector<Component*> scripts;
    std::vector<SceneObject*> stack{&self};
    while (!stack.empty()) {
        SceneObject* o = stack.back();
        stack.pop_back();
        // Skips the whole branch below an inactive object, so scripts there keep their enabled
        // flag.
        if (!o->ActiveInHierarchy()) continue;
        for (const auto& c : o->Components())
            if (!c->IsDestroyed() && IsScript(*c)) scripts.push_back(c.get());
        for (SceneObject* ch : o->Children())
            stack.push_back(ch);
    }
    for (Component* c : scripts)
        c->SetEnabled(false);

    if (SceneObject* t = trigger.get()) t->SetActive(false);

    for (const Ref<SceneObject>& r : unparentWheels) {
        SceneObject* wheel = r.get();
        if (!wheel) continue;
        // Leaves the wheel at the scene root, so the separation of the remaining children further
        // down does not meet it again.
        wheel->SetParent(nullptr, true);
        auto& hull = wheel->AddComponent<MeshCollider>();
        hull.sharedMesh.ptr = HullOf(*wheel);
        hull.convex = true;
        wheel->AddComponent<Rigidbody>().mass = kWheelMass;
        wheel->SetPosition(wheel->Position() + Vec3(0, kWheelLift, 0));
    }

    if (const Template* t = explosion.get(); t && body)
        Instantiate(w, *t, body->Position(), body->Rotation());

    // A copy, because each SetParent call takes a child out of the list being read.
    const std::vector<SceneObject*> children = self.Children();
    for (SceneObject* ch : children)
        ch->SetParent(nullptr, true);

    if (VehicleScript* v = vechicleScript.get(); v && v->inVehicle) v->GetOut();
}

} // namespace nf
