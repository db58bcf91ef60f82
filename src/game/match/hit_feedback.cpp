/*
 * Turns reported catches and kills into short-lived visuals. Caught and Killed create the objects
 * and record entries stamped with engine time; OnFrame then ages those entries, puts colours back,
 * removes what has expired and redraws the feed, camera shake and banner. Timing is worked out
 * from the stored stamps, so nothing is counted down frame by frame.
 */
#include "game/match/hit_feedback.h"

#include <algorithm>
#include <cmath>

#include "engine/engine.h"
#include "engine/render/camera.h"
#include "engine/render/mesh_renderer.h"
#include "engine/render/particle_effect.h"
#include "engine/render/world_text.h"
#include "engine/ui/text.h"
#include "game/fighters/fighter.h"
#include "game/fighters/fighter_rules.h"
#include "game/fighters/player_controller.h"
#include "game/match/game_controller.h"
#include "game/services/format.h"

namespace hl {

namespace {

constexpr std::string_view kShakeSetting = "cameraShake";
constexpr float kShakeReach = 0.22f;  // world units at the shake's start
constexpr float kSparkSeconds = 0.4f;
constexpr float kPlusOneSeconds = 1.1f;

// Prefers the fighter's own name and falls back to the object's. A null object gives an empty
// string, which Killed takes as "no killer to name".
std::string NameOf(const GameObject* o) {
  if (!o) return {};
  if (const Fighter* f = o->GetComponent<Fighter>(); f && !f->Name.empty()) return f->Name;
  return o->name;
}

bool IsPlayer(const GameObject* o) {
  return o && o->GetComponent<PlayerController>() != nullptr;
}

}  // namespace

void HitFeedback::Caught(const GameObject* thrower, GameObject& victim, Vec3 at) {
  if (engine().headless) return;  // nobody sees it: the dumps stay the game's alone
  const float now = engine().time.time;
  FlashFighter(victim, now);
  GameObject& sparks = engine().CreateObject("HitSparks");
  sparks.transform().SetPosition(at);
  auto& fx = sparks.AddComponent<ParticleEffect>();
  fx.color = {1, 0.85f, 0.35f, 1};
  fx.duration = kSparkSeconds;
  fx.count = 12;
  fx.speed = 4.5f;
  fx.size = 0.12f;
  fx.Play();
  // Kept for 0.4 + 0.1 = 0.5 s, slightly longer than the effect's own duration, before OnFrame
  // destroys it.
  passing_.push_back({&sparks, now, kSparkSeconds + 0.1f, at, false});
  // A further catch during a shake moves the end time on, which starts the shake again at full
  // strength.
  if ((IsPlayer(thrower) || IsPlayer(&victim)) && engine().settings.GetBool(kShakeSetting, true))
    shakeUntil_ = now + kShakeSeconds;
}

void HitFeedback::Killed(const GameObject* killer, GameObject& victim) {
  if (engine().headless) return;
  const float now = engine().time.time;
  const Vec3 over = victim.transform().position() + Vec3{0, 2.2f, 0};
  GameObject& plus = engine().CreateObject("PlusOne");
  plus.transform().SetPosition(over);
  auto& label = plus.AddComponent<WorldText>();
  label.text = "+1";
  label.color = {1, 0.84f, 0.3f, 1};
  label.size = 0.7f;
  passing_.push_back({&plus, now, kPlusOneSeconds, over, true});
  const std::string by = NameOf(killer);
  if (!by.empty()) {
    // Newest goes in front, so the resize drops the oldest. A kill without a named killer still
    // floats its "+1" but writes no line.
    lines_.insert(lines_.begin(), {by + " caught " + NameOf(&victim), now});
    if (lines_.size() > KillFeed.size()) lines_.resize(KillFeed.size());
  }
  // Overwritten even when empty, so a death without a killer does not show the catcher of an
  // earlier one.
  if (IsPlayer(&victim)) caughtBy_ = by;
}

// Keeps at most one Flash per mesh. A second entry would save the already brightened colour as the
// mesh's own, and the fighter would stay pale after the flash.
void HitFeedback::FlashFighter(GameObject& fighter, float now) {
  std::vector<MeshRenderer*> meshes;
  fighter.GetComponentsInChildren(meshes);
  for (MeshRenderer* m : meshes) {
    auto it = std::find_if(flashes_.begin(), flashes_.end(),
                           [m](const Flash& f) { return f.mesh.get() == m; });
    if (it != flashes_.end()) {
      it->until = now + kFlashSeconds;  // still lit: its own colour is kept already
      continue;
    }
    flashes_.push_back({m, m->color, now + kFlashSeconds});
    // Moves each channel three quarters of the way to white, so 0.2 becomes 0.8; alpha is left
    // alone. The original colour has to be saved first, as above.
    m->color = {Lerp(m->color.r, 1, 0.75f), Lerp(m->color.g, 1, 0.75f), Lerp(m->color.b, 1, 0.75f),
                m->color.a};
  }
}

void HitFeedback::OnFrame() {
  if (engine().headless) return;
  const float now = engine().time.time;
  std::erase_if(flashes_, [now](Flash& f) {
    if (now < f.until) return false;
    if (MeshRenderer* m = f.mesh.get()) m->color = f.color;
    return true;
  });
  std::erase_if(passing_, [&](Passing& p) {
    GameObject* o = p.object.get();
    if (!o) return true;
    // Share of the life used up: 0 at birth, 1 when it is due to go.
    const float k = (now - p.born) / p.life;
    if (k >= 1) {
      engine().Destroy(o);
      return true;
    }
    if (p.rises) {
      o->transform().SetPosition(p.from + Vec3{0, 1.2f * k, 0});
      // Opaque for the first half of the life, then fading evenly: at k = 0.75 alpha is 0.5.
      if (auto* label = o->GetComponent<WorldText>()) label->color.a = k < 0.5f ? 1 : 2 * (1 - k);
    }
    return false;
  });
  // Once the match is over the results say it all: no feed, no banner.
  if (const GameController* gc = GameController::Instance(); gc && gc->FinishGameActive) {
    lines_.clear();
    caughtBy_.clear();
  }
  // Runs after the clearing above, so the labels go blank in the same frame the match is seen to
  // be over.
  ShowFeed(now);
  Shake(now);
  ShowBanner(now);
}

void HitFeedback::ShowFeed(float now) {
  std::erase_if(lines_, [now](const Line& l) { return now - l.at >= kFeedSeconds; });
  for (size_t i = 0; i < KillFeed.size(); ++i) {
    Text* t = KillFeed[i].get();
    if (!t) continue;
    if (i < lines_.size()) {
      t->text = lines_[i].text;
      // Fades out over its last half second.
      t->color.a = std::clamp((kFeedSeconds - (now - lines_[i].at)) * 2, 0.0f, 1.0f);
    } else {
      t->text.clear();
    }
  }
}

void HitFeedback::Shake(float now) {
  Camera* cam = ShakenCamera.get();
  if (!cam) return;
  if (now >= shakeUntil_) {
    cam->shake = Vec3::Zero();
    return;
  }
  const float k = (shakeUntil_ - now) / kShakeSeconds;  // 1 at the catch, 0 at the end
  const Transform& t = cam->transform();
  // Squaring k makes the shake die away quickly: halfway through, the reach is 0.22 x 0.25 =
  // 0.055. The two sines below run at different rates so that the view does not just swing along
  // one line.
  const float a = kShakeReach * k * k;
  cam->shake = t.right() * (a * std::sin(now * 83)) + t.up() * (a * 0.7f * std::sin(now * 61 + 1));
}

void HitFeedback::ShowBanner(float now) {
  GameObject* banner = DeathBanner.get();
  PlayerController* player = PlayerController::Instance();
  if (!banner || !player) return;
  const GameController* gc = GameController::Instance();
  if (!player->Dead || (gc && gc->FinishGameActive)) {
    playerDiedAt_ = -1;
    if (banner->activeSelf()) banner->SetActive(false);
    return;
  }
  // A negative value means no death is being timed, so only the first frame that finds the player
  // dead sets the start.
  if (playerDiedAt_ < 0) playerDiedAt_ = now;
  // Rounded up, so 2.3 s left reads 3. The max below holds the text at 1 if the respawn comes
  // later than the count.
  const int left = static_cast<int>(
      std::ceil(static_cast<float>(fighter_rules::kRespawnSeconds) - (now - playerDiedAt_)));
  if (Text* title = DeathBannerTitle.get())
    title->text = caughtBy_.empty() ? "You are down" : "Caught by " + caughtBy_;
  if (Text* count = DeathBannerCountdown.get())
    count->text = "Back in " + IntText(std::max(left, 1));
  if (!banner->activeSelf()) banner->SetActive(true);
}

// Meshes and camera can outlive this component, so a flash or shake cut short is undone here.
void HitFeedback::OnDestroy() {
  for (Flash& f : flashes_)
    if (MeshRenderer* m = f.mesh.get()) m->color = f.color;
  flashes_.clear();
  if (Camera* cam = ShakenCamera.get()) cam->shake = Vec3::Zero();
}

// Drawn-only state: nothing of it is the game's.
void HitFeedback::DumpFields(FieldWriter& /*out*/) const {}

}  // namespace hl
