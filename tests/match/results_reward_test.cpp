// The end of a match: the results rows (the player first, then every
// activated bot, dead or alive, in array order) and the reward panel (10 gold
// a kill, collected once, doubled by a rewarded advertisement watched to the
// end and by nothing else).
#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "engine/assets.h"
#include "engine/house_ads.h"
#include "engine/prefs.h"
#include "fixtures/fighter_fixture_scene.h"
#include "fixtures/run_for.h"
#include "game/match/results_rows.h"
#include "game/match/set_gold_controller.h"
#include "game/match/stats_final.h"
#include "game/services/advertising_controller.h"
#include "game/services/format.h"
#include "scenes/scenes.h"
#include "scenes/services.h"

using namespace hl;
using namespace hl::fixture;

namespace {

constexpr float kFrame = 1 / 60.0f;

// Stands in for the authored row. The controller builds one row from it for each fighter listed,
// and the three labels must be assigned because Rows reads their text without a null check.
Template RowTemplate() {
  return Template{"StatsObject", [](Scene& s) -> GameObject& {
                    GameObject& row = s.CreateObject("StatsRow");
                    StatsFinal& stats = row.AddComponent<StatsFinal>();
                    stats.NameText = &AddText(s, "NameText", &row.transform());
                    stats.Kill = &AddText(s, "Kill", &row.transform());
                    stats.Dead = &AddText(s, "Dead", &row.transform());
                    return row;
                  }};
}

// The reward panel as the results screen holds it: the doubling button hidden.
SetGoldController& AddRewardPanel(Scene& s, Transform* parent) {
  GameObject& panel = s.CreateObject("RewardPanel", parent);
  SetGoldController& gold = panel.AddComponent<SetGoldController>();
  gold.KillText = &AddText(s, "KillText", &panel.transform());
  gold.GoldText = &AddText(s, "GoldText", &panel.transform());
  gold.SetGoldButton = &AddButton(s, "SetGoldButton", &panel.transform());
  gold.SetX2GoldButton = &AddButton(s, "SetX2GoldButton", &panel.transform());
  // The button starts hidden, so when a test finds it active, SetInfo must have turned it on.
  gold.SetX2GoldButton->gameObject().SetActive(false);
  return gold;
}

// Gives each row as "name kills deaths" in child order, so comparing the lists checks the order of
// the rows as well. Children without a StatsFinal are skipped.
std::vector<std::string> Rows(const Ref<GameObject>& grid) {
  std::vector<std::string> out;
  for (Transform* t : grid->transform().children())
    if (StatsFinal* s = t->gameObject().GetComponent<StatsFinal>())
      out.push_back(s->NameText->text + " " + s->Kill->text + " " + s->Dead->text);
  return out;
}

}  // namespace

