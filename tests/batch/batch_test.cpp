// A batch of seeded matches: the rows do not depend on how many run at once,
// each row is what that seed's own headless run comes to, and the summary
// counts the rows.
#include <gtest/gtest.h>

#include <sstream>
#include <string>
#include <vector>

#include "fixtures/run_binary.h"

namespace hl::testing {
namespace {

// 4 against 5 to 3 kills: short matches that still involve every fighter.
std::vector<std::string> MatchSetUp(std::vector<std::string> args) {
  for (const char* a : {"--autopilot", "--set-pref", "RedTeamCount=4", "--set-pref",
                        "BlueTeamCount=5", "--set-pref", "GameKill=1", "--set-pref", "GameTime=0",
                        "--set-pref", "TimerGame=0", "--set-pref", "MaxCount=3"})
    args.push_back(a);
  return args;
}

std::vector<std::string> Lines(const std::string& text) {
  std::vector<std::string> out;
  std::istringstream in(text);
  for (std::string line; std::getline(in, line);) out.push_back(line);
  return out;
}

std::vector<std::string> Cells(const std::string& line) {
  std::vector<std::string> out(1);
  for (char c : line)
    if (c == ',')
      out.emplace_back();
    else
      out.back().push_back(c);
  return out;
}

struct Batch : BinaryRun {
  Batch() { options.deadlineSeconds = 900; }
};

TEST_F(Batch, TwoJobsGiveTheRowsOfOneAndEachRowIsItsSeedsOwnRun) {
  // Scratch folders go under TMPDIR, and must all be gone after.
  fs::create_directory(dir / "tmp");
  const std::string tmp = "TMPDIR=" + (dir / "tmp").string();
  Outcome one = Run(MatchSetUp({"--batch", "20", "--jobs", "1", "--seed", "40"}), {tmp});
  Outcome two = Run(MatchSetUp({"--batch", "20", "--jobs", "2", "--seed", "40"}), {tmp});
  ASSERT_EQ(one.code, 0) << one.err;
  ASSERT_EQ(two.code, 0) << two.err;
  EXPECT_EQ(one.out, two.out);
  const std::vector<std::string> rows = Lines(one.out);
  ASSERT_EQ(rows.size(), 21u) << one.out;
  const std::vector<std::string> head = Cells(rows[0]);
  const std::vector<std::string> want = {
      "seed",    "verdict", "red",      "blue",     "time",     "Player",   "RedBot0", "RedBot1",
      "RedBot2", "RedBot3", "BlueBot0", "BlueBot1", "BlueBot2", "BlueBot3", "BlueBot4"};
  EXPECT_EQ(head, want);
  EXPECT_NE(one.err.find("20 matches"), std::string::npos) << one.err;
  EXPECT_TRUE(fs::is_empty(dir / "tmp"));
  // Nor is anything written into the player's data folder.
  EXPECT_FALSE(fs::exists(dir / "home" / ".local"));

  // Seed 47 alone, dumped at its end.
  Outcome single = Run(MatchSetUp({"--headless", "--scene", "1", "--until-finished", "--seed", "47",
                                   "--data-dir", "data", "--dump", "end.jsonl"}));
  ASSERT_EQ(single.code, 0) << single.err;
  std::vector<Json> lines = ReadLines(dir / "end.jsonl");
  ASSERT_EQ(lines.size(), 1u);
  const Json& end = lines[0];
  const std::vector<std::string> row = Cells(rows[47 - 40 + 1]);
  ASSERT_EQ(row.size(), head.size());
  EXPECT_EQ(row[0], "47");
  const Json& gc = *FindComponent(*FindObject(end, "GameController"), "GameController");
  const double red = gc["RedCount"], blue = gc["BlueCount"];
  EXPECT_EQ(std::stod(row[2]), red);
  EXPECT_EQ(std::stod(row[3]), blue);
  EXPECT_EQ(row[1], red >= 3 && blue < 3 ? "red" : "blue");
  EXPECT_NEAR(std::stod(row[4]), end["t"].get<double>(), 1e-4);
  for (size_t i = 5; i < head.size(); ++i) {
    const Json* fighter = FindObject(end, head[i]);
    ASSERT_NE(fighter, nullptr) << head[i];
    const Json* c = FindComponent(*fighter, i == 5 ? "PlayerController" : "AiController");
    ASSERT_NE(c, nullptr) << head[i];
    EXPECT_EQ(std::stoi(row[i]), (*c)["KillCount"].get<int>()) << head[i];
  }
}

}  // namespace
}  // namespace hl::testing
