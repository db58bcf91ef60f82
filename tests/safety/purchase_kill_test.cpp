// Whole runs killed in the middle of a purchase: whichever write the kill
// follows, the next start shows the whole purchase.
#include <gtest/gtest.h>
#include <sqlite3.h>

#include "fixtures/run_binary.h"
#include "safety/dump_reader.h"

namespace {

using namespace hl::testing;

// Repeats one scripted purchase with the run killed after a different step each time, then starts
// the game again on the same data folder and reads the outcome from the dump's preferences, the
// JSON file of owned skins and the database. The seeding run, the killed run and the restart must
// keep that order, since each works on what the one before left behind. PendingRows opens the
// database itself, so it is called only after the restarted game has ended.
struct PurchaseKill : BinaryRun {
  std::vector<std::string> Menu(const char* script) {
    Write("buy.txt", script);
    return {"--headless", "--seconds", "1", "--data-dir", "data", "--input", "buy.txt"};
  }
  int PendingRows() {
    sqlite3* h = nullptr;
    EXPECT_EQ(sqlite3_open((dir / "data" / "prefs.sqlite3").c_str(), &h), SQLITE_OK);
    sqlite3_stmt* st = nullptr;
    EXPECT_EQ(sqlite3_prepare_v2(h, "SELECT count(*) FROM game_store", -1, &st, nullptr),
              SQLITE_OK);
    EXPECT_EQ(sqlite3_step(st), SQLITE_ROW);
    int n = sqlite3_column_int(st, 0);
    // The statement goes first, because sqlite3_close refuses with SQLITE_BUSY while one is still
    // open.
    sqlite3_finalize(st);
    sqlite3_close(h);
    return n;
  }
};

TEST_F(PurchaseKill, AfterAnyWriteTheNextStartShowsTheWholePurchase) {
  const char* script =
      "0.1 click OpenShop\n"
      "0.3 click HookSkin2\n";
  for (const char* step : {"charged", "owned", "cleared"}) {
    SCOPED_TRACE(step);
    // Without this the skin bought in the previous pass would already be recorded, and the checks
    // could pass whatever this kill left.
    fs::remove_all(dir / "data");
    ASSERT_EQ(
        Run({"--headless", "--seconds", "0", "--data-dir", "data", "--set-pref", "Gold=1000"}).code,
        0);
    Outcome killed = Run(Menu(script), {std::string("HOOKLINE_KILL_PURCHASE_AFTER=") + step});
    // An exit code of 0 would mean the run never reached the chosen step, and the checks below
    // would then say nothing about recovery.
    ASSERT_EQ(killed.code, -1) << "killed by its own signal; " << killed.err;

    Outcome next = Run({"--headless", "--seconds", "0", "--data-dir", "data", "--dump", "d.jsonl"});
    ASSERT_EQ(next.code, 0) << next.err;
    EXPECT_EQ(next.err, "");
    DumpLines d = ReadDumpLines(ReadAll(dir / "d.jsonl"));
    ASSERT_TRUE(d.error.empty()) << d.error;
    // 1000 less 800 leaves 200; 1000 would mean the charge was lost, and -600 that the restart
    // charged again.
    EXPECT_EQ(d.lines.at(0)["prefs"]["Gold"], 200.0);  // the third hook costs 800
    EXPECT_EQ(d.lines.at(0)["prefs"]["NumberHook"], 2);
    Json owned = Json::parse(ReadAll(dir / "data" / "SaveButtonHook.json"));
    EXPECT_EQ(owned["ButtonModelsHook"][2]["Active"], 1);
    EXPECT_EQ(PendingRows(), 0);
  }
}

}  // namespace
