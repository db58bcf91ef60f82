#pragma once
// The engine: owns the loaded scene and the shared facilities (time, random,
// input, routines, tweens, backends) and runs one frame at a time:
//   0. the advertising SDK's main-thread part (a card over the game takes the
//      input), then the work other threads handed to the main thread, then
//      the UI's handling of this frame's input;
//   1. physics steps while the accumulator holds a fixed step: every active
//      component's OnPhysicsStep, then each scene system's Step (the physics
//      world steps and delivers trigger and contact callbacks);
//   2. frame tick: every active component's OnFrame, in creation order;
//   3. timed routines whose wait is over resume;
//   4. tweens advance and run their completion steps;
//   5. deferred work: destroyed objects go, then a requested scene loads.
// Pending OnStart hooks run before each physics step, again before the scene
// systems step (so what physics hooks made meets contacts in that same step),
// and before the frame tick.
// While paused (SetPaused) a frame only takes UI input (onInput, so a pause
// panel's buttons still work), then does step 5: game time stands still and
// no physics step, frame tick, routine or tween runs. A pause asked for in a
// frame tick already holds that frame's routines and tweens. Loading a scene
// ends a pause. time.realTime counts every frame, paused or not.
// Rendering is the client's business, after Frame returns.
#include <cstdint>
#include <deque>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "engine/input.h"
#include "engine/object.h"
#include "engine/random.h"
#include "engine/routine.h"
#include "engine/scene.h"
#include "engine/settings.h"
#include "engine/tween.h"

namespace hl {

class AdSdk;
class AudioBackend;
class GameStore;
class HapticsBackend;
class MainThreadQueue;
class PrefStore;
class UrlOpener;

struct Time {
  float time = 0;       // game time in seconds; the fixed time inside physics steps
  float deltaTime = 0;  // this frame's elapsed time; the step time inside physics steps
  float fixedDeltaTime = 0.02f;
  int64_t frameCount = 0;
  bool inPhysicsStep = false;
  // Every frame's time summed, paused or not: what a run's own limits count.
  double realTime = 0;

  // Game time is a float sum of frame times: it lands on a written mark such as
  // "0.5" give or take far less than a frame. Comparing with this much slack
  // keeps a mark on the frame it means.
  static constexpr double kMarkSlack = 1e-4;
};

// An object template: a named builder with authored values. Copying it calls
// the builder and places what it returns.
struct Template {
  std::string name;
  std::function<GameObject&(Scene&)> build;
  explicit operator bool() const { return static_cast<bool>(build); }
};

using SceneBuilder = std::function<void(Scene&)>;

class Engine {
 public:
  explicit Engine(uint64_t seed = 0);
  ~Engine();
  Engine(const Engine&) = delete;
  Engine& operator=(const Engine&) = delete;

  void RegisterScene(int index, SceneBuilder builder);
  bool HasSceneBuilder(int index) const;
  // Loads at the end of the current frame; at once when no scene is loaded.
  void LoadScene(int index);
  bool hasScene() const { return scene_ != nullptr; }
  Scene& scene() { return *scene_; }
  int pendingScene() const { return pendingScene_; }

  void Frame(float dt);
  // Most physics steps one frame may take; 0 means no limit (headless runs).
  // Time beyond that is dropped so a slow frame never spirals.
  int maxStepsPerFrame = 0;
  // Between frames: how far the time left over after the last physics step
  // goes towards the next one, 0..1. What only physics steps move can be
  // drawn that far between its last two step poses.
  float stepFraction() const;

  GameObject& CreateObject(std::string name, Transform* parent = nullptr);
  GameObject& Instantiate(const Template& t, Vec3 position, Quat rotation,
                          Transform* parent = nullptr);
  // Under `parent` at the template's own local pose.
  GameObject& Instantiate(const Template& t, Transform* parent);
  void Destroy(GameObject* obj);
  void Destroy(Component* c);
  void DontDestroyOnLoad(GameObject& obj);

  template <class T>
  T* FindObjectOfType() const {
    return scene_ ? scene_->FindObjectOfType<T>() : nullptr;
  }

