// The command line: one argument a line of the input.
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "app/options.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  std::string_view text(reinterpret_cast<const char*>(data), size);
  std::vector<std::string_view> args;
  while (!text.empty()) {
    size_t nl = text.find('\n');
    args.push_back(text.substr(0, nl));
    text.remove_prefix(nl == std::string_view::npos ? text.size() : nl + 1);
  }
  hl::Result<hl::AppOptions> o = hl::ParseArgs(args);
  if (o) {
    // What the runner relies on once the flags are accepted.
    if (o->headless && !(static_cast<float>(o->frameTime) > 0)) __builtin_trap();
    if (o->dumpEvery < 0) __builtin_trap();
  } else {
    // An error is one line with no control characters from the input.
    for (unsigned char c : o.error())
      if (c < 0x20 || c == 0x7f) __builtin_trap();
  }
  (void)hl::Usage();
  return 0;
}
