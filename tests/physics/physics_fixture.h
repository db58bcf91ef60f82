#pragma once
// Small scenes for the physics tests: a loaded empty scene to put objects in,
// a component that records callbacks and one that drives its object.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/engine.h"
#include "engine/physics/box_collider.h"
#include "engine/physics/capsule_collider.h"
#include "engine/physics/collision.h"
#include "engine/physics/cylinder_collider.h"
#include "engine/physics/physics.h"
#include "engine/physics/physics_world.h"
#include "engine/physics/rigidbody.h"
#include "engine/physics/sphere_collider.h"

namespace hl::test {

// Records every trigger-enter and contact-begin its object hears.
struct Recorder : Component {
  HL_COMPONENT(Recorder)
  std::vector<std::string> triggers;  // names of the other objects
  std::vector<Collision> contacts;
  std::vector<std::string> contactNames;
  void OnTriggerEnter(Collider& other) override { triggers.push_back(other.gameObject().name); }
  void OnContactBegin(const Collision& c) override {
    contacts.push_back(c);
    contactNames.push_back(c.gameObject->name);
  }
};

// Moves its object by `velocity` every physics step, as the chain moves its links.
struct Mover : Component {
  HL_COMPONENT(Mover)
  Vec3 velocity;
  void OnPhysicsStep() override { transform().Translate(velocity * engine().time.fixedDeltaTime); }
};

struct PhysicsTest : ::testing::Test {
  Engine engine{1};
  void SetUp() override {
    engine.RegisterScene(0, [](Scene&) {});
    engine.LoadScene(0);
  }
  Scene& scene() { return engine.scene(); }
  PhysicsWorld& world() { return scene().System<PhysicsWorld>(); }
  void Run(float seconds) {
    for (int i = 0, n = int(seconds / 0.02f + 0.5f); i < n; ++i) engine.Frame(0.02f);
  }

  GameObject& Box(const std::string& name, Vec3 pos, Vec3 size, std::string tag = "Untagged") {
    // Built the way templates are, so the collider registers with its size.
    scene().BeginBuild();
    GameObject& o = engine.CreateObject(name);
    o.tag = std::move(tag);
    o.transform().SetPosition(pos);
    o.AddComponent<BoxCollider>().size = size;
    scene().EndBuild();
    return o;
  }
  // The floor's top face is at y = 0.
  GameObject& Ground(const std::string& name = "Ground", std::string tag = "Untagged") {
    return Box(name, {0, -0.5f, 0}, {40, 1, 40}, std::move(tag));
  }
  GameObject& Ball(const std::string& name, Vec3 pos, float radius, bool kinematic) {
    GameObject& o = engine.CreateObject(name);
    o.transform().SetPosition(pos);
    o.AddComponent<SphereCollider>().radius = radius;
    o.AddComponent<Rigidbody>().SetKinematic(kinematic);
    return o;
  }
};

inline bool Finite(const Transform& t) {
  return t.position().IsFinite() && t.rotation().IsFinite();
}

}  // namespace hl::test
