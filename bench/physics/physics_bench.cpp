// The cost of one physics step in a full arena: walls, poles and water, ten
// fighters (capsules on dynamic bodies, walking on the nav mesh) and ten
// chains of 100 small kinematic links that sweep through the arena every
// step, on a layer that does not collide with itself.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <vector>

#include "engine/engine.h"
#include "engine/nav/nav_mesh.h"
#include "engine/nav/nav_mesh_agent.h"
#include "engine/physics/box_collider.h"
#include "engine/physics/capsule_collider.h"
#include "engine/physics/cylinder_collider.h"
#include "engine/physics/physics_world.h"
#include "engine/physics/rigidbody.h"

namespace hl {
namespace {

constexpr int kFighters = 10;
constexpr int kChains = 10;
constexpr int kLinks = 100;
constexpr int kChainLayer = 9;
constexpr float kStep = 0.02f;

// Lays its links out from its own place along a direction that turns every
// step, as a chain leader moves its nodes.
struct ChainSweep : Component {
  HL_COMPONENT(ChainSweep)
  std::vector<Transform*> links;
  float angle = 0;
  float turnRate = 1.5f;  // radians per second
  void Sweep(float dt) {
    angle += turnRate * dt;
    Vec3 dir{std::cos(angle), 0, std::sin(angle)};
    Quat facing = LookRotation(-dir);
    Vec3 origin = transform().position();
    for (size_t i = 0; i < links.size(); ++i)
      links[i]->SetPositionAndRotation(origin + dir * (0.15f * float(i + 1)), facing);
  }
  void OnPhysicsStep() override { Sweep(engine().time.fixedDeltaTime); }
};

// Walks to a new random point of the floor whenever it arrives.
struct Wanderer : Component {
  HL_COMPONENT(Wanderer)
  void OnFrame() override {
    auto* agent = GetComponent<NavMeshAgent>();
    if (agent && !agent->hasPath())
      agent->SetDestination(
          {engine().random.Range(-10.0f, 10.0f), 0, engine().random.Range(-8.0f, 8.0f)});
  }
};

GameObject& StaticBox(Engine& e, const char* name, Vec3 pos, Vec3 size, NavRole nav) {
  GameObject& o = e.CreateObject(name);
  o.transform().SetPosition(pos);
  auto& b = o.AddComponent<BoxCollider>();
  b.size = size;
  b.nav = nav;
  return o;
}

void BuildArena(Scene& scene, int chains) {
  Engine& e = scene.engine();
  e.scene().System<PhysicsWorld>().SetLayerCollision(kChainLayer, kChainLayer, false);
  StaticBox(e, "LeftGround", {-6.5f, -0.5f, 0}, {13, 1, 22}, NavRole::Walkable);
  StaticBox(e, "RightGround", {6.5f, -0.5f, 0}, {13, 1, 22}, NavRole::Walkable).tag = "RightGround";
  StaticBox(e, "Water", {0, 0, 0}, {1.5f, 0.1f, 22}, NavRole::Obstacle);
  StaticBox(e, "WallN", {0, 1, 11.5f}, {28, 2, 1}, NavRole::Obstacle).tag = "Wall";
  StaticBox(e, "WallS", {0, 1, -11.5f}, {28, 2, 1}, NavRole::Obstacle).tag = "Wall";
  StaticBox(e, "WallE", {13.5f, 1, 0}, {1, 2, 22}, NavRole::Obstacle).tag = "Wall";
  StaticBox(e, "WallW", {-13.5f, 1, 0}, {1, 2, 22}, NavRole::Obstacle).tag = "Wall";
  for (Vec3 p : {Vec3{-6, 1, -5}, Vec3{-6, 1, 5}, Vec3{6, 1, -5}, Vec3{6, 1, 5}}) {
    GameObject& pole = e.CreateObject("Pole");
    pole.tag = "Cylinder";
    pole.transform().SetPosition(p);
    auto& c = pole.AddComponent<CylinderCollider>();
    c.radius = 0.5f;
    c.nav = NavRole::Obstacle;
  }
  for (int i = 0; i < kFighters; ++i) {
    GameObject& f = e.CreateObject("Fighter");
    float x = i < kFighters / 2 ? -9.0f + 4 * i : 3.0f + 4 * (i - kFighters / 2);
    f.transform().SetPosition({x, 1, i % 2 ? 3.0f : -3.0f});
    f.AddComponent<CapsuleCollider>();
    Rigidbody& rb = f.AddComponent<Rigidbody>();
    rb.freezeRotationX = rb.freezeRotationZ = true;
    f.AddComponent<NavMeshAgent>();
    f.AddComponent<Wanderer>();
  }
  for (int c = 0; c < chains; ++c) {
    GameObject& leader = e.CreateObject("HookLeader");
    leader.transform().SetPosition({-10.0f + 2.2f * c, 1, c % 2 ? 2.0f : -2.0f});
    auto& sweep = leader.AddComponent<ChainSweep>();
    sweep.angle = 0.6f * c;
    for (int i = 0; i < kLinks; ++i) {
      GameObject& link = e.CreateObject("HookNode");
      link.layer = kChainLayer;
      link.AddComponent<BoxCollider>().size = {0.1f, 0.1f, 0.15f};
      link.AddComponent<Rigidbody>().SetKinematic(true);
      sweep.links.push_back(&link.transform());
    }
    sweep.Sweep(0);
  }
}

struct Arena {
  Engine engine{7};
  explicit Arena(int chains) {
    engine.RegisterScene(1, [chains](Scene& s) { BuildArena(s, chains); });
    engine.LoadScene(1);
    for (int i = 0; i < 25; ++i) engine.Frame(kStep);  // fighters land, agents set off
  }
};

// Runs the timed loop and adds the cost per step and its share of the 20 ms
// step to the report.
template <class F>
void TimeSteps(benchmark::State& state, F&& step) {
  auto start = std::chrono::steady_clock::now();
  for (auto _ : state) step();
  double us =
      std::chrono::duration<double, std::micro>(std::chrono::steady_clock::now() - start).count() /
      double(std::max<benchmark::IterationCount>(state.iterations(), 1));
  state.counters["us_per_step"] = us;
  state.counters["pct_of_20ms"] = us / (kStep * 1e6) * 100;
}

// One fixed step of the world alone (the chains are laid out before it).
// The argument is the number of chains out.
void BM_WorldStep(benchmark::State& state) {
  Arena arena(int(state.range(0)));
  Scene& scene = arena.engine.scene();
  PhysicsWorld& world = scene.System<PhysicsWorld>();
  std::vector<ChainSweep*> chains;
  for (Component* c : scene.components())
    if (auto* s = dynamic_cast<ChainSweep*>(c)) chains.push_back(s);
  TimeSteps(state, [&] {
    for (ChainSweep* s : chains) s->Sweep(kStep);
    world.Step(kStep);
  });
  state.counters["colliders"] = world.colliderCount();
}
BENCHMARK(BM_WorldStep)->Arg(0)->Arg(kChains)->Unit(benchmark::kMicrosecond);

// A whole 20 ms frame of the loop: the chains' step hooks, the world step,
// and the agents' frame ticks.
void BM_FrameWithOneStep(benchmark::State& state) {
  Arena arena(kChains);
  TimeSteps(state, [&] { arena.engine.Frame(kStep); });
}
BENCHMARK(BM_FrameWithOneStep)->Unit(benchmark::kMicrosecond);

// Baking the arena's nav mesh, as a match scene does when it loads.
void BM_NavMeshBake(benchmark::State& state) {
  Arena arena(0);
  NavMesh& mesh = arena.engine.scene().System<NavMesh>();
  for (auto _ : state) benchmark::DoNotOptimize(mesh.Bake());
  state.counters["polygons"] = mesh.polygonCount();
}
BENCHMARK(BM_NavMeshBake)->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace hl
