#include "engine/input_script.h"

#include <cctype>
#include <cerrno>
#include <cstring>
#include <fstream>
#include <sstream>

#include "engine/engine.h"
#include "engine/parse_number.h"
#include "engine/ui/ui.h"

namespace hl {

namespace {

constexpr std::string_view kCommands = "key, click, move, aim, hook, pointer, text or backspace";

bool IsSpace(char c) {
  return std::isspace(static_cast<unsigned char>(c)) != 0;
}

std::string_view Trim(std::string_view s) {
  while (!s.empty() && IsSpace(s.front())) s.remove_prefix(1);
  while (!s.empty() && IsSpace(s.back())) s.remove_suffix(1);
  return s;
}

std::string_view StripComment(std::string_view line) {
  for (size_t i = 0; i < line.size(); ++i)
    if (line[i] == '#' && (i == 0 || IsSpace(line[i - 1]))) return line.substr(0, i);
  return line;
}

// Splits off the first word; `rest` keeps what follows, untrimmed on the left.
std::string_view NextWord(std::string_view& rest) {
  rest = Trim(rest);
  size_t end = 0;
  while (end < rest.size() && !IsSpace(rest[end])) ++end;
  std::string_view word = rest.substr(0, end);
  rest.remove_prefix(end);
  return word;
}

std::string KeyNames() {
  std::string out;
  for (int i = 1; i < static_cast<int>(Key::Count); ++i) {
    if (!out.empty()) out += ", ";
    out += KeyName(static_cast<Key>(i));
  }
  return out;
}

class LineParser {
 public:
  LineParser(std::string_view name, int line, std::string_view rest)
      : name_(name), line_(line), rest_(rest) {}

  Error Fail(const std::string& what) const {
    return {std::string(name_) + ":" + std::to_string(line_) + ": " + what};
  }
  std::string_view Word() { return NextWord(rest_); }
  std::string_view Rest() { return Trim(rest_); }
  bool AtEnd() { return Rest().empty(); }

  // Reads two numbers, each within [lo, hi].
  Result<Vec2> Pair(std::string_view what, double lo, double hi) {
    double v[2];
    for (double& d : v) {
      std::string_view w = Word();
      if (!ParseNumber(w, d) || d < lo || d > hi)
        return Fail("expected " + std::string(what) + " (two numbers from " + Num(lo) + " to " +
                    Num(hi) + "), got '" + std::string(w) + "'");
    }
    return Vec2(static_cast<float>(v[0]), static_cast<float>(v[1]));
  }

