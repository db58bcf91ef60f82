#include "game/services/advertising_controller.h"

#include "engine/engine.h"

namespace hl {

// Interim: the provider and its worker come with the advertising work; until
// then nothing loads, so no advertisement is ever offered.
void AdvertisingController::OnStart() {
  engine().DontDestroyOnLoad(gameObject());
}

void AdvertisingController::RequestRewardX2Gold() {}
void AdvertisingController::RequestInterstitial() {}
void AdvertisingController::RequestBanner() {}

Routine AdvertisingController::LoadReward() {
  co_return;
}

void AdvertisingController::ShowInterstitialsVideo() {
  if (AdInterstitials && AdInterstitials->IsLoaded()) AdInterstitials->Show();
}

void AdvertisingController::ShowX2GoldClick() {
  if (RewardX2gold && RewardX2gold->IsLoaded()) RewardX2gold->Show();
}

void AdvertisingController::HandleUserEarnedRewardGold() {}

void AdvertisingController::DumpFields(FieldWriter& out) const {
  out.Field("RewardX2gold", RewardX2gold && RewardX2gold->IsLoaded());
  out.Field("AdInterstitials", AdInterstitials && AdInterstitials->IsLoaded());
  out.Field("bannerView", bannerView && bannerView->IsLoaded());
}

}  // namespace hl
