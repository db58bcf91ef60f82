#include "scenes/hook_templates.h"

#include <array>
#include <span>

#include "engine/audio.h"
#include "engine/physics/rigidbody.h"
#include "engine/physics/sphere_collider.h"
#include "engine/render/line_renderer.h"
#include "engine/render/mesh_renderer.h"
#include "game/hook/hook.h"
#include "game/hook/hook_leader.h"
#include "game/hook/hook_node.h"
#include "game/hook/shoot_hook.h"
#include "game/services/tags.h"
#include "scenes/layers.h"
#include "scenes/mesh_part.h"
#include "scenes/sounds.h"

namespace hl {

namespace {

constexpr Color kSteel{0.62f, 0.65f, 0.70f};
constexpr Color kDarkSteel{0.36f, 0.38f, 0.42f};
constexpr Color kGold{1.0f, 0.78f, 0.22f};
constexpr Color kRedGlow{1.0f, 0.18f, 0.12f};
constexpr Color kDarkRed{0.45f, 0.06f, 0.05f};
constexpr Color kFrost{0.45f, 0.9f, 1.0f};
constexpr Color kEmerald{0.15f, 0.85f, 0.45f};

Quat Yaw(float deg) {
  return YawRotation(deg);
}

// The head faces back along the chain (its forward points at the thrower),
// so every hook skin points its business end along -z.

void ClassicHook(GameObject& s) {
  AddPart(s, Primitive::Box, kSteel, {0.08f, 0.08f, 0.55f}, {0, 0, 0.08f});
  AddPart(s, Primitive::ChainLink, kDarkSteel, {0.5f, 0.2f, 0.2f}, {0, 0, 0.42f},
          AngleAxis(90, Vec3::Forward()));
  // The bend and the point, drawn in the ground plane so the top view shows a J.
  AddPart(s, Primitive::Box, kSteel, {0.3f, 0.08f, 0.08f}, {0.11f, 0, -0.2f});
  AddPart(s, Primitive::Box, kSteel, {0.08f, 0.08f, 0.26f}, {0.24f, 0, -0.1f});
  AddPart(s, Primitive::Box, kDarkSteel, {0.06f, 0.06f, 0.14f}, {0.19f, 0, 0.0f}, Yaw(-40));
  AddPart(s, Primitive::Box, kDarkSteel, {0.06f, 0.06f, 0.14f}, {-0.06f, 0, -0.24f}, Yaw(50));
}

void GoldenTrident(GameObject& s) {
  AddPart(s, Primitive::Box, kGold, {0.07f, 0.07f, 0.6f}, {0, 0, 0.12f});
  AddPart(s, Primitive::Box, kGold, {0.5f, 0.07f, 0.07f}, {0, 0, -0.2f});
  for (float x : {-0.22f, 0.0f, 0.22f}) {
    AddPart(s, Primitive::Box, kGold, {0.06f, 0.06f, 0.26f}, {x, 0, -0.34f});
    AddPart(s, Primitive::Box, {1.0f, 0.93f, 0.6f}, {0.09f, 0.06f, 0.09f}, {x, 0, -0.49f}, Yaw(45));
  }
  AddPart(s, Primitive::Sphere, kGold, {0.14f, 0.14f, 0.14f}, {0, 0, 0.42f});
}

void SpikedBall(GameObject& s) {
  AddPart(s, Primitive::Sphere, kRedGlow, {0.42f, 0.42f, 0.42f}, {0, 0, -0.12f}, {}, true);
  for (int i = 0; i < 8; ++i) {
    const float deg = 22.5f + 45.0f * static_cast<float>(i);
    const Quat turn = Yaw(deg);
    AddPart(s, Primitive::Box, kDarkRed, {0.07f, 0.07f, 0.26f},
            Vec3{0, 0, -0.12f} + turn.Forward() * 0.25f, turn);
  }
  AddPart(s, Primitive::Box, kDarkSteel, {0.06f, 0.06f, 0.24f}, {0, 0, 0.2f});
}

void FrostClaw(GameObject& s) {
  AddPart(s, Primitive::Box, kFrost, {0.12f, 0.08f, 0.3f}, {0, 0, 0.12f}, {}, true);
  for (float side : {-1.0f, 0.0f, 1.0f}) {
    const Quat splay = Yaw(side * 28);
    AddPart(s, Primitive::Box, kFrost, {0.06f, 0.06f, 0.34f},
            Vec3{0, 0, -0.04f} + splay * Vec3{0, 0, -0.16f}, splay, true);
    const Quat hook = Yaw(side * 28 - (side == 0 ? 0 : side * 55));
    AddPart(s, Primitive::Box, {0.85f, 0.98f, 1.0f}, {0.05f, 0.05f, 0.16f},
            Vec3{0, 0, -0.04f} + splay * Vec3{0, 0, -0.33f} + hook * Vec3{0, 0, -0.06f}, hook,
            true);
  }
}

// Chain skins: a node faces back along the chain, so links run along z.
// Links lie flat so the top view shows rings.
const Quat kFlat = AngleAxis(90, Vec3::Forward());

void SteelLink(GameObject& s) {
  AddPart(s, Primitive::ChainLink, kSteel, {0.4f, 0.2f, 0.34f}, {}, kFlat);
}
void GoldLink(GameObject& s) {
  AddPart(s, Primitive::ChainLink, kGold, {0.6f, 0.27f, 0.38f}, {}, kFlat);
}
void RedBead(GameObject& s) {
  AddPart(s, Primitive::Sphere, kRedGlow, {0.15f, 0.15f, 0.15f}, {}, {}, true);
}
void EmeraldBead(GameObject& s) {
  AddPart(s, Primitive::Box, kEmerald, {0.13f, 0.09f, 0.13f}, {}, Yaw(45));
  AddPart(s, Primitive::Box, kDarkSteel, {0.03f, 0.03f, 0.2f});
}

using BuildLook = void (*)(GameObject&);

template <size_t N>
std::array<Template, N> Looks(const std::pair<const char*, BuildLook> (&looks)[N]) {
  std::array<Template, N> out;
  for (size_t i = 0; i < N; ++i) {
    const char* name = looks[i].first;
    const BuildLook build = looks[i].second;
    out[i] = {name, [name, build](Scene& scene) -> GameObject& {
                GameObject& o = scene.CreateObject(name);
                build(o);
                return o;
              }};
  }
  return out;
}

// The skins a node or head can show, each made only when it is worn.
std::span<const Template> ChainLooks() {
  static const std::array<Template, kChainSkinCount> looks = Looks<kChainSkinCount>({
      {"ChainSteel", SteelLink},
      {"ChainGold", GoldLink},
      {"ChainRedGlow", RedBead},
      {"ChainEmerald", EmeraldBead},
  });
  return looks;
}

std::span<const Template> HookLooks() {
  static const std::array<Template, kHookSkinCount> looks = Looks<kHookSkinCount>({
      {"HookClassic", ClassicHook},
      {"HookTrident", GoldenTrident},
      {"HookSpikedBall", SpikedBall},
      {"HookFrostClaw", FrostClaw},
  });
  return looks;
}

GameObject& BuildNode(Scene& scene) {
  GameObject& o = scene.CreateObject("HookNode");
  o.tag = std::string(Tags::hookNode);
  o.layer = layer::Chain;
  auto& body = o.AddComponent<Rigidbody>();
  body.SetKinematic(true);
  body.SetUseGravity(false);
  auto& collider = o.AddComponent<SphereCollider>();
  collider.radius = 0.09f;
  auto& node = o.AddComponent<HookNode>();
  node.Chein.resize(kChainSkinCount);
  node.CheinLooks = ChainLooks();
  return o;
}

GameObject& BuildHead(Scene& scene) {
  GameObject& o = scene.CreateObject("Hook");
  o.layer = layer::Hook;
  auto& body = o.AddComponent<Rigidbody>();
  body.SetKinematic(true);
  body.SetUseGravity(false);
  auto& trigger = o.AddComponent<SphereCollider>();
  trigger.isTrigger = true;
  trigger.radius = 0.35f;
  trigger.center = {0, 0, -0.1f};
  auto& head = o.AddComponent<Hook>();
  // Far enough behind the head that a caught fighter does not swallow it,
  // and quick enough that it keeps up with a chain coming home.
  head.targetBondDistance = 0.75f;
  head.targetBondDamping = 30;
  head.SkinHook.resize(kHookSkinCount);
  head.SkinHookLooks = HookLooks();
  return o;
}

GameObject& BuildLeader(Scene& scene) {
  GameObject& o = scene.CreateObject("HookLeader");
  o.tag = std::string(Tags::hookLeader);
  // A thin dark core line through the links, shown once the chain has length.
  auto& line = o.AddComponent<LineRenderer>();
  line.width = 0.04f;
  line.color = {0.2f, 0.21f, 0.24f, 1};
  line.SetEnabled(false);
  auto& leader = o.AddComponent<HookLeader>();
  leader.hookNodeTemplate = HookNodeTemplate();
  leader.hookTemplate = HookHeadTemplate();
  // Laid out in about 1.2 s to some 10 units, well across half of the arena.
  // The update-order step runs every fourth step only: run on every step it
  // slides the chain along itself so fast that a bounce off a wall flattens
  // out into a slide along it.
  leader.bondDistance = 0.18f;
  leader.maxNodes = 70;
  leader.updateOrderInterval = 0.07f;
  leader.hookBondDistance = 0.28f;
  // Two links back on every step: a full chain is home in about half a second.
  leader.takeBackInterval = 0;
  leader.takeBackHookSpeed = 2;
  return o;
}

}  // namespace

Template HookNodeTemplate() {
  return {"HookNode", BuildNode};
}
Template HookHeadTemplate() {
  return {"Hook", BuildHead};
}
Template HookLeaderTemplate() {
  return {"HookLeader", BuildLeader};
}

ShootHook& AddShootPoint(GameObject& fighter, Vec3 localPosition) {
  GameObject& point = fighter.scene().CreateObject("ShootPoint", &fighter.transform());
  point.transform().SetLocalPosition(localPosition);
  point.transform().SetLocalRotation(YawRotation(180));
  auto& launcher = point.AddComponent<ShootHook>();
  launcher.hookLeaderTemplate = HookLeaderTemplate();
  // Two sources, so a catch does not cut off the rattle of the throw.
  auto& throwAudio = point.AddComponent<AudioSource>();
  throwAudio.clip = ThrowClip();
  launcher.ThrowAudio = &throwAudio;
  auto& catchAudio = point.AddComponent<AudioSource>();
  catchAudio.clip = CatchClip();
  launcher.CatchAudio = &catchAudio;
  return launcher;
}

}  // namespace hl
