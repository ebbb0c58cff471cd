/*
 * Gives the physics tests a bare world and short helpers that fill it with boxes, spheres and
 * bodies, each returning the new component so that a test can adjust it or reach its object. The
 * physics service is fetched from the world on demand, and Steps moves time on when a test needs
 * simulation. Spy goes onto an object to record the callbacks that reach it.
 */
#pragma once
// Small worlds built in code for the physics tests.

#include "engine/physics/BoxCollider.h"
#include "engine/physics/CharacterController.h"
#include "engine/physics/Collider.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/physics/Register.h"
#include "engine/physics/Rigidbody.h"
#include "engine/physics/SphereCollider.h"
#include "engine/scene/World.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace nf::test {

// Counts the physics callbacks its object receives.
struct Spy : Component {
    // Raw pointers in order of arrival, repeats included; they can be used only while the
    // colliders exist.
    std::vector<Collider*> entered, exited;
    std::vector<Collision> collisions;
    std::vector<ControllerColliderHit> hits;
    void OnTriggerEnter(Collider& c) override { entered.push_back(&c); }
    void OnTriggerExit(Collider& c) override { exited.push_back(&c); }
    void OnCollisionEnter(const Collision& c) override { collisions.push_back(c); }
    void OnControllerColliderHit(const ControllerColliderHit& h) override { hits.push_back(h); }
};

class PhysicsTest : public ::testing::Test {
protected:
    void SetUp() override { RegisterPhysicsTypes(); }

    PhysicsWorld& physics() { return world.GetOrAddService<PhysicsWorld>(); }

    // `size` is the full edge length: a depth of 1 at z 5 puts the near face at 4.5.
    BoxCollider& Box(const std::string& name, Vec3 pos, Vec3 size, int layer = 0, bool trigger = false) {
        SceneObject& o = world.CreateObject(name);
        o.SetPosition(pos);
        o.layer = layer;
        auto& b = o.AddComponent<BoxCollider>();
        b.size = size;
        b.isTrigger = trigger;
        return b;
    }
    SphereCollider& Sphere(const std::string& name, Vec3 pos, float radius, int layer = 0) {
        SceneObject& o = world.CreateObject(name);
        o.SetPosition(pos);
        o.layer = layer;
        auto& s = o.AddComponent<SphereCollider>();
        s.radius = radius;
        return s;
    }
    // Builds on Sphere and adds the body to the same object, so the ball is on layer 0.
    Rigidbody& Ball(const std::string& name, Vec3 pos, float radius, float mass = 1) {
        SphereCollider& s = Sphere(name, pos, radius);
        auto& rb = s.object().AddComponent<Rigidbody>();
        rb.mass = mass;
        return rb;
    }
    // Each frame lasts 0.02 s, so 50 steps make one simulated second.
    void Steps(int n) {
        for (int i = 0; i < n; ++i)
            world.Frame(0.02f);
    }

    World world;
};

} // namespace nf::test
