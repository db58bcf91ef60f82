#pragma once
// The offline house-ad provider behind the advertising SDK interface: our own
// advertisements ("Hookline Pro"), so every path of the game's advertising can
// be played and tested without a network. A load finishes `ad.loadSeconds` of
// game time after it was asked for, with the outcome `ad.fill` names: "always"
// loads, "fail" reports not loaded, "never" stays loading for good.
//
// Shown full-screen ads are cards over the game, built from
// assets/ui/ad_card.json: a close button, and on the rewarded card a
// countdown that pays when it runs out (closing first pays nothing). A loaded
// banner is a 320x50 strip at the bottom centre (assets/ui/ad_banner.json);
// only the newest loaded banner view that is still held shows. While a
// full-screen ad is up, the widgets beneath take no pointer (the card covers
// the screen) and the keyboard and pad sticks and hook button read idle.
// Without cards (headless runs) an interstitial is over as soon as it is
// shown and the rewarded countdown runs unseen.
//
// Threads: in Mode::Worker loads complete and the reward notification is sent
// on the provider's own worker thread, as a phone SDK does; in Mode::Inline
// the same work runs on the main thread inside Frame, so a seeded headless
// run repeats byte for byte. Both count game time.
#include <memory>
#include <string>

#include "engine/ads.h"

namespace hl {

class Engine;
class Scene;

// Reads and checks the house ads' panels (the card with its parts, the
// banner); a scene that may show an ad calls it when it loads, so a damaged
// card stops the run at once rather than when the first card opens. A fault
// goes to the engine (the run stops with exit 2); false then.
bool CheckHouseAdPanels(Scene& scene);

class HouseAds : public AdSdk {
 public:
  enum class Mode { Inline, Worker };
  // How long the rewarded card runs before it pays.
  static constexpr float kRewardSeconds = 5;

  HouseAds(Engine& engine, Mode mode, bool drawCards);
  ~HouseAds() override;
  HouseAds(const HouseAds&) = delete;
  HouseAds& operator=(const HouseAds&) = delete;

  std::unique_ptr<RewardedAd> CreateRewardedAd(const std::string& unitId) override;
  std::unique_ptr<InterstitialAd> CreateInterstitialAd(const std::string& unitId) override;
  std::unique_ptr<BannerView> CreateBannerView(const std::string& unitId) override;
  void Frame() override;

  // A full-screen ad is up.
  bool FullScreenShowing() const;
  // What the card's close button does: ends the ad, paying nothing.
  void CloseFullScreen();

  struct Core;

 private:
  std::shared_ptr<Core> core_;
};

}  // namespace hl
