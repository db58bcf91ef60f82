// Scene 1: the match. The arena and the HUD are data (assets/arena.json and
// assets/ui/*.json); this file makes the fighters from the one template,
// wires behaviour to the authored widgets by name, and reports every name
// the layout lacks at once.
#include "scenes/match_scene.h"

#include <array>
#include <functional>
#include <span>
#include <string>

#include "engine/assets.h"
#include "engine/audio.h"
#include "engine/binder.h"
#include "engine/engine.h"
#include "engine/nav/nav_mesh_agent.h"
#include "engine/physics/capsule_collider.h"
#include "engine/physics/rigidbody.h"
#include "engine/render/animator.h"
#include "engine/render/camera.h"
#include "engine/render/particle_effect.h"
#include "engine/render/world_text.h"
#include "engine/ui/button.h"
#include "engine/ui/canvas.h"
#include "engine/ui/image.h"
#include "engine/ui/joystick.h"
#include "engine/ui/panel.h"
#include "engine/ui/text.h"
#include "game/camera/follow_camera.h"
#include "game/fighters/ai_controller.h"
#include "game/fighters/autopilot.h"
#include "game/fighters/player_controller.h"
#include "game/hook/shoot_hook.h"
#include "game/match/first_run_hints.h"
#include "game/match/game_controller.h"
#include "game/match/hit_feedback.h"
#include "game/match/pause_menu.h"
#include "game/match/set_gold_controller.h"
#include "game/match/stats_final.h"
#include "game/menu/audio_manager.h"
#include "game/services/tags.h"
#include "scenes/arena.h"
#include "scenes/fighter_template.h"
#include "scenes/layers.h"
#include "scenes/scenes.h"
#include "scenes/services.h"
#include "scenes/sounds.h"

