// The cost of one physics step in a full arena: walls, poles and water, ten
// fighters (capsules on dynamic bodies, walking on the nav mesh) and ten
// chains of small kinematic sphere links, as the game's node template makes
// them, that sweep through the arena every step. The objects sit on the
// game's layers; the links meet the walls only, as in the game, or the
// fighters' capsules too.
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
#include "engine/physics/sphere_collider.h"
#include "scenes/layers.h"

namespace hl {
namespace {

constexpr int kFighters = 10;
constexpr int kChains = 10;
constexpr float kLinkRadius = 0.09f;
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

GameObject& StaticBox(Engine& e, const char* name, Vec3 pos, Vec3 size, NavRole nav, int layer) {
  GameObject& o = e.CreateObject(name);
  o.layer = layer;
  o.transform().SetPosition(pos);
  auto& b = o.AddComponent<BoxCollider>();
  b.size = size;
  b.nav = nav;
  return o;
}

// Which layers the chain links meet.
enum class LinksMeet { Walls, WallsAndFighters };

void BuildArena(Scene& scene, int chains, int links, LinksMeet meet) {
  Engine& e = scene.engine();
  SetLayerMatrix(scene);
  if (meet == LinksMeet::WallsAndFighters)
    scene.System<PhysicsWorld>().SetLayerCollision(layer::Chain, layer::Fighter, true);
  StaticBox(e, "LeftGround", {-6.5f, -0.5f, 0}, {13, 1, 22}, NavRole::Walkable, layer::Ground);
  StaticBox(e, "RightGround", {6.5f, -0.5f, 0}, {13, 1, 22}, NavRole::Walkable, layer::Ground).tag =
      "RightGround";
  StaticBox(e, "Water", {0, 0, 0}, {1.5f, 0.1f, 22}, NavRole::Obstacle, layer::Ground);
  StaticBox(e, "WallN", {0, 1, 11.5f}, {28, 2, 1}, NavRole::Obstacle, layer::Wall).tag = "Wall";
  StaticBox(e, "WallS", {0, 1, -11.5f}, {28, 2, 1}, NavRole::Obstacle, layer::Wall).tag = "Wall";
  StaticBox(e, "WallE", {13.5f, 1, 0}, {1, 2, 22}, NavRole::Obstacle, layer::Wall).tag = "Wall";
  StaticBox(e, "WallW", {-13.5f, 1, 0}, {1, 2, 22}, NavRole::Obstacle, layer::Wall).tag = "Wall";
  for (Vec3 p : {Vec3{-6, 1, -5}, Vec3{-6, 1, 5}, Vec3{6, 1, -5}, Vec3{6, 1, 5}}) {
    GameObject& pole = e.CreateObject("Pole");
    pole.layer = layer::Pole;
    pole.tag = "Cylinder";
    pole.transform().SetPosition(p);
    auto& c = pole.AddComponent<CylinderCollider>();
    c.radius = 0.5f;
    c.nav = NavRole::Obstacle;
  }
  for (int i = 0; i < kFighters; ++i) {
    GameObject& f = e.CreateObject("Fighter");
    f.layer = layer::Fighter;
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
    for (int i = 0; i < links; ++i) {
      GameObject& link = e.CreateObject("HookNode");
      link.layer = layer::Chain;
      Rigidbody& body = link.AddComponent<Rigidbody>();
      body.SetKinematic(true);
      body.SetUseGravity(false);
      link.AddComponent<SphereCollider>().radius = kLinkRadius;
      sweep.links.push_back(&link.transform());
    }
    sweep.Sweep(0);
  }
}

struct Arena {
  Engine engine{7};
  explicit Arena(int chains, int links = 100, LinksMeet meet = LinksMeet::Walls) {
    engine.RegisterScene(1, [=](Scene& s) { BuildArena(s, chains, links, meet); });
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

// One fixed step of the world alone: the chains are laid out before it,
// outside the time taken. The arguments: links per chain (no chains at 0),
// and 1 if the links meet the fighters too.
void BM_WorldStep(benchmark::State& state) {
  int links = int(state.range(0));
  Arena arena(links > 0 ? kChains : 0, links,
              state.range(1) ? LinksMeet::WallsAndFighters : LinksMeet::Walls);
  Scene& scene = arena.engine.scene();
  PhysicsWorld& world = scene.System<PhysicsWorld>();
  std::vector<ChainSweep*> chains;
  for (Component* c : scene.components())
    if (auto* s = dynamic_cast<ChainSweep*>(c)) chains.push_back(s);
  double stepped = 0;  // microseconds inside the world's step
  for (auto _ : state) {
    for (ChainSweep* s : chains) s->Sweep(kStep);
    auto start = std::chrono::steady_clock::now();
    world.Step(kStep);
    stepped +=
        std::chrono::duration<double, std::micro>(std::chrono::steady_clock::now() - start).count();
  }
  double us = stepped / double(std::max<benchmark::IterationCount>(state.iterations(), 1));
  state.counters["us_per_step"] = us;
  state.counters["pct_of_20ms"] = us / (kStep * 1e6) * 100;
  state.counters["colliders"] = world.colliderCount();
}
BENCHMARK(BM_WorldStep)
    ->ArgNames({"links", "meet_fighters"})
    ->Args({0, 0})
    ->ArgsProduct({{70, 100, 200}, {0, 1}})
    ->Unit(benchmark::kMicrosecond);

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
