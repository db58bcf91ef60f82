// Whole matches in the match scene as authored, played headless by the
// autopilot and nine bots: they end, show the right verdict and rows, pay
// the reward once, and the same seed plays the same match.
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "fixtures/run_binary.h"

namespace hl::testing {
namespace {

// The README's 4-against-5 match, to a kill limit.
std::vector<std::string> KillLimit(int limit) {
  // Each preference needs its own --set-pref in front of it. GameKill=1 with GameTime=0 chooses
  // the kill limit, and MaxCount carries it: KillLimit(5) ends in "MaxCount=5".
  return {"--set-pref", "RedTeamCount=4", "--set-pref", "BlueTeamCount=5",
          "--set-pref", "GameKill=1",     "--set-pref", "GameTime=0",
          "--set-pref", "TimerGame=0",    "--set-pref", "MaxCount=" + std::to_string(limit)};
}

// The counterpart of KillLimit: the two mode flags are swapped and the length goes into TimerGame
// in seconds, so TimeLimit(20) gives "TimerGame=20". MaxCount is not passed, as this mode is not
// decided by it.
std::vector<std::string> TimeLimit(int seconds) {
  return {"--set-pref", "RedTeamCount=4",
          "--set-pref", "BlueTeamCount=5",
          "--set-pref", "GameKill=0",
          "--set-pref", "GameTime=1",
          "--set-pref", "TimerGame=" + std::to_string(seconds)};
}

// The first list is taken by value, so appending to it leaves the caller's list alone. The options
// of b follow those of a.
std::vector<std::string> Join(std::vector<std::string> a, const std::vector<std::string>& b) {
  a.insert(a.end(), b.begin(), b.end());
  return a;
}

// The result refers into the given line, so that line must outlive it. When the object is missing
// the failure is recorded and a static empty object is returned, which keeps the reference valid
// after the call.
const Json& Controller(const Json& line) {
  const Json* gc = FindObject(line, "GameController");
  EXPECT_NE(gc, nullptr);
  static const Json none = Json::object();
  return gc ? *FindComponent(*gc, "GameController") : none;
}

// A missing object or Text component comes back as "<missing>", so the caller's comparison fails
// with a readable value instead of following a null pointer.
std::string Label(const Json& line, std::string_view name) {
  const Json* o = FindObject(line, name);
  const Json* t = o ? FindComponent(*o, "Text") : nullptr;
  return t ? (*t)["text"].get<std::string>() : "<missing>";
}

// Counts the direct children of the grid that carry a StatsFinal component; other children are
// passed over. The active flag is not looked at.
int RowsUnder(const Json& line, std::string_view grid) {
  int rows = 0;
  for (const Json& o : line["objects"])
    if (o["parent"] == grid && FindComponent(o, "StatsFinal")) ++rows;
  return rows;
}

// A whole match takes seconds, many more under the sanitizers.
struct MatchRun : BinaryRun {
  // Set in the constructor, so each test of this fixture starts with the longer deadline.
  MatchRun() { options.deadlineSeconds = 900; }
};

TEST_F(MatchRun, AKillLimitMatchPlaysToItsEndWithTheVerdictAndTenRows) {
  // With neither --dump-every nor --dump-at the dump holds one line, the state at the end of the
  // run.
  Outcome r = Run(Join({"--headless", "--scene", "1", "--seed", "5", "--until-finished",
                        "--autopilot", "--data-dir", "data", "--dump", "end.jsonl"},
                       KillLimit(5)));
  ASSERT_EQ(r.code, 0) << r.err;
  EXPECT_NE(r.out.find("match over"), std::string::npos) << r.out;
  std::vector<Json> lines = ReadLines(dir / "end.jsonl");
  ASSERT_EQ(lines.size(), 1u);
  const Json& gc = Controller(lines[0]);
  EXPECT_TRUE(gc["FinishGameActive"].get<bool>());
  const float red = gc["RedCount"], blue = gc["BlueCount"];
  // At least, not exactly: the check holds even if a count has gone past the limit.
  EXPECT_TRUE(red >= 5 || blue >= 5) << red << " : " << blue;
  // Blue is tested first, as the rule has it.
  if (blue >= 5) {
    EXPECT_EQ(Label(lines[0], "WinRedText"), "LOSE");
    EXPECT_EQ(Label(lines[0], "WinBlueText"), "WIN");
  } else {
    // The red label is spelt "WiN" here and "WIN" under a time limit. The comparison is
    // case-sensitive, so the two tests must keep their different spellings.
    EXPECT_EQ(Label(lines[0], "WinRedText"), "WiN");
    EXPECT_EQ(Label(lines[0], "WinBlueText"), "LOSE");
  }
  // RedTeamCount=4 counts bots alone; with the player red has 4 + 1 = 5 rows, as many as the five
  // blue bots.
  EXPECT_EQ(RowsUnder(lines[0], "GridRed"), 5) << "the player and four red bots";
  EXPECT_EQ(RowsUnder(lines[0], "GridBlue"), 5);
}

TEST_F(MatchRun, ATimeLimitMatchEndsAtZeroWithTheVerdictByCounts) {
  Outcome r = Run(Join({"--headless", "--scene", "1", "--seed", "2", "--until-finished",
                        "--autopilot", "--data-dir", "data", "--dump", "end.jsonl"},
                       TimeLimit(20)));
  ASSERT_EQ(r.code, 0) << r.err;
  std::vector<Json> lines = ReadLines(dir / "end.jsonl");
  ASSERT_EQ(lines.size(), 1u);
  // The run stops when the match does, so the time of its one dumped line is the length of the
  // match.
  EXPECT_NEAR(lines[0]["t"].get<double>(), 20, 0.05);
  EXPECT_EQ(Label(lines[0], "TimerText"), "00:00");
  const Json& gc = Controller(lines[0]);
  const float red = gc["RedCount"], blue = gc["BlueCount"];
  const std::string r1 = Label(lines[0], "WinRedText"), b1 = Label(lines[0], "WinBlueText");
  // No count is required here, so the verdict is worked out from whatever the dump holds. Equal
  // counts, 0 against 0 included, must read DRAW on both sides.
  if (red > blue) {
    EXPECT_EQ(r1, "WIN");
    EXPECT_EQ(b1, "LOSE");
  } else if (blue > red) {
    EXPECT_EQ(r1, "LOSE");
    EXPECT_EQ(b1, "WIN");
  } else {
    EXPECT_EQ(r1, "DRAW");
    EXPECT_EQ(b1, "DRAW");
  }
}

// A caught bot is dragged at the chain's speed; let go, it must not keep
// that speed, or it sails over a wall and falls for ever and this match
// (the player against one bot) never reaches its kill limit.
TEST_F(MatchRun, ADraggedBotLetGoStaysInTheArenaAndTheOneAgainstOneMatchEnds) {
  // RedTeamCount=0 leaves the player alone on the red side, against the single bot BlueBot0.
  const std::vector<std::string> oneAgainstOne = {
      "--set-pref", "RedTeamCount=0", "--set-pref", "BlueTeamCount=1", "--set-pref", "GameKill=1",
      "--set-pref", "GameTime=0",     "--set-pref", "MaxCount=5",      "--set-pref", "TimerGame=0"};
  // Dumping at intervals lets the heights be checked through the whole match; a single line at the
  // end could miss a fall.
  Outcome r =
      Run(Join({"--headless", "--scene", "1", "--seed", "710", "--until-finished", "--autopilot",
                "--data-dir", "data", "--dump", "run.jsonl", "--dump-every", "1"},
               oneAgainstOne));
  ASSERT_EQ(r.code, 0) << r.err;
  EXPECT_NE(r.out.find("match over"), std::string::npos) << r.out;
  std::vector<Json> lines = ReadLines(dir / "run.jsonl");
  ASSERT_FALSE(lines.empty());
  for (const Json& line : lines)
    for (const char* name : {"Player", "BlueBot0"}) {
      const Json* f = FindObject(line, name);
      ASSERT_NE(f, nullptr) << name;
      // Index 1 is the height. The half unit below zero leaves room for small dips, while a body
      // that keeps falling soon passes it.
      EXPECT_GT((*f)["position"][1].get<double>(), -0.5) << name << " at " << line["t"];
    }
}

TEST_F(MatchRun, TheRewardIsPaidOnceAfterAClickOnTheRewardButton) {
  // The match ends at 45 s; the button is pressed twice after it.
  Write("collect.txt", "50 click SetGoldButton\n51 click SetGoldButton\n");
  // A fixed 53 s replaces --until-finished, because the run must go on after the match ends at 45
  // s for the clicks at 50 and 51 s to happen. The dumps at 49 and 53 s stand on either side of
  // both clicks.
  Outcome r = Run(Join({"--headless", "--scene", "1", "--seed", "5", "--seconds", "53",
                        "--autopilot", "--data-dir", "data", "--set-pref", "Gold=100", "--input",
                        "collect.txt", "--dump", "run.jsonl", "--dump-at", "49,53"},
                       TimeLimit(45)));
  ASSERT_EQ(r.code, 0) << r.err;
  std::vector<Json> lines = ReadLines(dir / "run.jsonl");
  ASSERT_EQ(lines.size(), 2u);
  const Json* player = FindObject(lines[0], "Player");
  ASSERT_NE(player, nullptr);
  const int kills = (*FindComponent(*player, "PlayerController"))["KillCount"];
  EXPECT_GT(kills, 0) << "the autopilot should land a kill in 45 s; pick another seed";
  EXPECT_EQ(lines[0]["prefs"]["Gold"].get<double>(), 100.0) << "nothing paid before the click";
  // Ten gold a kill on top of the starting 100: three kills make 130. Were the second click paid
  // as well, it would be 160.
  EXPECT_EQ(lines[1]["prefs"]["Gold"].get<double>(), 100.0 + 10 * kills);
  EXPECT_NE(r.err.find("collect.txt:2"), std::string::npos)
      << "the second click finds the panel closed: " << r.err;
}

TEST_F(MatchRun, TheSameSeedPlaysTheSameMatchAndAnotherSeedAnother) {
  // Each run has a data folder of its own, named after its dump file, so preferences stored by one
  // run cannot change the next.
  auto run = [&](const char* seed, const char* file) {
    return Run(
        Join({"--headless", "--scene", "1", "--seed", seed, "--seconds", "15", "--autopilot",
              "--data-dir", std::string("data-") + file, "--dump", file, "--dump-every", "1"},
             KillLimit(10)));
  };
  ASSERT_EQ(run("7", "a.jsonl").code, 0);
  ASSERT_EQ(run("7", "b.jsonl").code, 0);
  ASSERT_EQ(run("8", "c.jsonl").code, 0);
  const std::string a = ReadAll(dir / "a.jsonl");
  EXPECT_EQ(a, ReadAll(dir / "b.jsonl"));
  // Without this check a program that ignored the seed would pass the comparison above.
  EXPECT_NE(a, ReadAll(dir / "c.jsonl"));
}

}  // namespace
}  // namespace hl::testing
