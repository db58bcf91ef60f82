/*
 * Checks how a command line becomes an AppOptions, or else an error that fits on one line. Parse
 * hands literal arguments to ParseArgs, and the tests read the fields of the result or search its
 * error text. Two tests cover accepted input and defaults; a table covers rejected input. No
 * program is started here, so the outcome depends on the arguments alone.
 */
#include "app/options.h"

#include <gtest/gtest.h>

#include <string_view>
#include <vector>

using namespace hl;

namespace {

// Taking a vector lets each test write its arguments as a braced list. The views point at string
// literals, which outlive the call.
Result<AppOptions> Parse(std::vector<std::string_view> args) {
  return ParseArgs(args);
}

TEST(OptionsTest, ReadsEveryRunFlag) {
  // --seed=7 uses the joined form and the other values follow as separate arguments, so both
  // spellings are covered.
  auto o = Parse({"--headless",   "--scene", "1",          "--seed=7", "--seconds",  "3",
                  "--frame-time", "0.02",    "--data-dir", "d",        "--set-pref", "Gold=250",
                  "--set-pref",   "Name=Bo", "--input",    "in.txt",   "--dump",     "a.jsonl",
                  "--dump-every", "0.5",     "--dump-at",  "2,0.25,1"});
  // Stops the test on failure, since the lines below read through the result.
  ASSERT_TRUE(o.ok()) << o.error();
  EXPECT_EQ(o->action, AppOptions::Action::Run);
  EXPECT_TRUE(o->headless);
  EXPECT_EQ(o->scene, 1);
  EXPECT_EQ(o->seed, 7u);
  EXPECT_EQ(o->seconds, 3);
  EXPECT_EQ(o->frameTime, 0.02);
  EXPECT_EQ(o->dataDir, "d");
  ASSERT_EQ(o->prefs.size(), 2u);
  // Repeated --set-pref flags add up in the order given, so Name comes second.
  EXPECT_EQ(o->prefs[1].key, "Name");
  EXPECT_EQ(o->inputFile, "in.txt");
  EXPECT_EQ(o->dumpEvery, 0.5);
  // The marks were given as 2, 0.25, 1 and come back in ascending order.
  EXPECT_EQ(o->dumpAt, (std::vector<double>{0.25, 1, 2}));
  // Giving dump times replaces the single dump at the end; the next test shows the other case,
  // --dump with no times.
  EXPECT_FALSE(o->dumpAtEnd());
}

TEST(OptionsTest, ReadsTheWindowFlagsAndTheDefaults) {
  auto o =
      Parse({"--fullscreen", "--size", "800x600", "--screenshot", "s.png", "--screenshot-at", "2"});
  ASSERT_TRUE(o.ok()) << o.error();
  EXPECT_FALSE(o->headless);
  EXPECT_TRUE(o->fullscreen);
  EXPECT_EQ(o->width, 800);
  EXPECT_EQ(o->height, 600);
  EXPECT_EQ(o->screenshotPath, "s.png");
  EXPECT_EQ(o->screenshotAt, 2);
  // Neither flag was given, so these are defaults.
  EXPECT_EQ(o->scene, 0);
  EXPECT_EQ(o->seed, 0u);
  EXPECT_NEAR(o->frameTime, 1.0 / 60, 1e-12);

  auto plain = Parse({"--headless", "--until-finished", "--dump", "x.jsonl"});
  ASSERT_TRUE(plain.ok()) << plain.error();
  EXPECT_TRUE(plain->dumpAtEnd());
  EXPECT_EQ(Parse({"--version"})->action, AppOptions::Action::Version);
  // Arguments are read from left to right: here the unknown flag is met before --help and wins,
  // while in the next line --help comes first and wins.
  EXPECT_EQ(Parse({"--headless", "--bogus", "--help"}).ok(), false);  // in order, like any tool
  EXPECT_EQ(Parse({"--help", "--bogus"})->action, AppOptions::Action::Help);
}

TEST(OptionsTest, ABadCommandLineGetsOneLineNamingTheFix) {
  struct Case {
    std::vector<std::string_view> args;
    // A fragment of the expected message, so the rest of the wording can change. The rows also fix
    // what counts as a value: -1 after --seconds is taken as one and rejected, but --seconds after
    // --data-dir is seen as a flag, leaving --data-dir without a value.
    const char* want;
  } cases[] = {
      {{"--bogus"}, "unknown flag '--bogus'"},
      {{"stray"}, "unexpected argument 'stray'"},
      {{"--headless", "--seconds", "-1"}, "bad value '-1' for --seconds"},
      {{"--headless", "--seconds", "nan"}, "bad value 'nan' for --seconds"},
      {{"--headless", "--seconds"}, "--seconds needs a value (e.g. --seconds 3)"},
      {{"--headless", "--data-dir", "--seconds", "3"}, "--data-dir needs a value"},
      {{"--headless", "--seconds", "1", "--scene", "x"}, "bad value 'x' for --scene"},
      {{"--headless", "--seconds", "1", "--seed", "-4"}, "bad value '-4' for --seed"},
      {{"--headless", "--seconds", "1", "--frame-time", "0"}, "for --frame-time"},
      {{"--headless", "--seconds", "1", "--set-pref", "Gold=abc"}, "Gold holds a number"},
      {{"--headless", "--seconds", "1", "--set-pref", "Speed=1"}, "'Speed' is not a preference"},
      {{"--headless", "--seconds", "1", "--dump", "a", "--dump-every", "0"}, "--dump-every"},
      {{"--headless", "--seconds", "1", "--dump", "a", "--dump-at", "1,,2"}, "--dump-at"},
      {{"--headless", "--seconds", "1", "--dump-every", "1"}, "add --dump FILE"},
      {{"--headless", "--seconds", "1", "--dump-at", "1"}, "add --dump FILE"},
      {{"--headless"}, "add --seconds T or --until-finished"},
      {{"--headless", "--seconds", "1", "--until-finished"}, "give one of them"},
      {{"--headless", "--seconds", "1", "--size", "640x480"}, "--size is for the window"},
      {{"--headless", "--seconds", "1", "--fullscreen"}, "drop --headless"},
      {{"--headless=yes", "--seconds", "1"}, "--headless takes no value"},
      {{"--size", "12x"}, "bad value '12x' for --size"},
      {{"--size", "0x480"}, "bad value '0x480' for --size"},
      {{"--size", "big"}, "WIDTHxHEIGHT"},
      {{"--screenshot-at", "1"}, "add --screenshot FILE.png"},
  };
  for (const Case& c : cases) {
    auto o = Parse(c.args);
    std::string shown;
    for (auto a : c.args) shown += std::string(a) + " ";
    // The error text can be read only from a failed result, so a row that parses must stop the
    // test here.
    ASSERT_FALSE(o.ok()) << shown;
    EXPECT_NE(o.error().find(c.want), std::string::npos) << shown << "-> " << o.error();
    // Even a trailing newline would fail this.
    EXPECT_EQ(o.error().find('\n'), std::string::npos) << o.error();
  }
}

}  // namespace
