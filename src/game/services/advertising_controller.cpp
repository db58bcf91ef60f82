/*
 * Keeps a rewarded advertisement, an interstitial and a banner requested, and pays the doubled
 * reward to the panel that asked for it. OnStart sends the first requests, and a routine then
 * renews them at a fixed interval. The reward notice comes in on the SDK's thread and crosses to
 * the main thread through the queue, where the remembered panel is compared with the current one
 * before it is paid.
 */
#include "game/services/advertising_controller.h"

#include "engine/engine.h"
#include "engine/main_thread_queue.h"
#include "game/match/set_gold_controller.h"

namespace hl {

void AdvertisingController::OnStart() {
  // The object stays through scene changes, so an advertisement loaded in the menu is still there
  // when a match ends.
  engine().DontDestroyOnLoad(gameObject());
  RequestRewardX2Gold();
  RequestInterstitial();
  RequestBanner();
  StartRoutine("LoadReward", LoadReward());
}

void AdvertisingController::RequestRewardX2Gold() {
  RewardX2gold = engine().ads().CreateRewardedAd(engine().settings.Get("ad.rewardedUnit"));
  AdRequest request;
  // Runs on the SDK's thread: it may touch nothing but the queue, which
  // outlives this component if it has to.
  RewardX2gold->OnUserEarnedReward = [queue = engine().mainThread(),
                                      self = Ref<AdvertisingController>(this)] {
    // The handle is resolved inside the posted task, not on the SDK's thread, so a component that
    // has gone by then is simply skipped.
    queue->Post([self] {
      if (AdvertisingController* ads = self.get()) ads->HandleUserEarnedRewardGold();
    });
  };
  RewardX2gold->LoadAd(request);
}

void AdvertisingController::RequestInterstitial() {
  AdInterstitials =
      engine().ads().CreateInterstitialAd(engine().settings.Get("ad.interstitialUnit"));
  AdRequest request;
  AdInterstitials->LoadAd(request);
}

void AdvertisingController::RequestBanner() {
  std::unique_ptr<BannerView> next =
      engine().ads().CreateBannerView(engine().settings.Get("ad.bannerUnit"));
  AdRequest request;
  next->LoadAd(request);
  // A loaded banner keeps its place while its successor loads in nextBanner_; OnFrame swaps them.
  // With no loaded banner there is nothing to keep, so the new one takes the place at once.
  if (bannerView && bannerView->IsLoaded()) {
    nextBanner_ = std::move(next);  // an older one still loading gives way
  } else {
    bannerView = std::move(next);
    nextBanner_.reset();
  }
}

void AdvertisingController::OnFrame() {
  // The move leaves nextBanner_ empty, so this swap happens once for each replacement.
  if (nextBanner_ && nextBanner_->IsLoaded()) bannerView = std::move(nextBanner_);
}

Routine AdvertisingController::LoadReward() {
  while (true) {
    // Waits first, because OnStart has only just sent the same requests.
    co_await Wait(kReloadSeconds);
    // A loaded advertisement that is still unused is kept, while the banner below is requested
    // anew on every round.
    if (!RewardX2gold || !RewardX2gold->IsLoaded()) RequestRewardX2Gold();
    if (!AdInterstitials || !AdInterstitials->IsLoaded()) RequestInterstitial();
    RequestBanner();
  }
}

void AdvertisingController::ShowInterstitialsVideo() {
  if (AdInterstitials && AdInterstitials->IsLoaded()) AdInterstitials->Show();
}

void AdvertisingController::ShowX2GoldClick() {
  if (!RewardX2gold || !RewardX2gold->IsLoaded()) return;
  // Noted before Show, so the panel is already known when the reward notice arrives.
  rewardFor_ = SetGoldController::Instance();
  RewardX2gold->Show();
}

void AdvertisingController::HandleUserEarnedRewardGold() {
  // A notification that outlives its results screen (the match was left or
  // restarted meanwhile) must not pay the next match's panel.
  SetGoldController* panel = SetGoldController::Instance();
  if (panel && panel == rewardFor_.get()) panel->SetX2Gold();
  // Forgets the panel after the first notice, so a repeated one matches nothing until the
  // advertisement is shown again.
  rewardFor_.reset();
}

void AdvertisingController::DumpFields(FieldWriter& out) const {
  out.Field("RewardX2gold", RewardX2gold && RewardX2gold->IsLoaded());
  out.Field("AdInterstitials", AdInterstitials && AdInterstitials->IsLoaded());
  out.Field("bannerView", bannerView && bannerView->IsLoaded());
}

}  // namespace hl