namespace hl {

namespace {

constexpr const char* kLayouts = "assets/ui/hud.json, results.json, pause.json";

Template EffectTemplate(std::string name, Color color, int count) {
  return Template{name, [name, color, count](Scene& s) -> GameObject& {
                    GameObject& o = s.CreateObject(name);
                    auto& fx = o.AddComponent<ParticleEffect>();
                    fx.color = color;
                    fx.count = count;
                    fx.duration = 0.8f;
                    fx.loop = true;
                    return o;
                  }};
}

constexpr const char* kResultsRow = "assets/ui/results_row.json";

// One results row, copied under GridRed or GridBlue at the end of a match.
Template StatsRowTemplate(Engine& engine) {
  Result<nlohmann::json> doc = assets::LoadJson("ui/results_row.json");
  Result<Template> row = doc ? ui::PanelTemplate(engine, "StatsObject", *doc, kResultsRow)
                             : Result<Template>(Error{doc.error()});
  if (!row) {
    engine.FailSetup(row.error());
    return {};
  }
  return Template{"StatsObject", [build = std::move(row->build)](Scene& s) -> GameObject& {
                    GameObject& o = build(s);
                    auto& stats = o.AddComponent<StatsFinal>();
                    Binder b(s, kResultsRow, &o);
                    b.BindFields(stats);
                    stats.PlayerMark = b.Object("PlayerMark");
                    b.Finish(s.engine());
                    return o;
                  }};
}

GameObject& AddCamera(Scene& scene) {
  GameObject& camera = scene.CreateObject("Main Camera");
  camera.transform().SetPositionAndRotation({-8, 17, -13}, Euler(55, 0, 0));
  auto& cam = camera.AddComponent<hl::Camera>();
  cam.fieldOfView = 50;
  cam.background = {0.1f, 0.13f, 0.16f, 1};
  GameObject& sun = scene.CreateObject("Sunlight");
  sun.transform().SetRotation(Euler(58, -35, 0));
  auto& light = sun.AddComponent<DirectionalLight>();
  light.ambient = 0.42f;
  return camera;
}

}  // namespace

const std::array<BotName, kRedBots> kRedBotNames{
    {{"RedBot0", "Ruby"}, {"RedBot1", "Ember"}, {"RedBot2", "Blaze"}, {"RedBot3", "Scarlet"}}};
const std::array<BotName, kBlueBots> kBlueBotNames{{{"BlueBot0", "Azure"},
                                                    {"BlueBot1", "Cobalt"},
                                                    {"BlueBot2", "Frost"},
                                                    {"BlueBot3", "Wave"},
                                                    {"BlueBot4", "Indigo"}}};

namespace {

// The music and the countdown's cues, which the controller plays.
void AddMusic(Scene& scene, GameController& gc) {
  GameObject& music = scene.CreateObject("MatchMusic");
  auto& musicSource = music.AddComponent<AudioSource>();
  musicSource.loop = true;
  musicSource.clip = MatchMusicClip();
  AudioManager& audio = music.AddComponent<AudioManager>();
  GameObject& cues = scene.CreateObject("MatchCues", &music.transform());
  audio.Cues = &cues.AddComponent<AudioSource>();
  gc.Audio = &audio;
  gc.CountdownCues = {CountdownTickClip()};
  gc.GoCue = CountdownGoClip();
}

bool SpawnOf(Engine& engine, const Arena& arena, FighterSpec& spec) {
  const ArenaSpawn* s = arena.Spawn(spec.name);
  if (!s) {
    engine.FailSetup("assets/arena.json: no spawn point for " + spec.name);
    return false;
  }
  spec.position = s->position;
  spec.yaw = s->yaw;
  return true;
}

constexpr float kBotSpeed = 3.2f;

// The player at its spawn point (or, with the "botPlayer" setting, a red bot
// in its place), followed by the camera the settings name, and every
// authored bot, switched off until the controller picks them.
Fighter* AddFighters(Scene& scene, const Arena& arena, GameController& gc, GameObject& camera) {
  Engine& engine = scene.engine();
  FighterSpec playerSpec;
  playerSpec.name = "Player";
  playerSpec.player = true;
  if (!SpawnOf(engine, arena, playerSpec)) return nullptr;
  Fighter* player = nullptr;
  if (engine.settings.GetBool("botPlayer")) {
    playerSpec.player = false;
    playerSpec.red = true;
    playerSpec.speed = kBotSpeed;
    AiController& bot = BuildBot(scene, playerSpec);
    gc.BotInPlayersPlace = &bot.gameObject();
    player = &bot;
  } else {
    player = &BuildPlayer(scene, playerSpec);
  }
  // The settings choose the follow camera, never a stored preference.
  AddFollowCamera(camera, player->transform(),
                  engine.settings.Get(kCameraSetting, kCameraMovementName));
  for (bool red : {true, false}) {
    std::span<const BotName> names =
        red ? std::span<const BotName>(kRedBotNames) : std::span<const BotName>(kBlueBotNames);
    for (const BotName& n : names) {
      FighterSpec spec;
      spec.name = n.object;
      spec.displayName = n.display;
      spec.red = red;
      spec.speed = kBotSpeed;
      if (!SpawnOf(engine, arena, spec)) return nullptr;
      AiController& bot = BuildBot(scene, spec);
      bot.gameObject().SetActive(false);
      (red ? gc.RedTeamActive : gc.BlueTeamActive).emplace_back(&bot.gameObject());
    }
  }
  return player;
}

// What the controller copies and shows that is not a widget.
void AuthorController(Engine& engine, GameController& gc) {
  gc.StatsObject = StatsRowTemplate(engine);
  gc.EffectHealthAi = EffectTemplate("EffectHealthAi", {0.35f, 1.0f, 0.45f}, 16);
  gc.EffectBlood = EffectTemplate("EffectBlood", {0.75f, 0.05f, 0.05f}, 14);
  gc.StartSprite = {"digit3", "digit2", "digit1", "go"};
  gc.LifeIcon = "person";
  gc.DeadIcon = "skull";
}

// Buttons whose actions the authored scene chooses.
void WireButtons(Binder& b, GameController& gc, PauseMenu& pauseMenu) {
  Ref<GameController> controller(&gc);
  Ref<PauseMenu> pausing(&pauseMenu);
  auto on = [&](const char* button, std::function<void()> action) {
    if (Button* bt = b.Get<Button>(button)) bt->AddListener(std::move(action));
  };
  on("RestartRound", [controller] {
    if (controller) controller->RestartRound();
  });
  on("GoMenu", [controller] {
    if (controller) controller->GoMenu();
  });
  for (const char* shop : {"ActiveShop", "CloseShop"})
    on(shop, [controller] {
      if (controller) controller->ActiveShop();
    });
  on("PauseButton", [pausing] {
    if (pausing) pausing->Pause();
  });
}

}  // namespace

void BuildMatchScene(Scene& scene) {
  Engine& engine = scene.engine();
  AddServices(scene, QuitKey::Left);
  SetLayerMatrix(scene);
  GameObject& camera = AddCamera(scene);
  Result<Arena> arena = LoadArena(scene);
  if (!arena) {
    engine.FailSetup(arena.error());
    return;
  }

  GameObject& gco = scene.CreateObject("GameController");
  gco.tag = std::string(Tags::gameController);
  GameController& gc = gco.AddComponent<GameController>();
  AddMusic(scene, gc);
  Fighter* fighter = AddFighters(scene, *arena, gc, camera);
  if (!fighter) return;
  auto* player = dynamic_cast<PlayerController*>(fighter);

  GameObject* hud = ui::LoadPanelOrFail(scene, "ui/hud.json", nullptr);
  GameObject* results = ui::LoadPanelOrFail(scene, "ui/results.json", nullptr);
  GameObject* pause = ui::LoadPanelOrFail(scene, "ui/pause.json", nullptr);
  if (!hud || !results || !pause) return;
  AuthorController(engine, gc);

  Binder b(scene, kLayouts);
  b.BindFields(gc);
  // The reward panel has a "GoldText" of its own: the player's is the HUD's.
  Binder hb(scene, "assets/ui/hud.json", hud);
  if (player) {
    hb.BindFields(*player);
    player->SkillBadge = hb.Object("SkillBadge");
    player->SkillBadgeText = hb.Get<Text>("SkillBadgeText");
  }
  // Hits and kills seen and felt: drawn-only, on its own object.
  HitFeedback& feedback = scene.CreateObject("HitFeedback").AddComponent<HitFeedback>();
  hb.BindFields(feedback);
  feedback.ShakenCamera = camera.GetComponent<hl::Camera>();
  hb.Finish(engine);
  if (player) {
    // Letting go of the aim stick throws along the aim.
    player->BindAimStickRelease();
    if (engine.settings.GetBool("autopilot")) player->gameObject().AddComponent<Autopilot>();
  }
  if (GameObject* reward = b.Object("RewardPanel")) {
    SetGoldController& gold = reward->AddComponent<SetGoldController>();
    Binder rb(scene, "assets/ui/results.json (RewardPanel)", reward);
    rb.BindFields(gold);
    gold.GainText = rb.Get<Text>("RewardGain");
    rb.Finish(engine);
  }
  // The first match's hints, on an object of their own that stays active;
  // a match of bots only has nobody to teach.
  if (GameObject* hints = ui::LoadPanelOrFail(scene, "ui/first_run.json", nullptr)) {
    if (!player) {
      hints->SetActive(false);
    } else {
      auto& first = scene.CreateObject("FirstRunHints").AddComponent<FirstRunHints>();
      Binder fb(scene, "assets/ui/first_run.json", hints);
      first.Overlay = hints;
      first.MoveHint = fb.Get<Text>("MoveHint");
      first.AimHint = fb.Get<Text>("AimHint");
      first.ThrowHint = fb.Get<Text>("ThrowHint");
      fb.Finish(engine);
    }
  }
  // The pause panel's keeper stays active while the panel itself hides.
  PauseMenu& pauseMenu = scene.CreateObject("PauseMenu").AddComponent<PauseMenu>();
  b.BindFields(pauseMenu);
  WireButtons(b, gc, pauseMenu);
  b.Finish(engine);
}

}  // namespace hl
