// The house-ad provider and the advertising component: fill modes, what a
// shown ad reports, the 60 s renewal, the cards over the game and the banner,
// and the component that outlives scene loads.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "engine/engine.h"
#include "engine/house_ads.h"
#include "engine/ui/button.h"
#include "engine/ui/canvas.h"
#include "engine/ui/joystick.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/text.h"
#include "engine/ui/ui.h"
#include "fixtures/run_for.h"
#include "game/services/advertising_controller.h"
#include "scenes/services.h"

using namespace hl;
using hl::fixture::RunFor;

namespace {

// Tests ads on the engine's own clock, advanced frame by frame, so a 60 s cycle needs no real
// wait. The provider is swapped to suit the question: AdsWorld starts with the engine's house ads,
// CardTest installs one that draws cards into the scene, and CountingSdk only records what the
// advertising component requests. Fill has to run before the request it is meant to affect. A
// provider handed to SetAds stays owned by the test, which takes it back out with a null pointer
// before finishing.
constexpr float kFrame = 1 / 60.0f;

// Decides what later ad requests become. Settings are text, so the delay passes through
// std::to_string, which writes 0.5 as 0.500000.
void Fill(Engine& e, const std::string& mode, double loadSeconds) {
  e.settings.Set("ad.fill", mode);
  e.settings.Set("ad.loadSeconds", std::to_string(loadSeconds));
}

// An empty loaded scene; the house ads are the engine's own (main thread,
// nothing drawn) unless a case installs others.
struct AdsWorld {
  Engine engine{1};
  // Scene 0 is built by the caller's function and loaded at once, while scene 1 is only
  // registered, for cases that change scenes. The load runs no frame, so a case can still change
  // settings or the provider before the first one.
  explicit AdsWorld(std::function<void(Scene&)> build = [](Scene&) {}) {
    ui::SetCanvasSize(ui::kReferenceSize);
    ui::Install(engine);
    engine.RegisterScene(0, std::move(build));
    engine.RegisterScene(1, [](Scene& s) { AddServices(s); });
    engine.LoadScene(0);
  }
};

}  // namespace

TEST(HouseAds, FillModesDecideWhatALoadBecomes) {
  struct Case {
    const char* fill;
    bool loadedAfterDelay;
  };
  for (const Case& c : {Case{"always", true}, Case{"never", false}, Case{"fail", false}}) {
    SCOPED_TRACE(c.fill);
    AdsWorld w;
    Fill(w.engine, c.fill, 2);
    std::unique_ptr<RewardedAd> rewarded = w.engine.ads().CreateRewardedAd("r");
    std::unique_ptr<InterstitialAd> interstitial = w.engine.ads().CreateInterstitialAd("i");
    std::unique_ptr<BannerView> banner = w.engine.ads().CreateBannerView("b");
    rewarded->LoadAd({});
    interstitial->LoadAd({});
    banner->LoadAd({});
    // The delay is 2 s: 1.9 s falls just short and the next 0.2 s crosses it. The 0.1 s margins
    // keep the rounding of frame times from deciding the result.
    RunFor(w.engine, 1.9f);
    EXPECT_FALSE(rewarded->IsLoaded()) << "still loading";
    RunFor(w.engine, 0.2f);
    EXPECT_EQ(rewarded->IsLoaded(), c.loadedAfterDelay);
    EXPECT_EQ(interstitial->IsLoaded(), c.loadedAfterDelay);
    EXPECT_EQ(banner->IsLoaded(), c.loadedAfterDelay);
    RunFor(w.engine, 100);
    EXPECT_EQ(rewarded->IsLoaded(), c.loadedAfterDelay) << "nothing changes later by itself";
    // Getting no ad is an ordinary outcome of a valid mode, not a set-up error, unlike the bad
    // values in the next case.
    EXPECT_TRUE(w.engine.setupError().empty());
  }
}