 private:
  static std::string Num(double d) {
    std::ostringstream s;
    s << d;
    return s.str();
  }
  std::string_view name_;
  int line_;
  std::string_view rest_;
};

Result<InputCommand> ParseLine(std::string_view name, int lineNo, std::string_view text) {
  LineParser p(name, lineNo, text);
  InputCommand cmd;
  cmd.line = lineNo;
  std::string_view t = p.Word();
  if (!ParseNumber(t, cmd.time) || cmd.time < 0)
    return p.Fail("expected a time in seconds (0 or more) first, got '" + std::string(t) + "'");

  std::string_view verb = p.Word();
  using K = InputCommand::Kind;
  if (verb == "key") {
    std::string_view dir = p.Word();
    if (dir != "down" && dir != "up")
      return p.Fail("expected 'key down NAME' or 'key up NAME', got 'key " + std::string(dir) +
                    "'");
    cmd.kind = dir == "down" ? K::KeyDown : K::KeyUp;
    std::string_view k = p.Word();
    cmd.key = KeyFromName(k);
    if (cmd.key == Key::None)
      return p.Fail("unknown key '" + std::string(k) + "'; expected one of " + KeyNames());
  } else if (verb == "click") {
    cmd.kind = K::Click;
    cmd.text = std::string(p.Rest());
    if (cmd.text.empty()) return p.Fail("expected the object name to click after 'click'");
    return cmd;
  } else if (verb == "move" || verb == "aim") {
    cmd.kind = verb == "move" ? K::Move : K::Aim;
    Result<Vec2> v = p.Pair("stick axes", -1, 1);
    if (!v) return Error{v.error()};
    cmd.value = *v;
  } else if (verb == "hook") {
    cmd.kind = K::Hook;
  } else if (verb == "pointer") {
    std::string_view what = p.Word();
    if (what == "down" || what == "move") {
      cmd.kind = what == "down" ? K::PointerDown : K::PointerMove;
      Result<Vec2> v = p.Pair("a canvas position", -1e6, 1e6);
      if (!v) return Error{v.error()};
      cmd.value = *v;
      cmd.hasValue = true;
    } else if (what == "up") {
      cmd.kind = K::PointerUp;
      if (!p.AtEnd()) {
        Result<Vec2> v = p.Pair("a canvas position", -1e6, 1e6);
        if (!v) return Error{v.error()};
        cmd.value = *v;
        cmd.hasValue = true;
      }
    } else {
      return p.Fail(
          "expected 'pointer down X Y', 'pointer move X Y' or 'pointer up', got "
          "'pointer " +
          std::string(what) + "'");
    }
  } else if (verb == "text") {
    cmd.kind = K::Text;
    cmd.text = std::string(p.Rest());
    if (cmd.text.empty()) return p.Fail("expected the text to type after 'text'");
    return cmd;
  } else if (verb == "backspace") {
    cmd.kind = K::Backspace;
    if (!p.AtEnd()) {
      std::string_view n = p.Word();
      if (!ParseNumber(n, cmd.count) || cmd.count < 1)
        return p.Fail("expected a count of 1 or more after 'backspace', got '" + std::string(n) +
                      "'");
    }
  } else if (verb.empty()) {
    return p.Fail("expected a command after the time: " + std::string(kCommands));
  } else {
    return p.Fail("unknown command '" + std::string(verb) + "'; expected " +
                  std::string(kCommands));
  }
  if (!p.AtEnd())
    return p.Fail("unexpected '" + std::string(p.Rest()) + "' at the end of the line");
  return cmd;
}

}  // namespace

Result<InputScript> InputScript::Load(const std::filesystem::path& file) {
  std::ifstream in(file, std::ios::binary);
  if (!in)
    return Error{"cannot read the input script '" + file.string() + "' (" + std::strerror(errno) +
                 "); check the path"};
  std::ostringstream text;
  text << in.rdbuf();
  if (in.bad())
    return Error{"cannot read the input script '" + file.string() + "'; check the file"};
  return Parse(text.str(), file.string());
}

Result<InputScript> InputScript::Parse(std::string_view text, std::string_view name) {
  InputScript script;
  script.name_ = std::string(name);
  int lineNo = 0;
  double last = 0;
  int lastLine = 0;
  while (!text.empty()) {
    size_t nl = text.find('\n');
    std::string_view line = text.substr(0, nl);
    text.remove_prefix(nl == std::string_view::npos ? text.size() : nl + 1);
    ++lineNo;
    line = Trim(StripComment(line));
    if (line.empty()) continue;
    Result<InputCommand> cmd = ParseLine(name, lineNo, line);
    if (!cmd) return Error{cmd.error()};
    if (lastLine > 0 && cmd->time < last)
      return Error{std::string(name) + ":" + std::to_string(lineNo) + ": time " +
                   std::string(Trim(NextWord(line))) + " is before line " +
                   std::to_string(lastLine) + "'s; expected the lines in time order"};
    last = cmd->time;
    lastLine = lineNo;
    script.commands_.push_back(std::move(*cmd));
  }
  return script;
}

void InputScript::ApplyDue(Engine& engine, double now,
                           const std::function<void(const std::string&)>& warn) {
  using K = InputCommand::Kind;
  Input& in = engine.input;
  while (next_ < commands_.size() && commands_[next_].time <= now + Time::kMarkSlack) {
    const InputCommand& c = commands_[next_++];
    switch (c.kind) {
      case K::KeyDown:
        in.SetKey(c.key, true);
        break;
      case K::KeyUp:
        in.SetKey(c.key, false);
        break;
      case K::Click:
        if ((!engine.hasScene() || !ui::Click(engine.scene(), c.text)) && warn)
          warn(name_ + ":" + std::to_string(c.line) + ": warning: no active button named '" +
               c.text + "' to click");
        break;
      case K::Move:
        in.moveAxis = c.value;
        break;
      case K::Aim:
        in.aimAxis = c.value;
        break;
      case K::Hook:
        in.hookPressed = true;
        break;
      case K::PointerDown:
        in.SetPointer(c.value);
        in.SetPointerHeld(true);
        break;
      case K::PointerMove:
        in.SetPointer(c.value);
        break;
      case K::PointerUp:
        if (c.hasValue) in.SetPointer(c.value);
        in.SetPointerHeld(false);
        break;
      case K::Text:
        in.AddText(c.text);
        break;
      case K::Backspace:
        for (int i = 0; i < c.count; ++i) in.AddBackspace();
        break;
    }
  }
}

}  // namespace hl
