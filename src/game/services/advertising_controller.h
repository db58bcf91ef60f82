#pragma once
// The game's advertising: one rewarded, one interstitial and one banner
// advertisement, requested at start and renewed every 60 s, the interstitial
// shown when a match ends, the rewarded one when the player asks to double
// the reward. Lives for the whole run (its object survives scene loads; a
// copy that a later scene brings along removes itself). Relies on the
// engine's advertising SDK and on the match's SetGoldController for paying.
#include <memory>

#include "engine/ads.h"
#include "engine/routine.h"
#include "game/services/singleton.h"

namespace hl {

class AdvertisingController : public Singleton<AdvertisingController> {
 public:
  HL_COMPONENT(AdvertisingController)
  void OnStart() override;
  void DumpFields(FieldWriter& out) const override;

  void RequestRewardX2Gold();
  void RequestInterstitial();
  void RequestBanner();
  Routine LoadReward();
  void ShowInterstitialsVideo();
  void ShowX2GoldClick();
  // The SDK's reward notification; both arguments of the SDK are ignored.
  void HandleUserEarnedRewardGold();
  RewardedAd* GetReward() const { return RewardX2gold.get(); }

  std::unique_ptr<RewardedAd> RewardX2gold;
  std::unique_ptr<InterstitialAd> AdInterstitials;
  std::unique_ptr<BannerView> bannerView;
};

}  // namespace hl
