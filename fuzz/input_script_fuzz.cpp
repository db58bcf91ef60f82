// Input scripts, parsed and then applied to a bare engine.
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "engine/engine.h"
#include "engine/input_script.h"
#include "engine/result.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  std::string_view text(reinterpret_cast<const char*>(data), size);
  hl::Result<hl::InputScript> s = hl::InputScript::Parse(text, "fuzz.txt");
  if (!s) {
    // An error is one line with no control characters from the script.
    for (unsigned char c : s.error())
      if (c < 0x20 || c == 0x7f) __builtin_trap();
    return 0;
  }
  hl::Engine engine;
  engine.RegisterScene(0, [](hl::Scene&) {});
  engine.LoadScene(0);
  auto warn = [](const std::string&) {};
  for (int frame = 0; frame < 8 && !s->done(); ++frame) {
    s->ApplyDue(engine, engine.time.time, warn);
    engine.Frame(0.25f);
  }
  s->ApplyDue(engine, hl::InputScript::kMaxTime, warn);
  if (engine.input.backspaces() < 0) __builtin_trap();
  return 0;
}
