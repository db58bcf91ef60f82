#include "app/options.h"

#include <algorithm>
#include <optional>

#include "engine/parse_number.h"

namespace hl {

namespace {

Error Bad(std::string_view flag, std::string_view value, std::string_view expected) {
  return {"bad value '" + std::string(value) + "' for " + std::string(flag) + "; expected " +
          std::string(expected)};
}

class ArgReader {
 public:
  explicit ArgReader(std::span<const std::string_view> args) : args_(args) {}
  bool done() const { return i_ >= args_.size(); }

  // Splits "--flag=value"; the value, if any, waits for Value().
  std::string_view NextFlag() {
    std::string_view a = args_[i_++];
    inline_.reset();
    if (a.starts_with("--"))
      if (size_t eq = a.find('='); eq != std::string_view::npos) {
        inline_ = a.substr(eq + 1);
        return a.substr(0, eq);
      }
    return a;
  }
  std::optional<std::string_view> Value() {
    if (inline_) {
      auto v = inline_;
      inline_.reset();
      return v;
    }
    // A flag where a value belongs means the value was left out.
    if (done() || args_[i_].starts_with("--")) return std::nullopt;
    return args_[i_++];
  }
  bool hasInlineValue() const { return inline_.has_value(); }

 private:
  std::span<const std::string_view> args_;
  size_t i_ = 0;
  std::optional<std::string_view> inline_;
};

}  // namespace

Result<AppOptions> ParseArgs(std::span<const std::string_view> args) {
  AppOptions o;
  ArgReader r(args);
  std::string windowFlag;  // the first window-only flag seen
  bool gaveDumpEvery = false;

  while (!r.done()) {
    std::string_view flag = r.NextFlag();
    // Puts the flag's value in `v`, or says in `err` what is missing.
    std::string err;
    std::string_view v;
    auto value = [&](std::string_view example) {
      std::optional<std::string_view> given = r.Value();
      if (!given) {
        err = std::string(flag) + " needs a value (e.g. " + std::string(flag) + " " +
              std::string(example) + ")";
        return false;
      }
      v = *given;
      return true;
    };
    auto takesNoValue = [&]() {
      if (r.hasInlineValue()) err = std::string(flag) + " takes no value; drop the '='";
      return err.empty();
    };

    if (flag == "--help" || flag == "-h") {
      o.action = AppOptions::Action::Help;
      return o;
    } else if (flag == "--version") {
      o.action = AppOptions::Action::Version;
      return o;
    } else if (flag == "--headless") {
      if (!takesNoValue()) return Error{err};
      o.headless = true;
    } else if (flag == "--scene") {
      if (!value("1")) return Error{err};
      if (!ParseNumber(v, o.scene) || o.scene < 0)
        return Bad(flag, v, "a scene index (0 the menu, 1 the match)");
    } else if (flag == "--seed") {
      if (!value("7")) return Error{err};
      if (!ParseNumber(v, o.seed)) return Bad(flag, v, "a whole number 0 or more (e.g. --seed 7)");
    } else if (flag == "--seconds") {
      if (!value("3")) return Error{err};
      if (!ParseNumber(v, o.seconds) || o.seconds < 0)
        return Bad(flag, v, "game seconds, 0 or more (e.g. --seconds 3)");
    } else if (flag == "--until-finished") {
      if (!takesNoValue()) return Error{err};
      o.untilFinished = true;
    } else if (flag == "--frame-time") {
      if (!value("0.0166667")) return Error{err};
      if (!ParseNumber(v, o.frameTime) || o.frameTime <= 0 || o.frameTime > 1)
        return Bad(flag, v, "seconds per frame, above 0 and at most 1 (e.g. --frame-time 0.02)");
    } else if (flag == "--data-dir") {
      if (!value("DIR")) return Error{err};
      o.dataDir = std::string(v);
      if (o.dataDir.empty()) return Bad(flag, "", "a folder (e.g. --data-dir ./data)");
    } else if (flag == "--set-pref") {
      if (!value("Gold=250")) return Error{err};
      Result<PrefAssignment> a = ParsePrefAssignment(v);
      if (!a) return Error{"bad --set-pref: " + a.error()};
      o.prefs.push_back(std::move(*a));
    } else if (flag == "--setting") {
      if (!value("camera=TopDownCamera")) return Error{err};
      size_t eq = v.find('=');
      if (eq == std::string_view::npos || eq == 0)
        return Bad(flag, v, "KEY=VALUE (e.g. --setting ad.fill=never)");
      o.settings.emplace_back(std::string(v.substr(0, eq)), std::string(v.substr(eq + 1)));
    } else if (flag == "--camera") {
      if (!value("TopDownCamera")) return Error{err};
      if (v != "CameraMovement" && v != "TopDownCamera")
        return Bad(flag, v, "CameraMovement or TopDownCamera");
      o.settings.emplace_back("camera", std::string(v));
    } else if (flag == "--autopilot") {
      if (!takesNoValue()) return Error{err};
      o.settings.emplace_back("autopilot", "1");
    } else if (flag == "--input") {
      if (!value("FILE")) return Error{err};
      o.inputFile = std::string(v);
      if (o.inputFile.empty()) return Bad(flag, "", "an input script file");
    } else if (flag == "--dump") {
      if (!value("FILE.jsonl")) return Error{err};
      o.dumpFile = std::string(v);
      if (o.dumpFile.empty()) return Bad(flag, "", "a file to write (e.g. --dump run.jsonl)");
    } else if (flag == "--dump-every") {
      if (!value("0.5")) return Error{err};
      if (!ParseNumber(v, o.dumpEvery) || o.dumpEvery <= 0)
        return Bad(flag, v, "game seconds above 0 (e.g. --dump-every 0.5)");
      gaveDumpEvery = true;
    } else if (flag == "--dump-at") {
      if (!value("1,2.5")) return Error{err};
      std::string_view rest = v;
      for (;;) {
        size_t comma = rest.find(',');
        std::string_view item = rest.substr(0, comma);
        double t = 0;
        if (!ParseNumber(item, t) || t < 0)
          return Bad(flag, v,
                     "game seconds, 0 or more, separated by commas (e.g. --dump-at 1,2.5)");
        o.dumpAt.push_back(t);
        if (comma == std::string_view::npos) break;
        rest.remove_prefix(comma + 1);
      }
    } else if (flag == "--windowed" || flag == "--fullscreen") {
      if (!takesNoValue()) return Error{err};
      o.fullscreen = flag == "--fullscreen";
      if (windowFlag.empty()) windowFlag = flag;
    } else if (flag == "--size") {
      if (!value("1280x720")) return Error{err};
      size_t x = v.find('x');
      if (x == std::string_view::npos || !ParseNumber(v.substr(0, x), o.width) ||
          !ParseNumber(v.substr(x + 1), o.height) || o.width < 1 || o.height < 1 ||
          o.width > 16384 || o.height > 16384)
        return Bad(flag, v, "WIDTHxHEIGHT in pixels (e.g. --size 1280x720)");
      if (windowFlag.empty()) windowFlag = flag;
    } else if (flag == "--screenshot") {
      if (!value("shot.png")) return Error{err};
      o.screenshotPath = std::string(v);
      if (o.screenshotPath.empty()) return Bad(flag, "", "a PNG file to write");
      if (windowFlag.empty()) windowFlag = flag;
    } else if (flag == "--screenshot-at") {
      if (!value("2")) return Error{err};
      if (!ParseNumber(v, o.screenshotAt) || o.screenshotAt < 0)
        return Bad(flag, v, "game seconds, 0 or more (e.g. --screenshot-at 2)");
      if (windowFlag.empty()) windowFlag = flag;
    } else if (flag.starts_with("-")) {
      return Error{"unknown flag '" + std::string(flag) + "'; see hookline --help"};
    } else {
      return Error{"unexpected argument '" + std::string(flag) +
                   "'; every option is a flag, see hookline --help"};
    }
  }

  if (o.seconds >= 0 && o.untilFinished)
    return Error{"--seconds and --until-finished both say when to stop; give one of them"};
  if (o.headless && o.seconds < 0 && !o.untilFinished)
    return Error{"a headless run needs to know when to stop; add --seconds T or --until-finished"};
  if (o.headless && !windowFlag.empty())
    return Error{windowFlag + " is for the window; drop it or drop --headless"};
  if (o.dumpFile.empty() && (gaveDumpEvery || !o.dumpAt.empty()))
    return Error{std::string(gaveDumpEvery ? "--dump-every" : "--dump-at") +
                 " needs a file to write; add --dump FILE"};
  if (o.screenshotAt >= 0 && o.screenshotPath.empty())
    return Error{"--screenshot-at needs a file to write; add --screenshot FILE.png"};
  std::sort(o.dumpAt.begin(), o.dumpAt.end());
  return o;
}

std::string Usage() {
  return R"(Usage: hookline [FLAGS]
Starts the game in a window, or runs a scene without one (--headless).

Running:
  --headless              run without a window (needs --seconds or --until-finished)
  --scene N               scene to load: 0 the menu (default), 1 the match
  --seed S                seed of the game's random numbers (default 0)
  --seconds T             stop after T seconds of game time
  --until-finished        stop when the match ends or the game quits (at most 3600 s)
  --frame-time T          headless seconds per frame (default 1/60)
  --data-dir DIR          where preferences and owned skins live
                          (default $XDG_DATA_HOME/hookline, else ~/.local/share/hookline)
  --set-pref KEY=VALUE    store a preference before the scene loads (repeatable);
                          keys: Gold, Name, RedTeamCount, BlueTeamCount, SoundActive,
                          SoundValue, JoystickActive, NumberHook, NumberChein, GameTime,
                          GameKill, TimerGame, MaxCount
  --camera NAME           the match's follow camera: CameraMovement (default) or
                          TopDownCamera
  --autopilot             the player fights on its own, through its own controls
  --setting KEY=VALUE     override an entry of assets/settings.json (repeatable)
  --input FILE            timed input script (keys, sticks, clicks, pointer, text)
  --dump FILE             write state dumps as JSON lines (once at the end unless
                          --dump-every or --dump-at says when)
  --dump-every T          dump every T seconds of game time
  --dump-at T1,T2,...     dump when game time reaches each of these

Window:
  --windowed              in a window (default)
  --fullscreen            full screen
  --size WxH              window size in pixels (default 1280x720)
  --screenshot FILE.png   save a screenshot...
  --screenshot-at T       ...when game time reaches T

  --help                  this text
  --version               the game's version

Exit codes: 0 done, 1 the run failed (see the message), 2 bad flags or files.
)";
}

}  // namespace hl
