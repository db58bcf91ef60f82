#pragma once
// What the game needs of an advertising SDK: rewarded and interstitial
// advertisements that load in the background and can be asked whether they
// are ready and shown, and a banner view that shows itself once loaded. A
// real network's SDK fills this interface on a phone; the desktop build has
// an offline house-ad provider behind it.
#include <functional>
#include <memory>
#include <string>

namespace hl {

// An empty request: no targeting, no extras.
struct AdRequest {};

class FullScreenAd {
 public:
  virtual ~FullScreenAd() = default;
  // Starts loading in the background; returns at once.
  virtual void LoadAd(const AdRequest& request) = 0;
  // True only while a loaded advertisement is ready to show.
  virtual bool IsLoaded() const = 0;
  virtual void Show() = 0;
};

class RewardedAd : public FullScreenAd {
 public:
  // Called once when the player has watched far enough to earn the reward,
  // on whatever thread the SDK uses; not called when the player closes the
  // advertisement early. Set it before showing.
  std::function<void()> OnUserEarnedReward;
};

class InterstitialAd : public FullScreenAd {};

class BannerView {
 public:
  virtual ~BannerView() = default;
  // Shows itself at the bottom of the screen once loaded.
  virtual void LoadAd(const AdRequest& request) = 0;
  virtual bool IsLoaded() const = 0;
};

class AdSdk {
 public:
  virtual ~AdSdk() = default;
  // The engine calls this on the main thread at the start of every frame,
  // before input is handled; an SDK that needs no pumping ignores it.
  virtual void Frame() {}
  virtual std::unique_ptr<RewardedAd> CreateRewardedAd(const std::string& unitId) = 0;
  virtual std::unique_ptr<InterstitialAd> CreateInterstitialAd(const std::string& unitId) = 0;
  // The standard 320x50 banner at the bottom of the screen.
  virtual std::unique_ptr<BannerView> CreateBannerView(const std::string& unitId) = 0;
};

}  // namespace hl
