// The cost of the follow camera's physics step in a walled arena with a
// thrown chain of 60 links lying across its line of sight: one ray when the
// view is clear, all five when a roof hides the player. The camera runs 50
// steps a second, so well under a microsecond a step is noise.
#include <benchmark/benchmark.h>

#include "engine/engine.h"
#include "engine/physics/box_collider.h"
#include "engine/physics/capsule_collider.h"
#include "engine/physics/rigidbody.h"
#include "engine/render/camera.h"
#include "game/camera/camera_movement.h"
#include "game/camera/follow_camera.h"
#include "scenes/hook_templates.h"
#include "scenes/layers.h"

namespace hl {
namespace {

void Solid(Engine& engine, Vec3 at, Vec3 size, int layerIndex) {
  engine.scene().BeginBuild();
  GameObject& o = engine.CreateObject("Solid");
  o.layer = layerIndex;
  o.transform().SetPosition(at);
  o.AddComponent<BoxCollider>().size = size;
  engine.scene().EndBuild();
}

void CameraStep(benchmark::State& state, bool roofed) {
  Engine engine(1);
  engine.RegisterScene(0, [](Scene& s) { SetLayerMatrix(s); });
  engine.LoadScene(0);
  Solid(engine, {1, -0.5f, 0}, {26, 1, 23}, layer::Ground);
  Solid(engine, {1, 0.75f, 11}, {26, 1.5f, 1}, layer::Wall);
  Solid(engine, {1, 0.75f, -11}, {26, 1.5f, 1}, layer::Wall);
  Solid(engine, {-11.5f, 0.75f, 0}, {1, 1.5f, 23}, layer::Wall);
  Solid(engine, {13.5f, 0.75f, 0}, {1, 1.5f, 23}, layer::Wall);
  if (roofed) Solid(engine, {0, 7.25f, 0}, {6, 0.5f, 20}, layer::Wall);

  engine.scene().BeginBuild();
  GameObject& player = engine.CreateObject("Player");
  player.layer = layer::Fighter;
  player.AddComponent<CapsuleCollider>();
  player.AddComponent<Rigidbody>().SetKinematic(true);
  engine.scene().EndBuild();
  GameObject& camera = engine.CreateObject("Main Camera");
  AddFollowCamera(camera, player.transform(), kCameraMovementName);
  const Vec3 dir = Vec3{0, kFollowHeight, -kFollowBack}.Normalized();
  for (int i = 0; i < 60; ++i)
    engine.Instantiate(HookNodeTemplate(), dir * (0.6f + 0.15f * i), LookRotation(-dir));
  for (int i = 0; i < 5; ++i) engine.Frame(0.02f);

  CameraMovement& movement = *camera.GetComponent<CameraMovement>();
  for (auto _ : state) {
    movement.OnPhysicsStep();
    benchmark::DoNotOptimize(camera.transform().position());
  }
}

void BM_CameraStepClearView(benchmark::State& state) {
  CameraStep(state, false);
}
void BM_CameraStepAllBlocked(benchmark::State& state) {
  CameraStep(state, true);
}
BENCHMARK(BM_CameraStepClearView);
BENCHMARK(BM_CameraStepAllBlocked);

}  // namespace
}  // namespace hl
