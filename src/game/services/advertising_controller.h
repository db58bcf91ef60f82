#pragma once
// The game's advertising: one rewarded, one interstitial and one banner
// advertisement, requested at start and renewed every 60 s, the interstitial
// shown when a match ends, the rewarded one when the player asks to double
// the reward; a renewed banner replaces the shown one only once it has
// loaded, so the strip never blinks out. Lives for the whole run (its object survives scene loads;
// a copy that a later scene brings along removes itself). Relies on the engine's advertising SDK
// (engine().ads()), the ad unit settings (ad.rewardedUnit, ad.interstitialUnit, ad.bannerUnit) and
// the match's SetGoldController for paying.
//
// The SDK's reward notification may come on any thread: it only hands the
// work to the engine's main-thread queue, and HandleUserEarnedRewardGold
// runs at the start of the next frame.
#include <memory>

#include "engine/ads.h"
#include "engine/field_table.h"
#include "engine/routine.h"
#include "game/services/singleton.h"

namespace hl {

class SetGoldController;

class AdvertisingController : public Singleton<AdvertisingController> {
 public:
  HL_COMPONENT(AdvertisingController)
  void OnStart() override;
  void OnFrame() override;
  void DumpFields(FieldWriter& out) const override;

  // Seconds between the renewals of LoadReward; the first comes this long
  // after set-up.
  static constexpr float kReloadSeconds = 60;

  void RequestRewardX2Gold();
  void RequestInterstitial();
  void RequestBanner();
  Routine LoadReward();
  void ShowInterstitialsVideo();
  void ShowX2GoldClick();
  // The reward was earned: the panel that asked for the advertisement pays
  // twice. Main thread; a panel that is gone, or already paid, pays nothing.
  void HandleUserEarnedRewardGold();
  RewardedAd* GetReward() const { return RewardX2gold.get(); }

  std::unique_ptr<RewardedAd> RewardX2gold;
  std::unique_ptr<InterstitialAd> AdInterstitials;
  std::unique_ptr<BannerView> bannerView;

 private:
  // The reward panel whose doubling button showed the rewarded advertisement.
  Ref<SetGoldController> rewardFor_;
  // A renewed banner still loading; the shown one stays until it has.
  std::unique_ptr<BannerView> nextBanner_;
};

}  // namespace hl
