/*
 * Checks how the data and cache folders are chosen, and how the data folder is then prepared and
 * locked. The choosing functions take the flag and the environment's values as arguments, so their
 * tests set no variables. The other tests work on real folders under the fixture's temporary one.
 */
#include "engine/data_dir.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>

#include "fixtures/temp_dir.h"

using namespace hl;
namespace fs = std::filesystem;

namespace {

// The flag's folder is used as given, even a relative one, while the environment's folders get the
// game's own name added and a relative XDG path falls through to home.
TEST(DataDirTest, FlagThenXdgDataHomeThenHome) {
  struct Case {
    const char* flag;
    const char* xdg;
    const char* home;
    const char* want;
  } cases[] = {
      {"mine", "/xdg", "/home/u", "mine"},
      {"", "/xdg", "/home/u", "/xdg/hookline"},
      {"", nullptr, "/home/u", "/home/u/.local/share/hookline"},
      {"", "", "/home/u", "/home/u/.local/share/hookline"},         // empty: unset
      {"", "rel/xdg", "/home/u", "/home/u/.local/share/hookline"},  // relative: ignored
  };
  for (const Case& c : cases) {
    auto r = ChooseDataDir(c.flag, c.xdg, c.home);
    ASSERT_TRUE(r.ok()) << c.flag << "|" << (c.xdg ? c.xdg : "null");
    EXPECT_EQ(r->string(), c.want);
  }
  auto none = ChooseDataDir("", nullptr, nullptr);
  // With nothing to go by there is no fallback folder; the error has to name the flag that would
  // settle it.
  ASSERT_FALSE(none.ok());
  EXPECT_NE(none.error().find("--data-dir"), std::string::npos);
}

TEST(DataDirTest, CacheFolderIsXdgCacheHomeThenHomeAndNeverTheDataFolder) {
  struct Case {
    const char* xdg;
    const char* home;
    const char* want;
  } cases[] = {
      {"/xdg-cache", "/home/u", "/xdg-cache/hookline"},
      {nullptr, "/home/u", "/home/u/.cache/hookline"},
      {"", "/home/u", "/home/u/.cache/hookline"},           // empty: unset
      {"rel/cache", "/home/u", "/home/u/.cache/hookline"},  // relative: ignored
      {nullptr, nullptr, ""},                               // none: no cache
      {nullptr, "rel/home", ""},
  };
  // Having no cache folder is an answer, not an error: the path is simply empty. A relative home
  // is refused as well.
  for (const Case& c : cases) EXPECT_EQ(ChooseCacheDir(c.xdg, c.home).string(), c.want);
}

struct PrepareTest : ::testing::Test {
  hl::fixture::TempDir temp{"hl-data-"};
  // Members are initialised in order, so the temporary folder must stay declared above this copy
  // of its path.
  fs::path root = temp.path;
};

TEST_F(PrepareTest, CreatesMissingFoldersAndLeavesNothingBehind) {
  auto r = PrepareDataDir(root / "a" / "b");
  ASSERT_TRUE(r.ok()) << r.error();
  EXPECT_TRUE(r->is_absolute());
  EXPECT_TRUE(fs::is_directory(root / "a" / "b"));
  EXPECT_TRUE(fs::is_empty(root / "a" / "b"));         // the write probe is gone
  EXPECT_TRUE(PrepareDataDir(root / "a" / "b").ok());  // existing is fine
}

TEST_F(PrepareTest, AFolderThatCannotBeMadeIsNamed) {
  std::ofstream(root / "file") << "x";
  // A file in the way fails for every user, root included, which a folder without write permission
  // would not.
  for (fs::path bad : {root / "file", root / "file" / "sub"}) {
    auto r = PrepareDataDir(bad);
    ASSERT_FALSE(r.ok()) << bad;
    EXPECT_NE(r.error().find(bad.string()), std::string::npos) << r.error();
    EXPECT_NE(r.error().find("--data-dir"), std::string::npos) << r.error();
  }
}

TEST_F(PrepareTest, TheWriteCheckNeverFollowsALinkPlantedInTheFolder) {
  std::ofstream(root / "precious") << "keep";
  fs::create_directories(root / "data");
  // Every name the check ever used, pointing at a file the user can write.
  fs::create_symlink(root / "precious",
                     root / "data" / (".write-test-" + std::to_string(getpid())));
  ASSERT_TRUE(PrepareDataDir(root / "data").ok());
  std::ifstream in(root / "precious");
  std::string text;
  in >> text;
  EXPECT_EQ(text, "keep");
}

TEST_F(PrepareTest, OneLockPerFolderUntilItsHolderLetsGo) {
  fs::create_directories(root / "a");
  fs::create_directories(root / "b");
  {
    // Both locks are taken in one process, so one that only kept other processes out would fail
    // here.
    Result<DataDirLock> first = DataDirLock::Take(root / "a");
    ASSERT_TRUE(first.ok()) << first.error();
    Result<DataDirLock> second = DataDirLock::Take(root / "a");
    ASSERT_FALSE(second.ok());
    EXPECT_NE(second.error().find("another copy"), std::string::npos) << second.error();
    EXPECT_TRUE(DataDirLock::Take(root / "b").ok()) << "another folder is free";
    // The emptied holder stays in scope beside the new one, and the folder must still count as
    // taken.
    DataDirLock moved = std::move(*first);  // the lock goes with its holder
    EXPECT_FALSE(DataDirLock::Take(root / "a").ok());
  }
  EXPECT_TRUE(DataDirLock::Take(root / "a").ok());
  EXPECT_TRUE(fs::is_empty(root / "a")) << "the folder itself is locked: no file is made";
}

}  // namespace
