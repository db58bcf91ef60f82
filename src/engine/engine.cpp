#include "engine/engine.h"

#include <algorithm>
#include <cmath>

#include "engine/audio.h"
#include "engine/component.h"
#include "engine/haptics.h"
#include "engine/house_ads.h"
#include "engine/main_thread_queue.h"
#include "engine/prefs.h"

namespace hl {

namespace {

// A hook may create or destroy objects while the loop runs. Those it makes
// join the end of the list and have not started, and nothing leaves a list
// before the deferred destruction; so walking by index up to the length the
// list had at first calls exactly the components a copy of it would.
void RunHook(const std::vector<Component*>& list, void (Component::*hook)()) {
  const size_t count = list.size();
  for (size_t i = 0; i < count; ++i) {
    Component* c = list[i];
    if (c->started() && !c->destroyed() && c->isActiveAndEnabled()) (c->*hook)();
  }
}

}  // namespace

Engine::Engine(uint64_t seed)
    : random(seed),
      routines(&routineTime_),
      nullAudio_(std::make_unique<RecordingAudio>()),
      nullHaptics_(std::make_unique<RecordingHaptics>()),
      nullUrls_(std::make_unique<RecordingUrls>()),
      memoryPrefs_(std::make_unique<PrefStore>()),
      houseAds_(std::make_unique<HouseAds>(*this, HouseAds::Mode::Inline, false)),
      mainThread_(std::make_shared<MainThreadQueue>()),
      ads_(houseAds_.get()),
      audio_(nullAudio_.get()),
      haptics_(nullHaptics_.get()),
      urls_(nullUrls_.get()),
      prefs_(memoryPrefs_.get()) {}

Engine::~Engine() {
  scene_.reset();
  tweens.Clear();
}

void Engine::SetAds(AdSdk* a) {
  ads_ = a ? a : houseAds_.get();
}
void Engine::SetAudio(AudioBackend* b) {
  audio_ = b ? b : nullAudio_.get();
}
void Engine::SetHaptics(HapticsBackend* b) {
  haptics_ = b ? b : nullHaptics_.get();
}
void Engine::SetUrls(UrlOpener* b) {
  urls_ = b ? b : nullUrls_.get();
}
void Engine::SetPrefs(PrefStore* p) {
  prefs_ = p ? p : memoryPrefs_.get();
}

GameStore& Engine::gameStore() {
  return prefs_->game();
}

void Engine::FailSetup(std::string line) {
  if (setupError_.empty()) setupError_ = std::move(line);
}

void Engine::RegisterScene(int index, SceneBuilder builder) {
  for (auto& [i, b] : builders_)
    if (i == index) {
      b = std::move(builder);
      return;
    }
  builders_.emplace_back(index, std::move(builder));
}

bool Engine::HasSceneBuilder(int index) const {
  return std::any_of(builders_.begin(), builders_.end(),
                     [index](const auto& p) { return p.first == index; });
}

void Engine::LoadScene(int index) {
  if (!scene_) {
    DoLoadScene(index);
    return;
  }
  pendingScene_ = index;
}

void Engine::DoLoadScene(int index) {
  paused_ = false;  // a new scene starts running
  input.aimFrom.reset();
  std::vector<std::unique_ptr<GameObject>> kept;
  if (scene_) {
    kept = scene_->TakeKept();
    scene_.reset();
  }
  scene_ = std::make_unique<Scene>(*this, index);
  for (auto& o : kept) scene_->AdoptKept(std::move(o));
  scene_->BeginBuild();
  for (auto& [i, b] : builders_)
    if (i == index) b(*scene_);
  scene_->EndBuild();
  for (auto& [type, sys] : scene_->systems()) sys->OnSceneReady();
}

GameObject& Engine::CreateObject(std::string name, Transform* parent) {
  return scene_->CreateObject(std::move(name), parent);
}

GameObject& Engine::Instantiate(const Template& t, Vec3 position, Quat rotation,
                                Transform* parent) {
  scene_->BeginBuild();
  GameObject& o = t.build(*scene_);
  if (parent) o.transform().SetParent(parent, false);
  o.transform().SetPositionAndRotation(position, rotation);
  scene_->EndBuild();
  return o;
}

GameObject& Engine::Instantiate(const Template& t, Transform* parent) {
  scene_->BeginBuild();
  GameObject& o = t.build(*scene_);
  if (parent) o.transform().SetParent(parent, false);
  scene_->EndBuild();
  return o;
}

void Engine::Destroy(GameObject* obj) {
  if (obj && scene_) obj->scene().MarkDestroyed(*obj);
}

void Engine::Destroy(Component* c) {
  if (c && scene_) c->gameObject().scene().MarkDestroyed(*c);
}

void Engine::DontDestroyOnLoad(GameObject& obj) {
  // Only whole trees survive: the root is what gets marked.
  Transform* t = &obj.transform();
  while (t->parent()) t = t->parent();
  t->gameObject().keepOnLoad_ = true;
}

void Engine::Log(std::string line) {
  if (logSink) logSink(line);
  if (log_.size() >= kMaxLogLines) log_.pop_front();
  log_.push_back(std::move(line));
}

void Engine::Step() {
  time.time = static_cast<float>(fixedTime_);
  time.deltaTime = time.fixedDeltaTime;
  time.inPhysicsStep = true;
  routineTime_ = fixedTime_;
  scene_->RunStarts();
  RunHook(scene_->withPhysicsStep(), &Component::OnPhysicsStep);
  // What the physics hooks made takes part in this step's contacts.
  scene_->RunStarts();
  for (auto& [type, sys] : scene_->systems()) sys->Step(time.fixedDeltaTime);
  time.inPhysicsStep = false;
}

float Engine::stepFraction() const {
  return Clamp01(static_cast<float>(accumulator_ / time.fixedDeltaTime));
}

void Engine::Frame(float dt) {
  if (!scene_) return;
  if (!(dt >= 0) || !std::isfinite(dt)) dt = 0;
  time.realTime += dt;
  // Before input: an advertisement that is up takes the input for itself.
  ads_->Frame();
  mainThread_->Drain();
  if (onInput) onInput(*this);

  if (paused_) {
    time.deltaTime = 0;
  } else {
    const double fixed = time.fixedDeltaTime;
    accumulator_ += dt;
    int steps = 0;
    // The small slack keeps 1/60 s frames from losing a step to rounding.
    while (accumulator_ + 1e-7 >= fixed) {
      if (maxStepsPerFrame > 0 && steps >= maxStepsPerFrame) {
        accumulator_ = std::fmod(accumulator_, fixed);
        break;
      }
      accumulator_ -= fixed;
      fixedTime_ += fixed;
      ++steps;
      Step();
    }

    gameTime_ += dt;
    routineTime_ = gameTime_;
    time.time = static_cast<float>(gameTime_);
    time.deltaTime = dt;
    scene_->RunStarts();
    RunHook(scene_->withFrame(), &Component::OnFrame);

    // A pause asked for in the frame tick holds what would follow it.
    if (!paused_) {
      routines.Update();
      tweens.Update(dt);
    }
  }

  scene_->FlushDestroyed();
  if (pendingScene_ >= 0) {
    int index = pendingScene_;
    pendingScene_ = -1;
    DoLoadScene(index);
  }
  input.EndFrame();
  ++time.frameCount;
}

}  // namespace hl
