// The shop screen in the menu scene: buttons built from the catalogues and
// the record, buying with the gold balance, equipping, and remembering.
#include <gtest/gtest.h>

#include "engine/assets.h"
#include "engine/game_store.h"
#include "engine/ui/button.h"
#include "engine/ui/image.h"
#include "fixtures/menu_fixture.h"
#include "game/menu/pref_keys.h"
#include "game/shop/controller_spawn_levels.h"
#include "game/shop/json_builder.h"
#include "game/shop/purchase.h"
#include "game/shop/shop_button.h"

namespace hl {
namespace {

namespace fs = std::filesystem;

// Plays the shop in the menu scene and compares what a press leaves in the preferences, in the
// ownership record and on the screen. Most tests set the gold, start the scene, open the shop and
// press a button with Click, while one calls Buy directly. The gold is set before the start
// because the buttons take their pressable state from the balance when they are refreshed. Gold
// and the worn number come from the engine's preferences, and Owned parses the record anew on each
// call. The last test does without the fixture and builds a bare engine of its own.
struct ShopScreenTest : MenuFixture {
  ShopButton& Skin(const std::string& name) { return *Object(name).GetComponent<ShopButton>(); }
  // Gives one flag per catalogue place, 1 for owned, or an empty list when the record does not
  // parse, so a comparison with the expected flags also checks the record's length.
  std::vector<int> Owned(bool hooks) {
    Result<ListModelButton> r = ListModelButton::FromJson(ReadOwnership());
    EXPECT_TRUE(r);
    std::vector<int> out;
    if (!r) return out;
    if (hooks)
      for (auto& e : r->ButtonModelsHook) out.push_back(e.Active);
    else
      for (auto& e : r->ButtonModelsChein) out.push_back(e.Active);
    return out;
  }
  float Gold() { return engine.prefs().GetFloat(pref::kGold, 0); }
  void ExpectGoldLabels(const std::string& shown) {
    EXPECT_EQ(Label("GoldText0"), shown);
    EXPECT_EQ(Label("GoldText1"), shown);
  }
};

TEST_F(ShopScreenTest, FirstRunShowsTheFirstSkinsEquippedAndTheRestPriced) {
  engine.prefs().SetFloat(pref::kGold, 100);
  Start();
  OpenShop();
  for (const char* first : {"HookSkin0", "ChainSkin0"}) {
    SCOPED_TRACE(first);
    ShopButton& b = Skin(first);
    EXPECT_EQ(b.GetActive(), 1);
    EXPECT_TRUE(b.ActiveButtonObject->activeSelf()) << "shows the equipped mark";
    EXPECT_FALSE(b.CostText->gameObject().activeSelf());
    // Sprite 1 is the worn look; sprite 0 is what a skin goes back to when another is put on.
    EXPECT_EQ(b.SkinButtonActive->sprite, b.SkinButton[1]);
  }
  ShopButton& trident = Skin("HookSkin1");
  EXPECT_EQ(trident.Name->text, "Golden Trident");
  EXPECT_EQ(trident.CostText->text, "300");
  EXPECT_EQ(trident.Icon->sprite, "skin_hook_trident");
  EXPECT_FALSE(trident.ButtonClick->interactable) << "100 gold does not reach 300";
  EXPECT_FALSE(trident.ActiveButtonObject->activeSelf());
  GameObject& message = Object("ShopMessage");
  EXPECT_FALSE(message.activeSelf());
  // Click returns false because the button is not interactable, yet the press still reaches the
  // shop, which answers with the message.
  EXPECT_FALSE(Click("HookSkin1"));
  // The press buys nothing but says why.
  EXPECT_EQ(engine.prefs().GetFloat(pref::kGold, 0), 100);
  EXPECT_EQ(trident.GetActive(), 0);
  EXPECT_TRUE(message.activeSelf());
  EXPECT_EQ(message.GetComponent<Text>()->text, ControllerSpawnLevels::kNotEnoughGold);
  // Time is counted at 60 frames a second, with two frames to spare so that rounding cannot end
  // the wait early.
  Frames(static_cast<int>(ControllerSpawnLevels::kSaySeconds * 60) + 2);
  EXPECT_FALSE(message.activeSelf()) << "said for a while";
  // An owned skin's press is never refused.
  EXPECT_TRUE(Click("HookSkin0"));
  EXPECT_FALSE(message.activeSelf());
}

// Both kinds charge their price: owned, equipped, saved, gold labels shown.
TEST_F(ShopScreenTest, BuyingAnySkinChargesItsPriceAndEquipsAndSavesIt) {
  const struct {
    const char* button;
    std::string_view key;
    bool hooks;
    float left;
  } cases[] = {{"HookSkin1", pref::kNumberHook, true, 200},
               {"ChainSkin1", pref::kNumberChein, false, 250}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.button);
    // The second case would otherwise inherit the first one's record. Removing a file that is not
    // there is no error, so this also works on a first run.
    fs::remove(OwnershipFile());
    engine.prefs().SetFloat(pref::kGold, 500);
    engine.prefs().SetInt(c.key, 0);
    Start();
    OpenShop();
    ASSERT_TRUE(Click(c.button));
    EXPECT_EQ(Gold(), c.left);
    ExpectGoldLabels(std::to_string(static_cast<int>(c.left)));
    EXPECT_EQ(engine.prefs().GetInt(c.key, 0), 1);
    // Places 0 and 1 are owned: the skin that comes with the game and the one just bought. The
    // other two stay 0.
    EXPECT_EQ(Owned(c.hooks), (std::vector<int>{1, 1, 0, 0}));
    ShopButton& bought = Skin(c.button);
    EXPECT_TRUE(bought.ActiveButtonObject->activeSelf());
    ShopButton& first = Skin(c.hooks ? "HookSkin0" : "ChainSkin0");
    EXPECT_FALSE(first.ActiveButtonObject->activeSelf());
    // A skin that is owned but not worn shows "Free" where its price would be.
    EXPECT_EQ(first.CostText->text, "Free");
    EXPECT_EQ(first.SkinButtonActive->sprite, first.SkinButton[0]);

    // Pressing the owned first skin only equips it; the balance stays.
    ASSERT_TRUE(Click(c.hooks ? "HookSkin0" : "ChainSkin0"));
    EXPECT_EQ(Gold(), c.left);
    // The fallback is -1 so that a 0 here can only be a stored 0, not a missing key.
    EXPECT_EQ(engine.prefs().GetInt(c.key, -1), 0);
    EXPECT_TRUE(first.ActiveButtonObject->activeSelf());
    EXPECT_EQ(bought.CostText->text, "Free");
  }
}

TEST_F(ShopScreenTest, APressBelowThePriceChangesNothingButTheGoldLabels) {
  engine.prefs().SetFloat(pref::kGold, 500);
  Start();
  const std::string file = ReadOwnership();
  // The balance fell after the buttons were last refreshed.
  engine.prefs().SetFloat(pref::kGold, 100);
  for (const char* button : {"HookSkin2", "ChainSkin2"}) {
    SCOPED_TRACE(button);
    Label("GoldText0");
    // Spoilt on purpose: the label can read 100 afterwards only if the refused purchase wrote it
    // again.
    Get<Text>("GoldText0").text = "stale";
    // Calls Buy directly instead of going through Click, so it is the purchase's own check of the
    // balance that has to refuse.
    Skin(button).Buy();
    EXPECT_EQ(Gold(), 100);
    ExpectGoldLabels("100");
    EXPECT_EQ(Skin(button).GetActive(), 0);
  }
  EXPECT_EQ(engine.prefs().GetInt(pref::kNumberHook, 0), 0);
  EXPECT_EQ(engine.prefs().GetInt(pref::kNumberChein, 0), 0);
  EXPECT_EQ(ReadOwnership(), file);
}

TEST_F(ShopScreenTest, ABoughtSkinIsStillOwnedAndEquippedAfterARestart) {
  engine.prefs().SetFloat(pref::kGold, 5000);
  Start();
  OpenShop();
  Click("HookSkin3");
  Click("ChainSkin2");
  // The two prices come to 2100, which leaves 2900.
  EXPECT_EQ(Gold(), 5000 - 1500 - 600);

  // A new engine over the same data folder and preferences is a restart.
  Engine next{2};
  next.dataDir = dir;
  next.SetPrefs(&engine.prefs());
  next.RegisterScene(0, BuildMenuScene);
  next.LoadScene(0);
  next.Frame(1.0f / 60);
  auto* shop = ControllerSpawnLevels::Instance();
  ASSERT_NE(shop, nullptr);
  EXPECT_EQ(shop->AllButtonHook[3]->GetActive(), 1);
  EXPECT_TRUE(shop->AllButtonHook[3]->Equipped());
  EXPECT_EQ(shop->AllButtonChein[2]->GetActive(), 1);
  EXPECT_TRUE(shop->AllButtonChein[2]->Equipped());
  EXPECT_EQ(next.prefs().GetInt(pref::kNumberHook, 0), 3);
  EXPECT_EQ(next.prefs().GetInt(pref::kNumberChein, 0), 2);
  // The preferences belong to the first engine and are only lent to this one, so they are detached
  // before it goes away.
  next.SetPrefs(nullptr);
}

TEST_F(ShopScreenTest, APurchaseThatCannotBeSavedTakesNothing) {
  engine.prefs().SetFloat(pref::kGold, 500);
  engine.prefs().SetInt(pref::kNumberChein, 0);
  Start();
  OpenShop();
  // The data folder disappears under the running game.
  fs::remove_all(dir);
  // With a plain file at the folder's path, nothing can be created beneath it, so the ownership
  // record cannot be written.
  std::ofstream(dir) << "now a file";
  ::testing::internal::CaptureStderr();
  EXPECT_TRUE(Click("ChainSkin1"));
  const std::string err = ::testing::internal::GetCapturedStderr();
  EXPECT_EQ(std::count(err.begin(), err.end(), '\n'), 1) << err;
  EXPECT_EQ(Gold(), 500);
  EXPECT_EQ(Skin("ChainSkin1").GetActive(), 0);
  // Reading with -1 as the fallback shows that the stored 0 is still there and was not erased.
  EXPECT_EQ(engine.prefs().GetInt(pref::kNumberChein, -1), 0);
  EXPECT_TRUE(Skin("ChainSkin0").Equipped());
  EXPECT_NE(Label("ShopMessage").find("Not bought: Gold Links"), std::string::npos);
  EXPECT_FALSE(engine.gameStore().Get(kPendingPurchaseKey)) << "taken back whole";
  // Puts a folder back at the path the fixture uses.
  fs::remove(dir);
  fs::create_directory(dir);
}

// Ownership goes by place in the catalogue, the equipped skin by Number.
TEST_F(ShopScreenTest, ASkinIsOwnedByItsPlaceAndEquippedByItsNumber) {
  // The catalogue is changed in a copy, which leaves the real assets untouched.
  const fs::path copy = dir / "assets";
  fs::copy(assets::Root(), copy, fs::copy_options::recursive);
  Result<nlohmann::json> hooks = assets::LoadJson("shop/hook_skins.json");
  ASSERT_TRUE(hooks);
  auto& skins = (*hooks)["skins"];
  // Turns the numbers round so that place and Number differ: with four skins, places 0, 1, 2, 3
  // get Numbers 3, 2, 1, 0.
  for (size_t i = 0; i < skins.size(); ++i)
    skins[i]["Number"] = static_cast<int>(skins.size() - 1 - i);
  std::ofstream(copy / "shop" / "hook_skins.json") << hooks->dump();
  assets::SetRoot(copy);
  Start();
  // The shop has read its catalogue by now, and the root is shared state, so it is reset at once
  // to keep later tests off the copy.
  assets::SetRoot({});
  OpenShop();
  ShopButton& first = Skin("HookSkin0");
  EXPECT_EQ(first.Number, 3);
  EXPECT_EQ(first.GetActive(), 1);
  EXPECT_FALSE(first.Equipped()) << "nothing stored yet reads 0, another skin's number";
  EXPECT_EQ(first.CostText->text, "Free");
  Click("HookSkin0");
  // The same skin is stored as 3 in the preferences, by its Number, and as the first flag in the
  // record, by its place.
  EXPECT_EQ(engine.prefs().GetInt(pref::kNumberHook, 0), 3);
  EXPECT_TRUE(first.Equipped());
  EXPECT_EQ(Owned(true), (std::vector<int>{1, 0, 0, 0}));
}

TEST(ShopBeforeItsButtons, SavingWritesNothing) {
  Engine engine;
  // Only the two components are created, with no catalogue buttons, so the shop stays in the state
  // it has before its buttons are spawned.
  engine.RegisterScene(0, [](Scene& s) {
    s.CreateObject("Json").AddComponent<JsonBuilder>();
    s.CreateObject("Shop").AddComponent<ControllerSpawnLevels>();
  });
  engine.LoadScene(0);
  auto* shop = engine.FindObjectOfType<ControllerSpawnLevels>();
  ASSERT_NE(shop, nullptr);
  // Nothing in this bare scene connects the two components, so the test does it by hand.
  shop->Json = engine.FindObjectOfType<JsonBuilder>();
  EXPECT_FALSE(shop->AllButtonSpawn);
  EXPECT_TRUE(shop->Save()) << "nothing to save is not a failure";
  EXPECT_EQ(shop->Json->PathButtonJsonHook, "") << "never asked to write";
}

}  // namespace
}  // namespace hl
