#pragma once
// A small arena for the camera tests: a floor, a player body on the fighter
// layer that a Walker moves steadily on frame ticks (as the player's controls
// move it), a camera, and boxes to stand in the way. The game's layer matrix
// is set, so rays see what they would see in a match.
#include <gtest/gtest.h>

#include <string>

#include "engine/engine.h"
#include "engine/physics/box_collider.h"
#include "engine/physics/capsule_collider.h"
#include "engine/physics/rigidbody.h"
#include "engine/physics/sphere_collider.h"
#include "engine/render/camera.h"
#include "scenes/layers.h"

namespace hl::test {

// Walks its object at a constant velocity on every frame tick.
struct Walker : Component {
  HL_COMPONENT(Walker)
  Vec3 velocity;
  void OnFrame() override { transform().Translate(velocity * engine().time.deltaTime); }
};

inline void ExpectNear(Vec3 a, Vec3 b, float tol = 1e-4f) {
  EXPECT_NEAR(a.x, b.x, tol);
  EXPECT_NEAR(a.y, b.y, tol);
  EXPECT_NEAR(a.z, b.z, tol);
}

struct CameraTest : ::testing::Test {
  static constexpr float kFrame = 1.0f / 60;
  Engine engine{1};
  GameObject* player = nullptr;
  GameObject* camera = nullptr;

  void SetUp() override {
    engine.RegisterScene(0, [](Scene&) {});
    engine.LoadScene(0);
    SetLayerMatrix(scene());
    GameObject& ground = Box("Ground", {0, -0.5f, 0}, {60, 1, 60});
    ground.layer = layer::Ground;
    // A small body, so a blocker can stand close to it without touching it.
    scene().BeginBuild();
    player = &engine.CreateObject("Player");
    player->layer = layer::Fighter;
    player->transform().SetPosition({0, 0.2f, 0});
    player->AddComponent<SphereCollider>().radius = 0.2f;
    player->AddComponent<Rigidbody>().SetKinematic(true);
    scene().EndBuild();
    camera = &engine.CreateObject("Main Camera");
    camera->AddComponent<Camera>();
  }

  Scene& scene() { return engine.scene(); }
  Transform& cam() { return camera->transform(); }
  Transform& target() { return player->transform(); }

  GameObject& Box(const std::string& name, Vec3 pos, Vec3 size) {
    scene().BeginBuild();
    GameObject& o = engine.CreateObject(name);
    o.layer = layer::Wall;
    o.transform().SetPosition(pos);
    o.AddComponent<BoxCollider>().size = size;
    scene().EndBuild();
    return o;
  }
  void Frames(int n) {
    for (int i = 0; i < n; ++i) engine.Frame(kFrame);
  }
  // Frames of exactly one physics step each.
  void Steps(int n) {
    for (int i = 0; i < n; ++i) engine.Frame(engine.time.fixedDeltaTime);
  }
};

}  // namespace hl::test