  // Every line goes to logSink; the latest kMaxLogLines stay readable.
  void Log(std::string line);
  static constexpr size_t kMaxLogLines = 1000;
  const std::deque<std::string>& logLines() const { return log_; }
  std::function<void(const std::string&)> logSink;

  void Quit() { quitRequested_ = true; }
  bool quitRequested() const { return quitRequested_; }

  // Authored content that does not hold together (a panel without a name a
  // component needs, an arena file that is missing): the run stops with this
  // one line and exit code 2. The first report wins.
  void FailSetup(std::string line);
  const std::string& setupError() const { return setupError_; }

  Time time;
  Random random;
  Settings settings;
  Input input;
  Routines routines;
  Tweens tweens;

  AudioBackend& audio() { return *audio_; }
  // The advertising SDK; until the client sets one, the house ads, worked on
  // the main thread and drawing nothing (headless runs, tests).
  AdSdk& ads() { return *ads_; }
  void SetAds(AdSdk* a);
  // Work other threads hand to the main thread; it runs at the start of the
  // next frame. Shared, so a late poster never outlives it.
  const std::shared_ptr<MainThreadQueue>& mainThread() const { return mainThread_; }
  HapticsBackend& haptics() { return *haptics_; }
  UrlOpener& urls() { return *urls_; }
  void SetAudio(AudioBackend* b);
  void SetHaptics(HapticsBackend* b);
  void SetUrls(UrlOpener* b);
  // Stored preferences; an in-memory store until the app binds a persistent one.
  PrefStore& prefs() { return *prefs_; }
  void SetPrefs(PrefStore* p);
  // The game's own values (first-run mark, window size, a purchase under
  // way), kept beside the preferences and never dumped.
  GameStore& gameStore();
  // Called once a write the player must not lose is whole (a purchase, a
  // reward); the browser build makes its stored files lasting there.
  std::function<void()> onSaved;
  // The data folder (the owned skins' file lives there); empty until the app
  // sets it, and then nothing the game keeps in files outlives the run.
  std::filesystem::path dataDir;

  // The game says a run is over (a match has ended), with an optional line
  // that sums it up; headless runs with --until-finished stop there and
  // print the line. The first summary is kept.
  void SetFinished(std::string summary = {}) {
    if (!finished_) finishedSummary_ = std::move(summary);
    finished_ = true;
  }
  bool finished() const { return finished_; }
  const std::string& finishedSummary() const { return finishedSummary_; }

  // Nobody sees or hears this run (headless): what only shows may be left
  // undone, such as turning health bars to the camera or keeping the follow
  // camera clear of walls. Never read by a rule.
  bool headless = false;

  // Freezes the game (see the loop above) until SetPaused(false).
  void SetPaused(bool paused) { paused_ = paused; }
  bool paused() const { return paused_; }

  // Runs at the start of every frame, before physics: the UI model turns this
  // frame's pointer input into presses, drags and text.
  std::function<void(Engine&)> onInput;

 private:
  void Step();
  void DoLoadScene(int index);

  double gameTime_ = 0;   // time at the current frame
  double fixedTime_ = 0;  // time of the last physics step
  double routineTime_ = 0;
  double accumulator_ = 0;
  std::unique_ptr<Scene> scene_;
  std::vector<std::pair<int, SceneBuilder>> builders_;
  int pendingScene_ = -1;
  bool quitRequested_ = false;
  bool finished_ = false;
  bool paused_ = false;
  std::string finishedSummary_;
  std::deque<std::string> log_;
  std::string setupError_;
  std::unique_ptr<AudioBackend> nullAudio_;
  std::unique_ptr<HapticsBackend> nullHaptics_;
  std::unique_ptr<UrlOpener> nullUrls_;
  std::unique_ptr<PrefStore> memoryPrefs_;
  std::unique_ptr<AdSdk> houseAds_;
  std::shared_ptr<MainThreadQueue> mainThread_;
  AdSdk* ads_;
  AudioBackend* audio_;
  HapticsBackend* haptics_;
  UrlOpener* urls_;
  PrefStore* prefs_;
};

}  // namespace hl
