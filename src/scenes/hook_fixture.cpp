/*
 * Stages repeated hook throws without any input. The scene gets its services and collision layers,
 * then the walled floor, the pole and a real player from BuildPlayer. HookShow holds references to
 * that player's body, launcher and animator, and its routine turns the body and fires the launcher
 * on a fixed timetable. The rack is made from the same head and node templates a throw uses, with
 * their behaviour switched off.
 */
#include "scenes/hook_fixture.h"

#include <cmath>
#include <string>

#include "engine/engine.h"
#include "engine/physics/box_collider.h"
#include "engine/physics/capsule_collider.h"
#include "engine/physics/cylinder_collider.h"
#include "engine/physics/rigidbody.h"
#include "engine/physics/sphere_collider.h"
#include "engine/render/animator.h"
#include "engine/render/camera.h"
#include "engine/render/mesh_renderer.h"
#include "engine/render/world_text.h"
#include "engine/routine.h"
#include "game/fighters/fighter_rules.h"
#include "game/fighters/player_controller.h"
#include "game/hook/hook.h"
#include "game/hook/hook_node.h"
#include "game/hook/hook_util.h"
#include "game/hook/shoot_hook.h"
#include "game/services/tags.h"
#include "scenes/fighter_template.h"
#include "scenes/hook_templates.h"
#include "scenes/layers.h"
#include "scenes/services.h"

namespace hl {

namespace {

// The fighters' origin is at their feet, a little above the ground.
constexpr float kFeet = fighter_rules::kFootHeight;
// The y matters for the reset, which puts the body straight at this point; BuildPlayer sets the
// foot height by itself.
constexpr Vec3 kStart{-5, kFeet, 1};
constexpr Vec3 kPoleAt{3, 0, -2};
// From kStart the wall's inner face (z = 6) is 5 units ahead, so a straight throw meets it near x
// = -5 + 5 * tan 30, about -2.1, well clear of the corners.
constexpr float kWallThrowYaw = 30;  // into the north wall, 30 degrees off square-on
// Length of one round in seconds. The last wait in Show is what remains of it, so the earlier
// waits must add up to less.
constexpr float kLoop = 6;

// The fixture's director: turns the thrower and throws at set times.
class HookShow : public Component {
 public:
  HL_COMPONENT(HookShow)
  void OnStart() override { StartRoutine("Show", Show()); }
  // Exposes the loop's progress: round counts finished loops, and act names the latest step.
  void DumpFields(FieldWriter& out) const override {
    out.Field("round", round);
    out.Field("act", act);
  }

  Ref<Rigidbody> body;
  Ref<ShootHook> launcher;
  Ref<Animator> anim;
  int round = 0;
  std::string act = "waiting";

 private:
  void Face(float yaw) { body->transform().SetRotation(YawRotation(yaw)); }
  // The throw pose plays with the throw, as the fighters' own throws do.
  void Throw() {
    // The animator is optional, but the launcher must be set before the first throw.
    if (Animator* a = anim.get()) a->SetTrigger("Hook");
    launcher->Hooook();
  }

