// The dump reader the tests use, on any text.
#include <cstddef>
#include <cstdint>
#include <string_view>

#include "safety/dump_reader.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  hl::testing::DumpLines d =
      hl::testing::ReadDumpLines(std::string_view(reinterpret_cast<const char*>(data), size));
  // An error is one line with no control characters from the input.
  for (unsigned char c : d.error)
    if (c < 0x20 || c == 0x7f) __builtin_trap();
  return 0;
}
