// The advertising SDK's threads meet the game only at frame boundaries: the
// provider's worker finishes loads and sends the reward notification on its
// own thread, and the game applies it at the start of the next frame.
// Labelled `threads` so the sanitizer run sees every hand-off.
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <memory>
#include <thread>

#include "engine/engine.h"
#include "engine/house_ads.h"
#include "engine/main_thread_queue.h"
#include "engine/prefs.h"
#include "engine/ui/button.h"
#include "engine/ui/text.h"
#include "engine/ui/ui.h"
#include "fixtures/run_for.h"
#include "game/match/set_gold_controller.h"
#include "game/services/advertising_controller.h"
#include "scenes/services.h"

using namespace hl;
using hl::fixture::RunFor;

namespace {

constexpr float kFrame = 1 / 60.0f;

// Frames until `done` holds, for at most `wallSeconds`: the worker runs on
// its own time, so the test waits for it rather than for a fixed number.
template <class F>
bool FramesUntil(Engine& e, F done, double wallSeconds = 10) {
  auto until = std::chrono::steady_clock::now() + std::chrono::duration<double>(wallSeconds);
  while (!done()) {
    if (std::chrono::steady_clock::now() > until) return false;
    std::this_thread::sleep_for(std::chrono::milliseconds(1));
    e.Frame(kFrame);
  }
  return true;
}

// Sees, on its frame tick, whether the posted work had run before it.
struct FrameWatcher : Component {
  HL_COMPONENT(FrameWatcher)
  void OnFrame() override { seenAtTick.push_back(*applied); }
  std::shared_ptr<std::atomic<int>> applied;
  std::vector<int> seenAtTick;
};

// A results screen with the run's services, the ads from `sdk`.
struct ThreadWorld {
  Engine engine{1};
  std::unique_ptr<HouseAds> sdk;
  explicit ThreadWorld(HouseAds::Mode mode) {
    engine.settings.Set("ad.fill", "always");
    engine.settings.Set("ad.loadSeconds", "0.5");
    sdk = std::make_unique<HouseAds>(engine, mode, false);
    engine.SetAds(sdk.get());
    engine.RegisterScene(1, [](Scene& s) {
      AddServices(s);
      GameObject& panel = s.CreateObject("RewardPanel");
      SetGoldController& gold = panel.AddComponent<SetGoldController>();
      GameObject& x2 = s.CreateObject("SetX2GoldButton", &panel.transform());
      gold.SetX2GoldButton = &x2.AddComponent<Button>();
      x2.SetActive(false);
    });
    engine.LoadScene(1);
  }
  ~ThreadWorld() { engine.SetAds(nullptr); }
  float gold() { return engine.prefs().GetFloat("Gold", 0); }
};

}  // namespace

TEST(MainThreadQueue, WorkFromAnotherThreadRunsAtTheStartOfTheNextFrame) {
  Engine engine{1};
  auto applied = std::make_shared<std::atomic<int>>(0);
  FrameWatcher* watcher = nullptr;
  engine.RegisterScene(0, [&](Scene& s) {
    watcher = &s.CreateObject("Watcher").AddComponent<FrameWatcher>();
    watcher->applied = applied;
  });
  engine.LoadScene(0);
  engine.Frame(kFrame);
  std::thread other([queue = engine.mainThread(), applied] {
    for (int i = 0; i < 3; ++i) queue->Post([applied] { ++*applied; });
  });
  other.join();
  EXPECT_EQ(*applied, 0) << "nothing runs off the main thread";
  engine.Frame(kFrame);
  EXPECT_EQ(*applied, 3);
  EXPECT_EQ(watcher->seenAtTick, (std::vector<int>{0, 3})) << "applied before the frame tick";
}

TEST(AdvertisingThreads, ARewardNotifiedFromAnotherThreadPaysAtTheNextFrame) {
  ThreadWorld w(HouseAds::Mode::Inline);
  RunFor(w.engine, 0.6f);
  AdvertisingController* ads = AdvertisingController::Instance();
  ASSERT_TRUE(ads && ads->GetReward()->IsLoaded());
  SetGoldController::Instance()->SetInfo(2);
  ads->ShowX2GoldClick();
  std::thread sdkThread([cb = ads->GetReward()->OnUserEarnedReward] { cb(); });
  sdkThread.join();
  EXPECT_EQ(w.gold(), 0);
  w.engine.Frame(kFrame);
  EXPECT_EQ(w.gold(), 40);
}

TEST(AdvertisingThreads, WorkerLoadsAfterTheDelayAndItsRewardReachesThePanel) {
  ThreadWorld w(HouseAds::Mode::Worker);
  w.engine.Frame(kFrame);
  AdvertisingController* ads = AdvertisingController::Instance();
  ASSERT_NE(ads, nullptr);
  RunFor(w.engine, 0.3f);
  std::this_thread::sleep_for(std::chrono::milliseconds(20));
  w.engine.Frame(kFrame);
  EXPECT_FALSE(ads->GetReward()->IsLoaded()) << "the delay counts game time, not wall time";
  ASSERT_TRUE(FramesUntil(w.engine, [&] { return ads->GetReward()->IsLoaded(); }));
  EXPECT_GE(w.engine.time.time, 0.5f);
  EXPECT_TRUE(ads->AdInterstitials->IsLoaded() ||
              FramesUntil(w.engine, [&] { return ads->AdInterstitials->IsLoaded(); }));

  SetGoldController::Instance()->SetInfo(3);
  ASSERT_TRUE(ui::Click(w.engine.scene(), "SetX2GoldButton"));
  EXPECT_TRUE(w.sdk->FullScreenShowing());
  RunFor(w.engine, HouseAds::kRewardSeconds + 0.1f);
  ASSERT_TRUE(FramesUntil(w.engine, [&] { return w.gold() == 60; }));
  RunFor(w.engine, 0.5f);
  EXPECT_EQ(w.gold(), 60) << "once";
}

TEST(AdvertisingThreads, TheWorkerStopsCleanlyWithLoadsStillPending) {
  auto world = std::make_unique<ThreadWorld>(HouseAds::Mode::Worker);
  world->engine.Frame(kFrame);
  // The provider goes first, as the client's does; the game still holds its ads.
  world->engine.SetAds(nullptr);
  world->sdk.reset();
  RunFor(world->engine, 1);
  EXPECT_FALSE(AdvertisingController::Instance()->GetReward()->IsLoaded());
  world.reset();
}
