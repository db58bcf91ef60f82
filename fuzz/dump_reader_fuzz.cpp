// The dump reader the tests use, on any text.
#include <cstddef>
#include <cstdint>
#include <string_view>

#include "safety/dump_reader.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  hl::testing::DumpLines d =
      hl::testing::ReadDumpLines(std::string_view(reinterpret_cast<const char*>(data), size));
  if (d.error.empty() == false && d.error.find('\n') != std::string::npos) __builtin_trap();
  return 0;
}
