#include "engine/house_ads.h"

#include <algorithm>
#include <atomic>
#include <cmath>
#include <condition_variable>
#include <limits>
#include <mutex>
#include <optional>
#include <thread>
#include <vector>

#include "engine/engine.h"
#include "engine/scene.h"
#include "engine/ui/button.h"
#include "engine/ui/panel.h"
#include "engine/ui/text.h"

namespace hl {

namespace {

constexpr const char* kCardPanel = "ui/ad_card.json";
constexpr const char* kBannerPanel = "ui/ad_banner.json";
// A day: any longer is a typo, not a slow network.
constexpr double kMaxLoadSeconds = 86400;
constexpr const char* kCardParts = " needs AdBody and AdCountdown labels and an AdClose button";

// The card's parts the provider fills in.
struct CardParts {
  Text* body = nullptr;
  Text* countdown = nullptr;  // hidden on an interstitial
  Button* close = nullptr;
};

template <class T>
T* CardPart(GameObject& card, const char* name) {
  GameObject* o = card.transform().FindInTree(name);
  return o ? o->GetComponent<T>() : nullptr;
}

// The parts of a built card; nothing when it lacks any of them.
std::optional<CardParts> FindCardParts(GameObject& card) {
  CardParts p{CardPart<Text>(card, "AdBody"), CardPart<Text>(card, "AdCountdown"),
              CardPart<Button>(card, "AdClose")};
  if (!p.body || !p.countdown || !p.close) return std::nullopt;
  return p;
}

// Our own creatives.
constexpr const char* kInterstitialBody = "More skins soon";
constexpr const char* kRewardedBody = "Watch to the end to double your gold";

enum class AdState { Idle, Loading, Loaded, Failed, Shown };

// One advertisement's state, read by the game on the main thread and
// completed by whichever thread runs the provider's jobs.
struct Slot {
  std::atomic<AdState> state{AdState::Idle};
};

// A load that completes at `due` (game time), or a notification to send.
// Loads hold their slot weakly: an advertisement the game has let go of is
// not finished for nobody.
struct Job {
  double due = 0;
  std::weak_ptr<Slot> slot;
  AdState outcome = AdState::Loaded;
  std::function<void()> notify;
};

}  // namespace

struct HouseAds::Core : std::enable_shared_from_this<HouseAds::Core> {
  Core(Engine& e, Mode m, bool cards) : engine(e), mode(m), drawCards(cards) {}

  Engine& engine;
  const Mode mode;
  const bool drawCards;

  // Shared with the worker, under `mutex`.
  std::mutex mutex;
  std::condition_variable wake;
  double now = 0;
  bool stopping = false;
  std::vector<Job> jobs;
  std::thread worker;

  // Main thread only.
  struct Showing {
    bool active = false;
    bool rewarded = false;
    bool closeRequested = false;
    double remaining = 0;
    double last = 0;
    std::function<void()> earned;
    bool hasCard = false;
    Ref<GameObject> card;
    Ref<Text> countdown;
  } showing;
  std::vector<std::weak_ptr<Slot>> banners;  // oldest first
  Ref<GameObject> bannerWidget;

  void StartWorker() {
    worker = std::thread([this] { WorkerLoop(); });
  }

  void StopWorker() {
    {
      std::lock_guard<std::mutex> lock(mutex);
      stopping = true;
    }
    wake.notify_all();
    if (worker.joinable()) worker.join();
  }

  void WorkerLoop() {
    std::unique_lock<std::mutex> lock(mutex);
    while (!stopping) {
      std::vector<Job> due = TakeDue();
      if (due.empty()) {
        wake.wait(lock);
        continue;
      }
      lock.unlock();
      Run(due);
      lock.lock();
    }
  }

  // Caller holds `mutex`.
  std::vector<Job> TakeDue() {
    std::vector<Job> due;
    auto split = std::stable_partition(jobs.begin(), jobs.end(),
                                       [this](const Job& j) { return j.due > now; });
    due.assign(std::make_move_iterator(split), std::make_move_iterator(jobs.end()));
    jobs.erase(split, jobs.end());
    return due;
  }

  static void Run(std::vector<Job>& due) {
    for (Job& j : due) {
      if (std::shared_ptr<Slot> slot = j.slot.lock()) {
        AdState loading = AdState::Loading;
        slot->state.compare_exchange_strong(loading, j.outcome);
      }
      if (j.notify) j.notify();
    }
  }

