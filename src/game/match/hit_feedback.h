#pragma once
// What a player sees and feels when hooks land: a catch flashes the caught
// fighter, throws a few sparks at the hook and, when the player threw or was
// caught, shakes the drawn camera a little (setting "cameraShake"); a kill
// floats a "+1" over the victim and writes "Ada caught Azure" in the kill
// feed at the top, each line fading after 4 s; while the player is dead a
// banner says who caught it and counts the respawn down. None of it touches
// a rule: the hook head reports catches and kills here, and everything made
// is drawn-only (the camera's shake is an offset the game never reads), and
// a headless run makes none of it.
#include <string>
#include <vector>

#include "engine/field_table.h"
#include "engine/handle.h"
#include "game/services/singleton.h"

namespace hl {

class Camera;
class MeshRenderer;
class Text;

class HitFeedback : public Singleton<HitFeedback> {
 public:
  HL_COMPONENT(HitFeedback)
  void OnFrame() override;
  void OnDestroy() override;
  void DumpFields(FieldWriter& out) const override;

  // The head of `thrower`'s hook caught `victim` at `at`.
  void Caught(const GameObject* thrower, GameObject& victim, Vec3 at);
  // `victim` died of a catch by `killer` (null: of something else).
  void Killed(const GameObject* killer, GameObject& victim);

  // Authored: the feed's lines, newest first, and the death banner.
  std::vector<Ref<Text>> KillFeed;
  Ref<GameObject> DeathBanner;
  Ref<Text> DeathBannerTitle;
  Ref<Text> DeathBannerCountdown;
  Ref<Camera> ShakenCamera;

  template <class V>
  void Fields(V& v) {
    v("KillFeed", KillFeed);
    v("DeathBanner", DeathBanner);
    v("DeathBannerTitle", DeathBannerTitle);
    v("DeathBannerCountdown", DeathBannerCountdown);
  }

  static constexpr float kFeedSeconds = 4;
  static constexpr float kFlashSeconds = 0.15f;
  static constexpr float kShakeSeconds = 0.3f;

 private:
  struct Flash {
    Ref<MeshRenderer> mesh;
    Color color;  // its own colour, given back when the flash ends
    float until;
  };
  struct Line {
    std::string text;
    float at;
  };
  struct Passing {
    Ref<GameObject> object;
    float born, life;
    Vec3 from;
    bool rises;
  };
  void FlashFighter(GameObject& fighter, float now);
  void ShowFeed(float now);
  void Shake(float now);
  void ShowBanner(float now);

  std::vector<Flash> flashes_;
  std::vector<Line> lines_;  // newest first
  std::vector<Passing> passing_;
  float shakeUntil_ = -1;
  std::string caughtBy_;     // who caught the player last
  float playerDiedAt_ = -1;  // while the player is dead
};

}  // namespace hl
