#pragma once
// The command line of `hookline`: what to run and how, checked in full before
// anything is opened so that a bad flag costs nothing.
#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "engine/result.h"
#include "game/menu/pref_keys.h"

namespace hl {

struct AppOptions {
  enum class Action { Run, Help, Version };
  Action action = Action::Run;

  bool headless = false;
  int scene = 0;
  uint64_t seed = 0;
  double seconds = -1;  // below 0: not given
  bool untilFinished = false;
  double frameTime = 1.0 / 60.0;  // headless only; the window runs on the clock
  std::string dataDir;
  bool noCache = false;               // --no-cache
  std::vector<PrefAssignment> prefs;  // in the order given
  // --setting KEY=VALUE, --camera and --autopilot, applied over
  // assets/settings.json in the order given.
  std::vector<std::pair<std::string, std::string>> settings;
  std::string inputFile;
  std::string dumpFile;
  double dumpEvery = 0;        // 0: not given
  std::vector<double> dumpAt;  // sorted

  // --batch N: N matches from seed `seed` on, `jobs` at a time (0: not a batch).
  int batch = 0;
  int jobs = 0;  // after parsing, at least 1
  // Not a flag: a batch plays each match in a scratch folder removed after
  // it, whose files need not survive a power cut.
  bool scratchDataDir = false;

  // The window's, read here and handed to the client.
  bool fullscreen = false;
  int width = 1280, height = 720;
  // Whether --windowed/--fullscreen or --size was given: else the window
  // takes what the last run kept.
  bool modeGiven = false, sizeGiven = false;
  std::string screenshotPath;
  double screenshotAt = -1;

  // Dump once when the run ends: --dump with neither --dump-every nor --dump-at.
  bool dumpAtEnd() const { return !dumpFile.empty() && dumpEvery <= 0 && dumpAt.empty(); }
};

// `args` leaves out the program name. Errors are one line naming the flag and
// the fix.
Result<AppOptions> ParseArgs(std::span<const std::string_view> args);

// One flag as --help and the man page show it, from the parser's own table.
struct FlagDoc {
  enum class Group { Running, Window, Info };
  std::string_view name;
  std::string_view value;  // e.g. "N"; empty for a flag that takes none
  std::string_view help;
  Group group;
};
std::vector<FlagDoc> FlagDocs();

// The environment variables the game reads.
struct EnvDoc {
  std::string_view name, help;
};
std::span<const EnvDoc> EnvironmentDocs();

std::string Usage();

// Game time an --until-finished run may take before it is stopped.
constexpr double kUntilFinishedCap = 3600;
// Frames a headless run may ask for (--seconds or the cap over --frame-time):
// at most about ten hours at 1/60 s, and few enough that every frame still
// moves the float game time on.
constexpr long long kMaxHeadlessFrames = 1ll << 21;
// Largest window side --size takes, in pixels.
constexpr int kMaxWindowSide = 16384;
// Most matches one --batch plays, and most at once.
constexpr int kMaxBatch = 1000000;
constexpr int kMaxJobs = 1024;

}  // namespace hl