TEST(HouseAds, ABadSettingStopsTheRunWithOneLineNamingIt) {
  struct Case {
    const char* fill;
    const char* seconds;
    const char* named;
  };
  for (const Case& c : {Case{"sometimes", "1", "ad.fill"}, Case{"always", "-1", "ad.loadSeconds"},
                        Case{"always", "soon", "ad.loadSeconds"}}) {
    SCOPED_TRACE(c.named);
    AdsWorld w;
    w.engine.settings.Set("ad.fill", c.fill);
    w.engine.settings.Set("ad.loadSeconds", c.seconds);
    std::unique_ptr<BannerView> banner = w.engine.ads().CreateBannerView("b");
    banner->LoadAd({});
    // No frame has run yet, so the error must come from the requests above and not from a later
    // update. Its text has to contain the key of the setting at fault.
    EXPECT_NE(w.engine.setupError().find(c.named), std::string::npos) << w.engine.setupError();
    RunFor(w.engine, 5);
    EXPECT_FALSE(banner->IsLoaded());
  }
}

TEST(HouseAds, ShownAdsReportNotLoadedAndAnUnloadedAdDoesNotShow) {
  AdsWorld w;
  Fill(w.engine, "always", 0.5);
  // The cast reaches FullScreenShowing and CloseFullScreen, which the cases use on HouseAds
  // itself.
  auto* sdk = dynamic_cast<HouseAds*>(&w.engine.ads());
  ASSERT_NE(sdk, nullptr) << "a bare engine has the house ads";
  std::unique_ptr<InterstitialAd> interstitial = sdk->CreateInterstitialAd("i");
  std::unique_ptr<RewardedAd> rewarded = sdk->CreateRewardedAd("r");
  int earned = 0;
  rewarded->OnUserEarnedReward = [&] { ++earned; };
  rewarded->Show();
  EXPECT_FALSE(sdk->FullScreenShowing()) << "never loaded";
  interstitial->LoadAd({});
  rewarded->LoadAd({});
  RunFor(w.engine, 0.6f);
  interstitial->Show();
  EXPECT_FALSE(interstitial->IsLoaded());
  EXPECT_FALSE(sdk->FullScreenShowing()) << "without cards an interstitial is over at once";
  rewarded->Show();
  EXPECT_FALSE(rewarded->IsLoaded());
  EXPECT_TRUE(sdk->FullScreenShowing());
  // Asking again while the ad is already playing must not lead to a second reward; earned is still
  // 1 after the end.
  rewarded->Show();
  // Stops 0.1 s before the reward is due, then runs 0.1 s past it, which pins the payment to the
  // end of the ad.
  RunFor(w.engine, HouseAds::kRewardSeconds - 0.1f);
  EXPECT_EQ(earned, 0);
  RunFor(w.engine, 0.2f);
  EXPECT_EQ(earned, 1) << "watched to the end, once";
  EXPECT_FALSE(sdk->FullScreenShowing());
  rewarded->LoadAd({});
  RunFor(w.engine, 0.6f);
  EXPECT_TRUE(rewarded->IsLoaded()) << "a shown ad loads again when asked";
  rewarded->Show();
  RunFor(w.engine, 1);
  sdk->CloseFullScreen();
  // With the second already watched, this goes beyond the moment the reward would have come, so a
  // countdown left running would raise earned to 2.
  RunFor(w.engine, HouseAds::kRewardSeconds);
  EXPECT_EQ(earned, 1) << "closed early pays nothing";
}

// Cards drawn as widgets over a HUD with a button and a bound stick.
struct CardTest : ::testing::Test {
  Engine engine{1};
  std::unique_ptr<HouseAds> sdk;
  // This and stick point into the loaded scene. The builder in SetUp sets both again on each load
  // of scene 0, so a copy taken before a load must not be used after it.
  Button* hudButton = nullptr;
  Joystick* stick = nullptr;
  int stickReleases = 0;

