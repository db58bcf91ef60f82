/*
 * Turns a text of timed commands into input for an Engine. Load reads a bounded regular file and
 * hands its text to Parse, which cuts it into lines, strips comments and has ParseLine turn what
 * is left into one InputCommand per line; the first fault ends the whole parse with its place in
 * the text. ApplyDue then walks the commands with a cursor that only moves forward, feeding them
 * to the engine's Input or clicking in its scene. That walk relies on the time order Parse
 * enforces.
 */
#include "engine/input_script.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cctype>
#include <cerrno>
#include <cstring>
#include <sstream>

#include "engine/engine.h"
#include "engine/parse_number.h"
#include "engine/ui/ui.h"

namespace hl {

namespace {

constexpr std::string_view kCommands = "key, click, move, aim, hook, pointer, text or backspace";

bool IsSpace(char c) {
  // The cast matters: std::isspace is undefined for a negative char, which a byte above 127 can
  // be.
  return std::isspace(static_cast<unsigned char>(c)) != 0;
}

// The result still points into the caller's buffer, even when empty, which LineParser needs to
// work out columns.
std::string_view Trim(std::string_view s) {
  while (!s.empty() && IsSpace(s.front())) s.remove_prefix(1);
  while (!s.empty() && IsSpace(s.back())) s.remove_suffix(1);
  return s;
}

std::string_view StripComment(std::string_view line) {
  // A '#' inside a word stays: `text a#b` types a#b, while `text a #b` types just a.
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

std::string Num(double d) {
  // The default stream format keeps six significant digits: 86400 prints as 86400, 1e6 as 1e+06.
  std::ostringstream s;
  s << d;
  return s.str();
}

// Reads one line's words, remembering where the last one began so that an
// error can name its column (1-based, in bytes of the raw line).
class LineParser {
 public:
  // `origin` is the start of the raw line and `rest` must be a view into that same line, as
  // columns are the distance between the two.
  LineParser(std::string_view name, int line, const char* origin, std::string_view rest)
      : name_(name), line_(line), origin_(origin), rest_(rest) {}

  Error Fail(const std::string& what) const {
    return {Printable(name_) + ":" + std::to_string(line_) + ":" + std::to_string(column_) + ": " +
            what};
  }
  std::string_view Word() {
    std::string_view w = NextWord(rest_);
    // For the raw line `  1.5 hook` the first word starts at offset 2, so its column is 3. With no
    // word left, the column is that of the end of the text.
    column_ = static_cast<int>(w.data() - origin_) + 1;
    return w;
  }
  std::string_view Rest() {
    std::string_view r = Trim(rest_);
    column_ = static_cast<int>(r.data() - origin_) + 1;
    return r;
  }
  bool AtEnd() const { return Trim(rest_).empty(); }

  // Reads two numbers, each within [lo, hi].
  Result<Vec2> Pair(std::string_view what, double lo, double hi) {
    double v[2];
    for (double& d : v) {
      std::string_view w = Word();
      if (!ParseNumber(w, d) || d < lo || d > hi)
        return Fail("expected " + std::string(what) + " (two numbers from " + Num(lo) + " to " +
                    Num(hi) + "), got " + Quoted(w));
    }
    return Vec2(static_cast<float>(v[0]), static_cast<float>(v[1]));
  }

 private:
  std::string_view name_;
  int line_;
  const char* origin_;
  std::string_view rest_;
  int column_ = 1;
};

// Reads the time, then the verb, then that verb's arguments. `click` and `text` take the rest of
// the line, inner spaces included, and return at once; the others go on to the shared check for
// leftover words.
Result<InputCommand> ParseLine(std::string_view name, int lineNo, const char* origin,
                               std::string_view text) {
  LineParser p(name, lineNo, origin, text);
  InputCommand cmd;
  cmd.line = lineNo;
  std::string_view t = p.Word();
  if (!ParseNumber(t, cmd.time) || cmd.time < 0 || cmd.time > InputScript::kMaxTime)
    return p.Fail("expected a time in seconds from 0 to " + Num(InputScript::kMaxTime) +
                  " first, got " + Quoted(t));

  std::string_view verb = p.Word();
  using K = InputCommand::Kind;
  if (verb == "key") {
    std::string_view dir = p.Word();
    if (dir != "down" && dir != "up")
      return p.Fail("expected 'key down NAME' or 'key up NAME', got " +
                    Quoted("key " + std::string(dir)));
    cmd.kind = dir == "down" ? K::KeyDown : K::KeyUp;
    std::string_view k = p.Word();
    cmd.key = KeyFromName(k);
    // `key down None` is refused too, as KeyFromName returns None for it.
    if (cmd.key == Key::None)
      return p.Fail("unknown key " + Quoted(k) + "; expected one of " + KeyNames());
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
      // Without a position hasValue stays false, and ApplyDue releases the pointer where it is.
      if (!p.AtEnd()) {
        Result<Vec2> v = p.Pair("a canvas position", -1e6, 1e6);
        if (!v) return Error{v.error()};
        cmd.value = *v;
        cmd.hasValue = true;
      }
    } else {
      return p.Fail("expected 'pointer down X Y', 'pointer move X Y' or 'pointer up', got " +
                    Quoted("pointer " + std::string(what)));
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
      if (!ParseNumber(n, cmd.count) || cmd.count < 1 || cmd.count > InputScript::kMaxCount)
        return p.Fail("expected a count from 1 to " + std::to_string(InputScript::kMaxCount) +
                      " after 'backspace', got " + Quoted(n));
    }
  } else if (verb.empty()) {
    return p.Fail("expected a command after the time: " + std::string(kCommands));
  } else {
    return p.Fail("unknown command " + Quoted(verb) + "; expected " + std::string(kCommands));
  }
  // Rest() runs before Fail reads the column, so the message points at the first leftover word.
  if (!p.AtEnd()) return p.Fail("unexpected " + Quoted(p.Rest()) + " at the end of the line");
  return cmd;
}

}  // namespace

Result<InputScript> InputScript::Load(const std::filesystem::path& file) {
  const std::string shown = Quoted(file.string());
  // Non-blocking, so that a FIFO in the script's place cannot stall the
  // open; it is then refused with every other file that is not a plain one.
  int fd = ::open(file.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK);
  if (fd < 0)
    return Error{"cannot read the input script " + shown + " (" + std::strerror(errno) +
                 "); check the path"};
  struct stat st {};
  std::string text;
  // Faults are noted here rather than returned, so that they all reach the single close below; the
  // strerror text is also taken before close can change errno.
  std::string problem;
  // Checks the open descriptor, not the path, so the file checked is the one read.
  if (::fstat(fd, &st) != 0) {
    problem = std::strerror(errno);
  } else if (!S_ISREG(st.st_mode)) {
    problem = S_ISDIR(st.st_mode) ? "it is a folder" : "it is not a regular file";
  } else if (st.st_size > kMaxFileBytes) {
    problem = "it is larger than " + std::to_string(kMaxFileBytes) + " bytes";
  } else {
    // Read to the end but never past the bound, in case the file grows.
    char buf[1 << 16];
    for (;;) {
      ssize_t n = ::read(fd, buf, sizeof buf);
      if (n < 0 && errno == EINTR) continue;
      if (n < 0) {
        problem = std::strerror(errno);
        break;
      }
      if (n == 0) break;
      text.append(buf, static_cast<size_t>(n));
      // Checked after each read, so the text can pass the bound by at most one buffer before it is
      // refused.
      if (text.size() > static_cast<size_t>(kMaxFileBytes)) {
        problem = "it is larger than " + std::to_string(kMaxFileBytes) + " bytes";
        break;
      }
    }
  }
  ::close(fd);
  if (!problem.empty())
    return Error{"cannot use the input script " + shown + ": " + problem +
                 "; give a text file of timed commands"};
  return Parse(text, file.string());
}

Result<InputScript> InputScript::Parse(std::string_view text, std::string_view name) {
  InputScript script;
  script.name_ = std::string(name);
  int lineNo = 0;
  double last = 0;
  int lastLine = 0;
  while (!text.empty()) {
    size_t nl = text.find('\n');
    std::string_view raw = text.substr(0, nl);
    text.remove_prefix(nl == std::string_view::npos ? text.size() : nl + 1);
    // Blank and comment lines count too, so the numbers match the file's own lines.
    ++lineNo;
    // Trimming also drops the carriage return of a CRLF line end.
    std::string_view line = Trim(StripComment(raw));
    if (line.empty()) continue;
    Result<InputCommand> cmd = ParseLine(name, lineNo, raw.data(), line);
    if (!cmd) return Error{cmd.error()};
    // Equal times pass and keep their file order.
    if (lastLine > 0 && cmd->time < last) {
      // Built before NextWord below moves the start of `line`, which the column is measured from.
      const std::string where = Printable(name) + ":" + std::to_string(lineNo) + ":" +
                                std::to_string(line.data() - raw.data() + 1);
      return Error{where + ": time " + Printable(NextWord(line)) + " is before line " +
                   std::to_string(lastLine) + "'s; expected the lines in time order"};
    }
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
  // Commands are in time order, so the first one not yet due ends the loop. next_ moves on even if
  // a click fails, so none is tried twice.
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
        // The click comes before the test of `warn`, so it is attempted even when no callback was
        // given.
        if ((!engine.hasScene() || !ui::Click(engine.scene(), c.text)) && warn)
          warn(Printable(name_) + ":" + std::to_string(c.line) +
               ": warning: no active button named " + Quoted(c.text) + " to click");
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
        // Position first, so that the press begins at the new place; while the pointer is up this
        // move adds no touch step.
        in.SetPointer(c.value);
        in.SetPointerHeld(true);
        break;
      case K::PointerMove:
        in.SetPointer(c.value);
        break;
      case K::PointerUp:
        // If the pointer is held, this adds a move step ahead of the end, which then lands at the
        // same place.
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
