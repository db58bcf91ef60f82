/*
 * Assembles a complete fighter in code from a FighterSpec. Body makes the root object with its
 * physics, the builder adds the controller of a player or a bot, and Common then attaches the
 * parts both share and stores pointers to them in the controller's fields. That order matters:
 * Common looks up the Animator that Body added, and it needs a controller to write into. The
 * figure's heights count up from kGround, which is floor level as seen from the raised origin.
 */
#include "scenes/fighter_template.h"

#include "engine/audio.h"
#include "engine/nav/nav_mesh_agent.h"
#include "engine/physics/capsule_collider.h"
#include "engine/physics/physics.h"
#include "engine/physics/rigidbody.h"
#include "engine/render/animator.h"
#include "engine/render/mesh_renderer.h"
#include "engine/render/particle_effect.h"
#include "engine/render/world_text.h"
#include "engine/scene.h"
#include "engine/ui/canvas.h"
#include "engine/ui/image.h"
#include "engine/ui/rect_transform.h"
#include "game/fighters/ai_controller.h"
#include "game/fighters/fighter_rules.h"
#include "game/fighters/player_controller.h"
#include "game/hook/shoot_hook.h"
#include "game/services/tags.h"
#include "scenes/hook_templates.h"
#include "scenes/layers.h"
#include "scenes/mesh_part.h"
#include "scenes/sounds.h"