  void SetUp() override {
    ui::SetCanvasSize(ui::kReferenceSize);
    ui::Install(engine);
    Fill(engine, "always", 0.5);
    sdk = std::make_unique<HouseAds>(engine, HouseAds::Mode::Inline, true);
    engine.SetAds(sdk.get());
    engine.RegisterScene(0, [this](Scene& s) {
      GameObject& hud = s.CreateObject("HUD");
      hud.AddComponent<Canvas>();
      GameObject& b = s.CreateObject("HudButton", &hud.transform());
      // The button fills the whole 1280x720 canvas, so a tap that gets past a card lands on it.
      b.AddComponent<RectTransform>().size = {1280, 720};
      hudButton = &b.AddComponent<Button>();
      GameObject& j = s.CreateObject("Stick", &hud.transform());
      j.AddComponent<RectTransform>();
      stick = &j.AddComponent<Joystick>();
      // Binds the stick to engine.input.moveAxis, so a case can push it without a touch.
      stick->source = Joystick::Source::Move;
      stick->AddReleaseListener([this] { ++stickReleases; });
    });
    engine.LoadScene(0);
  }
  // The fixture's sdk is declared after engine and so destroyed before it; clearing the pointer
  // first keeps the engine from holding a freed provider.
  void TearDown() override { engine.SetAds(nullptr); }

  // Presses and releases at one point, with a frame for each phase so that the press is handled
  // before the release arrives.
  void Tap(Vec2 p) {
    engine.input.AddTouch(kPointerTouch, TouchPhase::Began, p);
    engine.Frame(kFrame);
    engine.input.AddTouch(kPointerTouch, TouchPhase::Ended, p);
    engine.Frame(kFrame);
  }
  // A missing object gives a point off the canvas, so a tap there hits nothing and the case fails
  // on its own checks instead of on a null pointer.
  Vec2 CentreOf(const char* name) {
    GameObject* o = engine.scene().Find(name);
    return o ? o->GetComponent<RectTransform>()->rect().center() : Vec2{-1, -1};
  }
  // Takes the ad over, requests it, runs 0.6 s to pass the 0.5 s delay from SetUp, and hands it
  // back. It does not check that the load succeeded.
  template <class Ad>
  std::unique_ptr<Ad> Loaded(std::unique_ptr<Ad> ad) {
    ad->LoadAd({});
    RunFor(engine, 0.6f);
    return ad;
  }
};

TEST_F(CardTest, InterstitialCardTakesTheInputUntilItsCloseButton) {
  auto ad = Loaded(sdk->CreateInterstitialAd("i"));
  // The axis stays at 1 throughout, so the stick's later drop to 0 and its return to 1 come from
  // the card and not from a change of input.
  engine.input.moveAxis = {1, 0};
  engine.Frame(kFrame);
  EXPECT_EQ(stick->Horizontal(), 1) << "bound before the card";
  ad->Show();
  engine.input.hookPressed = true;
  engine.Frame(kFrame);
  GameObject* card = engine.scene().Find("AdCard");
  ASSERT_NE(card, nullptr);
  EXPECT_EQ(stick->Horizontal(), 0) << "the bound stick reads idle under the card";
  EXPECT_FALSE(engine.input.hookPressed);
  EXPECT_EQ(stickReleases, 0) << "an ad is no release of the stick";
  EXPECT_FALSE(engine.scene().Find("AdCountdown")) << "no countdown on an interstitial";
  // This point lies on the HUD button and away from the close button, so only the card can stop
  // the tap. The same tap counts as a press once the card is gone.
  Tap({300, 200});
  EXPECT_EQ(hudButton->presses(), 0) << "the card covers the HUD";
  EXPECT_TRUE(sdk->FullScreenShowing());
  Tap(CentreOf("AdClose"));
  engine.Frame(kFrame);
  EXPECT_FALSE(sdk->FullScreenShowing());
  EXPECT_EQ(engine.scene().Find("AdCard"), nullptr);
  EXPECT_EQ(stick->Horizontal(), 1) << "the binding is back";
  Tap({300, 200});
  EXPECT_EQ(hudButton->presses(), 1);
}

