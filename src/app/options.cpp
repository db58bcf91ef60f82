/*
 * Turns the command line into an AppOptions or the first error met, and prints the flag table as
 * help. ParseArgs loops over the arguments: ArgReader cuts off a flag and its value, FindFlag
 * finds the row in kFlags, and that row's function checks the value and stores it in a Parsed.
 * Rules between flags wait for CheckTogether, after the loop, so the flags may come in either
 * order. FlagDocs copies the same rows out for Usage, which lays them out with AppendEntry.
 */
#include "app/options.h"

#include <algorithm>
#include <cmath>
#include <iterator>
#include <optional>
#include <thread>

#include "engine/parse_number.h"
#include "engine/window_size.h"

namespace hl {

namespace {

// `expected` finishes the sentence, so callers pass a noun phrase, mostly with an example of a
// good value.
Error Bad(std::string_view flag, std::string_view value, std::string_view expected) {
  return {"bad value " + Quoted(value) + " for " + std::string(flag) + "; expected " +
          std::string(expected)};
}

// A cursor over the arguments. It hands out views into the caller's strings and copies nothing, so
// those strings must outlive it.
class ArgReader {
 public:
  explicit ArgReader(std::span<const std::string_view> args) : args_(args) {}
  bool done() const { return i_ >= args_.size(); }

  // Splits "--flag=value"; the value, if any, waits for Value().
  std::string_view NextFlag() {
    // The caller must have seen done() return false, as the index is not checked here.
    std::string_view a = args_[i_++];
    // Drops a value nobody took, so it cannot attach itself to this flag.
    inline_.reset();
    // The split is at the first '=', so "--set-pref=Gold=250" gives the flag "--set-pref" and the
    // value "Gold=250". A single dash is left whole: "-h=1" is not "-h".
    if (a.starts_with("--"))
      if (size_t eq = a.find('='); eq != std::string_view::npos) {
        inline_ = a.substr(eq + 1);
        return a.substr(0, eq);
      }
    return a;
  }
  std::optional<std::string_view> Value() {
    // An inline value is taken as it stands, even when it is empty or starts with "--".
    // "--data-dir=" therefore gives an empty value, not a missing one, and the rows that cannot
    // use one test for it.
    if (inline_) {
      auto v = inline_;
      inline_.reset();
      return v;
    }
    // A flag where a value belongs means the value was left out.
    if (done() || args_[i_].starts_with("--")) return std::nullopt;
    // Just a double dash marks a flag above, so "--seconds -1" arrives here as "-1" and is refused
    // by the range check, with a message about the value.
    return args_[i_++];
  }
  bool hasInlineValue() const { return inline_.has_value(); }

