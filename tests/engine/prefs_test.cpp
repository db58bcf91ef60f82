#include <gtest/gtest.h>
#include <sqlite3.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <limits>
#include <string>

#include "engine/prefs_sqlite.h"
#include "fixtures/temp_dir.h"

using namespace hl;
namespace fs = std::filesystem;

namespace {

std::string ReadAll(const fs::path& p) {
  std::ifstream in(p, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

struct PrefsTest : ::testing::Test {
  hl::fixture::TempDir temp{"hl-prefs-"};
  fs::path dir = temp.path;
  fs::path file = dir / SqlitePrefStore::kFileName;

  std::unique_ptr<SqlitePrefStore> OpenOk() {
    auto r = SqlitePrefStore::Open(file);
    EXPECT_TRUE(r.ok()) << (r.ok() ? "" : r.error());
    return r.ok() ? std::move(*r) : nullptr;
  }
};

// A raw connection that holds the database the way another running game
// (or a tool) might.
struct Holder {
  sqlite3* db = nullptr;
  explicit Holder(const fs::path& file, const char* sql) {
    sqlite3_open(file.c_str(), &db);
    EXPECT_EQ(sqlite3_exec(db, sql, nullptr, nullptr, nullptr), SQLITE_OK) << sqlite3_errmsg(db);
  }
  ~Holder() { sqlite3_close(db); }
};

TEST_F(PrefsTest, ReadsTheDefaultForKeysNeverStoredOrStoredWithAnotherType) {
  auto store = OpenOk();
  ASSERT_TRUE(store);
  EXPECT_EQ(store->GetFloat("Gold", 0), 0);
  EXPECT_EQ(store->GetString("Name", "Name"), "Name");
  EXPECT_EQ(store->GetFloat("SoundValue", 0.5f), 0.5f);
  EXPECT_EQ(store->GetFloat("SoundValue", 0.3f), 0.3f);  // each reader passes its own

  store->SetFloat("Gold", 250);
  store->SetInt("MaxCount", 7);
  store->SetString("Name", "Ada");
  EXPECT_EQ(store->GetInt("Gold", -1), -1);
  EXPECT_EQ(store->GetString("Gold", "x"), "x");
  EXPECT_EQ(store->GetFloat("MaxCount", -1), -1);
  EXPECT_EQ(store->GetInt("Name", -1), -1);
  EXPECT_EQ(store->GetFloat("Gold", 0), 250);
}

TEST_F(PrefsTest, ValuesSurviveReopeningWithTheirTypes) {
  {
    auto store = OpenOk();
    ASSERT_TRUE(store);
    store->SetFloat("Gold", 100000);
    store->SetFloat("SoundValue", 0.3f);
    store->SetInt("RedTeamCount", -3);
    store->SetString("Name", "Zoë \"the\" hook");
    store->SetString("Empty", "");
    store->SetInt("Retyped", 1);
    store->SetFloat("Retyped", 1);  // the last type written is the one kept
  }
  auto store = OpenOk();
  ASSERT_TRUE(store);
  EXPECT_EQ(store->GetFloat("Gold", 0), 100000);
  EXPECT_EQ(store->GetFloat("SoundValue", 0), 0.3f);  // bit for bit
  EXPECT_EQ(store->GetInt("RedTeamCount", 0), -3);
  EXPECT_EQ(store->GetString("Name", ""), "Zoë \"the\" hook");
  EXPECT_TRUE(store->HasKey("Empty"));
  EXPECT_EQ(store->GetString("Empty", "default"), "");
  EXPECT_EQ(store->GetInt("Retyped", -1), -1);
  EXPECT_EQ(store->GetFloat("Retyped", -1), 1);
  EXPECT_EQ(store->values().size(), 6u);
  EXPECT_EQ(store->writes(), 0);  // loading is not writing
}

TEST_F(PrefsTest, OnlyChangedValuesAreWritten) {
  auto store = OpenOk();
  ASSERT_TRUE(store);
  store->SetString("Name", "Ada");
  store->SetFloat("SoundValue", 0.5f);
  for (int frame = 0; frame < 100; ++frame) {  // the menu stores both every frame
    store->SetString("Name", "Ada");
    store->SetFloat("SoundValue", 0.5f);
  }
  EXPECT_EQ(store->writes(), 2);
  store->SetFloat("SoundValue", 0.6f);
  store->SetInt("SoundValue", 1);  // same key, other type: a change
  EXPECT_EQ(store->writes(), 4);
  store.reset();
  store = OpenOk();
  ASSERT_TRUE(store);
  store->SetString("Name", "Ada");  // unchanged against what was loaded
  EXPECT_EQ(store->writes(), 0);
  EXPECT_EQ(store->GetInt("SoundValue", 0), 1);
}

TEST_F(PrefsTest, UsesAWriteAheadLog) {
  OpenOk().reset();
  Holder h(file, "SELECT 1");
  sqlite3_stmt* st = nullptr;
  ASSERT_EQ(sqlite3_prepare_v2(h.db, "PRAGMA journal_mode", -1, &st, nullptr), SQLITE_OK);
  ASSERT_EQ(sqlite3_step(st), SQLITE_ROW);
  EXPECT_STREQ(reinterpret_cast<const char*>(sqlite3_column_text(st, 0)), "wal");
  sqlite3_finalize(st);
}

TEST_F(PrefsTest, ADamagedFileIsReportedAndLeftUntouched) {
  // A real database with its header smashed, some text, and random bytes.
  std::string realButSmashed;
  {
    auto store = OpenOk();
    ASSERT_TRUE(store);
    store->SetFloat("Gold", 5);
  }
  realButSmashed = ReadAll(file);
  ASSERT_GT(realButSmashed.size(), 100u);
  for (size_t i = 0; i < 16; ++i) realButSmashed[i] = 'X';
  std::string noise(4096, '\0');
  for (size_t i = 0; i < noise.size(); ++i) noise[i] = static_cast<char>((i * 7919 + 13) % 251);

  for (const std::string& garbage :
       {std::string("not a database, just text\n"), noise, realButSmashed}) {
    fs::remove_all(dir);
    fs::create_directories(dir);
    std::ofstream(file, std::ios::binary) << garbage;
    auto r = SqlitePrefStore::Open(file);
    ASSERT_FALSE(r.ok());
    EXPECT_NE(r.error().find(file.string()), std::string::npos) << r.error();
    EXPECT_NE(r.error().find("move it away"), std::string::npos) << r.error();
    EXPECT_EQ(ReadAll(file), garbage);
    EXPECT_FALSE(fs::exists(file.string() + "-wal"));
  }
}

TEST_F(PrefsTest, ADatabaseThatIsNotOursIsRefused) {
  { Holder h(file, "CREATE TABLE notes (text TEXT); INSERT INTO notes VALUES ('keep me')"); }
  std::string before = ReadAll(file);
  auto r = SqlitePrefStore::Open(file);
  ASSERT_FALSE(r.ok());
  EXPECT_NE(r.error().find("not this game's"), std::string::npos) << r.error();
  EXPECT_EQ(ReadAll(file), before);
}

TEST_F(PrefsTest, ALockedDatabaseIsReportedThenOpensOnceReleased) {
  OpenOk().reset();
  {
    Holder h(file, "PRAGMA locking_mode=EXCLUSIVE; BEGIN EXCLUSIVE");
    auto r = SqlitePrefStore::Open(file);
    ASSERT_FALSE(r.ok());
    EXPECT_NE(r.error().find("locked"), std::string::npos) << r.error();
    EXPECT_NE(r.error().find(file.string()), std::string::npos) << r.error();
  }
  EXPECT_TRUE(OpenOk());
}

TEST_F(PrefsTest, AWriteBlockedByAnotherWriterIsKeptAndStoredLater) {
  auto store = OpenOk();
  ASSERT_TRUE(store);
  {
    Holder h(file, "BEGIN IMMEDIATE");  // holds the write lock
    store->SetFloat("Gold", 10);
    store->SetString("Name", "Ada");
    EXPECT_TRUE(store->hasUnsaved());
    EXPECT_NE(store->writeError().find("Gold"), std::string::npos) << store->writeError();
    EXPECT_FALSE(store->Flush());
    EXPECT_EQ(store->GetFloat("Gold", 0), 10);  // the game goes on reading its own value
  }
  EXPECT_TRUE(store->Flush());
  EXPECT_TRUE(store->writeError().empty());
  store.reset();
  store = OpenOk();
  ASSERT_TRUE(store);
  EXPECT_EQ(store->GetFloat("Gold", 0), 10);
  EXPECT_EQ(store->GetString("Name", ""), "Ada");
}

TEST_F(PrefsTest, AnUnopenableFileIsReported) {
  fs::create_directories(file);  // a folder where the database should be
  auto r = SqlitePrefStore::Open(file);
  ASSERT_FALSE(r.ok());
  EXPECT_NE(r.error().find(file.string()), std::string::npos) << r.error();
}

TEST_F(PrefsTest, TheGameStoreOutlivesTheRunApartFromThePreferences) {
  {
    auto store = OpenOk();
    ASSERT_TRUE(store);
    EXPECT_FALSE(store->game().Get("firstRun"));
    EXPECT_TRUE(store->game().Set("firstRun", "done"));
    EXPECT_TRUE(store->game().Set("window", "800x600"));
    EXPECT_TRUE(store->game().Erase("window"));
    EXPECT_TRUE(store->game().Set("", ""));  // any text, empty included
  }
  auto store = OpenOk();
  ASSERT_TRUE(store);
  EXPECT_EQ(store->game().Get("firstRun"), "done");
  EXPECT_FALSE(store->game().Get("window"));
  EXPECT_EQ(store->game().Get(""), "");
  EXPECT_TRUE(store->values().empty());  // what dumps show
  EXPECT_EQ(store->writes(), 0);
}

TEST_F(PrefsTest, ACommitLandsWholeOrNotAtAll) {
  auto store = OpenOk();
  ASSERT_TRUE(store);
  store->SetFloat("Gold", 2000);
  const PrefStore::Writes buy{{{"Gold", 1750.0f}, {"NumberHook", 2}}, {{"purchase", "hook 2"}}};
  {
    Holder h(file, "BEGIN IMMEDIATE");  // another writer holds the lock: nothing changes
    EXPECT_FALSE(store->Commit(buy));
    EXPECT_NE(store->writeError().find(file.string()), std::string::npos) << store->writeError();
    EXPECT_EQ(store->GetFloat("Gold", 0), 2000);
    EXPECT_FALSE(store->HasKey("NumberHook"));
    EXPECT_FALSE(store->game().Get("purchase"));
  }
  PrefStore::Writes notFinite = buy;
  notFinite.prefs[0].second = std::numeric_limits<float>::infinity();
  EXPECT_FALSE(store->Commit(notFinite));
  EXPECT_FALSE(store->game().Get("purchase"));

  EXPECT_TRUE(store->Commit(buy));
  EXPECT_EQ(store->GetFloat("Gold", 0), 1750);
  EXPECT_EQ(store->game().Get("purchase"), "hook 2");
  EXPECT_TRUE(store->Commit({{}, {{"purchase", std::nullopt}}}));
  store.reset();
  store = OpenOk();
  ASSERT_TRUE(store);
  EXPECT_EQ(store->GetFloat("Gold", 0), 1750);
  EXPECT_EQ(store->GetInt("NumberHook", 0), 2);
  EXPECT_FALSE(store->game().Get("purchase"));

  PrefStore memory;  // a run without a database keeps the same promise in memory
  EXPECT_TRUE(memory.Commit(buy));
  EXPECT_EQ(memory.GetInt("NumberHook", 0), 2);
  EXPECT_EQ(memory.game().Get("purchase"), "hook 2");
}

TEST_F(PrefsTest, TheGameTableIsOursAndCheckedLikeTheRest) {
  {
    auto store = OpenOk();
    ASSERT_TRUE(store);
    store->SetFloat("Gold", 5);
  }
  // A store from before the game kept values of its own opens as it was.
  { Holder h(file, "DROP TABLE game_store"); }
  {
    auto store = OpenOk();
    ASSERT_TRUE(store);
    EXPECT_EQ(store->GetFloat("Gold", 0), 5);
    EXPECT_TRUE(store->game().Set("firstRun", "done"));
  }
  // A row that is not text is damage, and the file stays as it was.
  { Holder h(file, "INSERT INTO game_store VALUES ('window', x'00ff')"); }
  const std::string before = ReadAll(file);
  auto r = SqlitePrefStore::Open(file);
  ASSERT_FALSE(r.ok());
  EXPECT_NE(r.error().find("damaged"), std::string::npos) << r.error();
  EXPECT_EQ(ReadAll(file), before);
}

// A full disk is not damage: the message says so, names the key that did
// not fit and never advises throwing the file away; the value is kept and
// stored once there is room, and the file stays sound.
TEST_F(PrefsTest, AFullDiskNamesTheKeyAndKeepsTheValueForLater) {
  {
    auto store = OpenOk();
    ASSERT_TRUE(store);
    store->SetFloat("Gold", 10);
  }
  // A bound just above the file stands in for a disk with no room left.
  auto r = SqlitePrefStore::Open(file, {}, 8 * 4096);
  ASSERT_TRUE(r) << r.error();
  auto store = std::move(*r);
  store->SetString("Name", std::string(200000, 'x'));
  EXPECT_TRUE(store->diskFull());
  store->SetFloat("BlueTeamCount", 5);  // held back behind it: named itself
  for (const std::string& e : {store->writeError()}) {
    EXPECT_NE(e.find("'BlueTeamCount'"), std::string::npos) << e;
    EXPECT_NE(e.find("is full"), std::string::npos) << e;
    EXPECT_EQ(e.find("move it away"), std::string::npos) << e;
    EXPECT_EQ(e.find("delete"), std::string::npos) << e;
    EXPECT_EQ(e.find("damaged"), std::string::npos) << e;
  }
  EXPECT_TRUE(store->hasUnsaved());
  EXPECT_EQ(store->GetFloat("BlueTeamCount", 0), 5) << "the run goes on with its value";
  store->SetString("Name", "Ada");  // room again: everything held back goes in
  EXPECT_TRUE(store->Flush()) << store->writeError();
  EXPECT_FALSE(store->diskFull());
  store.reset();
  store = OpenOk();
  ASSERT_TRUE(store);
  EXPECT_EQ(store->GetFloat("BlueTeamCount", 0), 5);
  EXPECT_EQ(store->GetString("Name", ""), "Ada");
}

}  // namespace