  void Push(Job job) {
    {
      std::lock_guard<std::mutex> lock(mutex);
      jobs.push_back(std::move(job));
    }
    if (mode == Mode::Worker) wake.notify_one();
  }

  // ---- loading ----

  // The fill mode and delay come from the settings at every load, so a run
  // can be started with any of them. A key that is missing (a bare engine in
  // a test) means nothing ever fills.
  bool ReadFill(AdState& outcome, bool& never, double& delay) {
    std::string fill = engine.settings.Get("ad.fill", "never");
    never = fill == "never";
    outcome = fill == "fail" ? AdState::Failed : AdState::Loaded;
    if (fill != "always" && fill != "never" && fill != "fail") {
      engine.FailSetup("the setting ad.fill is \"" + fill +
                       "\"; use --setting ad.fill=always, never or fail");
      return false;
    }
    delay =
        engine.settings.Has("ad.loadSeconds")
            ? engine.settings.GetNumber("ad.loadSeconds", std::numeric_limits<double>::quiet_NaN())
            : 0;
    if (!(delay >= 0) || !(delay <= kMaxLoadSeconds)) {
      engine.FailSetup("the setting ad.loadSeconds must be a number of seconds from 0 to 86400");
      return false;
    }
    return true;
  }

  void Load(const std::shared_ptr<Slot>& slot) {
    AdState s = slot->state.load();
    if (s == AdState::Loading || s == AdState::Loaded) return;
    AdState outcome;
    bool never;
    double delay;
    if (!ReadFill(outcome, never, delay)) return;
    slot->state = AdState::Loading;
    if (never) return;
    Job job;
    job.due = engine.time.time + delay;
    job.slot = slot;
    job.outcome = outcome;
    Push(std::move(job));
  }

  // ---- full-screen ads ----

  void Show(const std::shared_ptr<Slot>& slot, bool rewarded, std::function<void()> earned) {
    // One full-screen ad at a time; the one asked for stays loaded.
    if (showing.active || slot->state.load() != AdState::Loaded) return;
    slot->state = AdState::Shown;
    if (!rewarded && !drawCards) return;  // nothing to watch: over at once
    showing = Showing{};
    showing.active = true;
    showing.rewarded = rewarded;
    showing.remaining = rewarded ? kRewardSeconds : 0;
    showing.last = engine.time.time;
    showing.earned = std::move(earned);
    if (drawCards && engine.hasScene()) BuildCard();
  }

  void BuildCard() {
    GameObject* card = ui::LoadPanelOrFail(engine.scene(), kCardPanel, nullptr);
    if (!card) return;
    showing.hasCard = true;
    showing.card = card;
    const std::optional<CardParts> parts = FindCardParts(*card);
    if (!parts) {
      engine.FailSetup(std::string("assets/") + kCardPanel + kCardParts);
      return;
    }
    parts->body->text = showing.rewarded ? kRewardedBody : kInterstitialBody;
    parts->countdown->gameObject().SetActive(showing.rewarded);
    showing.countdown = parts->countdown;
    std::weak_ptr<Core> self = weak_from_this();
    parts->close->AddListener([self] {
      if (std::shared_ptr<Core> core = self.lock()) core->showing.closeRequested = true;
    });
    ShowCountdown();
  }

  void ShowCountdown() {
    if (Text* label = showing.countdown.get())
      label->text = "Reward in " + std::to_string(static_cast<int>(std::ceil(showing.remaining)));
  }

  void UpdateShowing(double t) {
    if (!showing.active) return;
    const double elapsed = t - showing.last;
    showing.last = t;
    // A scene load took the card with it: the ad was left, not watched.
    if (showing.closeRequested || (showing.hasCard && !showing.card)) {
      EndShowing(false);
      return;
    }
    if (!showing.rewarded) return;
    showing.remaining -= elapsed;
    if (showing.remaining <= 0) {
      EndShowing(true);
      return;
    }
    ShowCountdown();
  }

  void EndShowing(bool earned) {
    if (GameObject* card = showing.card.get()) engine.Destroy(card);
    std::function<void()> notify = earned ? std::move(showing.earned) : nullptr;
    showing = Showing{};
    if (!notify) return;
    if (mode == Mode::Inline) {
      notify();
      return;
    }
    Job job;
    job.due = -std::numeric_limits<double>::infinity();
    job.notify = std::move(notify);
    Push(std::move(job));
  }

  // ---- banner ----

