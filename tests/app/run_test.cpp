// Whole runs of the built program, as a player's shell or CI would start it.
#include <gtest/gtest.h>
#include <sqlite3.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <functional>
#include <string>
#include <vector>

#include "fixtures/run_binary.h"

namespace fs = std::filesystem;
using hl::testing::Json;
using hl::testing::Outcome;
using hl::testing::ReadAll;
using hl::testing::ReadLines;

namespace {

using RunTest = hl::testing::BinaryRun;

TEST_F(RunTest, TheSameFlagsGiveByteIdenticalDumps) {
  std::vector<std::string> flags = {"--headless", "--scene",      "1",   "--seed",
                                    "7",          "--seconds",    "3",   "--data-dir",
                                    "data",       "--dump-every", "0.5", "--dump"};
  // Each run gets its own copy of the flags, which end in --dump so that the file name can be
  // appended. Both use the same data folder, so the second run starts from whatever the first one
  // stored there.
  Outcome a = Run([&] {
    auto f = flags;
    f.push_back("a.jsonl");
    return f;
  }());
  Outcome b = Run([&] {
    auto f = flags;
    f.push_back("b.jsonl");
    return f;
  }());
  ASSERT_EQ(a.code, 0) << a.err;
  ASSERT_EQ(b.code, 0) << b.err;
  std::string first = ReadAll(dir / "a.jsonl");
  EXPECT_EQ(first, ReadAll(dir / "b.jsonl"));

  std::vector<Json> lines = ReadLines(dir / "a.jsonl");
  ASSERT_EQ(lines.size(), 6u);  // 0.5, 1.0, ... 3.0
  for (size_t i = 0; i < lines.size(); ++i) {
    EXPECT_EQ(lines[i]["t"], 0.5 * (i + 1));
    // With the default frame time of 1/60 s, half a second is 30 frames.
    EXPECT_EQ(lines[i]["frame"], 30 * (i + 1));
    EXPECT_EQ(lines[i]["scene"], 1);
  }
  bool ground = false;
  // Searches the first dump, at 0.5 s, for one object that has both the name and the tag.
  for (const Json& o : lines[0]["objects"])
    ground |= o["name"] == "GroundBlue" && o["tag"] == "RightGround";
  EXPECT_TRUE(ground) << lines[0].dump();
}

TEST_F(RunTest, AStoredPreferenceIsReadByTheNextRun) {
  // This run only stores the preferences; the next one is given none, so what it dumps must have
  // come from the data folder.
  Outcome set = Run({"--headless", "--seconds", "0.1", "--data-dir", "data", "--set-pref",
                     "Gold=250", "--set-pref", "Name=Ada Lovelace"});
  ASSERT_EQ(set.code, 0) << set.err;
  Outcome plain = Run({"--headless", "--scene", "1", "--seconds", "0.5", "--data-dir", "data",
                       "--dump", "p.jsonl"});
  ASSERT_EQ(plain.code, 0) << plain.err;
  std::vector<Json> lines = ReadLines(dir / "p.jsonl");
  ASSERT_EQ(lines.size(), 1u);  // --dump alone: once, at the end
  EXPECT_EQ(lines[0]["t"], 0.5);
  EXPECT_EQ(lines[0]["prefs"]["Gold"], 250);
  // The comparison with 250 would also accept an integer, so the stored type is checked
  // separately.
  EXPECT_TRUE(lines[0]["prefs"]["Gold"].is_number_float());
  EXPECT_EQ(lines[0]["prefs"]["Name"], "Ada Lovelace");
}

TEST_F(RunTest, WithoutDataDirTheFolderComesFromTheEnvironment) {
  // A run of zero seconds still stores its preferences, which is enough to show where the file is
  // created.
  Outcome xdg = Run({"--headless", "--seconds", "0", "--set-pref", "MaxCount=3"},
                    {"XDG_DATA_HOME=" + (dir / "xdg").string()});
  ASSERT_EQ(xdg.code, 0) << xdg.err;
  EXPECT_TRUE(fs::exists(dir / "xdg" / "hookline" / "prefs.sqlite3"));
  // With no XDG_DATA_HOME passed, the folder falls back to .local/share under the home directory,
  // here dir/home.
  Outcome home = Run({"--headless", "--seconds", "0", "--set-pref", "MaxCount=3"});
  ASSERT_EQ(home.code, 0) << home.err;
  EXPECT_TRUE(fs::exists(dir / "home" / ".local" / "share" / "hookline" / "prefs.sqlite3"));
}

TEST_F(RunTest, BadInputGetsOneLineAndExitTwoAndWritesNoDump) {
  // The second line is the bad one, and its command starts at column 5, hence the 2:5 in the
  // expected message.
  std::ofstream(dir / "bad-script.txt") << "0.5 key down M\n1.0 jump\n";
  // An ordinary file where a folder is needed, so a-file/data cannot be created.
  std::ofstream(dir / "a-file") << "x";
  auto corrupt = [&] {
    fs::create_directories(dir / "corrupt");
    std::ofstream(dir / "corrupt" / "prefs.sqlite3") << "definitely not a database";
  };
  sqlite3* holder = nullptr;
  // A first run creates the database, then this connection holds an exclusive transaction on it.
  // The handle is declared outside so that the lock lasts while the program under test runs;
  // closing it after the loop lets go.
  auto lock = [&] {
    ASSERT_EQ(Run({"--headless", "--seconds", "0", "--data-dir", "locked"}).code, 0);
    sqlite3_open((dir / "locked" / "prefs.sqlite3").c_str(), &holder);
    ASSERT_EQ(sqlite3_exec(holder, "PRAGMA locking_mode=EXCLUSIVE; BEGIN EXCLUSIVE", nullptr,
                           nullptr, nullptr),
              SQLITE_OK);
  };

  struct Case {
    std::vector<std::string> args;
    const char* want;
    // Runs just before its own row; an empty one means the row needs no preparation.
    std::function<void()> setup;
  } cases[] = {
      {{"--headless", "--seconds", "1", "--bogus"}, "unknown flag '--bogus'", {}},
      {{"--headless", "--seconds", "1", "--set-pref", "Gold=abc"}, "Gold holds a number", {}},
      {{"--headless", "--seconds", "1", "--set-pref", "Coins=5"}, "not a preference key", {}},
      {{"--headless", "--seconds", "1", "--set-pref", "MaxCount=1.5"}, "whole number", {}},
      {{"--headless", "--seconds", "-1"}, "for --seconds", {}},
      {{"--size", "640x"}, "for --size", {}},
      {{"--headless", "--seconds", "1", "--scene", "42"}, "there is no scene 42", {}},
      {{"--headless", "--seconds", "1", "--input", "missing.txt"}, "missing.txt", {}},
      {{"--headless", "--seconds", "1", "--input", "bad-script.txt"},
       "bad-script.txt:2:5: unknown command 'jump'",
       {}},
      {{"--headless", "--seconds", "1", "--data-dir", "a-file/data"}, "a-file/data", {}},
      {{"--headless", "--seconds", "1", "--data-dir", "corrupt"}, "is damaged", corrupt},
      {{"--headless", "--seconds", "1", "--data-dir", "locked"}, "is locked", lock},
  };
  for (Case& c : cases) {
    std::string shown;
    for (auto& a : c.args) shown += a + " ";
    SCOPED_TRACE(shown);
    if (c.setup) c.setup();
    // Empty until the corrupt row has made its file. From then on the contents are compared after
    // each run, to show that a damaged database is left byte for byte as it was.
    std::string before =
        fs::exists(dir / "corrupt") ? ReadAll(dir / "corrupt" / "prefs.sqlite3") : "";
    // Each row asks for a dump, so the missing file checked below shows that the run failed before
    // creating its output.
    c.args.insert(c.args.end(), {"--dump", "out.jsonl"});
    // Rows that name no data folder get one inside the test's directory.
    if (std::find(c.args.begin(), c.args.end(), "--data-dir") == c.args.end())
      c.args.insert(c.args.end(), {"--data-dir", "data"});
    Outcome r = Run(c.args);
    EXPECT_EQ(r.code, 2);
    EXPECT_NE(r.err.find(c.want), std::string::npos) << r.err;
    // Exactly one newline means one complete line, with no further messages after it.
    EXPECT_EQ(std::count(r.err.begin(), r.err.end(), '\n'), 1) << r.err;
    EXPECT_TRUE(r.out.empty()) << r.out;
    EXPECT_FALSE(fs::exists(dir / "out.jsonl"));
    if (!before.empty()) {
      EXPECT_EQ(ReadAll(dir / "corrupt" / "prefs.sqlite3"), before);
    }
  }
  sqlite3_close(holder);

  // Kept out of the table because the loop adds a --dump of its own, and here the dump path is the
  // thing that fails.
  Outcome unwritable = Run(
      {"--headless", "--seconds", "1", "--data-dir", "data", "--dump", "no-such-folder/out.jsonl"});
  EXPECT_EQ(unwritable.code, 2);
  EXPECT_NE(unwritable.err.find("no-such-folder/out.jsonl"), std::string::npos) << unwritable.err;
  EXPECT_EQ(std::count(unwritable.err.begin(), unwritable.err.end(), '\n'), 1);
}

TEST_F(RunTest, AClickThatFindsNoButtonWarnsWithItsLineAndTheRunGoesOn) {
  std::ofstream(dir / "script.txt") << "# menu\n0.25 click NoSuchButton\n0.5 hook\n";
  Outcome r = Run({"--headless", "--seconds", "1", "--data-dir", "data", "--input", "script.txt",
                   "--dump", "out.jsonl"});
  EXPECT_EQ(r.code, 0) << r.err;
  EXPECT_NE(r.err.find("script.txt:2"), std::string::npos) << r.err;
  EXPECT_NE(r.err.find("NoSuchButton"), std::string::npos) << r.err;
  // The one dump is written at the end, so its presence shows that the run carried on past the
  // failed click.
  EXPECT_EQ(ReadLines(dir / "out.jsonl").size(), 1u);
}

TEST_F(RunTest, DumpMarksFallOnTheFirstFrameThatReachesThem) {
  // Five marks give three dumps: they are sorted, the repeated 1.5 counts once, and 9 lies beyond
  // the two seconds run. The unreached mark brings a warning but leaves the exit code at 0.
  Outcome r = Run({"--headless", "--seconds", "2", "--data-dir", "data", "--dump", "out.jsonl",
                   "--dump-at", "1.5,0,1.5,0.01,9"});
  EXPECT_EQ(r.code, 0) << r.err;
  std::vector<Json> lines = ReadLines(dir / "out.jsonl");
  ASSERT_EQ(lines.size(), 3u);
  EXPECT_EQ(lines[0]["frame"], 0);  // 0: the scene as loaded
  // The first frame ends at about 0.0167 s, the first moment at or past 0.01.
  EXPECT_EQ(lines[1]["frame"], 1);  // 0.01 falls inside the first frame
  // 1.5 s at 60 frames a second.
  EXPECT_EQ(lines[2]["frame"], 90);
  EXPECT_NE(r.err.find("--dump-at 9 was never reached"), std::string::npos) << r.err;
}

TEST_F(RunTest, UntilFinishedStopsAtTheCapAndSaysSo) {
  // One-second frames bring the 3600 s cap within 3600 steps, which keeps the test short.
  Outcome r = Run({"--headless", "--until-finished", "--frame-time", "1", "--data-dir", "data",
                   "--dump", "out.jsonl"});
  // A run that hits the cap exits with 1, distinct from the 2 given for bad input, and still
  // writes its final dump.
  EXPECT_EQ(r.code, 1);
  EXPECT_NE(r.err.find("did not finish within 3600 s"), std::string::npos) << r.err;
  std::vector<Json> lines = ReadLines(dir / "out.jsonl");
  ASSERT_EQ(lines.size(), 1u);
  EXPECT_EQ(lines[0]["frame"], 3600);
}

TEST_F(RunTest, HelpAndVersionPrintAndSucceed) {
  Outcome help = Run({"--help"});
  EXPECT_EQ(help.code, 0);
  for (const char* flag :
       {"--headless", "--scene", "--seed", "--seconds", "--until-finished", "--data-dir",
        "--set-pref", "--input", "--dump", "--dump-every", "--dump-at", "--frame-time",
        "--windowed", "--fullscreen", "--size", "--screenshot", "--screenshot-at", "--version"})
    EXPECT_NE(help.out.find(flag), std::string::npos) << flag;
  Outcome version = Run({"--version"});
  EXPECT_EQ(version.code, 0);
  // Searching backwards from position 0 can match only at the start, so this tests for a prefix.
  EXPECT_EQ(version.out.rfind("hookline ", 0), 0u) << version.out;
}

}  // namespace

namespace {

// The match pauses on Escape instead, so an unpaid reward is not lost.
TEST_F(RunTest, HoldingEscapeQuitsEverySceneButTheMatch) {
  {
    // The inner scope closes the stream, so the script is fully written before a run opens it.
    std::ofstream script(dir / "esc.txt");
    script << "0.5 key down Escape\n";
  }
  for (const char* scene : {"0", "101", "102"}) {
    Outcome r = Run({"--headless", "--scene", scene, "--seconds", "5", "--data-dir", "data",
                     "--input", "esc.txt", "--dump", "q.jsonl"});
    ASSERT_EQ(r.code, 0) << scene << ": " << r.err;
    std::vector<Json> lines = ReadLines(dir / "q.jsonl");
    ASSERT_FALSE(lines.empty()) << scene;
    // The dump comes at the end of the run, so its time tells when the program quit: within 0.1 s
    // of the key going down at 0.5 s, well short of the five seconds allowed.
    EXPECT_LT(lines.back()["t"].get<double>(), 0.6) << scene;
  }
}

}  // namespace
