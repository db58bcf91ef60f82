#include "game/match/game_controller.h"

#include <algorithm>
#include <cassert>
#include <cmath>
#include <cstdio>

#include "engine/audio.h"
#include "engine/prefs.h"
#include "engine/ui/image.h"
#include "engine/ui/text.h"
#include "game/hook/hook.h"
#include "game/match/match_rules.h"
#include "game/match/results_rows.h"
#include "game/menu/audio_manager.h"
#include "game/menu/pref_keys.h"
#include "game/services/advertising_controller.h"
#include "game/services/format.h"

namespace hl {

namespace {

namespace rules = match_rules;

void Show(const Ref<Text>& label, const std::string& s) {
  if (Text* t = label.get()) t->text = s;
}

void RemoveFirst(std::vector<Ref<GameObject>>& roster, GameObject* obj) {
  auto it = std::find_if(roster.begin(), roster.end(),
                         [obj](const Ref<GameObject>& r) { return r.get() == obj; });
  if (it != roster.end()) roster.erase(it);
}

// The stored match length, made safe to count: not a number is 0 (the match
// ends at once), below 0 is 0, and anything longer than a day is a day.
float SafeMatchSeconds(float stored) {
  if (std::isnan(stored) || stored < 0) return 0;
  return std::min(stored, rules::kMaxMatchSeconds);
}

}  // namespace

void GameController::OnStart() {
  if (GameObject* skill = ContainerSkill.get())
    StartPosSkillContainer = skill->transform().localPosition().x;
  ActiveTeam();
  PrefStore& prefs = engine().prefs();
  GameKill = static_cast<float>(prefs.GetInt(pref::kGameKill, 0));
  GameTime = static_cast<float>(prefs.GetInt(pref::kGameTime, 0));
  MaxCount = prefs.GetInt(pref::kMaxCount, 0);
  TimerGame = SafeMatchSeconds(prefs.GetFloat(pref::kTimerGame, 0));
  Show(BlueCountText, FloatText(BlueCount));
  Show(RedCounText, FloatText(RedCount));
  StartGame();
  StartRoutine("SetImageTeam", SetImageTeam());
}

void GameController::OnFrame() {
  if (!FinishGameActive) {
    const float dt = engine().time.deltaTime;
    if (GameTime == 1) {
      TimerGame -= dt;
      if (!(TimerGame > 0)) {
        FinishGame();
        TimerGame = 0;
      }
    } else {
      TimerGame += dt;
    }
  }
  // The label changes once a second; it is written only then.
  const long long whole = WholeSeconds(TimerGame);
  if (whole != shownClock_ || TimerText != shownClockLabel_) {
    Show(TimerText, ClockText(TimerGame));
    shownClock_ = whole;
    shownClockLabel_ = TimerText;
  }
}

long long GameController::WholeSeconds(float seconds) {
  // Whole seconds first, so that minutes and seconds come from one rounding
  // and a value just under a whole minute never shows "-1" seconds. The cap
  // only keeps the conversion defined; set-up caps the clock far lower.
  double t = std::isfinite(seconds) && seconds > 0 ? std::floor(seconds) : 0;
  return static_cast<long long>(std::min(t, 1e12));
}

std::string GameController::ClockText(float seconds) {
  const long long whole = WholeSeconds(seconds);
  char buf[32];
  std::snprintf(buf, sizeof buf, "%02lld:%02lld", whole / 60, whole % 60);
  return buf;
}

int GameController::ClampedTeamCount(bool red) const {
  const int stored = engine().prefs().GetInt(red ? pref::kRedTeamCount : pref::kBlueTeamCount, 0);
  const int slots = static_cast<int>((red ? RedTeamActive : BlueTeamActive).size());
  return std::clamp(stored, 0, slots);
}

void GameController::ActiveTeam() {
  const int red = ClampedTeamCount(true);
  const int blue = ClampedTeamCount(false);
  for (int i = 0; i < red; ++i)
    if (GameObject* bot = RedTeamActive[i].get()) bot->SetActive(true);
  for (int i = 0; i < blue; ++i)
    if (GameObject* bot = BlueTeamActive[i].get()) bot->SetActive(true);
}

void GameController::StartGame() {
  assert((!StartTimer || StartSprite.size() >= rules::kCountdownSteps) &&
         "the countdown needs four pictures");
  CountdownStep(0);
}

void GameController::CountdownStep(int step) {
  Image* image = StartTimer.get();
  if (!image) return;
  // The first picture grows from the image's authored scale.
  if (step > 0) image->transform().SetLocalScale({0, 0, 0});
  if (static_cast<size_t>(step) < StartSprite.size()) image->sprite = StartSprite[step];
  PlayCountdownCue(step);
  const bool last = step == rules::kCountdownSteps - 1;
  Ref<GameController> self(this);
  engine()
      .tweens
      .ScaleUniform(image->transform(),
                    last ? rules::kCountdownLastScale : rules::kCountdownStepScale,
                    last ? rules::kCountdownLastStepSeconds : rules::kCountdownStepSeconds)
      .OnComplete([self, step, last] {
        GameController* gc = self.get();
        if (!gc) return;
        if (last)
          gc->CountdownOver();
        else
          gc->CountdownStep(step + 1);
      });
}

void GameController::CountdownOver() {
  // A match that ended meanwhile (a clock that ran out first) stays ended.
  if (!FinishGameActive) {
    Stay = StayGame::Game;
    if (AudioManager* audio = Audio.get()) audio->PlaySound();
  }
  Image* image = StartTimer.get();
  if (!image) return;
  Ref<Image> ref(image);
  engine()
      .tweens
      .To(
          *image, [ref] { return ref->alpha(); }, [ref](float a) { ref->SetAlpha(a); }, 0,
          rules::kCountdownFadeSeconds)
      .OnComplete([ref] {
        if (Image* i = ref.get()) i->gameObject().SetActive(false);
      });
}

void GameController::PlayCountdownCue(int step) {
  AudioManager* audio = Audio.get();
  if (!audio) return;
  if (step == rules::kCountdownSteps - 1) {
    if (GoCue) audio->PlayCue(GoCue);
    return;
  }
  if (CountdownCues.empty()) return;
  const size_t index = std::min(static_cast<size_t>(step), CountdownCues.size() - 1);
  if (CountdownCues[index]) audio->PlayCue(CountdownCues[index]);
}

void GameController::SetRedCommand(GameObject* obj) {
  RedCommand.emplace_back(obj);
}

void GameController::SetBlueCommand(GameObject* obj) {
  BlueCommand.emplace_back(obj);
}

void GameController::DeletRedCommand(GameObject* obj) {
  BlueCount += 1;
  RemoveFirst(RedCommand, obj);
  Show(BlueCountText, FloatText(BlueCount));
  StartRoutine("ChecGameWin", ChecGameWin());
}

void GameController::DeletBlueCommand(GameObject* obj) {
  RedCount += 1;
  RemoveFirst(BlueCommand, obj);
  Show(RedCounText, FloatText(RedCount));
  StartRoutine("ChecGameWin", ChecGameWin());
}

Transform* GameController::GetTargetBlue(Transform* asker) const {
  return Nearest(BlueCommand, asker);
}

Transform* GameController::GetTargetRed(Transform* asker) const {
  return Nearest(RedCommand, asker);
}

Transform* GameController::Nearest(const std::vector<Ref<GameObject>>& roster, Transform* asker) {
  if (!asker) return nullptr;
  float best = INFINITY;
  Transform* found = nullptr;
  Vec3 from = asker->position();
  for (const Ref<GameObject>& entry : roster) {
    GameObject* obj = entry.get();
    if (!obj) continue;
    Transform* t = &obj->transform();
    if (t == asker) continue;
    // Strictly nearer only, so equal distances keep the earlier entry.
    float d = Distance(t->position(), from);
    if (d < best) {
      best = d;
      found = t;
    }
  }
  return found;
}

Routine GameController::ChecGameWin() {
  co_await Wait(rules::kWinCheckDelay);
  if (GameKill != 1 || FinishGameActive) co_return;
  if (BlueCount >= static_cast<float>(MaxCount) || RedCount >= static_cast<float>(MaxCount))
    FinishGame();
}

void GameController::FinishGame() {
  // The interstitial advertisement comes first, while nothing has changed;
  // the results are set up beneath it either way.
  if (AdvertisingController* ads = AdvertisingController::Instance()) ads->ShowInterstitialsVideo();
  Stay = StayGame::Default;
  ShowVerdict();
  FinishGameActive = true;
  if (GameObject* results = FinalContainer.get()) results->SetActive(true);

  // The death that ended the match is usually still being dragged: its kill
  // is credited now, so that the rows and the reward count it.
  CreditDraggedKills();

  // The results rows and the reward, once the screen is up.
  FillResults(*this);

  // The summary line reads the verdict chosen above.
  engine().SetFinished(Summary());
}

void GameController::CreditDraggedKills() {
  // A copy: crediting plays sounds and starts tweens, which may add components.
  const std::vector<Component*> all = engine().scene().components();
  for (Component* c : all)
    if (auto* hook = dynamic_cast<Hook*>(c)) hook->CreditKillIfDead();
}

void GameController::ShowVerdict() {
  if (GameTime == 1) {
    // A time-limit match has no kill limit to reach (its stored limit is
    // left over from an earlier kill-limit match): more kills win.
    if (RedCount > BlueCount) {
      redVerdict_ = "WIN";
      blueVerdict_ = "LOSE";
    } else if (BlueCount > RedCount) {
      redVerdict_ = "LOSE";
      blueVerdict_ = "WIN";
    } else {
      redVerdict_ = blueVerdict_ = "DRAW";
    }
  } else if (BlueCount >= static_cast<float>(MaxCount)) {
    // Blue first: with both counts at the limit the blue team wins.
    redVerdict_ = "LOSE";
    blueVerdict_ = "WIN";
  } else if (RedCount >= static_cast<float>(MaxCount)) {
    redVerdict_ = "WiN";
    blueVerdict_ = "LOSE";
  } else {
    return;  // the labels stay as they are
  }
  Show(WinRedText, redVerdict_);
  Show(WinBlueText, blueVerdict_);
}

std::string GameController::Summary() const {
  auto verdict = [](const std::string& v) { return v.empty() ? std::string() : " (" + v + ")"; };
  char at[32];
  std::snprintf(at, sizeof at, "%.1f", engine().time.time);
  return std::string("match over at ") + at + " s: red " + FloatText(RedCount) +
         verdict(redVerdict_) + ", blue " + FloatText(BlueCount) + verdict(blueVerdict_);
}

void GameController::RestartRound() {
  engine().LoadScene(match_rules::kMatchScene);
}

void GameController::GoMenu() {
  engine().LoadScene(match_rules::kMenuScene);
}

}  // namespace hl