  void UpdateBanner() {
    banners.erase(std::remove_if(banners.begin(), banners.end(),
                                 [](const std::weak_ptr<Slot>& b) { return b.expired(); }),
                  banners.end());
    bool loaded = std::any_of(banners.begin(), banners.end(), [](const std::weak_ptr<Slot>& b) {
      std::shared_ptr<Slot> s = b.lock();
      return s && s->state.load() == AdState::Loaded;
    });
    if (!drawCards || !engine.hasScene()) return;
    GameObject* widget = bannerWidget.get();
    if (loaded && !widget) {
      bannerWidget = ui::LoadPanelOrFail(engine.scene(), kBannerPanel, nullptr);
    } else if (!loaded && widget) {
      engine.Destroy(widget);
      bannerWidget.reset();
    }
  }

  void Frame() {
    const double t = engine.time.time;
    {
      std::lock_guard<std::mutex> lock(mutex);
      now = t;
    }
    if (mode == Mode::Worker) {
      wake.notify_one();
    } else {
      std::vector<Job> due;
      {
        std::lock_guard<std::mutex> lock(mutex);
        due = TakeDue();
      }
      Run(due);
    }
    UpdateShowing(t);
    UpdateBanner();
    engine.input.bindingsBlocked = showing.active;
    if (showing.active) engine.input.hookPressed = false;
  }
};

namespace {

class HouseRewarded : public RewardedAd {
 public:
  explicit HouseRewarded(std::shared_ptr<HouseAds::Core> core) : core_(std::move(core)) {}
  void LoadAd(const AdRequest&) override { core_->Load(slot_); }
  bool IsLoaded() const override { return slot_->state.load() == AdState::Loaded; }
  // The notification is copied: the ad may be replaced while its card is up.
  void Show() override { core_->Show(slot_, true, OnUserEarnedReward); }

 private:
  std::shared_ptr<HouseAds::Core> core_;
  std::shared_ptr<Slot> slot_ = std::make_shared<Slot>();
};

class HouseInterstitial : public InterstitialAd {
 public:
  explicit HouseInterstitial(std::shared_ptr<HouseAds::Core> core) : core_(std::move(core)) {}
  void LoadAd(const AdRequest&) override { core_->Load(slot_); }
  bool IsLoaded() const override { return slot_->state.load() == AdState::Loaded; }
  void Show() override { core_->Show(slot_, false, nullptr); }

 private:
  std::shared_ptr<HouseAds::Core> core_;
  std::shared_ptr<Slot> slot_ = std::make_shared<Slot>();
};

class HouseBanner : public BannerView {
 public:
  explicit HouseBanner(std::shared_ptr<HouseAds::Core> core) : core_(std::move(core)) {
    core_->banners.push_back(slot_);
  }
  void LoadAd(const AdRequest&) override { core_->Load(slot_); }
  bool IsLoaded() const override { return slot_->state.load() == AdState::Loaded; }

 private:
  std::shared_ptr<HouseAds::Core> core_;
  std::shared_ptr<Slot> slot_ = std::make_shared<Slot>();
};

}  // namespace

bool CheckHouseAdPanels(Scene& scene) {
  const auto hasParts = [](GameObject& card) -> Result<void> {
    if (FindCardParts(card)) return {};
    return Error{std::string("assets/") + kCardPanel + kCardParts};
  };
  return ui::CheckPanelFileOrFail(scene, kCardPanel, hasParts) &&
         ui::CheckPanelFileOrFail(scene, kBannerPanel);
}

HouseAds::HouseAds(Engine& engine, Mode mode, bool drawCards)
    : core_(std::make_shared<Core>(engine, mode, drawCards)) {
  if (mode == Mode::Worker) core_->StartWorker();
}

HouseAds::~HouseAds() {
  core_->StopWorker();
  // Ads the game still holds keep the core; without a worker their loads
  // never finish, which is all an SDK that is gone can promise.
}

std::unique_ptr<RewardedAd> HouseAds::CreateRewardedAd(const std::string&) {
  return std::make_unique<HouseRewarded>(core_);
}

std::unique_ptr<InterstitialAd> HouseAds::CreateInterstitialAd(const std::string&) {
  return std::make_unique<HouseInterstitial>(core_);
}

std::unique_ptr<BannerView> HouseAds::CreateBannerView(const std::string&) {
  return std::make_unique<HouseBanner>(core_);
}

void HouseAds::Frame() {
  core_->Frame();
}

bool HouseAds::FullScreenShowing() const {
  return core_->showing.active;
}

void HouseAds::CloseFullScreen() {
  if (core_->showing.active) core_->showing.closeRequested = true;
}

}  // namespace hl