TEST_F(CardTest, RewardedCardCountsDownAndPaysOnlyWhenItRunsOut) {
  int earned = 0;
  auto ad = Loaded(sdk->CreateRewardedAd("r"));
  ad->OnUserEarnedReward = [&] { ++earned; };
  ad->Show();
  engine.Frame(kFrame);
  Text* countdown = engine.scene().Find("AdCountdown")->GetComponent<Text>();
  EXPECT_EQ(countdown->text, "Reward in 5");
  RunFor(engine, 2.5f);
  // The figure rounds the remaining time up: of 5 s about 2.5 are left, which shows as 3, just as
  // the first frame's 4.98 showed as 5.
  EXPECT_EQ(countdown->text, "Reward in 3");
  // Brings the total to about 5.1 s, past the end. The countdown label goes with the card, so its
  // pointer must not be read after this.
  RunFor(engine, 2.6f);
  EXPECT_EQ(earned, 1);
  EXPECT_EQ(engine.scene().Find("AdCard"), nullptr);

  auto again = Loaded(sdk->CreateRewardedAd("r"));
  // Both ads add to the same counter, so a reward from either one after the close would show as 2.
  again->OnUserEarnedReward = [&] { ++earned; };
  again->Show();
  RunFor(engine, 1);
  ASSERT_TRUE(ui::Click(engine.scene(), "AdClose"));
  RunFor(engine, HouseAds::kRewardSeconds);
  EXPECT_EQ(earned, 1) << "closed: no reward";
}

TEST_F(CardTest, ASceneLoadLeavesTheCardUnwatched) {
  int earned = 0;
  auto ad = Loaded(sdk->CreateRewardedAd("r"));
  ad->OnUserEarnedReward = [&] { ++earned; };
  ad->Show();
  RunFor(engine, 1);
  // The card's widgets go with the old scene while the ad is still running. Running for longer
  // than the whole ad afterwards catches a countdown that outlived its card.
  engine.LoadScene(0);
  RunFor(engine, HouseAds::kRewardSeconds + 1);
  EXPECT_EQ(earned, 0);
  EXPECT_FALSE(sdk->FullScreenShowing());
}

TEST_F(CardTest, OneBannerAtTheBottomCentreWhileALoadedViewIsHeld) {
  auto first = Loaded(sdk->CreateBannerView("b"));
  auto second = Loaded(sdk->CreateBannerView("b"));
  engine.Frame(kFrame);
  int strips = 0;
  // Find returns a single object and could not reveal a duplicate, so the strips are counted by
  // name, leaving out objects already marked destroyed.
  for (auto& o : engine.scene().objects())
    if (o->name == "AdBannerStrip" && !o->destroyed()) ++strips;
  EXPECT_EQ(strips, 1);
  Rect r = engine.scene().Find("AdBannerStrip")->GetComponent<RectTransform>()->rect();
  EXPECT_EQ(r.size(), Vec2(320, 50));
  // Centred on a canvas 1280 wide: (1280 - 320) / 2 = 480, with y 0 at the bottom edge.
  EXPECT_EQ(r.min, Vec2(480, 0));
  first.reset();
  engine.Frame(kFrame);
  EXPECT_NE(engine.scene().Find("AdBannerStrip"), nullptr) << "the newer one still shows";
  engine.LoadScene(0);
  // The strip is absent after the first frame following a load and back after the second, so the
  // two checks depend on exactly one frame before each.
  engine.Frame(kFrame);
  EXPECT_EQ(engine.scene().Find("AdBannerStrip"), nullptr) << "went with its scene";
  engine.Frame(kFrame);
  EXPECT_NE(engine.scene().Find("AdBannerStrip"), nullptr) << "shown again in the next scene";
  // This was the last loaded view, so unlike the release of first it must take the strip down,
  // within two frames.
  second.reset();
  engine.Frame(kFrame);
  engine.Frame(kFrame);
  EXPECT_EQ(engine.scene().Find("AdBannerStrip"), nullptr);
}

