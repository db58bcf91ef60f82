// Cost of one physics step with ten chains out at once: ten throwers in a
// row, each chain held at its full length (no take-back, no update-order
// step), so every step runs the follow steps, the head placement, the line
// and the physics world over ten full chains of kinematic links.
#include <benchmark/benchmark.h>

#include <string>
#include <vector>

#include "engine/engine.h"
#include "engine/physics/box_collider.h"
#include "engine/physics/capsule_collider.h"
#include "engine/physics/rigidbody.h"
#include "game/hook/hook_leader.h"
#include "game/hook/shoot_hook.h"
#include "game/services/tags.h"
#include "scenes/hook_templates.h"
#include "scenes/layers.h"

namespace hl {
namespace {

constexpr int kChains = 10;
constexpr float kStep = 0.02f;

Template HeldChain(int nodes) {
  return {"HookLeader", [nodes](Scene& scene) -> GameObject& {
            GameObject& o = HookLeaderTemplate().build(scene);
            HookLeader& leader = *o.GetComponent<HookLeader>();
            leader.maxNodes = nodes;
            leader.SpeedHook = 1;  // four links a step while laying out
            leader.updateOrderAngle = -1;
            leader.takeBackInterval = 1e9f;
            return o;
          }};
}

void BuildArena(Scene& scene, int nodes) {
  SetLayerMatrix(scene);
  GameObject& ground = scene.CreateObject("Ground");
  ground.layer = layer::Ground;
  ground.transform().SetPosition({0, -0.5f, 20});
  ground.AddComponent<BoxCollider>().size = {60, 1, 80};
  for (int side : {-1, 1}) {
    GameObject& wall = scene.CreateObject("Wall");
    wall.tag = std::string(Tags::wall);
    wall.layer = layer::Wall;
    wall.transform().SetPosition({side * 12.0f, 0.75f, 20});
    wall.AddComponent<BoxCollider>().size = {1, 1.5f, 80};
  }
  for (int i = 0; i < kChains; ++i) {
    GameObject& f = scene.CreateObject("Thrower " + std::to_string(i));
    f.layer = layer::Fighter;
    f.transform().SetPosition({-9 + 2.0f * i, 0.2154756f, 0});
    f.AddComponent<Rigidbody>().freezeRotation = true;
    auto& capsule = f.AddComponent<CapsuleCollider>();
    capsule.radius = 0.45f;
    capsule.center = {0, 0.785f, 0};
    AddShootPoint(f).hookLeaderTemplate = HeldChain(nodes);
  }
}

void BM_PhysicsStepTenChains(benchmark::State& state) {
  const int nodes = static_cast<int>(state.range(0));
  Engine engine(1);
  engine.RegisterScene(0, [nodes](Scene& s) { BuildArena(s, nodes); });
  engine.LoadScene(0);
  for (int i = 0; i < 15; ++i) engine.Frame(kStep);
  // Throwing makes objects, so gather the launchers first.
  std::vector<ShootHook*> launchers;
  for (auto& o : engine.scene().objects())
    if (auto* launcher = o->GetComponent<ShootHook>()) launchers.push_back(launcher);
  for (ShootHook* launcher : launchers) launcher->Hooook();
  // Lay every chain out to its full length before measuring.
  for (int i = 0; i < nodes / 4 + 5; ++i) engine.Frame(kStep);
  int listed = 0;
  for (auto& o : engine.scene().objects())
    if (auto* leader = o->GetComponent<HookLeader>())
      listed += static_cast<int>(leader->nodes.size());
  if (listed != kChains * nodes) {
    state.SkipWithError(("chains not at full length: " + std::to_string(listed)).c_str());
    return;
  }

  for (auto _ : state) engine.Frame(kStep);  // exactly one physics step per frame
  state.counters["links"] = listed;
  state.counters["per_link"] =
      benchmark::Counter(static_cast<double>(state.iterations()) * listed,
                         benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}
BENCHMARK(BM_PhysicsStepTenChains)->Arg(70)->Arg(100)->Arg(200)->Unit(benchmark::kMicrosecond);

}  // namespace
}  // namespace hl
