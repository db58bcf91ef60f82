#pragma once
// Timed input for headless and scripted windowed runs: one command a line,
// "<time> <command> [arguments]", `#` starting a comment (at the start of a
// line or after a space). Times are game seconds from 0 to kMaxTime and never
// go back. Errors name the place as file:line:column.
//   0.50 key down M            keys as KeyFromName spells them
//   0.60 key up M
//   1.00 click PlayButton      presses the button or toggle on that active object
//   1.00 move 0.5 1            move stick, each axis -1..1; stays until changed
//   1.20 aim 0 -1              aim stick, the same
//   1.50 hook                  the hook button, for one frame
//   2.00 pointer down 640 360  reference-canvas units (x right, y up, origin
//   2.05 pointer move 700 360  bottom left); `pointer up` may take X Y too
//   2.10 pointer up
//   2.20 text Hello there      the rest of the line, typed into the focused input
//   2.30 backspace [N]
// A command is applied before the first frame that starts at or after its
// time: the game time before that frame's dt is added. A click on a frame
// that starts at 1.00 s is therefore seen by that frame's ticks.
#include <filesystem>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/input.h"
#include "engine/math.h"
#include "engine/result.h"

namespace hl {

class Engine;

struct InputCommand {
  enum class Kind {
    KeyDown,
    KeyUp,
    Click,
    Move,
    Aim,
    Hook,
    PointerDown,
    PointerMove,
    PointerUp,
    Text,
    Backspace
  };
  double time = 0;
  int line = 0;
  Kind kind = Kind::Hook;
  Key key = Key::None;
  Vec2 value;             // stick axes or pointer position
  bool hasValue = false;  // `pointer up` with a position
  int count = 1;          // backspaces
  std::string text;       // object name or typed text
};

class InputScript {
 public:
  // Bounds of the format: a script is text a person writes, so anything
  // beyond these is a mistake rather than a plan.
  static constexpr long long kMaxFileBytes = 4ll << 20;
  static constexpr double kMaxTime = 86400;  // a day of game time
  static constexpr int kMaxCount = 1000;     // backspaces in one command

  static Result<InputScript> Load(const std::filesystem::path& file);
  // `name` is what error messages call the script.
  static Result<InputScript> Parse(std::string_view text, std::string_view name);

  // Applies, in file order, every command not yet applied whose time is at
  // most `now`. A click that finds no pressable button is reported through
  // `warn` and skipped.
  void ApplyDue(Engine& engine, double now, const std::function<void(const std::string&)>& warn);

  const std::vector<InputCommand>& commands() const { return commands_; }
  bool done() const { return next_ >= commands_.size(); }
  const std::string& name() const { return name_; }

 private:
  std::string name_;
  std::vector<InputCommand> commands_;
  size_t next_ = 0;
};

}  // namespace hl