namespace {

// Counts what the component asks for; each ad's loaded flag is the case's.
struct CountingSdk : AdSdk {
  // Shared between an ad and the lists below, so a case can set the flag from outside, and its
  // entry stays valid even after the component has dropped the ad.
  struct State {
    bool loaded = false;
  };
  struct Ad : RewardedAd {
    std::shared_ptr<State> s;
    void LoadAd(const AdRequest&) override {}
    bool IsLoaded() const override { return s->loaded; }
    // Showing uses the ad up, as it does with the house ads. Loading does nothing here, so only
    // the case can set the flag.
    void Show() override { s->loaded = false; }
  };
  struct Interstitial : InterstitialAd {
    std::shared_ptr<State> s;
    void LoadAd(const AdRequest&) override {}
    bool IsLoaded() const override { return s->loaded; }
    void Show() override { s->loaded = false; }
  };
  struct Banner : BannerView {
    void LoadAd(const AdRequest&) override {}
    // Stays false, so the growing banner count proves that a renewal does not wait for the earlier
    // banner to load.
    bool IsLoaded() const override { return false; }
  };
  std::unique_ptr<RewardedAd> CreateRewardedAd(const std::string& unit) override {
    units.push_back(unit);
    auto ad = std::make_unique<Ad>();
    // emplace_back returns the stored pointer, and copying it makes the list and the ad share one
    // State.
    ad->s = rewarded.emplace_back(std::make_shared<State>());
    return ad;
  }
  std::unique_ptr<InterstitialAd> CreateInterstitialAd(const std::string& unit) override {
    units.push_back(unit);
    auto ad = std::make_unique<Interstitial>();
    ad->s = interstitials.emplace_back(std::make_shared<State>());
    return ad;
  }
  std::unique_ptr<BannerView> CreateBannerView(const std::string& unit) override {
    units.push_back(unit);
    ++banners;
    return std::make_unique<Banner>();
  }
  std::vector<std::shared_ptr<State>> rewarded, interstitials;
  int banners = 0;
  // Holds the units of all three kinds in the order they were requested, so a case can check that
  // order as well.
  std::vector<std::string> units;
};

}  // namespace

TEST(AdvertisingController, RenewsEverySixtySecondsWhatIsMissingAndTheBannerAlways) {
  struct Case {
    const char* what;
    bool rewardedLoaded, interstitialLoaded;
    // Totals after one cycle, counting the request at set-up: 1 means the loaded ad was kept, 2
    // that a missing one was asked for again.
    size_t rewardedAfter, interstitialAfter;
  };
  const Case cases[] = {
      {"nothing loaded", false, false, 2, 2},
      {"both loaded", true, true, 1, 1},
      {"only the rewarded", true, false, 1, 2},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // Declared before the world so that it is destroyed after the engine that points to it.
    CountingSdk sdk;
    AdsWorld w(
        [](Scene& s) { s.CreateObject("Advertising").AddComponent<AdvertisingController>(); });
    w.engine.settings.Set("ad.rewardedUnit", "unit-r");
    w.engine.settings.Set("ad.interstitialUnit", "unit-i");
    w.engine.settings.Set("ad.bannerUnit", "unit-b");
    w.engine.SetAds(&sdk);
    // The component makes its requests on this first frame and not during the load inside
    // AdsWorld, which is why the units and the provider set above still take effect.
    w.engine.Frame(kFrame);
    EXPECT_EQ(sdk.units, (std::vector<std::string>{"unit-r", "unit-i", "unit-b"}));
    // These entries exist only once the first requests are made. Their flags decide what the
    // coming cycle finds missing.
    sdk.rewarded[0]->loaded = c.rewardedLoaded;
    sdk.interstitials[0]->loaded = c.interstitialLoaded;
    // The checks fall at about 59.9 s, 60.1 s and 120.1 s, on either side of the first cycle and
    // just after the second, where the banner count reads 1, 2 and 3.
    RunFor(w.engine, AdvertisingController::kReloadSeconds - 0.1f);
    EXPECT_EQ(sdk.banners, 1) << "the first cycle comes 60 s after set-up";
    RunFor(w.engine, 0.2f);
    EXPECT_EQ(sdk.rewarded.size(), c.rewardedAfter);
    EXPECT_EQ(sdk.interstitials.size(), c.interstitialAfter);
    EXPECT_EQ(sdk.banners, 2);
    RunFor(w.engine, AdvertisingController::kReloadSeconds);
    EXPECT_EQ(sdk.banners, 3);
    w.engine.SetAds(nullptr);
  }
}