  // Throws at the wall at 1.0 s and at the pole at 3.2 s, then resets at 6.0 s. The opening wait
  // also gives the scene builder time to fill in the references, which are first used after it.
  Routine Show() {
    for (;;) {
      co_await Wait(1.0f);
      act = "wall";
      Face(kWallThrowYaw);
      Throw();
      co_await Wait(2.2f);
      act = "pole";
      // Aims from where the body is now, since the first throw may have moved it. From kStart the
      // offset is x 8, z -3, which gives a yaw of about 110.6 degrees; the height difference plays
      // no part.
      const Vec3 to = kPoleAt - body->transform().position();
      Face(std::atan2(to.x, to.z) * kRad2Deg);
      Throw();
      // 3.2 is the sum of the two waits above (1.0 + 2.2); change it along with them or the round
      // no longer lasts kLoop.
      co_await Wait(kLoop - 3.2f);
      act = "reset";
      // Speed left over from the haul would otherwise carry the thrower away from its start.
      body->SetVelocity(Vec3::Zero());
      body->transform().SetPositionAndRotation(kStart, YawRotation(0));
      ++round;
    }
  }
};

// A box whose collider and mesh share one size, centred on `at`. The layer decides what it
// collides with: the chain bounces off it just when that is layer::Wall.
GameObject& Solid(Scene& scene, const char* name, std::string_view tag, int layerIndex, Vec3 at,
                  Vec3 size, Color color) {
  GameObject& o = scene.CreateObject(name);
  o.tag = std::string(tag);
  o.layer = layerIndex;
  o.transform().SetPosition(at);
  o.AddComponent<BoxCollider>().size = size;
  auto& mr = o.AddComponent<MeshRenderer>();
  mr.color = color;
  mr.size = size;
  return o;
}

void Label(Scene& scene, const std::string& text, Vec3 at) {
  GameObject& o = scene.CreateObject("Label " + text);
  o.transform().SetPosition(at);
  auto& t = o.AddComponent<WorldText>();
  t.text = text;
  t.size = 0.35f;
}

// Copies of the head and node templates showing skin `skin`, switched off as
// hooks so they only stand there.
void RackEntry(Scene& scene, int skin, float z) {
  // The templates' bodies are kinematic and without gravity, so the copies hang at y = 1 where
  // they are placed.
  Engine& engine = scene.engine();
  GameObject& head = engine.Instantiate(HookHeadTemplate(), {8, 1, z}, YawRotation(-90));
  head.name = "RackHook" + std::to_string(skin);
  if (Hook* h = head.GetComponent<Hook>()) {
    // With the hook itself disabled, the look is put on directly by index.
    h->SetEnabled(false);
    ShowLook(head, h->SkinHook, h->SkinHookLooks, skin);
  }
  // Keeps the displayed head from registering a touch on a fighter or a pole.
  if (auto* trigger = head.GetComponent<SphereCollider>()) trigger->SetEnabled(false);
  // Six nodes run west from the head, x 7.7 down to 6.8, at the same 0.18 spacing a thrown chain
  // uses.
  for (int i = 0; i < 6; ++i) {
    GameObject& node =
        engine.Instantiate(HookNodeTemplate(), {7.7f - 0.18f * i, 1, z}, YawRotation(-90));
    node.name = "RackNode" + std::to_string(skin);
    if (HookNode* n = node.GetComponent<HookNode>()) {
      n->SetEnabled(false);
      n->SkinChein(skin);
    }
  }
}

}  // namespace

void BuildHookFixture(Scene& scene) {
  AddServices(scene);
  // Throws depend on this matrix: it lets the chain meet walls, and the head meet fighters and
  // poles.
  SetLayerMatrix(scene);

  GameObject& camera = scene.CreateObject("Main Camera");
  // Looking down 62 degrees from 15 up, the view's centre meets the ground 8 units ahead, at the
  // middle of the floor.
  camera.transform().SetPositionAndRotation({0, 15, -8}, Euler(62, 0, 0));
  camera.AddComponent<Camera>().fieldOfView = 55;

  GameObject& sun = scene.CreateObject("Sun");
  sun.transform().SetRotation(Euler(55, -30, 0));
  sun.AddComponent<DirectionalLight>();

  // One unit thick and centred at -0.5, so the top surface lies at y = 0.
  Solid(scene, "Ground", "Untagged", layer::Ground, {0, -0.5f, 0}, {20, 1, 14},
        {0.24f, 0.52f, 0.3f});
  const Color wall{0.55f, 0.47f, 0.38f};
  Solid(scene, "WallNorth", Tags::wall, layer::Wall, {0, 0.75f, 6.5f}, {20, 1.5f, 1}, wall);
  Solid(scene, "WallSouth", Tags::wall, layer::Wall, {0, 0.75f, -6.5f}, {20, 1.5f, 1}, wall);
  Solid(scene, "WallWest", Tags::wall, layer::Wall, {-9.5f, 0.75f, 0}, {1, 1.5f, 12}, wall);
  Solid(scene, "WallEast", Tags::wall, layer::Wall, {9.5f, 0.75f, 0}, {1, 1.5f, 12}, wall);

  GameObject& pole = scene.CreateObject("Pole");
  pole.tag = std::string(Tags::cylinder);
  pole.layer = layer::Pole;
  // Lifted by half its height of 3, so the pole stands on the floor.
  pole.transform().SetPosition(kPoleAt + Vec3{0, 1.5f, 0});
  auto& poleCollider = pole.AddComponent<CylinderCollider>();
  poleCollider.radius = 0.3f;
  poleCollider.height = 3;
  auto& poleMesh = pole.AddComponent<MeshRenderer>();
  poleMesh.shape = Primitive::Cylinder;
  // Tied to the collider: 0.6 is twice its radius, and 1.5 is half its height. Change them
  // together.
  poleMesh.size = {0.6f, 1.5f, 0.6f};
  poleMesh.color = {0.95f, 0.62f, 0.18f};

  // The thrower: the player as the match builds it, standing still (no controls here).
  FighterSpec spec;
  spec.name = "Player";
  spec.player = true;
  spec.position = kStart;
  PlayerController& player = BuildPlayer(scene, spec);
  auto& body = *player.GetComponent<Rigidbody>();
  // BuildPlayer has already filled in ShootHooks and Anim, so both can be dereferenced here.
  ShootHook& launcher = *player.ShootHooks;
  Animator& anim = *player.Anim;

  GameObject& director = scene.CreateObject("HookShow");
  auto& show = director.AddComponent<HookShow>();
  show.body = &body;
  show.launcher = &launcher;
  show.anim = &anim;

  // One label per hook skin. If kHookSkinCount grows, add a name too: a missing entry is a null
  // pointer, which Label cannot turn into a string.
  const char* names[kHookSkinCount] = {"Classic / Steel", "Trident / Gold", "Spiked / Red glow",
                                       "Frost claw / Emerald"};
  for (int skin = 0; skin < kHookSkinCount; ++skin) {
    // Rows at z 4.2, 2.0, -0.2 and -2.4. The same index picks the hook and the chain skin, so this
    // relies on there being at least as many chain skins as hook skins.
    const float z = 4.2f - 2.2f * static_cast<float>(skin);
    RackEntry(scene, skin, z);
    Label(scene, names[skin], {7.3f, 1.6f, z + 0.6f});
  }
}

}  // namespace hl