namespace hl {

namespace {

using fighter_rules::kFootHeight;

// The figure's sizes, from the ground up (the origin is kFootHeight above it).
constexpr float kGround = -kFootHeight;
// Body centres the capsule at kGround + 2.0 / 2, so its lower end rests at floor level while the
// object's origin stays kFootHeight higher.
constexpr float kCapsuleRadius = 0.45f;
constexpr float kCapsuleHeight = 2.0f;

// The colours that differ by team. Skin, trousers, belt and steel are shared constants, so another
// team needs just one more Palette.
struct Palette {
  Color shirt, sleeve, helmet;
};
constexpr Palette kRed{{0.86f, 0.22f, 0.2f}, {0.7f, 0.16f, 0.15f}, {0.55f, 0.1f, 0.1f}};
constexpr Palette kBlue{{0.2f, 0.42f, 0.9f}, {0.15f, 0.32f, 0.74f}, {0.1f, 0.2f, 0.5f}};
constexpr Color kSkin{0.93f, 0.77f, 0.62f};
constexpr Color kTrousers{0.18f, 0.19f, 0.24f};
constexpr Color kBelt{0.36f, 0.24f, 0.14f};
constexpr Color kSteel{0.45f, 0.48f, 0.52f};
constexpr Color kPlayerMark{1.0f, 0.85f, 0.2f};

// A person seen from above: helmet and shoulders in the team colour, a face
// and a visor towards the front so the facing reads at a glance.
void Figure(GameObject& o, const Palette& p) {
  for (float side : {-1.0f, 1.0f})
    AddPart(o, Primitive::Capsule, kTrousers, {0.24f, 0.42f, 0.24f},
            {0.14f * side, kGround + 0.42f, 0});
  AddPart(o, Primitive::Capsule, p.shirt, {0.66f, 0.48f, 0.44f}, {0, kGround + 1.18f, 0});
  AddPart(o, Primitive::Box, kBelt, {0.6f, 0.09f, 0.42f}, {0, kGround + 0.86f, 0});
  // side flips the x offset and the 12 degree tilt together, so one loop makes mirrored arms and
  // hands.
  for (float side : {-1.0f, 1.0f}) {
    AddPart(o, Primitive::Capsule, p.sleeve, {0.19f, 0.36f, 0.19f},
            {0.43f * side, kGround + 1.2f, 0.02f}, AngleAxis(12 * side, Vec3::Forward()));
    AddPart(o, Primitive::Sphere, kSkin, {0.17f, 0.17f, 0.17f},
            {0.5f * side, kGround + 0.84f, 0.04f});
  }
  AddPart(o, Primitive::Sphere, kSkin, {0.44f, 0.44f, 0.44f}, {0, kGround + 1.86f, 0});
  AddPart(o, Primitive::Sphere, p.helmet, {0.48f, 0.3f, 0.48f}, {0, kGround + 2.0f, -0.03f});
  AddPart(o, Primitive::Box, {0.12f, 0.12f, 0.15f}, {0.3f, 0.07f, 0.06f},
          {0, kGround + 1.9f, 0.21f});
}

// The health bar over the head, turned to the camera by the fighter.
void HealthBar(Scene& scene, GameObject& o, Fighter& f) {
  GameObject& barObject = scene.CreateObject(o.name + "BarCanvas", &o.transform());
  barObject.transform().SetLocalPosition({0, kGround + 2.65f, 0});
  // Canvas units are scaled down to world units here: 100 by 14 at 0.012 comes to about 1.2 by
  // 0.17.
  barObject.transform().SetLocalScale({0.012f, 0.012f, 0.012f});
  auto& canvas = barObject.AddComponent<Canvas>();
  canvas.mode = Canvas::Mode::World;
  canvas.worldSize = {100, 14};
  f.CanvasRotate = &canvas;
  GameObject& back = scene.CreateObject(o.name + "BarBack", &barObject.transform());
  back.AddComponent<RectTransform>().size = {100, 14};
  back.AddComponent<Image>().color = {0.08f, 0.08f, 0.1f, 0.85f};
  GameObject& fill = scene.CreateObject(o.name + "Bar", &barObject.transform());
  // 4 units smaller than the back in both directions, so the dark back shows as a rim around the
  // bar.
  fill.AddComponent<RectTransform>().size = {96, 10};
  Image& bar = fill.AddComponent<Image>();
  bar.fill = Image::Fill::Horizontal;
  // Bots get this colour too at build time and replace it when they start.
  bar.color = kPlayerBarColor;
  f.Bar = &bar;
}

// Adds a particle child at a fixed height on the fighter, named after it plus the suffix. The
// caller stores the returned effect in a controller field; nothing here plays it.
ParticleEffect& Effect(Scene& scene, GameObject& o, const char* suffix, Color color, int count) {
  GameObject& fx = scene.CreateObject(o.name + suffix, &o.transform());
  fx.transform().SetLocalPosition({0, 1.0f, 0});
  auto& p = fx.AddComponent<ParticleEffect>();
  p.color = color;
  p.count = count;
  p.duration = 0.9f;
  p.speed = 2.2f;
  return p;
}

// Makes the root object that both kinds of fighter share. The height in spec.position is ignored:
// y becomes kFootHeight, so callers may pass a ground point. The tag follows spec.player, not the
// controller added later.
GameObject& Body(Scene& scene, const FighterSpec& spec) {
  GameObject& o = scene.CreateObject(spec.name);
  o.tag = std::string(spec.player ? Tags::player : Tags::enemy);
  o.layer = layer::Fighter;
  o.transform().SetPositionAndRotation({spec.position.x, kFootHeight, spec.position.z},
                                       YawRotation(spec.yaw));
  auto& body = o.AddComponent<Rigidbody>();
  // Contacts may push the fighter but not tip or spin it; its facing is set through the transform.
  body.freezeRotation = true;
  auto& capsule = o.AddComponent<CapsuleCollider>();
  capsule.radius = kCapsuleRadius;
  capsule.height = kCapsuleHeight;
  capsule.center = {0, kGround + kCapsuleHeight / 2, 0};
  o.AddComponent<Animator>();
  return o;
}

// Expects an object from Body that already carries its controller, passed as f. The figure,
// launcher, health bar and level-up effect become children of o, and f keeps the pointers its
// later behaviour works through.
void Common(Scene& scene, GameObject& o, Fighter& f, const Palette& palette) {
  f.Anim = o.GetComponent<Animator>();
  Figure(o, palette);
  ShootHook& launcher = AddShootPoint(o);
  // The launcher in the fighter's hands, pointing along the throw.
  AddPart(launcher.gameObject(), Primitive::Cylinder, kSteel, {0.14f, 0.2f, 0.14f}, {0, 0, 0.05f},
          AngleAxis(90, Vec3::Right()));
  f.ShootHooks = &launcher;
  HealthBar(scene, o, f);
  f.LevelUpEffect = &Effect(scene, o, "LevelUp", {1.0f, 0.85f, 0.25f}, 36);
}

}  // namespace

// Always dresses in red and does not read spec.red or spec.displayName. spec.player must still be
// true when this is called directly, since Body picks the tag from it. The wiring is done before
// EndBuild, and no return in between leaves the build open.
PlayerController& BuildPlayer(Scene& scene, const FighterSpec& spec) {
  scene.BeginBuild();
  GameObject& o = Body(scene, spec);
  auto& player = o.AddComponent<PlayerController>();
  Common(scene, o, player, kRed);
  player.Speed = spec.speed;
  player.HealthEffect = &Effect(scene, o, "Heal", {0.35f, 1.0f, 0.45f}, 20);
  player.Audio = &o.AddComponent<AudioSource>();
  player.Clips = KillClips();
  // A ring on the ground marks the player among the red bots.
  GameObject& ring = scene.CreateObject("PlayerRing", &o.transform());
  // Slightly above the floor, and 0.02 below the aim arrow, so the flat shapes do not share a
  // plane.
  ring.transform().SetLocalPosition({0, kGround + 0.03f, 0});
  // The link is thin along x (0.12); the quarter turn about the forward axis makes that its
  // vertical side, so the ring lies flat.
  AddPart(ring, Primitive::ChainLink, kPlayerMark, {0.12f, 1.5f, 1.5f}, {},
          AngleAxis(90, Vec3::Forward()))
      .unlit = true;
  // The aim arrow on the ground, shown while the aim stick is held.
  GameObject& arrow = scene.CreateObject("ArroyHook", &o.transform());
  arrow.transform().SetLocalPosition({0, kGround + 0.05f, 0});
  // The shaft is 2.2 long and centred at z 1.9, so it runs from 0.8 to 3.0, starting just ahead of
  // the default shoot point at 0.6.
  AddPart(arrow, Primitive::Box, kPlayerMark, {0.16f, 0.03f, 2.2f}, {0, 0, 1.9f}).unlit = true;
  AddPart(arrow, Primitive::Box, kPlayerMark, {0.5f, 0.03f, 0.16f}, {0.15f, 0, 2.9f},
          YawRotation(-45))
      .unlit = true;
  AddPart(arrow, Primitive::Box, kPlayerMark, {0.5f, 0.03f, 0.16f}, {-0.15f, 0, 2.9f},
          YawRotation(45))
      .unlit = true;
  arrow.SetActive(false);
  player.ArroyHook = &arrow;
  scene.EndBuild();
  return player;
}

// Builds a bot of either team. spec.player must be false here, or Body would tag the bot as the
// player; the match clears it before putting a bot in the player's place.
AiController& BuildBot(Scene& scene, const FighterSpec& spec) {
  scene.BeginBuild();
  GameObject& o = Body(scene, spec);
  auto& bot = o.AddComponent<AiController>();
  Common(scene, o, bot, spec.red ? kRed : kBlue);
  // Exactly one of the two flags is true, and it agrees with the palette chosen above.
  bot.RedCommand = spec.red;
  bot.BlueCommand = !spec.red;
  // "RedBot0" with display name "Ruby" is called Ruby while its object keeps the name RedBot0; a
  // bot in the player's place has no display name and falls back to "Player".
  bot.Name = spec.displayName.empty() ? spec.name : spec.displayName;
  bot.LayerMask = LayerBit(layer::Ground);  // the ground ray sees the ground only
  auto& agent = o.AddComponent<NavMeshAgent>();
  agent.speed = spec.speed;
  agent.acceleration = 12;
  agent.angularSpeed = 360;
  agent.stoppingDistance = 0.2f;
  GameObject& level = scene.CreateObject(o.name + "Level", &o.transform());
  // 0.3 above the health bar's centre, so the label and the bar do not overlap at their origins.
  level.transform().SetLocalPosition({0, kGround + 2.95f, 0});
  auto& label = level.AddComponent<WorldText>();
  label.size = 0.32f;
  bot.TextCanvasLevel = &label;
  scene.EndBuild();
  return bot;
}

// Chooses the builder by spec.player and returns the shared base, for callers that do not need the
// concrete controller.
Fighter& BuildFighter(Scene& scene, const FighterSpec& spec) {
  if (spec.player) return BuildPlayer(scene, spec);
  return BuildBot(scene, spec);
}

}  // namespace hl