TEST(AdvertisingController, WithoutFillEachCycleAsksAgainAndNothingIsOffered) {
  AdsWorld w([](Scene& s) { AddServices(s); });
  Fill(w.engine, "fail", 1);
  w.engine.Frame(kFrame);
  AdvertisingController* ads = AdvertisingController::Instance();
  ASSERT_NE(ads, nullptr);
  RewardedAd* first = ads->GetReward();
  // The cycle at 60 s asks again, and the 2 s beyond it outlast the 1 s load, so a fill would have
  // shown by now.
  RunFor(w.engine, AdvertisingController::kReloadSeconds + 2);
  EXPECT_NE(ads->GetReward(), first) << "requested again";
  EXPECT_FALSE(ads->GetReward()->IsLoaded());
  EXPECT_FALSE(ads->AdInterstitials->IsLoaded());
  // Neither ad is loaded, so both calls must leave the screen free.
  ads->ShowInterstitialsVideo();
  ads->ShowX2GoldClick();
  EXPECT_FALSE(dynamic_cast<HouseAds&>(w.engine.ads()).FullScreenShowing());
  // Only the setting changes. The cycle at about 120 s picks it up and its load ends before this
  // run does, so earlier failures do not stop the component from asking.
  Fill(w.engine, "always", 1);
  RunFor(w.engine, AdvertisingController::kReloadSeconds + 2);
  EXPECT_TRUE(ads->GetReward()->IsLoaded()) << "the network came back";
  EXPECT_TRUE(ads->bannerView->IsLoaded());
}

TEST(AdvertisingController, OneInstanceSurvivesSceneLoadsAndKeepsRenewing) {
  AdsWorld w([](Scene& s) { AddServices(s); });
  w.engine.Frame(kFrame);
  AdvertisingController* first = AdvertisingController::Instance();
  ASSERT_NE(first, nullptr);
  // Kept only as an address to compare with later; the renewal may free the object, so it must not
  // be dereferenced.
  BannerView* banner = first->bannerView.get();
  // Scene 0 adds the services here as well, so each of these loads brings a second advertising
  // object that has to give way to the first.
  for (int scene : {1, 0, 1}) {
    w.engine.LoadScene(scene);
    w.engine.Frame(kFrame);
    EXPECT_EQ(AdvertisingController::Instance(), first);
    int components = 0;
    for (auto& o : w.engine.scene().objects())
      if (o->name == "Advertising" && o->GetComponent<AdvertisingController>()) ++components;
    EXPECT_EQ(components, 1) << "the copy the scene brought removed itself";
  }
  // The renewed banner takes over once it has loaded.
  RunFor(w.engine, AdvertisingController::kReloadSeconds + 3);
  EXPECT_NE(first->bannerView.get(), banner) << "the renewal runs on after the loads";
}

TEST_F(CardTest, TheShownBannerStaysUntilItsRenewalHasLoaded) {
  engine.RegisterScene(1, [](Scene& s) { AddServices(s); });
  engine.LoadScene(1);
  // Covers the 0.5 s load from SetUp and the frames the strip needs to appear.
  RunFor(engine, 1);
  AdvertisingController* ads = AdvertisingController::Instance();
  ASSERT_NE(ads, nullptr);
  ASSERT_NE(engine.scene().Find("AdBannerStrip"), nullptr);
  const BannerView* first = ads->bannerView.get();
  // Two renewals, each loading for a while: the strip is up on every frame.
  int framesWithout = 0;
  for (int renewal = 0; renewal < 2; ++renewal) {
    // About 1 s has already passed, so the two windows end near 61 s and 121 s. Each holds one
    // renewal, at 60 s or 120 s, together with its 0.5 s load. The inner loop steps frame by frame
    // because a gap of a single frame would go unseen in a check made only at the end.
    const double until = engine.time.time + AdvertisingController::kReloadSeconds;
    while (engine.time.time < until) {
      engine.Frame(kFrame);
      framesWithout += engine.scene().Find("AdBannerStrip") == nullptr;
    }
    // The first's memory may serve a later one: compare after one renewal.
    if (renewal == 0) {
      EXPECT_NE(ads->bannerView.get(), first) << "renewed";
    }
  }
  EXPECT_EQ(framesWithout, 0);
  EXPECT_TRUE(ads->bannerView->IsLoaded());

  // A renewal that never loads leaves the shown banner up.
  Fill(engine, "never", 0.5);
  // Runs past the renewal at about 180 s, whose banner never finishes loading.
  RunFor(engine, AdvertisingController::kReloadSeconds + 2);
  EXPECT_NE(engine.scene().Find("AdBannerStrip"), nullptr);
  // The component must still hold the banner that loaded, not the pending one.
  EXPECT_TRUE(ads->bannerView->IsLoaded());
}
