// The table of bad command lines and the files they name: each is refused
// with exit 2 and one printable line on stderr, and the run writes nothing,
// not even the data folder. A few harmless oddities are simply handled.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <algorithm>
#include <functional>
#include <string>
#include <vector>

#include "fixtures/run_binary.h"
#include "safety/dump_reader.h"

namespace {

using namespace hl::testing;

// Whether `err` is exactly one line, with no control character before its end.
bool OneCleanLine(const std::string& err) {
  if (err.empty() || err.back() != '\n') return false;
  return std::none_of(err.begin(), err.end() - 1, [](char ch) {
    auto c = static_cast<unsigned char>(ch);
    return c < 0x20 || c == 0x7f;
  });
}

struct BadFlags : ::testing::Test {
  TempDir tmp;
  fs::path dir = tmp.path;
  void SetUp() override {
    ASSERT_FALSE(dir.empty());
    // A player's data folder with progress in it, a script and an old dump.
    Outcome made = RunHookline(
        dir, {"--headless", "--seconds", "0", "--data-dir", "data", "--set-pref", "Gold=5"});
    ASSERT_EQ(made.code, 0) << made.err;
    std::ofstream(dir / "script.txt") << "0.5 hook\n";
    std::ofstream(dir / "old.jsonl") << "old\n";
    std::ofstream(dir / "overflow.txt") << "0 backspace 2147483647\n";
    std::ofstream(dir / "far.txt") << "1e300 hook\n";
    std::ofstream(dir / "big.txt") << std::string(5 << 20, '#');
    fs::create_symlink(dir / "data" / "prefs.sqlite3", dir / "link.sqlite3");
    fs::create_symlink("data/prefs.sqlite3-wal", dir / "dangling");
    fs::copy(HOOKLINE_SOURCE_ASSETS, dir / "assets", fs::copy_options::recursive);
    ASSERT_EQ(mkfifo((dir / "fifo").c_str(), 0644), 0);
  }
};

TEST_F(BadFlags, AreRefusedWithOneLineAndNothingWritten) {
  const std::string xdgFile = "XDG_DATA_HOME=" + (dir / "script.txt").string();
  const std::string homeFile = "HOME=" + (dir / "script.txt").string();
  const std::string assets = "HOOKLINE_ASSETS=" + (dir / "assets").string();
  struct Case {
    const char* name;
    std::vector<std::string> args;
    const char* want;
    RunOptions run = {};
  } cases[] = {
      // Numbers, checked in the type they are used as, and runs that would not end.
      {"a frame time that is 0 as a float",
       {"--headless", "--seconds", "1", "--frame-time", "1e-46"},
       "for --frame-time"},
      {"more frames than a run may take", {"--headless", "--seconds", "1e30"}, "frames, more than"},
      {"an until-finished run of tiny frames",
       {"--headless", "--until-finished", "--frame-time", "0.0001"},
       "raise --frame-time"},
      {"a screenshot never taken",
       {"--screenshot-at", "1e9", "--screenshot", "s.png"},
       "for --screenshot-at"},
      {"a screenshot without its time", {"--screenshot", "s.png"}, "add --screenshot-at"},
      // A batch writes nothing but its rows: no data folder, dump or script of the player's.
      {"a batch of no matches", {"--batch", "0"}, "for --batch"},
      {"jobs without a batch", {"--headless", "--seconds", "1", "--jobs", "2"}, "add --batch"},
      {"a batch into the player's data folder",
       {"--batch", "2", "--data-dir", "data"},
       "--data-dir is not for a batch"},
      {"a batch with a dump", {"--batch", "2", "--dump", "x.jsonl"}, "--dump is not for a batch"},
      {"a batch of the menu", {"--batch", "2", "--scene", "2"}, "drop --scene"},
      {"the autopilot and a bot in the player's place",
       {"--headless", "--seconds", "1", "--autopilot", "--bot-player"},
       "give one of them"},
      // Nothing from the command line reaches the terminal raw.
      {"a flag with an escape sequence", {"--bogus\x1b[31m"}, "unknown flag '--bogus\\x1b[31m'"},
      {"a preference key with a line break",
       {"--headless", "--seconds", "1", "--set-pref", "Go\nld=1"},
       "'Go\\nld' is not a preference key"},
      // The window's checks come before the session writes anything.
      {"a window without a display", {"--set-pref", "Gold=9", "--data-dir", "fresh"}, "no display"},
      {"a screenshot in a missing folder",
       {"--screenshot", "no/such/shot.png", "--screenshot-at", "1", "--data-dir", "fresh"},
       "shot.png",
       WithDisplay()},
      // An output is never a file the run reads or keeps.
      {"a dump onto the store",
       {"--headless", "--seconds", "1", "--dump", "data/prefs.sqlite3"},
       "is the preferences database"},
      {"a dump onto the store by another spelling",
       {"--headless", "--seconds", "1", "--dump", "./data/../data//prefs.sqlite3"},
       "is the preferences database"},
      {"a dump onto a link to the store",
       {"--headless", "--seconds", "1", "--dump", "link.sqlite3"},
       "is the preferences database"},
      {"a dump onto the store's log",
       {"--headless", "--seconds", "1", "--dump", "data/prefs.sqlite3-wal"},
       "the preferences database's log"},
      {"a dump through a dangling link onto the store's log",
       {"--headless", "--seconds", "1", "--dump", "dangling"},
       "the preferences database's log"},
      {"a dump onto the store's index",
       {"--headless", "--seconds", "1", "--dump", "data/prefs.sqlite3-shm"},
       "the preferences database's index"},
      {"a dump onto the owned skins",
       {"--headless", "--seconds", "1", "--dump", "data/SaveButtonHook.json"},
       "the file of owned skins"},
      {"a dump onto its own input",
       {"--headless", "--seconds", "1", "--input", "script.txt", "--dump", "script.txt"},
       "the --input script"},
      {"a screenshot onto the store",
       {"--screenshot", "data/prefs.sqlite3", "--screenshot-at", "1"},
       "is the preferences database",
       WithDisplay()},
      {"a screenshot onto the dump",
       {"--screenshot", "x.png", "--screenshot-at", "1", "--dump", "x.png"},
       "is the --dump file",
       WithDisplay()},
      {"a dump onto the game's settings",
       {"--headless", "--seconds", "1", "--data-dir", "data", "--dump", "assets/settings.json"},
       "inside the game's assets folder",
       WithEnv(assets)},
      {"a dump onto a folder",
       {"--headless", "--seconds", "1", "--dump", "data"},
       "not a regular file"},
      {"a dump onto a FIFO",
       {"--headless", "--seconds", "1", "--dump", "fifo"},
       "not a regular file"},
      {"a dump in a missing folder, with a data folder not yet made",
       {"--headless", "--seconds", "1", "--data-dir", "fresh", "--dump", "nope/out.jsonl"},
       "does not exist"},
      // The data folder's message names what chose it.
      {"a data folder under a file, by flag",
       {"--headless", "--seconds", "1", "--data-dir", "script.txt/sub"},
       "(from --data-dir)"},
      {"a data folder under a file, by XDG_DATA_HOME",
       {"--headless", "--seconds", "1"},
       "(from $XDG_DATA_HOME)",
       WithEnv(xdgFile)},
      {"a data folder under a file, by HOME",
       {"--headless", "--seconds", "1"},
       "(from $HOME)",
       WithEnv(homeFile)},
      // An input must be a regular file of bounded size and sound content.
      {"a folder as the script",
       {"--headless", "--seconds", "1", "--input", "data"},
       "it is a folder"},
      {"a device as the script",
       {"--headless", "--seconds", "1", "--input", "/dev/zero"},
       "not a regular file"},
      {"a FIFO as the script",
       {"--headless", "--seconds", "1", "--input", "fifo"},
       "not a regular file"},
      {"a script far too large",
       {"--headless", "--seconds", "1", "--input", "big.txt"},
       "larger than"},
      {"a backspace count past int",
       {"--headless", "--seconds", "1", "--input", "overflow.txt"},
       "overflow.txt:1:13: expected a count from 1 to 1000"},
      {"a script time past any run",
       {"--headless", "--seconds", "1", "--input", "far.txt"},
       "far.txt:1:1: expected a time"},
  };
  for (Case& c : cases) {
    SCOPED_TRACE(c.name);
    if (c.run.display && !getenv("DISPLAY")) continue;  // the window's checks need a display
    std::vector<std::string> args = c.args;
    auto has = [&](const char* flag) {
      return std::find(args.begin(), args.end(), flag) != args.end();
    };
    if (!has("--dump")) args.insert(args.end(), {"--dump", "old.jsonl"});
    if (!has("--data-dir") && c.run.env.empty()) args.insert(args.end(), {"--data-dir", "data"});
    auto before = Snapshot(dir);
    Outcome r = RunHookline(dir, args, c.run);
    EXPECT_EQ(r.code, 2) << r.err;
    EXPECT_TRUE(OneCleanLine(r.err)) << r.err;
    EXPECT_NE(r.err.find(c.want), std::string::npos) << r.err;
    EXPECT_TRUE(r.out.empty()) << r.out;
    EXPECT_EQ(Snapshot(dir), before) << "a refused run wrote or removed a file";
  }
}

TEST_F(BadFlags, HarmlessOdditiesAreHandled) {
  // A dump period far below a frame dumps every frame, once each.
  Outcome tiny = RunHookline(dir, {"--headless", "--seconds", "0.5", "--data-dir", "data", "--dump",
                                   "tiny.jsonl", "--dump-every", "1e-30"});
  ASSERT_EQ(tiny.code, 0) << tiny.err;
  DumpLines lines = ReadDumpLines(ReadAll(dir / "tiny.jsonl"));
  ASSERT_TRUE(lines.error.empty()) << lines.error;
  ASSERT_EQ(lines.lines.size(), 31u) << "the scene as loaded, then each of 30 frames";
  EXPECT_EQ(lines.lines.back()["frame"], 30);

  // A name with terminal escapes is stored as typed and written escaped.
  Outcome name = RunHookline(dir, {"--headless", "--seconds", "0", "--data-dir", "data", "--dump",
                                   "name.jsonl", "--set-pref", "Name=\x1b]0;owned\x07"});
  ASSERT_EQ(name.code, 0) << name.err;
  EXPECT_EQ(name.err.find('\x1b'), std::string::npos);
  EXPECT_EQ(name.out.find('\x1b'), std::string::npos);
  DumpLines dumped = ReadDumpLines(ReadAll(dir / "name.jsonl"));
  ASSERT_TRUE(dumped.error.empty()) << dumped.error;
  EXPECT_EQ(dumped.lines.at(0)["prefs"]["Name"], "\x1b]0;owned\x07");
  EXPECT_EQ(ReadAll(dir / "name.jsonl").find('\x1b'), std::string::npos);
}

}  // namespace
