// The small guards the refusals rest on: printable messages and a store that
// never keeps a non-finite float.
#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <limits>
#include <string>

#include "engine/prefs_sqlite.h"
#include "engine/result.h"
#include "fixtures/temp_dir.h"

namespace {

// Exercises two guards directly, without running the game: the text escaper through a table of
// inputs and expected outputs, and the SQLite preference store through a temporary database that
// is opened twice. The escaper's cases stand alone. The store's case relies on its inner block,
// which closes the first handle before the second opens, so the last checks see what the file
// holds and not what the first store remembered.
TEST(Printable, EscapesWhatWouldMoveTheTerminalAndKeepsText) {
  struct Case {
    std::string in, want;
  } cases[] = {
      {"plain name.txt", "plain name.txt"},
      {"a\nb\tc", "a\\nb\\tc"},
      {"\x1b[31mred", "\\x1b[31mred"},
      {"del\x7f", "del\\x7f"},
      {"caf\xc3\xa9 \xe2\x82\xac", "caf\xc3\xa9 \xe2\x82\xac"},  // UTF-8 stays
      {"\xc2\x9b"
       "2J",
       "\\xc2\\x9b2J"},                     // C1 CSI does not
      {"\xff\xc3", "\\xff\\xc3"},           // nor broken UTF-8
      {"\xed\xa0\x80", "\\xed\\xa0\\x80"},  // nor a surrogate
  };
  for (const Case& c : cases) {
    EXPECT_EQ(hl::Printable(c.in), c.want) << c.in;
    // The first pass turns a line break into a backslash and an n; the second must leave that
    // backslash alone, so a message may include text that was already escaped.
    EXPECT_EQ(hl::Printable(hl::Printable(c.in)), c.want) << "escaping twice changes nothing";
  }
  EXPECT_EQ(hl::Quoted("x\ny"), "'x\\ny'");
}

TEST(PrefStoreGuard, ANonFiniteFloatIsNeverStored) {
  hl::fixture::TempDir temp("hl-guard-");
  ASSERT_FALSE(temp.path.empty());
  const std::filesystem::path db = temp.path / "prefs.sqlite3";
  {
    auto store = hl::SqlitePrefStore::Open(db);
    ASSERT_TRUE(store.ok()) << store.error();
    (*store)->SetFloat("Gold", 5);
    // Gold already holds 5 and TimerGame has no value, so each bad float is tried both as an
    // overwrite and as a first write.
    for (float bad :
         {std::numeric_limits<float>::quiet_NaN(), std::numeric_limits<float>::infinity(),
          -std::numeric_limits<float>::infinity()}) {
      (*store)->SetFloat("Gold", bad);
      (*store)->SetFloat("TimerGame", bad);
    }
    EXPECT_EQ((*store)->GetFloat("Gold", 0), 5);
    EXPECT_FALSE((*store)->HasKey("TimerGame"));
    // Seven calls, one write: the 5 counts, and the six refused ones (three values on two keys) do
    // not.
    EXPECT_EQ((*store)->writes(), 1);
  }
  auto reread = hl::SqlitePrefStore::Open(db);
  ASSERT_TRUE(reread.ok()) << reread.error();
  EXPECT_EQ((*reread)->values().size(), 1u) << "only the finite value reached the file";
  EXPECT_EQ((*reread)->GetFloat("Gold", 0), 5);
}

}  // namespace
