// A batch of seeded matches: the rows do not depend on how many run at once,
// each row is what that seed's own headless run comes to, and the summary
// counts the rows.
#include <gtest/gtest.h>

#include <algorithm>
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

  // The seed's own headless run, dumped at its end, against its batch row.
  void ExpectRowIsItsSeedsRun(const std::vector<std::string>& head,
                              const std::vector<std::string>& row, std::vector<std::string> setUp,
                              const char* playerComponent) {
    for (const char* a : {"--headless", "--scene", "1", "--until-finished", "--seed"})
      setUp.push_back(a);
    setUp.push_back(row[0]);
    for (const char* a : {"--data-dir", "data", "--dump", "end.jsonl"}) setUp.push_back(a);
    fs::remove_all(dir / "data");
    Outcome single = Run(setUp);
    ASSERT_EQ(single.code, 0) << single.err;
    std::vector<Json> lines = ReadLines(dir / "end.jsonl");
    ASSERT_EQ(lines.size(), 1u);
    const Json& end = lines[0];
    ASSERT_EQ(row.size(), head.size());
    const Json& gc = *FindComponent(*FindObject(end, "GameController"), "GameController");
    const double red = gc["RedCount"], blue = gc["BlueCount"];
    EXPECT_EQ(std::stod(row[2]), red);
    EXPECT_EQ(std::stod(row[3]), blue);
    EXPECT_EQ(row[1], red >= 3 && blue < 3 ? "red" : "blue");
    EXPECT_NEAR(std::stod(row[4]), end["t"].get<double>(), 1e-4);
    for (size_t i = 5; i < head.size(); ++i) {
      const Json* fighter = FindObject(end, head[i]);
      ASSERT_NE(fighter, nullptr) << head[i];
      const Json* c = FindComponent(*fighter, i == 5 ? playerComponent : "AiController");
      ASSERT_NE(c, nullptr) << head[i];
      EXPECT_EQ(std::stoi(row[i]), (*c)["KillCount"].get<int>()) << head[i];
    }
  }
};

const std::vector<std::string> kHead = {"seed",     "verdict",  "red",      "blue",     "time",
                                        "Player",   "RedBot0",  "RedBot1",  "RedBot2",  "RedBot3",
                                        "BlueBot0", "BlueBot1", "BlueBot2", "BlueBot3", "BlueBot4"};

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
  EXPECT_EQ(Cells(rows[0]), kHead);
  EXPECT_NE(one.err.find("20 matches"), std::string::npos) << one.err;
  EXPECT_TRUE(fs::is_empty(dir / "tmp"));
  // Nor is anything written into the player's data folder.
  EXPECT_FALSE(fs::exists(dir / "home" / ".local"));

  const std::vector<std::string> row = Cells(rows[47 - 40 + 1]);
  EXPECT_EQ(row[0], "47");
  ExpectRowIsItsSeedsRun(kHead, row, MatchSetUp({}), "PlayerController");
}

// A bot in the player's place plays other matches than the autopilot, and
// each of them is still what its seed's own run with that flag comes to.
TEST_F(Batch, ABotInThePlayersPlacePlaysItsOwnMatchesAndEachRowIsItsSeedsOwnRun) {
  auto botSetUp = [](std::vector<std::string> args) {
    std::vector<std::string> out = MatchSetUp(std::move(args));
    out.erase(std::find(out.begin(), out.end(), "--autopilot"));
    out.push_back("--bot-player");
    return out;
  };
  Outcome bots = Run(botSetUp({"--batch", "6", "--jobs", "2", "--seed", "60"}));
  Outcome pilot = Run(MatchSetUp({"--batch", "6", "--jobs", "2", "--seed", "60"}));
  ASSERT_EQ(bots.code, 0) << bots.err;
  ASSERT_EQ(pilot.code, 0) << pilot.err;
  const std::vector<std::string> rows = Lines(bots.out);
  ASSERT_EQ(rows.size(), 7u) << bots.out;
  EXPECT_EQ(Cells(rows[0]), kHead);
  const std::vector<std::string> pilotRows = Lines(pilot.out);
  ASSERT_EQ(pilotRows.size(), rows.size());
  int differing = 0;
  for (size_t i = 1; i < rows.size(); ++i) differing += rows[i] != pilotRows[i];
  EXPECT_GT(differing, 0) << bots.out;

  ExpectRowIsItsSeedsRun(kHead, Cells(rows[3]), botSetUp({}), "AiController");
}

}  // namespace
}  // namespace hl::testing
