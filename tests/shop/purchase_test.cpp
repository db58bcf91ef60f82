// A purchase is all or nothing: stopped after any of its writes, as a killed
// run would be, the next start shows the whole purchase; refused before its
// first, nothing at all.
#include "game/shop/purchase.h"

#include <gtest/gtest.h>
#include <sqlite3.h>

#include "engine/atomic_file.h"
#include "engine/game_store.h"
#include "engine/prefs_sqlite.h"
#include "fixtures/menu_fixture.h"
#include "game/menu/pref_keys.h"
#include "game/shop/shop_button.h"

namespace hl {
namespace {

namespace fs = std::filesystem;

// Drives purchases through the menu scene on a real SQLite preference store, then reopens that
// store to see what survived. A test opens the store, sets the gold, starts the scene and clicks a
// shop button. SetPurchaseStop can cut the purchase short, and Restart then closes the store,
// opens it again and finishes whatever is pending. Gold and the worn skin are read from the store,
// ownership from the JSON record. The engine is given a bare pointer to the store, so it must be
// detached before the store is destroyed. The PendingPurchase tests use no scene and call the
// parser and FinishPendingPurchase directly.
struct PurchaseTest : MenuFixture {
  std::unique_ptr<SqlitePrefStore> store;

  void OpenStore() {
    auto r = SqlitePrefStore::Open(dir / SqlitePrefStore::kFileName);
    ASSERT_TRUE(r) << r.error();
    store = std::move(*r);
    engine.SetPrefs(store.get());
  }
  // What the next start finds: the store read afresh from its file and any
  // pending purchase finished, as the app does before the first scene.
  void Restart() {
    engine.SetPrefs(nullptr);
    store.reset();
    OpenStore();
    // An empty string means nothing went wrong; otherwise the call returns a message.
    EXPECT_EQ(FinishPendingPurchase(store->game(), dir), "");
  }
  void TearDown() override {
    // The stop is not part of the fixture, so one left by a failed ASSERT would outlive its test,
    // along with its reference to that test's loop variable.
    SetPurchaseStop(nullptr);
    engine.SetPrefs(nullptr);
    store.reset();
    MenuFixture::TearDown();
  }
  // Reads only places 0 and 1, so the record needs at least two entries of the kind. {1, 0} means
  // the first skin is owned and the second is not.
  std::vector<int> Owned(SkinKind kind) {
    Result<ListModelButton> r = ListModelButton::FromJson(ReadOwnership());
    EXPECT_TRUE(r);
    std::vector<int> out;
    if (r)
      for (int a :
           kind == SkinKind::Hook
               ? std::vector<int>{r->ButtonModelsHook[0].Active, r->ButtonModelsHook[1].Active}
               : std::vector<int>{r->ButtonModelsChein[0].Active, r->ButtonModelsChein[1].Active})
        out.push_back(a);
    return out;
  }
};

TEST_F(PurchaseTest, StoppedAfterAnyWriteTheNextStartShowsTheWholePurchase) {
  const struct {
    PurchaseStep stop;
    const char* button;
    SkinKind kind;
    std::string_view worn;
    float left;
  } cases[] = {
      {PurchaseStep::Charged, "HookSkin1", SkinKind::Hook, pref::kNumberHook, 200},
      {PurchaseStep::Owned, "ChainSkin1", SkinKind::Chain, pref::kNumberChein, 250},
      {PurchaseStep::Cleared, "HookSkin1", SkinKind::Hook, pref::kNumberHook, 200},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(PurchaseStepName(c.stop));
    // Each case begins with an empty folder. The store's file lives in it, so the store is
    // detached and closed before the folder is deleted.
    engine.SetPrefs(nullptr);
    store.reset();
    fs::remove_all(dir);
    fs::create_directories(dir);
    OpenStore();
    store->SetFloat(pref::kGold, 500);
    Start();
    OpenShop();
    // True lets the purchase go on; false comes back only at the step under test and halts it
    // there.
    SetPurchaseStop([&](PurchaseStep s) { return s != c.stop; });
    ASSERT_TRUE(Click(c.button));
    SetPurchaseStop(nullptr);

    Restart();
    // The price is taken exactly once: 500 - 300 leaves 200 for the hook. Charging again while
    // finishing would leave -100.
    EXPECT_EQ(store->GetFloat(pref::kGold, 0), c.left);
    EXPECT_EQ(store->GetInt(c.worn, 0), 1);
    EXPECT_EQ(Owned(c.kind), (std::vector<int>{1, 1}));
    EXPECT_FALSE(store->game().Get(kPendingPurchaseKey));
    // The shop then shows it owned and worn.
    Start();
    OpenShop();
    auto& bought = Get<ShopButton>(c.button);
    EXPECT_EQ(bought.GetActive(), 1);
    EXPECT_TRUE(bought.Equipped());
  }
}

TEST_F(PurchaseTest, APurchaseWhoseFirstWriteFailsChangesNothing) {
  OpenStore();
  store->SetFloat(pref::kGold, 500);
  Start();
  OpenShop();
  const std::string file = ReadOwnership();
  sqlite3* other = nullptr;  // another writer holds the store's lock
  ASSERT_EQ(sqlite3_open((dir / SqlitePrefStore::kFileName).c_str(), &other), SQLITE_OK);
  // BEGIN IMMEDIATE takes SQLite's write lock at once, without waiting for a first write, so the
  // shop's own write finds the store locked.
  ASSERT_EQ(sqlite3_exec(other, "BEGIN IMMEDIATE", nullptr, nullptr, nullptr), SQLITE_OK);
  ::testing::internal::CaptureStderr();
  // Click reports that the button took the press, not that the purchase went through.
  EXPECT_TRUE(Click("HookSkin1"));
  const std::string err = ::testing::internal::GetCapturedStderr();
  // Closing the connection rolls back its open transaction and frees the lock for the restart.
  sqlite3_close(other);
  EXPECT_NE(err.find("Not bought: Golden Trident"), std::string::npos) << err;
  EXPECT_NE(Label("ShopMessage").find("Not bought"), std::string::npos);
  EXPECT_EQ(Get<ShopButton>("HookSkin1").GetActive(), 0);
  EXPECT_EQ(ReadOwnership(), file);
  Restart();
  EXPECT_EQ(store->GetFloat(pref::kGold, 0), 500);
  EXPECT_EQ(store->GetInt(pref::kNumberHook, 0), 0);
  EXPECT_EQ(Owned(SkinKind::Hook), (std::vector<int>{1, 0}));
}

TEST_F(PurchaseTest, AFinishedPurchaseCallsTheSaveHookOnce) {
  int saved = 0;
  engine.onSaved = [&] { ++saved; };
  engine.prefs().SetFloat(pref::kGold, 500);
  Start();
  OpenShop();
  Click("HookSkin1");
  EXPECT_EQ(saved, 1);
  Click("HookSkin0");  // wearing an owned skin buys nothing
  EXPECT_EQ(saved, 1);
  EXPECT_FALSE(engine.gameStore().Get(kPendingPurchaseKey));
}

TEST(PendingPurchase, IsReadBackOnlyInItsOwnForm) {
  for (PendingPurchase p :
       {PendingPurchase{SkinKind::Hook, 0}, PendingPurchase{SkinKind::Chain, 3}}) {
    auto back = ParsePurchase(PurchaseText(p));
    ASSERT_TRUE(back);
    EXPECT_EQ(back->kind, p.kind);
    EXPECT_EQ(back->place, p.place);
  }
  // These have no number, a negative one, trailing text, an unknown kind or a place that is far
  // too large.
  for (const char* bad : {"", "hook", "hook ", "hook -1", "hook 1x", "cape 1", "hook 99999999"})
    EXPECT_FALSE(ParsePurchase(bad)) << bad;
}

TEST(PendingPurchase, AStartFinishesItIntoAMissingOrShortRecordAndKeepsItWhileTheFileIsDamaged) {
  // The process id keeps test runs going on at the same time out of each other's folder.
  const fs::path dir = fs::temp_directory_path() / ("hl-pending-" + std::to_string(getpid()));
  fs::create_directories(dir);
  const fs::path file = dir / kOwnershipFileName;
  GameStore store;
  // No file yet: the first skins stay owned beside the bought one.
  store.Set(kPendingPurchaseKey, "chain 2");
  EXPECT_EQ(FinishPendingPurchase(store, dir), "");
  Result<ListModelButton> r = ListModelButton::FromJson(ReadWholeFile(file, 4096).text);
  ASSERT_TRUE(r);
  EXPECT_EQ(r->ButtonModelsHook.size(), 1u);
  EXPECT_EQ(r->ButtonModelsChein[0].Active, 1);
  EXPECT_EQ(r->ButtonModelsChein[2].Active, 1);
  EXPECT_FALSE(store.Get(kPendingPurchaseKey));

  // The temporary stream closes at the end of the statement, so the damaged text is in the file
  // before FinishPendingPurchase reads it.
  std::ofstream(file) << "{ cut short";
  store.Set(kPendingPurchaseKey, "hook 1");
  EXPECT_NE(FinishPendingPurchase(store, dir).find("next start"), std::string::npos);
  EXPECT_EQ(store.Get(kPendingPurchaseKey), "hook 1") << "kept until it can be finished";
  EXPECT_EQ(ReadWholeFile(file, 4096).text, "{ cut short") << "the menu moves it aside";
  fs::remove_all(dir);
}

}  // namespace
}  // namespace hl
