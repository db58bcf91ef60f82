// The table of bad preference stores: a damaged, foreign, read-only or
// oversized database is refused with exit 2 and one line, and left exactly as
// it was (no log or index beside it either). Rows the game does not read are
// kept and warned about once.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sqlite3.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <functional>
#include <string>
#include <vector>

#include "fixtures/run_binary.h"
#include "safety/dump_reader.h"

namespace {

using namespace hl::testing;

// The application id the game stamps its databases with ("HkLn").
constexpr const char* kOurs = "PRAGMA application_id=1214991470;";

void Exec(const fs::path& db, const std::string& sql) {
  sqlite3* h = nullptr;
  ASSERT_EQ(sqlite3_open(db.c_str(), &h), SQLITE_OK);
  char* msg = nullptr;
  EXPECT_EQ(sqlite3_exec(h, sql.c_str(), nullptr, nullptr, &msg), SQLITE_OK) << (msg ? msg : "");
  sqlite3_free(msg);
  sqlite3_close(h);
}

// A store shaped like ours but without its NOT NULL and type checks (a rowid
// table lets its key be NULL), holding `rows`.
std::function<void(const fs::path&)> Rows(std::string rows) {
  return [rows](const fs::path& db) {
    Exec(db, std::string(kOurs) +
                 "CREATE TABLE prefs (key TEXT PRIMARY KEY, type TEXT, value);"
                 " INSERT INTO prefs VALUES " +
                 rows + ";");
  };
}

struct BadFiles : ::testing::Test {
  TempDir tmp;
  fs::path dir = tmp.path;
  fs::path data = dir / "data";
  fs::path db = data / "prefs.sqlite3";
  void SetUp() override {
    ASSERT_FALSE(dir.empty());
    fs::create_directories(data);
    std::ofstream(dir / "old.jsonl") << "old\n";
  }
  Outcome Run(const RunOptions& o = {}) {
    return RunHookline(dir,
                       {"--headless", "--seconds", "0.1", "--data-dir", "data", "--dump",
                        "old.jsonl", "--set-pref", "Gold=1"},
                       o);
  }
};

TEST_F(BadFiles, AreRefusedAndLeftUntouched) {
  struct Case {
    const char* name;
    std::function<void(const fs::path&)> make;
    const char* want;
    RunOptions run = {};
  } cases[] = {
      {"a row without a key", Rows("(NULL, 'int', 1)"), "is damaged"},
      {"a row without a value", Rows("('Gold', 'float', NULL)"), "is damaged"},
      {"a row without a type", Rows("('Gold', NULL, 1.0)"), "is damaged"},
      {"a float beyond float", Rows("('Gold', 'float', 1e300)"), "'Gold' is not a finite number"},
      {"an infinite float", Rows("('TimerGame', 'float', 9e999)"), "'TimerGame' is not a finite"},
      {"an int beyond int", Rows("('MaxCount', 'int', 1099511627776)"),
       "'MaxCount' is not a whole"},
      {"an int stored as text", Rows("('MaxCount', 'int', '12')"), "'MaxCount' is not a whole"},
      {"a type the game never writes", Rows("('Gold', 'blob', x'00')"), "unknown type 'blob'"},
      {"another program's empty database",
       [](const fs::path& p) { Exec(p, "PRAGMA user_version=3; VACUUM;"); }, "is not this game's"},
      {"another program's database in WAL mode",
       [](const fs::path& p) {
         Exec(p, "PRAGMA journal_mode=WAL; CREATE TABLE t (a); INSERT INTO t VALUES (1);");
       },
       "is not this game's"},
      {"a folder in the store's place", [](const fs::path& p) { fs::create_directory(p); },
       "is not a regular file"},
      {"a store far too large",
       [](const fs::path& p) {
         std::ofstream(p) << "SQLite format 3";
         fs::resize_file(p, 65ll << 20);
       },
       "is larger"},
      {"a store of one byte", [](const fs::path& p) { std::ofstream(p) << "x"; }, "is damaged"},
      {"a store too short for a database", [](const fs::path& p) { std::ofstream(p) << "SQLite"; },
       "is damaged"},
      // Links would be followed out of the data folder; a dangling one made a database there.
      {"a store that is a dangling link",
       [](const fs::path& p) {
         fs::create_symlink(p.parent_path().parent_path() / "elsewhere", p);
       },
       "prefs.sqlite3' is a symbolic link"},
      {"a store's log that is a link",
       [](const fs::path& p) {
         std::ofstream(p.parent_path().parent_path() / "victim") << "keep";
         fs::create_symlink(p.parent_path().parent_path() / "victim", p.string() + "-wal");
       },
       "prefs.sqlite3-wal' is a symbolic link"},
      {"a store's index that is a link",
       [](const fs::path& p) {
         fs::create_symlink(p.parent_path().parent_path() / "elsewhere", p.string() + "-shm");
       },
       "prefs.sqlite3-shm' is a symbolic link"},
      {"an ownership file that is a link",
       [](const fs::path& p) {
         std::ofstream(p.parent_path().parent_path() / "victim") << "{}";
         fs::create_symlink(p.parent_path().parent_path() / "victim",
                            p.parent_path() / "SaveButtonHook.json");
       },
       "SaveButtonHook.json' is a symbolic link"},
      {"a read-only store",
       [](const fs::path& p) {
         Exec(p, std::string(kOurs) + "CREATE TABLE prefs (key, type, value);");
         chmod(p.c_str(), 0444);
         // Everything else stays usable, so that only the store is in the way.
         chmod(p.parent_path().c_str(), 0777);
         chmod((p.parent_path().parent_path() / "old.jsonl").c_str(), 0666);
       },
       "is read-only; make it writable", AsNobody()},
  };
  for (Case& c : cases) {
    SCOPED_TRACE(c.name);
    fs::remove_all(data);
    fs::remove(dir / "victim");
    fs::create_directories(data);
    c.make(db);
    auto before = Snapshot(dir);
    Outcome r = Run(c.run);
    EXPECT_EQ(r.code, 2) << r.err;
    EXPECT_EQ(std::count(r.err.begin(), r.err.end(), '\n'), 1) << r.err;
    EXPECT_NE(r.err.find(c.want), std::string::npos) << r.err;
    EXPECT_EQ(Snapshot(dir), before) << "a refused store was changed";
  }
}

TEST_F(BadFiles, RowsTheGameDoesNotReadAreKeptAndNamedOnce) {
  ASSERT_EQ(RunHookline(dir, {"--headless", "--seconds", "0", "--data-dir", "data"}).code, 0);
  Exec(db,
       "INSERT INTO prefs VALUES ('Coins', 'int', 5), ('Gold', 'text', 'lots'),"
       " ('MaxCount', 'int', 7);");
  Outcome r = RunHookline(
      dir, {"--headless", "--seconds", "0", "--data-dir", "data", "--dump", "run.jsonl"});
  ASSERT_EQ(r.code, 0) << r.err;
  EXPECT_EQ(std::count(r.err.begin(), r.err.end(), '\n'), 1) << r.err;
  EXPECT_NE(r.err.find("warning"), std::string::npos) << r.err;
  EXPECT_NE(r.err.find("'Coins'"), std::string::npos) << r.err;
  EXPECT_NE(r.err.find("'Gold'"), std::string::npos) << r.err;
  DumpLines d = ReadDumpLines(ReadAll(dir / "run.jsonl"));
  ASSERT_TRUE(d.error.empty()) << d.error;
  EXPECT_EQ(d.lines.at(0)["prefs"], nlohmann::json::parse(R"({"MaxCount": 7})"));

  sqlite3* h = nullptr;
  ASSERT_EQ(sqlite3_open(db.c_str(), &h), SQLITE_OK);
  sqlite3_stmt* st = nullptr;
  ASSERT_EQ(sqlite3_prepare_v2(h, "SELECT count(*) FROM prefs WHERE key IN ('Coins', 'Gold')", -1,
                               &st, nullptr),
            SQLITE_OK);
  ASSERT_EQ(sqlite3_step(st), SQLITE_ROW);
  EXPECT_EQ(sqlite3_column_int(st, 0), 2) << "ignored rows stay in the file";
  sqlite3_finalize(st);
  sqlite3_close(h);
}

// Two copies on one data folder would each write whole values over the
// other's: the second is refused while the first runs on unharmed, and
// other folders still run side by side.
TEST_F(BadFiles, ASecondCopyOnTheSameFolderIsRefused) {
  ASSERT_EQ(RunHookline(dir, {"--headless", "--seconds", "0", "--data-dir", "data", "--set-pref",
                              "Gold=700"})
                .code,
            0);
  for (bool windowed : {false, true}) {
    SCOPED_TRACE(windowed ? "windowed" : "headless");
    // The first copy: the folder held as a running game holds it.
    int held = open(data.c_str(), O_RDONLY | O_DIRECTORY);
    ASSERT_EQ(flock(held, LOCK_EX | LOCK_NB), 0);
    auto before = Snapshot(dir);
    std::vector<std::string> args = {"--seconds", "1",          "--data-dir",
                                     "data",      "--set-pref", "Gold=5"};
    args.insert(args.begin(), windowed ? "--windowed" : "--headless");
    Outcome second = RunHookline(dir, args, windowed ? WithDisplay() : RunOptions{});
    EXPECT_EQ(second.code, 2) << second.err;
    EXPECT_EQ(std::count(second.err.begin(), second.err.end(), '\n'), 1) << second.err;
    EXPECT_NE(second.err.find("in use by another copy of the game"), std::string::npos)
        << second.err;
    EXPECT_EQ(Snapshot(dir), before);
    fs::create_directories(dir / "other");
    EXPECT_EQ(RunHookline(dir, {"--headless", "--seconds", "0", "--data-dir", "other"}).code, 0);
    close(held);
  }
  // Released with the process that held it, however it ended.
  Outcome after = RunHookline(
      dir, {"--headless", "--seconds", "0", "--data-dir", "data", "--dump", "after.jsonl"});
  ASSERT_EQ(after.code, 0) << after.err;
  EXPECT_EQ(ReadDumpLines(ReadAll(dir / "after.jsonl")).lines.at(0)["prefs"]["Gold"], 700.0);
}

// What killed runs left is removed at the next start: only the game's own
// temporary names, only regular files.
TEST_F(BadFiles, AStartRemovesTheTemporaryFilesOfKilledRunsAndNothingElse) {
  const std::vector<std::string> stale = {".SaveButtonHook.json.tmp-a1B2c3", ".write-test-4242",
                                          ".write-test-Zx9Qw1"};
  const std::vector<std::string> kept = {".SaveButtonHook.json.tmp-short", ".notes.json.tmp-a1B2c3",
                                         "write-test-4242", ".write-test-"};
  for (const auto& n : stale) std::ofstream(data / n) << "left";
  for (const auto& n : kept) std::ofstream(data / n) << "mine";
  fs::create_directory(data / ".write-test-folder");
  fs::create_symlink(dir / "old.jsonl", data / ".write-test-link00");
  Outcome r = RunHookline(dir, {"--headless", "--seconds", "0", "--data-dir", "data"});
  ASSERT_EQ(r.code, 0) << r.err;
  for (const auto& n : stale) EXPECT_FALSE(fs::exists(data / n)) << n;
  for (const auto& n : kept) EXPECT_EQ(ReadAll(data / n), "mine") << n;
  EXPECT_TRUE(fs::is_directory(data / ".write-test-folder"));
  EXPECT_TRUE(fs::is_symlink(data / ".write-test-link00"));
  EXPECT_EQ(ReadAll(dir / "old.jsonl"), "old\n");
}

}  // namespace