TEST(ResultsRows, PlayerFirstThenEveryActivatedBotInArrayOrder) {
  struct Case {
    const char* what;
    int red, blue;  // stored team sizes
    std::vector<std::string> redRows, blueRows;
  };
  // Three red and two blue bots exist in every case. A stored 2 lists the first two red bots, 9 is
  // cut to the three that exist, and -1 counts as 0. The player's row does not depend on the
  // stored size.
  const Case cases[] = {
      {"as stored, the dead included",
       2,
       2,
       {"Ada 3 1", "RedBot0 0 0", "RedBot1 4 2"},
       {"BlueBot0 0 1", "BlueBot1 0 0"}},
      {"a stored size beyond the bots lists what exists",
       9,
       5,
       {"Ada 3 1", "RedBot0 0 0", "RedBot1 4 2", "RedBot2 0 0"},
       {"BlueBot0 0 1", "BlueBot1 0 0"}},
      {"no bots", 0, -1, {"Ada 3 1"}, {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    FighterSceneOptions opt;
    opt.redBots = 3;
    opt.blueBots = 2;
    FighterWorld w(opt);
    Scene& s = w.engine.scene();
    GameController& gc = *w.made.gc;
    GameObject* hud = s.Find("HUD");
    gc.GridRed = &s.CreateObject("GridRed", &hud->transform());
    gc.GridBlue = &s.CreateObject("GridBlue", &hud->transform());
    gc.StatsObject = RowTemplate();
    // The order of these pushes is the order in which the bots' rows must appear.
    for (AiController* bot : w.made.red) gc.RedTeamActive.emplace_back(&bot->gameObject());
    for (AiController* bot : w.made.blue) gc.BlueTeamActive.emplace_back(&bot->gameObject());
    SetGoldController& reward = AddRewardPanel(s, &hud->transform());
    w.engine.prefs().SetInt("RedTeamCount", c.red);
    w.engine.prefs().SetInt("BlueTeamCount", c.blue);
    w.Run(0.1f);
    gc.Stay = GameController::StayGame::Game;
    w.made.player->Name = "Ada";
    w.made.player->KillCount = 3;
    w.made.player->DeadCount = 1;
    w.made.red[1]->KillCount = 4;
    w.made.red[1]->DeadCount = 2;
    // A real death, not a written counter: it gives BlueBot0 its one death and leaves it dead when
    // the match ends, so its row shows that the dead are listed.
    ASSERT_EQ(w.made.blue[0]->SetDamage(1000), 1);
    w.Run(0.1f);

    gc.FinishGame();
    EXPECT_EQ(Rows(gc.GridRed), c.redRows);
    EXPECT_EQ(Rows(gc.GridBlue), c.blueRows);
    EXPECT_EQ(reward.KillText->text, "3");
    // The reward follows the player's own 3 kills at 10 gold each. RedBot1's 4 kills add nothing.
    EXPECT_EQ(reward.GoldText->text, "30");
    EXPECT_EQ(reward.Gold, 30);
  }
}

TEST(ResultsRows, StoredTeamSizesAreHeldToTheAuthoredBots) {
  FighterSceneOptions opt;
  opt.redBots = 4;
  FighterWorld w(opt);
  GameController& gc = *w.made.gc;
  for (AiController* bot : w.made.red) gc.RedTeamActive.emplace_back(&bot->gameObject());
  const std::pair<int, int> cases[] = {{-3, 0}, {0, 0}, {3, 3}, {7, 4}};
  for (auto [stored, rows] : cases) {
    // The preference is changed between calls on the same controller, so ClampedTeamCount must
    // read it afresh each time. With four red bots, -3 gives 0 and 7 gives 4.
    w.engine.prefs().SetInt("RedTeamCount", stored);
    EXPECT_EQ(gc.ClampedTeamCount(true), rows) << stored;
  }
}

namespace {

// The results screen with the run's services: the advertising component
// (house ads, nothing drawn) and the reward panel. Scene 1 again is a restart.
struct RewardWorld {
  Engine engine{1};
  explicit RewardWorld(const char* fill, std::optional<float> stored) {
    // The ad settings and the balance are written before the scene is loaded. Loading an ad takes
    // 1 s here, which is why the constructor then runs 1.1 s.
    engine.settings.Set("ad.fill", fill);
    engine.settings.Set("ad.loadSeconds", "1");
    // Without a value the key is not written at all, which is different from storing 0.
    if (stored) engine.prefs().SetFloat("Gold", *stored);
    engine.RegisterScene(1, [](Scene& s) {
      AddServices(s);
      GameObject& canvas = s.CreateObject("Results");
      canvas.AddComponent<Canvas>();
      AddRewardPanel(s, &canvas.transform());
    });
    engine.LoadScene(1);
    RunFor(engine, 1.1f);  // the ads have loaded
  }
  // Looked up on each call and not kept, so after a restart these helpers reach the new scene's
  // objects.
  SetGoldController& panel() { return *SetGoldController::Instance(); }
  AdvertisingController& ads() { return *AdvertisingController::Instance(); }
  // The default of -1 tells a balance that was never stored from a stored 0.
  float gold() { return engine.prefs().GetFloat("Gold", -1); }
  bool Click(const char* name) { return ui::Click(engine.scene(), name); }
  bool panelOpen() { return panel().gameObject().activeSelf(); }
};

}  // namespace

TEST(Reward, PaidOnceSingleOrDoubledByAFinishedRewardedAd) {
  enum class Path { Collect, WatchX2, CloseX2ThenCollect };
  struct Case {
    const char* what;
    float kills;
    std::optional<float> stored;
    Path path;
    float want;
  };
  // Three kills are worth 30, so from 5 the single reward gives 35 and the doubled one 5 + 60 =
  // 65. Paying the single reward on top of the doubled one would give 95.
  const Case cases[] = {
      {"collect", 3, 5, Path::Collect, 35},
      {"0 kills offers 0 and leaves the balance", 0, 12.5f, Path::Collect, 12.5f},
      {"a balance never stored counts as 0", 2, std::nullopt, Path::Collect, 20},
      {"watched to the end: twice, not three times", 3, 5, Path::WatchX2, 65},
      {"closed early: nothing extra, single still there", 3, 5, Path::CloseX2ThenCollect, 35},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    RewardWorld w("always", c.stored);
    int saved = 0;
    w.engine.onSaved = [&] { ++saved; };
    // The cast to a reference throws if the engine's ads are not HouseAds, so a wrong setup fails
    // here. CloseFullScreen is called through it later.
    auto& sdk = dynamic_cast<HouseAds&>(w.engine.ads());
    w.panel().SetInfo(c.kills);
    EXPECT_EQ(w.panel().GoldText->text, FloatText(c.kills * 10));
    EXPECT_TRUE(w.panel().SetX2GoldButton->gameObject().activeSelf())
        << "a loaded ad offers doubling";
    switch (c.path) {
      case Path::Collect:
        ASSERT_TRUE(w.Click("SetGoldButton"));
        break;
      case Path::WatchX2:
        ASSERT_TRUE(w.Click("SetX2GoldButton"));
        EXPECT_FALSE(w.ads().GetReward()->IsLoaded()) << "shown";
        // Stops 0.2 s before the ad ends, when nothing may be paid yet. The next 0.4 s carries it
        // past the end.
        RunFor(w.engine, HouseAds::kRewardSeconds - 0.2f);
        EXPECT_TRUE(w.panelOpen()) << "pays only when the ad ends";
        RunFor(w.engine, 0.4f);
        break;
      case Path::CloseX2ThenCollect:
        ASSERT_TRUE(w.Click("SetX2GoldButton"));
        RunFor(w.engine, 1);
        sdk.CloseFullScreen();
        // After the early close a full ad length passes, so a payment still tied to the ad's
        // original end would show up here.
        RunFor(w.engine, HouseAds::kRewardSeconds);
        EXPECT_TRUE(w.panelOpen());
        EXPECT_EQ(w.engine.prefs().GetFloat("Gold", 0), c.stored.value_or(0));
        EXPECT_EQ(saved, 0);
        ASSERT_TRUE(w.Click("SetGoldButton"));
        break;
    }
    EXPECT_FLOAT_EQ(w.gold(), c.want);
    EXPECT_FALSE(w.panelOpen());
    // Whatever comes later pays nothing more.
    w.panel().SetCurrenGold();
    w.panel().SetX2Gold();
    w.ads().HandleUserEarnedRewardGold();
    RunFor(w.engine, HouseAds::kRewardSeconds + 1);
    EXPECT_FLOAT_EQ(w.gold(), c.want);
    EXPECT_EQ(saved, 1) << "the save hook, once the reward is stored";
  }
}

TEST(Reward, NoDoublingOfferedWithoutALoadedAd) {
  for (const char* fill : {"never", "fail"}) {
    SCOPED_TRACE(fill);
    RewardWorld w(fill, 1);
    w.panel().SetInfo(2);
    EXPECT_FALSE(w.panel().SetX2GoldButton->gameObject().activeSelf());
    // Click returns false for a hidden button, so doubling cannot be reached by pressing it
    // either.
    EXPECT_FALSE(w.Click("SetX2GoldButton"));
    ASSERT_TRUE(w.Click("SetGoldButton"));
    EXPECT_FLOAT_EQ(w.gold(), 21);
  }
}

TEST(Reward, ANotificationAfterItsResultsScreenIsGonePaysNothing) {
  RewardWorld w("always", 7);
  w.panel().SetInfo(4);
  ASSERT_TRUE(w.Click("SetX2GoldButton"));
  RunFor(w.engine, 1);
  w.engine.LoadScene(1);  // restart while the ad runs
  RunFor(w.engine, 0.1f);
  // The new panel gets an offer of its own, so a notification from the old ad would have something
  // to pay if it were wrongly accepted.
  w.panel().SetInfo(1);
  RunFor(w.engine, HouseAds::kRewardSeconds);
  EXPECT_FLOAT_EQ(w.gold(), 7) << "neither the old panel nor the new one";
  EXPECT_TRUE(w.panelOpen());
  ASSERT_TRUE(w.Click("SetGoldButton"));
  // Only the new panel's single reward is added: 7 + 10 = 17. The old panel's 4 kills are lost
  // with it.
  EXPECT_FLOAT_EQ(w.gold(), 17);
}

// A store whose writes fail as on a full disk.
class FullDisk : public PrefStore {
 protected:
  // Records the failure without storing anything. The value set in memory remains, which is why
  // GetFloat can return 35 later in the test.
  void Persist(const std::string& key, const Value&) override {
    writeError_ = "could not store preference '" + key + "': the disk is full";
    diskFull_ = true;
  }
};

TEST(Reward, ARewardThatCannotBeSavedSaysSoOnTheResultsScreen) {
  RewardWorld w("never", 5);
  FullDisk full;
  // This store replaces the one RewardWorld filled, so the starting balance has to be written
  // again.
  full.SetFloat("Gold", 5);
  w.engine.SetPrefs(&full);
  int saved = 0;
  w.engine.onSaved = [&] { ++saved; };
  w.panel().SetInfo(3);
  ASSERT_TRUE(w.Click("SetGoldButton"));
  EXPECT_TRUE(w.panelOpen()) << "not closed as if it were paid away";
  EXPECT_EQ(w.panel().GoldText->text, "Not saved: disk full");
  EXPECT_FLOAT_EQ(full.GetFloat("Gold", 0), 35) << "kept for the retry";
  // A second collect must not add another 30, even though the panel is still open after the failed
  // save.
  w.panel().SetCurrenGold();
  EXPECT_FLOAT_EQ(full.GetFloat("Gold", 0), 35) << "still paid once";
  EXPECT_EQ(saved, 0) << "nothing stored to keep";
  // full is declared after w and so is destroyed first. Detaching it here keeps the engine from
  // holding a pointer to a store that no longer exists.
  w.engine.SetPrefs(nullptr);
}

TEST(MatchEnd, TheAuthoredMatchListsEveryRowAndDoublesTheReward) {
  Engine engine(3);
  ASSERT_TRUE(assets::LoadSettings(engine.settings));
  // Team sizes and balance are stored before the scene loads, so the authored match starts with
  // two red bots and one blue bot.
  engine.prefs().SetInt("RedTeamCount", 2);
  engine.prefs().SetInt("BlueTeamCount", 1);
  engine.prefs().SetFloat("Gold", 5);
  RegisterScenes(engine);
  engine.LoadScene(1);
  // The wait follows the load time in the settings file plus a small margin, so changing that
  // setting does not break the test.
  RunFor(engine, static_cast<float>(engine.settings.GetNumber("ad.loadSeconds", 0)) + 0.1f);
  ASSERT_EQ(engine.setupError(), "");
  AdvertisingController* ads = AdvertisingController::Instance();
  ASSERT_TRUE(ads && ads->AdInterstitials->IsLoaded() && ads->GetReward()->IsLoaded());
  PlayerController* player = PlayerController::Instance();
  GameController* gc = GameController::Instance();
  ASSERT_TRUE(player && gc);
  player->KillCount = 2;

  gc->FinishGame();
  EXPECT_FALSE(ads->AdInterstitials->IsLoaded()) << "the interstitial was shown";
  std::vector<std::string> red = Rows(gc->GridRed);
  // The player and two red bots make three red rows. With the single blue row that gives the four
  // entries compared in marked below, red first.
  ASSERT_EQ(red.size(), 3u);
  EXPECT_EQ(red[0], player->Name + " 2 0");
  EXPECT_EQ(Rows(gc->GridBlue).size(), 1u);
  // The player's row, and only it, is marked.
  std::vector<bool> marked;
  for (const Ref<GameObject>& grid : {gc->GridRed, gc->GridBlue})
    for (Transform* row : grid->transform().children())
      marked.push_back(row->gameObject().GetComponent<StatsFinal>()->PlayerMark->activeSelf());
  EXPECT_EQ(marked, (std::vector<bool>{true, false, false, false}));

  ASSERT_TRUE(ui::Click(engine.scene(), "SetX2GoldButton"));
  RunFor(engine, HouseAds::kRewardSeconds + 0.1f);
  // Two kills are worth 20, doubled to 40, on top of the stored 5. The gain label shows the 40
  // that was paid, not the new balance.
  EXPECT_FLOAT_EQ(engine.prefs().GetFloat("Gold", 0), 45);
  // What was paid rises from the panel, which then closes.
  SetGoldController& panel = *SetGoldController::Instance();
  ASSERT_TRUE(panel.GainText);
  EXPECT_TRUE(panel.GainText->gameObject().activeInHierarchy());
  EXPECT_EQ(panel.GainText->text, "+40 gold");
  EXPECT_FALSE(ui::Click(engine.scene(), "SetGoldButton")) << "paid: nothing more to press";
  // The panel stays open for kGainSeconds while the label rises. The balance is read again after
  // it closes, to show that closing pays nothing further.
  RunFor(engine, SetGoldController::kGainSeconds);
  EXPECT_FALSE(panel.gameObject().activeSelf());
  EXPECT_FLOAT_EQ(engine.prefs().GetFloat("Gold", 0), 45);
}