 private:
  std::span<const std::string_view> args_;
  size_t i_ = 0;
  std::optional<std::string_view> inline_;
};

// What the flags have said so far, beyond the options themselves.
struct Parsed {
  AppOptions o;
  std::string windowFlag;  // the first window-only flag seen
  bool gaveDumpEvery = false;
  std::string notInBatch;  // the first flag seen that a batch sets itself
  // Both also go into the settings as plain entries; these copies let CheckTogether see the clash
  // without searching that list.
  bool autopilot = false, botPlayer = false;
};

// Seconds of game time, checked as the double they are compared as.
bool GameSeconds(std::string_view v, double& out, double min) {
  // A number below `min` has already been written to `out` when this returns false. Callers answer
  // with an error, which drops the options altogether.
  return ParseNumber(v, out) && out >= min;
}

// Applies one flag's value (empty for a flag without one); an error names the fix.
using ApplyFlag = std::optional<Error> (*)(Parsed& p, std::string_view flag, std::string_view v);

// One row of the table. ParseArgs decides by `example`, not by `value`, whether a flag takes a
// value, so a row must fill both or neither. The views point at string literals and the functions
// capture nothing, which lets the table be constexpr.
struct FlagSpec {
  std::string_view name;
  std::string_view example;  // the value shown when it is missing; empty: takes none
  bool windowOnly;           // listed under "Window"; refused with --headless
  std::string_view value;    // the value's name in --help and the man page
  std::string_view help;
  ApplyFlag apply;
};

// Every flag, in --help's order: the parser, --help and the man page all read
// this one table, so a new flag is one row here.
constexpr FlagSpec kFlags[] = {
    {"--headless", "", false, "", "run without a window (needs --seconds or --until-finished)",
     [](Parsed& p, std::string_view, std::string_view) -> std::optional<Error> {
       p.o.headless = true;
       return {};
     }},
    {"--scene", "1", false, "N", "scene to load: 0 the menu (default), 1 the match",
     [](Parsed& p, std::string_view f, std::string_view v) -> std::optional<Error> {
       // Just the sign is checked here; Session::Open refuses an index that has no scene.
       if (!ParseNumber(v, p.o.scene) || p.o.scene < 0)
         return Bad(f, v, "a scene index (0 the menu, 1 the match)");
       return {};
     }},
    {"--seed", "7", false, "S", "seed of the game's random numbers (default 0)",
     [](Parsed& p, std::string_view f, std::string_view v) -> std::optional<Error> {
       if (!ParseNumber(v, p.o.seed)) return Bad(f, v, "a whole number 0 or more (e.g. --seed 7)");
       return {};
     }},
    {"--seconds", "3", false, "T", "stop after T seconds of game time",
     [](Parsed& p, std::string_view f, std::string_view v) -> std::optional<Error> {
       // The minimum of 0 keeps negative numbers free to mean "not given" in `seconds`.
       if (!GameSeconds(v, p.o.seconds, 0))
         return Bad(f, v, "game seconds, 0 or more (e.g. --seconds 3)");
       return {};
     }},
    {"--until-finished", "", false, "",
     "stop when the match ends or the game quits (at most 3600 s)",
     [](Parsed& p, std::string_view, std::string_view) -> std::optional<Error> {
       p.o.untilFinished = true;
       return {};
     }},
    {"--frame-time", "0.0166667", false, "T", "headless seconds per frame (default 1/60)",
     [](Parsed& p, std::string_view f, std::string_view v) -> std::optional<Error> {
       // Frames step by a float: 1e-46 is above 0 as a double but 0 as a float.
       double d = 0;
       // Text that is no number becomes 0, so the test below refuses it together with steps too
       // small for a float.
       const float step = ParseNumber(v, d) ? static_cast<float>(d) : 0.0f;
       if (!(step > 0) || step > 1)
         return Bad(f, v, "seconds per frame, above 0 and at most 1 (e.g. --frame-time 0.02)");
       // The double is kept; CheckTogether and RunHeadless each narrow it to a float again and so
       // work with the step tested here.
       p.o.frameTime = d;
       return {};
     }},
    {"--data-dir", "DIR", false, "DIR",
     "where preferences and owned skins live (default $XDG_DATA_HOME/hookline, else "
     "~/.local/share/hookline)",
     [](Parsed& p, std::string_view f, std::string_view v) -> std::optional<Error> {
       if (v.empty()) return Bad(f, "", "a folder (e.g. --data-dir ./data)");
       p.o.dataDir = std::string(v);
       return {};
     }},
    {"--no-cache", "", false, "",
     "bake the arena's nav mesh afresh, neither reading nor writing the cache folder "
     "($XDG_CACHE_HOME/hookline, else ~/.cache/hookline)",
     [](Parsed& p, std::string_view, std::string_view) -> std::optional<Error> {
       p.o.noCache = true;
       return {};
     }},
    {"--set-pref", "Gold=250", false, "KEY=VALUE",
     "store a preference before the scene loads (repeatable); keys: Gold, Name, RedTeamCount, "
     "BlueTeamCount, SoundActive, SoundValue, JoystickActive, NumberHook, NumberChein, GameTime, "
     "GameKill, TimerGame, MaxCount",
     [](Parsed& p, std::string_view, std::string_view v) -> std::optional<Error> {
       Result<PrefAssignment> a = ParsePrefAssignment(v);
       if (!a) return Error{"bad --set-pref: " + Printable(a.error())};
       // Repeats are kept, and Session::Start stores them one by one in this order.
       p.o.prefs.push_back(std::move(*a));
       return {};
     }},
    {"--setting", "camera=TopDownCamera", false, "KEY=VALUE",
     "override an entry of the assets' settings.json (repeatable)",
     [](Parsed& p, std::string_view f, std::string_view v) -> std::optional<Error> {
       size_t eq = v.find('=');
       // A key is required but a value is not: "KEY=" passes with an empty value, and "a=b=c" sets
       // "a" to "b=c".
       if (eq == std::string_view::npos || eq == 0)
         return Bad(f, v, "KEY=VALUE (e.g. --setting ad.fill=never)");
       p.o.settings.emplace_back(std::string(v.substr(0, eq)), std::string(v.substr(eq + 1)));
       return {};
     }},
    {"--camera", "TopDownCamera", false, "NAME",
     "the match's follow camera: CameraMovement (default) or TopDownCamera",
     [](Parsed& p, std::string_view f, std::string_view v) -> std::optional<Error> {
       if (v != "CameraMovement" && v != "TopDownCamera")
         return Bad(f, v, "CameraMovement or TopDownCamera");
       // Shares the list with --setting, which Session::Open applies in order, so of "--camera"
       // and "--setting camera=..." the one given later is applied last.
       p.o.settings.emplace_back("camera", std::string(v));
       return {};
     }},
    {"--autopilot", "", false, "", "the player fights on its own, through its own controls",
     [](Parsed& p, std::string_view, std::string_view) -> std::optional<Error> {
       p.o.settings.emplace_back("autopilot", "1");
       p.autopilot = true;
       return {};
     }},
    {"--bot-player", "", false, "",
     "a red bot fights in the player's place, so every fighter of the match is a bot",
     [](Parsed& p, std::string_view, std::string_view) -> std::optional<Error> {
       p.o.settings.emplace_back("botPlayer", "1");
       p.botPlayer = true;
       return {};
     }},
    {"--batch", "100", false, "N",
     "play N matches of the set-up the preferences give, headless to their end, from seed "
     "--seed on; one CSV row each on stdout, then a summary on stderr",
     [](Parsed& p, std::string_view f, std::string_view v) -> std::optional<Error> {
       // 0 means "not a batch" in the options, so it must be refused as a value; otherwise
       // "--batch 0" would start an ordinary run.
       if (!ParseNumber(v, p.o.batch) || p.o.batch < 1 || p.o.batch > kMaxBatch)
         return Bad(
             f, v,
             "a number of matches from 1 to " + std::to_string(kMaxBatch) + " (e.g. --batch 100)");
       return {};
     }},
    {"--jobs", "4", false, "J", "matches a --batch plays at once (default: one per core)",
     [](Parsed& p, std::string_view f, std::string_view v) -> std::optional<Error> {
       // 0 stands for "not given" here too, and makes ParseArgs choose a number itself.
       if (!ParseNumber(v, p.o.jobs) || p.o.jobs < 1 || p.o.jobs > kMaxJobs)
         return Bad(f, v, "a number from 1 to " + std::to_string(kMaxJobs) + " (e.g. --jobs 4)");
       return {};
     }},
    {"--input", "FILE", false, "FILE", "timed input script (keys, sticks, clicks, pointer, text)",
     [](Parsed& p, std::string_view f, std::string_view v) -> std::optional<Error> {
       // An empty name would read as "no script" later on, and the flag would be ignored in
       // silence.
       if (v.empty()) return Bad(f, "", "an input script file");
       p.o.inputFile = std::string(v);
       return {};
     }},
    {"--dump", "FILE.jsonl", false, "FILE",
     "write state dumps as JSON lines (once at the end unless --dump-every or --dump-at says when)",
     [](Parsed& p, std::string_view f, std::string_view v) -> std::optional<Error> {
       if (v.empty()) return Bad(f, "", "a file to write (e.g. --dump run.jsonl)");
       p.o.dumpFile = std::string(v);
       return {};
     }},
    {"--dump-every", "0.5", false, "T", "dump every T seconds of game time",
     [](Parsed& p, std::string_view f, std::string_view v) -> std::optional<Error> {
       // Written as a negated "above 0" so that a NaN is refused as well. 0 is kept for "not
       // given".
       if (!ParseNumber(v, p.o.dumpEvery) || !(p.o.dumpEvery > 0))
         return Bad(f, v, "game seconds above 0 (e.g. --dump-every 0.5)");
       p.gaveDumpEvery = true;
       return {};
     }},
    {"--dump-at", "1,2.5", false, "T1,T2,...", "dump when game time reaches each of these",
     [](Parsed& p, std::string_view f, std::string_view v) -> std::optional<Error> {
       // Takes one piece per turn: "1,2.5" gives "1", then `rest` is "2.5", where no comma is
       // found and substr takes all that is left. A repeated --dump-at adds to the list.
       std::string_view rest = v;
       for (;;) {
         size_t comma = rest.find(',');
         double t = 0;
         // The message quotes the whole list `v`, not the piece that failed.
         if (!GameSeconds(rest.substr(0, comma), t, 0))
           return Bad(f, v, "game seconds, 0 or more, separated by commas (e.g. --dump-at 1,2.5)");
         p.o.dumpAt.push_back(t);
         if (comma == std::string_view::npos) return {};
         rest.remove_prefix(comma + 1);
       }
     }},
    {"--windowed", "", true, "", "in a window (default: as the last run left it)",
     [](Parsed& p, std::string_view, std::string_view) -> std::optional<Error> {
       // `fullscreen` is false by default too, so `modeGiven` is what tells a request for a window
       // from no request. If both mode flags are given, the later one wins.
       p.o.fullscreen = false;
       p.o.modeGiven = true;
       return {};
     }},
    {"--fullscreen", "", true, "", "full screen (F11 or Alt+Enter switch while playing)",
     [](Parsed& p, std::string_view, std::string_view) -> std::optional<Error> {
       p.o.fullscreen = true;
       p.o.modeGiven = true;
       return {};
     }},
    {"--size", "1280x720", true, "WxH",
     "window size in pixels (default: the size the last run left, else 1280x720)",
     [](Parsed& p, std::string_view f, std::string_view v) -> std::optional<Error> {
       const std::optional<WindowSize> size = ParseWindowSize(v);
       if (!size || size->width > kMaxWindowSide || size->height > kMaxWindowSide)
         return Bad(f, v, "WIDTHxHEIGHT in pixels (e.g. --size 1280x720)");
       p.o.width = size->width;
       p.o.height = size->height;
       // The default size can also be asked for, so comparing width and height with 1280x720 would
       // not show whether the flag was given.
       p.o.sizeGiven = true;
       return {};
     }},
    {"--screenshot", "shot.png", true, "FILE.png", "save a screenshot...",
     [](Parsed& p, std::string_view f, std::string_view v) -> std::optional<Error> {
       if (v.empty()) return Bad(f, "", "a PNG file to write");
       p.o.screenshotPath = std::string(v);
       return {};
     }},
    {"--screenshot-at", "2", true, "T", "...when game time reaches T (at most 3600)",
     [](Parsed& p, std::string_view f, std::string_view v) -> std::optional<Error> {
       // A screenshot run never waits for the player, so it must reach its mark.
       if (!GameSeconds(v, p.o.screenshotAt, 0) || p.o.screenshotAt > kUntilFinishedCap)
         return Bad(f, v,
                    "game seconds from 0 to " +
                        std::to_string(static_cast<int>(kUntilFinishedCap)) +
                        " (e.g. --screenshot-at 2)");
       return {};
     }},
};

// Matches the whole name, with no abbreviations, and returns null for an unknown one. The pointer
// is into the static table, so it stays valid for the whole program.
const FlagSpec* FindFlag(std::string_view name) {
  for (const FlagSpec& f : kFlags)
    if (f.name == name) return &f;
  return nullptr;
}

// The rules between flags, once all are read.
std::optional<Error> CheckTogether(const Parsed& p) {
  // The first broken rule is the one reported, so the order matters. ParseArgs has already set
  // `untilFinished` for a batch: were the batch rules not first, "--batch 5 --seconds 3" would be
  // told that it clashes with --until-finished, which the user never typed.
  const AppOptions& o = p.o;
  // ParseArgs fills in a default for `jobs` just for a batch, so a number here without one came
  // from the user.
  if (o.jobs > 0 && o.batch == 0) return Error{"--jobs is for a batch; add --batch N"};
  if (o.batch > 0) {
    if (!p.notInBatch.empty())
      return Error{p.notInBatch +
                   " is not for a batch, which plays every match headless to its end in a "
                   "scratch folder of its own; drop it"};
    if (!p.windowFlag.empty()) return Error{p.windowFlag + " is for the window; drop it"};
  }
  if (p.autopilot && p.botPlayer)
    return Error{"--autopilot drives the player and --bot-player replaces it; give one of them"};
  if (o.seconds >= 0 && o.untilFinished)
    return Error{"--seconds and --until-finished both say when to stop; give one of them"};
  // A batch passes, since ParseArgs has set `untilFinished` for it.
  if (o.headless && o.seconds < 0 && !o.untilFinished)
    return Error{"a headless run needs to know when to stop; add --seconds T or --until-finished"};
  if (o.headless && !p.windowFlag.empty())
    return Error{p.windowFlag + " is for the window; drop it or drop --headless"};
  // With both flags given but no file, the message names --dump-every alone.
  if (o.dumpFile.empty() && (p.gaveDumpEvery || !o.dumpAt.empty()))
    return Error{std::string(p.gaveDumpEvery ? "--dump-every" : "--dump-at") +
                 " needs a file to write; add --dump FILE"};
  // This rule and the next make the pair complete: a file without a time, or a time without a
  // file, is refused.
  if (o.screenshotAt >= 0 && o.screenshotPath.empty())
    return Error{"--screenshot-at needs a file to write; add --screenshot FILE.png"};
  if (!o.screenshotPath.empty() && o.screenshotAt < 0)
    return Error{"--screenshot needs the game time to take it at; add --screenshot-at T"};
  if (o.headless) {
    // Bounding the frames keeps the run finite, and every step large enough
    // to move the float game time on.
    const double length = o.untilFinished ? kUntilFinishedCap : o.seconds;
    // Divides by the float step, as that is what the run advances by; the --frame-time row has
    // made sure it is above 0. With --seconds 3 at the default 1/60 this gives 180 frames, and
    // --until-finished gives 216000, far below the limit of 2097152.
    const double frames = std::ceil(length / static_cast<float>(o.frameTime));
    // Compared as doubles because the count can exceed any integer type; the message caps it at
    // 1e18 so that the cast to long long stays in range.
    if (frames > static_cast<double>(kMaxHeadlessFrames))
      return Error{"the run would take " +
                   std::to_string(static_cast<long long>(std::min(frames, 1e18))) +
                   " frames, more than " + std::to_string(kMaxHeadlessFrames) +
                   "; raise --frame-time or run fewer --seconds"};
  }
  return {};
}

}  // namespace

// Reads from left to right and stops at the first error. The rules between flags, the batch
// defaults and the sorting come after the loop, when nothing more can change the options.
Result<AppOptions> ParseArgs(std::span<const std::string_view> args) {
  Parsed p;
  ArgReader r(args);
  while (!r.done()) {
    std::string_view name = r.NextFlag();
    // Returns at once, so later arguments are not looked at and CheckTogether is skipped, but an
    // error in an earlier argument has already won. The options may be half filled; the caller
    // must look at `action` first.
    if (name == "--help" || name == "-h") {
      p.o.action = AppOptions::Action::Help;
      return p.o;
    }
    if (name == "--version") {
      p.o.action = AppOptions::Action::Version;
      return p.o;
    }
    const FlagSpec* flag = FindFlag(name);
    if (!flag) {
      // A stray word such as "match" gets a message of its own, as it was probably not meant as a
      // flag.
      if (name.starts_with("-"))
        return Error{"unknown flag " + Quoted(name) + "; see hookline --help"};
      return Error{"unexpected argument " + Quoted(name) +
                   "; every option is a flag, see hookline --help"};
    }
    std::string_view value;
    if (flag->example.empty()) {
      if (r.hasInlineValue())
        return Error{std::string(flag->name) + " takes no value; drop the '='"};
    } else {
      // "--seed --headless" ends here with no value, and the message shows the row's example:
      // "--seed 7".
      std::optional<std::string_view> given = r.Value();
      if (!given)
        return Error{std::string(flag->name) + " needs a value (e.g. " + std::string(flag->name) +
                     " " + std::string(flag->example) + ")"};
      value = *given;
    }
    if (std::optional<Error> e = flag->apply(p, flag->name, value)) return *e;
    // Keeps the first one for CheckTogether to name, whatever order --headless or --batch comes
    // in.
    if (flag->windowOnly && p.windowFlag.empty()) p.windowFlag = flag->name;
    // Flags a batch cannot share with the user. --headless and --until-finished are left out
    // because they ask for what a batch does anyway.
    constexpr std::string_view kBatchSets[] = {"--seconds", "--data-dir",   "--input",
                                               "--dump",    "--dump-every", "--dump-at"};
    if (p.notInBatch.empty() &&
        std::find(std::begin(kBatchSets), std::end(kBatchSets), flag->name) != std::end(kBatchSets))
      p.notInBatch = flag->name;
  }
  // Waits until the loop is over, so that a later flag cannot undo what a batch needs.
  if (p.o.batch > 0) {
    // Scene 0 is let through because it is also the default: "--scene 0" cannot be told from no
    // --scene at all.
    if (p.o.scene != 0 && p.o.scene != 1)
      return Error{"--batch plays the match (scene 1); drop --scene"};
    // What every match of a batch is, checked below like any headless run.
    p.o.headless = true;
    p.o.untilFinished = true;
    p.o.scene = 1;
    // hardware_concurrency() returns 0 when the number is unknown, and the clamp turns that into 1
    // job; 8 cores give 8.
    if (p.o.jobs == 0)
      p.o.jobs = static_cast<int>(
          std::clamp(std::thread::hardware_concurrency(), 1u, static_cast<unsigned>(kMaxJobs)));
  }
  if (std::optional<Error> e = CheckTogether(p)) return *e;
  // Session::CheckDumps walks the marks with one index and stops at the first not yet reached.
  // Unsorted, "2.5,1" would hold back the mark at 1 until 2.5.
  std::sort(p.o.dumpAt.begin(), p.o.dumpAt.end());
  return p.o;
}

// The views point at static text, so the list may be kept or copied freely. Table order is
// preserved.
std::vector<FlagDoc> FlagDocs() {
  std::vector<FlagDoc> docs;
  for (const FlagSpec& f : kFlags)
    docs.push_back(
        {f.name, f.value, f.help, f.windowOnly ? FlagDoc::Group::Window : FlagDoc::Group::Running});
  // These two are added by hand because ParseArgs handles them before it looks at the table.
  docs.push_back({"--help", "", "this text", FlagDoc::Group::Info});
  docs.push_back({"--version", "", "the game's version", FlagDoc::Group::Info});
  return docs;
}

std::span<const EnvDoc> EnvironmentDocs() {
  // Static because the returned span points into it; an ordinary local array would be gone by
  // then.
  static constexpr EnvDoc kEnvironment[] = {
      {"HOOKLINE_ASSETS",
       "the game's assets folder (default: ../share/hookline beside the program's folder, or "
       "the source tree's assets/ for a program in its build folder)"},
      {"HOOKLINE_FONT", "a TrueType font to draw text with instead of the one in the assets"},
      {"XDG_DATA_HOME", "where the default data folder hookline/ is made"},
  };
  return kEnvironment;
}

namespace {

// "  --name VALUE" padded to a column, then the text wrapped to 80 columns.
void AppendEntry(std::string& out, std::string_view head, std::string_view text) {
  constexpr size_t kColumn = 26, kWidth = 80;
  std::string line = "  " + std::string(head);
  auto pad = [&] { line.append(line.size() < kColumn ? kColumn - line.size() : 1, ' '); };
  // A head that leaves no space before the column gets a line to itself, and the text starts on
  // the next. "--seed S" makes a line of 10 characters and is padded with 16 spaces instead.
  if (line.size() + 1 > kColumn) {
    out += line + "\n";
    line.clear();
  }
  pad();
  // Where the text begins. A line still this long has no word yet, so a word wider than the 54
  // columns left is put there whole and overflows, instead of leaving an empty line first.
  size_t lineStart = line.size();
  while (!text.empty()) {
    size_t space = text.find(' ');
    std::string_view word = text.substr(0, space);
    // The 1 is the space before the word: after 75 characters a word of 4 just fits in 80, and one
    // of 5 wraps.
    if (line.size() > lineStart && line.size() + 1 + word.size() > kWidth) {
      out += line + "\n";
      // The indent is as long as `lineStart`, so the test for "no word yet" holds on wrapped lines
      // too.
      line.assign(kColumn, ' ');
    } else if (line.size() > lineStart) {
      line += ' ';
    }
    line += word;
    text = space == std::string_view::npos ? std::string_view() : text.substr(space + 1);
  }
  out += line + "\n";
}

}  // namespace

std::string Usage() {
  std::string out =
      "Usage: hookline [FLAGS]\n"
      "Starts the game in a window, or runs a scene without one (--headless).\n";
  // Indexed by the number of the FlagDoc::Group, so the order must match that enum. The empty
  // title gives the last group a blank line but no heading.
  const char* titles[] = {"Running:", "Window:", ""};
  const std::vector<FlagDoc> docs = FlagDocs();
  // Goes through the whole list once per group, so rows of different groups may be mixed in the
  // table and still print together.
  for (FlagDoc::Group g : {FlagDoc::Group::Running, FlagDoc::Group::Window, FlagDoc::Group::Info}) {
    out += "\n";
    if (*titles[static_cast<int>(g)]) out += std::string(titles[static_cast<int>(g)]) + "\n";
    for (const FlagDoc& d : docs)
      if (d.group == g)
        AppendEntry(out,
                    d.value.empty() ? std::string(d.name)
                                    : std::string(d.name) + " " + std::string(d.value),
                    d.help);
  }
  out += "\nEnvironment:\n";
  for (const EnvDoc& e : EnvironmentDocs()) AppendEntry(out, e.name, e.help);
  out += "\nExit codes: 0 done, 1 the run failed (see the message), 2 bad flags or files.\n";
  return out;
}

}  // namespace hl
